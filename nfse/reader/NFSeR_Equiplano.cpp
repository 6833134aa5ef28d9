// Equiplano documents read into the model: an RPS of this layout (tags in any case) and an issued note
// in its short (nfse) or full (nfs) form.

#include "dfe/util/FxTexto.h"
#include "nfse/conversao/DescricoesNFSe.h"
#include "nfse/reader/LeituraComum.h"
#include "nfse/reader/TNFSeR.h"

namespace quelvar::nfse {

namespace {

// Spellings that LerRPS_Equiplano hands to TagsComoNomes before it reads anything. Each tag that
// the RPS helpers below look up is in this list, group names such as prestadorServico and
// retencoes included, so a field newly read from an RPS needs its tag here as well. The issued
// note is read without this list.
const QStringList kTagsRps = {
    QStringLiteral("nrRps"), QStringLiteral("nrEmissorRps"), QStringLiteral("dtEmissaoNfs"), QStringLiteral("dtEmissaoRps"),
    QStringLiteral("NaturezaOperacao"), QStringLiteral("tpTributacao"), QStringLiteral("isIssRetido"),
    QStringLiteral("vlLiquidoRps"), QStringLiteral("prestadorServico"), QStringLiteral("nmPrestador"),
    QStringLiteral("nrDocumento"), QStringLiteral("nrInscricaoMunicipal"), QStringLiteral("dsEndereco"),
    QStringLiteral("nrEndereco"), QStringLiteral("nmPais"), QStringLiteral("nmCidade"), QStringLiteral("nmBairro"),
    QStringLiteral("nmUf"), QStringLiteral("nrCep"), QStringLiteral("tomador"), QStringLiteral("dsDocumentoEstrangeiro"),
    QStringLiteral("nrInscricaoEstadual"), QStringLiteral("nmTomador"), QStringLiteral("dsComplemento"),
    QStringLiteral("nrCidadeIbge"), QStringLiteral("nrTelefone"), QStringLiteral("dsEmail"), QStringLiteral("listaServicos"),
    QStringLiteral("nrServicoItem"), QStringLiteral("nrServicoSubItem"), QStringLiteral("vlServico"),
    QStringLiteral("vlAliquota"), QStringLiteral("vlDeducao"), QStringLiteral("vlBaseCalculo"), QStringLiteral("vlIssServico"),
    QStringLiteral("dsJustificativaDeducao"), QStringLiteral("dsDiscriminacaoServico"), QStringLiteral("retencoes"),
    QStringLiteral("vlCofins"), QStringLiteral("vlCsll"), QStringLiteral("vlInss"), QStringLiteral("vlIrrf"),
    QStringLiteral("vlPis"), QStringLiteral("vlIss"), QStringLiteral("vlAliquotaCofins"), QStringLiteral("vlAliquotaCsll"),
    QStringLiteral("vlAliquotaInss"), QStringLiteral("vlAliquotaIrrf"), QStringLiteral("vlAliquotaPis"),
};

using leitura::t;
using leitura::dec;
// Tells whether the group was found. The call also matters for its effect on the reader, because
// the field reads that follow a true answer are meant for that group.
bool grupo(TLeitor &l, const char *tag) { return !ExtrairEm(l, 2, 1, QString::fromLatin1(tag)).isEmpty(); }

// Builds the service code in the form "07.02" from the item and subitem tags. Item "7" with
// subitem "2" is padded to "0702", becomes the number 702, is padded again to "0702" and is split
// after its second digit.
QString codigoServico(TLeitor &l)
{
    const QString codigo = PreencherComZeros(t(l, "nrServicoItem"), 2) + PreencherComZeros(t(l, "nrServicoSubItem"), 2);
    bool ok = false;
    // A text with no digits, or with more than an int can hold, counts as 0 here and goes on
    // through the steps below instead of stopping the read.
    int n = ExtrairDigitos(codigo).toInt(&ok);
    if (!ok)
        n = 0;
    // A number under 100 is taken as an item without its subitem and gets subitem 01: 14 becomes
    // 1401 and ends as "14.01". A 0 becomes 1 and ends as "00.01".
    if (n < 100)
        n = n * 100 + 1;
    // The number has lost its leading zero, so it is padded back to four digits before the split:
    // 702 would otherwise give "70.02" instead of "07.02".
    const QString quatro = QString::number(n).rightJustified(4, QLatin1Char('0'));
    return quatro.left(2) + QLatin1Char('.') + quatro.right(2);
}

// Fills the service and its amounts from listaServicos. Without that group the service keeps what
// the model already holds. There is no loop, so one service is read per RPS.
void lerServico(TNFSeR &r, TNFSe &n)
{
    TLeitor &l = r.Leitor;
    if (!grupo(l, "listaServicos"))
        return;
    TDadosServico &s = n.Servico;
    s.ItemListaServico = codigoServico(l);
    const QString digitos = ExtrairDigitos(s.ItemListaServico);
    // The description is looked up by the digits alone, "0702" and not "07.02". TabServicosExt
    // chooses which of the two tables answers, so the same code can carry another text when that
    // flag is set.
    s.xItemListaServico = r.TabServicosExt ? DescricaoServicoTabServicos(digitos) : DescricaoItemListaServico(digitos);
    TValores &v = s.Valores;
    v.ValorServicos = dec(l, "vlServico");
    v.Aliquota = l.rCampo(tcDe2, "vlAliquota").toDouble();
    v.ValorDeducoes = dec(l, "vlDeducao");
    v.BaseCalculo = dec(l, "vlBaseCalculo");
    v.ValorIss = dec(l, "vlIssServico");
    v.JustificativaDeducao = t(l, "dsJustificativaDeducao");
    s.Discriminacao = t(l, "dsDiscriminacaoServico");
}

// Copies the retained amounts and their rates by walking a table that pairs each tag with a member
// of TValores. When the group is absent, all of these members stay as they were.
void lerRetencoes(TLeitor &l, TValores &v)
{
    if (!grupo(l, "retencoes"))
        return;
    // The first entry names std::pair so that the type of the whole list can be deduced from it.
    // The members listed must therefore share one type, and a member of another type, such as the
    // double Aliquota, can't join the table. Note that vlIss goes to ValorIssRetido here, while
    // ValorIss comes from vlIssServico in lerServico.
    for (const auto &[tag, campo] :
         {std::pair{"vlCofins", &TValores::ValorCofins}, {"vlCsll", &TValores::ValorCsll}, {"vlInss", &TValores::ValorInss},
          {"vlIrrf", &TValores::ValorIr}, {"vlPis", &TValores::ValorPis}, {"vlIss", &TValores::ValorIssRetido},
          {"vlAliquotaCofins", &TValores::AliquotaCofins}, {"vlAliquotaCsll", &TValores::AliquotaCsll},
          {"vlAliquotaInss", &TValores::AliquotaInss}, {"vlAliquotaIrrf", &TValores::AliquotaIr},
          {"vlAliquotaPis", &TValores::AliquotaPis}})
        v.*campo = dec(l, tag);
}

// Reads the provider and then the customer. Both groups use the same tag names, such as
// nrDocumento, dsEndereco and nrCep, so each block must run right after its own group was found.
void lerPartesRps(TLeitor &l, TNFSe &n)
{
    if (grupo(l, "prestadorServico")) {
        TDadosPrestador &p = n.PrestadorServico;
        p.RazaoSocial = t(l, "nmPrestador");
        p.IdentificacaoPrestador.Cnpj = t(l, "nrDocumento");
        p.IdentificacaoPrestador.InscricaoMunicipal = t(l, "nrInscricaoMunicipal");
        LerTextos(l, p.Endereco, {{"dsEndereco", &TEndereco::Endereco}, {"nrEndereco", &TEndereco::Numero},
                                  {"nmPais", &TEndereco::xPais}, {"nmCidade", &TEndereco::xMunicipio},
                                  {"nmBairro", &TEndereco::Bairro}, {"nmUf", &TEndereco::UF}, {"nrCep", &TEndereco::CEP}});
    }
    // The customer's city arrives as an IBGE code in nrCidadeIbge and goes to CodigoMunicipio,
    // whereas the provider's city arrives as a name and goes to xMunicipio.
    if (grupo(l, "tomador")) {
        TDadosTomador &o = n.Tomador;
        LerTextos(l, o.IdentificacaoTomador, {{"nrDocumento", &TIdentificacaoTomador::CpfCnpj},
                                              {"dsDocumentoEstrangeiro", &TIdentificacaoTomador::DocTomadorEstrangeiro},
                                              {"nrInscricaoEstadual", &TIdentificacaoTomador::InscricaoEstadual}});
        o.RazaoSocial = t(l, "nmTomador");
        LerTextos(l, o.Endereco, {{"dsEndereco", &TEndereco::Endereco}, {"nrEndereco", &TEndereco::Numero},
                                  {"dsComplemento", &TEndereco::Complemento}, {"nmBairro", &TEndereco::Bairro},
                                  {"nrCidadeIbge", &TEndereco::CodigoMunicipio}, {"nmUf", &TEndereco::UF},
                                  {"nmPais", &TEndereco::xPais}, {"nrCep", &TEndereco::CEP}});
        o.Contato.Telefone = t(l, "nrTelefone");
        o.Contato.Email = t(l, "dsEmail");
    }
}

// Marks the note as cancelled when the document has a cancelamento group. Without one it returns
// early and leaves Status and Cancelada alone, so it never turns a cancelled model back to normal.
void lerCancelamento(TLeitor &l, TNFSe &n)
{
    // The search starts from the whole document again, whatever group the earlier reads left as
    // the current one.
    l.Grupo = l.Arquivo;
    if (ExtrairEm(l, 1, 3, QStringLiteral("cancelamento")).isEmpty())
        return;
    n.NfseCancelamento.DataHora = l.rCampo(tcDatHor, "dtCancelamento").toDateTime();
    n.MotivoCancelamento = t(l, "dsCancelamento");
    n.Status = TnfseStatusRPS::srCancelado;
    n.Cancelada = TnfseSimNao::snSim;
}

// Reads the fields of the full form. The caller has made the whole document the current group, and
// the customer is left to the caller because both forms share that part.
void lerNotaCompleta(TLeitor &l, TNFSe &n)
{
    n.Numero = t(l, "nrNfs");
    n.CodigoVerificacao = t(l, "cdAutenticacao");
    n.DataEmissao = l.rCampo(tcDatHor, "dtEmissaoNfs").toDateTime();
    n.IdentificacaoRps.Numero = t(l, "nrRps");
    TDadosPrestador &p = n.PrestadorServico;
    // The document gives one name for the provider, which fills both the legal and the trade name.
    p.RazaoSocial = p.NomeFantasia = t(l, "nmPrestador");
    LerTextos(l, p.Endereco, {{"dsEndereco", &TEndereco::Endereco}, {"nrEndereco", &TEndereco::Numero},
                              {"nmBairro", &TEndereco::Bairro}, {"nmUf", &TEndereco::UF}, {"nrCEP", &TEndereco::CEP},
                              {"nmCidade", &TEndereco::xMunicipio}, {"nmPais", &TEndereco::xPais}});
    p.IdentificacaoPrestador.Cnpj = t(l, "nrDocumento");
    p.IdentificacaoPrestador.InscricaoMunicipal = t(l, "nrInscricaoMunicipal");
    n.Servico.Discriminacao = t(l, "dsDiscriminacaoServico");
    TValores &v = n.Servico.Valores;
    v.ValorServicos = dec(l, "vlServico");
    v.Aliquota = l.rCampo(tcDe2, "vlAliquota").toDouble();
    v.ValorIss = dec(l, "vlImposto");
    v.BaseCalculo = dec(l, "vlBaseCalculo");
    // The full form gives a yes or no and no retained amount, so a "Sim" copies the ISS just read:
    // with vlImposto 50.00, both ValorIss and ValorIssRetido become 50.00. ValorIss must be read
    // before this test.
    if (t(l, "isIssRetido") == QLatin1String("Sim"))
        v.ValorIssRetido = v.ValorIss;
    v.ValorPis = dec(l, "vlPis");
    v.ValorCofins = dec(l, "vlCofins");
    v.ValorIr = dec(l, "vlAliquotaIrpj");
    v.ValorCsll = dec(l, "vlCsll");
    v.ValorInss = dec(l, "vlInss");
}

} // namespace

// Reads an RPS in a fixed order: tag names first, then the loose fields, the parties, the service
// and the retentions. It reports success in every case, and absent groups are skipped.
bool LerRPS_Equiplano(TNFSeR &r)
{
    TLeitor &l = r.Leitor;
    TNFSe &n = *r.NFSe;
    // The rewritten text replaces the reader's own document, and Grupo is set from it afterwards.
    // Taking Grupo first would leave the reads below on the old spellings.
    l.Arquivo = TagsComoNomes(l.Arquivo, kTagsRps);
    l.Grupo = l.Arquivo;
    n.IdentificacaoRps.Numero = t(l, "nrRps");
    n.IdentificacaoRps.Serie = t(l, "nrEmissorRps");
    // The RPS date is kept as a day at midnight, even when the text also carries a time.
    n.DataEmissaoRps = QDateTime(l.rCampo(tcDat, "dtEmissaoRps").toDate(), QTime(0, 0));
    // An RPS carries neither the note's date nor its nature: its own stand in.
    n.DataEmissao = l.rCampo(tcDatHor, "dtEmissaoNfs").toDateTime();
    if (!n.DataEmissao.isValid())
        n.DataEmissao = l.rCampo(tcDatHor, "dtEmissaoRps").toDateTime();
    QString natureza = t(l, "NaturezaOperacao");
    if (natureza.isEmpty())
        natureza = t(l, "tpTributacao");
    bool ok = false;
    // The result flag is not looked at, so whatever the converters return for an unknown code is
    // what the model keeps.
    n.NaturezaOperacao = TextoParaNfseNaturezaOperacao(ok, natureza);
    n.Servico.Valores.IssRetido = TextoParaNfseSituacaoTributaria(ok, t(l, "isIssRetido"), TnfseProvedor::proNenhum);
    n.Servico.Valores.ValorLiquidoNfse = dec(l, "vlLiquidoRps");
    lerPartesRps(l, n);
    // Each helper moves the current group, so it goes back to the whole document before the next
    // one searches.
    l.Grupo = l.Arquivo;
    lerServico(r, n);
    l.Grupo = l.Arquivo;
    lerRetencoes(l, n.Servico.Valores);
    // The identifier joins the digits of the RPS number and the issuer number: number "123" and
    // issuer "1" give "1231". Both fields have to be read by now.
    n.InfID.ID = ExtrairDigitos(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;
    return true;
}

// Picks the short or the full form by its opening tag, then runs the cancellation and customer
// steps that both forms share. A document with neither tag returns false before any model field is
// written.
bool LerNFSe_Equiplano(TNFSeR &r)
{
    TLeitor &l = r.Leitor;
    TNFSe &n = *r.NFSe;
    l.Grupo = l.Arquivo;
    // The short form is tested first because "<nfs" is also the beginning of "<nfse>". The full
    // form is matched without the closing bracket, so its tag may carry attributes.
    const bool curta = l.Arquivo.contains(QLatin1String("<nfse>"));
    if (!curta && !l.Arquivo.contains(QLatin1String("<nfs")))
        return false;
    if (curta) {
        n.Numero = t(l, "nrNfse");
        n.CodigoVerificacao = t(l, "cdAutenticacao");
        n.DataEmissao = l.rCampo(tcDatHor, "dtEmissaoNfs").toDateTime();
        n.IdentificacaoRps.Numero = t(l, "nrRps");
    } else {
        lerNotaCompleta(l, n);
    }
    // Both forms mark a cancelled note as cancelled and with that status.
    lerCancelamento(l, n);
    // The cancellation step may have left its own group as the current one, so the customer is
    // searched from the whole document.
    l.Grupo = l.Arquivo;
    if (!l.rExtrai(1, QStringLiteral("tomadorServico")).isEmpty()) {
        TDadosTomador &o = n.Tomador;
        o.RazaoSocial = t(l, "nmTomador");
        o.IdentificacaoTomador.CpfCnpj = t(l, "nrDocumento");
        LerTextos(l, o.Endereco, {{"dsEndereco", &TEndereco::Endereco}, {"nrEndereco", &TEndereco::Numero},
                                  {"nmPais", &TEndereco::xPais}, {"nmCidade", &TEndereco::xMunicipio},
                                  {"cdIbge", &TEndereco::CodigoMunicipio}, {"nmBairro", &TEndereco::Bairro},
                                  {"nmUf", &TEndereco::UF}, {"nrCep", &TEndereco::CEP}});
    }
    return true;
}

} // namespace quelvar::nfse
