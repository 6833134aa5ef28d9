#pragma once
// The main form ready for a restore from XML: the coffee product, the company of the signed files,
// a homologation installation, and the restore's view of the screen over the header-window double.
#include "sale_imports/ImportacaoFixture.h"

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
  int fechadas = 0, bloqueios = 0;
};

}  // namespace saleimportstest
