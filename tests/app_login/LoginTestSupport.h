/*
 * Gives the login tests doubles that write down what is asked of them and a fixture with a
 * database and a throwaway program folder. Calls made through the service interfaces end as short
 * strings in one list, ServicosFalsos::chamadas, so a test can compare order and arguments across
 * services, while the screen double keeps its last values and counters in public fields. The
 * fixture points two environment variables at folders under one temporary directory and unsets
 * them at tear-down. A test sets the answers it wants on the doubles first, then runs the login
 * code, then reads the fields.
 */
#pragma once
// Shared pieces of the login tests: a fresh database of the program's schema (SQLite and PostgreSQL), a
// program folder of its own with "Vandrel.ini", the main form and the services as recording doubles.
#include "app/login/ConfiguracaoPrincipal.h"
#include "app/login/ServicosLogin.h"
#include "domain/schema/Migracoes.h"
#include "domain/schema/PrimeiroUso.h"
#include "platform/db/Migration.h"
#include "platform/db/Query.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "domain_schema/EsquemaTestSupport.h"
#include "platform_db/DbTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace logintest {

// Does nothing when an application object already exists, since Qt allows one per process, so any
// fixture may call it in any order. The argc and argv variables are static because QApplication
// keeps references to them for its whole life.
inline void garantirAplicacao() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char nome[] = "quelvar-test";
  static char *argv[] = {nome, nullptr};
  static QApplication *app = new QApplication(argc, argv); // never destroyed: Qt SQL's globals go first
  (void)app;
}

// The users' password transform as the tests see it: a shift per position, like the real one.
inline QString cifrar(const QString &senha) {
  // With "abc123" the shifts are 8, 9, 10, 11, 12 and 13, which gives "ikm<>@". The cut to six
  // characters comes last, so passwords that differ only after the sixth character give the same
  // result.
  QString r;
  for (int i = 0; i < senha.size(); ++i) r += QChar(char16_t(senha[i].unicode() + 7 + i + 1));
  return r.left(6);
}

// Stands in for the main form and keeps what the login last set on it. Methods with an empty body
// are accepted and leave no trace, so a test can't tell whether they were called.
class TelaFalsa : public ITelaPrincipalLogin {
public:
  void habilitar(bool h) override { habilitada = h; ++habilitacoes; }
  void fecharAplicacao(int codigo) override { fechada = true, codigoSaida = codigo; }
  // The panel number indexes a three-element array directly, so it must be 0, 1 or 2.
  void definirPainelStatus(int painel, const QString &t) override { paineis[painel] = t; }
  void ativarAbaNFC(bool balcao) override { abaBalcao = balcao, abaDefinida = true; }
  void atribuirLogoMarca() override {}
  void defaltCheckBox() override {}
  void montarComboCST_CSOSN() override {}
  void definirTamanhoCST(int c) override { tamanhoCST = c; }
  void mostrarIsencaoICMS(bool v) override { isencaoVisivel = v; }
  void habilitarEdicaoItens() override { edicaoItens = true; }
  void restaurarVendaPendente() override { ++restauracoes; }
  void minimizar(bool) override {}

  // The starting values let a test see that a call took place: abaDefinida tells an untouched tab
  // from one set with false, and codigoSaida stays at -1 until the application is closed.
  bool habilitada = true, fechada = false, abaBalcao = false, abaDefinida = false, isencaoVisivel = false,
       edicaoItens = false;
  int habilitacoes = 0, codigoSaida = -1, tamanhoCST = 0, restauracoes = 0;
  QString paineis[3];
};

// Every service the login calls, answering success unless told otherwise, recording the calls.
class ServicosFalsos : public IConfiguracaoComponentes,
                       public ICertificadoFiscal,
                       public IComponenteFechado,
                       public IImpressoraRecibo,
                       public IEmissaoLogin,
                       public ICaixaLogin,
                       public IBalancaLogin {
public:
  // The four set-up steps that take a component end in registrar, so one flag, sucesso, makes all
  // of them fail together and each leaves an entry such as "arquivos FxNFe".
  bool configurarArquivos(ComponenteFiscal c) override { return registrar("arquivos", c); }
  bool configurarFxNFSeArquivos(const QString &mes, const QString &p) override {
    chamadas << "nfseArquivos " + mes + " " + p;
    return sucesso;
  }
  bool configurarCertificado(ComponenteFiscal c, const QString &) override { return registrar("certificado", c); }
  bool configurarGeral(ComponenteFiscal c, const QString &, const QString &) override { return registrar("geral", c); }
  // Leaves the same kind of entry as configurarGeral does for the other components, so a test can
  // look for "geral FxNFSe" without caring which overload was used.
  bool configurarFxNFSeGeral(const QString &, const QString &, const QString &, const QString &) override {
    return registrar("geral", ComponenteFiscal::FxNFSe);
  }
  bool configurarWebService(ComponenteFiscal c, const QString &amb, const QString &, const QString &, const QString &,
                            const QString &, const QString &, const QString &) override {
    ambiente = amb;
    return registrar("webservice", c);
  }
  // Answers true even when sucesso is false, so a test of failing components gets no failure from
  // this step.
  bool configurarDanfNFe(const QString &, int, int) override { chamadas << "danfe"; return true; }
  void definirCSC(const QString &id, const QString &csc) override { chamadas << "csc " + id + " " + csc; }
  void usarDanfceA4() override { chamadas << "danfceA4"; }

  QString SelecionarCertificado() override { chamadas << "selecionarCertificado"; return serieEscolhida; }
  QString getValidadeCertificado() override {
    // An empty validade, which is the default, plays a machine without a certificate: the caller
    // gets an exception rather than an empty text. Set validade to a date text to take the normal
    // path.
    if (validade.isEmpty()) throw std::runtime_error("sem certificado");
    return validade;
  }
  QString getCNPJCertificado() override { return cnpjCertificado; }
  // Seven positions are returned and the version sits at index 1; keep that position if entries
  // are added.
  QStringList informacoes() override { return {"", versao, "", "", "", "", ""}; }
  QStringList certificado(const QString &nome) override {
    chamadas << "certificadoFechado " + nome;
    // The result text is at index 0 and the validity at index 6. Here an empty validade comes back
    // as an empty string and nothing is thrown, unlike in getValidadeCertificado.
    return {resultadoCertificado, "", "", "", "", "", validade};
  }

  bool congigurarFxPosPrinter(const QString &m, const QString &, int, bool, int) override {
    chamadas << "posPrinter " + m;
    // The printer has its own flag, so a test can have a printer that is not ready while the
    // fiscal components still succeed, or the reverse.
    return impressoraPronta;
  }
  bool abrirPortaImpressora(bool, const QString &m, const QString &, const QString &) override {
    chamadas << "abrirPorta " + m;
    return true;
  }
  bool fecharPortaImpressora(bool, const QString &m, const QString &) override {
    chamadas << "fecharPorta " + m;
    return true;
  }
  bool VerificarRetornoImpressora(int codigo, const QString &, const QString &texto, bool) override {
    chamadas << "erroImpressora " + texto;
    // Code 1 counts as success and any other code as an error. The text is recorded in both cases,
    // so an "erroImpressora" entry alone does not prove a failure.
    return codigo == 1;
  }
  void VerificarImpressoraDaruma(bool) override {}
  void impressaoSuprimSangriaAbertura(const QString &titulo, const QString &rotulo, const QString &,
                                      const QString &movimento, Currency valor) override {
    chamadas << "imprimirAbertura " + titulo + " " + rotulo + " " + movimento;
    // The amount is kept outside chamadas so that tests compare it as Currency and not as
    // formatted text.
    valorImpresso = valor;
  }
  void ReenviarNFCeOffLine(int) override { chamadas << "reenviarOffLine"; }
  void ConsultarNFSePendentes() override { chamadas << "consultarNFSePendentes"; }
  std::optional<QString> salvarSupSangAberturaCaixa(int tipo, Currency valor, const QString &, const QString &,
                                                    int) override {
    chamadas << QStringLiteral("salvarAbertura %1").arg(tipo);
    valorRegistrado = valor;
    // The identifier is fixed, so a test can follow "MOV-1" from here into the "imprimirAbertura"
    // entry, which ends with the movement it was given.
    return QStringLiteral("MOV-1");
  }
  void configurarBalanca(const QString &m, const QString &p, const QString &v) override {
    chamadas << "balanca " + m + " " + p + " " + v;
  }
  void abrirPorta() override { chamadas << "balancaAbrir"; }
  void fechaPorta() override { chamadas << "balancaFechar"; }

  // Hands out one object under all seven service interfaces, plus the screen. The pointers are
  // plain and own nothing, so this object and the screen must outlive whatever uses the returned
  // structure.
  ServicosLogin servicos(TelaFalsa &tela) {
    ServicosLogin s;
    s.tela = &tela;
    s.componentes = this, s.certificado = this, s.componenteFechado = this, s.impressora = this, s.emissao = this,
    s.caixa = this, s.balanca = this;
    return s;
  }

  bool sucesso = true, impressoraPronta = true;
  QString serieEscolhida = "SERIE-1", validade, cnpjCertificado, versao = "v4.0.9 beta", resultadoCertificado, ambiente;
  QStringList chamadas;
  // Optional, so that an amount of zero can be told from a call that was not made.
  std::optional<Currency> valorRegistrado, valorImpresso;

private:
  // Writes the step and the component as one entry, for example "webservice FxNFSe", and returns
  // the common flag. The entry is added even when the answer is failure, so chamadas shows
  // attempts, not successes.
  bool registrar(const char *o, ComponenteFiscal c) {
    // Indexed by the numeric value of ComponenteFiscal, so the names must stay in the order of
    // that enumeration and gain an entry whenever it does.
    static const char *nomes[] = {"FxNFe", "FxGNRe", "FxNFSe"};
    chamadas << QString::fromLatin1(o) + " " + QString::fromLatin1(nomes[int(c)]);
    return sucesso;
  }
};

// The program's folder with "Vandrel.ini", the folder standing for "C:\" and a database of the program's
// schema (the cash-opening table included).
class BancoDoPrograma : public testdb::BothDatabases {
protected:
  void SetUp() override {
    // The application object has to exist before the base class opens a database, because Qt's SQL
    // drivers need it.
    garantirAplicacao();
    testdb::BothDatabases::SetUp();
    // A skip or a fatal failure in the base only returns from the base's SetUp. Without this test
    // the lines below would go on with no usable connection.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(m_pasta.isValid());
    QDir().mkpath(pastaPrograma());
    QDir().mkpath(unidadeC());
    // The folders are created before the variables name them, so code that looks them up finds
    // existing directories. The values are process-wide, so two tests of this kind can't share a
    // process at the same time.
    qputenv("QUELVAR_HOME", pastaPrograma().toUtf8());
    qputenv("QUELVAR_UNIDADE_C", unidadeC().toUtf8());
    // Creates an empty file: the program finds its settings file present but with no key in it.
    QFile ini(pastaPrograma() + "/Vandrel.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
  }
  const testdb::Modelo* modelo() const override { return &testdominio::modeloDominio(); }
  void TearDown() override {
    // Unset before the base tears down, and also after a skipped SetUp, where unsetting a variable
    // that was not set does no harm. The folder itself goes later, when m_pasta is destroyed with
    // the fixture.
    qunsetenv("QUELVAR_HOME");
    qunsetenv("QUELVAR_UNIDADE_C");
    testdb::BothDatabases::TearDown();
  }

  QString pastaPrograma() const { return m_pasta.path() + "/programa"; }
  QString unidadeC() const { return m_pasta.path() + "/C"; }

  void criarAdministrador(const QString &nome = "ADMIN", const QString &senha = "abc123") {
    // The transform is passed along as a function, so the stored password is what cifrar gives; a
    // login test must use the same cifrar to match it.
    esquema::criarPrimeiroAdministrador(conn(), nome, senha, cifrar);
  }
  // The text goes into the statement as it stands, so it must be a valid SET list with its own
  // quotes, such as "a = 1, b = 'x'", written in SQL that both databases accept.
  void configurar(const QString &sets) {
    conn().exec(QStringLiteral("UPDATE configuracao SET %1 WHERE cdConfiguracao = 1").arg(sets));
  }
  // Asks the database for its date instead of using the local clock, as the two may differ in time
  // zone or around midnight. Tests that compare dates with the server's should start from this
  // value.
  QDate hojeNoServidor() {
    db::Query q = conn().query(QStringLiteral("select %1 as hoje").arg(conn().dialect().today()));
    q.exec();
    q.next();
    return q.date("hoje");
  }

  QTemporaryDir m_pasta;
};

} // namespace logintest
