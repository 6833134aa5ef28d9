#include "sale/items/Provisorios.h"

#include "domain/model/ItemNF.h"
#include "platform/ui/MessageService.h"
#include "sale/state/EstadoPrincipal.h"

QString JanelasItemIndisponiveis::texto(const QString& janela) {
  return QStringLiteral("A janela \"%1\" ainda não está disponível nesta versão do Quelvar.\nNada foi feito.").arg(janela);
}

std::optional<QString> JanelasItemIndisponiveis::pedirQuantidade(const QString&) {
  ui::information(texto(QStringLiteral("Multiplicar a quantidade  por:")), ui::captions::atencao());
  return std::nullopt;
}

std::optional<QString> JanelasItemIndisponiveis::consultarProdutos() {
  ui::information(texto(QStringLiteral("Consulta de produtos")), ui::captions::atencao());
  return std::nullopt;
}

bool JanelasItemIndisponiveis::selecionarLotes(TItemNF&) {
  ui::information(texto(QStringLiteral("Seleção de lote(s) do produto")), ui::captions::atencao());
  return false;
}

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

bool ConsumidorNaoIdentificado::identificarConsumidor(EstadoPrincipal& estado) {
  estado.dest = std::make_unique<DestinatarioDaNota>();
  estado.isNFC = true;
  return true;
}

QString TotalDosProdutos::ajustarCSTParaNFCe(const QString& cst, const EstadoPrincipal& estado) {
  // A code kept without its origin digit takes origin 0.
  const QString c = cst.trimmed();
  const int semOrigem = estado.vTipoEmpresa == QLatin1String("S") ? 3 : 2;
  return c.size() == semOrigem ? QStringLiteral("0") + c : c;
}

QString TotalDosProdutos::definirCFOPDoItem(const QString& cst, const EstadoPrincipal&) {
  const QString semOrigem = cst.trimmed().mid(1);
  return (semOrigem == QLatin1String("60") || semOrigem == QLatin1String("500")) ? QStringLiteral("5405")
                                                                                 : QStringLiteral("5102");
}

bool TotalDosProdutos::validarCFOPDoItem(const QString& cfop, bool, const QString&, const EstadoPrincipal&) {
  const QString c = cfop.trimmed();
  if (c.size() == 4 && c.toInt() > 0) return true;
  ui::warning(QStringLiteral("Selecione um CFOP válido para este item!"), ui::captions::atencao());
  return false;
}

void TotalDosProdutos::calcularImpostos(TItemNF&, const ProdutoAtual&, EstadoPrincipal&) {}

void TotalDosProdutos::calcularTotais(EstadoPrincipal& estado, double pDesconto) {
  if (!estado.totaisNF) estado.totaisNF = std::make_unique<TImpostosNF>();
  Currency total;
  if (estado.listas.listaDeItensNF)
    for (const auto& item : *estado.listas.listaDeItensNF) total += item->_PrecoRealTotal;
  TImpostosNF& t = *estado.totaisNF;
  t._pDesconto = pDesconto;
  t._vTotalProdutos = total;
  t._vDesconto = Currency::fromDouble(total.toDouble() * pDesconto / 100.0);
  t._vTotalNF = total - t._vDesconto;
}
