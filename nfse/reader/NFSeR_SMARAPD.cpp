// A SMARAPD RPS (the nfd record this program writes) read back into the model; the totals are derived
// from the items read.

#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"
#include "nfse/reader/LeituraComum.h"
#include "nfse/reader/TNFSeR.h"

namespace quelvar::nfse {

namespace {

QString t(TLeitor &l, const char *tag) { return Texto(l, QString::fromLatin1(tag)); }
Currency dec(TLeitor &l, const char *tag) { return Decimal(l, QString::fromLatin1(tag)); }
QDateTime data(TLeitor &l, const char *tag) { return QDateTime(l.rCampo(tcDatVcto, tag).toDate(), QTime(0, 0)); }
bool tem(TLeitor &l, const char *tag) { return l.Grupo.contains(QLatin1Char('<') + QLatin1String(tag)); }

void lerItens(TLeitor &l, TNFSe &n)
{
    TValores &v = n.Servico.Valores;
    for (int i = 1; !l.rExtrai(1, QStringLiteral("servico"), QString(), i).isEmpty(); ++i) {
        // Only a group that carries the deduction replaces the one read before.
        if (tem(l, "descdeducoesconstrucao") || tem(l, "totaldeducoesconstrucao")) {
            v.JustificativaDeducao = t(l, "descdeducoesconstrucao");
            v.ValorDeducoes = dec(l, "totaldeducoesconstrucao");
        }
        v.IssRetido = t(l, "impostoretido") == QLatin1String("true") ? TnfseSituacaoTributaria::stRetencao
                                                                      : TnfseSituacaoTributaria::stNormal;
        const QString descricao = t(l, "descricao");
        if (n.Servico.Discriminacao.isEmpty())
            n.Servico.Discriminacao = descricao;
        TItemServicoCollectionItem &it = *n.Servico.ItemServico.New();
        it.Descricao = descricao;
        it.Quantidade = dec(l, "quantidade");
        it.CodLCServ = t(l, "codatividade");
        it.ValorUnitario = dec(l, "valorunitario");
        it.ValorTotal = Currency::fromDouble(it.ValorUnitario.toDouble() * it.Quantidade.toDouble());
        it.Tributavel = TnfseSimNao::snSim;
        it.Aliquota = l.rCampo(tcDe2, "aliquota").toDouble();
        v.ValorServicos += it.ValorTotal;
    }
}

void lerParcelas(TLeitor &l, TNFSe &n)
{
    for (int i = 1; !l.rExtrai(1, QStringLiteral("fatura"), QString(), i).isEmpty(); ++i) {
        const QString numero = t(l, "numfatura");
        bool ok = false;
        const int parcela = numero.toInt(&ok);
        if (!ok)
            throw EFxErroConversao(QStringLiteral("'%1' não é um valor inteiro válido").arg(numero));
        TParcelasCollectionItem &p = *n.CondicaoPagamento.Parcelas.New();
        p.Parcela = parcela;
        p.DataVencimento = data(l, "vencimentofatura");
        p.Valor = dec(l, "valorfatura");
    }
}

} // namespace

bool LerRPS_SMARAPD(TNFSeR &r)
{
    TLeitor &l = r.Leitor;
    TNFSe &n = *r.NFSe;
    l.Grupo = l.Arquivo;
    r.VersaoXML = QStringLiteral("1");
    n.IdentificacaoRps.Serie = t(l, "codseriedocumento");
    n.IdentificacaoRps.Numero = t(l, "numerort");
    n.DataEmissaoRps = data(l, "dataemissaort");
    bool ok = false;
    n.NaturezaOperacao = TextoParaNfseNaturezaOperacao(ok, t(l, "codnaturezaoperacao"));
    n.DataEmissao = data(l, "dataemissao");
    n.Competencia = t(l, "fatorgerador");
    n.OutrasInformacoes = t(l, "observacao");
    n.Status = TnfseStatusRPS::srNormal;
    n.Cancelada = TnfseSimNao::snNao;
    n.IdentificacaoRps.Tipo = TnfseTipoRPS::trRPS;
    // The id as the writer builds it: an RPS carries no note number.
    n.InfID.ID = ExtrairDigitos(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;
    LerTextos(l, n.Transportadora, {{"razaotransportadora", &TDadosTransportadora::xNomeTrans},
                                    {"cpfcnpjtransportadora", &TDadosTransportadora::xCpfCnpjTrans},
                                    {"enderecotransportadora", &TDadosTransportadora::xEndTrans}});
    n.PrestadorServico.IdentificacaoPrestador.InscricaoMunicipal = n.Prestador.InscricaoMunicipal = t(l, "inscricaomunicipalemissor");
    TDadosTomador &o = n.Tomador;
    LerTextos(l, o.IdentificacaoTomador, {{"inscricaomunicipaltomador", &TIdentificacaoTomador::InscricaoMunicipal},
                                          {"inscricaoestadualtomador", &TIdentificacaoTomador::InscricaoEstadual},
                                          {"cpfcnpjtomador", &TIdentificacaoTomador::CpfCnpj}});
    o.RazaoSocial = t(l, "razaotomador");
    LerTextos(l, o.Endereco, {{"enderecotomador", &TEndereco::Endereco}, {"numeroendereco", &TEndereco::Numero},
                              {"bairrotomador", &TEndereco::Bairro}, {"cidadetomador", &TEndereco::CodigoMunicipio},
                              {"cidadetomador", &TEndereco::xMunicipio}, {"estadotomador", &TEndereco::UF},
                              {"ceptomador", &TEndereco::CEP}});
    o.Contato.Email = t(l, "emailtomador");
    o.Contato.Telefone = t(l, "fonetomador");
    TValores &v = n.Servico.Valores;
    v.ValorPis = dec(l, "pis");
    v.ValorCofins = dec(l, "cofins");
    v.ValorInss = dec(l, "inss");
    v.ValorIr = dec(l, "irrf");
    v.ValorCsll = dec(l, "csll");
    v.JustificativaDeducao = t(l, "descdeducoesconstrucao");
    v.ValorDeducoes = dec(l, "totaldeducoesconstrucao");
    lerItens(l, n);
    lerParcelas(l, n);
    v.ValorIss = Currency::fromDouble(v.ValorServicos.toDouble() * v.Aliquota / 100.0);
    v.ValorLiquidoNfse = v.ValorServicos - (v.ValorDeducoes + v.DescontoCondicionado + v.DescontoIncondicionado + v.ValorIssRetido);
    v.BaseCalculo = v.ValorLiquidoNfse;
    return true;
}

} // namespace quelvar::nfse
