// The header window's controls, their initial state and the popup menu with the window's keys.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/ContainerHelpers.h"
#include "platform/ui/KeyFilters.h"
#include "sale/header/GrupoOpcoes.h"
#include "sale/header/TFrmDestinatario.h"
#include "sale/header/TabelasCabecalho.h"
#include "sale/state/ServicosTelaVenda.h"

namespace {

// Builds the header window in three steps: the launch panel, the recipient and freight panel, and
// the bottom buttons with the popup menu. The helpers give controls an object name equal to their
// member name, and tables of label, row, column and span place most fields of the second panel.
// The menu step comes last, because it copies pointers to buttons made earlier and adds its row to
// the window's layout. Many controls start disabled and are opened later by the choice of kind and
// nature.
template <class W>
W* criar(QWidget* pai, const char* nome) {
  auto* w = new W(pai);
  w->setObjectName(QLatin1String(nome));
  return w;
}

// A limit of 0 sets no maximum, so the field keeps Qt's own default length; it does not mean an
// empty field.
QLineEdit* edit(QWidget* pai, const char* nome, int limite, bool obrigatorio) {
  auto* e = criar<QLineEdit>(pai, nome);
  if (limite > 0) e->setMaxLength(limite);
  setRequired(e, obrigatorio);
  return e;
}

// Each option gets the group's name plus its index, so the third option of RgTipo is named
// RgTipo_2.
void nomearItens(GrupoOpcoes* g, const char* nome) {
  g->setObjectName(QLatin1String(nome));
  for (int i = 0; i < g->quantidade(); ++i) g->item(i)->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(nome)).arg(i));
}

}  // namespace

void TFrmDestinatario::montarCabecalho() {
  pnlOpcoesNFe = criar<QFrame>(this, "pnlOpcoesNFe");
  auto* g = new QGridLayout(pnlOpcoesNFe);
  RgTipo = new GrupoOpcoes(QStringLiteral("Selecione um tipo de lançamento"), legendasTipos(), 2, pnlOpcoesNFe);
  nomearItens(RgTipo, "RgTipo");
  // Index 2 is F7, the kind where the operator picks the nature. The fields below still start
  // closed; RgTipoClick opens them when a kind is chosen in the visible window.
  RgTipo->setItemIndex(2);
  g->addWidget(RgTipo, 0, 0, 3, 1);
  EdtLancto = edit(pnlOpcoesNFe, "EdtLancto", 10, false);
  EdtLancto->setToolTip(QStringLiteral("Digite o número do cupom, pedido ou venda."));
  EdtLancto->setEnabled(false);
  SpBPrevendaPedido = criar<QToolButton>(pnlOpcoesNFe, "SpBPrevendaPedido");
  SpBPrevendaPedido->setText(QStringLiteral("..."));
  SpBPrevendaPedido->setToolTip(QStringLiteral("Selecionar pedido, pré-venda, NFC-e, ordem de serviço."));
  g->addWidget(new QLabel(QStringLiteral("Lançamento"), pnlOpcoesNFe), 0, 1);
  g->addWidget(EdtLancto, 1, 1);
  g->addWidget(SpBPrevendaPedido, 1, 2);
  DtLancto = criar<QDateEdit>(pnlOpcoesNFe, "DtLancto");
  DtLancto->setToolTip(QStringLiteral("A data de emissão não poderá ultrapassar 30 dias."));
  DtSaida = criar<QDateEdit>(pnlOpcoesNFe, "DtSaida");
  for (QDateEdit* d : {DtLancto, DtSaida}) {
    d->setCalendarPopup(true);
    // Dates take focus by mouse only, so moving through the form with the keyboard passes over
    // them.
    d->setFocusPolicy(Qt::ClickFocus);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  }
  g->addWidget(new QLabel(QStringLiteral("Data de Emissão"), pnlOpcoesNFe), 0, 3);
  g->addWidget(DtLancto, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("Data de Saída"), pnlOpcoesNFe), 0, 4);
  g->addWidget(DtSaida, 1, 4);
  CbxNatureza = criar<QComboBox>(pnlOpcoesNFe, "CbxNatureza");
  CbxNatureza->addItems(legendasNaturezas());
  CbxNatureza->setToolTip(QStringLiteral("Escolha a natureza fiscal da operação"));
  // Opened by RgTipoClick, which leaves it enabled only for F7; the other kinds set the nature
  // themselves.
  CbxNatureza->setEnabled(false);
  setRequired(CbxNatureza);
  g->addWidget(new QLabel(QStringLiteral("Natureza da Operação"), pnlOpcoesNFe), 2, 1);
  g->addWidget(CbxNatureza, 3, 1, 1, 2);
  cbxIndPresenca = criar<QComboBox>(pnlOpcoesNFe, "cbxIndPresenca");
  cbxIndPresenca->addItems(legendasPresenca());
  setRequired(cbxIndPresenca);
  g->addWidget(new QLabel(QStringLiteral("Indicador de presença"), pnlOpcoesNFe), 2, 3);
  g->addWidget(cbxIndPresenca, 3, 3, 1, 2);
  BtnReferenciamento = criar<QPushButton>(pnlOpcoesNFe, "BtnReferenciamento");
  BtnReferenciamento->setText(QStringLiteral("&Referenciar"));
  BtnReferenciamento->setToolTip(QStringLiteral("Faz o referenciamento das notas, necessária para devolução..."));
  // atualizarCampoLancamento enables it for F7 with nature 1, 2 or 8, or for a note loaded from
  // XML. Ctrl+F6 depends on the same state.
  BtnReferenciamento->setEnabled(false);
  g->addWidget(BtnReferenciamento, 3, 5);
}

// Labels and fields share one grid in pairs of rows, the label above its field. Controls must be
// created before the tables that place them, since the tables copy the pointers as they are at
// that moment.
void TFrmDestinatario::montarDestinatario() {
  pnlDestinatario = criar<QFrame>(this, "pnlDestinatario");
  auto* g = new QGridLayout(pnlDestinatario);
  auto rotulo = [this, g](const QString& t, int l, int c) { g->addWidget(new QLabel(t, pnlDestinatario), l, c); };
  EdtCdDestinatario = edit(pnlDestinatario, "EdtCdDestinatario", 10, true);
  EdtCdDestinatario->setToolTip(QStringLiteral("Pressione * para selecionar um destinatário"));
  // Closed until a kind that starts from the recipient is chosen: F7, F11, or F6 while its order
  // list is empty.
  EdtCdDestinatario->setEnabled(false);
  BtnDestinatario = criar<QToolButton>(pnlDestinatario, "BtnDestinatario");
  BtnDestinatario->setText(QStringLiteral("..."));
  BtnDestinatario->setToolTip(QStringLiteral("Selecionar ou Alterar o destinatário"));
  SpeedButton1 = criar<QToolButton>(pnlDestinatario, "SpeedButton1");
  SpeedButton1->setText(QStringLiteral("↻"));
  SpeedButton1->setToolTip(QStringLiteral("Atualizar dados do destinatário selecionado."));
  rotulo(QStringLiteral("Código"), 0, 0);
  g->addWidget(EdtCdDestinatario, 1, 0);
  g->addWidget(BtnDestinatario, 1, 1);
  g->addWidget(SpeedButton1, 1, 2);
  EdtFantasia = edit(pnlDestinatario, "EdtFantasia", 0, true);
  edtRazaoSocial = edit(pnlDestinatario, "edtRazaoSocial", 0, true);
  CbxVendedor = criar<QComboBox>(pnlDestinatario, "CbxVendedor");
  CbxVendedor->setToolTip(QStringLiteral("Funcionário vinculado a nota"));
  setRequired(CbxVendedor);
  EdtCadastradoComo = edit(pnlDestinatario, "EdtCadastradoComo", 0, false);
  EdtEndereco = edit(pnlDestinatario, "EdtEndereco", 0, true);
  EdtNumero = edit(pnlDestinatario, "EdtNumero", 0, true);
  MskCep = edit(pnlDestinatario, "MskCep", 0, true);
  // The mask supplies the dot and the hyphen, so 12345678 reads back as 12.345-678. An untouched
  // field still returns its separators, so testing text() for emptiness does not tell whether a
  // CEP was typed.
  MskCep->setInputMask(QStringLiteral("99.999-000;_"));
  EdtBairro = edit(pnlDestinatario, "EdtBairro", 0, true);
  Edtcidade = edit(pnlDestinatario, "Edtcidade", 0, true);
  edtCdMunicipio = edit(pnlDestinatario, "edtCdMunicipio", 15, true);
  CbxEstado = criar<QLabel>(pnlDestinatario, "CbxEstado");
  EdtTelefone = edit(pnlDestinatario, "EdtTelefone", 0, false);
  EdtCnpjCpf = edit(pnlDestinatario, "EdtCnpjCpf", 18, true);
  EdtIERG = edit(pnlDestinatario, "EdtIERG", 20, false);
  chkEstrangeiro = criar<QCheckBox>(pnlDestinatario, "chkEstrangeiro");
  chkEstrangeiro->setText(QStringLiteral("Destinatário estrangeiro"));
  chkEstrangeiro->setEnabled(false);
  chkEstrangeiro->setFocusPolicy(Qt::NoFocus);
  EdtCdPais = edit(pnlDestinatario, "EdtCdPais", 4, true);
  EdtPais = edit(pnlDestinatario, "EdtPais", 20, true);
  // Kept as a member and placed by hand below, apart from the table whose labels are created
  // without a pointer to them.
  lbl24 = new QLabel(QStringLiteral("CNPJ / CPF"), pnlDestinatario);
  lbl24->setObjectName(QStringLiteral("lbl24"));
  // Each entry is control, label, label row, column and column span. EdtNumero with 2, 8, 1 has
  // its label at row 2, column 8 and its field at row 3, column 8. A new entry must leave both
  // rows free.
  const QList<std::tuple<QWidget*, const char*, int, int, int>> campos = {
      {EdtFantasia, "Destinatário / Remetente", 0, 3, 3}, {edtRazaoSocial, "Razão Social", 0, 6, 3},
      {CbxVendedor, "Vendedor / Responsável | Código", 2, 0, 3}, {EdtCadastradoComo, "Cadastrado como:", 2, 3, 2},
      {EdtEndereco, "Endereço", 2, 5, 3}, {EdtNumero, "Número", 2, 8, 1}, {MskCep, "CEP", 4, 0, 1},
      {EdtBairro, "Bairro / Distrito", 4, 1, 2}, {Edtcidade, "Município", 4, 3, 2}, {edtCdMunicipio, "C.Município", 4, 5, 1},
      {CbxEstado, "UF", 4, 6, 1}, {EdtTelefone, "Fone / Fax", 4, 7, 2}, {EdtIERG, "Inscrição Estadual", 6, 3, 2},
      {EdtCdPais, "C.País", 6, 6, 1}, {EdtPais, "País", 6, 7, 2}};
  for (const auto& [w, t, l, c, span] : campos) {
    rotulo(QString::fromUtf8(t), l, c);
    g->addWidget(w, l + 1, c, 1, span);
  }
  g->addWidget(lbl24, 6, 0);
  g->addWidget(EdtCnpjCpf, 7, 0, 1, 3);
  g->addWidget(chkEstrangeiro, 7, 5);
  for (QLineEdit* e : {EdtFantasia, edtRazaoSocial, EdtCadastradoComo}) e->setEnabled(false);
  QStringList fretes;
  // Options follow the order of the freight table, so the group's selected index is also the index
  // into that table.
  for (int i = 0; i < quantidadeDeFretes(); ++i) fretes << QString::fromUtf8(tipoDeFrete(i).legenda);
  RGFrete = new GrupoOpcoes(QStringLiteral("Tipo de Frete"), fretes, 4, pnlDestinatario);
  nomearItens(RGFrete, "RGFrete");
  RGFrete->setItemIndex(kSemFrete);
  g->addWidget(RGFrete, 8, 0, 2, 6);
  EdtVlFrete = edit(pnlDestinatario, "EdtVlFrete", 10, false);
  EdtVlFrete->setText(QStringLiteral("0,00"));
  // Read-only still lets the value be seen and copied; the key filter matters once the field is
  // opened for typing.
  EdtVlFrete->setReadOnly(true);
  installKeyFilter(EdtVlFrete, FiltrarTeclaValor);
  rotulo(QStringLiteral("Valor Frete"), 8, 6);
  g->addWidget(EdtVlFrete, 9, 6);
  CbxTransp = criar<QComboBox>(pnlDestinatario, "CbxTransp");
  CbxTransp->setEditable(true);
  // Text typed to find a carrier stays in the edit line and never becomes a new item of the list.
  CbxTransp->setInsertPolicy(QComboBox::NoInsert);
  CbxTransp->setToolTip(QStringLiteral("Nome ou razão social do transportador"));
  CbxTransp->setEnabled(false);
  EdtEndTransp = edit(pnlDestinatario, "EdtEndTransp", 40, false);
  EdtCidTransp = edit(pnlDestinatario, "EdtCidTransp", 25, false);
  CbxUFTransp = criar<QLabel>(pnlDestinatario, "CbxUFTransp");
  EdtCpf = edit(pnlDestinatario, "EdtCpf", 20, false);
  EdtRg = edit(pnlDestinatario, "EdtRg", 20, false);
  EdtRNTC = edit(pnlDestinatario, "EdtRNTC", 0, false);
  // It has no place in the grid, so if visible it would be drawn over the panel's top left corner.
  EdtRNTC->setVisible(false);
  MskPlaca = edit(pnlDestinatario, "MskPlaca", 0, false);
  // The > turns what follows into capitals. A asks for a letter and N for a letter or digit, so
  // abc1d23 becomes ABC-1D23 and abc1234 becomes ABC-1234.
  MskPlaca->setInputMask(QStringLiteral(">AAA-NNNN;_"));
  MskPlaca->setToolTip(QStringLiteral("A placa só vai ao XML quando o destinatário é da mesma UF; senão, no MDF-e."));
  CbxPlaca = criar<QComboBox>(pnlDestinatario, "CbxPlaca");
  CbxPlaca->setEditable(true);
  // Same layout rule as the table above, from row 10 on, below the freight group that fills rows 8
  // and 9.
  const QList<std::tuple<QWidget*, const char*, int, int, int>> transporte = {
      {CbxTransp, "Transportador | Código", 10, 0, 3}, {EdtEndTransp, "Endereço", 10, 3, 2},
      {EdtCidTransp, "Município", 10, 5, 2}, {CbxUFTransp, "UF", 10, 7, 1}, {EdtCpf, "CNPJ/CPF", 12, 0, 2},
      {EdtRg, "I.E. / R.G.", 12, 2, 2}, {MskPlaca, "Placa", 12, 4, 1}, {CbxPlaca, "UF da Placa", 12, 5, 1}};
  for (const auto& [w, t, l, c, span] : transporte) {
    rotulo(QString::fromUtf8(t), l, c);
    g->addWidget(w, l + 1, c, 1, span);
  }
  // These show the carrier's data without accepting typing, and neither Tab nor a click stops on
  // them.
  for (QLineEdit* e : {EdtEndTransp, EdtCidTransp, EdtCpf, EdtRg}) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
  }
  btnEndEntrega = criar<QPushButton>(pnlDestinatario, "btnEndEntrega");
  btnEndEntrega->setText(QStringLiteral("Endereço Entrega"));
  g->addWidget(btnEndEntrega, 13, 6, 1, 2);
}

// Needs the window's vertical layout to be set already and BtnReferenciamento to exist: the layout
// is cast without a check, and the button's pointer is copied into a menu action.
void TFrmDestinatario::montarMenu() {
  auto* baixo = new QHBoxLayout;
  // The first element is the address of the member pointer, so the loop can create the button and
  // store it in the member. The order here is the order on screen, left to right.
  const QList<std::tuple<QPushButton**, const char*, const char*, const char*>> botoes = {
      {&btnListarPedidos, "btnListarPedidos", "[F3] L. Pedidos", "Adicionar vários pedidos a uma Nota Fiscal"},
      {&btnConfirmarC, "btnConfirmarC", "[F2] Con&firmar", "Confirmar e sair"},
      {&btnSairC, "btnSairC", "[F4] Sair", "Fechar a tela"}};
  for (const auto& [b, nome, texto, dica] : botoes) {
    *b = criar<QPushButton>(this, nome);
    (*b)->setText(QString::fromUtf8(texto));
    (*b)->setToolTip(QString::fromUtf8(dica));
    (*b)->setFocusPolicy(Qt::ClickFocus);
    (*b)->setAutoDefault(false);
    baixo->addWidget(*b);
  }
  // Only F6 works with a recipient's orders, so RgTipoClick enables this for that kind alone.
  btnListarPedidos->setEnabled(false);
  // Enter moves between the fields of this form: it must never press one of its buttons.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
  static_cast<QVBoxLayout*>(layout())->addLayout(baixo);
  menuPopUpDestinatario = new QMenu(this);
  auto acao = [this](const QKeySequence& tecla, const QString& texto, std::function<void()> f) {
    auto* a = menuPopUpDestinatario->addAction(texto);
    a->setShortcut(tecla);
    a->setShortcutContext(Qt::WindowShortcut);
    // The action is added to the window as well as to the menu; without this its key would not
    // work while the popup is closed.
    addAction(a);
    connect(a, &QAction::triggered, this, std::move(f));
  };
  // Keys obey the state of their button: F3 does nothing while btnListarPedidos is disabled. The
  // pointer is copied when the action is made, so the button must exist by then.
  auto clicar = [](QPushButton* b) { return [b] { if (b->isEnabled()) b->click(); }; };
  acao(Qt::Key_F2, QStringLiteral("Confirmar"), clicar(btnConfirmarC));
  acao(Qt::Key_F3, QStringLiteral("Listar os Pedidos do Cliente"), clicar(btnListarPedidos));
  acao(Qt::Key_F4, QStringLiteral("Cancelar"), clicar(btnSairC));
  // Matched to the kinds table by index: text 0 belongs to F5 and text 1 to F6. A kind added to
  // the table needs its text here in the same position, or the loop reads past the end of this
  // array.
  const char* const textos[] = {"Emitir uma NF-e a partir de uma NFC-e", "Transformar um Pedido em uma NF-e",
                                "Selecionar uma Natureza de Operação para emitir uma NF-e",
                                "Emitir uma NFS-e a partir de um Pedido",
                                "Emitir uma NF-e a partir de uma Pré-venda ou Ordem de Serviço", "Emitir uma NFS-e",
                                "Emitir uma NFS-e a partir de uma Ordem de Serviço"};
  for (int i = 0; i < quantidadeDeTipos(); ++i)
    acao(tipoDeLancamento(i).tecla, QString::fromUtf8(textos[i]), [this, i] { escolherTipo(i); });
  // Unlike Ctrl+F6, this key and Ctrl+F11 call their action directly and depend on no button being
  // enabled.
  acao(Qt::CTRL | Qt::Key_F12, QStringLiteral("Limpar campos do transportador"), [this] { limparTelaTransportadora(); });
  acao(Qt::CTRL | Qt::Key_F6, QStringLiteral("Referenciar Nota Fiscal para Devolução..."), clicar(BtnReferenciamento));
  acao(Qt::CTRL | Qt::Key_F11, QStringLiteral("Lançamentos selecionados..."), [this] { m_tela.mostrarConteudoListas(); });
  // Makes Qt emit the signal connected below on a right click. The point arrives in window
  // coordinates and popup expects screen coordinates, hence mapToGlobal.
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { menuPopUpDestinatario->popup(mapToGlobal(p)); });
}
