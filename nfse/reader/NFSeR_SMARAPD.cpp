// SMARAPD documents read into the model: the RPS (the nfd record this program writes) and the issued
// note with its letterhead lines; the totals are derived from the items read.

#include "dfe/util/FxTexto.h"
#include "nfse/reader/LeituraComum.h"
#include "nfse/reader/TNFSeR.h"

namespace quelvar::nfse {

namespace {

using leitura::t;
using leitura::dec;
// Due and issue dates carry no time here, so midnight is used.
QDateTime data(TLeitor &l, const char *tag) { return QDateTime(l.rCampo(tcDatVcto, tag).toDate(), QTime(0, 0)); }
// Tells an absent tag from one that is empty or zero, which reading its value could not. It looks
// for the opening text only, so a tag with attributes matches, and so does a longer name with the
// same beginning.
bool tem(TLeitor &l, const char *tag) { return l.Grupo.contains(QLatin1Char('<') + QLatin1String(tag)); }

// Adds one item per servico and sums their totals into ValorServicos. Items are appended and the
// sum continues from the value held, so the figures belong to this document alone when the model
// starts empty.
void lerItens(TLeitor &l, TNFSe &n)
{
    TValores &v = n.Servico.Valores;
    for (int i = 1; !l.rExtrai(1, QStringLiteral("servico"), QString(), i).isEmpty(); ++i) {
        // Only a group that carries the deduction replaces the one read before.
        if (tem(l, "descdeducoesconstrucao") || tem(l, "totaldeducoesconstrucao")) {
            v.JustificativaDeducao = t(l, "descdeducoesconstrucao");
            v.ValorDeducoes = dec(l, "totaldeducoesconstrucao");
        }
        // The flag sits on each servico but the model has one for the note, so the last servico
        // read decides it.
        v.IssRetido = t(l, "impostoretido") == QLatin1String("true") ? TnfseSituacaoTributaria::stRetencao
                                                                      : TnfseSituacaoTributaria::stNormal;
        const QString descricao = t(l, "descricao");
        // The note's text is taken from the first service with a description; later ones show only
        // on their own items.
        if (n.Servico.Discriminacao.isEmpty())
            n.Servico.Discriminacao = descricao;
        TItemServicoCollectionItem &it = *n.Servico.ItemServico.New();
        it.Descricao = descricao;
        it.Quantidade = dec(l, "quantidade");
        it.CodLCServ = t(l, "codatividade");
        it.ValorUnitario = dec(l, "valorunitario");
        // The total is worked out from price and quantity rather than read: 3 at 12.50 gives
        // 37.50.
        it.ValorTotal = Currency::fromDouble(it.ValorUnitario.toDouble() * it.Quantidade.toDouble());
        it.Tributavel = TnfseSimNao::snSim;
        it.Aliquota = l.rCampo(tcDe2, "aliquota").toDouble();
        v.ValorServicos += it.ValorTotal;
    }
}

// Reads the numbered fatura groups until one is not found, appending an instalment for each.
void lerParcelas(TLeitor &l, TNFSe &n)
{
    for (int i = 1; !l.rExtrai(1, QStringLiteral("fatura"), QString(), i).isEmpty(); ++i) {
        const QString numero = t(l, "numfatura");
        bool ok = false;
        const int parcela = numero.toInt(&ok);
        // An instalment number that is not an integer is reported through the reader's own field
        // error, with the text as found, before any entry is added.
        if (!ok)
            l.ErroDeCampo(u"numfatura", QStringLiteral("'%1' não é um valor inteiro válido").arg(numero));
        TParcelasCollectionItem &p = *n.CondicaoPagamento.Parcelas.New();
        p.Parcela = parcela;
        p.DataVencimento = data(l, "vencimentofatura");
        p.Valor = dec(l, "valorfatura");
    }
}

// The letterhead's four lines: name; street, number - district; text - city - state; registration and
// tax number behind their labels.
void lerTimbre(TLeitor &l, TDadosPrestador &p)
{
    p.RazaoSocial = t(l, "TimbreContribuinteLinha1").trimmed();
    const QString linha2 = t(l, "TimbreContribuinteLinha2").trimmed();
    const qsizetype virgula = linha2.indexOf(QLatin1Char(','));
    const qsizetype hifen = linha2.indexOf(QLatin1Char('-'));
    p.Endereco.Endereco = linha2.left(virgula < 0 ? linha2.size() : virgula).trimmed();
    p.Endereco.Numero = virgula < 0 ? QString() : linha2.mid(virgula + 1, hifen < 0 ? -1 : hifen - virgula - 1).trimmed();
    p.Endereco.Bairro = hifen < 0 ? QString() : linha2.mid(hifen + 1).trimmed();
    QString linha3 = t(l, "TimbreContribuinteLinha3").trimmed();
    // Drops the leading text up to the first hyphen, so "Prefeitura - Campinas - SP" becomes
    // "Campinas - SP", then split into city and state. With no hyphen, indexOf gives -1, the cut
    // starts at 0 and the whole line is kept as the city.
    linha3 = linha3.mid(linha3.indexOf(QLatin1Char('-')) + 1).trimmed();
    const qsizetype h3 = linha3.indexOf(QLatin1Char('-'));
    p.Endereco.xMunicipio = linha3.left(h3 < 0 ? linha3.size() : h3).trimmed();
    p.Endereco.UF = h3 < 0 ? QString() : linha3.mid(h3 + 1).trimmed();
    const QString linha4 = t(l, "TimbreContribuinteLinha4").trimmed();
    const qsizetype rotulo = linha4.indexOf(QLatin1String("CPF/CNPJ:"));
    p.IdentificacaoPrestador.InscricaoMunicipal = rotulo < 0 ? QString() : linha4.mid(22, rotulo - 1 - 22).trimmed();
    p.IdentificacaoPrestador.Cnpj = linha4.mid(rotulo < 0 ? 9 : rotulo + 10).trimmed();
}

// Item reader for the issued note. It differs from lerItens in taking each total from the document
// instead of multiplying.
void lerItensNota(TLeitor &l, TNFSe &n)
{
    for (int i = 1; !l.rExtrai(1, QStringLiteral("ITENS"), QString(), i).isEmpty(); ++i) {
        const QString servico = t(l, "Servico");
        if (n.Servico.Discriminacao.isEmpty())
            n.Servico.Discriminacao = servico;
        TItemServicoCollectionItem &it = *n.Servico.ItemServico.New();
        it.Descricao = servico;
        it.Quantidade = dec(l, "Quantidade");
        it.ValorUnitario = dec(l, "ValorUnitario");
        it.ValorTotal = dec(l, "ValorTotal");
        it.Tributavel = TnfseSimNao::snSim;
        it.Aliquota = l.rCampo(tcDe2, "Aliquota").toDouble();
        n.Servico.Valores.ValorServicos += it.ValorTotal;
    }
}

// Works out the tax and the net value from what is already in v, so it must run after the items,
// the rate, the deductions and the withheld tax. With services of 1000.00 and a rate of 5, the tax
// is 50.00; with deductions of 100.00 and 50.00 withheld, the net is 850.00.
void derivarTotais(TValores &v)
{
    v.ValorIss = Currency::fromDouble(v.ValorServicos.toDouble() * v.Aliquota / 100.0);
    v.ValorLiquidoNfse = v.ValorServicos - (v.ValorDeducoes + v.DescontoCondicionado + v.DescontoIncondicionado + v.ValorIssRetido);
    v.BaseCalculo = v.ValorLiquidoNfse;
}

} // namespace

// Does not check the root tag and returns true whenever it finishes, so the caller must already
// know the layout.
bool LerNFSe_SMARAPD(TNFSeR &r)
{
    TLeitor &l = r.Leitor;
    TNFSe &n = *r.NFSe;
    // The fields below are read from the whole document; this has to precede lerItensNota, which
    // narrows the reads to one item group.
    l.Grupo = l.Arquivo;
    r.VersaoXML = QStringLiteral("1");
    n.Numero = t(l, "NumeroNota");
    n.CodigoVerificacao = n.Protocolo = t(l, "ChaveValidacao");
    // One timestamp fills emission, RPS emission and receipt, while Competencia below keeps the
    // same tag as raw text.
    n.DataEmissaoRps = n.DataEmissao = n.dhRecebimento = l.rCampo(tcDatHor, "DataEmissao").toDateTime();
    n.Competencia = t(l, "DataEmissao");
    bool ok = false;
    n.NaturezaOperacao = TextoParaNfseNaturezaOperacao(ok, t(l, "NaturezaOperacao"));
    n.OutrasInformacoes = t(l, "Observacao");
    // The match is exact, case included; any other situation text leaves the note normal.
    const bool cancelada = t(l, "SituacaoNf") == QLatin1String("Cancelada");
    n.Status = cancelada ? TnfseStatusRPS::srCancelado : TnfseStatusRPS::srNormal;
    n.Cancelada = cancelada ? TnfseSimNao::snSim : TnfseSimNao::snNao;
    // The cancellation takes the emission timestamp, so DataEmissao must be set first.
    if (cancelada)
        n.NfseCancelamento.DataHora = n.DataEmissao;
    n.IdentificacaoRps.Numero = t(l, "NumeroRps");
    n.IdentificacaoRps.Tipo = TnfseTipoRPS::trRPS;
    n.InfID.ID = ExtrairDigitos(n.Numero);
    lerTimbre(l, n.PrestadorServico);
    TDadosTomador &o = n.Tomador;
    o.IdentificacaoTomador.InscricaoMunicipal = t(l, "ClienteInscricaoMunicipal");
    o.IdentificacaoTomador.CpfCnpj = t(l, "ClienteCNPJCPF");
    o.RazaoSocial = t(l, "ClienteNomeRazaoSocial");
    LerTextos(l, o.Endereco, {{"ClienteEndereco", &TEndereco::Endereco}, {"ClienteNumeroLogradouro", &TEndereco::Numero},
                              {"ClienteBairro", &TEndereco::Bairro}, {"ClienteCidade", &TEndereco::xMunicipio},
                              {"ClienteUF", &TEndereco::UF}, {"ClienteCEP", &TEndereco::CEP}});
    // The document is read for the city's name only, so the code is set to the text 0 rather than
    // left empty.
    o.Endereco.CodigoMunicipio = QStringLiteral("0");
    o.Contato.Email = t(l, "ClienteEmail");
    // The two phone tags are joined with no separator, so when only one is present its value
    // stands alone.
    o.Contato.Telefone = t(l, "ClienteFone") + t(l, "TelefoneTomador");
    TValores &v = n.Servico.Valores;
    n.Servico.CodigoCnae = n.Servico.CodigoTributacaoMunicipio = t(l, "CodigoAtividade");
    v.Aliquota = l.rCampo(tcDe3, "Aliquota").toDouble();
    // The withheld amount is read only when the flag is exactly "true"; derivarTotais later
    // subtracts it from the net value.
    if (t(l, "ImpostoRetido") == QLatin1String("true")) {
        v.IssRetido = TnfseSituacaoTributaria::stRetencao;
        v.ValorIssRetido = dec(l, "ISSQNCliente");
    } else {
        v.IssRetido = TnfseSituacaoTributaria::stNormal;
    }
    v.ValorPis = dec(l, "Pis");
    v.ValorCofins = dec(l, "Cofins");
    v.ValorInss = dec(l, "Inss");
    v.ValorIr = dec(l, "Irrf");
    v.ValorCsll = dec(l, "Csll");
    lerItensNota(l, n);
    derivarTotais(v);
    return true;
}

// Reads the RPS, whose tags are lower case and differ from those of the issued note. Status,
// cancellation and type are fixed values, not read from the document.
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
    // The registration is stored in both issuer structures, so users of either see the same value.
    n.PrestadorServico.IdentificacaoPrestador.InscricaoMunicipal = n.Prestador.InscricaoMunicipal = t(l, "inscricaomunicipalemissor");
    TDadosTomador &o = n.Tomador;
    LerTextos(l, o.IdentificacaoTomador, {{"inscricaomunicipaltomador", &TIdentificacaoTomador::InscricaoMunicipal},
                                          {"inscricaoestadualtomador", &TIdentificacaoTomador::InscricaoEstadual},
                                          {"cpfcnpjtomador", &TIdentificacaoTomador::CpfCnpj}});
    o.RazaoSocial = t(l, "razaotomador");
    // The single tag cidadetomador feeds both the municipality code and the city name, so both
    // hold the same text.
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
    // Read over the whole document as a starting value; lerItens replaces it when a servico
    // carries its own deduction, and so must come later.
    v.JustificativaDeducao = t(l, "descdeducoesconstrucao");
    v.ValorDeducoes = dec(l, "totaldeducoesconstrucao");
    lerItens(l, n);
    lerParcelas(l, n);
    // Comes last because it needs the service sum and the deductions that lerItens leaves in v.
    derivarTotais(v);
    return true;
}

} // namespace quelvar::nfse
