// RPS and issued NFS-e of the ISSDSF family and of Siat; the two readers differ only in the ISS
// completion of the NFS-e. SIAFI codes become IBGE codes; an empty one is left empty, one that is not
// a number is noted for its field in an RPS and raises EFxErroConversao in an NFS-e.

#include "nfse/reader/LeituraComum.h"
#include "nfse/reader/TNFSeR.h"

#include "dfe/enums/BuscaEnumerado.h"
#include "dfe/util/FxTexto.h"
#include "dfe/validators/UFs.h"
#include "tables/Municipios.h"

namespace quelvar::nfse {

namespace {

using N = TnfseNaturezaOperacao;

// The first row of each table is the default.
const LinhaEnum<TnfseStatusRPS> kStatus[] = {{"N", TnfseStatusRPS::srNormal}, {"C", TnfseStatusRPS::srCancelado}};
// Tells who pays the ISS: "A" maps to normal taxation and "R" to retention. Both readers look it
// up through the TipoRecolhimento tag.
const LinhaEnum<TnfseSituacaoTributaria> kRecolhimento[] = {{"A", TnfseSituacaoTributaria::stNormal},
                                                           {"R", TnfseSituacaoTributaria::stRetencao}};
const LinhaEnum<TnfseSimNao> kTributavel[] = {{"N", TnfseSimNao::snNao}, {"S", TnfseSimNao::snSim}};
// The default row has an empty text, so an absent tag means no kind of deduction.
const LinhaEnum<TnfseDeducaoPor> kDeducaoPor[] = {
    {"", TnfseDeducaoPor::dpNenhum}, {"Percentual", TnfseDeducaoPor::dpPercentual}, {"Valor", TnfseDeducaoPor::dpValor}};
// The provider's hyphenated text and the writer's own texts.
const LinhaEnum<TnfseTipoDeducao> kTipoDeducao[] = {{"", TnfseTipoDeducao::tdNenhum},
                                                   {"Despesas com Materiais", TnfseTipoDeducao::tdMateriais},
                                                   {"Despesas com Sub-empreitada", TnfseTipoDeducao::tdSubEmpreitada},
                                                   {"Despesas com Subempreitada", TnfseTipoDeducao::tdSubEmpreitada},
                                                   {"Deducao de Valor", TnfseTipoDeducao::tdValor}};

// Looks up the text of a tag in one of the tables above. The array is taken by reference so that
// the compiler supplies its row count; inside this template N is that count and hides the alias N.
// The found flag is dropped, which leaves an unknown text with the table's default.
template <typename E, std::size_t N>
E codigo(TLeitor &l, const char *tag, const LinhaEnum<E> (&tabela)[N])
{
    bool ok = false;
    return BuscarEnumerado(ok, Texto(l, QString::fromLatin1(tag)), tabela);
}

using leitura::t;

// The IBGE code of the SIAFI code in `tag`. Empty stays empty; a code the table lacks gives "-1"; a code
// that is no number is that field's fault.
QString ibgeDoSiafi(TLeitor &l, const char *tag)
{
    const QString siafi = t(l, tag);
    // The lookup uses the trimmed code, while the fault message below quotes the text exactly as
    // the document has it.
    const QString s = siafi.trimmed();
    if (s.isEmpty())
        return {};
    bool ok = false;
    s.toInt(&ok);
    if (!ok) {
        l.ErroDeCampo(QString::fromLatin1(tag), QStringLiteral("Código SIAFI de município inválido: \"%1\"").arg(siafi));
        return {};
    }
    return tables::MunicipioSiafiToIBGE(s);
}

// The model keeps one phone text, so area code and number are joined without a separator.
QString telefone(TLeitor &l, const char *ddd, const char *numero) { return t(l, ddd) + t(l, numero); }

// Derives the nature of the operation and several flags from the pair Operacao and Tributacao. An
// RPS and an issued note differ for operations A and B, which is what the last argument selects. A
// pair that no branch covers leaves NaturezaOperacao as the model had it.
void derivarServico(TLeitor &l, TNFSe &n, bool nfse)
{
    const QString op = t(l, "Operacao").toUpper();
    const QString trib = t(l, "Tributacao").toUpper();
    const bool ab = op == QLatin1String("A") || op == QLatin1String("B");
    if (op == QLatin1String("C")) {
        if (trib == QLatin1String("C"))
            n.NaturezaOperacao = N::no3;
        else if (trib == QLatin1String("F"))
            n.NaturezaOperacao = N::no4;
    } else if (op == QLatin1String("A") && trib == QLatin1String("N")) {
        // This pair has to be tested before the branches for A and B; in an issued note the next
        // branch would otherwise take it and judge it by city.
        n.NaturezaOperacao = N::no7;
    } else if (ab && nfse) {
        // In an issued note the place decides: the service city equal to the provider's city gives
        // no1, a different one no2. The service city must therefore be set before this call, and
        // the provider's is the one the model already holds.
        n.NaturezaOperacao =
            n.Servico.CodigoMunicipio == n.PrestadorServico.Endereco.CodigoMunicipio ? N::no1 : N::no2;
    } else if (ab && trib == QLatin1String("G")) {
        // An RPS is judged by its taxation letter instead: G gives no2 and T gives no1, with no
        // city compared.
        n.NaturezaOperacao = N::no2;
    } else if (ab && trib == QLatin1String("T")) {
        n.NaturezaOperacao = N::no1;
    }
    bool ok = false;
    n.Servico.Operacao = TextoParaNfseOperacao(ok, op);
    n.Servico.Tributacao = TextoParaNfseTributacao(ok, trib);
    // This comes after the branches on purpose: taxation K overrides whatever nature the operation
    // gave.
    if (trib == QLatin1String("K"))
        n.NaturezaOperacao = N::no5;
    // These three flags are written on every call, so a letter that does not match resets a value
    // left by an earlier read.
    n.OptanteSimplesNacional = trib == QLatin1String("H") ? TnfseSimNao::snSim : TnfseSimNao::snNao;
    n.DeducaoMateriais = op == QLatin1String("B") ? TnfseSimNao::snSim : TnfseSimNao::snNao;
    n.RegimeEspecialTributacao = trib == QLatin1String("M")
                                     ? TnfseRegimeEspecialTributacao::retMicroempresarioIndividual
                                     : TnfseRegimeEspecialTributacao::retNenhum;
}

// Both readers use this for the five federal retentions, each as an amount and a rate. The amounts
// are stored as the document states them and are not checked against the rates.
void lerRetencoes(TLeitor &l, TValores &v)
{
    v.ValorPis = Decimal(l, QStringLiteral("ValorPIS"));
    v.ValorCofins = Decimal(l, QStringLiteral("ValorCOFINS"));
    v.ValorInss = Decimal(l, QStringLiteral("ValorINSS"));
    v.ValorIr = Decimal(l, QStringLiteral("ValorIR"));
    v.ValorCsll = Decimal(l, QStringLiteral("ValorCSLL"));
    v.AliquotaPis = Decimal(l, QStringLiteral("AliquotaPIS"));
    v.AliquotaCofins = Decimal(l, QStringLiteral("AliquotaCOFINS"));
    v.AliquotaInss = Decimal(l, QStringLiteral("AliquotaINSS"));
    v.AliquotaIr = Decimal(l, QStringLiteral("AliquotaIR"));
    v.AliquotaCsll = Decimal(l, QStringLiteral("AliquotaCSLL"));
}

void lerEnderecoTomador(TLeitor &l, TEndereco &e)
{
    using E = TEndereco;
    // The template argument is spelled out so that the short E:: names refer to members of
    // TEndereco. City, postcode and state are left to the callers, which handle them differently.
    LerTextos<E>(l, e, {{"TipoLogradouroTomador", &E::TipoLogradouro}, {"LogradouroTomador", &E::Endereco},
                        {"NumeroEnderecoTomador", &E::Numero}, {"ComplementoEnderecoTomador", &E::Complemento},
                        {"TipoBairroTomador", &E::TipoBairro}, {"BairroTomador", &E::Bairro}});
}

// The list is what this text carries: a second read replaces it and sums from zero.
void lerItens(TLeitor &l, TNFSe &n)
{
    // Without an Itens group nothing is cleared, so both the item list and ValorServicos keep
    // their earlier content.
    if (l.rExtrai(1, QStringLiteral("Itens")).isEmpty())
        return;
    auto &itens = n.Servico.ItemServico;
    itens.Clear();
    Currency total;
    // The occurrences are numbered from 1 and the first missing one ends the loop. Each match
    // becomes the current group, so the fields below belong to that item.
    for (int i = 1; !l.rExtrai(1, QStringLiteral("Item"), QString(), i).isEmpty(); ++i) {
        auto *item = itens.New();
        item->Descricao = t(l, "DiscriminacaoServico");
        item->Quantidade = Decimal(l, QStringLiteral("Quantidade"));
        item->ValorUnitario = Decimal(l, QStringLiteral("ValorUnitario"));
        item->ValorTotal = Decimal(l, QStringLiteral("ValorTotal"));
        item->Tributavel = codigo(l, "Tributavel", kTributavel);
        total += item->ValorTotal;
    }
    // The value of the services is the sum of the stated item totals: 100.00 and 250.50 give
    // 350.50. The totals are taken as written and not recomputed from quantity and unit price.
    n.Servico.Valores.ValorServicos = total;
}

// Replaces the list of deductions with the ones in the text. An absent Deducoes group leaves the
// list alone, while a group with no Deducao inside leaves it empty.
void lerDeducoes(TLeitor &l, TNFSe &n)
{
    if (l.rExtrai(1, QStringLiteral("Deducoes")).isEmpty())
        return;
    auto &lista = n.Servico.Deducao();
    lista.Clear();
    for (int i = 1; !l.rExtrai(1, QStringLiteral("Deducao"), QString(), i).isEmpty(); ++i) {
        auto *d = lista.New();
        d->DeducaoPor = codigo(l, "DeducaoPor", kDeducaoPor);
        d->TipoDeducao = codigo(l, "TipoDeducao", kTipoDeducao);
        d->CpfCnpjReferencia = t(l, "CPFCNPJReferencia");
        d->NumeroNFReferencia = t(l, "NumeroNFReferencia");
        d->ValorTotalReferencia = Decimal(l, QStringLiteral("ValorTotalReferencia"));
        d->PercentualDeduzir = Decimal(l, QStringLiteral("PercentualDeduzir"));
        d->ValorDeduzir = Decimal(l, QStringLiteral("ValorDeduzir"));
    }
}

// Takes the provider from the batch header, which the RPS reader reads before it moves on to the
// RPS. Without a header the provider's data in the model stays.
void lerCabecalho(TLeitor &l, TNFSe &n)
{
    if (l.rExtrai(1, QStringLiteral("Cabecalho")).isEmpty())
        return;
    const QString cnpj = t(l, "CPFCNPJRemetente");
    // The same document number goes to both places where the model keeps the provider's.
    n.PrestadorServico.IdentificacaoPrestador.Cnpj = cnpj;
    n.Prestador.Cnpj = cnpj;
    n.PrestadorServico.RazaoSocial = t(l, "RazaoSocialRemetente");
    n.PrestadorServico.Endereco.CodigoMunicipio = ibgeDoSiafi(l, "CodCidade");
}

// Fills the model from the RPS group, which must be the current one. City name and state are
// copied from the document here, whereas lerCorpoNFSe derives them from the city code.
void lerCorpoRps(TLeitor &l, TNFSe &n)
{
    n.DataEmissaoRps = l.rCampo(tcDatHor, "DataEmissaoRPS").toDateTime();
    // The layout writes the status as SituacaoRPS; Status is the older name.
    QString status = t(l, "Status");
    if (status.isEmpty())
        status = t(l, "SituacaoRPS");
    bool ok = false;
    // Both an empty and an unknown status fall back to the first row of the table, which is
    // normal.
    n.Status = BuscarEnumerado(ok, status, kStatus);
    n.IdentificacaoRps.Numero = t(l, "NumeroRPS");
    n.IdentificacaoRps.Serie = t(l, "SerieRPS");
    n.IdentificacaoRps.Tipo = TnfseTipoRPS::trRPS;
    // The identifier is just the digits of the number, so "RPS-0042" gives "0042". It replaces any
    // identifier already in the model.
    n.InfID.ID = ExtrairDigitos(n.IdentificacaoRps.Numero);
    n.SeriePrestacao = t(l, "SeriePrestacao");
    n.Prestador.InscricaoMunicipal = t(l, "InscricaoMunicipalPrestador");
    n.PrestadorServico.Contato.Telefone = telefone(l, "DDDPrestador", "TelefonePrestador");
    TDadosTomador &tom = n.Tomador;
    tom.RazaoSocial = t(l, "RazaoSocialTomador");
    lerEnderecoTomador(l, tom.Endereco);
    tom.Endereco.CEP = t(l, "CEPTomador");
    tom.Endereco.CodigoMunicipio = ibgeDoSiafi(l, "CidadeTomador");
    tom.Endereco.xMunicipio = t(l, "CidadeTomadorDescricao");
    tom.Endereco.UF = t(l, "Uf");
    tom.IdentificacaoTomador.InscricaoMunicipal = t(l, "InscricaoMunicipalTomador");
    tom.IdentificacaoTomador.CpfCnpj = t(l, "CPFCNPJTomador");
    tom.IdentificacaoTomador.DocTomadorEstrangeiro = t(l, "DocTomadorEstrangeiro");
    tom.Contato.Email = t(l, "EmailTomador");
    tom.Contato.Telefone = telefone(l, "DDDTomador", "TelefoneTomador");
    TDadosServico &s = n.Servico;
    s.CodigoCnae = t(l, "CodigoAtividade");
    s.Valores.Aliquota = l.rCampo(tcDe3, "AliquotaAtividade").toDouble();
    n.TipoRecolhimento = t(l, "TipoRecolhimento").toUpper();
    // The tag is read a second time here; the upper-case text stored on the line before is not
    // what the table is searched with.
    s.Valores.IssRetido = codigo(l, "TipoRecolhimento", kRecolhimento);
    s.CodigoMunicipio = ibgeDoSiafi(l, "MunicipioPrestacao");
    derivarServico(l, n, false);
    lerRetencoes(l, s.Valores);
    // In an RPS the description goes to OutrasInformacoes. An issued note puts the same tag into
    // Discriminacao instead.
    n.OutrasInformacoes = t(l, "DescricaoRPS");
    n.MotivoCancelamento = t(l, "MotCancelamento");
    n.IntermediarioServico.CpfCnpj = t(l, "CpfCnpjIntermediario");
}

// Fills the model from an issued note. Several fields have a second source that is tried when the
// first is empty, and the city and state names are derived from the code instead of read.
void lerCorpoNFSe(TLeitor &l, TNFSe &n)
{
    n.Numero = t(l, "NumeroNota");
    if (n.Numero.isEmpty())
        n.Numero = t(l, "NumeroNFe");
    n.NumeroLote = t(l, "NumeroLote");
    n.CodigoVerificacao = t(l, "CodigoVerificacao");
    // The shorter spelling is a tag name that is looked for exactly as written here. Correcting it
    // would lose the code in documents that use it.
    if (n.CodigoVerificacao.isEmpty())
        n.CodigoVerificacao = t(l, "CodigoVerificao");
    n.DataEmissaoRps = l.rCampo(tcDatHor, "DataEmissaoRPS").toDateTime();
    // The same tag is read again as a plain date to build the period: 15 March 2024 gives
    // "202403". An unreadable date clears the period instead of keeping an old one.
    const QDate competencia = l.rCampo(tcDat, "DataEmissaoRPS").toDate();
    n.Competencia = competencia.isValid() ? competencia.toString(QStringLiteral("yyyyMM")) : QString();
    n.DataEmissao = l.rCampo(tcDatHor, "DataProcessamento").toDateTime();
    // Without a processing date the note takes the date of its RPS, so that date must be read
    // first.
    if (!n.DataEmissao.isValid())
        n.DataEmissao = n.DataEmissaoRps;
    n.Status = codigo(l, "SituacaoRPS", kStatus);
    n.IdentificacaoRps.Numero = t(l, "NumeroRPS");
    n.IdentificacaoRps.Serie = t(l, "SerieRPS");
    n.IdentificacaoRps.Tipo = TnfseTipoRPS::trRPS;
    // An identifier already in the model is kept, unlike in lerCorpoRps, which overwrites it.
    if (n.InfID.ID.isEmpty())
        n.InfID.ID = ExtrairDigitos(n.IdentificacaoRps.Numero);
    n.SeriePrestacao = t(l, "SeriePrestacao");
    TDadosTomador &tom = n.Tomador;
    tom.IdentificacaoTomador.InscricaoMunicipal = t(l, "InscricaoMunicipalTomador");
    tom.IdentificacaoTomador.CpfCnpj = t(l, "CPFCNPJTomador");
    tom.RazaoSocial = t(l, "RazaoSocialTomador");
    lerEnderecoTomador(l, tom.Endereco);
    const QString cidade = t(l, "CidadeTomador");
    // Without a city in the text, the code, name and state that the model already holds stay
    // together untouched.
    if (!cidade.isEmpty()) {
        tom.Endereco.CodigoMunicipio = ibgeDoSiafi(l, "CidadeTomador");
        const int ibge = tom.Endereco.CodigoMunicipio.toInt();
        tom.Endereco.xMunicipio = tables::MunicipioIBGEToNome(ibge);
        // The first two digits of an IBGE city code name the state: 3550308 gives 35, which is SP.
        // A city that was not found gives "-1", and an empty code converts to 0, so both leave the
        // state empty.
        tom.Endereco.UF = ibge > 0 ? CodigoUFParaSigla(tom.Endereco.CodigoMunicipio.left(2).toInt()) : QString();
    }
    tom.Endereco.CEP = t(l, "CEPTomador");
    tom.Contato.Email = t(l, "EmailTomador");
    TDadosServico &s = n.Servico;
    s.CodigoCnae = t(l, "CodigoAtividade");
    s.Valores.Aliquota = l.rCampo(tcDe3, "AliquotaAtividade").toDouble();
    n.TipoRecolhimento = t(l, "TipoRecolhimento").toUpper();
    s.Valores.IssRetido = codigo(l, "TipoRecolhimento", kRecolhimento);
    const QString prestacao = t(l, "MunicipioPrestacao");
    // An absent place of service keeps the city in the model, which derivarServico then compares
    // with the provider's.
    if (!prestacao.isEmpty())
        s.CodigoMunicipio = ibgeDoSiafi(l, "MunicipioPrestacao");
    derivarServico(l, n, true);
    lerRetencoes(l, s.Valores);
    // The description of an issued note belongs in Discriminacao, so OutrasInformacoes is emptied
    // and no text from an earlier RPS read remains there.
    n.OutrasInformacoes.clear();
    s.Discriminacao = t(l, "DescricaoRPS");
    // The document gives one activity code, which serves as the municipal tax code too; it has to
    // be read before this copy.
    s.CodigoTributacaoMunicipio = s.CodigoCnae;
    n.PrestadorServico.Contato.Telefone = telefone(l, "DDDPrestador", "TelefonePrestador");
    tom.Contato.Telefone = telefone(l, "DDDTomador", "TelefoneTomador");
    n.MotivoCancelamento = t(l, "MotCancelamento");
    n.IntermediarioServico.CpfCnpj = t(l, "CPFCNPJIntermediario");
}

// Computes the net value and stores it as the base as well. With services of 1000.00, deductions
// of 100.00 and retained ISS of 50.00 the result is 850.00. When comRetencoes is set, the federal
// retentions come off too: PIS 6.50 and COFINS 30.00 bring it to 813.50.
void liquido(TValores &v, bool comRetencoes)
{
    Currency descontos = v.ValorDeducoes + v.DescontoCondicionado + v.DescontoIncondicionado + v.ValorIssRetido;
    if (comRetencoes)
        descontos += v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    v.ValorLiquidoNfse = v.ValorServicos - descontos;
    v.BaseCalculo = v.ValorLiquidoNfse;
}

// Reads the header, the body and the items, and then computes the net value, which needs the sum
// that lerItens stores. A text without an RPS group returns true with the header's data alone, and
// no totals are computed.
bool lerRps(TNFSeR &r)
{
    TLeitor &l = r.Leitor;
    TNFSe &n = *r.NFSe;
    r.VersaoNFSe = TVersaoNFSe::ve100;
    lerCabecalho(l, n);
    if (l.rExtrai(1, QStringLiteral("RPS")).isEmpty())
        return true;
    lerCorpoRps(l, n);
    lerItens(l, n);
    // For an RPS the federal retentions are not subtracted, unlike for the issued note.
    liquido(n.Servico.Valores, false);
    return true;
}

bool lerNFSe(TNFSeR &r, bool completarIss)
{
    TLeitor &l = r.Leitor;
    TNFSe &n = *r.NFSe;
    l.Grupo = l.Arquivo;
    // Any one of these tags marks the text as a note. Without them the body is skipped, but the
    // ISS and net value below are still worked out from what the model holds.
    const bool marcado = l.Arquivo.contains(QStringLiteral("<Notas>")) || l.Arquivo.contains(QStringLiteral("<Nota>")) ||
                         l.Arquivo.contains(QStringLiteral("<ConsultaNFSe>"));
    if (marcado) {
        r.VersaoNFSe = TVersaoNFSe::ve100;
        lerCorpoNFSe(l, n);
        lerDeducoes(l, n);
        lerItens(l, n);
    }
    TValores &v = n.Servico.Valores;
    // Completes the ISS when either amount is still zero and a rate is known: 1000.00 at 5 gives
    // 50.00. The retained amount is filled just for a note marked as retained, while ValorIss is
    // set either way.
    if (completarIss && (v.ValorIssRetido.isZero() || v.ValorIss.isZero()) && v.Aliquota > 0) {
        const Currency iss = v.ValorServicos * (v.Aliquota / 100.0);
        if (v.IssRetido == TnfseSituacaoTributaria::stRetencao)
            v.ValorIssRetido = iss;
        v.ValorIss = iss;
    }
    // This must follow the completion above, because a retained ISS filled there lowers the net
    // value.
    liquido(v, true);
    return true;
}

} // namespace

bool LerRPS_ISSDSF(TNFSeR &r) { return lerRps(r); }
bool LerRPS_Siat(TNFSeR &r) { return lerRps(r); }
// The flag turns on the completion of the ISS from the rate. The Siat reader passes false, so its
// ISS amounts stay as the model holds them.
bool LerNFSe_ISSDSF(TNFSeR &r) { return lerNFSe(r, true); }
bool LerNFSe_Siat(TNFSeR &r) { return lerNFSe(r, false); }

} // namespace quelvar::nfse
