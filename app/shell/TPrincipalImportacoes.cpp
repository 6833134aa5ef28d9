// The main form's side of the imports: the counter's pre-sale edit and its keys, and the import
// commands of the menus, each a one-line call into the imports.
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "app/shell/TPrincipal.h"
#include "domain/model/ChavesInstalacao.h"
#include "domain/neg/NEGPessoa.h"
#include "domain/premios/FormConsultaPremios.h"

namespace {

// The loyalty step over the main form's fields and item entry.
class TelaFidelidadePrincipal : public TelaFidelidade {
 public:
  // The services pointer may be null; natureza() is where that is checked.
  TelaFidelidadePrincipal(TPrincipal& p, ServicosDialogos* dialogos) : m_p(p), m_dialogos(dialogos) {}
  bool abaNFC() const override { return m_p.abaAtiva() == EstadoPrincipal::AbaNFC; }
  // Without a dialog service there is no operation to ask for, so -1 stands for "none" and the
  // caller still gets a number.
  int natureza() const override { return m_dialogos ? m_dialogos->naturezaOperacao() : -1; }
  bool isNotaDeVenda() override { return m_p.descontos().isNotaDeVenda(m_p.estado); }
  bool cnpjNaRegra() const override {
    return TChavesInstalacao::instancia().cnpjs(QStringLiteral("premioOutrasSaidas")).contains(m_p.estado.cnpjEmitente);
  }
  bool lerProduto(const QString& codigo) override {
    // The last argument marks the read as a prize line for the form's lerProduto, which passes it
    // on to the item entry along with the accepted types.
    return m_p.lerProduto(codigo, QStringLiteral("00,01,04,09,"), true);
  }
  QString texto(const QString& campo) const override { return m_p.textoDoCampo(campo); }
  void definirTexto(const QString& campo, const QString& texto) override { m_p.definirTextoDoCampo(campo, texto); }
  void travar(const QString& campo) override { m_p.habilitarCampo(campo, false); }
  void focar(const QString& campo, bool selecionar) override {
    // The field is looked up by object name, so renaming the widget makes this do nothing, without
    // an error.
    if (auto* e = m_p.findChild<QLineEdit*>(campo)) {
      if (selecionar) e->selectAll();
      e->setFocus();
    }
  }
  bool adicionarItemNFe(const QString& codigo) override {
    // Unit, price, quantity and CFOP are read from the form's boxes at the moment of the call, so
    // they must be filled in before it; the code alone comes from the argument.
    return m_p.itens().painel.adicionarItemNFe(codigo, m_p.EdtUnd->text(), true, m_p.EdtPreco->text(), m_p.EdtQtd->text(),
                                               m_p.EdtCFOP->text());
  }
  void aplicarPercentualNota(double percentual) override {
    m_p.descontos().aplicarPercentualNota(m_p.estado, percentual, false);
  }

 private:
  TPrincipal& m_p;
  ServicosDialogos* m_dialogos;
};

}  // namespace

// The pointer is kept but not owned, so the windows must outlive their use here. Passing null
// takes the imports down again, since the rebuild stops early without windows.
void TPrincipal::usarJanelasImportacao(JanelasImportacao* janelas) {
  m_janelasImportacao = janelas;
  montarImportacoes();
}

// Rebuilds the import side from nothing, and may run again whenever the windows or the item entry
// change. Afterwards either both m_importacoes and m_fidelidade exist or both are null, which is
// what the null checks in the header's one-line calls rely on.
void TPrincipal::montarImportacoes() {
  // The clearing's three hooks go through m_importacoes without a null check, so they are emptied
  // before it is released; otherwise an early return below would leave them pointing at nothing.
  if (m_limpeza) m_limpeza->liberarDocumentos = m_limpeza->cancelarComandas = m_limpeza->abrirVendaComanda = nullptr;
  // The loyalty step holds a reference to m_telaFidelidade, so it goes first and the view can be
  // replaced further down without anything still using the old one.
  m_fidelidade.reset();
  m_importacoes.reset();
  if (!m_janelasImportacao || !m_itens) return;
  VizinhosImportacao v;
  // Asked at the time of use, so the answer follows the sale as it stands then; with no emission
  // service it is false.
  v.semFinanceiro = [this] { return m_servicos.emissao && m_servicos.emissao->lancamentoSemFinanceiro(estado); };
  v.notaDeServico = [this] { return aNotaIsServico(); };
  v.ativarAba = [this](int aba) { ativarAbaPorCodigo(aba); };
  // Clears the NF-e side without a confirmation question, then puts the F5 recipient prompt back
  // on the label and its hint.
  v.limparNFe = [this] {
    cancelarTela(2, false, false);
    lblIniciarNF->setText(QStringLiteral("[F5] Destinatário"));
    lblIniciarNF->setToolTip(QStringLiteral("Consultar o destinatário da NF-e..."));
  };
  // The imports are given the current ItensVenda object itself, which is why usarVizinhosItens
  // must call this method after replacing it.
  m_importacoes = std::make_unique<ImportacoesVenda>(*m_itens, *m_janelasImportacao, m_pasta, std::move(v));
  m_importacoes->prevenda.usarDescontos(m_descontos.get());
  m_importacoes->pedido.usarDescontos(m_descontos.get());
  m_limpeza->liberarDocumentos = [this] { m_importacoes->liberarPrevendas(); };
  m_limpeza->cancelarComandas = [this] { m_importacoes->cancelarComandasDasPrevendas(); };
  m_limpeza->abrirVendaComanda = [this] { m_importacoes->abrirVendaComanda(); };
  m_telaFidelidade = std::make_unique<TelaFidelidadePrincipal>(*this, m_servicos.dialogos);
  // The two lambdas look up the customer by code and the customer's prizes on the form's
  // connection, so the loyalty step needs no database access of its own.
  m_fidelidade = std::make_unique<FidelidadeVenda>(
      estado, *m_telaFidelidade, [this](int codigo) { return TNEGCliente::getCliente(m_conexao, codigo, true); },
      [this](const TCliente& c) { return TBuscaObjeto::BuscaPremios(m_conexao, c); });
  edtPrevendaC->setToolTip(QStringLiteral("Pressione a tecla * para visualizar todas as pré-vendas."));
  // Qt moves a filter that is already installed instead of adding it twice, so a rebuild does not
  // make the keys arrive double.
  edtPrevendaC->installEventFilter(this);
}

void TPrincipal::edtPrevendaCEnter() {
  lblHint->setText(edtPrevendaC->toolTip());
  lblHint->setVisible(true);
}

// Focus events just switch the hint line and go on to the field. Returning true stops a key from
// reaching the edit.
bool TPrincipal::teclaDePrevenda(QObject*, QEvent* e) {
  if (e->type() == QEvent::FocusIn) edtPrevendaCEnter();
  if (e->type() == QEvent::FocusOut) lblHint->setVisible(false);
  if (e->type() != QEvent::KeyPress) return false;
  QChar tecla;
  // Keys with no character for the handler, such as arrows and Tab, keep their normal effect in
  // the field.
  if (!caractereDaTecla(static_cast<QKeyEvent*>(e), tecla)) return false;
  edtPrevendaCKeyPress(tecla);
  // The handler takes the key by reference and may null it to swallow it. Enter and Escape stop
  // here too; a digit left unchanged is still typed into the field.
  return tecla.isNull() || tecla == QLatin1Char('\r') || tecla == QChar(0x1b);
}

// Returns true when the command was handled here. False covers an unknown command, imports not set
// up, or the wrong tab, and lets comandoDeItens go on with its own list.
bool TPrincipal::comandoDeImportacao(ComandoVenda c) {
  if (!m_importacoes) return false;
  const bool balcao = abaAtiva() == EstadoPrincipal::AbaNFC;
  switch (c) {
    case ComandoVenda::Prevenda:
      if (!balcao) return false;
      m_importacoes->prevenda.colocarFocoNaPrevenda();
      return true;
    case ComandoVenda::IdentificarConsumidor:
      // Without a consumer the command opens the identification instead.
      if (!balcao || !estado.dest) return false;
      m_importacoes->IncluiroualteraroCPFparaNFCe1Click();
      return true;
    case ComandoVenda::ExibirDescontoPrevenda: m_importacoes->prevenda.mostrarDescontoPrevenda(); return true;
    case ComandoVenda::Comanda:
      if (!balcao) return false;
      m_importacoes->abrirVendaComanda();
      return true;
    case ComandoVenda::Pedido:
      if (!balcao) return false;
      m_importacoes->pedido.transformarPedidoEmNFCe();
      return true;
    // The one command here that is refused on the counter tab and accepted on the other.
    case ComandoVenda::ConcatenarTextoServico:
      if (balcao) return false;
      m_importacoes->Concatenartextoservio1Click();
      return true;
    case ComandoVenda::SalvarNFe:
      m_importacoes->armazenarNFe();
      focar(CampoItem::Codigo, false);  // from the menu, back to the item code
      return true;
    case ComandoVenda::DesbloquearComanda: m_importacoes->DesbloquearComandacatraca1Click(); return true;
    default: return false;
  }
}
