/*
 * Exercises loading the NFS-e settings through SetCodigoMunicipio, which finds the municipality's
 * section in Cidades.ini and then reads the INI file of the provider named there. Most checks
 * write small INI files to a temporary folder, point both path settings at it, set a code and
 * compare the resulting fields. The paths have to be set before a nonzero code, because the setter
 * reads the files at once and reports failure by exception. Other tests cover values kept between
 * loads, output folders, copying of the issuer data, and the INI files shipped in the source tree.
 */
#include "nfse/config/TConfiguracoesNFSe.h"
#include "nfse/conversao/EFxNFSeException.h"

#include "platform/core/ArquivoIni.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

using namespace quelvar::nfse;

namespace {

// A fixture folder of its own per case: the municipality file and the provider files it names.
struct Pasta {
    // Owns the folder on disk: QTemporaryDir deletes it with its files when the Pasta goes out of
    // scope, so the Pasta must outlive the loads that read from it.
    QTemporaryDir dir;
    // ASSERT_TRUE leaves only this helper, not the calling test; a file that can't be opened is
    // recorded as a failure and the test goes on. The QFile destructor closes the file, so the
    // contents are on disk before the caller loads them.
    void gravar(const QString &nome, const QByteArray &conteudo)
    {
        QFile f(dir.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
    }
    // Only sets paths, so files may be written before or after it, as long as they exist when the
    // code is set.
    void apontar(TGeralConfNFSe &g) const
    {
        g.PathIniCidades = dir.path();
        g.PathIniProvedor = dir.path();
    }
};

// Each section serves particular cases: 1111111 has both URL names, 2222222 both banks, 3333333
// its own VersaoDados, and 4444444 shares Ginfes with 1111111 to test a second load. 5555555 names
// an unknown provider and 6666666 names none; 7777777 is left out on purpose, so adding it would
// break the failure test.
const QByteArray kCidades = "[1111111]\nProvedor=Ginfes\nNome=Primeira\nUF=SP\nNomeURL_H=hom1\nNomeURL_P=pro1\n"
                            "[2222222]\nProvedor=ISSFortaleza\nNome=Fortaleza\nUF=CE\nBanco_P=BANCOP\nBanco_H=BANCOH\n"
                            "[3333333]\nProvedor=SP\nNome=Sao Paulo\nVersaoDados=3.00\n"
                            "[4444444]\nProvedor=Ginfes\nNomeURL_P=pro4\n"
                            "[5555555]\nProvedor=Desconhecido\n"
                            "[6666666]\nNome=Sem provedor\n"
                            "[8888888]\nProvedor=NotaBlu\n";

// One row of the table: codigo picks both the section of kCidades and, through arquivoDo, the name
// under which provedor is written; verificar runs after the load has finished.
struct Caso {
    const char *nome;
    int codigo;
    QByteArray provedor; // the contents of the file the municipality names
    std::function<void(const TGeralConfNFSe &)> verificar;
};

// Must agree with the Provedor keys in kCidades. A new municipality with another provider needs
// its own case here, or its contents land in Ginfes.ini and the load looks for a file that isn't
// there.
const char *arquivoDo(int codigo)
{
    switch (codigo) {
    case 2222222: return "ISSFortaleza.ini";
    case 3333333: return "SP.ini";
    case 8888888: return "NotaBlu.ini";
    default: return "Ginfes.ini";
    }
}

TEST(ConfigMunicipioNFSe, LeituraDosArquivos)
{
    // Rows with one-line checks pin these rules. Layout=ABRASF becomes ABRASFv1 with VersaoXML
    // 1.00 and ABRASFv2 with 2.02; a missing Layout with 2.00 also gives ABRASFv2, while GINFES is
    // kept as written. Message templates join Texto1, Texto2 and so on until FIM or the first
    // missing number: <a>, <b/>, FIM, <c/> gives <a><b/>, a missing Texto2 leaves just <a>, and a
    // missing Texto1 gives an empty template.
    const Caso casos[] = {
        {"Fortaleza", 2222222, "[Geral]\nVersaoSoap=1.1\n",
         [](const TGeralConfNFSe &g) {
             // The provider name and the enum value are separate: ISSFortaleza is handled as
             // proGINFES, yet xProvedor keeps the name that selects ISSFortaleza.ini.
             EXPECT_EQ(g.Provedor(), TnfseProvedor::proGINFES);
             EXPECT_EQ(g.xProvedor(), "ISSFortaleza");
             EXPECT_EQ(g.ConfigGeral().VersaoSoap, "1.1");
             EXPECT_EQ(g.Banco_P(), "BANCOP");
             EXPECT_EQ(g.Banco_H(), "BANCOH");
         }},
        {"bancos ausentes", 1111111, "",
         [](const TGeralConfNFSe &g) {
             // Only the Banco_H field has a fallback value; a missing Banco_P stays empty.
             EXPECT_EQ(g.Banco_H(), "BANCO_DEMONSTRACAO");
             EXPECT_EQ(g.Banco_P(), "");
             EXPECT_EQ(g.xMunicipio(), "Primeira");
             EXPECT_EQ(g.xUF(), "SP");
         }},
        {"versao do municipio vence", 3333333, "[XML]\nVersaoDados=1.00\nVersaoAtrib=2\n",
         [](const TGeralConfNFSe &g) {
             // The municipality's 3.00 beats the provider's 1.00, while VersaoAtrib, absent from
             // the municipality's section, still comes from the provider file.
             EXPECT_EQ(g.ConfigXML().VersaoDados, "3.00");
             EXPECT_EQ(g.ConfigXML().VersaoAtrib, "2");
         }},
        {"ABRASF 1.00", 1111111, "[XML]\nLayout=ABRASF\nVersaoXML=1.00\n",
         [](const TGeralConfNFSe &g) { EXPECT_EQ(g.ConfigXML().Layout, "ABRASFv1"); }},
        {"ABRASF 2.02", 1111111, "[XML]\nLayout=ABRASF\nVersaoXML=2.02\n",
         [](const TGeralConfNFSe &g) { EXPECT_EQ(g.ConfigXML().Layout, "ABRASFv2"); }},
        {"layout ausente", 1111111, "[XML]\nVersaoXML=2.00\n",
         [](const TGeralConfNFSe &g) { EXPECT_EQ(g.ConfigXML().Layout, "ABRASFv2"); }},
        {"layout proprio", 1111111, "[XML]\nLayout=GINFES\nVersaoXML=1.00\n",
         [](const TGeralConfNFSe &g) { EXPECT_EQ(g.ConfigXML().Layout, "GINFES"); }},
        {"quebra ENTER", 1111111, "[Geral]\nQuebradeLinha=ENTER\nPrefixo3= ns3: \nUseCertificado=1\n",
         [](const TGeralConfNFSe &g) {
             // ENTER is a keyword for CR LF; another value such as the bar in the next row is
             // taken literally.
             EXPECT_EQ(g.ConfigGeral().QuebradeLinha, "\r\n");
             // The blanks around the value in the file are trimmed.
             EXPECT_EQ(g.ConfigGeral().Prefixo3, "ns3:");
             EXPECT_TRUE(g.ConfigGeral().UseCertificateHTTP);
         }},
        {"quebra barra", 1111111, "[Geral]\nQuebradeLinha=|\n",
         [](const TGeralConfNFSe &g) { EXPECT_EQ(g.ConfigGeral().QuebradeLinha, "|"); }},
        {"um endereco para todos", 1111111, "[URL_P]\nRecepcaoLoteRPS=https://%NomeURL_P%.exemplo/ws\n",
         [](const TGeralConfNFSe &g) {
             const TConfigURL &u = g.ConfigURL();
             // With only RecepcaoLoteRPS given, the other services listed here inherit its
             // address, after %NomeURL_P% has been replaced by pro1 from the municipality's
             // section.
             for (const QString *e : {&u.ProRecepcaoLoteRPS, &u.ProConsultaSitLoteRPS, &u.ProConsultaLoteRPS,
                                      &u.ProConsultaNFSeRPS, &u.ProConsultaNFSe, &u.ProCancelaNFSe, &u.ProGerarNFSe,
                                      &u.ProRecepcaoSincrono, &u.ProSubstituiNFSe, &u.ProAbrirSessao,
                                      &u.ProFecharSessao, &u.ProConsultaURL})
                 EXPECT_EQ(*e, "https://pro1.exemplo/ws");
             // The sequence query is outside that inheritance, and production addresses don't
             // spill over into the test environment.
             EXPECT_EQ(u.ProConsultaSeqRPS, "");
             EXPECT_EQ(u.HomRecepcaoLoteRPS, "");
         }},
        {"enderecos do municipio", 1111111,
         "[URL_H]\nRecepcaoLoteRPS=geral\nConsultaNFSe=geral-cons\nRecepcaoLoteRPS_1111111=h://%NomeURL_H%/rec\n"
         "CancelaNFSe_1111111=h://canc\n",
         [](const TGeralConfNFSe &g) {
             // A key ending in the municipality code wins over the plain one, and its placeholder
             // is expanded to hom1.
             EXPECT_EQ(g.ConfigURL().HomRecepcaoLoteRPS, "h://hom1/rec");
             // The general geral-cons is passed over: with no ConsultaNFSe_1111111 key, the query
             // falls back to the municipality's own reception address rather than to the general
             // entry.
             EXPECT_EQ(g.ConfigURL().HomConsultaNFSe, "h://hom1/rec");
             EXPECT_EQ(g.ConfigURL().HomCancelaNFSe, "h://canc");
         }},
        {"modelo com FIM", 1111111, "[CabecalhoMsg]\nTexto1=<a>\nTexto2=<b/>\nTexto3=FIM\nTexto4=<c/>\n",
         [](const TGeralConfNFSe &g) { EXPECT_EQ(g.ConfigEnvelope().CabecalhoMsg, "<a><b/>"); }},
        {"modelo com lacuna", 1111111, "[Recepcionar]\nTexto1=<a>\nTexto3=<c/>\n",
         [](const TGeralConfNFSe &g) { EXPECT_EQ(g.ConfigEnvelope().Recepcionar.Envelope, "<a>"); }},
        {"modelo vazio", 1111111, "[RetornoNFSe]\nTexto2=<x/>\n",
         [](const TGeralConfNFSe &g) { EXPECT_EQ(g.ConfigGeral().RetornoNFSe, ""); }},
        {"sem SoapAction", 1111111, "",
         [](const TGeralConfNFSe &g) {
             const TConfigSoapAction &a = g.ConfigSoapAction();
             // Without a [SoapAction] section each of these actions reads as an asterisk, not as
             // an empty string.
             for (const QString *e : {&a.Teste, &a.Recepcionar, &a.ConsSit, &a.ConsLote, &a.ConsNFSeRps, &a.ConsNFSe,
                                      &a.Cancelar, &a.Gerar, &a.RecSincrono, &a.Substituir, &a.AbrirSessao,
                                      &a.FecharSessao, &a.ConsURL})
                 EXPECT_EQ(*e, "*");
         }},
        {"link do municipio", 1111111, "[LinkNFSe]\nProducao=*******\nProducao_1111111=https://%NomeURL_P%/v\n",
         [](const TGeralConfNFSe &g) { EXPECT_EQ(g.ConfigGeral().ProLinkNFSe, "https://pro1/v"); }},
        {"link do municipio ausente", 1111111, "[LinkNFSe]\nProducao=*******\nHomologacao=h/%NomeURL_H%\n",
         [](const TGeralConfNFSe &g) {
             // The row of asterisks in the general key yields an empty link, unless a key with the
             // municipality code replaces it as in the row before. An ordinary general value is
             // used, with its placeholder expanded.
             EXPECT_EQ(g.ConfigGeral().ProLinkNFSe, "");
             EXPECT_EQ(g.ConfigGeral().HomLinkNFSe, "h/hom1");
         }},
        {"envelopes e padroes", 1111111,
         "[XML]\nCabecalho=1\n[ConsSit]\nTagGrupo=Outro\n[Teste]\nTagGrupo=NaoLido\n[Cancelar]\nDadosStr=1\n",
         [](const TGeralConfNFSe &g) {
             const TConfigEnvelope &e = g.ConfigEnvelope();
             // No [ConsURL] section is written, so these are built-in defaults; the [ConsSit] row
             // shows that the file can replace them.
             EXPECT_EQ(e.ConsURL.TagGrupo, "ConsultarUrlVisualizacaoNfseEnvio");
             EXPECT_EQ(e.ConsURL.DocElemento, "ConsultarUrlVisualizacaoNfseEnvio");
             EXPECT_EQ(e.ConsSit.TagGrupo, "Outro");
             EXPECT_EQ(e.Teste.TagGrupo, ""); // Ginfes has no test envelope
             EXPECT_EQ(e.Substituir.InfElemento, "InfPedidoCancelamento");
             EXPECT_EQ(e.Gerar.TagElemento, "Rps");
             // Cabecalho=1 under [XML] reaches an envelope that has no section of its own, whereas
             // DadosStr=1 under [Cancelar] affects Cancelar and leaves Recepcionar false.
             EXPECT_TRUE(e.Recepcionar.CabecalhoStr);
             EXPECT_FALSE(e.Recepcionar.DadosStr);
             EXPECT_TRUE(e.Cancelar.DadosStr);
         }},
        {"teste de SP", 3333333, "[Teste]\nTagGrupo=PedidoEnvioLoteRPS\nTexto1=<t/>\n",
         [](const TGeralConfNFSe &g) {
             // Unlike Ginfes, where [Teste] is ignored, SP and NotaBlu do read that section, both
             // the group tag and the template.
             EXPECT_EQ(g.ConfigEnvelope().Teste.TagGrupo, "PedidoEnvioLoteRPS");
             EXPECT_EQ(g.ConfigEnvelope().Teste.Envelope, "<t/>");
         }},
        {"teste de NotaBlu", 8888888, "[Teste]\nTagGrupo=PedidoEnvioLoteRPS\n",
         [](const TGeralConfNFSe &g) { EXPECT_EQ(g.ConfigEnvelope().Teste.TagGrupo, "PedidoEnvioLoteRPS"); }},
        {"schemas do municipio", 1111111,
         "[Schemas]\nValidar=0\nServicoEnviar=geral.xsd\nCabecalho_1111111=cab.xsd\nServicoConsURL_1111111=url.xsd\n",
         [](const TGeralConfNFSe &g) {
             EXPECT_FALSE(g.ConfigSchemas().Validar);
             EXPECT_EQ(g.ConfigSchemas().Cabecalho, "cab.xsd");
             // ServicoEnviar has only a general key here, and geral.xsd is not used once the file
             // holds schema keys for the municipality.
             EXPECT_EQ(g.ConfigSchemas().ServicoEnviar, "");
             // The key in the file is spelled ServicoConsURL, the field ServicoConURL.
             EXPECT_EQ(g.ConfigSchemas().ServicoConURL, "url.xsd");
         }},
        {"namespace e assinar", 1111111,
         "[NameSpace]\nProducao=http://%NomeURL_P%/ns\nHomologacao_1111111=http://%NomeURL_H%/h\n"
         "[XML]\nNameSpace=  http://x  \n[Assinar]\nRPS=1\nLote=abc\nConsURL=7\n[Remover]\nEComercial=1\n"
         "[GrupoMsgRet]\nConsNFSeRPS=ConsultarNfseRpsResposta\n",
         [](const TGeralConfNFSe &g) {
             EXPECT_EQ(g.ConfigNameSpace().Producao, "http://pro1/ns");
             EXPECT_EQ(g.ConfigNameSpace().Homologacao, "http://hom1/h");
             EXPECT_EQ(g.ConfigXML().NameSpace, "http://x");
             EXPECT_TRUE(g.ConfigAssinar().RPS);
             // Flags are read as numbers: 1 and 7 count as true, while abc, which is no number,
             // counts as false.
             EXPECT_FALSE(g.ConfigAssinar().Lote);
             EXPECT_TRUE(g.ConfigAssinar().ConsURL);
             EXPECT_TRUE(g.ConfigRemover().EComercial);
             EXPECT_EQ(g.ConfigGrupoMsgRet().ConsNFSeRps, "ConsultarNfseRpsResposta");
         }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh folder and configuration per row matter, since a configuration keeps some values
        // from an earlier load and one row could otherwise satisfy the next.
        Pasta pasta;
        pasta.gravar(QStringLiteral("Cidades.ini"), kCidades);
        pasta.gravar(QString::fromLatin1(arquivoDo(c.codigo)), c.provedor);
        TConfiguracoesNFSe conf;
        pasta.apontar(*conf.Geral());
        conf.Geral()->SetCodigoMunicipio(c.codigo);
        c.verificar(*conf.Geral());
    }
}

TEST(ConfigMunicipioNFSe, FalhasNomeiamOArquivoOuOMunicipio)
{
    Pasta pasta;
    TConfiguracoesNFSe conf;
    TGeralConfNFSe &g = *conf.Geral();
    pasta.apontar(g);
    try {
        g.SetCodigoMunicipio(1111111);
        // Reached only if nothing was thrown; an exception of another type escapes the catch and
        // is reported by the test framework.
        FAIL();
    } catch (const EFxNFSeException &e) {
        EXPECT_EQ(e.Message(), "Arquivo de Parâmetro não encontrado: " + QDir(pasta.dir.path()).filePath("Cidades.ini"));
    }
    // A missing Cidades.ini stops the load before the provider or name is touched.
    EXPECT_EQ(g.Provedor(), TnfseProvedor::proNenhum);
    EXPECT_EQ(g.xMunicipio(), "");

    pasta.gravar(QStringLiteral("Cidades.ini"), kCidades);
    // Unknown provider, no Provedor key and no section at all give the same message, which carries
    // the code instead of a file name.
    for (int codigo : {5555555, 6666666, 7777777}) {
        try {
            g.SetCodigoMunicipio(codigo);
            FAIL() << codigo;
        } catch (const EFxNFSeException &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Código do Municipio [%1] não Encontrado.").arg(codigo));
        }
    }
    try {
        g.SetCodigoMunicipio(1111111); // Ginfes.ini is missing
        FAIL();
    } catch (const EFxNFSeException &e) {
        EXPECT_EQ(e.Message(), "Arquivo de Parâmetro não encontrado: " + QDir(pasta.dir.path()).filePath("Ginfes.ini"));
    }
    EXPECT_EQ(g.Provedor(), TnfseProvedor::proGINFES); // what was read before the failure stays
    EXPECT_EQ(g.xMunicipio(), "Primeira");
}

TEST(ConfigMunicipioNFSe, ZeroNaoLeNadaEASegundaCargaGuardaOQueNaoLe)
{
    Pasta pasta;
    pasta.gravar(QStringLiteral("Cidades.ini"), kCidades);
    // Teste has only a general key, Recepcionar a general and a municipal one, and ConsSit only a
    // municipal one, so the two loads below can be told apart.
    pasta.gravar(QStringLiteral("Ginfes.ini"),
                 "[SoapAction]\nTeste=acaoTesteA\nRecepcionar=recA\nRecepcionar_4444444=recB\nConsSit_4444444=sitB\n");
    TConfiguracoesNFSe conf;
    TGeralConfNFSe &g = *conf.Geral();
    g.SetCodigoMunicipio(0); // no folder set: would fail if it read anything
    EXPECT_EQ(g.CodigoMunicipio(), 0);
    EXPECT_EQ(g.Provedor(), TnfseProvedor::proNenhum);

    pasta.apontar(g);
    g.SetCodigoMunicipio(1111111);
    EXPECT_EQ(g.ConfigSoapAction().Teste, "acaoTesteA");
    EXPECT_EQ(g.ConfigSoapAction().Recepcionar, "recA");
    g.SetCodigoMunicipio(4444444);
    // The second load finds no Teste_4444444, and the value from the first load survives.
    // Cancelar, also without a key, is an asterisk, so not finding a key has different results for
    // different fields.
    EXPECT_EQ(g.ConfigSoapAction().Teste, "acaoTesteA");
    EXPECT_EQ(g.ConfigSoapAction().Recepcionar, "recB");
    EXPECT_EQ(g.ConfigSoapAction().ConsSit, "sitB");
    EXPECT_EQ(g.ConfigSoapAction().Cancelar, "*");
    // Going back to zero clears nothing: the actions of 4444444 remain.
    g.SetCodigoMunicipio(0);
    EXPECT_EQ(g.ConfigSoapAction().Recepcionar, "recB");
}

TEST(ConfigMunicipioNFSe, ConfiguracoesEPastas)
{
    TConfiguracoesNFSe conf;
    EXPECT_EQ(conf.WebServices()->ResourceName, "FxNFSeServicos");
    EXPECT_TRUE(conf.Geral()->PathIniCidades.isEmpty());
    EXPECT_TRUE(conf.Geral()->PathIniProvedor.isEmpty());
    TArquivosConfNFSe &a = *conf.Arquivos();
    // The four flags share one assertion, so a failure doesn't tell which of them started out
    // true.
    EXPECT_FALSE(a.EmissaoPathNFSe || a.SalvarApenasNFSeProcessadas || a.NomeLongoNFSe || a.TabServicosExt);

    QTemporaryDir dir;
    a.PathGer = dir.filePath("ger");
    // The getter creates the folder as well as naming it; nothing else in the test makes ger or
    // Recibos.
    const QString rps = a.GetPathRPS();
    EXPECT_EQ(rps, dir.filePath("ger") + "/Recibos");
    EXPECT_TRUE(QDir(rps).exists());
    a.AdicionarLiteral = true;
    // With the ordering list emptied, AdicionarLiteral puts the NFSe level between the base folder
    // and Recibos.
    a.OrdenacaoPath.Clear();
    EXPECT_EQ(a.GetPathRPS(), dir.filePath("ger") + "/NFSe/Recibos");
    // Once PathNFSe is set, notes go to its Notas subfolder without the NFSe level, even though
    // AdicionarLiteral is still true.
    a.PathNFSe = dir.filePath("notas");
    const QString notas = a.GetPathNFSe();
    EXPECT_EQ(notas, dir.filePath("notas") + "/Notas");
    EXPECT_TRUE(QDir(notas).exists());
    EXPECT_FALSE(QDir(dir.filePath("notas/NFSe")).exists());
}

TEST(ConfigMunicipioNFSe, AtribuicaoDoEmitente)
{
    TEmitenteConfNFSe origem, destino;
    // Each field gets a different digit, so the joined string compared below exposes a field that
    // was skipped or swapped, not just an empty one.
    origem.CNPJ = "1";
    origem.InscMun = "2";
    origem.RazSocial = "3";
    origem.WebUser = "4";
    origem.WebSenha = "5";
    origem.WebFraseSecr = "6";
    origem.WebChaveAcesso = "7";
    origem.DadosEmitente.NomeFantasia = "Fantasia";
    origem.DadosEmitente.Email = "a@b";
    origem.DadosSenhaParams().New()->Param = "p";
    destino.DadosSenhaParams().New()->Param = "meu";
    destino.Assign(origem);
    EXPECT_EQ(destino.CNPJ + destino.InscMun + destino.RazSocial + destino.WebUser + destino.WebSenha +
                  destino.WebFraseSecr + destino.WebChaveAcesso,
              "1234567");
    EXPECT_EQ(destino.DadosEmitente.NomeFantasia, "Fantasia");
    EXPECT_EQ(destino.DadosEmitente.Email, "a@b");
    // Assign leaves the password parameters alone: the destination keeps its single entry, meu,
    // and p is neither copied nor appended. The count is asserted first so that Items(0) isn't
    // reached on an empty list.
    ASSERT_EQ(destino.DadosSenhaParams().Count(), 1);
    EXPECT_EQ(destino.DadosSenhaParams().Items(0)->Param, "meu");
}

} // namespace

namespace {

// The files shipped with the program: every municipality they list loads its provider.
TEST(ConfigMunicipioNFSe, ArquivosDistribuidos)
{
    const QString pasta = QStringLiteral(QUELVAR_SOURCE_DIR "/nfse/data/ArqINI");
    const ArquivoIni cidades(pasta + QStringLiteral("/Cidades.ini"));
    // Stops here if the file is missing; the loop below would otherwise have no sections to go
    // through and check nothing.
    ASSERT_TRUE(cidades.existe());
    const QStringList secoes = cidades.secoes();
    EXPECT_GT(secoes.size(), 90);
    for (const QString &secao : secoes) {
        // A new object per section keeps the provider of the previous municipality from hiding a
        // load that set none.
        TConfiguracoesNFSe conf;
        TGeralConfNFSe &g = *conf.Geral();
        g.PathIniCidades = pasta;
        g.PathIniProvedor = pasta;
        EXPECT_NO_THROW(g.SetCodigoMunicipio(secao.toInt())) << secao.toStdString();
        // Also catches a section name that isn't a number: toInt gives 0, which loads nothing
        // without throwing, and the provider stays proNenhum.
        EXPECT_NE(g.Provedor(), TnfseProvedor::proNenhum) << secao.toStdString();
    }
    // From here one object goes through several codes in turn, so these checks also show that a
    // later load replaces the provider, layout and actions of the earlier one.
    TConfiguracoesNFSe conf;
    TGeralConfNFSe &g = *conf.Geral();
    g.PathIniCidades = pasta;
    g.PathIniProvedor = pasta;
    g.SetCodigoMunicipio(3550308);
    EXPECT_EQ(g.Provedor(), TnfseProvedor::proSP);
    EXPECT_EQ(g.xMunicipio(), "São Paulo");
    g.SetCodigoMunicipio(2304400);
    EXPECT_EQ(g.Provedor(), TnfseProvedor::proGINFES);
    EXPECT_EQ(g.xProvedor(), "ISSFortaleza");
    g.SetCodigoMunicipio(3518800);
    EXPECT_EQ(g.xProvedor(), "Ginfes");
    EXPECT_EQ(g.ConfigURL().ProConsultaNFSe, "https://producao.ginfes.com.br/ServiceGinfesImpl");
    EXPECT_EQ(g.ConfigXML().Layout, "ABRASFv1");
    g.SetCodigoMunicipio(1100205); // an ABRASF 2 provider: actions and envelopes from the national WSDL
    EXPECT_EQ(g.ConfigXML().Layout, "ABRASFv2");
    EXPECT_EQ(g.ConfigXML().VersaoDados, "2.04");
    EXPECT_EQ(g.ConfigSoapAction().Recepcionar, "http://nfse.abrasf.org.br/RecepcionarLoteRps");
    EXPECT_EQ(g.ConfigSoapAction().ConsSit, "*");
    EXPECT_TRUE(g.ConfigEnvelope().RecSincrono.DadosStr);
    // The %CabMsg% marker must still be in the template after loading, as loading expands the URL
    // names but not the message parts.
    EXPECT_TRUE(g.ConfigEnvelope().RecSincrono.Envelope.contains(
        "<nfse:RecepcionarLoteRpsSincronoRequest><nfseCabecMsg>%CabMsg%</nfseCabecMsg>"));
    EXPECT_EQ(g.ConfigSchemas().ServicoEnviarSincrono, "nfse_v2-04.xsd");
}

} // namespace
