#pragma once
// The main form ready for a restore from XML: the coffee product, the company of the signed files,
// a homologation installation, and the restore's view of the screen over the header-window double.
#include "sale_imports/ImportacaoFixture.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include "platform/ui/testing/ScriptedMessageService.h"

#include "documents/restore/RestauracaoXml.h"

namespace saleimportstest {

class RestauracaoBase : public Importacao {
 protected:
  void SetUp() override {
    Importacao::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    produto(101, "CAFE 500G", "7890000001011", 10.0);
    principal->estado.cnpjEmitente = QStringLiteral("11222333000181");
    principal->estado.vAmbienteEmissao = 2;
  }
  TelaRestauracao tela() {
    TelaRestauracao t;
    t.estado = &principal->estado;
    t.conexao = &conexao;
    t.itens = &principal->itens();
    t.janelas = janelasImportacao.get();
    t.ativarAba = [this](int aba) { principal->ativarAbaPorCodigo(aba); };
    t.fecharOpcoes = [this] { ++fechadas; };
    t.bloquearFinanceiro = [this] { ++bloqueios; };
    return t;
  }
  QString gravar(const QByteArray& xml) {
    const QString caminho = pasta.filePath(QStringLiteral("nota.xml"));
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xml);
    return caminho;
  }
  QVariant valor(const QString& sql) { return conexao.query(sql).scalar(); }
  // The file dialog of the "XML" method, answered by typing the path into its name field and a key.
  static void digitarNoDialogo(ui::testing::ScriptedMessageService& m, const QString& caminho, Qt::Key tecla = Qt::Key_Return) {
    m.expectModal([caminho, tecla](QDialog& d) {
      d.show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&d, 60000));
      auto* nome = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (!nome) {
        ADD_FAILURE() << "no file name field";
        return 0;
      }
      QTest::keyClicks(nome, caminho);
      QTest::keyClick(nome, tecla);
      return d.result();
    });
  }
  int fechadas = 0, bloqueios = 0;
};

}  // namespace saleimportstest
