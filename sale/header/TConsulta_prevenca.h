#pragma once
// "Consulta Pré Venda": the modal look-up from which the operator picks a pre-sale (or a service
// order's pre-sale), an order or service order, or an issued NFC-e to bring into the sale. It lists
// what the filters leave, shows the items and seller of the current one and hands the chosen number
// (and its customer) to the opener. A failing read shows
// its text and leaves the window open. The opener holds the Enter-to-Tab switch off around it, so
// Enter in the search confirms.
#include <QDate>
#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>

#include "sale/header/ConsultaPrevendas.h"

class GrupoOpcoes;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
namespace db {
class Connection;
}

// What the look-up needs of the sale on screen.
struct VendaDaConsulta {
  int cliente = 0;                      // the recipient's code; 0 without one
  QStringList importadas;               // the pre-sales (orders, for those kinds) already in the sale
  std::optional<int> formaPagamento;    // that of the first of them
  bool abaNFC = true;
  bool buscaPorNumero = false;          // the store's search is by pre-sale number
  bool avisoDeEstoque = false;          // items above the book stock turn the grid red
  QDate dataServidor;
  QStringList datas;                    // the three "Filtrar" texts; empty keeps the pre-sale ones
  int clienteDoCabecalho = 0;           // NFC-e from the NF-e tab: the header's recipient code
  // Esc: the focus back to the product code (counter) or the header's number (NF-e tab).
  std::function<void()> voltar;
  // Ctrl+F11: the view of the documents the sale already holds.
  std::function<void()> mostrarListas;
};

struct EstadoPrincipal;
// The part of it the sale's state gives for that kind: the recipient, what is already imported, the
// store's rules and the server date; the opener adds the tab and its hand-backs.
VendaDaConsulta vendaDaConsulta(const EstadoPrincipal& e, TTipoConsulta tipo);

class TConsulta_prevenca : public QDialog {
  Q_OBJECT
 public:
  TConsulta_prevenca(db::Connection& c, TTipoConsulta tipo, VendaDaConsulta venda, QWidget* parent = nullptr);

  TTipoConsulta tipoConsulta;
  GrupoOpcoes *RgTipo = nullptr, *rgData = nullptr;
  QDateEdit* DateTimePicker1 = nullptr;
  QLabel *LblMdConsulta = nullptr, *LblListados = nullptr, *Label4 = nullptr, *LblValorBruto = nullptr;
  QLineEdit *EdtConsulta = nullptr, *EdtDesconto = nullptr;
  QTableWidget *DBGrid1 = nullptr, *SgDados = nullptr;
  QPushButton *btnPrimeiro = nullptr, *btnAnterior = nullptr, *btnProximo = nullptr, *btnUltimo = nullptr,
              *btnConfirmar = nullptr, *btnSair = nullptr;

  void consultarPrevendas();
  // Orders and service orders, or issued NFC-e.
  void consultarLancamentos();
  // The items and seller of the current row.
  void mostrarItens();
  void confirmarSelecao();
  // The number chosen for the sale (the counter loads it in its pre-sale field, the NF-e tab in the
  // header's document field); empty when none was.
  const QString& entregue() const { return m_entregue; }
  // The customer of the chosen order or NFC-e.
  int clienteEntregue() const { return m_clienteEntregue; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  bool dePrevenda() const { return tipoConsulta == TTipoConsulta::prevenda || tipoConsulta == TTipoConsulta::prevendaOS; }
  void montarTela();
  void montarOpcoesListar();
  void consultar();
  consultaprevenda::Filtro filtro() const;
  void mostrarLinhas(const QStringList& titulos, const std::function<QStringList(const consultaprevenda::Linha&)>& textos);
  void montarBotoes();
  void irPara(int linha);
  void limparItens();
  db::Connection& m_c;
  VendaDaConsulta m_venda;
  QList<consultaprevenda::Linha> m_linhas;
  QString m_entregue;
  int m_clienteEntregue = 0;
};
