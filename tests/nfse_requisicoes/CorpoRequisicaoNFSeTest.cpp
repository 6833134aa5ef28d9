// Request bodies per provider and operation: one table of cases, each with the properties it sets and
// what the body must (and must not) hold.

#include "nfse/requisicoes/TNFSeG.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quelvar::nfse;
using P = TnfseProvedor;

namespace {

// Builds request bodies with TNFSeG and checks them as text. Each Caso ties a provider and an
// operation to a function that sets the properties; the parameterised test runs that function,
// lets executar call the matching Gera_ method, and compares the body and the alerts. Most rows
// start from emissor and change a few values through com, so a row shows just what matters to it.
// The plain tests at the end cover what does not fit a row: two operations compared with each
// other, the document setters and the entity lookup.
enum class Op { Lote, Sincrono, Gerar, SitLote, ConsLote, ConsRps, ConsNFSe, ConsURL, Cancelar, Substituir, Abrir };

QString executar(TNFSeG &g, Op op)
{
    // There is no default branch, so a compiler that warns about unhandled enumerators will point
    // here when Op gains a value.
    switch (op) {
    case Op::Lote: return g.Gera_DadosMsgEnviarLote();
    case Op::Sincrono: return g.Gera_DadosMsgEnviarSincrono();
    case Op::Gerar: return g.Gera_DadosMsgGerarNFSe();
    case Op::SitLote: return g.Gera_DadosMsgConsSitLote();
    case Op::ConsLote: return g.Gera_DadosMsgConsLote();
    case Op::ConsRps: return g.Gera_DadosMsgConsNFSeRPS();
    case Op::ConsNFSe: return g.Gera_DadosMsgConsNFSe();
    case Op::ConsURL: return g.Gera_DadosMsgConsURLNFSe();
    case Op::Cancelar: return g.Gera_DadosMsgCancelarNFSe();
    case Op::Substituir: return g.Gera_DadosMsgSubstituirNFSe();
    case Op::Abrir: return g.Gera_DadosMsgAbrirSessao();
    }
    // Reached only by a value outside the enumerators; every named one returns above.
    return {};
}

// The rows are initialised by position, so the order of the fields is part of the table: a new
// field belongs at the end with a default, and a row that sets alertas has to write vazio before
// it. An empty exato means that the whole body is not compared.
struct Caso {
    const char *nome;
    P provedor;
    Op op;
    // Must hold a callable in every row, because the test calls it without checking and an empty
    // std::function throws.
    std::function<void(TNFSeG &)> preparar;
    QString exato;               // the whole body, when set (empty with `vazio`)
    // Each fragment is looked for on its own; the order of the fragments within the body is not
    // checked.
    QStringList contem;
    QStringList naoContem;
    bool vazio = false;
    // Compared in both directions: a row left at false fails when the body raises an alert.
    bool alertas = false;
};

// Serves as input and as expected output: the batch cases look for this exact text inside the
// body, so it must pass through unchanged.
const QString kRps = QStringLiteral("<Rps><InfRps Id=\"r1\"><Numero>1</Numero></InfRps></Rps>");

// A typical issuer: prefixes, identifier and the batch number.
void emissor(TNFSeG &g)
{
    // The two prefixes differ so that the expected text shows which one an element takes. In the
    // GINFES batch, LoteRps takes ns3 and NumeroLote takes ns4.
    g.Prefixo3 = QStringLiteral("ns3:");
    g.Prefixo4 = QStringLiteral("ns4:");
    g.Identificador = QStringLiteral("Id");
    g.VersaoDados = QStringLiteral("3");
    g.setCNPJ(QStringLiteral("11222333000181"));
    g.IM = QStringLiteral("12345");
    // This number also shows up inside identifiers, such as the Id="15" of LoteRps for GINFES and
    // Betha.
    g.NumeroLote = QStringLiteral("15");
    // The count and the notes are separate properties and neither follows from the other here; a
    // case with more notes has to set both, as the one with three RPS does.
    g.QtdeNotas = 1;
    g.Notas = kRps;
}

// Runs emissor first and the extra settings second, so a case can override or clear a typical
// value. The extra function is captured by copy because the returned lambda outlives this call.
std::function<void(TNFSeG &)> com(std::function<void(TNFSeG &)> extra)
{
    return [extra](TNFSeG &g) {
        emissor(g);
        extra(g);
    };
}

QString S(const char *t) { return QString::fromUtf8(t); }

// Each row pins down one rule, stated in its name, and lists just the fragments that prove it.
// Rows for the same operation under different providers show where the layouts part, such as a
// missing IM: Betha drops the element, ISSNet writes it empty and raises an alert.
std::vector<Caso> casos()
{
    // Two identifiers are composed from several properties. For EL, number 12 and series A are
    // joined and led by zeros up to fifteen characters. For WebISSv2, the Id is Lote, the CNPJ,
    // the IM 12345 and the batch number 15, which is why the expected text ends in 1234515.
    return {
        {"GINFES lote: Id do lote e sem versao", P::proGINFES, Op::Lote, emissor, {},
         {S("<ns3:LoteRps Id=\"15\">"), S("<ns4:NumeroLote>15</ns4:NumeroLote>"), S("<ns4:Cnpj>11222333000181</ns4:Cnpj>"),
          S("<ns4:ListaRps>") + kRps + S("</ns4:ListaRps></ns3:LoteRps>")},
         {S("versao"), S("CpfCnpj")}},
        {"EL: id do lote de zeros, numero e serie", P::proEL, Op::Lote,
         com([](TNFSeG &g) { g.NumeroRps = S("12"); g.SerieRps = S("A"); }), {},
         {S("<Id>00000000000012A</Id>"), S("<IndicacaoCpfCnpj>2</IndicacaoCpfCnpj>")}, {}},
        {"Tecnos: lote nao numerico vira 1", P::ProTecnos, Op::Lote, com([](TNFSeG &g) { g.NumeroLote = S("abc"); }), {},
         {S("0000000000000001\"")}, {}},
        {"Betha sem IM: sem InscricaoMunicipal", P::proBetha, Op::Lote, com([](TNFSeG &g) { g.IM.clear(); }), {},
         {S("<LoteRps Id=\"15\">")}, {S("InscricaoMunicipal")}},
        {"outro provedor sem IM: elemento vazio e alerta", P::proISSNet, Op::Lote, com([](TNFSeG &g) { g.IM.clear(); }),
         {}, {S("<ns4:InscricaoMunicipal/>"), S("<ns4:CpfCnpj><ns4:Cnpj>")}, {}, false, true},
        {"proNenhum: lote vazio", P::proNenhum, Op::Lote, emissor, {}, {}, {}, true},
        {"proNenhum: cancelamento vazio", P::proNenhum, Op::Cancelar, emissor, {}, {}, {}, true},
        {"proNenhum: consulta vazia", P::proNenhum, Op::ConsLote, emissor, {}, {}, {}, true},
        {"GINFES sincrono vazio", P::proGINFES, Op::Sincrono, emissor, {}, {}, {}, true},
        {"WebISSv2 sincrono na forma padrao", P::proWebISSv2, Op::Sincrono,
         com([](TNFSeG &g) { g.VersaoNFSe = TVersaoNFSe::ve200; }), {},
         {S("<ns3:LoteRps Id=\"Lote11222333000181") + S("1234515\" versao=\"3\">"), S("<ns4:CpfCnpj>")}, {}},
        {"tres RPS e QuantidadeRps 3", P::proABRASFv1, Op::Lote,
         com([](TNFSeG &g) { g.QtdeNotas = 3; g.Notas = kRps + kRps + kRps; }), {},
         {S("<ns4:QuantidadeRps>3</ns4:QuantidadeRps><ns4:ListaRps>") + kRps + kRps + kRps + S("</ns4:ListaRps>")}, {}},
        {"CNPJ pontuado vira 14 digitos", P::proABRASFv1, Op::Lote,
         com([](TNFSeG &g) { g.setCNPJ(S("11.222.333/0001-81")); }), {}, {S("<ns4:Cnpj>11222333000181</ns4:Cnpj>")}, {}},
        {"GINFES situacao do lote ve100", P::proGINFES, Op::SitLote, com([](TNFSeG &g) { g.Protocolo = S("123"); }),
         S("<ns3:Prestador><ns4:Cnpj>11222333000181</ns4:Cnpj><ns4:InscricaoMunicipal>12345</ns4:InscricaoMunicipal>"
           "</ns3:Prestador><ns3:Protocolo>123</ns3:Protocolo>"), {}, {}},
        {"ABRASFv2 situacao vazia", P::proABRASFv2, Op::SitLote, emissor, {}, {}, {}, true},
        {"SMARAPD consulta do lote exata", P::proSMARAPD, Op::ConsLote, com([](TNFSeG &g) { g.Protocolo = S("77"); }),
         S("<recibo><codrecibo>77</codrecibo></recibo>"), {}, {}},
        {"WebISSv2 consulta por faixa e pagina", P::proWebISSv2, Op::ConsNFSe,
         com([](TNFSeG &g) {
             // The version is set explicitly because the row expects the form of the query that
             // goes with ve200.
             g.VersaoNFSe = TVersaoNFSe::ve200;
             g.NumeroNFSe = S("10");
             // Both dates are given along with a note number, and the row forbids PeriodoEmissao:
             // the number range takes precedence over the period.
             g.DataInicial = QDateTime(QDate(2026, 1, 1), QTime());
             g.DataFinal = QDateTime(QDate(2026, 1, 31), QTime());
             g.Pagina = 2;
         }),
         {}, {S("<ns3:Faixa><ns3:NumeroNfseInicial>10</ns3:NumeroNfseInicial>"), S("<ns3:Pagina>2</ns3:Pagina>")},
         {S("PeriodoEmissao")}},
        {"GINFES consulta so com o prestador", P::proGINFES, Op::ConsNFSe, emissor,
         S("<ns3:Prestador><ns4:Cnpj>11222333000181</ns4:Cnpj><ns4:InscricaoMunicipal>12345</ns4:InscricaoMunicipal>"
           "</ns3:Prestador>"), {}, {}},
        {"Agili tipo 2 vira -4", P::proAgili, Op::ConsRps,
         com([](TNFSeG &g) {
             // Of all these values only the type is looked for in the body.
             g.NumeroRps = S("5");
             g.SerieRps = S("1");
             g.TipoRps = S("2");
             g.setCNPJPrefeitura(S("46395000000139"));
             g.ChaveAcessoPrefeitura = S("chave");
         }),
         {},
         {S("<ns4:Tipo>-4</ns4:Tipo>")}, {}},
        {"MegaSoft sem Serie e Tipo", P::proMegaSoft, Op::ConsRps,
         com([](TNFSeG &g) { g.NumeroRps = S("5"); g.SerieRps = S("1"); g.TipoRps = S("1"); }), {},
         {S("<ns4:Numero>5</ns4:Numero></ns3:IdentificacaoRps>")}, {S("Serie"), S("<ns4:Tipo>")}},
        {"cancelamento padrao com Id C1", P::proBHISS, Op::Cancelar,
         com([](TNFSeG &g) { g.IdCanc = S("C1"); g.NumeroNFSe = S("9"); g.CodMunicipio = 3550308; g.CodigoCanc = S("1"); }),
         {}, {S("<ns3:Pedido><ns4:InfPedidoCancelamento Id=\"C1\"><ns4:IdentificacaoNfse><ns4:Numero>9</ns4:Numero>"),
              S("<ns4:CodigoMunicipio>3550308</ns4:CodigoMunicipio>"), S("</ns4:InfPedidoCancelamento></ns3:Pedido>")},
         {}},
        {"ISSNet sem motivo: nenhum elemento de motivo", P::proISSNet, Op::Cancelar,
         com([](TNFSeG &g) { g.NumeroNFSe = S("9"); g.CodMunicipio = 5002704; g.CodigoCanc = S("1"); }), {}, {},
         {S("Motivo")}},
        {"Publica sem motivo: elemento vazio e alerta", P::proPublica, Op::Cancelar,
         com([](TNFSeG &g) { g.NumeroNFSe = S("9"); g.CodMunicipio = 4205407; g.CodigoCanc = S("1"); }), {},
         {S("<ns4:MotivoCancelamento/>")}, {}, false, true},
        {"Sigep: codigo 2..2 e sem CodigoMunicipio", P::proSigep, Op::Cancelar,
         com([](TNFSeG &g) {
             g.NumeroNFSe = S("9");
             // The municipality is filled in on purpose: its element must be left out even when
             // there is a value for it.
             g.CodMunicipio = 3550308;
             // The code is text and keeps its leading zero, so 01 must not become 1.
             g.CodigoCanc = S("01");
             g.CodVerificacaoRPS = S("AB12");
         }),
         {},
         {S("<ns4:CodigoCancelamento>01</ns4:CodigoCancelamento>"), S("<ns4:credenciais>")},
         {S("CodigoMunicipio")}},
        {"GINFES sessao vazia", P::proGINFES, Op::Abrir, emissor, {}, {}, {}, true},
        {"EL abre sessao", P::proEL, Op::Abrir, com([](TNFSeG &g) { g.SenhaWeb = S("segredo"); }),
         S("<ns3:autenticarContribuinte><ns4:identificacaoPrestador>11222333000181</ns4:identificacaoPrestador>"
           "<ns4:senha>segredo</ns4:senha></ns3:autenticarContribuinte>"), {}, {}},
        {"NFSeBrasil cancela com o RPS inalterado", P::proNFSeBrasil, Op::Cancelar,
         com([](TNFSeG &g) { g.IdCanc = S("C1"); g.NumeroRps = S("<rps>1</rps>"); }),
         S("<ns3:Pedido><ns4:InfPedidoCancelamento Id=\"C1\"><rps>1</rps></ns4:InfPedidoCancelamento></ns3:Pedido>"), {}, {}},
        {"CONAM: virgula decimal e login escapado", P::proCONAM, Op::Lote,
         com([](TNFSeG &g) {
             g.UserWeb = S("a&b");
             // With this flag on, the row expects TipoTrib 4 in the body.
             g.OptanteSimples = TnfseSimNao::snSim;
             // The rate is written with two decimals and a comma, 2,50, unlike the SP amounts,
             // which use a point.
             g.AliquotaSN = Currency::fromDouble(2.5);
             g.DataOptanteSimples = QDateTime(QDate(2020, 1, 2), QTime());
         }),
         {}, {S("<CodigoUsuario>a&amp;b</CodigoUsuario>"), S("<AlqIssSN_IP>2,50</AlqIssSN_IP>"),
              S("<TipoTrib>4</TipoTrib>")},
         {}},
        {"SP: valores inteiros sem decimais", P::proSP, Op::Lote,
         com([](TNFSeG &g) {
             // A whole amount is written without decimals, 100, while 1.5 is written with two,
             // 1.50.
             g.ValorTotalServicos = Currency::fromInt(100);
             g.ValorTotalDeducoes = Currency::fromDouble(1.5);
             g.DataInicial = g.DataFinal = QDateTime(QDate(2026, 3, 2), QTime());
         }),
         {}, {S("<Cabecalho Versao=\"3\" xmlns=\"\">"), S("<ValorTotalServicos>100</ValorTotalServicos>"),
              S("<ValorTotalDeducoes>1.50</ValorTotalDeducoes>"), S("<CNPJ>11222333000181</CNPJ>")},
         {}},
        {"SMARAPD: motivo digitado escapado", P::proSMARAPD, Op::Cancelar,
         com([](TNFSeG &g) { g.NumeroNFSe = S("9"); g.MotivoCanc = S("erro <grave> & \"urgente\""); }), {},
         {S("<motivocancelamento>erro &lt;grave&gt; &amp; &quot;urgente&quot;</motivocancelamento>")}, {S("<grave>")}},
        {"Giap: elementos crus escapados", P::proGiap, Op::Cancelar,
         com([](TNFSeG &g) { g.NumeroNFSe = S("9</numeroNota>"); g.CodigoCanc = S("2"); }), {},
         {S("<numeroNota>9&lt;/numeroNota&gt;</numeroNota>")}, {}},
        {"Sigep: credenciais da abertura escapadas", P::proSigep, Op::Cancelar,
         com([](TNFSeG &g) {
             // Without escaping, the <1> in the login would be taken for markup and break the
             // document.
             g.UserWeb = S("u<1>");
             g.CodigoCanc = S("01");
             g.NumeroNFSe = S("9");
             g.CodVerificacaoRPS = S("AB12");
         }),
         {},
         {S("<ns4:usuario>u&lt;1&gt;</ns4:usuario>")}, {}},
        {"Equiplano: entidade do municipio", P::proEquiplano, Op::ConsLote,
         com([](TNFSeG &g) { g.CodMunicipio = 4109807; }), {}, {S("<idEntidade>332</idEntidade>")}, {}},
        {"IssDSF: codigo SIAFI da cidade", P::proIssDSF, Op::ConsLote,
         com([](TNFSeG &g) { g.CodMunicipio = 3550308; g.VersaoXML = S("1"); }), {},
         {S("<Cabecalho><CodCidade>7107</CodCidade>")}, {}},
        {"SiapSistemas troca so a primeira ocorrencia", P::proSiapSistemas, Op::Gerar,
         com([](TNFSeG &g) { g.Notas = S("<Rps><InfDeclaracao/><Servico></Rps><Rps><InfDeclaracao/>"); }),
         S("<LoteRps><InfDeclaracao/><Servico></LoteRps><Rps><InfDeclaracao/>"), {}, {}},
    };
}

// Adds nothing to the base class; it exists to give the parameterised test its suite name and
// GetParam.
class CorpoRequisicaoNFSe : public testing::TestWithParam<Caso> {};

// Every row gets a new TNFSeG, so no property carries over to the next. The provider is set before
// preparar runs, and the body is generated only after both.
TEST_P(CorpoRequisicaoNFSe, Corpo)
{
    const Caso &c = GetParam();
    TNFSeG g;
    g.Provedor = c.provedor;
    c.preparar(g);
    const QString corpo = executar(g, c.op);
    // An empty body ends the check here, so fragments and alerts are not looked at for such a row.
    if (c.vazio) {
        EXPECT_TRUE(corpo.isEmpty()) << corpo.toStdString();
        return;
    }
    // Because an empty exato means not set, a row that expects an empty body must use vazio
    // instead. The texts are compared as std::string so that a failure prints them readably.
    if (!c.exato.isEmpty()) {
        EXPECT_EQ(corpo.toStdString(), c.exato.toStdString());
    }
    for (const QString &t : c.contem)
        EXPECT_TRUE(corpo.contains(t)) << "falta " << t.toStdString() << "\nem " << corpo.toStdString();
    for (const QString &t : c.naoContem)
        EXPECT_FALSE(corpo.contains(t)) << "sobra " << t.toStdString() << "\nem " << corpo.toStdString();
    // Has to come after the body is generated, since generating it is what raises the alerts. The
    // alert texts are printed to show which field caused a mismatch.
    EXPECT_EQ(g.PossuiAlertas, c.alertas) << g.Gerador.ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
    if (c.alertas) {
        // A raised flag is not enough: the alert must be the one about a missing value.
        EXPECT_TRUE(g.Gerador.ListaDeAlertas.join(QString()).contains(S("Nenhum valor informado")));
    }
}

// Test names may hold only letters, digits and underscores, which the row names do not respect, so
// the index is used: c0, c1 and so on. A row inserted in the middle renames those after it.
INSTANTIATE_TEST_SUITE_P(Casos, CorpoRequisicaoNFSe, testing::ValuesIn(casos()),
                         [](const testing::TestParamInfo<Caso> &i) { return "c" + std::to_string(i.index); });

TEST(CorpoRequisicaoNFSe, SubstituicaoIgualAoCancelamento)
{
    // For these providers the two bodies are compared with each other and not with a fixed text,
    // so a change to both at once goes unnoticed here.
    for (P p : {P::proABRASFv1, P::proGINFES, P::proSP, P::proCONAM, P::proAgili}) {
        TNFSeG a, b;
        // Two separate generators with the same settings keep the first call from influencing the
        // second.
        for (TNFSeG *g : {&a, &b}) {
            g->Provedor = p;
            emissor(*g);
            g->NumeroNFSe = S("9");
            g->CodigoCanc = S("1");
        }
        EXPECT_EQ(a.Gera_DadosMsgCancelarNFSe(), b.Gera_DadosMsgSubstituirNFSe());
    }
}

TEST(CorpoRequisicaoNFSe, DocumentosGuardamSoDigitos)
{
    // The setters drop everything but digits, so the getters return 14 digits for a CNPJ and 11
    // for a CPF. The third value also has spaces at both ends, which must go as well.
    TNFSeG g;
    g.setCNPJ(S("11.222.333/0001-81"));
    g.setCNPJTomador(S("123.456.789-09"));
    g.setCNPJInter(S(" 11.222.333/0001-81 "));
    g.setCNPJPrefeitura(S("46.395.000/0001-39"));
    EXPECT_EQ(g.CNPJ(), S("11222333000181"));
    EXPECT_EQ(g.CNPJTomador(), S("12345678909"));
    EXPECT_EQ(g.CNPJInter(), S("11222333000181"));
    EXPECT_EQ(g.CNPJPrefeitura(), S("46395000000139"));
}

TEST(CorpoRequisicaoNFSe, EntidadeDoMunicipio)
{
    // The lookup is static and needs no configured generator. The Equiplano row of the table shows
    // such a code in use: municipality 4109807 gives idEntidade 332.
    EXPECT_EQ(TNFSeG::CodigoEntidadeMunicipio(4102307), S("23"));
    EXPECT_EQ(TNFSeG::CodigoEntidadeMunicipio(4127700), S("136"));
    // A municipality without an entity code gives an empty string and not a default code.
    EXPECT_TRUE(TNFSeG::CodigoEntidadeMunicipio(3550308).isEmpty());
}

} // namespace
