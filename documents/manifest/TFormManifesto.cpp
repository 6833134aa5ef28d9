/*
 * Builds the three-tab window for manifesting and downloading notes, connects its buttons, grids
 * and menus, and provides the pause and folder helpers that the longer routines rely on. The
 * constructor calls one montar method per tab, and these create the widgets through the small
 * factories at the top. The shared answer boxes, the shortcuts, the starting dates and the stored
 * NSU come after that, because several of those steps use pointers the montar methods fill in. The
 * environment passed in supplies the connection, the program folder and replaceable callbacks for
 * the date, the pauses and the desktop.
 */
#include "documents/manifest/TFormManifesto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFormLayout>
#include <QGuiApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "documents/events/ControlesJanela.h"
#include "platform/ui/KeyFilters.h"
#include "platform/ui/MessageService.h"

namespace {

// A tamanho of zero or less leaves Qt's own length limit in place. The parent widget owns the box,
// and the same holds for the other factories here.
QLineEdit* caixa(QWidget* pai, const char* nome, int tamanho) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(QString::fromLatin1(nome));
  if (tamanho > 0) e->setMaxLength(tamanho);
  installKeyFilter(e, FiltrarTeclaNumero);
  return e;
}

// The titles fix the number of columns, and their order becomes the column numbers used when rows
// are filled and read back. The custom menu policy makes the grid emit customContextMenuRequested,
// the signal both popup menus hang on; under the default policy it would not be emitted.
QTableWidget* grade(QWidget* pai, const char* nome, const QStringList& titulos) {
  auto* g = new QTableWidget(0, int(titulos.size()), pai);
  g->setObjectName(QString::fromLatin1(nome));
  g->setHorizontalHeaderLabels(titulos);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->verticalHeader()->hide();
  g->setContextMenuPolicy(Qt::CustomContextMenu);
  return g;
}

QPlainTextEdit* memo(QWidget* pai, const char* nome) {
  auto* m = new QPlainTextEdit(pai);
  m->setObjectName(QString::fromLatin1(nome));
  m->setReadOnly(true);
  return m;
}

// Adjacent literals joined into one string, one event per line, in the order of the cbxEvento
// entries. montarManifesto decodes it with fromUtf8, so these bytes have to stay UTF-8 for the
// accents to show.
const char kEventos[] =
    "Confirmação da Operação: confirma que a operação descrita na nota aconteceu e que a mercadoria foi recebida.\n"
    "Ciência da Operação: declara que a nota existe, sem manifestar-se sobre a operação; permite o download do XML.\n"
    "Desconhecimento da Operação: declara que a operação não foi solicitada pelo destinatário.\n"
    "Registro da Operação não Realizada: a operação foi combinada, mas não aconteceu; a justificativa é obrigatória.";

}  // namespace

// The environment is moved in first, since the steps below read it. Its conexao must point to a
// live connection for as long as the window exists: it is dereferenced here and in later queries
// without a null check.
TFormManifesto::TFormManifesto(QWidget* owner, AmbienteManifesto a) : QDialog(owner), m_a(std::move(a)) {
  setObjectName(QStringLiteral("FormManifesto"));
  setWindowTitle(QStringLiteral("Manifestação do Destinatário e Download do XML"));
  setModal(true);
  // Filling the two empty callbacks here lets the click handlers call them without testing.
  // imprimirDanfe gets no default, so ReimprimirDanfe1Click tests it before use.
  if (!m_a.copiar) m_a.copiar = [](const QString& t) { QGuiApplication::clipboard()->setText(t); };
  if (!m_a.abrirUrl) m_a.abrirUrl = [](const QUrl& u) { QDesktopServices::openUrl(u); };
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  auto* aba1 = new QWidget(PageControl1);
  auto* aba2 = new QWidget(PageControl1);
  auto* aba3 = new QWidget(PageControl1);
  // Each montar method lays out its tab and assigns the member pointers. All three must run before
  // the code below touches btnEnviar, EdtUltimaNSU or the date fields, which are null until then.
  montarManifesto(aba1);
  montarDownload(aba2);
  montarBaixadas(aba3);
  PageControl1->addTab(aba1, QStringLiteral("Manifesto de documentos"));
  PageControl1->addTab(aba2, QStringLiteral("Download de XML notas emitidas para esse CNPJ"));
  PageControl1->addTab(aba3, QStringLiteral("Consulta de notas baixadas"));
  mmRetorno = memo(this, "mmRetorno");
  PageControl2 = new QTabWidget(this);
  PageControl2->setObjectName(QStringLiteral("PageControl2"));
  MemoResp = memo(PageControl2, "MemoResp");
  WBResposta = memo(PageControl2, "WBResposta");
  memoRespWS = memo(PageControl2, "memoRespWS");
  PageControl2->addTab(MemoResp, QStringLiteral("Respostas"));
  PageControl2->addTab(WBResposta, QStringLiteral("XML Resposta"));
  PageControl2->addTab(memoRespWS, QStringLiteral("Retorno Completo WS"));
  BitBtn1 = botaoDaJanela(this, "BitBtn1", QStringLiteral("[F4] Sair"));
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
  // The button pointers are copied into the list at this moment, so both buttons must already
  // exist.
  repetirNoMenu(this, {{btnEnviar, Qt::Key_F2, {}}, {BitBtn1, Qt::Key_F4, {}}});
  auto* raiz = new QVBoxLayout(this);
  raiz->addWidget(PageControl1, 3);
  raiz->addWidget(new QLabel(QStringLiteral("Mensagens de Retorno da SEFAZ"), this));
  raiz->addWidget(mmRetorno, 1);
  raiz->addWidget(PageControl2, 1);
  raiz->addWidget(BitBtn1, 0, Qt::AlignRight);
  // Connected only after the tabs are in place, so that adding the first one, which changes the
  // current index, does not reach the handler.
  connect(PageControl1, &QTabWidget::currentChanged, this, &TFormManifesto::PageControl1Change);
  const QDate hoje = QDate::currentDate();
  // The starting period is the last 90 days up to today. Both dates are set before dateChanged is
  // connected; the other way round, opening the window would already run the filter query, once
  // for each date that changed.
  dtInicial->setDate(hoje.addDays(-90));
  dtFinal->setDate(hoje);
  const auto filtrar = [this] { filtrarNotasBaixadas(); };
  connect(dtInicial, &QDateEdit::dateChanged, this, filtrar);
  connect(dtFinal, &QDateEdit::dateChanged, this, filtrar);
  // The next query series continues from the highest point already recorded. If the lookup raises,
  // the window still opens and the field starts at 0.
  std::int64_t ultima = 0;
  try {
    ultima = ultimaNSUGravada(*m_a.conexao);
  } catch (const std::exception&) {
    ultima = 0;
  }
  EdtUltimaNSU->setText(QString::number(ultima));
  PageControl1->setCurrentIndex(0);
  resize(900, 700);
}

// The key box takes at most 44 characters, the length of an access key, and btnEnviarClick refuses
// anything shorter, so a key that gets through has exactly 44.
void TFormManifesto::montarManifesto(QWidget* aba) {
  EdtChaveAcesso = caixa(aba, "EdtChaveAcesso", 44);
  cbxEvento = new QComboBox(aba);
  cbxEvento->setObjectName(QStringLiteral("cbxEvento"));
  // The position in this list is the event number handed to manifestarEBaixarXML. The ciência
  // series passes 1 directly and btnEnviarClick demands a justification for 3, so reordering or
  // inserting entries changes what is sent.
  cbxEvento->addItems({QStringLiteral("Confirmação da Operação"), QStringLiteral("Ciência da Operação"),
                       QStringLiteral("Desconnhecimento da Operação"), QStringLiteral("Registro da Operação não Realizada")});
  // Nothing is preselected; btnEnviarClick treats -1 as a missing event, which forces a deliberate
  // choice.
  cbxEvento->setCurrentIndex(-1);
  // A plain line edit instead of caixa, because the justification is free text and must not get
  // the number filter.
  EdtJustificativa = new QLineEdit(aba);
  EdtJustificativa->setObjectName(QStringLiteral("EdtJustificativa"));
  EdtJustificativa->setToolTip(QStringLiteral("Informação obrigatória para o Tipo do Evento = Registro da Operação não Realizada."));
  btnEnviar = botaoDaJanela(aba, "btnEnviar", QStringLiteral("[F2] Confirmar"));
  btnEnviar->setToolTip(QStringLiteral("Enviar a solicitação de manifestação para a SEFAZ."));
  connect(btnEnviar, &QPushButton::clicked, this, &TFormManifesto::btnEnviarClick);
  auto* form = new QFormLayout(aba);
  form->addRow(QStringLiteral("Chave de Acesso"), EdtChaveAcesso);
  form->addRow(QStringLiteral("Tipo do Evento"), cbxEvento);
  form->addRow(QStringLiteral("Justificativa"), EdtJustificativa);
  auto* textos = new QLabel(QString::fromUtf8(kEventos), aba);
  textos->setWordWrap(true);
  form->addRow(textos);
  form->addRow(btnEnviar);
}

void TFormManifesto::montarDownload(QWidget* aba) {
  // An NSU has up to 15 digits in the distribution service, which fits easily in the 64-bit
  // integer BitBtn2Click converts this text to.
  EdtUltimaNSU = caixa(aba, "EdtUltimaNSU", 15);
  EdtUltimaNSU->setText(QStringLiteral("0"));
  EdtUltimaNSU->setToolTip(QStringLiteral("Menor NSU que pode ser feito o download."));
  EdtMaximaNSU = caixa(aba, "EdtMaximaNSU", 15);
  EdtMaximaNSU->setText(QStringLiteral("0"));
  EdtMaximaNSU->setToolTip(QStringLiteral("Número máximo da NSU a ser feito o download."));
  tgsAutomatico = new QCheckBox(QStringLiteral("Modo Automático: Desligado"), aba);
  tgsAutomatico->setObjectName(QStringLiteral("tgsAutomatico"));
  // This only changes the caption and colour. The mode itself is read from isChecked when a series
  // starts. The signal does not fire for the initial state, so the constructor text above has to
  // say "Desligado" itself.
  connect(tgsAutomatico, &QCheckBox::toggled, this, [this](bool ligado) {
    tgsAutomatico->setText(ligado ? QStringLiteral("Modo Automático: Ligado") : QStringLiteral("Modo Automático: Desligado"));
    tgsAutomatico->setStyleSheet(ligado ? QStringLiteral("color: green") : QStringLiteral("color: red"));
  });
  BitBtn2 = botaoDaJanela(aba, "BitBtn2", QStringLiteral("Consultar DFe"));
  BitBtn2->setToolTip(QStringLiteral("Consultar todos os documentos eletrônicos emitidos para esse CNPJ nos ultimos 6 meses."));
  btnCiencia = botaoDaJanela(aba, "btnCiencia", QStringLiteral("Manifestar Ciência"));
  btnCiencia->setToolTip(QStringLiteral("Manifestar ciência da operação e fazer download dos XML."));
  // Stays disabled until a query series has ended in manual mode; BitBtn2Click turns it off again
  // when a new series starts.
  btnCiencia->setEnabled(false);
  btnDownload = botaoDaJanela(aba, "btnDownload", QStringLiteral("Pasta download XML"));
  btnDownload->setToolTip(QStringLiteral("Abrir a pasta com os XML das notas fiscais baixadas esse mês."));
  connect(BitBtn2, &QPushButton::clicked, this, &TFormManifesto::BitBtn2Click);
  connect(btnCiencia, &QPushButton::clicked, this, &TFormManifesto::btnCienciaClick);
  connect(btnDownload, &QPushButton::clicked, this, &TFormManifesto::btnDownloadClick);
  ProgressBar1 = new QProgressBar(aba);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 52);
  ProgressBar1->setValue(0);
  // The column order is a contract with adicionarDocumento, which fills it, and with the download
  // routines, which read the cells back as text: 1 is the key, 3 the CNPJ or CPF, 4 the number, 5
  // the issue date, 6 the NSU and 7 the value.
  sGrid = grade(aba, "sGrid",
                {QString(), QStringLiteral("Chave de Acesso"), QStringLiteral("Emitente"), QStringLiteral("CNPJ / CPF"),
                 QStringLiteral("Número"), QStringLiteral("Emissão"), QStringLiteral("NSU"), QStringLiteral("Valor"),
                 QStringLiteral("Tipo"), QStringLiteral("Situação")});
  sGrid->setColumnWidth(0, 40);
  sGrid->setColumnWidth(1, 330);  // the whole key readable
  sGrid->setToolTip(QStringLiteral("Clique com o botão direito do mouse na chave de acesso da nota fiscal que você deseja fazer o "
                                   "download do XML ou clique no botão Manifestar Ciência para fazer o download de todos os XML."));
  // linha follows the current row for the popup action. Clearing the grid reports row -1, stored
  // as 0, so a user of linha must still compare it with the row count.
  connect(sGrid, &QTableWidget::currentCellChanged, this, [this](int l, int, int, int) { linha = l < 0 ? 0 : l; });
  PopupGrid = new QMenu(sGrid);
  Fazerdownloaddachaveselecionada1 = PopupGrid->addAction(QStringLiteral("Fazer download da chave selecionada"));
  Fazerdownloaddachaveselecionada1->setObjectName(QStringLiteral("Fazerdownloaddachaveselecionada1"));
  Fazerdownloaddachaveselecionada1->setToolTip(
      QStringLiteral("Manifestar ciência e fazer o download do XML da chave de acesso selecionada."));
  connect(Fazerdownloaddachaveselecionada1, &QAction::triggered, this, &TFormManifesto::Fazerdownloaddachaveselecionada1Click);
  // For a scroll area the position arrives in viewport coordinates, so it is mapped through the
  // viewport; mapping through the grid itself would shift the menu by the header and frame.
  connect(sGrid, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupGrid->popup(sGrid->viewport()->mapToGlobal(p)); });
  auto* campos = new QHBoxLayout;
  campos->addWidget(new QLabel(QStringLiteral("Última NSU"), aba));
  campos->addWidget(EdtUltimaNSU);
  campos->addWidget(new QLabel(QStringLiteral("Máxima NSU"), aba));
  campos->addWidget(EdtMaximaNSU);
  campos->addWidget(tgsAutomatico);
  for (QPushButton* b : {BitBtn2, btnCiencia, btnDownload}) campos->addWidget(b);
  auto* v = new QVBoxLayout(aba);
  v->addLayout(campos);
  v->addWidget(ProgressBar1);
  v->addWidget(sGrid, 1);
  auto* nota = new QLabel(
      QStringLiteral("A SEFAZ disponibiliza apenas os XML dos três últimos meses. Não podendo ser filtrado por período."), aba);
  v->addWidget(nota);
}

void TFormManifesto::montarBaixadas(QWidget* aba) {
  EdtPesquisa = caixa(aba, "EdtPesquisa", 44);
  EdtPesquisa->setToolTip(
      QStringLiteral("Para filtrar pela chave de acesso, digite pelo menos 13 números antes de clicar no botão Filtrar."));
  BtnPesquisar = botaoDaJanela(aba, "BtnPesquisar", QStringLiteral("Filtrar"));
  connect(BtnPesquisar, &QPushButton::clicked, this, &TFormManifesto::filtrarNotasBaixadas);
  dtInicial = new QDateEdit(aba);
  dtInicial->setObjectName(QStringLiteral("dtInicial"));
  dtFinal = new QDateEdit(aba);
  dtFinal->setObjectName(QStringLiteral("dtFinal"));
  for (QDateEdit* d : {dtInicial, dtFinal}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  }
  lblTotal = new QLabel(QStringLiteral("Total de Notas.......:"), aba);
  lblTotal->setObjectName(QStringLiteral("lblTotal"));
  // Row numbers here double as indexes into m_baixadas, which the popup actions use to find the
  // note. Turning on sorting in this grid would break that match.
  DBGrid1 = grade(aba, "DBGrid1",
                  {QStringLiteral("NSU"), QStringLiteral("Número Nota"), QStringLiteral("Chave de Acesso"), QStringLiteral("Valor"),
                   QStringLiteral("Data Emissão"), QStringLiteral("Emitente"), QStringLiteral("CNPJ CPF"), QStringLiteral("xml")});
  DBGrid1->setColumnWidth(2, 330);
  PopupBaixadas = new QMenu(DBGrid1);
  ReimprimirDanfe1 = PopupBaixadas->addAction(QStringLiteral("Reimprimir Danfe"));
  CopiarachavedeAcesso1 = PopupBaixadas->addAction(QStringLiteral("Copiar a chave de Acesso"));
  AbrirXML1 = PopupBaixadas->addAction(QStringLiteral("Abrir XML"));
  connect(ReimprimirDanfe1, &QAction::triggered, this, &TFormManifesto::ReimprimirDanfe1Click);
  connect(CopiarachavedeAcesso1, &QAction::triggered, this, &TFormManifesto::CopiarachavedeAcesso1Click);
  connect(AbrirXML1, &QAction::triggered, this, &TFormManifesto::AbrirXML1Click);
  connect(DBGrid1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupBaixadas->popup(DBGrid1->viewport()->mapToGlobal(p)); });
  SpeedButton1 = botaoDaJanela(aba, "SpeedButton1", QStringLiteral("..."));
  // Opens the same menu as a right click, at the button's lower left corner.
  connect(SpeedButton1, &QPushButton::clicked, this,
          [this] { PopupBaixadas->popup(SpeedButton1->mapToGlobal(QPoint(0, SpeedButton1->height()))); });
  auto* filtros = new QHBoxLayout;
  filtros->addWidget(EdtPesquisa, 2);
  filtros->addWidget(BtnPesquisar);
  filtros->addWidget(dtInicial);
  filtros->addWidget(dtFinal);
  filtros->addWidget(SpeedButton1);
  auto* v = new QVBoxLayout(aba);
  v->addLayout(filtros);
  v->addWidget(DBGrid1, 1);
  v->addWidget(lblTotal);
}

// Index 2 is the third tab. The list is loaded the first time it is shown and kept afterwards;
// while it is empty, each visit queries again.
void TFormManifesto::PageControl1Change(int aba) {
  if (aba == 2 && m_baixadas.empty()) filtrarNotasBaixadas();
}

// An injected esperar replaces the real pause. Otherwise a local event loop runs until the timer
// ends it, so painting continues. User input is held back meanwhile, which keeps a click from
// starting a second series inside the one that is waiting.
void TFormManifesto::esperar(int ms) {
  if (ms <= 0) return;
  if (m_a.esperar) return m_a.esperar(ms);
  QEventLoop laco;
  QTimer::singleShot(ms, &laco, &QEventLoop::quit);
  laco.exec(QEventLoop::ExcludeUserInputEvents);
}

// For 5 March 2024 this gives "03-2024". It is worked out at each call, so a long series that
// crosses the end of a month continues in the new month's folder.
QString TFormManifesto::mesAno() const {
  const QDate d = m_a.dataServidor ? m_a.dataServidor() : QDate::currentDate();
  return d.toString(QStringLiteral("MM-yyyy"));
}

// Only composes the path; manifestarEBaixarXML creates the folder before each key.
QString TFormManifesto::pastaDownload() const {
  return QDir(m_a.pastaPrograma).filePath(QStringLiteral("Nota Fiscal Eletrônica/Download/") + mesAno());
}

QString TFormManifesto::pastaManifesto() const {
  return QDir(m_a.pastaPrograma).filePath(QStringLiteral("Nota Fiscal Eletrônica/Manifesto/") + mesAno());
}

// The folder exists once a key has been attempted in the current month, so before that the user
// gets the warning instead of an opener on a missing path.
void TFormManifesto::btnDownloadClick() {
  if (!QDir(pastaDownload()).exists())
    return ui::showMessage(QStringLiteral("Pasta não encontrada."), ui::captions::atencao(), ui::Icon::Warning);
  m_a.abrirUrl(QUrl::fromLocalFile(pastaDownload()));
}
