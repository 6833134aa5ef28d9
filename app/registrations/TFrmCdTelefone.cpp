/*
 * Keeps the phone numbers of the person whose code and name were left in two function-local
 * statics, which must be set before the window is built because the constructor already lists with
 * them. The grid is filled from m_lista, row for row, and the data page shows the entry at the
 * grid's current row. Status tells saving whether to insert or to change. The edit fields stay
 * read-only until new or change is chosen, and saving, cancelling or turning the page locks them
 * again.
 */
#include "app/registrations/TFrmCdTelefone.h"

#include "platform/db/DbError.h"
#include "platform/ui/ContainerHelpers.h"
#include "platform/ui/MessageService.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// Held by the program, not by a window: the value outlives the window and stays until
// FormQueChamamouC sets it again.
QString& codigoChamador() {
  static QString codigo;
  return codigo;
}
QString& nomeChamador() {
  static QString nome;
  return nome;
}

// The limit also cuts text set by code, so a stored value longer than it is shown shortened.
QLineEdit* campo(QFormLayout* l, const char* nome, const QString& rotulo, int limite, bool somenteLeitura) {
  auto* e = new QLineEdit;
  e->setObjectName(QString::fromLatin1(nome));
  e->setMaxLength(limite);
  e->setReadOnly(somenteLeitura);
  l->addRow(rotulo, e);
  return e;
}

void informar(const QString& texto, ui::Icon icone = ui::Icon::Information) {
  ui::showMessage(texto, icone == ui::Icon::Error ? ui::captions::erro() : ui::captions::informacao(), icone);
}

}  // namespace

void FormQueChamamouC(const QString& Texto1) { codigoChamador() = Texto1.left(8); }
void FormQueChamamouN(const QString& Texto2) { nomeChamador() = Texto2.left(40); }

TFrmCdTelefone::TFrmCdTelefone(db::Connection& conexao, QWidget* parent) : TFrmMdCadastro(parent), m_c(conexao) {
  setObjectName(QStringLiteral("TFrmCdTelefone"));
  setWindowTitle(QStringLiteral("Cadastro de Telefones"));
  // This list takes no search text. The base page handler tests whether EdtConsulta is visible, so
  // once hidden it no longer receives the focus.
  CmbConsulta->hide();
  LblFiltrarPor->hide();
  EdtConsulta->hide();
  LblTextoFiltro->hide();
  auto* topo = new QFormLayout;
  layoutConsulta->insertLayout(0, topo);
  EdtCdPessoa = campo(topo, "EdtCdPessoa", QStringLiteral("Código"), 8, true);
  auto* nomeLista = campo(topo, "EdtConsultaNome", QStringLiteral("Nome"), 40, true);
  auto* dados = new QFormLayout(TBSheetMdCadastroDados);
  EdtCodigo = campo(dados, "EdtCodigo", QStringLiteral("Código"), 8, true);
  EdtNome = campo(dados, "EdtNome", QStringLiteral("Nome"), 40, true);
  EdtTelefone = campo(dados, "EdtTelefone", QStringLiteral("Telefone"), 15, true);
  EdtRamal = campo(dados, "EdtRamal", QStringLiteral("Ramal"), 4, true);
  EdtTipo = campo(dados, "EdtTipo", QStringLiteral("Tipo"), 20, true);
  setRequired(EdtTelefone);
  for (QPushButton* b : {BtnMdPrimeiro, BtnMdUltimo, BtnMdImprimir}) b->hide();
  PgCtrolMdCadastro->setTabVisible(PgCtrolMdCadastro->indexOf(TBSheetMdCdRelatorio), false);
  DBGrid1->setColumnCount(3);
  DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Número"), QStringLiteral("Ramal"), QStringLiteral("Tipo")});
  connect(EdtTelefone, &QLineEdit::editingFinished, this, [this] { EdtTelefone->setText(EdtTelefone->text().trimmed()); });
  nomeLista->setText(nomeChamador());
  // The list page is the first tab and already current, so selecting it below emits no page
  // change; the list and the button state have to be set here by hand.
  listarTelefones();
  desabilitarComandos();
  PgCtrolMdCadastro->setCurrentWidget(TBSheetMdCadastroConsulta);
}

void TFrmCdTelefone::desabilitarComandos() {
  for (QPushButton* b : {BtnMdNovo, BtnMdSalvar, BtnMdExcluir, BtnMdCancelar, BtnMdAlterar}) b->setEnabled(false);
}

// A code that is empty or not a number becomes 0 in toInt. If the query fails, m_lista is emptied
// too, so the grid and the list still match. The first row becomes current again, whichever row
// was current before.
void TFrmCdTelefone::listarTelefones() {
  EdtCdPessoa->setText(codigoChamador());
  EdtCodigo->setText(codigoChamador());
  EdtNome->setText(nomeChamador());
  try {
    m_lista = Telefones(m_c, codigoChamador().toInt()).listar();
  } catch (const db::DbError& e) {
    ui::error(e.databaseText(), ui::captions::erro());
    m_lista.clear();
  }
  // Holds back the grid's own signals while its rows are only partly filled.
  const QSignalBlocker b(DBGrid1);
  DBGrid1->setRowCount(int(m_lista.size()));
  for (int r = 0; r < m_lista.size(); ++r) {
    DBGrid1->setItem(r, 0, new QTableWidgetItem(m_lista[r].numero));
    DBGrid1->setItem(r, 1, new QTableWidgetItem(m_lista[r].ramal));
    DBGrid1->setItem(r, 2, new QTableWidgetItem(m_lista[r].tipo));
  }
  if (!m_lista.isEmpty()) DBGrid1->setCurrentCell(0, 0);
}

// With no valid current row, a default TelefonePessoa takes the place of the entry, so old values
// do not stay in the fields.
void TFrmCdTelefone::mostrarTelefone() {
  EdtCodigo->setText(codigoChamador());
  EdtNome->setText(nomeChamador());
  const int r = DBGrid1->currentRow();
  const TelefonePessoa t = r >= 0 && r < m_lista.size() ? m_lista[r] : TelefonePessoa{};
  EdtTelefone->setText(t.numero);
  EdtRamal->setText(t.ramal);
  EdtTipo->setText(t.tipo);
}

void TFrmCdTelefone::travar(bool travado) {
  for (QLineEdit* e : {EdtTelefone, EdtRamal, EdtTipo}) e->setReadOnly(travado);
}

// The base handler goes first because it sets the buttons from Status; the lines after it then
// force Padrao, so an edit is not resumed after a visit to another page.
void TFrmCdTelefone::PgCtrolMdCadastroChange() {
  TFrmMdCadastro::PgCtrolMdCadastroChange();
  if (naListagem()) {
    listarTelefones();
    desabilitarComandos();
    return;
  }
  mostrarTelefone();
  travar(true);
  TrataBotoesPadrao(this, Tstatus::Padrao);
  Status = {Tstatus::Padrao};
}

// Turning the page already runs PgCtrolMdCadastroChange through the tab signal; the steps after it
// repeat the same end state.
void TFrmCdTelefone::DBGrid1DblClick() {
  mostrarTelefone();
  PgCtrolMdCadastro->setCurrentWidget(TBSheetMdCadastroDados);
  travar(true);
  TrataBotoesPadrao(this, Tstatus::Padrao);
  Status = {Tstatus::Padrao};
}

// At either end of the grid the base handler refuses to move, and the same phone is shown again.
void TFrmCdTelefone::BtnMdProximoClick() { TFrmMdCadastro::BtnMdProximoClick(); mostrarTelefone(); }
void TFrmCdTelefone::BtnMdAnteriorClick() { TFrmMdCadastro::BtnMdAnteriorClick(); mostrarTelefone(); }

void TFrmCdTelefone::BtnMdAlterarClick() {
  TFrmMdCadastro::BtnMdAlterarClick();
  travar(false);
  EdtTelefone->setFocus();
}

// Typed text is dropped by refilling the fields from m_lista, without asking the database.
void TFrmCdTelefone::BtnMdCancelarClick() {
  TFrmMdCadastro::BtnMdCancelarClick();
  travar(true);
  mostrarTelefone();
}

void TFrmCdTelefone::BtnMdNovoClick() {
  TFrmMdCadastro::BtnMdNovoClick();
  for (QLineEdit* e : {EdtTelefone, EdtRamal, EdtTipo}) e->clear();
  travar(false);
  EdtTelefone->setFocus();
}

// A failed check returns with the fields still open and Status untouched, so the operator can go
// on typing. After a failed insert, BtnMdCancelarClick puts back the phone of the grid's current
// row.
void TFrmCdTelefone::BtnMdSalvarClick() {
  TFrmMdCadastro::BtnMdSalvarClick();
  if (!ValidarCamposObrigatorios(TBSheetMdCadastroDados)) return;
  Telefones telefones(m_c, codigoChamador().toInt());
  TelefonePessoa t{0, EdtTelefone->text(), EdtRamal->text(), EdtTipo->text()};
  const bool novo = estadoAtual(Status) == Tstatus::Novo;
  try {
    if (novo) {
      telefones.incluir(t);
      informar(QStringLiteral("Inclusão Ok!"));
    } else {
      const int r = DBGrid1->currentRow();
      t.codigo = r >= 0 && r < m_lista.size() ? m_lista[r].codigo : 0;
      telefones.alterar(t);
      informar(QStringLiteral("Alteração Ok!"));
    }
  } catch (const db::DbError&) {
    informar(novo ? QStringLiteral("Não foi possivel salvar os dados!") : QStringLiteral("Não foi possivel alterar os dados!"),
             ui::Icon::Error);
    if (novo) BtnMdCancelarClick();
  }
  travar(true);
  TrataBotoesPadrao(this, Tstatus::Padrao);
  Status = {Tstatus::Padrao};
  listarTelefones();
}

// The phone is identified by the number in the field, not by its code. Whatever the answer, the
// list is read again and the data page ends on its first phone, or blank if there is none.
void TFrmCdTelefone::BtnMdExcluirClick() {
  TFrmMdCadastro::BtnMdExcluirClick();
  if (ui::confirm(QStringLiteral("Confirma a exclusão deste telefone?"), ui::captions::confirmacao())) {
    try {
      Telefones(m_c, codigoChamador().toInt()).excluirNumero(EdtTelefone->text());
      informar(QStringLiteral("Telefone excluído com sucesso!"));
    } catch (const db::DbError&) {
      informar(QStringLiteral("Você não pode excluir este telefone!"));
    }
  }
  listarTelefones();
  mostrarTelefone();
}
