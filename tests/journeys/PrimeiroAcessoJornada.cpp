// First journey: a newcomer on a fresh machine, by keys alone, from the first start through the
// connection, the first access and the sample company to the login and a main window ready for work.
#include "journeys/Entrada.h"

#include "platform/db/Connection.h"

#include "platform/db/Query.h"
#include "platform_db/DbTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

using jornada::Programa;

class PrimeiroAcessoJornada : public jornada::PastaNova {};

TEST_P(PrimeiroAcessoJornada, FromTheFirstStartToTheMainWindowByKeys) {
  Programa p(m_dados);
  jornada::conectar(p, GetParam(), *m_banco);
  // What this version lacks is told once each; the cash opening asks for a value: "Não".
  QStringList avisos;
  const QJsonObject principal = jornada::primeiroAcessoELogin(p, &avisos);
  ASSERT_FALSE(principal.isEmpty());
  for (const QString &a : avisos) std::printf("aviso na entrada: %s\n", a.toStdString().c_str());
  EXPECT_EQ(principal[QStringLiteral("foco")].toString(), QStringLiteral("EdtCodigo"));
  EXPECT_TRUE(principal[QStringLiteral("focoHabilitado")].toBool());

  // Where it landed: the administrator in the database, the workstation's settings file with its cash
  // register, the data kept from other accounts.
  // The embedded database is the file the dialog proposed in the data folder.
  db::Connection c(jornada::bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  EXPECT_EQ(c.query(QStringLiteral("select count(*) from senha where dsNome = 'ADMIN'")).scalar().toInt(), 1);
  const QString ini = QDir(m_dados).filePath(QStringLiteral("Vandrel.ini"));
  ASSERT_TRUE(QFileInfo::exists(ini));
  EXPECT_EQ(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("CAIXA/numero")).toString(), QStringLiteral("01"));
  EXPECT_EQ(QFileInfo(m_dados).permissions() & 0x0077, QFileDevice::Permissions()); // no group or other bits
  if (GetParam() == db::Driver::SQLite)
    for (const QString &f : QDir(m_dados).entryList({QStringLiteral("quelvar.db*")}, QDir::Files))
      EXPECT_EQ(QFileInfo(QDir(m_dados).filePath(f)).permissions() & 0x0077, QFileDevice::Permissions()) << f.toStdString();
}

// A box of that title other than the one already answered (`serie`), enabled and active; its description.
QJsonObject outraCaixa(Programa &p, const QString &titulo, int serie) {
  const QDeadlineTimer prazo(jornada::kLimiteMs);
  while (!prazo.hasExpired() && !p.terminou()) {
    for (const auto &v : p.janelas()) {
      const QJsonObject o = v.toObject();
      if (o[QStringLiteral("titulo")].toString() == titulo && o[QStringLiteral("serie")].toInt() != serie &&
          o[QStringLiteral("ativa")].toBool() && o[QStringLiteral("habilitada")].toBool())
        return o;
    }
    QThread::msleep(50);
  }
  ADD_FAILURE() << "no new box \"" << titulo.toStdString() << "\"; shown: "
                << QJsonDocument(p.janelas()).toJson(QJsonDocument::Compact).toStdString();
  return {};
}

// Enter at the sample company's question declines it (its default is "Não"). The login then says what is
// missing and offers the sample company again: refused, the login stays open for another try; taken, the
// main window comes up on the sample company.
TEST_P(PrimeiroAcessoJornada, DecliningTheSampleCompanyThenTakingItAtTheNextLogin) {
  Programa p(m_dados);
  jornada::conectar(p, GetParam(), *m_banco);
  p.digitarEm(jornada::kPrimeiroAcesso, QStringLiteral("admin"));
  p.digitarEm(jornada::kPrimeiroAcesso, QStringLiteral("abc123"));
  p.digitarEm(jornada::kPrimeiroAcesso, QStringLiteral("abc123"));
  p.digitarEm(jornada::kPrimeiroAcesso, {});  // the sample company: Enter, "Não"
  p.esperarJanela(jornada::kLogin);
  p.teclas(jornada::kLogin, QStringLiteral("admin"));
  p.tecla(jornada::kLogin, QStringLiteral("Tab"));
  p.teclas(jornada::kLogin, QStringLiteral("abc123"));
  p.tecla(jornada::kLogin, QStringLiteral("Return"));

  const QString empresa = QStringLiteral("Empresa emitente");
  const QJsonObject oferta = outraCaixa(p, empresa, -1);
  EXPECT_TRUE(oferta[QStringLiteral("texto")].toString().contains(QStringLiteral("faltam o CNPJ, o endereço e o município")))
      << oferta[QStringLiteral("texto")].toString().toStdString();
  p.tecla(empresa, QStringLiteral("N"));
  const QJsonObject recusa = outraCaixa(p, empresa, oferta[QStringLiteral("serie")].toInt());
  EXPECT_TRUE(recusa[QStringLiteral("texto")].toString().contains(QStringLiteral("oferecida novamente no próximo login")));
  p.tecla(empresa, QStringLiteral("Return"));
  ASSERT_TRUE(jornada::esperarFoco(p, jornada::kLogin, QStringLiteral("EditSenha")));

  p.teclas(jornada::kLogin, QStringLiteral("abc123"));
  p.tecla(jornada::kLogin, QStringLiteral("Return"));
  const QJsonObject segunda = outraCaixa(p, empresa, recusa[QStringLiteral("serie")].toInt());
  p.tecla(empresa, QStringLiteral("S"));
  (void)segunda;
  const QJsonObject principal = p.esperarPrincipal();
  ASSERT_FALSE(principal.isEmpty());

  db::Connection c(jornada::bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  EXPECT_EQ(c.query(QStringLiteral("SELECT dsCGC || '|' || dsCidade FROM configuracao WHERE cdConfiguracao = 1")).scalar().toString(),
            QStringLiteral("11222333000181|SAO PAULO"));
  EXPECT_GT(c.query(QStringLiteral("SELECT COUNT(*) FROM Produto")).scalar().toInt(), 0);
}

// "Definir impressora..." of the login's menu (Shift+F10) on a fresh installation, which has no printer
// access code yet: the code typed is its first definition and the choice is stored; at the next opening a
// wrong code never enables the confirmation and nothing changes.
TEST_P(PrimeiroAcessoJornada, ReceiptPrinterIsDefinedByKeysOnAFreshInstallation) {
  jornada::passosDoScriptsRun(m_dados);
  if (HasFatalFailure()) return;
  Programa p(m_dados);
  jornada::conectar(p, GetParam(), *m_banco);
  jornada::primeiroAcesso(p);
  const QString impressora = QStringLiteral("Define a marca da Impressora de NFC-e ");
  const QString vandrel = QDir(m_dados).filePath(QStringLiteral("Vandrel.ini"));
  const auto abrir = [&] {
    p.esperarJanela(jornada::kLogin);
    p.tecla(jornada::kLogin, QStringLiteral("Shift+F10"));
    p.tecla(jornada::kLogin, QStringLiteral("Down"));  // from "Cancelar" to "Definir impressora..."
    p.tecla(jornada::kLogin, QStringLiteral("Return"));
    p.esperarJanela(impressora);
  };
  // The protocol one down, the code typed; answers where the focus went after the code.
  const auto escolher = [&](const QString &chave) {
    jornada::tabularAte(p, impressora, QStringLiteral("cbxModelo"));
    p.tecla(impressora, QStringLiteral("Down"));
    jornada::tabularAte(p, impressora, QStringLiteral("edtChave"));
    p.teclas(impressora, chave);
    p.tecla(impressora, QStringLiteral("Tab"));
    return p.esperarJanela(impressora);
  };

  abrir();
  const QJsonObject definida = escolher(QStringLiteral("balcao1"));
  EXPECT_EQ(definida[QStringLiteral("foco")].toString(), QStringLiteral("btnConfirmarC"));
  EXPECT_TRUE(definida[QStringLiteral("focoHabilitado")].toBool());
  p.tecla(impressora, QStringLiteral("F2"));
  const QJsonObject pergunta = outraCaixa(p, QStringLiteral("Confirmação"), -1);
  EXPECT_EQ(pergunta[QStringLiteral("texto")].toString(), QStringLiteral("Tem certeza que deseja alterar a marca da impressora de NFC-e?"));
  p.tecla(QStringLiteral("Confirmação"), QStringLiteral("Return"));  // "Sim"
  p.esperarJanela(impressora);
  p.tecla(impressora, QStringLiteral("F4"));
  EXPECT_EQ(QSettings(vandrel, QSettings::IniFormat).value(QStringLiteral("PosPrinter/Modelo")).toString(), QStringLiteral("1"));
  EXPECT_EQ(QSettings(vandrel, QSettings::IniFormat).value(QStringLiteral("IMP_FISCAL/flag")).toString(), QStringLiteral("SPOOLER"));
  EXPECT_EQ(QSettings(QDir(m_dados).filePath(QStringLiteral("Instalacao.ini")), QSettings::IniFormat)
                .value(QStringLiteral("Impressora/ChaveAcesso"))
                .toString(),
            QStringLiteral("BALCAO1"));

  abrir();
  const QJsonObject recusada = escolher(QStringLiteral("errada1"));
  EXPECT_NE(recusada[QStringLiteral("foco")].toString(), QStringLiteral("btnConfirmarC"));
  p.tecla(impressora, QStringLiteral("F2"));  // nothing: no question, nothing stored
  p.tecla(impressora, QStringLiteral("F4"));
  ASSERT_TRUE(jornada::esperarFoco(p, jornada::kLogin, QStringLiteral("editUsuario")));
  for (const auto &v : p.janelas()) EXPECT_NE(v.toObject()[QStringLiteral("titulo")].toString(), QStringLiteral("Confirmação"));
  EXPECT_EQ(QSettings(vandrel, QSettings::IniFormat).value(QStringLiteral("PosPrinter/Modelo")).toString(), QStringLiteral("1"));
}

// The main form's entry of the same window (the counter tab's menu button, "Definir impressora..."): it
// starts from the main form's brand (the login holds the spooler as the ELGIN i9 it prints through), and
// the confirmed choice writes its audit row.
TEST_P(PrimeiroAcessoJornada, ReceiptPrinterIsDefinedFromTheMainForm) {
  jornada::passosDoScriptsRun(m_dados);
  if (HasFatalFailure()) return;
  Programa p(m_dados);
  jornada::conectar(p, GetParam(), *m_banco);
  const QString janela = jornada::primeiroAcessoELogin(p)[QStringLiteral("titulo")].toString();
  ASSERT_FALSE(janela.isEmpty());
  p.tecla(janela, QStringLiteral("F10"));  // the counter tab
  ASSERT_TRUE(jornada::esperarFoco(p, janela, QStringLiteral("edtCodigoC")));
  ASSERT_EQ(jornada::tabularAte(p, janela, QStringLiteral("SpeedButton2"))[QStringLiteral("foco")].toString(), QStringLiteral("SpeedButton2"));
  p.tecla(janela, QStringLiteral("Space"));
  for (int i = 0; i < 8; ++i) p.tecla(janela, QStringLiteral("Down"));  // the eighth entry
  p.tecla(janela, QStringLiteral("Return"));
  const QString impressora = QStringLiteral("Define a marca da Impressora de NFC-e ");
  ASSERT_FALSE(p.esperarJanela(impressora).isEmpty());
  ASSERT_EQ(jornada::tabularAte(p, impressora, QStringLiteral("edtChave"))[QStringLiteral("foco")].toString(), QStringLiteral("edtChave"));
  p.teclas(impressora, QStringLiteral("balcao1"));
  p.tecla(impressora, QStringLiteral("Tab"));
  p.tecla(impressora, QStringLiteral("F2"));
  const QJsonObject pergunta = outraCaixa(p, QStringLiteral("Confirmação"), -1);
  EXPECT_EQ(pergunta[QStringLiteral("texto")].toString(), QStringLiteral("Tem certeza que deseja alterar a marca da impressora de NFC-e?"));
  p.tecla(QStringLiteral("Confirmação"), QStringLiteral("Return"));  // "Sim"
  p.esperarJanela(impressora);
  p.tecla(impressora, QStringLiteral("F4"));
  ASSERT_TRUE(jornada::esperarFoco(p, janela, QStringLiteral("SpeedButton2")));

  db::Connection c(jornada::bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM LogEventos WHERE cdOpcao = '14' AND "
                                   "dsEvento = 'Alterada a marca impressora de NFC-e para: ELGINI9'"))
                .scalar()
                .toInt(),
            1);
  EXPECT_EQ(QSettings(QDir(m_dados).filePath(QStringLiteral("Instalacao.ini")), QSettings::IniFormat)
                .value(QStringLiteral("Impressora/ChaveAcesso"))
                .toString(),
            QStringLiteral("BALCAO1"));
}

} // namespace

QUELVAR_BOTH_DATABASES(PrimeiroAcessoJornada);
