// The contract and report pages of the customer registry, shown only where the installation keeps
// service contracts: the contract fields, their technician and equipment lists, and the button that
// opens the contract's preventive visits as calls (domain/registrations/VisitasPreventivas).
#include "app/registrations/TFrmCdCliente.h"

#include "domain/registrations/ListasCadastro.h"
#include "domain/registrations/VisitasPreventivas.h"
#include "platform/db/DbError.h"
#include "platform/ui/KeyFilters.h"
#include "platform/ui/MessageService.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Builds the contract and report tabs, moves a contract between its record and the widgets, and
// starts the opening of the preventive visits. montarContratos has to run before the other
// contract methods, since it creates their widgets, and it calls montarRelatorios before filling
// the equipment lists of both pages. mostrarContrato and lerContrato are counterparts and must
// cover the same fields. Technician and equipment are read back from the read-only code boxes, not
// from the lists. The position of a text in this table is the status number held in the contract,
// so the order must not change.
const char* const kStatusContrato[] = {"Sem Contrato", "Aberto", "Garantia", "A Cobrar", "Fechado", "Cancelado"};

// Returns the same pointer with its concrete type, so a widget can be created, named and stored in
// a member in one expression.
template <typename W>
W* comNome(W* w, const char* nome) {
  w->setObjectName(QString::fromLatin1(nome));
  return w;
}

// The box has no parent when created; addRow puts it into the form, whose widget then owns it.
QLineEdit* campoDoContrato(QFormLayout* l, const char* nome, const QString& rotulo, int limite, bool somenteLeitura = false) {
  auto* e = comNome(new QLineEdit, nome);
  e->setMaxLength(limite);
  e->setReadOnly(somenteLeitura);
  l->addRow(rotulo, e);
  return e;
}

// A list with its read-only code box beside it.
QComboBox* listaComCodigo(QFormLayout* l, const char* nome, const QString& rotulo, QLineEdit*& codigo, const char* nomeCodigo) {
  // The row becomes part of the form at addRow, which also gives its widgets their parent. The
  // code box goes back to the caller through the reference parameter.
  auto* linha = new QHBoxLayout;
  auto* lista = comNome(new QComboBox, nome);
  codigo = comNome(new QLineEdit, nomeCodigo);
  codigo->setReadOnly(true);
  codigo->setMaximumWidth(80);
  linha->addWidget(lista, 1);
  linha->addWidget(new QLabel(QStringLiteral("Código")));
  linha->addWidget(codigo);
  l->addRow(rotulo, linha);
  return lista;
}

// Appends without clearing, so entries added beforehand stay on top, and ends with nothing
// selected. A caller that wants a preselected entry has to set it afterwards.
void preencher(QComboBox* lista, const QList<ItemLista>& itens) {
  for (const ItemLista& i : itens) lista->addItem(i.nome, i.codigo);
  lista->setCurrentIndex(-1);
}

// A whole number, 0 when the text is none.
void inteiroAoSair(QLineEdit* e) { e->setText(QString::number(e->text().trimmed().toInt())); }

// Puts the questions of abrirChamadosPreventivos to the user as confirmation dialogs, and the
// answer is the returned bool. m_tipo holds the customer type as shown in the list and is used
// only as text in the second question.
class PerguntasDaJanela : public PerguntasVisitas {
 public:
  explicit PerguntasDaJanela(QString tipo) : m_tipo(std::move(tipo)) {}
  bool cadastrarMesmoAssim(const QString& nome) override {
    return ui::confirm(QStringLiteral("Já existe chamados abertos para o cliente %1! \nDeseja cadastrar mesmo assim?").arg(nome),
                       ui::captions::atencao());
  }
  bool estenderAoTipo(int quantidade) override {
    // The first arg fills %1 with the number and the second fills %2 with the type, so the order
    // of the two calls matters.
    return ui::confirm(QStringLiteral("Atenção! Existem %1 clientes do tipo %2!\nDeseja cadastrar esse mesmo contrato "
                                      "para todos esses clientes?")
                           .arg(quantidade)
                           .arg(m_tipo),
                       ui::captions::confirmacao());
  }

 private:
  QString m_tipo;
};

}  // namespace

void TFrmCdCliente::montarContratos() {
  TBSheetContratos = comNome(new QWidget, "TBSheetContratos");
  // The new tab goes directly before the report tab, which must already be in the tab widget; if
  // indexOf returned -1, the page would be added at the end.
  PgCtrolMdCadastro->insertTab(PgCtrolMdCadastro->indexOf(TBSheetMdCdRelatorio), TBSheetContratos,
                               QStringLiteral("Contratos"));
  auto* l = new QFormLayout(TBSheetContratos);
  EdtContrato = campoDoContrato(l, "EdtContrato", QStringLiteral("Nº Contrato"), 10);
  EdtDataChegada = comNome(new QDateEdit(QDate::currentDate()), "EdtDataChegada");
  l->addRow(QStringLiteral("Data Inicial"), EdtDataChegada);
  // A new contract is proposed with a term of 365 days; mostrarContrato uses the same default, so
  // both places must change together.
  EdtDataSaida = comNome(new QDateEdit(QDate::currentDate().addDays(365)), "EdtDataSaida");
  l->addRow(QStringLiteral("Data Final"), EdtDataSaida);
  EdtVisitas = campoDoContrato(l, "EdtVisitas", QStringLiteral("Visitas"), 2);
  CBStatus = comNome(new QComboBox, "CBStatus");
  for (const char* s : kStatusContrato) CBStatus->addItem(QString::fromUtf8(s));
  l->addRow(QStringLiteral("Status"), CBStatus);
  EdtEquipamento = campoDoContrato(l, "EdtEquipamento", QStringLiteral("Detalhes do equipamento"), 100);
  EdtRamais = campoDoContrato(l, "EdtRamais", QStringLiteral("Ramais"), 4);
  Edtoutros = campoDoContrato(l, "Edtoutros", QStringLiteral("Outros"), 100);
  CBTecnico = listaComCodigo(l, "CBTecnico", QStringLiteral("Técnico responsável"), CBCodigoTec, "CBCodigoTec");
  CbxEquipamento = listaComCodigo(l, "CbxEquipamento", QStringLiteral("Equipamento"), EdtNrObjeto, "EdtNrObjeto");
  BtnChamados = comNome(new QPushButton(QStringLiteral("Clique aqui para abrir os chamados automaticamente")), "BtnChamados");
  // Inside a dialog, an auto-default button can be pressed by the Enter key; switching this off
  // keeps Enter in a field from opening calls.
  BtnChamados->setAutoDefault(false);
  l->addRow(BtnChamados);
  for (QLineEdit* e : {EdtVisitas, EdtRamais}) {
    installKeyFilter(e, FiltrarTeclaNumero);
    // On leaving the field the text becomes a plain integer: "07" turns into "7" and an empty box
    // into "0".
    connect(e, &QLineEdit::editingFinished, this, [e] { inteiroAoSair(e); });
  }
  connect(CBTecnico, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
    // The code box is what lerContrato reads, so it has to follow each choice in the list.
    CBCodigoTec->setText(i >= 0 ? CBTecnico->itemData(i).toString() : QString());
  });
  connect(CbxEquipamento, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
    EdtNrObjeto->setText(i >= 0 ? CbxEquipamento->itemData(i).toString() : QString());
    // Removes the coloured background that mostrarContrato sets when no equipment is selected.
    CbxEquipamento->setStyleSheet(QString());
  });
  connect(BtnChamados, &QPushButton::clicked, this, [this] { BtnChamadosClick(); });
  // Has to come before the lists are filled below, because it creates CbxEquipamentoRel.
  montarRelatorios();
  const bool contratos = m_amb.configuracao().contratos;
  // Without contracts the tabs are hidden, not left out: the widgets still exist, so
  // mostrarContrato and lerContrato can use them in either setting.
  PgCtrolMdCadastro->setTabVisible(PgCtrolMdCadastro->indexOf(TBSheetContratos), contratos);
  PgCtrolMdCadastro->setTabVisible(PgCtrolMdCadastro->indexOf(TBSheetMdCdRelatorio), contratos);
  // Installations without contracts skip both queries, and their lists stay empty.
  if (!contratos) return;
  preencher(CBTecnico, tecnicosDoContrato(m_amb.conexao()));
  const QList<ItemLista> equipamentos = equipamentosDoContrato(m_amb.conexao());
  preencher(CbxEquipamento, equipamentos);
  // Added before preencher so that it stays in row 0, the row the report page treats as no
  // particular equipment.
  CbxEquipamentoRel->addItem(QStringLiteral(" <Todos>"), 0);
  preencher(CbxEquipamentoRel, equipamentos);
  // Needed because preencher has just removed the selection.
  CbxEquipamentoRel->setCurrentIndex(0);
}

void TFrmCdCliente::montarRelatorios() {
  PgCtrolMdCadastro->setTabText(PgCtrolMdCadastro->indexOf(TBSheetMdCdRelatorio), QStringLiteral("Relatórios"));
  auto* l = new QFormLayout(TBSheetMdCdRelatorio);
  CbxStatusRel = comNome(new QComboBox, "CbxStatusRel");
  // This extra entry moves the statuses down by one: "Aberto" is index 1 in CBStatus but index 2
  // here.
  CbxStatusRel->addItem(QStringLiteral("Todos"));
  for (const char* s : kStatusContrato) CbxStatusRel->addItem(QString::fromUtf8(s));
  l->addRow(QStringLiteral("Status"), CbxStatusRel);
  CbxEquipamentoRel = listaComCodigo(l, "CbxEquipamentoRel", QStringLiteral("Equipamento"), EdtCodEquipRel, "EdtCodEquipRel");
  auto* periodo = new QHBoxLayout;
  DtRelInicial = comNome(new QDateEdit(QDate::currentDate()), "DtRelInicial");
  DtRelFinal = comNome(new QDateEdit(QDate::currentDate()), "DtRelFinal");
  periodo->addWidget(DtRelInicial);
  periodo->addWidget(new QLabel(QStringLiteral("à")));
  periodo->addWidget(DtRelFinal);
  l->addRow(QStringLiteral("Período Inicial"), periodo);
  auto* g = new QGroupBox(QStringLiteral("Periodo"));
  auto* gl = new QHBoxLayout(g);
  RgPeriodoInicial = comNome(new QRadioButton(QStringLiteral("Inicial")), "RgPeriodoInicial");
  RgPeriodoFinal = comNome(new QRadioButton(QStringLiteral("Final")), "RgPeriodoFinal");
  // Both buttons end up with the group box as parent, which makes them exclude each other, and one
  // is selected from the start.
  RgPeriodoInicial->setChecked(true);
  gl->addWidget(RgPeriodoInicial);
  gl->addWidget(RgPeriodoFinal);
  l->addRow(g);
  connect(CbxEquipamentoRel, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
    // Row 0 stands for all equipment, so the code box is left empty instead of showing its 0.
    EdtCodEquipRel->setText(i > 0 ? CbxEquipamentoRel->itemData(i).toString() : QString());
  });
}

// Without a contract, the fields show the values of a default ContratoCliente, so nothing remains
// from the customer shown before.
void TFrmCdCliente::mostrarContrato(const std::optional<ContratoCliente>& contrato) {
  const ContratoCliente k = contrato.value_or(ContratoCliente{});
  const QDate hoje = QDate::currentDate();
  // A start date that is invalid or before 1950 counts as no date. For instance, 30/12/1899 shows
  // today as the start and today plus 365 days as the end, whatever end date is stored.
  const bool vazio = !k.inicio.isValid() || k.inicio < QDate(1950, 1, 1);
  EdtContrato->setText(k.numero);
  EdtDataChegada->setDate(vazio ? hoje : k.inicio);
  EdtDataSaida->setDate(vazio ? hoje.addDays(365) : k.fim);
  EdtVisitas->setText(QString::number(k.visitas));
  // Keeps the index within the six entries: a status of 9 selects index 5 and -1 selects index 0.
  CBStatus->setCurrentIndex(qBound(0, k.status, CBStatus->count() - 1));
  EdtEquipamento->setText(k.equipamentos);
  EdtRamais->setText(QString::number(k.ramais));
  Edtoutros->setText(k.outros);
  // A code that is zero or not in the list gives -1, which empties both the list and its code box;
  // lerContrato then reads 0.
  const int tecnico = k.tecnico > 0 ? CBTecnico->findData(k.tecnico) : -1;
  CBTecnico->setCurrentIndex(tecnico);
  CBCodigoTec->setText(tecnico >= 0 ? QString::number(k.tecnico) : QString());
  const int objeto = k.objeto > 0 ? CbxEquipamento->findData(k.objeto) : -1;
  CbxEquipamento->setCurrentIndex(objeto);
  EdtNrObjeto->setText(objeto >= 0 ? QString::number(k.objeto) : QString());
  // The aqua background marks a contract without selected equipment until the user picks one.
  CbxEquipamento->setStyleSheet(objeto >= 0 ? QString() : QStringLiteral("QComboBox { background: aqua; }"));
}

// Reads only from the widgets and checks nothing. Empty or non-numeric text in a number box gives
// 0.
ContratoCliente TFrmCdCliente::lerContrato() const {
  ContratoCliente k;
  k.numero = EdtContrato->text();
  k.inicio = EdtDataChegada->date();
  k.fim = EdtDataSaida->date();
  k.visitas = EdtVisitas->text().trimmed().toInt();
  // A list without a selection has index -1, which is stored as 0, "Sem Contrato".
  k.status = qMax(0, CBStatus->currentIndex());
  k.equipamentos = EdtEquipamento->text();
  k.ramais = EdtRamais->text().trimmed().toInt();
  k.outros = Edtoutros->text();
  // Taken from the code box, so code that changes the list selection must update that box as well.
  k.tecnico = CBCodigoTec->text().trimmed().toInt();
  k.objeto = EdtNrObjeto->text().trimmed().toInt();
  return k;
}

// Text boxes turn read-only, so their content can still be selected and copied; a combo box has no
// such mode and is disabled. The code boxes are always read-only and need no change.
void TFrmCdCliente::travarContrato(bool travado) {
  for (QLineEdit* e : {EdtContrato, EdtVisitas, EdtEquipamento, EdtRamais, Edtoutros}) e->setReadOnly(travado);
  for (QWidget* w : std::initializer_list<QWidget*>{EdtDataChegada, EdtDataSaida, CBStatus, CBTecnico, CbxEquipamento})
    w->setEnabled(!travado);
}

void TFrmCdCliente::BtnChamadosClick() {
  // The request below is built from the widgets, so pending edits would send values that are not
  // saved yet.
  if (estadoAtual(Status) != Tstatus::Padrao) {
    ui::showMessage(QStringLiteral("Antes de abrir um chamado técnico, conclua as alterações na aba dados e clique em salvar!"),
                    ui::captions::atencao(), ui::Icon::Warning);
    return;
  }
  // Index 1 is "Aberto" in kStatusContrato.
  if (CBStatus->currentIndex() != 1) {
    ui::showMessage(QStringLiteral("Para abrir um chamado,o status tem que ser \"Aberto\"!"), ui::captions::atencao(),
                    ui::Icon::Warning);
    CBStatus->setFocus();
    return;
  }
  if (EdtVisitas->text().trimmed().toInt() == 0) {
    ui::showMessage(QStringLiteral("Digite um número maior que zero no campo visitas!"), ui::captions::atencao(),
                    ui::Icon::Warning);
    EdtVisitas->setFocus();
    return;
  }
  // The values are matched by position: customer code, name, customer type code and contract have
  // to follow the field order of PedidoVisitas.
  PedidoVisitas pedido{EdtCodigo->text().toInt(), EdtNome->text(), CbBtpCli->currentData().toInt(), lerContrato()};
  PerguntasDaJanela perguntas(CbBtpCli->currentText());
  try {
    // The reference date comes from dataServidor, not from this computer's clock as the default
    // dates do.
    abrirChamadosPreventivos(m_amb.conexao(), pedido, m_amb.dataServidor(), perguntas);
  } catch (const db::DbError& e) {
    ui::showMessage(QStringLiteral("Erro ao abrir o(s) chamado(s) técnico(s). Motivo: ") + e.databaseText(),
                    ui::captions::erro(), ui::Icon::Error);
    // Only database errors are handled here. The message comes first, then the form is cancelled,
    // and the return keeps the success message from appearing.
    BtnMdCancelarClick();
    return;
  }
  ui::showMessage(QStringLiteral("Chamados abertos com sucesso!"), ui::captions::informacao(), ui::Icon::Information);
  voltarANavegacao();
}
