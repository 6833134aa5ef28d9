// The SigISS DadosNota answer: the issued note's number, code, values, issuer and taker. An absent
// retention flag is a note without retention.

#include "nfse/reader/LeituraComum.h"
#include "nfse/reader/TNFSeR.h"

namespace quelvar::nfse {

namespace {

// The provider does not keep one case in its tags.
const QStringList kTags = {
    QStringLiteral("Cancelada"), QStringLiteral("DadosNota"), QStringLiteral("ISSRetido"),
    QStringLiteral("LinkImpressao"), QStringLiteral("OpcaoSimples"), QStringLiteral("StatusNFe"),
    QStringLiteral("aliquota_atividade"), QStringLiteral("autenticidade"), QStringLiteral("bairro_tomador"),
    QStringLiteral("cep_tomador"), QStringLiteral("cidade_tomador"), QStringLiteral("cnpj_tomador"),
    QStringLiteral("complemento_tomador"), QStringLiteral("descricao"), QStringLiteral("dt_conversao"),
    QStringLiteral("email_tomador"), QStringLiteral("emissao_rps"), QStringLiteral("endereco_tomador"),
    QStringLiteral("estado_tomador"), QStringLiteral("id_sis_legado"), QStringLiteral("iss"),
    QStringLiteral("nota"), QStringLiteral("numero_tomador"), QStringLiteral("prestador_bairro"),
    QStringLiteral("prestador_cep"), QStringLiteral("prestador_cidade"), QStringLiteral("prestador_complemento"),
    QStringLiteral("prestador_email"), QStringLiteral("prestador_endereco"), QStringLiteral("prestador_estado"),
    QStringLiteral("prestador_numero"), QStringLiteral("prestador_razao"), QStringLiteral("razao_tomador"),
    QStringLiteral("servico"), QStringLiteral("valor"),
};

using leitura::t;
using leitura::dec;

// Expects DadosNota as the current group. The tag valor feeds the service amount, both calculation
// bases and the net value of ValoresNfse. The federal withholdings and discounts are not read
// here, so the net value of Servico.Valores subtracts them as the model already holds them.
void lerValores(TLeitor &l, TNFSe &n)
{
    TValores &v = n.Servico.Valores;
    const Currency valor = dec(l, "valor");
    n.ValoresNfse.ValorLiquidoNfse = n.ValoresNfse.BaseCalculo = v.ValorServicos = v.BaseCalculo = valor;
    v.Aliquota = n.ValoresNfse.Aliquota = l.rCampo(tcDe4, "aliquota_atividade").toDouble();
    n.ValoresNfse.ValorIss = v.ValorIss = dec(l, "iss");
    // The code is stored as the provider sends it, without the formatting and description of
    // TNFSeR::LerItemListaServico.
    n.Servico.ItemListaServico = t(l, "servico");
    n.Servico.Discriminacao = t(l, "descricao");
    const QString retido = t(l, "ISSRetido");
    // Here the negative is the text "NAO", where the SP layout has "false". Any other non-empty
    // text counts as withheld.
    v.IssRetido = retido.isEmpty() || retido == QLatin1String("NAO") ? TnfseSituacaoTributaria::stNormal
                                                                     : TnfseSituacaoTributaria::stRetencao;
    // ISSRetido serves both as flag and as amount. With valor 500.00, an ISSRetido of 12.50 and no
    // other deductions, the net value below is 487.50. It must be set before that subtraction.
    v.ValorIssRetido = v.IssRetido == TnfseSituacaoTributaria::stRetencao ? dec(l, "ISSRetido") : Currency();
    v.ValorLiquidoNfse = v.ValorServicos - (v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll +
                                            v.ValorDeducoes + v.DescontoCondicionado + v.DescontoIncondicionado +
                                            v.ValorIssRetido);
}

// Pairs tags with fields by position alone: street, number, complement, district, city, state,
// postal code. A list of more than seven tags does not compile, but a shorter one leaves null
// pointers in the last places, so callers must give all seven.
void lerEndereco(TLeitor &l, TEndereco &e, const char *const (&tags)[7])
{
    // The city comes as a name and goes to xMunicipio; CodigoMunicipio is left as it was. A change
    // of order here must be repeated in both calls of LerNFSe_SigISS.
    QString TEndereco::*const campos[] = {&TEndereco::Endereco, &TEndereco::Numero, &TEndereco::Complemento, &TEndereco::Bairro,
                                          &TEndereco::xMunicipio, &TEndereco::UF, &TEndereco::CEP};
    for (int i = 0; i < 7; ++i)
        e.*campos[i] = t(l, tags[i]);
}

} // namespace

// Brings the tags to one spelling, selects DadosNota and copies its fields to the model. Without
// that group it returns false with the model untouched, though Leitor.Arquivo has already been
// rewritten.
bool LerNFSe_SigISS(TNFSeR &r)
{
    TLeitor &l = r.Leitor;
    // The reads below use the exact spellings of kTags, so a newly read tag must be added to that
    // list too.
    l.Arquivo = TagsComoNomes(l.Arquivo, kTags);
    // Grupo still holds the text from before the tags were rewritten and has to be renewed before
    // the search.
    l.Grupo = l.Arquivo;
    TNFSe &n = *r.NFSe;
    l.Grupo = l.rExtrai(1, QStringLiteral("DadosNota"));
    if (l.Grupo.isEmpty())
        return false;
    n.dhRecebimento = QDateTime::currentDateTime();
    n.id_sis_legado = Inteiro(l, QStringLiteral("id_sis_legado"));
    n.CodigoVerificacao = t(l, "autenticidade");
    n.Numero = t(l, "nota");
    // Both dates are kept as midnight of their day. A date that cannot be read gives an invalid
    // QDateTime.
    n.DataEmissao = QDateTime(l.rCampo(tcDat, "dt_conversao").toDate(), QTime(0, 0));
    n.DataEmissaoRps = QDateTime(l.rCampo(tcDat, "emissao_rps").toDate(), QTime(0, 0));
    // The comparison is exact: a status other than "Cancelada", or none, leaves the note normal.
    const bool cancelada = t(l, "StatusNFe") == QLatin1String("Cancelada");
    n.Status = cancelada ? TnfseStatusRPS::srCancelado : TnfseStatusRPS::srNormal;
    n.Cancelada = cancelada ? TnfseSimNao::snSim : TnfseSimNao::snNao;
    // Just "NAO" gives snNao; an absent tag gives snSim.
    n.OptanteSimplesNacional = t(l, "OpcaoSimples") == QLatin1String("NAO") ? TnfseSimNao::snNao : TnfseSimNao::snSim;
    lerValores(l, n);
    n.PrestadorServico.RazaoSocial = t(l, "prestador_razao");
    lerEndereco(l, n.PrestadorServico.Endereco,
                {"prestador_endereco", "prestador_numero", "prestador_complemento", "prestador_bairro", "prestador_cidade",
                 "prestador_estado", "prestador_cep"});
    n.PrestadorServico.Contato.Email = t(l, "prestador_email");
    n.Tomador.IdentificacaoTomador.CpfCnpj = t(l, "cnpj_tomador");
    n.Tomador.RazaoSocial = t(l, "razao_tomador");
    lerEndereco(l, n.Tomador.Endereco,
                {"endereco_tomador", "numero_tomador", "complemento_tomador", "bairro_tomador", "cidade_tomador",
                 "estado_tomador", "cep_tomador"});
    n.Tomador.Contato.Email = t(l, "email_tomador");
    n.Link = t(l, "LinkImpressao");
    return true;
}

} // namespace quelvar::nfse
