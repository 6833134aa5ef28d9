/*
 * Answers the item entry's window requests with a notice and the result that stands for no choice,
 * so callers follow the same path as when the operator cancels. The consumer step, in contrast,
 * succeeds at once with a blank recipient and marks the sale as NFC-e.
 */
#include "sale/items/Provisorios.h"

#include "platform/ui/MessageService.h"
#include "sale/state/EstadoPrincipal.h"

QString JanelasItemIndisponiveis::texto(const QString& janela) {
  return QStringLiteral("A janela \"%1\" ainda não está disponível nesta versão do Quelvar.\nNada foi feito.").arg(janela);
}

std::optional<QString> JanelasItemIndisponiveis::pedirQuantidade(const QString&) {
  ui::information(texto(QStringLiteral("Multiplicar a quantidade  por:")), ui::captions::atencao());
  return std::nullopt;
}

std::optional<QString> JanelasItemIndisponiveis::calcularPrecoUnitario(const QString&, const QString&) {
  ui::information(texto(QStringLiteral("Calcula preço unitário")), ui::captions::atencao());
  return std::nullopt;
}

std::optional<QString> JanelasItemIndisponiveis::consultarProdutos() {
  ui::information(texto(QStringLiteral("Consulta de produtos")), ui::captions::atencao());
  return std::nullopt;
}

// False tells the caller that no lot was chosen; the item is left untouched.
bool JanelasItemIndisponiveis::selecionarLotes(TItemNF&) {
  ui::information(texto(QStringLiteral("Seleção de lote(s) do produto")), ui::captions::atencao());
  return false;
}

// Empty means no choice, so RegrasItem::escolherCFOPDoItem keeps the CFOP it already had.
QString JanelasItemIndisponiveis::escolherCFOP(const QString&, const QString&, const QString&) {
  ui::information(texto(QStringLiteral("Selecione um CFOP para este item")), ui::captions::atencao());
  return QString();
}

void JanelasItemIndisponiveis::referenciarNotasConsignadas(const QString&, const QString&, int) {
  ui::information(texto(QStringLiteral("Referenciamento notas consignadas")), ui::captions::atencao());
}

void JanelasItemIndisponiveis::editarItem(const DadosEditorItem&, bool) {
  ui::information(texto(QStringLiteral("Edição de item")), ui::captions::atencao());
}

// A fresh recipient replaces the one held in the state, so data entered for an earlier recipient
// does not carry over to this sale.
bool ConsumidorNaoIdentificado::identificarConsumidor(EstadoPrincipal& estado) {
  estado.dest = std::make_unique<TDestinatario2G>();
  estado.isNFC = true;
  return true;
}
