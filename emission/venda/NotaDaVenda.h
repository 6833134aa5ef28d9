#pragma once
// The sale on the main form as the snapshots the note's assembly and its save read: the header from
// the sale state and its NF-e header, the lines and totals as they stand, the composite payment and the
// issuer loaded at login. Taken when the note is built, after its number was drawn.
#include <functional>

#include "emission/assembly/MontagemNota.h"
#include "emission/saving/ContextoGravacao.h"
#include "emission/venda/EmissorDaVenda.h"
#include "platform/report/Relatorio.h"

namespace db {
class Connection;
}
struct ConfiguracaoEmissao;
struct EstadoPrincipal;
class IPagamentoEmissao;
class IComponenteNFSe;
class ServicosDialogos;

// The additional-data window's text, as the note and the save read it.
struct ObservacaoDaTela {
  QStringList linhas;
  bool comTributos = false;
  QString tributos, numeroPedido;
  QString naturezaDanfe;  // the nature chosen to be printed instead of the computed one; empty: none
};

struct VendaNaTela {
  db::Connection* conexao = nullptr;
  EstadoPrincipal* estado = nullptr;
  const ConfiguracaoEmissao* cfg = nullptr;
  const EmissorDaVenda* emissor = nullptr;
  ServicosDialogos* dialogos = nullptr;   // the header form's kind and nature; may be null
  IPagamentoEmissao* pagamento = nullptr;
  TFxNFe* componenteNFe = nullptr;        // the NF-e component, for the second back-end
  IComponenteNFSe* componenteNFSe = nullptr;  // the NFS-e component, for an issuer with a provider
  QString pastaPrograma;
  // The NF-e tab's option boxes by name ("CkbFatura", "chkBaixaEstoque", "CkbDtSaida", "chkImportacao").
  std::function<bool(const QString&)> caixaMarcada;
  // The NF-e tab's edits by name ("EdtSubTotal", "EdtValorISSQN" ...), as shown.
  std::function<QString(const QString&)> textoDoCampo;
  // Whether a command of the screen is enabled ("lblExcluirItemE", the NF-e tab's item delete).
  std::function<bool(const QString&)> comandoHabilitado;
  // The chassis in the dealer's new-vehicle window while it exists; empty otherwise.
  std::function<QString()> chassiVeiculo;
  // The one clock of the waits between consultations (milliseconds).
  std::function<void(int)> esperar;
  // A printed page set shown to the operator (the report preview when not given).
  std::function<void(const std::vector<relatorio::Pagina>&, const QString&)> visualizar;
  // The import-declaration window's boxes while it exists.
  std::function<std::optional<DeclaracaoDaTela>()> declaracao;
  // The plain form of the sale's DANFC-e footer, an NFC-e's additional information.
  std::function<QString()> rodapeNFCe;
  // The additional-data window's text while it exists.
  std::function<std::optional<ObservacaoDaTela>()> observacao;
  // A delivery shop's pre-sale comandas closed inside the save.
  std::function<void(int)> finalizarComanda;
  // A text's width in pixels in the main window's font, for the item text's 185-pixel box; none: unwrapped.
  std::function<int(const QString&)> larguraDoTexto;
};

TelaIdentificacao identificacaoDaVenda(const VendaNaTela& v);
NotaDaTela notaDaVenda(const VendaNaTela& v);
ContextoGravacao contextoDaVenda(const VendaNaTela& v);
