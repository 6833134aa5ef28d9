// A CONAM note (its Reg20Item, or a CompNfse) read into the model. The provider's answers do not keep
// one case, so the tags are matched whatever their case; its dates are day/month/year.

#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"
#include "nfse/conversao/DescricoesNFSe.h"
#include "nfse/reader/LeituraComum.h"
#include "nfse/reader/TNFSeR.h"
#include "platform/core/DataBr.h"

namespace quelvar::nfse {

namespace {

// Holds group names as well as field names, since both are looked up by these exact spellings. A
// tag newly read in this reader has to be added here.
const QStringList kTags = {
    QStringLiteral("Reg20Item"), QStringLiteral("CompNfse"), QStringLiteral("Reg30"), QStringLiteral("Reg30Item"),
    QStringLiteral("NumNf"), QStringLiteral("SerNf"), QStringLiteral("DtEmi"), QStringLiteral("DtEmiNf"),
    QStringLiteral("DtEmiRps"), QStringLiteral("DtHrGerNf"), QStringLiteral("NumRps"), QStringLiteral("SerRps"),
    QStringLiteral("CodVernf"), QStringLiteral("TipoTribPre"), QStringLiteral("DtAdeSN"), QStringLiteral("RazSocPre"),
    QStringLiteral("CpfCnpjPre"), QStringLiteral("IEPr"), QStringLiteral("CodCadBic"), QStringLiteral("LogPre"),
    QStringLiteral("NumEndPre"), QStringLiteral("BairroPre"), QStringLiteral("ComplEndPre"), QStringLiteral("MunPre"),
    QStringLiteral("CepPre"), QStringLiteral("SiglaUFPre"), QStringLiteral("VlNFS"), QStringLiteral("AlqIss"),
    QStringLiteral("VlIss"), QStringLiteral("VlBasCalc"), QStringLiteral("VlDed"), QStringLiteral("DiscrDed"),
    QStringLiteral("VlIssRet"), QStringLiteral("RazSocTom"), QStringLiteral("CpfCnpjTom"), QStringLiteral("LogTom"),
    QStringLiteral("NumEndTom"), QStringLiteral("ComplEndTom"), QStringLiteral("BairroTom"), QStringLiteral("MunTom"),
    QStringLiteral("SiglaUFTom"), QStringLiteral("CepTom"), QStringLiteral("CodSrv"), QStringLiteral("DiscrSrv"),
    QStringLiteral("SitNf"), QStringLiteral("MotivoCncNf"), QStringLiteral("TributoSigla"),
    QStringLiteral("TributoAliquota"), QStringLiteral("TributoValor"),
};

using leitura::t;
using leitura::dec;

// An empty date is one the provider left out: absent, not malformed.
QDateTime data(const QString &texto)
{
    // Text made of blanks alone counts as empty too.
    if (texto.trimmed().isEmpty())
        return QDateTime();
    // Text that does not parse raises an exception that nothing in this reader catches. The read
    // then stops with the fields assigned so far left in the model.
    const std::optional<QDate> d = lerData(texto);
    if (!d)
        throw EFxErroConversao(QStringLiteral("'%1' não é uma data válida").arg(texto));
    // The source has no time of day, so the value is set to midnight.
    return QDateTime(*d, QTime(0, 0));
}

void lerPrestador(TLeitor &l, TNFSe &n)
{
    TDadosPrestador &p = n.PrestadorServico;
    p.RazaoSocial = t(l, "RazSocPre");
    p.IdentificacaoPrestador.Cnpj = t(l, "CpfCnpjPre");
    p.IdentificacaoPrestador.InscricaoEstadual = t(l, "IEPr");
    p.IdentificacaoPrestador.InscricaoMunicipal = t(l, "CodCadBic");
    // Each pair ties a tag to the address member it fills, so a further address field needs one
    // more pair and no new statement.
    LerTextos(l, p.Endereco, {{"LogPre", &TEndereco::Endereco}, {"NumEndPre", &TEndereco::Numero},
                              {"BairroPre", &TEndereco::Bairro}, {"ComplEndPre", &TEndereco::Complemento},
                              {"MunPre", &TEndereco::xMunicipio}, {"CepPre", &TEndereco::CEP}, {"SiglaUFPre", &TEndereco::UF}});
}

// Fills two sets of amounts, n.ValoresNfse and n.Servico.Valores. They differ in one point: when
// ISS is withheld, ValorIss stays in the first and is zero in the second.
void lerValores(TLeitor &l, TNFSe &n)
{
    TValores &v = n.Servico.Valores;
    const Currency servicos = dec(l, "VlNFS");
    // The net value starts as the gross amount and is settled at the end of the function, once the
    // withheld ISS is known.
    n.ValoresNfse.ValorLiquidoNfse = v.ValorServicos = servicos;
    n.ValoresNfse.Aliquota = v.Aliquota = dec(l, "AlqIss").toDouble();
    n.ValoresNfse.ValorIss = dec(l, "VlIss");
    n.ValoresNfse.BaseCalculo = v.BaseCalculo = dec(l, "VlBasCalc");
    v.ValorDeducoes = dec(l, "VlDed");
    v.JustificativaDeducao = t(l, "DiscrDed");
    const Currency retido = dec(l, "VlIssRet");
    // Withholding is inferred from the amount, not from a flag: zero or a negative value means
    // none.
    const bool retencao = retido > Currency();
    v.IssRetido = retencao ? TnfseSituacaoTributaria::stRetencao : TnfseSituacaoTributaria::stNormal;
    v.ValorIssRetido = retencao ? retido : Currency();
    // Within v the tax sits in one place, either ValorIssRetido or ValorIss, never in both.
    v.ValorIss = retencao ? Currency() : dec(l, "VlIss");
    // With VlNFS 1000.00 and VlIssRet 50.00 the net is 950.00; without withholding it stays
    // 1000.00. Deductions in VlDed do not lower it.
    v.ValorLiquidoNfse = n.ValoresNfse.ValorLiquidoNfse = retencao ? v.ValorServicos - retido : servicos;
}

void lerTomador(TLeitor &l, TNFSe &n)
{
    TDadosTomador &o = n.Tomador;
    o.RazaoSocial = t(l, "RazSocTom");
    o.IdentificacaoTomador.CpfCnpj = t(l, "CpfCnpjTom");
    LerTextos(l, o.Endereco, {{"LogTom", &TEndereco::Endereco}, {"NumEndTom", &TEndereco::Numero},
                              {"ComplEndTom", &TEndereco::Complemento}, {"BairroTom", &TEndereco::Bairro},
                              {"MunTom", &TEndereco::xMunicipio}, {"SiglaUFTom", &TEndereco::UF}, {"CepTom", &TEndereco::CEP}});
}

// Reads the federal taxes listed under Reg30. It leaves l.Grupo inside that block, so fields of
// the note itself have to be read before this call.
void lerTributos(TLeitor &l, TNFSe &n, const QString &nota)
{
    // Starts again from the whole note, wherever the earlier reads left the reader.
    l.Grupo = nota;
    // A note without Reg30 keeps the tax rates and amounts the model already had.
    if (l.rExtrai(2, QStringLiteral("Reg30")).isEmpty())
        return;
    TValores &v = n.Servico.Valores;
    // Ties each tax code to the two members it fills; supporting another tax takes one more row.
    const struct {
        const char *sigla;
        Currency TValores::*aliquota, TValores::*valor;
    } tributos[] = {{"IR", &TValores::AliquotaIr, &TValores::ValorIr},
                    {"PIS", &TValores::AliquotaPis, &TValores::ValorPis},
                    {"COFINS", &TValores::AliquotaCofins, &TValores::ValorCofins},
                    {"CSLL", &TValores::AliquotaCsll, &TValores::ValorCsll},
                    {"INSS", &TValores::AliquotaInss, &TValores::ValorInss}};
    // Grupo is not reset between passes. The loop relies on level 3 searching inside the level 2
    // block found above, with the occurrence number moving it forward.
    for (int i = 1; !l.rExtrai(3, QStringLiteral("Reg30Item"), QString(), i).isEmpty(); ++i) {
        const QString sigla = t(l, "TributoSigla");
        // A code that is not in the table is passed over, and if a code appears twice the later
        // entry overwrites the earlier.
        for (const auto &tr : tributos)
            if (sigla == QLatin1String(tr.sigla)) {
                // The member pointer comes from the table row: this reads as v.*(tr.aliquota).
                v.*tr.aliquota = dec(l, "TributoAliquota");
                v.*tr.valor = dec(l, "TributoValor");
            }
    }
}

} // namespace

// Picks the note block, reads its direct fields and parties, then the tax list last. Malformed
// emission or adhesion dates leave through the exception raised in data().
bool LerNFSe_CONAM(TNFSeR &r)
{
    TLeitor &l = r.Leitor;
    TNFSe &n = *r.NFSe;
    l.Arquivo = TagsComoNomes(l.Arquivo, kTags);
    l.Grupo = l.Arquivo;
    // Reg20Item is preferred, and CompNfse is tried when it is absent. The text is kept because
    // lerTributos has to return to it later.
    QString nota = l.rExtrai(1, QStringLiteral("Reg20Item"));
    if (nota.isEmpty())
        nota = l.rExtrai(1, QStringLiteral("CompNfse"));
    // With neither block the model is left untouched and the result is still true.
    if (nota.isEmpty())
        return true;
    n.Numero = t(l, "NumNf");
    n.SeriePrestacao = t(l, "SerNf");
    QString emissao = t(l, "DtEmi");
    if (emissao.isEmpty())
        emissao = t(l, "DtEmiNf");
    // Without either emission date, DataEmissao and Competencia both keep their previous values. A
    // date of 15/03/2024 gives the competence "03/2024".
    if (!emissao.isEmpty()) {
        n.DataEmissao = data(emissao);
        n.Competencia = n.DataEmissao.date().toString(QStringLiteral("MM/yyyy"));
    }
    n.DataEmissaoRps = data(t(l, "DtEmiRps"));
    const std::optional<QDateTime> gerada = lerDataHora(t(l, "DtHrGerNf"));
    // Unlike the dates handled by data(), a missing or unreadable timestamp is not an error: the
    // current time is used, so reading the same note twice can give different values.
    n.dhRecebimento = gerada ? *gerada : QDateTime::currentDateTime();
    n.IdentificacaoRps.Numero = t(l, "NumRps");
    n.IdentificacaoRps.Serie = t(l, "SerRps");
    n.CodigoVerificacao = t(l, "CodVernf");
    n.OptanteSimplesNacional = t(l, "TipoTribPre") == QLatin1String("SN") ? TnfseSimNao::snSim : TnfseSimNao::snNao;
    const QString adesao = t(l, "DtAdeSN");
    // A date mask left unfilled arrives as slashes with blanks between them. It is not empty, so
    // without this test it would be handed to data() as if it were a date.
    if (!adesao.isEmpty() && adesao != QLatin1String("/  /"))
        n.DataOptanteSimplesNacional = data(adesao);
    lerPrestador(l, n);
    lerValores(l, n);
    lerTomador(l, n);
    n.Servico.ItemListaServico = t(l, "CodSrv");
    // The description is looked up by digits alone, "1.07" as "107", while ItemListaServico keeps
    // the code as written.
    const QString digitos = ExtrairDigitos(n.Servico.ItemListaServico);
    n.Servico.xItemListaServico = r.TabServicosExt ? DescricaoServicoTabServicos(digitos) : DescricaoItemListaServico(digitos);
    n.Servico.Discriminacao = t(l, "DiscrSrv");
    n.Situacao = t(l, "SitNf");
    n.MotivoCancelamento = t(l, "MotivoCncNf");
    // Placed after the other reads because it moves the reader into Reg30 and does not bring it
    // back.
    lerTributos(l, n, nota);
    // Built from values already in the model, so the reader's position no longer matters: number
    // "000123" and series "A" give "000123A".
    n.InfID.ID = ExtrairDigitos(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;
    return true;
}

} // namespace quelvar::nfse
