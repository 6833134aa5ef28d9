/*
 * Runs the dialog that lists issued NF-e and NFC-e and shows one of them in detail. The
 * constructor builds both tabs and the menu, connects the signals and runs the first query. After
 * that, a change of period, model or check box goes through consultarNotas, which builds the
 * filter, queries the database and hands the rows to the grid's model. Opening the second tab
 * reads the current row's XML into the resumo fields. The model's visiveis vector is the shared
 * state: the grid, atual and linhas read it, and trocar replaces it whole.
 */
#include "documents/issued/TFrmConsultaNFe.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "documents/issued/ResumoNota.h"
#include "platform/db/DbError.h"
#include "platform/mail/TFxMail.h"
#include "platform/ui/ContainerHelpers.h"
#include "platform/ui/KeyFilters.h"
#include "platform/ui/MessageService.h"

// The list as the grid shows it: read-only, cancelled notes in red.
class ModeloNotasEmitidas : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;
  // The whole query result with the totals that came with it; rows hidden by a local filter stay
  // in notas.linhas.
  NotasEmitidas notas;
  // Copies of the rows that passed the filter, in query order. A grid row number is an index into
  // this vector, not into notas.linhas.
  std::vector<NotaEmitida> visiveis;

  // All changes happen between beginResetModel and endResetModel, so that the view drops its old
  // indexes and does not read a half-filled list. An empty filtro keeps every row. Pointers and
  // references into visiveis must not be used after this call.
  void trocar(NotasEmitidas n, const std::function<bool(const NotaEmitida&)>& filtro) {
    beginResetModel();
    notas = std::move(n);
    visiveis.clear();
    for (const NotaEmitida& l : notas.linhas)
      if (!filtro || filtro(l)) visiveis.push_back(l);
    endResetModel();
  }
  // A valid parent is a cell, and cells of a table have no children, so the count there is 0.
  int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : static_cast<int>(visiveis.size()); }
  // Must agree with the titles in headerData and the cases in data, where column 9, the XML, falls
  // to the default case.
  int columnCount(const QModelIndex& = {}) const override { return 10; }
  QVariant headerData(int s, Qt::Orientation o, int role) const override {
    static const QStringList t{QStringLiteral("Número"), QStringLiteral("Modelo"), QStringLiteral("Emissão"), QStringLiteral("Valor"),
                               QStringLiteral("Chave de Acesso"), QStringLiteral("Destinatário"), QStringLiteral("Tipo de Emissão"),
                               QStringLiteral("Situação"), QStringLiteral("Protocolo"), QStringLiteral("XML")};
    if (role != Qt::DisplayRole) return {};
    // Columns get their title and rows their position counted from 1, so the row with index 0 is
    // headed 1.
    return o == Qt::Horizontal ? QVariant(t.value(s)) : QVariant(s + 1);
  }
  QVariant data(const QModelIndex& i, int role) const override {
    const NotaEmitida& n = visiveis.at(static_cast<size_t>(i.row()));
    // The view asks this for each cell, so a cancelled note is red across its whole row; an empty
    // QVariant leaves the view's usual colour.
    if (role == Qt::ForegroundRole) return n.cancelada() ? QVariant(QColor(255, 0, 0)) : QVariant();
    if (role == Qt::TextAlignmentRole && i.column() == 3) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    switch (i.column()) {
      case 0: return n.numero;
      case 1: return n.modelo;
      case 2: return n.emissao.toString(QStringLiteral("dd/MM/yyyy"));
      case 3: return n.valor.toString(2, false);
      case 4: return n.chave;
      // The recipient here and the XML below are shortened for display only. Code that needs the
      // full text must take it from the NotaEmitida, not from the model's data.
      case 5: return n.destinatario.left(38);
      case 6: return n.tipoEmissao;
      case 7: return n.situacao;
      case 8: return n.protocolo;
      default: return n.xml.left(60);
    }
  }
};

namespace {

QCheckBox* caixa(QWidget* pai, const char* nome, const QString& texto) {
  auto* c = new QCheckBox(texto, pai);
  c->setObjectName(QLatin1String(nome));
  return c;
}

QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto) {
  auto* l = new QLabel(texto, pai);
  l->setObjectName(QLatin1String(nome));
  return l;
}

}  // namespace

TFrmConsultaNFe::TFrmConsultaNFe(QWidget* owner, AmbienteConsultaNFe a) : QDialog(owner), m_a(std::move(a)) {
  setObjectName(QStringLiteral("FrmConsultaNFe"));
  setWindowTitle(QStringLiteral("Consulta de NF-e e NFC-e emitidas pelo sistema"));
  setModal(true);
  // The selector needs the object name set above; it keeps the colour on this dialog and off its
  // child widgets.
  setStyleSheet(QStringLiteral("QDialog#FrmConsultaNFe { background-color: #82a4ff; }"));  // 16753794
  // The caller may leave these three functions empty. The defaults must be in place before the
  // signals are connected and the first query runs, because later code calls them without
  // checking.
  if (!m_a.hoje) m_a.hoje = [] { return QDate::currentDate(); };
  if (!m_a.abrirUrl) m_a.abrirUrl = [](const QUrl& u) { QDesktopServices::openUrl(u); };
  if (!m_a.copiar) m_a.copiar = [](const QString& t) { QGuiApplication::clipboard()->setText(t); };
  m_mail = new TFxMail(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  auto* lista = new QWidget(PageControl1);
  auto* tabResumo = new QWidget(PageControl1);
  // The order fixes the indexes: 0 is the list and 1 the summary, and the handlers below test for
  // 1.
  PageControl1->addTab(lista, QStringLiteral("Consulta as Notas"));
  PageControl1->addTab(tabResumo, QStringLiteral("Resumo da Nota"));
  montarFiltros(lista);
  montarResumo(tabResumo);
  montarMenu();
  Label43 = rotulo(this, "Label43", QStringLiteral("Status do serviço"));
  auto* raiz = new QVBoxLayout(this);
  raiz->addWidget(PageControl1, 1);
  raiz->addWidget(Label43);
  Gauge1 = new QProgressBar(this);
  Gauge1->setObjectName(QStringLiteral("Gauge1"));
  Gauge1->setRange(0, 100);
  Gauge1->setValue(0);
  raiz->addWidget(Gauge1);
  resize(1000, 640);

  connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] { aoMudarData(DateTimePicker1); });
  connect(DateTimePicker2, &QDateEdit::dateChanged, this, [this] { aoMudarData(DateTimePicker2); });
  // activated fires only on the user's choice, not on setCurrentIndex. The off-line box is cleared
  // before the query, so that the list is built from the final state of the controls; as
  // setChecked does not emit clicked, this does not start a second query.
  connect(cbxModeloNota, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    const bool nfe = i == 0;
    if (nfe) CkbOffLIne->setChecked(false);
    CkbOffLIne->setEnabled(!nfe);
    consultarNotas();
    DestacarControle(cbxModeloNota, i == 2 || i < 0);
  });
  // This box needs only a new query. The other three go through aoMudarCaixas, which also
  // refreshes vCCe and the enabled state of the search controls.
  connect(ckCanceladas, &QCheckBox::clicked, this, &TFrmConsultaNFe::consultarNotas);
  for (QCheckBox* c : {ckbCCe, CkbOffLIne, ckbProtocolo}) connect(c, &QCheckBox::clicked, this, &TFrmConsultaNFe::aoMudarCaixas);
  connect(BtnPesquisar, &QPushButton::clicked, this, [this] {
    consultarNotas();
    DestacarControle(EdtPesquisa, EdtPesquisa->text().isEmpty());
  });
  // Enter takes the same path as the button, so the query and the highlight of the field stay
  // together.
  connect(EdtPesquisa, &QLineEdit::returnPressed, BtnPesquisar, &QPushButton::click);
  // Only the tab is changed here; currentChanged then loads the summary, so loading it here too
  // would parse the XML twice. An empty list and the correction letter view have no summary to
  // open.
  connect(DBGrid1, &QTableView::doubleClicked, this, [this] {
    if (m_modelo->rowCount() == 0 || vCCe) return;
    PageControl1->setCurrentIndex(1);
  });
  // Also covers a click on the tab itself. The summary is read anew each time the tab is entered,
  // since the current row may have changed meanwhile.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
    if (i == 1 && m_modelo->rowCount() > 0 && !vCCe) carregarResumoDaNota();
  });
  connect(SpeedButton2, &QPushButton::clicked, this,
          [this] { PopupMenu1->popup(SpeedButton2->mapToGlobal(QPoint(0, SpeedButton2->height()))); });
  connect(Label5, &QPushButton::clicked, this, [this] {
    QUrl u;
    u.setScheme(QStringLiteral("https"));
    // hostPortalNFe must be a bare host name, with no scheme or path: those are set separately
    // here, and the same text is the button's caption.
    u.setHost(m_a.hostPortalNFe);
    u.setPath(QStringLiteral("/portal/consulta.aspx"));
    u.setQuery(QStringLiteral("tipoConsulta=completa&tipoConteudo=XbSeqxE8pl8="));
    m_a.abrirUrl(u);
  });

  const QDate hoje = m_a.hoje();
  // The signals are already connected, so without the blocker each setDate that changes the date
  // would run a query, the first of them with only one end of the period set. The single call
  // below does the first load.
  for (QDateEdit* d : {DateTimePicker1, DateTimePicker2}) {
    const QSignalBlocker b(d);
    d->setDate(hoje);
  }
  // The dialog queries while it is being built, so m_a.conexao must already point to a usable
  // connection when the constructor is called.
  consultarNotas();
}

// The widgets, the menu and the grid's model descend from this dialog, so Qt deletes them with it.
TFrmConsultaNFe::~TFrmConsultaNFe() = default;

void TFrmConsultaNFe::montarFiltros(QWidget* aba) {
  EdtPesquisa = new QLineEdit(aba);
  EdtPesquisa->setObjectName(QStringLiteral("EdtPesquisa"));
  EdtPesquisa->setMaxLength(10);
  installKeyFilter(EdtPesquisa, FiltrarTeclaValor);
  BtnPesquisar = new QPushButton(QStringLiteral("Filtrar"), aba);
  BtnPesquisar->setObjectName(QStringLiteral("BtnPesquisar"));
  // Buttons in a QDialog are auto-default unless told otherwise. Enter in the search field would
  // then also press one of them, on top of the returnPressed connection.
  BtnPesquisar->setAutoDefault(false);
  DateTimePicker1 = new QDateEdit(aba);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker2 = new QDateEdit(aba);
  DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
  for (QDateEdit* d : {DateTimePicker1, DateTimePicker2}) {
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
  }
  cbxModeloNota = new QComboBox(aba);
  cbxModeloNota->setObjectName(QStringLiteral("cbxModeloNota"));
  cbxModeloNota->addItems({QStringLiteral("55 | NF-e"), QStringLiteral("65 | NFC-e"), QStringLiteral("<Todos>")});
  cbxModeloNota->setPlaceholderText(QStringLiteral("<Todos>"));
  // Starts with nothing chosen and the placeholder shown. Index -1 and index 2 both mean no
  // restriction by model, and code that tests the index must allow for both.
  cbxModeloNota->setCurrentIndex(-1);
  ckCanceladas = caixa(aba, "ckCanceladas", QStringLiteral("Visualizar somente NF canceladas"));
  ckbCCe = caixa(aba, "ckbCCe", QStringLiteral("Visualizar somente Cartas de Correção CC-e"));
  CkbOffLIne = caixa(aba, "CkbOffLIne", QStringLiteral("Visualizar somente NFC-e emitidas em contingencia  off line"));
  ckbProtocolo = caixa(aba, "ckbProtocolo", QStringLiteral("NFC-e emitidas em contingencia off line sem protocolo"));
  ckbProtocolo->setToolTip(QStringLiteral("Filtrar NFC-e emitidas em contingencia off line sem protocolo de autorização."));
  LblNota = rotulo(aba, "LblNota", QStringLiteral("000"));
  LblAutorizadas = rotulo(aba, "LblAutorizadas", QStringLiteral("000"));
  LblTotal = rotulo(aba, "LblTotal", QStringLiteral("0"));
  SpeedButton2 = new QPushButton(QStringLiteral("..."), aba);
  SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
  SpeedButton2->setToolTip(QStringLiteral("Acesso ao menu rápido"));
  SpeedButton2->setAutoDefault(false);
  Label5 = new QPushButton(m_a.hostPortalNFe, aba);
  Label5->setObjectName(QStringLiteral("Label5"));
  Label5->setFlat(true);
  Label5->setAutoDefault(false);
  Label5->setCursor(Qt::PointingHandCursor);
  Label5->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
  m_modelo = new ModeloNotasEmitidas(this);
  DBGrid1 = new QTableView(aba);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  // The model must be set before the widths below, because the header has no columns to resize
  // until then. Column 9, the XML, is given no width and keeps the default.
  DBGrid1->setModel(m_modelo);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (const auto& [coluna, largura] : {std::pair{0, 70}, std::pair{1, 55}, std::pair{2, 85}, std::pair{3, 80}, std::pair{4, 330},
                                        std::pair{5, 220}, std::pair{6, 150}, std::pair{7, 120}, std::pair{8, 130}})
    DBGrid1->setColumnWidth(coluna, largura);

  auto* numero = new QGroupBox(QStringLiteral("Número NF-e ou NFC-e"), aba);
  auto* ln = new QHBoxLayout(numero);
  ln->addWidget(EdtPesquisa);
  ln->addWidget(BtnPesquisar);
  auto* periodo = new QGroupBox(QStringLiteral("Período"), aba);
  auto* lp = new QHBoxLayout(periodo);
  lp->addWidget(DateTimePicker1);
  lp->addWidget(new QLabel(QStringLiteral("a"), periodo));
  lp->addWidget(DateTimePicker2);
  auto* modelo = new QGroupBox(QStringLiteral("Modelo NF"), aba);
  (new QHBoxLayout(modelo))->addWidget(cbxModeloNota);
  auto* grupoResumo = new QGroupBox(QStringLiteral("Resumo"), aba);
  auto* lr = new QFormLayout(grupoResumo);
  lr->addRow(QStringLiteral("Total de Notas.......:"), LblNota);
  lr->addRow(QStringLiteral("Notas Autorizadas:"), LblAutorizadas);
  lr->addRow(QStringLiteral("Valor Total:"), LblTotal);
  auto* obs = new QGroupBox(QStringLiteral("Observações"), aba);
  auto* lo = new QVBoxLayout(obs);
  lo->addWidget(new QLabel(QStringLiteral("Clique com o botão direito do mouse para\ncopiar a chave de acesso,em seguida clique\n"
                                          "no link abaixo para consultar a NF no site da SEFAZ."),
                           obs));
  lo->addWidget(Label5);
  auto* topo = new QHBoxLayout;
  topo->addWidget(numero);
  topo->addWidget(periodo);
  topo->addWidget(modelo);
  topo->addWidget(SpeedButton2);
  auto* caixas = new QVBoxLayout;
  for (QCheckBox* c : {ckCanceladas, ckbCCe, CkbOffLIne, ckbProtocolo}) caixas->addWidget(c);
  auto* meio = new QHBoxLayout;
  meio->addLayout(caixas);
  meio->addWidget(grupoResumo);
  meio->addWidget(obs);
  auto* l = new QVBoxLayout(aba);
  l->addLayout(topo);
  l->addLayout(meio);
  l->addWidget(DBGrid1, 1);
}

// Builds the summary tab from a table: each row makes one line edit, placed in the box of its
// group and registered in resumo under its object name. carregarResumoDaNota finds the fields by
// these names, upper and lower case included, so a name changed here must be changed there too.
void TFrmConsultaNFe::montarResumo(QWidget* aba) {
  struct Caixa {
    const char* grupo;
    const char* rotulo;
    const char* nome;
  };
  // The group text is both key and title. "" and " " are different keys and so make two boxes, yet
  // both are trimmed to an empty title.
  static const Caixa caixas[] = {
      {"Nota Fiscal", "Nº Nota Fiscal :", "EdtnrNota"}, {"Nota Fiscal", "Data Emissão :", "EdtDtEmissao"},
      {"Nota Fiscal", "", "EdtHrEmisao"}, {"Nota Fiscal", "Data Saída :", "EdtDtSaida"}, {"Nota Fiscal", "", "EdtHrSaida"},
      {"Nota Fiscal", "Dt Recb Sefaz:", "EdtDtRecibo"}, {"Nota Fiscal", "", "edtHrRecibo"},
      {"Nota Fiscal", "Operação :", "EdtOperacao"}, {"Nota Fiscal", "Destinatário :", "EdtCliente"},
      {"Nota Fiscal", "Pedido :", "EdtPeriodo"}, {"Nota Fiscal", "Tipo :", "EdtTipo"},
      {"Nota Fiscal", "Complementar :", "EdtComplementar"}, {"Nota Fiscal", "Modelo:", "edtModelo"},
      {"Valor do Pedido", "Base ICMS :", "EdtBaseICMS"}, {"Valor do Pedido", "Base ICMS ST :", "EdtBaseICMSST"},
      {"Valor do Pedido", "Valor Frete :", "EdtvlFrete"}, {"Valor do Pedido", "Valor IPI :", "EdtvlIPI"},
      {"Valor do Pedido", "Valor ICMS :", "EdtvlICMS"}, {"Valor do Pedido", "Valor ICMS ST :", "EdtvlICMSST"},
      {"Valor do Pedido", "Valor Seguro :", "EdtvlSeguro"}, {"Valor do Pedido", "Outras Despesas :", "EdtDespesas"},
      {"Valor do Pedido", "Desconto :", "EdtDesconto"}, {"Valor do Pedido", "Valor dos Produtos :", "EdtvlProdutos"},
      {"Valor do Pedido", "Valor Nota Fiscal :", "EdtvlNota"}, {"", "Quantidade :", "EdtQuantidade"},
      {"", "Marca :", "EdtMarca"}, {"", "Espécie :", "EdtEspecie"}, {"", "Número :", "EdtNumero"},
      {"", "Peso Bruto :", "EdtPesoBruto"}, {"", "Peso Líquido :", "EdtPesoLiquido"},
      {" ", "Chave de Acesso :", "EdtChaveAcesso"}, {" ", "Nº Autorização :", "EdtnrAutorizacao"},
  };
  auto* l = new QGridLayout(aba);
  std::map<QString, QFormLayout*> grupos;
  int coluna = 0;
  for (const Caixa& c : caixas) {
    const QString g = QString::fromUtf8(c.grupo);
    // A box is made when its group first appears, and the boxes fill two columns from left to
    // right. The third group has coluna 2, so it goes to row 2 / 2 = 1, column 2 % 2 = 0.
    if (!grupos.count(g)) {
      auto* box = new QGroupBox(g.trimmed(), aba);
      grupos[g] = new QFormLayout(box);
      l->addWidget(box, coluna / 2, coluna % 2);
      ++coluna;
    }
    auto* e = new QLineEdit(aba);
    e->setObjectName(QLatin1String(c.nome));
    e->setReadOnly(QLatin1String(c.nome) != QLatin1String("EdtQuantidade"));
    grupos[g]->addRow(QString::fromUtf8(c.rotulo), e);
    resumo[QLatin1String(c.nome)] = e;
  }
}

void TFrmConsultaNFe::montarMenu() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  PopupMenu1->setToolTipsVisible(true);
  // Makes one menu entry and ties it to its handler. The same QAction goes into PopupMenu1 and
  // onto the dialog, so a change to it, such as disabling it, shows in both menus.
  auto entrada = [this](const char* nome, const QString& texto, const QString& dica, void (TFrmConsultaNFe::*acao)()) {
    QAction* a = PopupMenu1->addAction(texto);
    a->setObjectName(QLatin1String(nome));
    a->setToolTip(dica);
    connect(a, &QAction::triggered, this, acao);
    addAction(a);
    return a;
  };
  EnviarXMLemitidosparaosetorfidscal1 =
      entrada("EnviarXMLemitidosparaosetorfidscal1", QStringLiteral("Enviar todos os XML das notas fiscais listadas via email"),
              QStringLiteral("Envia através de um email os XML(s) do período selecionado."),
              &TFrmConsultaNFe::EnviarXMLemitidosparaosetorfidscal1Click);
  SalvarosXMLdasnotasfiscaislistadasviaemail1 =
      entrada("SalvarosXMLdasnotasfiscaislistadasviaemail1", QStringLiteral("Baixar os XML das notas fiscais listadas"), QString(),
              &TFrmConsultaNFe::SalvarosXMLdasnotasfiscaislistadasviaemail1Click);
  ReimprimirDanfe1 = entrada("ReimprimirDanfe1", QStringLiteral("Reimprimir o DANFE da nota fiscal selecionada"),
                             QStringLiteral("Opção para reimprimir o DANFE através do XML."), &TFrmConsultaNFe::ReimprimirDanfe1Click);
  CopiarChavedeAcesso1 = entrada("CopiarChavedeAcesso1", QStringLiteral("Copiar Chave de Acesso"),
                                 QStringLiteral("Copiar a chave de Acesso da NFe selecionada para o clipboard."),
                                 &TFrmConsultaNFe::CopiarChavedeAcesso1Click);
  AbrirXML1 = entrada("AbrirXML1", QStringLiteral("Abrir XML da nota fiscal selecionada"),
                      QStringLiteral("Nesta opção você pode vizualizar o conteúdo do XML através do seu navegador."),
                      &TFrmConsultaNFe::AbrirXML1Click);
  ReenviarXMLporEmail1 = entrada("ReenviarXMLporEmail1", QStringLiteral("Reenviar o XML da nota fiscal selecionada via email"),
                                 QStringLiteral("Reenviar o XML da nota fiscal selecionada via email"),
                                 &TFrmConsultaNFe::ReenviarXMLporEmail1Click);
  ReenviarSEFAZ = entrada("ReenviarSEFAZ", QStringLiteral("Reenviar NFC-e off line para a Sefaz"),
                          QStringLiteral("Reenviar NFC-e off line para a sefaz. Refazendo as tags do grupo produto."),
                          &TFrmConsultaNFe::ReenviarSEFAZClick);
  GerarxmlNFCecongingnciaoffline1 =
      entrada("GerarxmlNFCecongingnciaoffline1", QStringLiteral("Gerar xml NFC-e contingência off line"),
              QStringLiteral("Utilizar quando o xml da NFC-e em congingencia offline estiver em branco. Será gerado um novo XML e a "
                             "nota será reenviada para a SEFAZ."),
              &TFrmConsultaNFe::GerarxmlNFCecongingnciaoffline1Click);
  // With this policy a right click that reaches the dialog opens a menu of the actions added by
  // addAction(a) above; without those calls only SpeedButton2 would offer them.
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

// Runs on every change of either date, so moving both ends of the period costs two queries. The
// second argument of DestacarControle is true while the date is still today's, the value the
// dialog opens with.
void TFrmConsultaNFe::aoMudarData(QDateEdit* d) {
  consultarNotas();
  DestacarControle(d, d->date() == m_a.hoje());
}

void TFrmConsultaNFe::aoMudarCaixas() {
  // Kept as a flag because the double click and the tab change test it to hold back the summary.
  // It must be set before the controls are enabled or disabled below.
  vCCe = ckbCCe->isChecked() ? 1 : 0;
  consultarNotas();
  for (QWidget* w : std::initializer_list<QWidget*>{ckCanceladas, EdtPesquisa, BtnPesquisar}) w->setEnabled(!vCCe);
}

// Only the rows the grid shows, after the local filter. The reference stays valid, but its content
// changes with the next consultarNotas.
const std::vector<NotaEmitida>& TFrmConsultaNFe::linhas() const { return m_modelo->visiveis; }

// The note under the grid's cursor, or the first one when no cell is current; null only when the
// list is empty. The pointer leads into visiveis, so it must not be kept across a consultarNotas:
// copy the NotaEmitida if the list may be reloaded meanwhile.
const NotaEmitida* TFrmConsultaNFe::atual() const {
  const QModelIndex i = DBGrid1->currentIndex();
  if (m_modelo->visiveis.empty()) return nullptr;
  return &m_modelo->visiveis.at(static_cast<size_t>(i.isValid() ? i.row() : 0));
}

FiltroNFeEmitidas TFrmConsultaNFe::filtroAtual() const {
  FiltroNFeEmitidas f;
  const QString numero = EdtPesquisa->text().trimmed();
  // A typed number replaces the other criteria: period, model, correction letter and cancelled
  // keep the defaults of FiltroNFeEmitidas. A number is therefore searched for without the dates
  // on screen.
  if (numero.isEmpty()) {
    f.inicial = DateTimePicker1->date();
    f.final = DateTimePicker2->date();
    const int i = cbxModeloNota->currentIndex();
    if (i == 0 || i == 1) f.modelo = cbxModeloNota->currentText().section(QLatin1Char('|'), 0, 0).trimmed();
    f.cartaCorrecao = ckbCCe->isChecked();
    f.cancelado = ckCanceladas->isChecked();
  } else {
    f.lancamento = numero;
  }
  return f;
}

// Rebuilds the list from the present state of the controls. Filtering is done in two stages: the
// database applies filtroAtual, then trocar applies the off-line and protocol conditions to the
// rows that came back. Each call replaces the rows and moves the selection to the first one.
void TFrmConsultaNFe::consultarNotas() {
  // Reset before the query, so that a failure does not leave the former list's count and total on
  // screen.
  LblTotal->setText(QStringLiteral("0"));
  LblNota->setText(QStringLiteral("0"));
  const FiltroNFeEmitidas f = filtroAtual();
  const bool nfe = cbxModeloNota->currentIndex() == 0;
  std::function<bool(const NotaEmitida&)> filtro;
  // The protocol box is tested first: with both boxes ticked, only the missing protocol decides.
  // Neither applies while NF-e is chosen. With no box ticked filtro stays empty and every row
  // passes.
  if (ckbProtocolo->isChecked() && !nfe) filtro = [](const NotaEmitida& n) { return n.protocolo.isEmpty(); };
  else if (CkbOffLIne->isChecked() && !nfe)
    filtro = [](const NotaEmitida& n) { return n.tipoEmissao == QStringLiteral("Contingência off-line"); };
  NotasEmitidas r;
  try {
    r = Vnd_NFeEmitidas(*m_a.conexao, f);
  } catch (const db::DbError& e) {
    // The list is emptied before the message appears, so the rows of the former query are not
    // taken for the result of this one.
    m_modelo->trocar({}, {});
    ui::error(e.databaseText(), ui::captions::erro());
    return;
  }
  // r is moved from here on; the totals below must be read from m_modelo->notas.
  m_modelo->trocar(std::move(r), filtro);
  // Counts the visible rows, while the two labels below show the figures that came with the query,
  // which the local filter does not touch. The padding is a minimum width: 7 becomes "007" and
  // 1234 stays "1234".
  LblNota->setText(QString::number(m_modelo->rowCount()).rightJustified(3, QLatin1Char('0')));
  LblTotal->setText(m_modelo->notas.valorTotal.toString(2, false));
  LblAutorizadas->setText(QString::number(m_modelo->notas.nrAutorizadas).rightJustified(3, QLatin1Char('0')));
  // The model reset cleared the current index. This makes the first row current again, so the menu
  // actions and the summary have a visible selection to work on.
  if (m_modelo->rowCount() > 0) DBGrid1->selectRow(0);
}

// Fills the summary from two sources: key, protocol and number come from the listed row, the rest
// from the stored XML through lerResumoNota.
void TFrmConsultaNFe::carregarResumoDaNota() {
  const NotaEmitida* n = atual();
  if (!n) return;
  // Set before the XML is read, so the note can still be identified when its XML is empty or
  // malformed.
  resumo["EdtChaveAcesso"]->setText(n->chave);
  resumo["EdtnrAutorizacao"]->setText(n->protocolo);
  resumo["EdtnrNota"]->setText(n->numero);
  ResumoNota r;
  try {
    // The protocol tells which form the XML has: with one it is read as the authorised wrapper,
    // without one as a bare NFe.
    r = lerResumoNota(n->xml, !n->protocolo.isEmpty(), n->numero);
  } catch (const std::exception& e) {
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
    return;
  }
  // Each name must exist in the table of montarResumo; otherwise the lookup below finds no line
  // edit to write to.
  const std::pair<const char*, QString> valores[] = {
      {"EdtOperacao", r.operacao}, {"EdtCliente", r.cliente}, {"EdtTipo", r.tipo}, {"edtModelo", r.modelo},
      {"EdtDtEmissao", r.dataEmissao}, {"EdtHrEmisao", r.horaEmissao}, {"EdtDtSaida", r.dataSaida}, {"EdtHrSaida", r.horaSaida},
      {"EdtDtRecibo", r.dataRecibo}, {"edtHrRecibo", r.horaRecibo}, {"EdtBaseICMS", r.baseIcms}, {"EdtvlICMS", r.valorIcms},
      {"EdtBaseICMSST", r.baseIcmsSt}, {"EdtvlICMSST", r.valorIcmsSt}, {"EdtvlProdutos", r.valorProdutos},
      {"EdtvlFrete", r.valorFrete}, {"EdtvlSeguro", r.valorSeguro}, {"EdtDesconto", r.desconto}, {"EdtvlIPI", r.valorIpi},
      {"EdtDespesas", r.despesas}, {"EdtvlNota", r.valorNota}, {"EdtEspecie", r.especie}, {"EdtPesoLiquido", r.pesoLiquido},
      {"EdtPesoBruto", r.pesoBruto}, {"EdtQuantidade", r.quantidade}};
  for (const auto& [nome, valor] : valores) resumo[QLatin1String(nome)]->setText(valor);
}
