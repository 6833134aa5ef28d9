#pragma once
// The way into the program every journey takes on a fresh data folder, by keys alone: the connection
// dialog, the first access with the sample company, the login and the notices of the start, up to the
// main window ready for work.
#include "journeys/Jornada.h"

#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Query.h"
#include "platform_db/DbTestSupport.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace jornada {

inline const QString kConexao = QStringLiteral("Conexão");
inline const QString kDialogoConexao = QStringLiteral("Conexão com o banco de dados");
inline const QString kPrimeiroAcesso = QStringLiteral("Primeiro acesso");
inline const QString kLogin = QStringLiteral("Login de Acesso (Quelvar 1.0)");
inline const QString kCabecalho = QStringLiteral("Seleção de Destinatário e transportador NF-e");
inline const QString kBusca = QStringLiteral("Buscar Pessoa");

// A journey on each database: a scratch database and a fresh data folder.
class PastaNova : public ::testing::TestWithParam<db::Driver> {
protected:
  void SetUp() override {
    testdb::ensureApplication();
    m_banco = std::make_unique<testdb::ScratchDatabase>(GetParam());
    if (!m_banco->skipReason().isEmpty()) {
      if (testsupport::pgServerRequired()) FAIL() << "QUELVAR_PG_REQUIRED is set but no server is described";
      GTEST_SKIP() << m_banco->skipReason().toStdString();
    }
    ASSERT_TRUE(m_pasta.isValid());
    m_dados = m_pasta.filePath(QStringLiteral("dados"));
    ASSERT_TRUE(QDir().mkpath(m_dados));
  }

  std::unique_ptr<testdb::ScratchDatabase> m_banco;
  QTemporaryDir m_pasta;
  QString m_dados;
};

// The data folder's steps of scripts/run (its --preparar) on that folder: what a new machine has before the
// program's first start.
inline void passosDoScriptsRun(const QString &dados) {
  QProcess passos;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QUELVAR_HOME"), dados);
  env.insert(QStringLiteral("QUELVAR_SHARED_DIR"), QStringLiteral(QUELVAR_SHARED_DIR));
  passos.setProcessEnvironment(env);
  passos.setProcessChannelMode(QProcess::ForwardedChannels);
  passos.start(QStringLiteral(QUELVAR_SOURCE_DIR "/scripts/run"), {QStringLiteral("--preparar")});
  ASSERT_TRUE(passos.waitForFinished(kLimiteMs));
  ASSERT_EQ(passos.exitStatus(), QProcess::NormalExit);
  ASSERT_EQ(passos.exitCode(), 0);
}

// The connection dialog, filled as a person would: SQLite keeps the proposed file; PostgreSQL is picked
// with the arrow key and its fields typed in.
inline void conectar(Programa &p, db::Driver driver, const testdb::ScratchDatabase &banco) {
  p.digitarEm(kConexao, {});
  const QJsonObject dialogo = p.esperarJanela(kDialogoConexao);
  EXPECT_EQ(dialogo[QStringLiteral("foco")].toString(), QStringLiteral("rbSQLite"));
  if (driver == db::Driver::SQLite) {
    p.tecla(kDialogoConexao, QStringLiteral("Return"));
    return;
  }
  const auto pg = testsupport::pgServerFromEnvironment();
  const db::ConnectionString cs = db::ConnectionString::parse(banco.connectionString());
  p.tecla(kDialogoConexao, QStringLiteral("Down"));
  for (const auto &[campo, valor] :
       {std::pair{"edtServidor", cs.server()}, std::pair{"edtPorta", QString::number(cs.port())},
        std::pair{"edtBanco", cs.database()}, std::pair{"edtUsuario", pg->user}, std::pair{"edtSenha", pg->password}}) {
    p.tecla(kDialogoConexao, QStringLiteral("Tab"));
    EXPECT_EQ(p.esperarJanela(kDialogoConexao)[QStringLiteral("foco")].toString().toStdString(), campo);
    p.tecla(kDialogoConexao, QStringLiteral("Ctrl+A"));
    p.teclas(kDialogoConexao, valor);
  }
  p.tecla(kDialogoConexao, QStringLiteral("Return"));
}

// The first access (administrator "admin", password "abc123", the sample company) alone, up to the
// login window: the sample company is then in the database.
inline void primeiroAcesso(Programa &p) {
  p.digitarEm(kPrimeiroAcesso, QStringLiteral("admin"));  // administrator's name
  p.digitarEm(kPrimeiroAcesso, QStringLiteral("abc123")); // password
  p.digitarEm(kPrimeiroAcesso, QStringLiteral("abc123")); // confirmation
  p.digitarEm(kPrimeiroAcesso, QStringLiteral("S"), {});  // the sample company: "Sim"
  p.esperarJanela(kLogin);
}

// The login typed into the window the first access left open. The notices of the start are answered
// (the cash opening's question with "Não") and kept in `avisos`; answers the main window as shown,
// empty when it never came up ready.
inline QJsonObject login(Programa &p, QStringList *avisos = nullptr) {
  const QJsonObject login = p.esperarJanela(kLogin);
  EXPECT_TRUE(login[QStringLiteral("modal")].toBool());
  EXPECT_EQ(login[QStringLiteral("foco")].toString(), QStringLiteral("editUsuario"));
  p.teclas(kLogin, QStringLiteral("admin"));
  p.tecla(kLogin, QStringLiteral("Tab"));
  p.teclas(kLogin, QStringLiteral("abc123"));
  p.tecla(kLogin, QStringLiteral("Return"));

  const QJsonObject principal = p.esperarPrincipal(avisos);
  EXPECT_FALSE(principal.isEmpty()) << "the main window never came up ready; shown: "
                                    << QJsonDocument(p.janelas()).toJson(QJsonDocument::Compact).toStdString();
  return principal;
}

// Both, as most journeys take them.
inline QJsonObject primeiroAcessoELogin(Programa &p, QStringList *avisos = nullptr) {
  primeiroAcesso(p);
  return login(p, avisos);
}

// The embedded database the connection dialog proposes, then the first access and the login: the
// main window as shown, empty when it never came up ready.
inline QJsonObject entrarComBancoProposto(Programa &p, QStringList *avisos = nullptr) {
  p.digitarEm(kConexao, {});
  p.digitarEm(kDialogoConexao, {});
  return primeiroAcessoELogin(p, avisos);
}

// Waits until the window's focus is on the field (a slow exit routine is never overtaken); answers
// whether it came there.
inline bool esperarFoco(Programa &p, const QString &janela, const QString &campo) {
  const QDeadlineTimer prazo(kLimiteMs);
  while (!prazo.hasExpired() && p.esperarJanela(janela)[QStringLiteral("foco")].toString() != campo) QThread::msleep(50);
  const QString foco = p.esperarJanela(janela)[QStringLiteral("foco")].toString();
  EXPECT_EQ(foco.toStdString(), campo.toStdString());
  return foco == campo;
}

// Tab until the field has the focus; answers the window as then shown.
inline QJsonObject tabularAte(Programa &p, const QString &janela, const QString &campo) {
  QJsonObject o = p.esperarJanela(janela);
  for (int i = 0; i < 60 && o[QStringLiteral("foco")].toString() != campo; ++i) {
    p.tecla(janela, QStringLiteral("Tab"));
    o = p.esperarJanela(janela);
  }
  EXPECT_EQ(o[QStringLiteral("foco")].toString().toStdString(), campo.toStdString());
  return o;
}

// Shift+Tab until the field has the focus, each key waited for until the focus moved (a slow exit
// routine is never overtaken); answers whether it came there.
inline bool recuarAte(Programa &p, const QString &janela, const QString &campo) {
  QString foco = p.esperarJanela(janela)[QStringLiteral("foco")].toString();
  for (int i = 0; i < 30 && foco != campo; ++i) {
    p.tecla(janela, QStringLiteral("Shift+Tab"));
    const QDeadlineTimer prazo(kLimiteMs);
    QString agora = foco;
    while (!prazo.hasExpired() && agora == foco) {
      QThread::msleep(50);
      agora = p.esperarJanela(janela)[QStringLiteral("foco")].toString();
    }
    foco = agora;
  }
  EXPECT_EQ(foco.toStdString(), campo.toStdString());
  return foco == campo;
}

// An order of the ERP for the sample customer, sold by the sample seller: `qtd` of that product at
// `unitario`, `liquido` each after the line's discount, the order worth the line after its discount.
inline void pedidoDoErp(db::Connection &c, const QString &numero, int produto, double qtd, double unitario, double liquido) {
  const int cliente = c.query(QStringLiteral("SELECT cdPessoa FROM Pessoa WHERE nmPessoa = 'MARIA DA SILVA (EXEMPLO)'")).scalar().toInt();
  const int vendedor = c.query(QStringLiteral("SELECT cdPessoa FROM Pessoa WHERE nmPessoa = 'VENDEDOR (EXEMPLO)'")).scalar().toInt();
  auto l = c.query(QStringLiteral("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dtEmissao, vlValor, vlDesconto, "
                                  "vlAcrescimo, cdComissao) VALUES (:n, :c, 'F', :dt, :valor, 0, 0, :v)"));
  l.bind("n", numero).bind("c", cliente).bind("dt", QDateTime::currentDateTime())
      .bind("valor", std::round(qtd * liquido * 100) / 100).bind("v", QString::number(vendedor)).exec();
  auto i = c.query(QStringLiteral("INSERT INTO IteLcto (dsLancamento, cdPessoa, dsStatus, cdProduto, nrQtd, vlUnitario, "
                                  "vlUnitario_Bruto, vlUnitario_Desc) VALUES (:n, :c, 'F', :p, :q, :u, :u, :d)"));
  i.bind("n", numero).bind("c", cliente).bind("p", produto).bind("q", qtd).bind("u", unitario).bind("d", liquido).exec();
}

// The ERP's order 9401: three of the beans at the registered price, 25,47.
inline void pedidoDeExemplo(db::Connection &c) { pedidoDoErp(c, QStringLiteral("9401"), 2, 3, 8.49, 8.49); }

// The NF-e header window opened with F5, the sample customer picked with "*" and a search for "MARIA",
// then confirmed with F2: the main window gets the focus back.
inline void destinatarioDeExemplo(Programa &p, const QString &janela) {
  p.tecla(janela, QStringLiteral("F5"));
  p.esperarJanela(kCabecalho);
  p.teclas(kCabecalho, QStringLiteral("*"));
  p.digitarEm(kBusca, QStringLiteral("MARIA"));
  p.esperarJanela(kCabecalho);
  p.tecla(kCabecalho, QStringLiteral("F2"));
}

// In "Cadastro de Cheques": the sample cheque (Bradesco 237, agency 1234, number 000456) read from the
// CMC-7 line, its amount typed, and F2.
inline void chequeLido(Programa &p, const QString &valor) {
  const QString cheques = QStringLiteral("Cadastro de Cheques");
  EXPECT_EQ(p.esperarJanela(cheques)[QStringLiteral("foco")].toString(), QStringLiteral("Edit1"));
  p.teclas(cheques, QStringLiteral("<2371234<90180004567>800000555012:"));
  tabularAte(p, cheques, QStringLiteral("edtValor"));
  p.tecla(cheques, QStringLiteral("Ctrl+A"));
  p.teclas(cheques, valor);
  p.tecla(cheques, QStringLiteral("Tab"));
  EXPECT_TRUE(p.esperarTexto(cheques, QStringLiteral("edtVlDigitado"), valor));
  p.tecla(cheques, QStringLiteral("F2"));
}

// The database the program now works on: the file the dialog proposed in the data folder, or the server.
inline QString bancoDoPrograma(db::Driver driver, const testdb::ScratchDatabase &banco, const QString &dados) {
  return driver == db::Driver::SQLite
             ? db::ConnectionString::sqlite(QDir(dados).filePath(QStringLiteral("quelvar.db"))).toString()
             : banco.connectionString();
}

} // namespace jornada
