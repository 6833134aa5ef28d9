/*
 * Shows, without editing, the recipient, document kind and imported entries of the current sale.
 * The constructor creates the form fields, the tabs and the exit button, then reads the content
 * once through lerConteudoListas and hands it to mostrar. The content names a single tab, which is
 * the one selected and, if it has a grid, the one filled. Nothing is refreshed while the window is
 * open.
 */
#include "sale/header/TFrmConsultaListas.h"

#include <QAction>
#include <QFormLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include "sale/header/GradeConsulta.h"

namespace {

// Uses the tooltip background to mark the field as information, and takes it out of the Tab order
// and mouse focus.
void corDeInformacao(QWidget* w) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, QToolTip::palette().color(QPalette::ToolTipBase));
  w->setPalette(p);
  w->setFocusPolicy(Qt::NoFocus);
}

}  // namespace

TFrmConsultaListas::TFrmConsultaListas(const EstadoPrincipal& estado, const OrigemConsultaListas& origem, QWidget* pai)
    : QDialog(pai) {
  setObjectName(QStringLiteral("TFrmConsultaListas"));
  setWindowTitle(QStringLiteral("Consulta lançamentos selecionados"));
  setModal(true);
  auto* l = new QVBoxLayout(this);
  // Must be the first item of the layout: campo fetches it by index 0 and casts it to a form
  // layout.
  l->addLayout(new QFormLayout);
  edtDestinatario = campo("edtDestinatario", "Destinatário");
  edtTipoDocumento = campo("edtTipoDocumento", "Emissão de");
  edtTipoXML = campo("edtTipoXML", "Tipo");
  edtFlag = campo("edtFlag", "Flag");
  edtCSC = campo("edtCSC", "idToken|CSC");
  montarAbas();
  btnSair = new QPushButton(QStringLiteral("[F12] Sair"), this);
  btnSair->setObjectName(QStringLiteral("btnSair"));
  btnSair->setAutoDefault(false);
  l->addWidget(btnSair);
  connect(btnSair, &QPushButton::clicked, this, &QDialog::close);
  auto* menu = new QMenu(this);
  QAction* sair = menu->addAction(QStringLiteral("Sair"));
  sair->setShortcut(Qt::Key_F12);
  sair->setShortcutContext(Qt::WindowShortcut);
  // Adding the action to the dialog too makes F12 work without the menu being open.
  addAction(sair);
  connect(sair, &QAction::triggered, btnSair, &QPushButton::click);
  setContextMenuPolicy(Qt::CustomContextMenu);
  // The signal gives a point relative to the dialog, while popup expects screen coordinates.
  connect(this, &QWidget::customContextMenuRequested, this, [this, menu](const QPoint& p) { menu->popup(mapToGlobal(p)); });
  // Comes after the fields and tabs exist, because mostrar writes straight into them.
  mostrar(lerConteudoListas(estado, origem));
  resize(640, 440);
}

QLineEdit* TFrmConsultaListas::campo(const char* nome, const char* rotulo) {
  auto* e = new QLineEdit(this);
  e->setObjectName(QLatin1String(nome));
  e->setReadOnly(true);
  corDeInformacao(e);
  auto* f = static_cast<QFormLayout*>(layout()->itemAt(0)->layout());
  f->addRow(QString::fromUtf8(rotulo), e);
  return e;
}

// The tab order has to agree with the aba values of ConteudoListas and with the grades array in
// mostrar, since one index selects both the grid and the tab. A new tab in the middle needs all
// three changed.
void TFrmConsultaListas::montarAbas() {
  pgcConsulta = new QTabWidget(this);
  pgcConsulta->setObjectName(QStringLiteral("pgcConsulta"));
  const QString lancamento = QStringLiteral("Lançamento"), valor = QStringLiteral("Valor");
  auto aba = [this](QWidget* w, const char* titulo) { pgcConsulta->addTab(w, QString::fromUtf8(titulo)); };
  sgPrevenda = gradeDeConsulta(this, "sgPrevenda", {lancamento, valor, QStringLiteral("Forma Pagamento")});
  aba(sgPrevenda, "Pré-Venda(s)");
  sgPedidos = gradeDeConsulta(this, "sgPedidos", {lancamento, valor});
  aba(sgPedidos, "Pedido(s)");
  sgCupomFiscal = gradeDeConsulta(this, "sgCupomFiscal", {lancamento, valor});
  aba(sgCupomFiscal, "NFC-e (s)");
  sgReferenciamento = gradeDeConsulta(this, "sgReferenciamento", {QStringLiteral("Tipo"), lancamento, QStringLiteral("Chave de Acesso")});
  aba(sgReferenciamento, "Doc Referenciados");
  sgDevolucao = gradeDeConsulta(this, "sgDevolucao", {lancamento, valor});
  aba(sgDevolucao, "Doc Devolução");
  mmEndereco = new QPlainTextEdit(this);
  mmEndereco->setObjectName(QStringLiteral("mmEndereco"));
  mmEndereco->setReadOnly(true);
  aba(mmEndereco, "Endereço Entrega");
  layout()->addWidget(pgcConsulta);
}

void TFrmConsultaListas::mostrar(const ConteudoListas& c) {
  edtDestinatario->setText(c.destinatario);
  edtTipoDocumento->setText(c.tipoDocumento);
  edtTipoXML->setText(c.tipoXML);
  edtFlag->setText(c.flag);
  edtCSC->setText(c.csc);
  // An empty title keeps the one set in the constructor.
  if (!c.titulo.isEmpty()) setWindowTitle(c.titulo);
  QTableWidget* const grades[] = {sgPrevenda, sgPedidos, sgCupomFiscal, sgReferenciamento, sgDevolucao};
  // The address tab holds a text box instead of a grid, so it has no entry in grades and must not
  // be used as an index there.
  if (c.aba < ConteudoListas::EnderecoEntrega) {
    QTableWidget* g = grades[c.aba];
    g->setRowCount(int(c.linhas.size()));
    for (int i = 0; i < c.linhas.size(); ++i) preencherLinha(g, i, c.linhas[i]);
  }
  pgcConsulta->setCurrentIndex(c.aba);
  if (!c.endereco.isEmpty()) mmEndereco->setPlainText(c.endereco);
}
