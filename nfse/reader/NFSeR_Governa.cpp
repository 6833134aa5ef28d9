// Governa documents read into the model: the RPS batch this program writes (its keys only) and the note
// a consultation returns. Numbers and dates are pt-BR whatever the machine's locale.

#include "nfse/reader/LeituraComum.h"
#include "nfse/reader/TNFSeR.h"
#include "platform/core/DataBr.h"
#include "platform/core/NumeroBr.h"

namespace quelvar::nfse {

namespace {

using leitura::t;

// Empty is zero; any other text that is no number is a fault of the field.
double numero(TLeitor &l, const char *tag)
{
    const QString s = t(l, tag).trimmed();
    if (s.isEmpty())
        return 0;
    const std::optional<double> v = lerNumeroBr(s);
    if (!v) {
        // The fault is reported under the tag's own name and quotes the text, so the message
        // points to the field. The zero below is what the model gets if reading goes on.
        l.ErroDeCampo(QString::fromLatin1(tag), QStringLiteral("'%1' não é um valor numérico válido").arg(s));
        return 0;
    }
    return *v;
}

Currency moeda(TLeitor &l, const char *tag) { return Currency::fromDouble(numero(l, tag)); }

// Works like numero: an empty text gives a null date without a fault, and a text that is no date
// is reported for its tag. The time is set to midnight because only the day is parsed.
QDateTime data(TLeitor &l, const char *tag)
{
    const QString s = t(l, tag).trimmed();
    if (s.isEmpty())
        return {};
    const std::optional<QDate> d = lerData(s);
    if (!d) {
        l.ErroDeCampo(QString::fromLatin1(tag), QStringLiteral("'%1' não é uma data válida").arg(s));
        return {};
    }
    return QDateTime(*d, QTime(0, 0));
}

QDateTime hoje() { return QDateTime(QDate::currentDate(), QTime(0, 0)); }

// Fills the model from the Nfse group, which the caller must have made the current one. The
// number, the RPS number and the verification code are read again here and replace those taken
// from the surrounding answer.
void lerNota(TLeitor &l, TNFSe &n)
{
    n.Numero = t(l, "NumNot");
    n.IdentificacaoRps.Numero = t(l, "NumRps");
    n.CodigoVerificacao = t(l, "CodVer");
    TDadosPrestador &p = n.PrestadorServico;
    p.RazaoSocial = t(l, "RzSocialPr");
    LerTextos(l, p.IdentificacaoPrestador, {{"CNPJPr", &TIdentificacaoPrestador::Cnpj},
                                            {"IEPr", &TIdentificacaoPrestador::InscricaoEstadual},
                                            {"CodCadBic", &TIdentificacaoPrestador::InscricaoMunicipal}});
    LerTextos(l, p.Endereco, {{"EndLogradouroPr", &TEndereco::Endereco}, {"EndNumeroPr", &TEndereco::Numero},
                              {"EndBairroPr", &TEndereco::Bairro}, {"EndComplPr", &TEndereco::Complemento},
                              {"EndCidadePr", &TEndereco::xMunicipio}, {"EndCEPPr", &TEndereco::CEP},
                              {"EndUFPr", &TEndereco::UF}});
    TValores &v = n.Servico.Valores;
    v.ValorServicos = moeda(l, "VlrUnt");
    v.ValorPis = moeda(l, "VlrPIS");
    v.ValorCofins = moeda(l, "VlrCofins");
    v.ValorInss = moeda(l, "VlrINSS");
    v.ValorIr = moeda(l, "VlrIR");
    n.DataEmissao = data(l, "DtemiNfse");
    n.Tomador.RazaoSocial = t(l, "NomTmd");
    n.Tomador.IdentificacaoTomador.CpfCnpj = t(l, "NumDocTmd");
    n.TipoRecolhimento = t(l, "TipRec");
    n.Tomador.IdentificacaoTomador.InscricaoEstadual = t(l, "InscricaoEstadual");
    n.OutrasInformacoes = t(l, "Obs");
    LerTextos(l, n.Tomador.Endereco, {{"DesEndTmd", &TEndereco::Endereco}, {"NomBaiTmd", &TEndereco::Bairro},
                                      {"NomCidTmd", &TEndereco::xMunicipio}, {"CodEstTmd", &TEndereco::UF},
                                      {"CEPTmd", &TEndereco::CEP}});
    // The period keeps the text of the issue date as the document writes it, while DataEmissao
    // holds the same tag parsed.
    n.Competencia = t(l, "DtemiNfse");
    n.Servico.CodigoCnae = t(l, "CodAti");
    n.Servico.Discriminacao = t(l, "DesSvc");
    n.Servico.Descricao = t(l, "DescricaoServ");
}

} // namespace

// Takes just the keys of a batch and of its RPS. It returns false when either group is missing,
// and if only Rps is missing, the provider's registration and access key have already been
// written.
bool LerRPS_Governa(TNFSeR &r)
{
    TLeitor &l = r.Leitor;
    TNFSe &n = *r.NFSe;
    if (l.rExtrai(1, QStringLiteral("LoteRps")).isEmpty())
        return false;
    // These two keys belong to the batch, so they are read before the search for Rps changes the
    // current group.
    n.Prestador.InscricaoMunicipal = t(l, "CodCadBic");
    n.Prestador.ChaveAcesso = t(l, "ChvAcs");
    if (l.rExtrai(2, QStringLiteral("Rps")).isEmpty())
        return false;
    // The receipt date is the day of the reading on this machine, not a value from the document.
    n.dhRecebimento = hoje();
    n.CodigoVerificacao = t(l, "CodVer");
    n.IdentificacaoRps.Numero = t(l, "NumRps");
    return true;
}

// On entry the current group is the answer's RetornoConsultaRPS (empty when it has none).
bool LerNFSe_Governa(TNFSeR &r)
{
    TLeitor &l = r.Leitor;
    TNFSe &n = *r.NFSe;
    // The fields up to the search for Nfse come from the group set on entry, so they must be read
    // before that search moves it.
    n.dhRecebimento = hoje();
    n.Prestador.InscricaoMunicipal = t(l, "CodCadBic");
    n.Prestador.ChaveAcesso = t(l, "ChvAcs");
    n.Numero = t(l, "NumNot");
    n.IdentificacaoRps.Numero = t(l, "NumRps");
    n.CodigoVerificacao = t(l, "CodVer");
    // An answer without a note is still a successful read: the model then holds the keys above,
    // and its items and amounts are left alone.
    if (l.rExtrai(1, QStringLiteral("Nfse")).isEmpty())
        return true;
    lerNota(l, n);
    // A second read of the same model starts from no items and no net value.
    n.Servico.ItemServico.Clear();
    Currency liquido;
    // The occurrences count from 1 and the loop ends at the first one not found. Each successful
    // search makes that item the current group, so DesSvc and VlrUnt now mean the item's own
    // fields.
    for (int i = 1; !l.rExtrai(1, QStringLiteral("ItemNfse"), QString(), i).isEmpty(); ++i) {
        TItemServicoCollectionItem &it = *n.Servico.ItemServico.New();
        it.Descricao = t(l, "DesSvc");
        const double quantidade = numero(l, "QdeSvc");
        const double unitario = numero(l, "VlrUnt");
        it.Quantidade = Currency::fromDouble(quantidade); // four decimals
        it.ValorUnitario = Currency::fromDouble(unitario);
        // The total is computed from the numbers as read, not from the two rounded fields. A
        // quantity of 0.33333 at 300.00 gives 99.9990, whereas the stored 0.3333 would give
        // 99.9900.
        it.ValorTotal = Currency::fromDouble(quantidade * unitario);
        liquido += it.ValorTotal;
    }
    // The net value is the sum of the item totals, so a note without items ends with zero here.
    n.Servico.Valores.ValorLiquidoNfse = liquido;
    return true;
}

} // namespace quelvar::nfse
