// Qt's own file dialog, as the XML restore shows it, speaks Portuguese once the program installed Qt's
// translations (the machine's language is English in the tests' first run).
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include "platform/ui/TraducaoQt.h"
#include "platform_ui/TestApp.h"

namespace {

TEST(TraducaoQt, QtsFileDialogSpeaksPortuguese) {
  testsupport::testApp();
  ASSERT_TRUE(instalarTraducaoQt());
  QFileDialog dialogo(nullptr, QStringLiteral("Abrir"), QString(), QStringLiteral("xml(*.xml)"));
  dialogo.setOption(QFileDialog::DontUseNativeDialog);
  dialogo.setAcceptMode(QFileDialog::AcceptOpen);
  dialogo.show();
  const auto *tipo = dialogo.findChild<QLabel *>(QStringLiteral("fileTypeLabel"));
  ASSERT_NE(tipo, nullptr);
  EXPECT_EQ(tipo->text(), QStringLiteral("Arquivos do tipo:"));
  const auto *botoes = dialogo.findChild<QDialogButtonBox *>();
  ASSERT_NE(botoes, nullptr);
  EXPECT_EQ(botoes->button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Cancelar"));
}

} // namespace
