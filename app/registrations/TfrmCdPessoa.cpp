/*
 * Searches for people while the operator types and hands the chosen one to m_destino. The text,
 * the search type and the limits given by the caller meet in m_filtro; pesquisar runs it and fills
 * the grid so that row r shows m_resultado[r]. The focus stays in Edit1, whose event filter turns
 * keys into actions: the arrows move the row, with Timer1 repeating the step while one is held,
 * Enter chooses and F4 to F7 switch the type.
 */
#include "app/registrations/TfrmCdPessoa.h"

#include "platform/db/DbError.h"
#include "platform/ui/EnterToTab.h"
#include "platform/ui/MessageService.h"
#include "sale/state/Servicos.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Indexed by the same number as RgTipo, which escolherTipo also casts to TipoBuscaPessoa, so the
// three must keep the same order.
const char* const kRotulos[4] = {"Digite o código", "Digite o nome", "Digite o CNPJ ou CPF", "Digite a razão social"};

}  // namespace

TfrmCdPessoa::TfrmCdPessoa(db::Connection& conexao, DestinoBuscaPessoa& destino, ServicoCadastros* cadastros,
                           QWidget* parent)
    : QDialog(parent), m_c(conexao), m_destino(destino), m_cadastros(cadastros) {
  ui::semEnterParaTab(*this);  // moves on or chooses on Enter by itself
  setObjectName(QStringLiteral("TfrmCdPessoa"));
  setWindowTitle(QStringLiteral("Buscar Pessoa"));
  auto* l = new QVBoxLayout(this);
  auto* g = new QGroupBox(QStringLiteral("Pesquisar por"));
  auto* gl = new QHBoxLayout(g);
  const QStringList tipos = {QStringLiteral("[F4] Código"), QStringLiteral("[F5] Nome"), QStringLiteral("[F6] CPF/CNPJ"),
                             QStringLiteral("[F7] Razão Social")};
  for (int i = 0; i < 4; ++i) {
    RgTipo[i] = new QRadioButton(tipos[i]);
    RgTipo[i]->setObjectName(QStringLiteral("RgTipo%1").arg(i));
    gl->addWidget(RgTipo[i]);
    connect(RgTipo[i], &QRadioButton::clicked, this, [this, i] { escolherTipo(i); });
  }
  l->addWidget(g);
  LblTipo = new QLabel;
  Edit1 = new QLineEdit;
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setMaxLength(40);
  Edit1->installEventFilter(this);
  l->addWidget(LblTipo);
  l->addWidget(Edit1);
  ShpDestaque = new QFrame;
  ShpDestaque->setObjectName(QStringLiteral("ShpDestaque"));
  ShpDestaque->setStyleSheet(QStringLiteral("#ShpDestaque { border: 2px solid red; }"));
  auto* fl = new QVBoxLayout(ShpDestaque);
  DBGrid1 = new QTableWidget;
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->verticalHeader()->hide();
  // The keys stay in the search text (a click on the grid sends them back there): Tab goes on to the
  // registry's button instead of wandering through the cells.
  DBGrid1->setFocusPolicy(Qt::NoFocus);
  DBGrid1->setTabKeyNavigation(false);
  DBGrid1->setColumnCount(9);
  DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Codigo"), QStringLiteral("Nome"), QStringLiteral(" Razão Social"),
                                      QStringLiteral("CNPJ / CPF"), QStringLiteral("Insc. Estadual"), QStringLiteral("UF"),
                                      QStringLiteral("Cidade"), QStringLiteral("Logradouro"),
                                      QStringLiteral("Cadastrado Como")});
  fl->addWidget(DBGrid1);
  l->addWidget(ShpDestaque, 1);
  auto* baixo = new QHBoxLayout;
  LblListados = new QLabel(QStringLiteral("Listados -->"));
  LblListados->setObjectName(QStringLiteral("LblListados"));
  BtnCadastro = new QPushButton(QStringLiteral("Cadastro de Clientes..."));
  BtnCadastro->setObjectName(QStringLiteral("BtnCadastro"));
  BtnCadastro->setToolTip(QStringLiteral("Cadastro dos clientes"));
  BtnCadastro->setEnabled(false);
  BtnCadastro->setAutoDefault(false);
  baixo->addWidget(LblListados);
  baixo->addStretch();
  baixo->addWidget(BtnCadastro);
  l->addLayout(baixo);
  // setChecked does not emit clicked, so escolherTipo is not run and the label is set by hand;
  // m_filtro.tipo keeps its initial value.
  RgTipo[1]->setChecked(true);
  LblTipo->setText(QString::fromUtf8(kRotulos[1]));
  ShpDestaque->setFrameShape(QFrame::NoFrame);
  // In milliseconds: a held arrow moves about ten rows a second.
  Timer1.setInterval(100);
  connect(&Timer1, &QTimer::timeout, this, [this] { moverLinha(); });
  // Each change of the text runs a query at once. The red frame is drawn only while there is text.
  connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& t) {
    ShpDestaque->setStyleSheet(t.isEmpty() ? QString() : QStringLiteral("#ShpDestaque { border: 2px solid red; }"));
    pesquisar();
  });
  connect(DBGrid1, &QTableWidget::cellClicked, this, [this] { Edit1->setFocus(); });
  connect(BtnCadastro, &QPushButton::clicked, this, [this] {
    // The registry service may be null; the search is still run again then. The text has not
    // changed, so textChanged would not do it, and records altered in the registry would not show.
    if (m_cadastros) m_cadastros->subirTelaCadCliente();
    activateWindow();  // back from the registry, the keys come here again
    pesquisar();
    Edit1->selectAll();
    Edit1->setFocus();
  });
}

// The ser_ list replaces the old one on each call, but a document of 10 characters or fewer is
// ignored and leaves the previous cpfCnpj in place. A CPF of 11 digits passes.
void TfrmCdPessoa::executaAdoDestinatario(const QStringList& ser_, const QString& cpf_cnpj) {
  m_filtro.ser = ser_;
  if (cpf_cnpj.size() > 10) m_filtro.cpfCnpj = cpf_cnpj;
  pesquisar();
}

// If the query fails, the result is emptied as well, so the grid goes to 0 rows and the count to 0
// instead of showing the previous search.
void TfrmCdPessoa::pesquisar() {
  m_filtro.texto = Edit1->text();
  try {
    m_resultado = buscarPessoas(m_c, m_filtro);
  } catch (const db::DbError& e) {
    m_resultado.clear();
    ui::error(e.databaseText(), ui::captions::erro());
  }
  DBGrid1->setRowCount(int(m_resultado.size()));
  for (int r = 0; r < m_resultado.size(); ++r) {
    const PessoaEncontrada& p = m_resultado[r];
    const QStringList v = {QString::number(p.codigo), p.nome, p.razao, p.cpfCnpj, p.ie, p.uf, p.cidade, p.logradouro,
                           p.cadastro};
    for (int c = 0; c < v.size(); ++c) DBGrid1->setItem(r, c, new QTableWidgetItem(v[c]));
  }
  // selectRow also makes the row current, so Enter right after a search takes the first person and
  // the arrows start from there.
  if (!m_resultado.isEmpty()) DBGrid1->selectRow(0);
  LblListados->setText(QStringLiteral("Listados --> ") + QString::number(m_resultado.size()));
}

// Called once for the key press and then by each tick of Timer1, in the direction left in
// seta_cima. At the first or last row the step is dropped, without wrapping.
void TfrmCdPessoa::moverLinha() {
  const int r = DBGrid1->currentRow() + (seta_cima ? -1 : 1);
  if (r >= 0 && r < DBGrid1->rowCount()) DBGrid1->selectRow(r);
}

// Does not search again: the new type takes effect with the next run of pesquisar.
void TfrmCdPessoa::escolherTipo(int tipo) {
  RgTipo[tipo]->setChecked(true);
  m_filtro.tipo = static_cast<TipoBuscaPessoa>(tipo);
  LblTipo->setText(QString::fromUtf8(kRotulos[tipo]));
  Edit1->setFocus();
}

// With nothing to choose, the window closes and m_destino is not called.
void TfrmCdPessoa::escolherPessoa() {
  const int r = DBGrid1->currentRow();
  if (m_resultado.isEmpty() || r < 0 || r >= m_resultado.size()) {
    close();
    return;
  }
  // A copy, so the person passed on does not depend on m_resultado after the window has been
  // accepted.
  const PessoaEncontrada p = m_resultado[r];
  accept();
  // The NFC-e consumer receives the whole record found, while the NF-e recipient is set by code
  // alone.
  if (m_destino.isNFC()) m_destino.definirConsumidorNFCe(p);
  else m_destino.definirDestinatarioNFe(p.codigo);
}

bool TfrmCdPessoa::eventFilter(QObject* alvo, QEvent* evento) {
  if (alvo != Edit1 || (evento->type() != QEvent::KeyPress && evento->type() != QEvent::KeyRelease))
    return QDialog::eventFilter(alvo, evento);
  auto* k = static_cast<QKeyEvent*>(evento);
  if (evento->type() == QEvent::KeyPress) {
    // Repeats sent by the keyboard are left out, so the speed of a held arrow depends on Timer1
    // and not on the system's settings.
    if ((k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) && !k->isAutoRepeat()) {
      seta_cima = k->key() == Qt::Key_Up;
      moverLinha();
      Timer1.start();
      return true;
    }
    // Enter and Escape are swallowed on the press, which keeps QDialog from acting on them; their
    // work is done on the release. Repeated arrow presses end here too.
    return k->key() == Qt::Key_Up || k->key() == Qt::Key_Down || k->key() == Qt::Key_Return ||
           k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape;
  }
  // Some platforms send releases while a key is held; passing over them keeps Timer1 running until
  // the real one.
  if (k->isAutoRepeat()) return false;
  // Comes before the test for an empty result, so the timer stops even if the list was emptied
  // while the arrow was down.
  if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) Timer1.stop();
  if (m_resultado.isEmpty()) return false;  // only while the result holds rows
  // The function keys are consecutive, so the difference is the type's index: F6 gives 2, the CNPJ
  // or CPF search.
  if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) escolherPessoa();
  else if (k->key() == Qt::Key_Escape) close();
  else if (k->key() >= Qt::Key_F4 && k->key() <= Qt::Key_F7) escolherTipo(k->key() - Qt::Key_F4);
  return false;
}
