// A cashier on a fresh machine: from the first start through the login to the counter, where
// "*" opens the product search, the description typed finds the product, Enter hands its code
// back into the code field and Enter rings it up; the search keeps its mode and text. On the way, F12
// shows the product sheet and Esc leaves it.
#include "journeys/Entrada.h"

#include "platform_db/DbTestSupport.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

namespace {

using jornada::Programa;

const QString kConsulta = QStringLiteral("Consulta de Produtos");

// Waits until the main window's focus is on that field with that text (the offscreen platform
// does not make the main window active again when a modal window closes).
QJsonObject focoEm(Programa &p, const QString &campo, const QString &texto) {
  const QDeadlineTimer prazo(jornada::kLimiteMs);
  QJsonObject o;
  while (!prazo.hasExpired() && !p.terminou()) {
    for (const auto &v : p.janelas())
      if (v.toObject()[QStringLiteral("classe")].toString() == QStringLiteral("TPrincipal")) o = v.toObject();
    if (o[QStringLiteral("foco")].toString() == campo && o[QStringLiteral("focoTexto")].toString() == texto) return o;
    QThread::msleep(50);
  }
  ADD_FAILURE() << "focus never on " << campo.toStdString() << " with \"" << texto.toStdString()
                << "\"; main window: " << QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
  return o;
}

TEST(ConsultaProdutoJornada, AsteriscoNoBalcaoAchaPorDescricaoEVende) {
  testdb::ensureApplication();
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  const QString dados = pasta.filePath(QStringLiteral("dados"));
  ASSERT_TRUE(QDir().mkpath(dados));
  Programa p(dados);
  const QString titulo = jornada::entrarComBancoProposto(p)[QStringLiteral("titulo")].toString();
  ASSERT_FALSE(titulo.isEmpty());
  p.tecla(titulo, QStringLiteral("F10"));  // the counter tab
  focoEm(p, QStringLiteral("edtCodigoC"), QString());
  p.teclas(titulo, QStringLiteral("*"));
  const QJsonObject consulta = p.esperarJanela(kConsulta);
  EXPECT_EQ(consulta[QStringLiteral("foco")].toString(), QStringLiteral("EdtConsulta"));
  p.teclas(kConsulta, QStringLiteral("cafe"));
  // F12 shows the product under the cursor in the product sheet; Esc goes back to the search.
  p.tecla(kConsulta, QStringLiteral("F12"));
  const QString kEspecificacao = QStringLiteral("Cnsulta especificações dos itens");
  EXPECT_TRUE(p.esperarJanela(kEspecificacao)[QStringLiteral("modal")].toBool());
  p.tecla(kEspecificacao, QStringLiteral("Escape"));
  EXPECT_EQ(p.esperarJanela(kConsulta)[QStringLiteral("foco")].toString(), QStringLiteral("EdtConsulta"));
  p.tecla(kConsulta, QStringLiteral("Return"));
  focoEm(p, QStringLiteral("edtCodigoC"), QStringLiteral("3"));  // the sample coffee's code, handed back
  p.tecla(titulo, QStringLiteral("Return"));                     // rings it up
  // The first code asks who the consumer is: the generic one with the sample seller.
  p.esperarJanela(QStringLiteral("Identificação do destinatário"));
  p.tecla(QStringLiteral("Identificação do destinatário"), QStringLiteral("F2"));
  focoEm(p, QStringLiteral("edtCodigoC"), QString());

  // Where it landed: the search mode and text kept for the next opening.
  QSettings ini(QDir(dados).filePath(QStringLiteral("Vandrel.ini")), QSettings::IniFormat);
  EXPECT_EQ(ini.value(QStringLiteral("FrmConsultaProduto/RadioGroup1.ItemIndex")).toString(), QStringLiteral("1"));
  EXPECT_EQ(ini.value(QStringLiteral("FrmConsultaProduto/EdtConsulta.Text")).toString(), QStringLiteral("cafe"));
}

} // namespace
