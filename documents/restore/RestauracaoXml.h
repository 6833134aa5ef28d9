#pragma once
// A note brought back on the sale screen from its distribution XML, as if it had just been entered:
// the file read whole first (a refused file changes nothing), then the tab, the recipient, the
// header window, the items through the screen's own item entry with the file's taxes over them, the
// totals, key, protocol and XML; the restore flag then makes the confirmation save it unsent. An
// off-line NFC-e already stored only gets its stored XML replaced.
#include <QString>

#include <functional>

#include "documents/restore/NotaDoXml.h"

class ItensVenda;
class QWidget;
class JanelasImportacao;
struct EstadoPrincipal;
namespace db {
class Connection;
}

struct TelaRestauracao {
  EstadoPrincipal* estado = nullptr;
  db::Connection* conexao = nullptr;
  ItensVenda* itens = nullptr;
  JanelasImportacao* janelas = nullptr;
  std::function<void(int aba)> ativarAba;
  std::function<void()> limparNFe;         // the NF-e tab cleared without a question
  std::function<void()> fecharOpcoes;      // the other-options window closed
  std::function<void()> bloquearFinanceiro;  // a denied note: invoice and duplicate boxes unticked and locked
  bool loteEmJanela = false;  // the batch restore: nothing asked, no product message
};

class RestauracaoXml {
 public:
  explicit RestauracaoXml(TelaRestauracao t) : m_t(std::move(t)) {}
  // True when the note is on screen, or when an off-line NFC-e's stored XML was replaced.
  bool LerXML(const QString& arquivo, bool mostrarMensagem);
  // The customer's seller, empty when the customer has no row; a seller is valid when employed.
  QString getCodigoVendedor(const QString& codigoCliente);
  bool codigoVendedorValido(const QString& codigoVendedor);

 private:
  bool aplicar(const NotaDoXml& n, const QString& xml, bool mostrarMensagem);
  bool atualizarXmlNFCeOffLine(const QString& numero, const QString& xml);
  void aplicarConsumidor(const NotaDoXml& n, bool mostrarMensagem);
  bool aplicarCabecalhoNFe(const NotaDoXml& n);
  void aplicarReferencia(const NotaDoXml& n);
  void aplicarTotais(const NotaDoXml& n);
  void aplicarPagamentos(const NotaDoXml& n);
  TelaRestauracao m_t;
};

namespace restauracao {
// The "XML" method: the file chosen in `OpenDialog1` (the path may be typed), then `LerXML` with its
// messages; a cancelled dialog restores nothing.
void restaurarPeloXml(TelaRestauracao t, QWidget* dono);
}  // namespace restauracao
