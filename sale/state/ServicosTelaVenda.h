#pragma once
// What the header and consumer windows need of the sale screen besides the sale's state: the few
// controls they lock, tick or fill and the screen routines they call. The shell implements it over
// the main window; tests use a recording double.
#include <QDate>
#include <QString>

struct EstadoPrincipal;

class ServicosTelaVenda {
 public:
  // The check boxes of the NF-e options the header sets.
  enum class Caixa { GerarFinanceiro, ImprimirFatura, CalcularST, Editar, ComprasNet, IsencaoICMS, Importacao };

  virtual ~ServicosTelaVenda() = default;
  virtual EstadoPrincipal& estado() = 0;
  virtual bool abaNFC() const = 0;  // the counter tab is the current page
  virtual bool marcada(Caixa caixa) const = 0;
  virtual void definirCaixa(Caixa caixa, bool habilitada, bool marcada) = 0;
  // The NF-e freight edit and its kind label.
  virtual QString freteDaTela() const = 0;
  virtual void definirFrete(const QString& valor, const QString& rotulo) = 0;
  virtual void liberarFrete(bool liberado) = 0;
  // The note-discount edit; a prize that is a discount also paints it as a button.
  virtual void liberarDescontoNota(bool liberado, bool corDeBotao) = 0;
  // Every total of the note again, with the screen's note discount.
  virtual void calcularTotaisNF() = 0;
  // Start label of the NF-e tab and its option panel.
  virtual void rotuloIniciarNota(const QString& texto, const QString& dica, bool painelHabilitado) = 0;
  virtual void focarCodigoProduto() = 0;
  // The screen cleared without a question (1 counter, 2 NF-e).
  virtual void cancelarTela(int tela) = 0;
  // What earlier imports left on the NF-e tab, before orders come in again: the item grid, the note's
  // totals, the sale's lists and the item entry's boxes.
  virtual void cancelarDadosAnteriores() = 0;
  // Counter fields: the pre-sale number typed, and their reset after a cancelled identification.
  virtual QString numeroPrevenda() const = 0;
  virtual void limparCamposBalcao() = 0;
  // The pre-sale released for editing again.
  virtual void desbloquearPrevenda(int numero) = 0;
  // The date of the database server.
  virtual QDate dataServidor() = 0;
  // The imports of the launch number: a coupon, order or return (kind 0-3), a pre-sale or service
  // order; true when its lines came into the note.
  virtual bool carregarPedidoCupomFiscalSelecionado(const QString&, int, int, const QString&) { return false; }
  virtual bool carregarPrevendaSelecionada(int) { return false; }
  // The view of the documents brought into the sale, shown modally.
  virtual void mostrarConteudoListas() = 0;
  // An edit of the NF-e item entry (the tax panel, its rates and EdtPreco) unlocked, or locked: a locked
  // one is disabled and painted as such.
  virtual void liberarCampoItem(const QString& nome, bool liberado) = 0;
  // The tax engine opens the FCP rate for this recipient (a non-contributor of another state).
  virtual bool habilitaEditFCP() { return false; }
  // A service note of an issuer without municipal registration is warned about; a warning only.
  virtual bool NfseSemInscricaoMunicipal() { return false; }
};
