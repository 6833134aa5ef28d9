// Consultations, cancellation, substitution and the view address of issued NFS-e, through the
// component's entry points against the municipality double over mutual TLS.

#include "InstalacaoNFSe.h"

#include "nfse/component/OperacoesEnvioNFSe.h"

#include <QProcess>

#include <cstring>
#include <functional>

#include <gtest/gtest.h>

namespace quelvar::nfse::teste {

namespace {

using testsupport::PrefeituraSimulada;

// Expected file names and references below are built from this value, so it has to equal the
// issuer CNPJ that the installation is configured with. Changing one without the other breaks the
// URL, cancellation and reference checks.
const QString kCnpj = QStringLiteral("11222333000181");

// One NFS-e issued by the double for RPS `rps`; the list is left empty.
QString emitir(Instalacao &i, int rps)
{
    i.adicionarRps(rps);
    // EXPECT is used because ASSERT macros return from the function without a value and only
    // compile in functions returning void. A failed issue is therefore reported here, and the
    // lines below still run.
    EXPECT_TRUE(i.nfse.Gerar(QString::number(rps), QStringLiteral("1"), false)) << i.prefeitura.erros().join('\n').toStdString();
    const QString numero = i.nfse.NotasFiscais().Items(0).NFSe().Numero;
    // The number is copied out first, since the item it is read from leaves the list here. Callers
    // rely on the empty list: the next RPS they add is Items(0).
    i.nfse.NotasFiscais().Clear();
    return numero;
}

TEST(ConsultasNFSe, PorRpsCompletaANotaDaLista)
{
    Instalacao i;
    const QString numero = emitir(i, 41);
    // emitir left the list empty, so the RPS goes back in without the number the double gave it.
    // The number and the confirmation checked below then have to come from the consultation's
    // reply.
    i.adicionarRps(41);
    ASSERT_TRUE(i.nfse.ConsultarNFSeporRps(QStringLiteral("41"), QStringLiteral("A"), QStringLiteral("1")));
    EXPECT_TRUE(i.prefeitura.erros().isEmpty()) << i.prefeitura.erros().join('\n').toStdString();
    ASSERT_EQ(i.nfse.NotasFiscais().Count(), 1);
    EXPECT_EQ(i.nfse.NotasFiscais().Items(0).NFSe().Numero, numero);
    EXPECT_TRUE(i.nfse.NotasFiscais().Items(0).Confirmada);
    EXPECT_FALSE(i.ler("/41A-con-nfse-rps.xml").isEmpty());
    EXPECT_FALSE(i.ler("/41A-comp-nfse.xml").isEmpty());

    // erroDe runs the call and returns the error text it raised, which lets a refusal be compared
    // like any other string. RPS 99 was not issued in this installation.
    const QString erro = erroDe([&] { i.nfse.ConsultarNFSeporRps(QStringLiteral("99"), QStringLiteral("A"), QStringLiteral("1")); });
    EXPECT_TRUE(erro.startsWith("RPS nao encontrado.")) << erro.toStdString();
}

// A provider that signs the consultation: a certificate that cannot sign stops it before anything is
// sent, with the operation's prefix, a line break and the signing error.
struct CasoAssinatura {
    // Written as "<chave>=1" into the [Assinar] section, and also used as the test's name, so it
    // must be unique in the table and made of letters, digits or underscores.
    const char *chave;
    // Receives the installation as an argument because each test builds its own; the row itself
    // holds no state between runs.
    std::function<void(Instalacao &)> chamar;
    // UTF-8 text, decoded with fromUtf8 because some prefixes carry accents. The trailing space
    // after the colon belongs to it and comes before the line break.
    const char *prefixo;
};

class FalhaAoAssinar : public ::testing::TestWithParam<CasoAssinatura> {};

TEST_P(FalhaAoAssinar, PrefixoDaOperacao)
{
    Instalacao i;
    // The anchor is written back together with the new key, so RPS=1 survives the replacement. The
    // QByteArray in the middle is what makes the concatenation legal, since two char pointers
    // cannot be added.
    i.reescreverIni("[Assinar]\nRPS=1\n", "[Assinar]\nRPS=1\n" + QByteArray(GetParam().chave) + "=1\n");
    i.adicionarRps(5);
    // The wrong password has to be in place before the call, because it is what makes the
    // certificate unable to sign.
    i.nfse.Configuracoes()->Certificados()->SetSenha("errada");
    const QString erro = erroDe([&] { GetParam().chamar(i); });
    EXPECT_TRUE(erro.startsWith(QString::fromUtf8(GetParam().prefixo) + QStringLiteral("\r\n"))) << erro.toStdString();
    // Proves that some error text follows the prefix and the two characters of "\r\n". strlen
    // counts UTF-8 bytes, so accents raise the bound: "Falha ao Assinar - Consultar Situação do
    // Lote: " has 47 characters but 49 bytes, and the message must then be longer than 51, leaving
    // at least 3 characters of detail.
    EXPECT_GT(erro.size(), qsizetype(std::strlen(GetParam().prefixo)) + 2) << erro.toStdString();
    EXPECT_TRUE(i.server->received().isEmpty());
}

// One row per consultation entry point, each with its own signing key and prefix. The generator at
// the end names the tests after the key, giving for instance
// Tabela/FalhaAoAssinar.PrefixoDaOperacao/ConsSit.
INSTANTIATE_TEST_SUITE_P(
    Tabela, FalhaAoAssinar,
    ::testing::Values(
        CasoAssinatura{"ConsSit", [](Instalacao &i) { i.nfse.ConsultarSituacao(QStringLiteral("PROT1"), QStringLiteral("1")); },
                       "Falha ao Assinar - Consultar Situação do Lote: "},
        CasoAssinatura{"ConsLote", [](Instalacao &i) { i.nfse.ConsultarLoteRps(QStringLiteral("PROT1"), QStringLiteral("1")); },
                       "Falha ao Assinar - Consultar Lote de RPS: "},
        CasoAssinatura{"ConsNFSeRps",
                       [](Instalacao &i) { i.nfse.ConsultarNFSeporRps(QStringLiteral("5"), QStringLiteral("A"), QStringLiteral("1")); },
                       "Falha ao Assinar - Consultar NFSe por RPS: "},
        CasoAssinatura{"ConsNFSe",
                       [](Instalacao &i) {
                           FiltroConsultaNFSe f;
                           // The number alone selects this consultation; the dates and the page
                           // keep their defaults.
                           f.NumeroNFSe = QStringLiteral("77");
                           i.nfse.ConsultarNFSe(f);
                       },
                       "Falha ao Assinar - Consultar NFSe: "}),
    [](const ::testing::TestParamInfo<CasoAssinatura> &i) { return std::string(i.param.chave); });

TEST(ConsultasNFSe, ListaVaziaRecusadaPelosQueLeemANota)
{
    // A fresh installation per provider keeps the received() check honest, as no request of an
    // earlier provider can be counted. The provider is streamed into each failure because the loop
    // shares one set of assertions.
    for (const char *p : {"IssDSF", "Siat", "Governa", "Giap", "SigIss"}) {
        Instalacao i(QString::fromLatin1(p), QStringLiteral("2.04"), QStringLiteral("ELv2"));
        i.nfse.Configuracoes()->Geral()->Emitente().WebChaveAcesso = QStringLiteral("chave");
        EXPECT_EQ(erroDe([&] { i.nfse.ConsultarNFSeporRps(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("1")); }),
                  "ERRO: Nenhum RPS carregado ao componente")
            << p;
        EXPECT_TRUE(i.server->received().isEmpty()) << p;
    }
}

TEST(ConsultasNFSe, FragmentosDaFamiliaDSF)
{
    Instalacao dsf(QStringLiteral("IssDSF"), QStringLiteral("2.04"), QStringLiteral("ELv2"));
    // Only the first of the two notes gets a number. The expected group holds a single Nota, which
    // shows that a note without a number is left out instead of being sent empty.
    dsf.adicionarRps(1).NFSe().Numero = QStringLiteral("123");
    dsf.adicionarRps(2);
    // The returned error text is dropped on purpose. The test looks at the fragment the operation
    // keeps after the call, whatever the answer to the request was.
    erroDe([&] { dsf.nfse.ConsultarNFSeporRps(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("1")); });
    const QString v = dsf.nfse.WebServices().ConsNFSeRps.vNotas;
    // The whole string is compared, so element order and the self-closed CodigoVerificacao, empty
    // because the note was given no code, are part of what is fixed here.
    EXPECT_EQ(v, "<NotaConsulta><Nota Id=\"nota:123\"><InscricaoMunicipalPrestador>12345</InscricaoMunicipalPrestador>"
                 "<NumeroNota>123</NumeroNota><CodigoVerificacao/></Nota></NotaConsulta>")
        << v.toStdString();

    Instalacao siat(QStringLiteral("Siat"), QStringLiteral("2.04"), QStringLiteral("ELv2"));
    // Neither note has a number in this half, and the group becomes RPSConsulta with ids built
    // from the RPS number, "rps:7" for the first.
    siat.adicionarRps(7).NFSe().Prestador.InscricaoMunicipal = QStringLiteral("12345");
    siat.adicionarRps(8).NFSe().Prestador.InscricaoMunicipal = QStringLiteral("12345");
    erroDe([&] { siat.nfse.ConsultarNFSeporRps(QStringLiteral("7"), QStringLiteral("A"), QStringLiteral("1")); });
    const QString s = siat.nfse.WebServices().ConsNFSeRps.vNotas;
    EXPECT_TRUE(s.startsWith("<RPSConsulta><RPS Id=\"rps:7\">")) << s.toStdString();
    // Two occurrences for two loaded notes: the group covers the whole list, even though the call
    // names RPS 7 alone.
    EXPECT_EQ(s.count("<SeriePrestacao>99</SeriePrestacao>"), 2) << s.toStdString();
}

TEST(ConsultasNFSe, CorposDeProvedores)
{
    Instalacao brasil(QStringLiteral("NFSeBrasil"), QStringLiteral("2.04"), QStringLiteral("ELv2"));
    brasil.nfse.Configuracoes()->Geral()->Emitente().WebChaveAcesso = QStringLiteral("chave");
    erroDe([&] { brasil.nfse.ConsultarNFSeporRps(QStringLiteral("15"), QStringLiteral("A"), QStringLiteral("1")); });
    // This provider's message is the bare RPS number with no XML around it. The same holds for the
    // note number in the consultation by filter below.
    EXPECT_EQ(brasil.nfse.WebServices().ConsNFSeRps.DadosMsg, "15");
    FiltroConsultaNFSe f;
    f.NumeroNFSe = QStringLiteral("77");
    erroDe([&] { brasil.nfse.ConsultarNFSe(f); });
    EXPECT_EQ(brasil.nfse.WebServices().ConsNFSe.DadosMsg, "77");

    // Adm sends the body itself as the whole message.
    Instalacao adm(QStringLiteral("Adm"), QStringLiteral("2.04"), QStringLiteral("ELv2"));
    adm.semValidacao();
    erroDe([&] { adm.nfse.ConsultarNFSeporRps(QStringLiteral("16"), QStringLiteral("A"), QStringLiteral("1")); });
    // A reference into the installation's own operation object, so it is valid only while adm
    // lives.
    const TNFSeConsultarNFSeRPS &c = adm.nfse.WebServices().ConsNFSeRps;
    // Must come before the endsWith check, because each byte array ends with an empty one and that
    // check would then pass without proving a thing.
    ASSERT_FALSE(c.DadosMsg.isEmpty());
    // Fatal on purpose: at(0) below needs an element, and a second request would make it unclear
    // which one is being compared.
    ASSERT_EQ(adm.server->received().size(), 1);
    // The comparison is made in UTF-8 bytes, as sent. endsWith allows for text ahead of the
    // message in the body but none after it.
    EXPECT_TRUE(adm.server->received().at(0).body.endsWith(c.DadosMsg.toUtf8())) << c.DadosMsg.toStdString();
}

// Three notes are issued and read back with two per page. The notes are issued before the provider
// is changed, so emitir works with the default one and only the consultations use the other.
TEST(ConsultasNFSe, NFSePorPeriodoEmPaginas)
{
    Instalacao i;
    for (int rps = 42; rps <= 44; ++rps)
        emitir(i, rps);
    // A provider whose consultation names the page, as the national layout asks.
    i.trocarProvedor(QStringLiteral("Digifred"));
    // With RPS 42 to 44 issued, page 1 holds two notes and page 2 holds the remaining one.
    i.prefeitura.setTamanhoPagina(2);
    FiltroConsultaNFSe f;
    f.DataInicial = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    f.DataFinal = QDateTime(QDate(2024, 1, 31), QTime(0, 0));
    ASSERT_TRUE(i.nfse.ConsultarNFSe(f)) << i.prefeitura.erros().join('\n').toStdString();
    EXPECT_EQ(i.nfse.NotasFiscais().Count(), 2);
    // The same filter is used again with only the page changed, so the period stays identical
    // between the two requests.
    f.Pagina = 2;
    ASSERT_TRUE(i.nfse.ConsultarNFSe(f));
    // The second page adds to the list instead of replacing it: 2 notes from page 1 plus 1 from
    // page 2 make 3. A caller wanting just one page has to clear the list first.
    EXPECT_EQ(i.nfse.NotasFiscais().Count(), 3);
    EXPECT_TRUE(i.prefeitura.erros().isEmpty()) << i.prefeitura.erros().join('\n').toStdString();
    // corpos keeps the requests of that operation in order, so index 1 is the second consultation,
    // the one made after Pagina was set to 2.
    EXPECT_TRUE(i.prefeitura.corpos("ConsultarNfseServicoPrestadoEnvio").at(1).contains("<Pagina>2</Pagina>"));
    // The file name is the first and last day of the period run together, 20240101 followed by
    // 20240131. Both files are looked up under it.
    EXPECT_FALSE(i.ler("/2024010120240131-con-nfse.xml").isEmpty());
    EXPECT_FALSE(i.ler("/2024010120240131-lista-nfse.xml").isEmpty());

    // Nothing issued for another issuer: the provider's message.
    i.nfse.Configuracoes()->Geral()->Emitente().CNPJ = QStringLiteral("04252011000110");
    EXPECT_TRUE(erroDe([&] { i.nfse.ConsultarNFSe(f); }).startsWith("Nenhuma NFS-e encontrada."));
}

// The filter is filled step by step and reused, so each call sees the fields of the previous one
// as well. The group depends on which of them are set.
TEST(ConsultasNFSe, GruposDoSPEDoGoverna)
{
    Instalacao sp(QStringLiteral("SP"), QStringLiteral("2.04"), QStringLiteral("ELv2"));
    FiltroConsultaNFSe f;
    f.NumeroNFSe = QStringLiteral("5");
    erroDe([&] { sp.nfse.ConsultarNFSe(f); });
    EXPECT_EQ(sp.nfse.WebServices().ConsNFSe.TagGrupo, "ConsultarNfseServicoPrestadoEnvio");
    // A start date without an end date is not a period, so the group stays the same as for the
    // number alone.
    f.DataInicial = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    erroDe([&] { sp.nfse.ConsultarNFSe(f); });
    EXPECT_EQ(sp.nfse.WebServices().ConsNFSe.TagGrupo, "ConsultarNfseServicoPrestadoEnvio");
    f.DataFinal = QDateTime(QDate(2024, 1, 31), QTime(0, 0));
    erroDe([&] { sp.nfse.ConsultarNFSe(f); });
    // Both dates are now set while the number 5 is still in the filter, so the period takes
    // precedence over the number in the choice of group.
    EXPECT_EQ(sp.nfse.WebServices().ConsNFSe.TagGrupo, "PedidoConsultaNFePeriodo");
    EXPECT_TRUE(sp.nfse.WebServices().ConsNFSe.DadosMsg.startsWith("<PedidoConsultaNFePeriodo>"));

    Instalacao governa(QStringLiteral("Governa"), QStringLiteral("2.04"), QStringLiteral("ELv2"));
    // The group name is emptied and prefixes are added, so the result shows which prefix is put in
    // front: Prefixo4 "tc:" followed by nothing gives "tc:", and Prefixo3 plays no part.
    governa.reescreverIni("TagGrupo=ConsultarNfseServicoPrestadoEnvio", "TagGrupo=");
    governa.reescreverIni("[Geral]\n", "[Geral]\nPrefixo3=ns3:\nPrefixo4=tc:\n");
    governa.nfse.Configuracoes()->Geral()->Emitente().WebChaveAcesso = QStringLiteral("chave");
    erroDe([&] { governa.nfse.ConsultarNFSe(f); });
    EXPECT_EQ(governa.nfse.WebServices().ConsNFSe.TagGrupo, "tc:");
}

// Equiplano and NotaBlu open their consultation bodies with their own namespaces (and Equiplano with
// the schema of each request); CTA opens its asynchronous batch with one namespace for batch and types.
struct CasoAbertura {
    // Used to build the installation and, with the row's index, to name the test.
    const char *provedor;
    // Returns a reference to an operation that lives inside the installation passed in. A callable
    // put here must also return a reference: one returning by value would leave it dangling.
    std::function<const TNFSeWebService &(Instalacao &)> consultar;
    // Checked twice, as the exact value of TagI and as text inside the message, so it must be the
    // complete opening tag down to its ">".
    const char *abertura;
};

class AberturaDoCorpo : public ::testing::TestWithParam<CasoAbertura> {};

TEST_P(AberturaDoCorpo, TagDeAbertura)
{
    Instalacao i(QString::fromLatin1(GetParam().provedor), QStringLiteral("2.04"), QStringLiteral("ELv2"));
    // RPS 5 is loaded for all rows alike: consultaRps asks for that number and loteAssincrono
    // needs a note to send. The other callables simply run with it present.
    i.adicionarRps(5);
    const TNFSeWebService &operacao = GetParam().consultar(i);
    EXPECT_EQ(operacao.TagI.toStdString(), GetParam().abertura);
    EXPECT_TRUE(operacao.DadosMsg.contains(QString::fromUtf8(GetParam().abertura))) << operacao.DadosMsg.toStdString();
}

// Runs the batch consultation and returns its operation for inspection. The error text is
// discarded because callers check the message that was built and the action, not the provider's
// answer.
const TNFSeWebService &consultaLote(Instalacao &i)
{
    erroDe([&] { i.nfse.ConsultarLoteRps(QStringLiteral("PROT1"), QStringLiteral("1")); });
    return i.nfse.WebServices().ConsLote;
}

const TNFSeWebService &consultaRps(Instalacao &i)
{
    // The number must match the RPS that the callers load before calling this.
    erroDe([&] { i.nfse.ConsultarNFSeporRps(QStringLiteral("5"), QStringLiteral("A"), QStringLiteral("1")); });
    return i.nfse.WebServices().ConsNFSeRps;
}

const TNFSeWebService &cancelamento(Instalacao &i)
{
    // The note number is passed explicitly, so the list does not have to hold a note numbered 77.
    // The accented reason also takes non-ASCII text through the body.
    erroDe([&] { i.nfse.CancelarNFSe(QStringLiteral("1"), QStringLiteral("77"), QStringLiteral("Erro de digitação")); });
    return i.nfse.WebServices().CancNFSe;
}

// Unlike the other helpers this one changes the installation, and the three settings have to come
// before Enviar, which builds the batch from them. The prefix "ns1:" written here is the one that
// opens the expected tag.
const TNFSeWebService &loteAssincrono(Instalacao &i)
{
    i.versaoDoProvedor(false);
    i.reescreverIni("[Geral]\n", "[Geral]\nPrefixo3=ns1:\n");
    i.nfse.Configuracoes()->Geral()->Emitente().WebChaveAcesso = QStringLiteral("chave");
    erroDe([&] { i.nfse.Enviar(QStringLiteral("1"), false); });
    return i.nfse.WebServices().EnviarLoteRPS;
}

// Providers repeat in this table, so the row index is appended to the name: the first two rows
// become Equiplano0 and Equiplano1. Duplicate test names are rejected by GoogleTest.
INSTANTIATE_TEST_SUITE_P(
    Tabela, AberturaDoCorpo,
    ::testing::Values(
        CasoAbertura{"Equiplano", consultaLote,
                     "<ConsultarLoteRpsEnvio xmlns:es=\"http://www.equiplano.com.br/esnfs\" "
                     "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"http://www.equiplano.com.br/esnfs "
                     "esConsultarLoteRpsEnvio_v01.xsd\">"},
        CasoAbertura{"Equiplano", consultaRps,
                     "<ConsultarNfseRpsEnvio xmlns:es=\"http://www.equiplano.com.br/esnfs\" "
                     "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"http://www.equiplano.com.br/esnfs "
                     "esConsultarNfsePorRpsEnvio_v01.xsd\">"},
        CasoAbertura{"NotaBlu", consultaLote,
                     "<ConsultarLoteRpsEnvio xmlns=\"http://nfse.blumenau.sc.gov.br\" "
                     "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"},
        CasoAbertura{"NotaBlu", consultaRps,
                     "<ConsultarNfseRpsEnvio xmlns=\"http://nfse.blumenau.sc.gov.br\" "
                     "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"},
        // The cancellation namespaces of ISSNet (prefixed) and of GINFES (its second version).
        CasoAbertura{"ISSNet", cancelamento,
                     "<p1:CancelarNfseEnvio xmlns:p1=\"http://www.issnetonline.com.br/webserviceabrasf/vsd/servico_cancelar_nfse_envio.xsd\" "
                     "xmlns:tc=\"http://www.issnetonline.com.br/webserviceabrasf/vsd/tipos_complexos.xsd\" "
                     "xmlns:ts=\"http://www.issnetonline.com.br/webserviceabrasf/vsd/tipos_simples.xsd\">"},
        CasoAbertura{"CTA", loteAssincrono,
                     "<ns1:EnviarLoteRpsEnvio xmlns:ns1=\"http://www.ctaconsult.com/nfse\" xmlns:tipos=\"http://www.ctaconsult.com/nfse\" "
                     "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                     "xsi:schemaLocation=\"http://www.ctaconsult.com/nfse ReqEnvioLoteRPS.xsd\">"},
        CasoAbertura{"GINFES", cancelamento,
                     "<CancelarNfseEnvio xmlns=\"http://www.ginfes.com.br/servico_cancelar_nfse_envio\" "
                     "xmlns:ns4=\"http://www.ginfes.com.br/tipos\">"}),
    [](const ::testing::TestParamInfo<CasoAbertura> &i) { return std::string(i.param.provedor) + std::to_string(i.index); });

// Tinus names each request "Arg" and, in homologation, is called at its test host; Pronim v2 takes its
// body without the ABRASF 2 default namespace inside the envelope.
TEST(CorpoDoProvedor, TinusEmHomologacaoChamaArgNoHostDeTeste)
{
    Instalacao i(QStringLiteral("Tinus"), QStringLiteral("2.04"), QStringLiteral("ELv2"));
    i.reescreverIni("ConsLote=http://nfse.abrasf.org.br/ConsultarLoteRps", "ConsLote=http://www.tinus.com.br/ConsultarLoteRps");
    i.reescreverIni("Cancelar=http://nfse.abrasf.org.br/CancelarNfse", "Cancelar=http://www.tinus.com.br/CancelarNfse");
    i.adicionarRps(5);
    const TNFSeWebService &lote = consultaLote(i);
    EXPECT_TRUE(lote.DadosMsg.startsWith(QStringLiteral("<Arg"))) << lote.DadosMsg.toStdString();
    // The usual group name has to be gone altogether, not merely wrapped in Arg.
    EXPECT_FALSE(lote.DadosMsg.contains(QStringLiteral("ConsultarLoteRpsEnvio")));
    EXPECT_EQ(lote.SoapAction, QStringLiteral("http://www2.tinus.com.br/ConsultarLoteRps"));
    // Cancellation has its own operation object, so this call leaves the one behind lote as it
    // was.
    const TNFSeWebService &cancelar = cancelamento(i);
    EXPECT_FALSE(cancelar.DadosMsg.contains(QStringLiteral("CancelarNfseEnvio"))) << cancelar.DadosMsg.toStdString();
    EXPECT_EQ(cancelar.SoapAction, QStringLiteral("http://www2.tinus.com.br/CancelarNfse"));
}

// EReceita is called at its plain test host in homologation and at its secure host in production.
TEST(CorpoDoProvedor, EReceitaEmHomologacaoChamaOHostDeTeste)
{
    // The same configured address is used in both rounds, so any difference in the result comes
    // from the environment alone.
    for (const bool homologacao : {true, false}) {
        Instalacao i(QStringLiteral("EReceita"), QStringLiteral("2.04"), QStringLiteral("ELv2"));
        i.reescreverIni("ConsLote=http://nfse.abrasf.org.br/ConsultarLoteRps",
                        "ConsLote=https://webservice.ereceita.net.br/nfse/ConsultarLoteRps");
        // Only production has to be set, as the installation starts in homologation.
        if (!homologacao)
            i.nfse.Configuracoes()->WebServices()->Ambiente = TpcnTipoAmbiente::taProducao;
        EXPECT_EQ(consultaLote(i).SoapAction, homologacao ? QStringLiteral("http://www3.ereceita.net.br/nfse/ConsultarLoteRps")
                                                          : QStringLiteral("https://webservice.ereceita.net.br/nfse/ConsultarLoteRps"));
    }
}

// A consultation is signed by its id only; the issuer's own parameters fill the credential block after
// the fixed names, escaped, so a parameter named "Usuario" finds no "%Usuario%" left.
TEST(CorpoDoProvedor, AssinaturaDaConsultaECredenciaisDoEmitente)
{
    Instalacao i;
    // Adds the credential template just ahead of [Schemas], whose header is written back so that
    // the rest of that section stays in place.
    i.reescreverIni("[Schemas]\n", "[DadosSenha]\nTexto1=<u>%Usuario%</u><c>%Chave%</c>\n[Schemas]\n");
    TDadosSenhaParamsCollection &params = i.nfse.Configuracoes()->Geral()->Emitente().DadosSenhaParams();
    // The first pair collides with a fixed name. The second carries characters that need escaping
    // plus a "%Senha%" of its own, to see whether an inserted value is expanded again.
    for (const auto &[nome, valor] : {std::pair{"Usuario", "outro"}, std::pair{"Chave", "a<b&%Senha%"}}) {
        TDadosSenhaParamsCollectionItem *p = params.New();
        p->Param = QString::fromLatin1(nome);
        p->Conteudo = QString::fromLatin1(valor);
    }
    i.reescreverIni("[SoapAction]\n", "[SoapAction]\nConsSit=http://nfse.abrasf.org.br/ConsultarSituacaoLoteRps\n");
    erroDe([&] { i.nfse.ConsultarSituacao(QStringLiteral("PROT1"), QStringLiteral("1")); });
    const TNFSeWebService &l = i.nfse.WebServices().ConsSitLoteRPS;
    EXPECT_EQ(l.xIdSignature, " Id=\"consultar");
    EXPECT_TRUE(l.xSignatureNode.isEmpty());
    // "%Usuario%" was already filled with "empresa" when the parameter "outro" came up.
    // "a<b&%Senha%" is escaped to "a&lt;b&amp;%Senha%", and its "%Senha%" remains as plain text
    // because the fixed names are not replaced again after the parameters.
    EXPECT_EQ(l.DadosSenha, "<u>empresa</u><c>a&lt;b&amp;%Senha%</c>");
}

// The namespace declarations of the body group by provider; the provider's own namespace ends with
// the service schema when it ends with "/", and without a service schema only the types remain.
struct CasoNameSpaceDad {
    const char *provedor;
    // An empty `de` means the provider file is used as it stands. Otherwise `de` has to occur in
    // that file, and `para` must repeat the parts of it that are to be kept.
    const char *de, *para; // a change to the provider file
    const char *esperado;
};

class NameSpaceDoCorpo : public ::testing::TestWithParam<CasoNameSpaceDad> {};

TEST_P(NameSpaceDoCorpo, DeclaracoesDoGrupo)
{
    const CasoNameSpaceDad &c = GetParam();
    Instalacao i(QString::fromLatin1(c.provedor), QStringLiteral("2.04"), QStringLiteral("ELv2"));
    // Tests the first character, that is, whether the string is empty. The pointer itself must
    // never be null.
    if (*c.de)
        i.reescreverIni(c.de, c.para);
    i.nfse.Configuracoes()->Geral()->Emitente().WebChaveAcesso = QStringLiteral("chave");
    // The operation itself: EL's session around the set's entry would stop first.
    TNFSeConsultarLoteRPS &l = i.nfse.WebServices().ConsLote;
    // The protocol is set by hand because Executar is called directly, without the entry point
    // that takes it as an argument.
    l.Protocolo = QStringLiteral("PROT1");
    erroDe([&] { l.Executar(); });
    EXPECT_EQ(l.NameSpaceDad.toStdString(), c.esperado);
}

// In the first three rows a namespace ending in "nfse.xsd" stays as it is, one ending in "/" gains
// "nfse_v2-04.xsd", and without a service schema the types give "nfse.xsd/tipos.xsd". Each
// expected value starts with a space, which is part of the comparison. The index keeps repeated
// providers apart in the test names.
INSTANTIATE_TEST_SUITE_P(
    Tabela, NameSpaceDoCorpo,
    ::testing::Values(
        CasoNameSpaceDad{"ELv2", "", "", " xmlns=\"http://www.abrasf.org.br/nfse.xsd\""},
        CasoNameSpaceDad{"ELv2", "NameSpace=http://www.abrasf.org.br/nfse.xsd", "NameSpace=http://www.abrasf.org.br/",
                         " xmlns=\"http://www.abrasf.org.br/nfse_v2-04.xsd\""},
        CasoNameSpaceDad{"ELv2", "ServicoConLot=nfse_v2-04.xsd", "ServicoConLot=\nDefTipos=tipos.xsd",
                         " xmlns=\"http://www.abrasf.org.br/nfse.xsd/tipos.xsd\""},
        CasoNameSpaceDad{"WebISS", "[Geral]\n", "[Geral]\nPrefixo3=ns3:\n", " xmlns:ns3=\"http://www.abrasf.org.br/nfse.xsd\""},
        CasoNameSpaceDad{"IssDSF", "", "",
                         " xmlns=\"http://www.abrasf.org.br/nfse.xsd\" xmlns:tipos=\"http://localhost:8080/WsNFe2/tp\" "
                         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"http://localhost:8080/WsNFe2/lote "
                         "http://localhost:8080/WsNFe2/xsd/nfse_v2-04.xsd\""},
        CasoNameSpaceDad{"GovBR", "", "",
                         " xmlns:ns2=\"http://www.w3.org/2000/09/xmldsig#\" "
                         "xmlns:ns3=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\""},
        CasoNameSpaceDad{"EL", "", "",
                         " xmlns=\"http://www.abrasf.org.br/nfse.xsd/nfse_v2-04.xsd\" "
                         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                         "xsi:schemaLocation=\"http://www.abrasf.org.br/nfse.xsd/nfse_v2-04.xsd nfse_v2-04.xsd \""},
        CasoNameSpaceDad{"NFSeBrasil", "", "",
                         " xmlns:xs=\"http://www.nfsebrasil.net.br/nfse/rps/xsd/rps.xsd\" "
                         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""},
        CasoNameSpaceDad{"Sigep", "", "",
                         " xsi:schemaLocation=\"http://www.abrasf.org.br/nfse.xsd nfse-v2.xsd\" "
                         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns=\"http://www.abrasf.org.br/nfse.xsd\" "
                         "xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\""},
        CasoNameSpaceDad{"Tiplanv2", "", "",
                         " xmlns=\"http://www.abrasf.org.br/nfse.xsd\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""},
        CasoNameSpaceDad{"WEBFISCO", "", "",
                         " xmlns=\"http://www.abrasf.org.br/nfse.xsd\" xmlns:enc=\"http://schemas.xmlsoap.org/soap/encoding/\""}),
    [](const ::testing::TestParamInfo<CasoNameSpaceDad> &i) { return std::string(i.param.provedor) + std::to_string(i.index); });

TEST(CorpoDoProvedor, PronimV2EnviaOCorpoSemONameSpaceAbrasf2)
{
    Instalacao i(QStringLiteral("Pronimv2"), QStringLiteral("2.04"), QStringLiteral("ELv2"));
    i.adicionarRps(5);
    const TNFSeWebService &c = consultaRps(i);
    // The namespace must first be present in the message; otherwise its absence from the envelope
    // below would prove nothing.
    ASSERT_TRUE(c.DadosMsg.contains(QStringLiteral(" xmlns=\"http://www.abrasf.org.br/nfse.xsd\""))) << c.DadosMsg.toStdString();
    // An empty envelope contains no namespace either, so this guards the next check against
    // passing for the wrong reason.
    EXPECT_FALSE(c.EnvelopeSoap.isEmpty());
    EXPECT_FALSE(c.EnvelopeSoap.contains(QStringLiteral(" xmlns=\"http://www.abrasf.org.br/nfse.xsd\""))) << c.EnvelopeSoap.toStdString();
}

TEST(ConsultasNFSe, EnderecoDeVisualizacao)
{
    Instalacao i;
    const QString numero = emitir(i, 45);
    ASSERT_TRUE(i.nfse.ConsultarURL(numero, kCnpj));
    // Taken once and read again after the second call, as both consultations fill the same
    // operation object.
    const TNFSeConsultarURL &u = i.nfse.WebServices().ConsURL;
    // Only the start is compared: the address goes on after "/CV" with characters the test does
    // not fix.
    EXPECT_TRUE(u.RetURL()->InfURL.URL.startsWith("https://nfse.prefeitura.test/visualizar/" + numero + "/CV"))
        << u.RetURL()->InfURL.URL.toStdString();
    EXPECT_TRUE(i.prefeitura.corpos("ConsultarUrlVisualizacaoNfseEnvio").at(0).contains("<Numero>" + numero + "</Numero>"))
        << i.prefeitura.corpos("ConsultarUrlVisualizacaoNfseEnvio").at(0).toStdString();

    // A number that was not issued gives false here, without an exception, and the address from
    // the first call must not linger in the result.
    EXPECT_FALSE(i.nfse.ConsultarURL(QStringLiteral("9"), kCnpj));
    EXPECT_TRUE(u.RetURL()->InfURL.URL.isEmpty());
    // The names join CNPJ and note number with an underscore. Both files are expected even though
    // the consultation found no address.
    EXPECT_FALSE(i.ler("/" + kCnpj + "_9-cons-url-nfse.xml").isEmpty());
    EXPECT_FALSE(i.ler("/" + kCnpj + "_9-url.xml").isEmpty());
}

TEST(CancelamentoNFSe, NotaEmitidaCanceladaUmaVez)
{
    Instalacao i;
    // Must come before emitir, since it decides the number the note receives; the file names and
    // the reference below depend on 77.
    i.prefeitura.setProximaNota(77);
    const QString numero = emitir(i, 46);
    ASSERT_EQ(numero, "77");
    // The call below passes only the cancellation code, so the note to cancel is taken from the
    // list and needs its number filled in.
    i.adicionarRps(46).NFSe().Numero = numero;
    ASSERT_TRUE(i.nfse.CancelarNFSe(QStringLiteral("1"))) << i.prefeitura.erros().join('\n').toStdString();
    const TNFSeCancelarNFSe &c = i.nfse.WebServices().CancNFSe;
    EXPECT_TRUE(c.DataHora.isValid());
    EXPECT_EQ(c.NumeroNFSe, "77");
    // Prefix, CNPJ, municipal registration and note number joined without separators or padding:
    // "Canc_" + "11222333000181" + "12345" + "77".
    EXPECT_EQ(c.URI, "Canc_" + kCnpj + "12345" + "77");
    EXPECT_TRUE(i.prefeitura.rps().at(0).cancelada);
    EXPECT_FALSE(i.ler("/nfse/77-can.xml").isEmpty() && i.ler("77-can.xml").isEmpty());
    // Pins the folder as well as the name: some file must both end in "/77-can.xml" and lie under
    // the configured "nfse" folder. The flag accumulates over the files, so one match is enough.
    bool naPastaDasNFSe = false;
    for (const QString &a : i.arquivos())
        naPastaDasNFSe = naPastaDasNFSe || (a.endsWith("/77-can.xml") && a.startsWith(i.pasta("nfse")));
    EXPECT_TRUE(naPastaDasNFSe);
    EXPECT_FALSE(i.ler("/77-ped-can.xml").isEmpty());
    EXPECT_TRUE(c.aMsg.contains("Numero da NFSe : 77"));

    // The note is still in the list, so the same call asks for the same number again and the
    // double refuses it.
    EXPECT_TRUE(erroDe([&] { i.nfse.CancelarNFSe(QStringLiteral("1")); }).startsWith("NFS-e ja cancelada."));
    // The list is emptied so that the number 999 given as an argument is the one under test, not
    // the loaded note 77.
    i.nfse.NotasFiscais().Clear();
    EXPECT_TRUE(erroDe([&] { i.nfse.CancelarNFSe(QStringLiteral("1"), QStringLiteral("999")); }).startsWith("NFS-e inexistente."));
}

TEST(CancelamentoNFSe, RespostasQueConfirmamOuNao)
{
    Instalacao i;
    const QString numero = emitir(i, 47);
    // Shared opening of the three canned replies; each reply closes the element itself.
    // responderUmaVez covers one request, so it is set again before each call.
    const QString ns = QStringLiteral("<CancelarNfseResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\">");
    // A date confirms even beside a message, which still reaches Msg.
    i.prefeitura.responderUmaVez(QStringLiteral("CancelarNfseEnvio"),
        ns + "<RetCancelamento><NfseCancelamento><Confirmacao><DataHora>2024-01-05T10:00:00</DataHora></Confirmacao>"
             "</NfseCancelamento></RetCancelamento><ListaMensagemRetorno><MensagemRetorno><Codigo>A1</Codigo>"
             "<Mensagem>Cancelada fora do prazo.</Mensagem><Correcao></Correcao></MensagemRetorno>"
             "</ListaMensagemRetorno></CancelarNfseResposta>");
    ASSERT_TRUE(i.nfse.CancelarNFSe(QStringLiteral("1"), numero));
    // The reference follows the operation through the next call too, so the checks after it see
    // that call's result.
    const TNFSeCancelarNFSe &c = i.nfse.WebServices().CancNFSe;
    EXPECT_EQ(c.DataHora.date(), QDate(2024, 1, 5));
    EXPECT_TRUE(c.Msg.startsWith("Cancelada fora do prazo.")) << c.Msg.toStdString();

    i.prefeitura.responderUmaVez(QStringLiteral("CancelarNfseEnvio"), ns + "<Sucesso>true</Sucesso></CancelarNfseResposta>");
    ASSERT_TRUE(i.nfse.CancelarNFSe(QStringLiteral("1"), numero));
    // This reply confirms through Sucesso and carries no date. The date of 5 January read from the
    // previous reply must have been cleared, and the summary line for it ends right after the
    // colon.
    EXPECT_FALSE(c.DataHora.isValid());
    EXPECT_TRUE(c.aMsg.contains("Data Hora..... : \r\n"));

    // A refusal: False raised with the provider's text, the double's note still valid.
    i.prefeitura.responderUmaVez(QStringLiteral("CancelarNfseEnvio"),
        ns + "<ListaMensagemRetorno><MensagemRetorno><Codigo>E200</Codigo><Mensagem>Cancelamento negado.</Mensagem>"
             "<Correcao>Procure a prefeitura.</Correcao></MensagemRetorno></ListaMensagemRetorno></CancelarNfseResposta>");
    // The raised text is the message and its correction joined by a line break, without the code
    // E200. The comparison is exact, so nothing may be added before or after.
    EXPECT_EQ(erroDe([&] { i.nfse.CancelarNFSe(QStringLiteral("1"), numero); }),
              "Cancelamento negado.\r\nProcure a prefeitura.");
    // The canned replies stood in for the double's own processing, so its record of the note is
    // unchanged even after the two calls that succeeded.
    EXPECT_FALSE(i.prefeitura.rps().at(0).cancelada);
}

TEST(CancelamentoNFSe, ReferenciasEListasVazias)
{
    Instalacao abase(QStringLiteral("ABase"), QStringLiteral("2.04"), QStringLiteral("ELv2"));
    erroDe([&] { abase.nfse.CancelarNFSe(QStringLiteral("1"), QStringLiteral("77")); });
    // The reference is "2", the CNPJ and the note number padded with zeros to 16 digits, so 77
    // becomes "0000000000000077".
    EXPECT_EQ(abase.nfse.WebServices().CancNFSe.URI, "2" + kCnpj + "0000000000000077");
    // That padding needs a whole number, so "7.5" is refused with a message that quotes the value.
    EXPECT_EQ(erroDe([&] { abase.nfse.CancelarNFSe(QStringLiteral("1"), QStringLiteral("7.5")); }),
              "Número da NFS-e inválido: 7.5");

    // These providers need the loaded note itself, so the number passed as an argument is not
    // enough: with an empty list the call stops before anything is sent.
    for (const char *p : {"Infisc", "Governa", "SigIss", "Centi", "Fiorilli", "EgoverneISS"}) {
        Instalacao i(QString::fromLatin1(p), QStringLiteral("2.04"), QStringLiteral("ELv2"));
        i.nfse.Configuracoes()->Geral()->Emitente().WebChaveAcesso = QStringLiteral("chave");
        EXPECT_EQ(erroDe([&] { i.nfse.CancelarNFSe(QStringLiteral("1"), QStringLiteral("77")); }),
                  "ERRO: Nenhuma NFS-e carregada ao componente")
            << p;
        EXPECT_TRUE(i.server->received().isEmpty()) << p;
    }
}

// Runs the openssl command, discards its output and returns its exit code, or -1 if the process
// crashed. Callers compare with 0.
int openssl(const QStringList &argumentos)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(QStringLiteral("openssl"), argumentos);
    // -1 waits without a time limit, so the exit code is read only once the process has ended.
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

TEST(CancelamentoNFSe, NomesDosArquivosFicamNaPasta)
{
    Instalacao i;
    // Numbers given by the caller become part of file names. The path parts must be dropped:
    // "../../x77" is stored as "x77-ped-can.xml", and number "../9" with series "A/" gives
    // "9A-con-nfse-rps.xml".
    erroDe([&] { i.nfse.CancelarNFSe(QStringLiteral("1"), QStringLiteral("../../x77")); });
    erroDe([&] { i.nfse.ConsultarNFSeporRps(QStringLiteral("../9"), QStringLiteral("A/"), QStringLiteral("1")); });
    EXPECT_FALSE(i.ler("/x77-ped-can.xml").isEmpty());
    EXPECT_FALSE(i.ler("/9A-con-nfse-rps.xml").isEmpty());
    for (const QString &a : i.arquivos())
        EXPECT_TRUE(a.startsWith(i.dir.path())) << a.toStdString();
}

struct CasoTags {
    // Names the test without an index, so each provider may appear only once in this table.
    const char *provedor;
    const char *inicio; // how the cancellation body opens
};

class TagsCancelamentoNFSe : public ::testing::TestWithParam<CasoTags> {};

TEST_P(TagsCancelamentoNFSe, AberturaDoProvedor)
{
    Instalacao i(QString::fromLatin1(GetParam().provedor), QStringLiteral("2.04"), QStringLiteral("ELv2"));
    i.nfse.Configuracoes()->Geral()->Emitente().WebChaveAcesso = QStringLiteral("chave");
    // Given with punctuation on purpose: the row that sends UnidadeGestora expects the digits
    // alone, "04092706000181".
    i.nfse.Configuracoes()->Geral()->CNPJPrefeitura = QStringLiteral("04.092.706/0001-81");
    erroDe([&] { i.nfse.CancelarNFSe(QStringLiteral("1"), QStringLiteral("77")); });
    const QString d = i.nfse.WebServices().CancNFSe.DadosMsg;
    // Only the opening is compared, and the failure text is cut to 250 characters because the full
    // body is long.
    EXPECT_TRUE(d.startsWith(QString::fromUtf8(GetParam().inicio))) << d.left(250).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, TagsCancelamentoNFSe,
    ::testing::Values(
        CasoTags{"ELv2", "<CancelarNfseEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><Pedido>"},
        CasoTags{"Pronimv2", "<CancelarNfseEnvio><Pedido>"},
        CasoTags{"Agili", "<CancelarNfseEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><UnidadeGestora>04092706000181"
                          "</UnidadeGestora>"},
        CasoTags{"DSFSJC", "<CancelarNfseEnvio xmlns=\"http:/www.abrasf.org.br/nfse.xsd\" xmlns:ns3="},
        CasoTags{"DBSeller", "<CancelarNfse><CancelarNfseEnvio xmlns="}),
    [](const ::testing::TestParamInfo<CasoTags> &i) { return std::string(i.param.provedor); });

// The certificate's public key verifies an RSA-SHA1 signature of `texto`.
bool verificaComCertificado(const QByteArray &texto, const QByteArray &assinaturaBase64, const QTemporaryDir &dir)
{
    // Fixed names inside the directory, so a second call with the same directory overwrites the
    // files of the first.
    const QString cert = dir.filePath("cert.pem"), pub = dir.filePath("pub.pem"), dados = dir.filePath("dados"),
                  sig = dir.filePath("sig");
    for (const auto &[nome, conteudo] : {std::pair{cert, pkiNFSe().cliente.certPem}, std::pair{dados, texto},
                                         std::pair{sig, QByteArray::fromBase64(assinaturaBase64)}}) {
        // The file object is destroyed at the end of each round, which flushes and closes it;
        // openssl would otherwise read incomplete files.
        QFile f(nome);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
    }
    // dgst verifies against a public key, not a certificate, so the key is extracted first and the
    // next command depends on its file.
    openssl({"x509", "-in", cert, "-pubkey", "-noout", "-out", pub});
    return openssl({"dgst", "-sha1", "-verify", pub, "-signature", sig, dados}) == 0;
}

TEST(CancelamentoNFSe, AssinaturaDoSPComAChaveDoCertificado)
{
    Instalacao sp(QStringLiteral("SP"), QStringLiteral("2.04"), QStringLiteral("ELv2"));
    erroDe([&] { sp.nfse.CancelarNFSe(QStringLiteral("1"), QStringLiteral("77")); });
    const QString corpo = sp.nfse.WebServices().CancNFSe.DadosMsg;
    // 24 is the length of the opening tag, so ini points just past it. If the tag is missing,
    // indexOf gives -1 and ini is 23, which the assertion below rejects before mid is used.
    const qsizetype ini = corpo.indexOf("<AssinaturaCancelamento>") + 24;
    ASSERT_GT(ini, 24) << corpo.toStdString();
    const QString assinatura = corpo.mid(ini, corpo.indexOf("</AssinaturaCancelamento>") - ini);
    // The signed text is the municipal registration padded to 8 digits followed by the note number
    // padded to 12: "00012345" and "000000000077".
    EXPECT_TRUE(verificaComCertificado("00012345000000000077", assinatura.toLatin1(), sp.dir));
    // The same signature checked against note 78 has to fail, which shows that the check above
    // depends on the signed text.
    EXPECT_FALSE(verificaComCertificado("00012345000000000078", assinatura.toLatin1(), sp.dir));
}

TEST(SubstituicaoNFSe, NovaNotaAplicadaEAAntigaCancelada)
{
    Instalacao i;
    const QString antiga = emitir(i, 48);
    // emitir left the list empty, so RPS 49 is the only note loaded and becomes the replacement.
    // The old note is named by its number alone.
    i.adicionarRps(49);
    ASSERT_TRUE(i.nfse.SubstituirNFSe(QStringLiteral("1"), antiga, QStringLiteral("Valor errado")))
        << i.prefeitura.erros().join('\n').toStdString();
    EXPECT_TRUE(i.prefeitura.erros().isEmpty()) << i.prefeitura.erros().join('\n').toStdString();
    const NotaFiscal &n = i.nfse.NotasFiscais().Items(0);
    EXPECT_TRUE(n.Confirmada);
    // The double numbers notes consecutively, so the replacement gets the number right after the
    // old one.
    EXPECT_EQ(n.NFSe().Numero, QString::number(antiga.toInt() + 1));
    // Fatal because at(0) is read next. Index 0 is the old note, which must be cancelled and point
    // to its replacement.
    ASSERT_EQ(i.prefeitura.rps().size(), 2);
    EXPECT_TRUE(i.prefeitura.rps().at(0).cancelada);
    EXPECT_EQ(i.prefeitura.rps().at(0).substituta, n.NFSe().Numero);
    const QString corpo = i.prefeitura.corpos("SubstituirNfseEnvio").at(0);
    EXPECT_TRUE(corpo.contains("<SubstituicaoNfse Id=\"sub" + antiga + "\"><Pedido>")) << corpo.left(300).toStdString();
    EXPECT_FALSE(i.ler("/" + antiga + "-ped-sub.xml").isEmpty());
}

TEST(SubstituicaoNFSe, AtributoRpsEGruposDeProvedores)
{
    Instalacao tecnos(QStringLiteral("Tecnos"), QStringLiteral("2.04"), QStringLiteral("ELv2"));
    tecnos.semValidacao();
    tecnos.adicionarRps(1);
    erroDe([&] { tecnos.nfse.SubstituirNFSe(QStringLiteral("1"), QStringLiteral("55")); });
    // This provider takes the bare number of the replaced note as the Id, while the default layout
    // above puts "sub" in front of it.
    EXPECT_TRUE(tecnos.nfse.WebServices().SubNFSe.DadosMsg.contains("<SubstituicaoNfse Id=\"55\">"));

    Instalacao sem;
    // With no identifier name configured, the Id attribute disappears altogether instead of being
    // written empty.
    sem.reescreverIni("Identificador=Id\n", "Identificador=\n");
    sem.semValidacao();
    sem.adicionarRps(2);
    sem.adicionarRps(3);
    erroDe([&] { sem.nfse.SubstituirNFSe(QStringLiteral("1"), QStringLiteral("55")); });
    const QString d = sem.nfse.WebServices().SubNFSe.DadosMsg;
    EXPECT_TRUE(d.contains("<SubstituicaoNfse><Pedido>")) << d.left(300).toStdString();
    // Kept to check the order of the body: the cancellation request has to close before the first
    // Rps begins.
    const qsizetype pedido = d.indexOf("</Pedido>");
    EXPECT_GT(pedido, 0);
    // Both loaded notes are sent as replacements in the one request, each in its own Rps element.
    EXPECT_EQ(d.count("<Rps><InfDeclaracaoPrestacaoServico"), 2);
    EXPECT_GT(d.indexOf("<Rps>"), pedido);
    EXPECT_TRUE(d.endsWith("</Rps></SubstituicaoNfse></SubstituirNfseEnvio>")) << d.right(120).toStdString();

    Instalacao siat(QStringLiteral("Siat"), QStringLiteral("2.04"), QStringLiteral("ELv2"));
    siat.semValidacao();
    siat.versaoDoProvedor(false);
    // The note's own number, 44, differs from the 55 being replaced, so the Id checked below shows
    // that the fragment is built from the loaded note.
    siat.adicionarRps(4).NFSe().Numero = QStringLiteral("44");
    erroDe([&] { siat.nfse.SubstituirNFSe(QStringLiteral("1"), QStringLiteral("55"), QStringLiteral("Tomador errado")); });
    const QString v = siat.nfse.WebServices().SubNFSe.vNotas;
    EXPECT_TRUE(v.startsWith("<Nota Id=\"nota:44\">")) << v.toStdString();
    // The reason passed to the call is written into the note's fragment itself, and that fragment
    // has no Rps element at all.
    EXPECT_TRUE(v.contains("<MotivoCancelamento>Tomador errado</MotivoCancelamento>"));
    EXPECT_FALSE(v.contains("<Rps"));
}

} // namespace

} // namespace quelvar::nfse::teste
