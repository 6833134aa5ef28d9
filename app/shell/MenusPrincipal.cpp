// The two pop-up menus with their shortcut keys and the two button bars, each reaching the
// command of its key. A tab's keys act while the focus is inside that tab.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

#include "app/shell/TPrincipal.h"
#include "sale/state/ConfiguracaoInstalacao.h"

namespace {

// An empty key leaves the entry reachable by the menu alone. Because the shortcut is limited to
// the tab and its children, both menus can use the same key, such as F2, without Qt finding it
// ambiguous.
QAction* item(QMenu* menu, QWidget* aba, const QString& legenda, const QKeySequence& tecla,
              std::function<void()> comando) {
  auto* a = menu->addAction(legenda);
  if (!tecla.isEmpty()) {
    a->setShortcut(tecla);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The action has to belong to the tab as well: a closed menu has no focus, so a shortcut tied
    // to the menu alone would not fire.
    aba->addAction(a);
  }
  // The menu is the connection's context, so the command is dropped together with the menu. An
  // empty comando would throw when triggered; every entry must bring one.
  QObject::connect(a, &QAction::triggered, menu, [c = std::move(comando)] { c(); });
  return a;
}

// The point is mapped to screen coordinates, as popup expects, so the menu hangs from the button's
// lower left corner. The call returns at once; the chosen entry runs its command later.
void abrirNoBotao(QMenu* menu, QToolButton* botao) {
  QObject::connect(botao, &QToolButton::clicked, menu,
                   [menu, botao] { menu->popup(botao->mapToGlobal(botao->rect().bottomLeft())); });
}

}  // namespace

// The tabs, the buttons and both bars must exist before this runs. So must the controls inside the
// tabs, because the search for children near the end reaches only those already created. Commands
// capture the window and read its state when triggered, not when the menus are built.
void TPrincipal::montarMenus() {
  // The settings are read from the program's folder on each choice, so a changed address counts
  // without rebuilding the menus.
  const auto site = [this] { abrirEndereco(ConfiguracaoInstalacao(m_pasta).siteFabricante()); };
  // One command serves F4 and the cancel buttons of both tabs. The operator's code is stored after
  // cancelarLancamento returns, whatever came of it. The window is then activated only if no modal
  // window is open, so that one does not lose the keys.
  const auto cancelar = [this] {
    cancelarLancamento();
    estado.cdOperadorCancelamento = estado.vCodigoOperador;
    // Back from the question the window takes the keys again, also without a window manager.
    if (!isActiveWindow() && isVisible() && !QApplication::activeModalWidget()) activateWindow();
  };

  PopupMenuNFC = new QMenu(this);
  PopupMenuNFC->setObjectName(QStringLiteral("PopupMenuNFC"));
  // The commands do not capture m, so it can be pointed at the second menu further down without
  // affecting these entries.
  QMenu* m = PopupMenuNFC;
  // The counter and the NF-e confirm through different commands, although both answer to F2.
  item(m, tsNFC, QStringLiteral("Confirmar..."), Qt::Key_F2, [this] { m_comandos->confirmarBalcao(); });
  item(m, tsNFC, QStringLiteral("Excluir Item..."), Qt::Key_F3, [this] { venda(ComandoVenda::ExcluirItem); });
  item(m, tsNFC, QStringLiteral("Cancelar..."), Qt::Key_F4, cancelar);
  item(m, tsNFC, QStringLiteral("Pré-venda"), Qt::Key_F5, [this] { venda(ComandoVenda::Prevenda); });
  item(m, tsNFC, QStringLiteral("Comanda"), Qt::Key_F6, [this] { venda(ComandoVenda::Comanda); });
  item(m, tsNFC, QStringLiteral("Abrir gaveta do dinheiro"), Qt::Key_F7, [this] { m_servicos.impressao->abrirGavetaDinheiro(); });
  item(m, tsNFC, QStringLiteral("Reimprimir a última NFC-e"), Qt::CTRL | Qt::Key_F7, [this] { m_servicos.impressao->reimprimirUltimaNFCe(); });
  // The empty braces stand for an empty key sequence: the entry has no shortcut.
  item(m, tsNFC, QStringLiteral("Definir impressora..."), {}, [this] { m_servicos.impressao->definirImpressora(); });
  item(m, tsNFC, QStringLiteral("Transformar Pedido em NFC-e"), Qt::Key_F8, [this] { venda(ComandoVenda::Pedido); });
  item(m, tsNFC, QStringLiteral("Menu..."), Qt::Key_F9, [this] { abrirMenu(); });
  // F10 calls the same toggle from both menus; only the caption differs, naming the document type
  // to change to.
  item(m, tsNFC, QStringLiteral("NF-e"), Qt::Key_F10, [this] { alternarTipoNota(); });
  item(m, tsNFC, QStringLiteral("Incluir ou alterar o CPF para NFC-e..."), Qt::Key_F11,
       [this] { venda(ComandoVenda::IdentificarConsumidor); });
  item(m, tsNFC, QStringLiteral("Alterar o valor unitário do item..."), Qt::CTRL | Qt::Key_F10,
       [this] { venda(ComandoVenda::AlterarValorUnitario); });
  item(m, tsNFC, QStringLiteral("Lançamentos selecionados..."), Qt::CTRL | Qt::Key_F11,
       [this] { venda(ComandoVenda::LancamentosSelecionados); });
  item(m, tsNFC, QStringLiteral("Desbloquear Comanda (catraca)"), Qt::CTRL | Qt::Key_F12,
       [this] { venda(ComandoVenda::DesbloquearComanda); });
  item(m, tsNFC, QStringLiteral("Alterar todos os CFOP dos itens da NFC-e"), {}, [this] { venda(ComandoVenda::AlterarCfopItens); });
  item(m, tsNFC, QStringLiteral("Exibir o desconto atribuido na pré-venda."), {},
       [this] { venda(ComandoVenda::ExibirDescontoPrevenda); });
  // The state is passed when the entry is chosen, so the number shown follows the sale as it is
  // then.
  item(m, tsNFC, QStringLiteral("Número da próxima nota..."), {}, [this] { m_servicos.emissao->mostrarProximoNumero(estado); });
  item(m, tsNFC, QStringLiteral("Site Vandrel Informática"), {}, site);
  item(m, tsNFC, QStringLiteral("Sair"), Qt::Key_F12, [this] { sairDoSistema(); });

  PopupMenuNFe = new QMenu(this);
  PopupMenuNFe->setObjectName(QStringLiteral("PopupMenuNFe"));
  m = PopupMenuNFe;
  // The stock box is read at the moment of confirming, so a tick changed just before F2 still
  // counts.
  item(m, tsNFE, QStringLiteral("Confirmar..."), Qt::Key_F2, [this] { m_comandos->confirmarNFe(marcado(QStringLiteral("chkBaixaEstoque"))); });
  item(m, tsNFE, QStringLiteral("Excluir Item..."), Qt::Key_F3, [this] { venda(ComandoVenda::ExcluirItem); });
  item(m, tsNFE, QStringLiteral("Cancelar..."), Qt::Key_F4, cancelar);
  // Some keys change meaning between the tabs. F5 starts the NF-e here and brings a pre-sale at
  // the counter; F11 joins service text here and identifies the consumer there. A key must be
  // changed with its own tab in mind.
  item(m, tsNFE, QStringLiteral("Iniciar NF-e..."), Qt::Key_F5, [this] { venda(ComandoVenda::IniciarNFe); });
  item(m, tsNFE, QStringLiteral("Abrir gaveta do dinheiro"), Qt::Key_F7, [this] { m_servicos.impressao->abrirGavetaDinheiro(); });
  item(m, tsNFE, QStringLiteral("Definir impressora..."), {}, [this] { m_servicos.impressao->definirImpressora(); });
  item(m, tsNFE, QStringLiteral("Menu..."), Qt::Key_F9, [this] { abrirOutrasOpcoes(); });
  item(m, tsNFE, QStringLiteral("NFC-e"), Qt::Key_F10, [this] { alternarTipoNota(); });
  // The action is kept in a member because habilitarConcatenarTexto switches it later. It starts
  // disabled, and a disabled action does not answer to its shortcut either, so F11 does nothing on
  // this tab until then.
  acaoConcatenarTexto = item(m, tsNFE, QStringLiteral("Concatenar texto serviço"), Qt::Key_F11,
                             [this] { venda(ComandoVenda::ConcatenarTextoServico); });
  acaoConcatenarTexto->setEnabled(false);
  item(m, tsNFE, QStringLiteral("Desconto em valor (alterar o total da NF-e)..."), Qt::CTRL | Qt::Key_F3,
       [this] { venda(ComandoVenda::DescontoEmValor); });
  item(m, tsNFE, QStringLiteral("Lançamentos selecionados..."), Qt::CTRL | Qt::Key_F11,
       [this] { venda(ComandoVenda::LancamentosSelecionados); });
  // These three entries only switch an option on, and only when podeHabilitarFuncao agrees.
  // Choosing one again does not switch it off.
  item(m, tsNFE, QStringLiteral("Habilitar função Compras Net"), {}, [this] { habilitarFuncao(Opcao::ComprasNet); });
  item(m, tsNFE, QStringLiteral("Habilitar função Nota de Importação"), {}, [this] { habilitarFuncao(Opcao::Importacao); });
  item(m, tsNFE, QStringLiteral("Habilitar função para calcular IPI"), {}, [this] { habilitarFuncao(Opcao::HabilitarIPI); });
  item(m, tsNFE, QStringLiteral("Zerar valor do Pis e Cofins de todos os produtos"), {}, [this] { venda(ComandoVenda::ZerarPisCofins); });
  item(m, tsNFE, QStringLiteral("Gerenciar desconto ICMS CST x20..."), {}, [this] { venda(ComandoVenda::DescontoIcmsX20); });
  item(m, tsNFE, QStringLiteral("Salvar NF-e"), {}, [this] { venda(ComandoVenda::SalvarNFe); });
  item(m, tsNFE, QStringLiteral("Alterar todos os CFOP dos itens da NF-e"), {}, [this] { venda(ComandoVenda::AlterarCfopItens); });
  item(m, tsNFE, QStringLiteral("Exibir o desconto atribuido na pré-venda."), {},
       [this] { venda(ComandoVenda::ExibirDescontoPrevenda); });
  item(m, tsNFE, QStringLiteral("Número da próxima nota..."), {}, [this] { m_servicos.emissao->mostrarProximoNumero(estado); });
  item(m, tsNFE, QStringLiteral("Site Vandrel Informática"), {}, site);
  item(m, tsNFE, QStringLiteral("Reimprimir a última NFC-e"), Qt::CTRL | Qt::Key_F7, [this] { m_servicos.impressao->reimprimirUltimaNFCe(); });
  item(m, tsNFE, QStringLiteral("Sair"), Qt::Key_F12, [this] { sairDoSistema(); });

  // Only the counter tab gets the counter's menu; the tab control and the window itself fall to
  // the NF-e one. Each connection keeps its own w, because the click position is relative to the
  // widget that was clicked.
  for (QWidget* w : {tsNFC, tsNFE, static_cast<QWidget*>(pgcNFC), static_cast<QWidget*>(this)}) {
    QMenu* menu = w == tsNFC ? PopupMenuNFC : PopupMenuNFe;
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w, &QWidget::customContextMenuRequested, menu, [menu, w](const QPoint& p) { menu->popup(w->mapToGlobal(p)); });
  }
  // The tab's controls carry the tab's menu instead of menus of their own.
  for (QWidget* aba : {tsNFC, tsNFE})
    for (QWidget* w : aba->findChildren<QWidget*>()) w->setContextMenuPolicy(Qt::NoContextMenu);
  // The buttons open the same menu objects as the right click, so an entry enabled or disabled
  // there shows the same way here.
  abrirNoBotao(PopupMenuNFC, SpeedButton2);
  abrirNoBotao(PopupMenuNFe, SpeedButton1);

  BarraBotoes* b = pnlButonsC;
  // The bar's buttons repeat the menu's commands, so a change to a key's command has to be made in
  // both places. The first text matters too: limparBalcao looks for labels named LblConfirmarC and
  // lblExcluirItemC, with exactly this spelling.
  b->adicionar(QStringLiteral("LblConfirmarC"), QStringLiteral("[F2] Confirmar"), QStringLiteral("shpConfirmarC"),
               [this] { m_comandos->confirmarBalcao(); });
  b->adicionar(QStringLiteral("lblExcluirItemC"), QStringLiteral("[F3] Excluir Item"), QStringLiteral("shpExcluirItemC"),
               [this] { venda(ComandoVenda::ExcluirItem); });
  b->adicionar(QStringLiteral("lblCancelarC"), QStringLiteral("[F4] Cancelar"), QStringLiteral("shpCancelarC"), cancelar);
  b->adicionar(QStringLiteral("lblPrevendaC"), QStringLiteral("[F5] Pré-venda"), QStringLiteral("shpPrevendaC"),
               [this] { venda(ComandoVenda::Prevenda); });
  b->adicionar(QStringLiteral("lblComandaC"), QStringLiteral("[F6] Comanda"), QStringLiteral("shpComandaC"),
               [this] { venda(ComandoVenda::Comanda); });
  b->adicionar(QStringLiteral("lblGavetaC"), QStringLiteral("[F7] Abrir Gaveta"), QStringLiteral("shpGavetaC"),
               [this] { m_servicos.impressao->abrirGavetaDinheiro(); });
  b->adicionar(QStringLiteral("lblPedidoC"), QStringLiteral("[F8] Pedido"), QStringLiteral("shpCPF"),
               [this] { venda(ComandoVenda::Pedido); });
  b->adicionar(QStringLiteral("lblMenuC"), QStringLiteral("[F9] Menu"), QStringLiteral("shpMenuC"), [this] { abrirMenu(); });
  b->adicionar(QStringLiteral("lblSairC"), QStringLiteral("[F12] Sair"), QStringLiteral("shpSairC"), [this] { sairDoSistema(); });

  // From here b is the NF-e bar. Its confirm and exclude labels are the ones limparLadoNFE enables
  // again by name.
  b = pnlButonsE;
  b->adicionar(QStringLiteral("lblConfirmarE"), QStringLiteral("[F2] Confirmar"), QStringLiteral("shpConfirmarE"),
               [this] { m_comandos->confirmarNFe(marcado(QStringLiteral("chkBaixaEstoque"))); });
  // Besides removing the item, this button stores the current operator as the one of the
  // cancellation, once the item command has returned.
  b->adicionar(QStringLiteral("lblExcluirItemE"), QStringLiteral("[F3] Excluir Item"), QStringLiteral("shpExcluirItemE"), [this] {
    venda(ComandoVenda::ExcluirItem);
    estado.cdOperadorCancelamento = estado.vCodigoOperador;
  });
  b->adicionar(QStringLiteral("lblCancelarE"), QStringLiteral("[F4] Cancelar"), QStringLiteral("shpCancelarE"), cancelar);
  // The label is kept because limparLadoNFE writes this caption back for a new note.
  lblIniciarNF = b->adicionar(QStringLiteral("lblIniciarNF"), QStringLiteral("[F5] Iniciar Nota"),
                              QStringLiteral("shpIniciarNFe"), [this] { venda(ComandoVenda::IniciarNFe); });
  b->adicionar(QStringLiteral("lblMenuE"), QStringLiteral("[F9] Menu"), QStringLiteral("shpMenuE"), [this] { abrirOutrasOpcoes(); });
  b->adicionar(QStringLiteral("lblSairE"), QStringLiteral("[F12] Sair"), QStringLiteral("shpSairE"), [this] { sairDoSistema(); });
}
