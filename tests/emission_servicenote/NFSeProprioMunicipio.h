#pragma once
// A service note on a migrated database of each kind, sent through the closed NFS-e component's
// stand-in to the ABRASF 1 municipality double over loopback HTTPS with the client certificate
// required. The polls wait on a recorded clock, so 60 of them take no time.
#include <QTemporaryDir>

#include <memory>

#include "emission/servicenote/TEnviaNFs.h"
#include "emission/state/ConfiguracaoEmissao.h"
#include "emission/venda/VendaNoEnvio.h"
#include "emission_saving/GravacaoTestSupport.h"
#include "emission_sending/VendaSimulada.h"
#include "https/HttpsTestServer.h"
#include "https/TestPki.h"
#include "prefeitura/PrefeituraSimulada.h"
#include "sale/state/Servicos.h"

namespace servicoteste {

struct PkiServico {
  quelvar::testsupport::TestPki pki;
  quelvar::testsupport::TestPki::Issued servidor = pki.issueServer({QStringLiteral("localhost")}, {QStringLiteral("127.0.0.1")});
  quelvar::testsupport::TestPki::Issued cliente = pki.issueClient({});
  QTemporaryDir dir;
  QString ca = quelvar::testsupport::TestPki::write(dir.filePath(QStringLiteral("ca.pem")), pki.caPem());
};
PkiServico& pkiServico();

struct FormularioServico : ServicosDialogos {
  int tipo = 3;
  bool janelaDestinatarioExiste() override { return true; }
  bool janelaDestinatarioVisivel() override { return true; }
  int tipoDeLancamento() override { return tipo; }
  int naturezaOperacao() override { return 10; }
  void liberarJanelasDaVenda() override {}
  void mostrarDeclaracaoImportacao() override {}
  DadosAdicionais dados;
  DadosAdicionais dadosAdicionais() override { return dados; }
};

class NFSeProprioMunicipio : public testgravacao::BancoVenda {
 public:
  void SetUp() override;
  void TearDown() override;
  // Phase 1 and the job, as the confirmation runs them; true when the NFS-e was issued.
  bool emitir();
  QString arquivo(const QString& relativo) const;
  // A failed note: the window's lines, the requests the municipality got, and the note kept pending
  // (header, signed batch, number spent) or undone (no header, number given back).
  void conferirFalha(bool pendente, const QString& informacao, const QString& linha, int pedidos);
  void situacaoEncerra(const QString& situacao);
  // A pending note whose batch the municipality processed with errors: saved in full, or a lone header.
  void recusarPendente(bool vendaGravada);
  int lanctos() { return contar("SELECT COUNT(*) FROM Lancto"); }
  int proximoRps() { return contar("SELECT nrNotaServico FROM Sequencial WHERE cdCodigo = 1"); }

  std::unique_ptr<quelvar::testsupport::PrefeituraSimulada> prefeitura;
  std::unique_ptr<quelvar::testsupport::HttpsTestServer> servidor;
  QTemporaryDir instalacao;
  ConfiguracaoEmissao cfg;
  EmissorDaVenda emissor;
  FormularioServico formulario;
  QMap<QString, QString> campos;
  QStringList marcadas;
  JanelaGravada janela;
  std::vector<int> esperas;
  std::unique_ptr<VendaNoEnvio> venda;
  IComponenteNFSe* componenteNFSe = nullptr;  // the provider path's component
};

}  // namespace servicoteste
