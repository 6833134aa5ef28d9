/*
 * Maintains the delivery addresses of one recipient and hands a chosen one back to the caller. The
 * addresses are read into a list that also fills the grid row by row, so the grid's current row
 * tells which address the data page shows, changes or deletes. Choosing a state reloads the
 * cities, and choosing a city sets a hidden municipality code, so a record must be shown in that
 * order. Each save or deletion reads the list again, which invalidates pointers into it. Selecting
 * an address passes a copy to the callback received at construction and closes the window.
 */
#include "app/registrations/TFrmCdEndEntrega.h"

#include "platform/helpers/DigitosVerificadores.h"
#include "platform/helpers/RotinasTexto.h"
#include "platform/core/ErroConversao.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/ContainerHelpers.h"
#include "platform/ui/MessageService.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// Grid columns: title, width (0 hidden) and the field shown.
struct ColunaGradeEntrega {
  // UTF-8 text, decoded when the header is built; "Número" would be garbled if read as Latin-1.
  const char* titulo;
  int largura;
  // Pointer to the member to show, which lets one loop fill the whole grid. Only QString members
  // fit.
  QString EnderecoEntregaPessoa::*campo;
};
// The order here is the column order on screen. Columns of width 0 are hidden but still filled, so
// a new column needs only a new entry in this table.
const ColunaGradeEntrega kGradeEntrega[] = {
    {"Endereco", 292, &EnderecoEntregaPessoa::logradouro}, {"Número", 60, &EnderecoEntregaPessoa::numero},
    {"UF", 30, &EnderecoEntregaPessoa::uf},                {"Cidade", 140, &EnderecoEntregaPessoa::cidade},
    {"Bairro", 120, &EnderecoEntregaPessoa::bairro},       {"CEP", 80, &EnderecoEntregaPessoa::cep},
    {"Complemento", 120, &EnderecoEntregaPessoa::complemento}, {"email", 140, &EnderecoEntregaPessoa::email},
    {"Fone", 90, &EnderecoEntregaPessoa::fone},            {"CNPJ", 110, &EnderecoEntregaPessoa::cpfCnpj},
    {"IE", 90, &EnderecoEntregaPessoa::ie},                {"cMunicipio", 0, &EnderecoEntregaPessoa::cdMunicipio},
    {"Destinatario", 0, &EnderecoEntregaPessoa::destinatario},
};

// A masked field left blank still returns its separators, ".-", so testing the text for emptiness
// would not work. Reduced to digits it is truly empty, and "12.345-678" becomes "12345678".
QString soDigitosCep(const QString& t) {
  QString d;
  for (QChar c : t)
    if (c.isDigit()) d += c;
  return d;
}

// Look-up results may carry '+' in place of spaces: "SAO+PAULO" becomes "SAO PAULO", which can
// then be found in the city list. The parameter is a copy, so the caller's text stays as it was.
QString semMaisCep(QString t) { return t.replace(QLatin1Char('+'), QLatin1Char(' ')); }

}  // namespace

// Adapts the base registry window to a single recipient. montarDados must run before the states
// are read, because it creates the combos, and the first listing comes after the columns exist.
TFrmCdEndEntrega::TFrmCdEndEntrega(AmbienteCadastro& ambiente, int codigoDestinatario, const QString& nomeDestinatario,
                                   Escolha escolher, QWidget* parent)
    : TFrmMdCadastro(parent), m_amb(ambiente), m_codigo(codigoDestinatario), m_nome(nomeDestinatario),
      m_escolher(std::move(escolher)) {
  setObjectName(QStringLiteral("TFrmCdEndEntrega"));
  setWindowTitle(QStringLiteral("Cadastro de Endereço de Entrega"));
  BitBtn1 = new QPushButton(QStringLiteral("Selecionar"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setToolTip(QStringLiteral("Selecionar endereço de entrega"));
  BitBtn1->setAutoDefault(false);
  // Places the button just before BtnMdSair in the base window's second layout item. This relies
  // on the base class keeping that arrangement; if the item is not a box layout, the cast gives
  // null and the button stays outside any layout.
  if (auto* coluna = qobject_cast<QBoxLayout*>(layout()->itemAt(1)->layout()))
    coluna->insertWidget(coluna->indexOf(BtnMdSair), BitBtn1);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { selecionarEnderecoEntrega(); });

  // The recipient is fixed, so the base window's search controls are hidden and the search box
  // merely shows the name.
  CmbConsulta->hide();
  LblTextoFiltro->hide();
  LblFiltrarPor->setText(QStringLiteral("Destinatário"));
  EdtConsulta->setReadOnly(true);
  EdtConsulta->setMaxLength(60);
  EdtConsulta->setToolTip(QStringLiteral("Nome do destinatário da nota fiscal"));
  EdtConsulta->setText(m_nome);
  LblCmbConsulta = new QLabel(TBSheetMdCadastroConsulta);
  LblCmbConsulta->setObjectName(QStringLiteral("LblCmbConsulta"));
  layoutConsulta->addWidget(LblCmbConsulta);
  DBGrid1->setColumnCount(int(std::size(kGradeEntrega)));
  for (int c = 0; c < int(std::size(kGradeEntrega)); ++c) {
    DBGrid1->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(kGradeEntrega[c].titulo)));
    if (kGradeEntrega[c].largura) DBGrid1->setColumnWidth(c, kGradeEntrega[c].largura);
    else DBGrid1->setColumnHidden(c, true);
  }
  PgCtrolMdCadastro->setTabVisible(PgCtrolMdCadastro->indexOf(TBSheetMdCdRelatorio), false);
  montarDados();

  try {
    const QSignalBlocker b(CbxEstado);  // no city query while the states are still being read
    auto q = m_amb.conexao().query(QStringLiteral("SELECT dsUf AS Estado FROM Estado ORDER BY dsUf"));
    q.exec();
    while (q.next()) CbxEstado->addItem(q.text("Estado"));
  } catch (const db::DbError& e) {
    ui::error(e.databaseText(), ui::captions::erro());
  }
  // Adding the first item to an empty combo selects it, and with the signals blocked no cities
  // were read for it. This clears the selection and brings the city list in line with it.
  escolherEstado(QString());
  abrirConsulta();
  liberarCampos(false);
  PgCtrolMdCadastro->setCurrentWidget(TBSheetMdCadastroConsulta);
  EdtConsulta->setFocus();
}

// The combos outlive this part of the window and still signal while the base class takes them down.
TFrmCdEndEntrega::~TFrmCdEndEntrega() {
  // Passing null for signal and slot cuts every connection from these senders to this window. The
  // line edit inside the city combo is a sender of its own, so disconnecting the combo does not
  // cover it.
  for (QObject* o : {static_cast<QObject*>(CbxEstado), static_cast<QObject*>(CbxCidade),
                     static_cast<QObject*>(CbxCidade->lineEdit())})
    disconnect(o, nullptr, this, nullptr);
}

// Builds the data page and connects its signals. Fields are created in the order in which they
// appear on the form, and the mandatory ones are marked with setRequired, which the save depends
// on for its validation.
void TFrmCdEndEntrega::montarDados() {
  auto* l = new QFormLayout(TBSheetMdCadastroDados);
  // Creates one field, stores it in the member passed by reference and returns it, so the call can
  // be wrapped in setRequired or followed by a setting. A limit of 0 means no maximum length, and
  // an empty label leaves the field out of the form.
  auto campo = [&](QLineEdit*& e, const char* nome, const QString& rotulo, int limite, const QString& dica = {}) {
    e = new QLineEdit(TBSheetMdCadastroDados);
    e->setObjectName(QString::fromLatin1(nome));
    if (limite) e->setMaxLength(limite);
    e->setToolTip(dica);
    if (!rotulo.isEmpty()) l->addRow(rotulo, e);
    return e;
  };
  campo(edtcdDestinatario, "edtcdDestinatario", QStringLiteral("Código"), 0);
  setRequired(campo(edtDestinatario, "edtDestinatario", QStringLiteral("Destinatário"), 60));
  // The name belongs to the recipient, not to the address, so the tab order passes over it.
  edtDestinatario->setFocusPolicy(Qt::NoFocus);
  setRequired(campo(EdtNome, "EdtNome", QStringLiteral("Nome endereço entrega"), 40,
                    QStringLiteral("Nome da empresa no caso da entrega ser em um endereço comercial, ou nome da pessoa "
                                   "física.")));
  // Invisible holder of the municipality code. The user never types it; the city combo's handlers
  // keep it in step with the chosen city, and doFormulario reads it from here.
  campo(EdtCdMunicipio, "EdtCdMunicipio", QString(), 0)->hide();
  setRequired(campo(EdtEndereco, "EdtEndereco", QStringLiteral("Endereço"), 40,
                    QStringLiteral("Endereço do local da entrega.")));
  setRequired(campo(EdtNumero, "EdtNumero", QStringLiteral("Nº"), 10, QStringLiteral("Número da residencia ou edificio.")));
  // Nine in the mask stands for a digit and the underscore is the blank shown on screen. The
  // separators are part of the text, hence soDigitosCep wherever the value is used.
  campo(EdtCep, "EdtCep", QStringLiteral("Cep"), 0)->setInputMask(QStringLiteral("99.999-999;_"));
  SpdBtnCEP = new QPushButton(QStringLiteral("CEP..."), TBSheetMdCadastroDados);
  SpdBtnCEP->setObjectName(QStringLiteral("SpdBtnCEP"));
  SpdBtnCEP->setToolTip(QStringLiteral("Retorna o endereço referente ao CEP informado. É necessário conexão com a internet."));
  SpdBtnCEP->setAutoDefault(false);
  l->addRow(QString(), SpdBtnCEP);
  campo(EdtComplemento, "EdtComplemento", QStringLiteral("Complemento do Endereço"), 20);
  setRequired(campo(EdtBairro, "EdtBairro", QStringLiteral("Bairro"), 20));
  CbxEstado = new QComboBox(TBSheetMdCadastroDados);
  CbxEstado->setObjectName(QStringLiteral("CbxEstado"));
  setRequired(CbxEstado);
  l->addRow(QStringLiteral("Estado"), CbxEstado);
  CbxCidade = new QComboBox(TBSheetMdCadastroDados);
  CbxCidade->setObjectName(QStringLiteral("CbxCidade"));
  CbxCidade->setEditable(true);
  // A name typed by hand is not added to the list, which therefore holds only the municipalities
  // read from the table, each with its code.
  CbxCidade->setInsertPolicy(QComboBox::NoInsert);
  setRequired(CbxCidade);
  l->addRow(QStringLiteral("Cidade"), CbxCidade);
  campo(EdtEmail, "EdtEmail", QStringLiteral("Email de contato do cliente"), 60);
  campo(EdtTelContato, "EdtTelContato", QStringLiteral("Telefone do Contato"), 15);
  // Fourteen characters fit a CNPJ without punctuation; an 11-digit CPF fits as well.
  // documentoValido tells them apart by length.
  setRequired(campo(edtCnpj, "edtCnpj", QStringLiteral("CNPJ / CPF"), 14,
                    QStringLiteral("CNPJ ou CPF da empresa ou pessoa responsável do endereço de entrega.")));
  campo(edtIE, "edtIE", QStringLiteral("Inscrição Estadual"), 15);

  connect(SpdBtnCEP, &QPushButton::clicked, this, [this] { SpdBtnCEPClick(); });
  // Any change of state, by keys, mouse or a look-up, brings that state's cities.
  connect(CbxEstado, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          [this] { carregarCidades(CbxEstado->currentText()); });
  // Keeps the hidden code equal to the selected entry. With index -1 the code is emptied, so a
  // code from an earlier city cannot remain.
  connect(CbxCidade, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int i) {
    EdtCdMunicipio->setText(i >= 0 ? CbxCidade->itemData(i).toString() : QString());
  });
  connect(CbxCidade->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    // A typed name that is in the list chooses that municipality; any other has no code.
    const QString texto = CbxCidade->currentText();
    // The comparison ignores case, so "campinas" finds "CAMPINAS".
    const int i = CbxCidade->findText(texto, Qt::MatchFixedString);
    if (i >= 0) CbxCidade->setCurrentIndex(i);
    // Set directly even though the line above may signal: when the entry found is already the
    // current one, no change is signalled. It also clears the code of a typed name that is not in
    // the list.
    EdtCdMunicipio->setText(i >= 0 ? CbxCidade->itemData(i).toString() : QString());
    // Done last, since selecting an entry overwrites the edit text with the spelling of the list.
    // What remains visible is the typed name with its capitals adjusted.
    CbxCidade->setEditText(CapitalizarNome(texto));
  });
}

// Replaces the city list with that of one state and leaves no city selected. The combo's signals
// are blocked meanwhile, so its handler cannot clear the municipality code and it is cleared by
// hand. If the query fails, the message is shown and the list holds whatever was read up to then.
void TFrmCdEndEntrega::carregarCidades(const QString& uf) {
  const QSignalBlocker b(CbxCidade);
  CbxCidade->clear();
  EdtCdMunicipio->clear();
  try {
    auto q = m_amb.conexao().query(
        QStringLiteral("SELECT DSMUNICIPIO, CDMUNICIPIO FROM MUNICIPIO WHERE DSUF = :DSUF ORDER BY DSMUNICIPIO"));
    q.bind("DSUF", uf).exec();
    while (q.next()) CbxCidade->addItem(q.text("DSMUNICIPIO"), q.text("CDMUNICIPIO"));
  } catch (const db::DbError& e) {
    ui::error(e.databaseText(), ui::captions::erro());
  }
  // The first item added became current by itself; without this line the first city in the
  // alphabet would look like the user's choice.
  CbxCidade->setCurrentIndex(-1);
}

// Selects a state from code. Its signal is blocked and the cities are loaded explicitly, so they
// are read exactly once, also when the state is already the current one and no signal would come.
// An unknown state leaves the combo without a selection.
void TFrmCdEndEntrega::escolherEstado(const QString& uf) {
  {
    const QSignalBlocker b(CbxEstado);
    CbxEstado->setCurrentIndex(CbxEstado->findText(uf));
  }
  carregarCidades(uf);
}

// Reads the addresses again and rebuilds the grid with row r showing m_lista[r], the rule on which
// atual depends. After a failed read both are emptied, so the grid does not offer rows that no
// longer have data behind them.
void TFrmCdEndEntrega::abrirConsulta() {
  const int antes = DBGrid1->currentRow();
  try {
    m_lista = EnderecosEntrega(m_amb.conexao(), m_codigo).listar();
  } catch (const db::DbError& e) {
    ui::error(e.databaseText(), ui::captions::erro());
    m_lista.clear();
  }
  // Rows are being replaced one at a time; with the signals on, handlers could react to a
  // half-filled grid.
  const QSignalBlocker b(DBGrid1);
  DBGrid1->setRowCount(int(m_lista.size()));
  for (int r = 0; r < m_lista.size(); ++r)
    for (int c = 0; c < int(std::size(kGradeEntrega)); ++c)
      DBGrid1->setItem(r, c, new QTableWidgetItem(m_lista[r].*kGradeEntrega[c].campo));
  // Returns to the earlier row as closely as possible. If row 4 of 5 was current and one address
  // is gone, the bound gives row 3; with no current row, -1 becomes 0.
  if (!m_lista.isEmpty()) moverCursor(qBound(0, antes, int(m_lista.size()) - 1));
  LblCmbConsulta->setText(QStringLiteral("Listados -> %1").arg(m_lista.size()));
}

// Gives the address under the grid cursor, or null when no row is current. The pointer refers into
// m_lista and must not be kept across a call to abrirConsulta, which replaces the list.
const EnderecoEntregaPessoa* TFrmCdEndEntrega::atual() const {
  const int r = DBGrid1->currentRow();
  return r >= 0 && r < m_lista.size() ? &m_lista[r] : nullptr;
}

// Shows the current address, or clears the page when there is none. It only fills the widgets;
// locking and the button state are left to the callers.
void TFrmCdEndEntrega::mostrarRegistro() {
  const EnderecoEntregaPessoa* e = atual();
  if (!e) {
    LimparCamposDoContainer(TBSheetMdCadastroDados);
    return;
  }
  edtcdDestinatario->setText(QString::number(m_codigo));
  edtDestinatario->setText(m_nome);
  EdtNome->setText(e->destinatario);
  EdtEndereco->setText(e->logradouro);
  EdtNumero->setText(e->numero);
  EdtCep->setText(e->cep);
  EdtComplemento->setText(e->complemento);
  EdtBairro->setText(e->bairro);
  EdtEmail->setText(e->email);
  EdtTelContato->setText(e->fone);
  edtCnpj->setText(e->cpfCnpj);
  edtIE->setText(e->ie);
  // Must precede the city, because it reloads the city list and clears the municipality code.
  escolherEstado(e->uf);
  const int cidade = CbxCidade->findText(e->cidade, Qt::MatchFixedString);
  CbxCidade->setCurrentIndex(cidade);
  // A stored city missing from the list is still shown as text, but the next line leaves its code
  // empty.
  if (cidade < 0) CbxCidade->setEditText(e->cidade);
  EdtCdMunicipio->setText(cidade >= 0 ? CbxCidade->itemData(cidade).toString() : QString());
}

// Switches the page between reading and editing. The recipient's name stays read-only in both
// cases, since this window does not change the recipient.
void TFrmCdEndEntrega::liberarCampos(bool liberar) {
  for (QLineEdit* e : {edtcdDestinatario, EdtNome, EdtEndereco, EdtNumero, EdtCep, EdtComplemento, EdtBairro, EdtEmail,
                       EdtTelContato, edtCnpj, edtIE})
    e->setReadOnly(!liberar);
  edtDestinatario->setReadOnly(true);
  CbxEstado->setEnabled(liberar);
  CbxCidade->setEnabled(liberar);
}

// Returns the data page to browsing: the stored record replaces whatever was typed, then fields,
// buttons and Status are reset together. Leaving one of them out would let the buttons and the
// fields disagree.
void TFrmCdEndEntrega::mostrarPadrao() {
  mostrarRegistro();
  liberarCampos(false);
  TrataBotoesPadrao(this, Tstatus::Padrao);
  Status = {Tstatus::Padrao};
}

// Entering the list reads the addresses again; entering another page shows the current one in
// browsing state, so an unfinished edit does not survive a change of page.
void TFrmCdEndEntrega::PgCtrolMdCadastroChange() {
  TFrmMdCadastro::PgCtrolMdCadastroChange();
  if (naListagem()) abrirConsulta();
  else mostrarPadrao();
}

void TFrmCdEndEntrega::DBGrid1DblClick() {
  PgCtrolMdCadastro->setCurrentWidget(TBSheetMdCadastroDados);
  mostrarPadrao();
}

// In these four the base class moves the grid cursor first and the page is redrawn afterwards,
// since mostrarRegistro takes its data from the row that is current at that moment.
void TFrmCdEndEntrega::BtnMdPrimeiroClick() { TFrmMdCadastro::BtnMdPrimeiroClick(); mostrarRegistro(); }
void TFrmCdEndEntrega::BtnMdProximoClick() { TFrmMdCadastro::BtnMdProximoClick(); mostrarRegistro(); }
void TFrmCdEndEntrega::BtnMdAnteriorClick() { TFrmMdCadastro::BtnMdAnteriorClick(); mostrarRegistro(); }
void TFrmCdEndEntrega::BtnMdUltimoClick() { TFrmMdCadastro::BtnMdUltimoClick(); mostrarRegistro(); }

// Clearing the page also wipes the recipient's code and name, which is why both are written back
// before the user starts typing.
void TFrmCdEndEntrega::BtnMdNovoClick() {
  TFrmMdCadastro::BtnMdNovoClick();
  LimparCamposDoContainer(TBSheetMdCadastroDados);
  edtDestinatario->setText(m_nome);
  edtcdDestinatario->setText(QString::number(m_codigo));
  liberarCampos(true);
  EdtNome->setFocus();
}

void TFrmCdEndEntrega::BtnMdAlterarClick() {
  TFrmMdCadastro::BtnMdAlterarClick();
  liberarCampos(true);
  EdtNome->setFocus();
}

// Nothing has been written yet, so cancelling only needs to lock the page and redraw it from the
// list in memory.
void TFrmCdEndEntrega::BtnMdCancelarClick() {
  TFrmMdCadastro::BtnMdCancelarClick();
  liberarCampos(false);
  mostrarRegistro();
}

// Checks the CPF or CNPJ by its length: 11 characters are tested with a base of 9 and 14 with a
// base of 12. On failure the field is focused with its text selected, ready to be overtyped, and
// the save stops.
bool TFrmCdEndEntrega::documentoValido() {
  const QString d = edtCnpj->text().trimmed();
  // A base with a non-digit cannot carry its check digits.
  auto confere = [&d](int base) {
    try {
      // The base is completed with freshly calculated check digits and compared with the entire
      // text, so a single wrong digit is enough to fail.
      return d == CalcularDigitosCpfCnpj(d.left(base));
    } catch (const ErroConversao&) {
      return false;
    }
  };
  QString texto;
  if (d.size() == 11 && !confere(9)) texto = QStringLiteral("CPF inválido redigite ou deixe em branco!");
  else if (d.size() == 14 && !confere(12)) texto = QStringLiteral("CNPJ invalido redigite ou deixe em branco!");
  if (texto.isEmpty()) return true;
  ui::showMessage(texto, QString());
  edtCnpj->setFocus();
  edtCnpj->selectAll();
  return false;
}

// Builds an address from the page. Text is trimmed, and accents are removed from street,
// complement, district and recipient, but not from the city, whose name comes from the
// municipality list.
EnderecoEntregaPessoa TFrmCdEndEntrega::doFormulario() const {
  EnderecoEntregaPessoa e;
  e.logradouro = RetiraAcento(EdtEndereco->text().trimmed());
  e.complemento = RetiraAcento(EdtComplemento->text().trimmed());
  e.cep = soDigitosCep(EdtCep->text());
  e.bairro = RetiraAcento(EdtBairro->text().trimmed());
  e.cidade = CbxCidade->currentText().trimmed();
  e.cdMunicipio = EdtCdMunicipio->text().trimmed();
  e.uf = CbxEstado->currentText();
  e.numero = EdtNumero->text().trimmed();
  e.destinatario = RetiraAcento(EdtNome->text().trimmed());
  e.fone = EdtTelContato->text().trimmed();
  e.cpfCnpj = edtCnpj->text().trimmed();
  e.ie = edtIE->text().trimmed();
  e.email = EdtEmail->text().trimmed();
  return e;
}

// Validates, writes, then returns to browsing. Both early exits leave Status and the fields as
// they are, so the user can correct the data and save again.
void TFrmCdEndEntrega::BtnMdSalvarClick() {
  TFrmMdCadastro::BtnMdSalvarClick();
  if (!ValidarCamposObrigatorios(TBSheetMdCadastroDados) || !documentoValido()) return;
  // Read before Status is reset further down, as the messages still need to know which case it
  // was.
  const bool novo = estadoAtual(Status) == Tstatus::Novo;
  EnderecoEntregaPessoa e = doFormulario();
  EnderecosEntrega enderecos(m_amb.conexao(), m_codigo);
  int linha = DBGrid1->currentRow();
  try {
    if (novo) {
      enderecos.incluir(e);
      // With 3 addresses loaded the cursor will go to row 3, one past the old last row, where an
      // address appended to the list appears.
      linha = int(m_lista.size());
    } else {
      // The page does not show the id, so it comes from the row that was opened for editing, or 0
      // when no row is current.
      e.id = atual() ? atual()->id : 0;
      enderecos.alterar(e);
    }
  } catch (const db::DbError&) {
    ui::error(novo ? QStringLiteral("Não foi possivel salvar os dados!") : QStringLiteral("Não foi possivel alterar os dados!"),
              ui::captions::erro());
    return;  // still editing, nothing written
  }
  ui::information(novo ? QStringLiteral("Inclusão Ok!") : QStringLiteral("Alteração Ok!"), ui::captions::informacao());
  activateWindow();  // back from the box, the keys come here again
  m_amb.auditar(QStringLiteral("Cadastro de endereço de entrega"), m_codigo);
  liberarCampos(false);
  TrataBotoesPadrao(this, Tstatus::Padrao);
  Status = {Tstatus::Padrao};
  abrirConsulta();
  // Must follow abrirConsulta, which puts the cursor back on the row that was current before.
  moverCursor(linha);
}

void TFrmCdEndEntrega::BtnMdExcluirClick() {
  TFrmMdCadastro::BtnMdExcluirClick();
  // Points into m_lista and is therefore used only until abrirConsulta refreshes the list below.
  // Without a current address there is nothing to confirm and the method ends. The question
  // defaults to No.
  const EnderecoEntregaPessoa* e = atual();
  if (!e || !ui::confirm(QStringLiteral("Confirma a exclusão deste cliente?"), ui::captions::confirmacao(), ui::Button::No))
    return;
  try {
    EnderecosEntrega(m_amb.conexao(), m_codigo).excluir(e->id);
    ui::information(QStringLiteral("Exclusão realizada com sucesso!"), ui::captions::informacao());
    activateWindow();
    m_amb.auditar(QStringLiteral("Exclusão de endereco de entrega."), m_codigo);
  } catch (const db::DbError&) {
    ui::error(QStringLiteral("Não foi possível excluir esse endereço de entrega."), ui::captions::erro());
  }
  EdtNome->setFocus();
  // Runs after a failed deletion too, so the grid and the page again show what the database holds.
  abrirConsulta();
  mostrarRegistro();
}

// Fills in the address from its postal code. It does nothing while the change button is enabled,
// which is the case when no record is being edited, or when no digits were typed.
void TFrmCdEndEntrega::SpdBtnCEPClick() {
  const QString cep = soDigitosCep(EdtCep->text());
  if (BtnMdAlterar->isEnabled() || cep.isEmpty()) return;
  const auto r = m_amb.buscarCep(cep);
  // An answer without a district is treated like no answer, so a partial result does not overwrite
  // typed data.
  if (!r || r->bairro.isEmpty()) {
    EdtCep->setFocus();
    ui::information(QStringLiteral("CEP não encontrado."), ui::captions::informacao());
    return;
  }
  escolherEstado(r->uf);
  const int cidade = CbxCidade->findText(semMaisCep(r->cidade), Qt::MatchFixedString);
  // escolherEstado has left the combo without a selection, so any city found is a change, and the
  // handler sets the municipality code. For a city not in the list the text is blanked, leaving
  // the mandatory field for the user to fill.
  CbxCidade->setCurrentIndex(cidade);
  if (cidade < 0) CbxCidade->setEditText(QString());
  EdtBairro->setText(semMaisCep(r->bairro));
  EdtEndereco->setText(semMaisCep(r->logradouro));
}

void TFrmCdEndEntrega::selecionarEnderecoEntrega() {
  if (m_lista.isEmpty()) {
    ui::information(QStringLiteral("Nenhum endereço selecionado."), ui::captions::aviso());
    close();
    return;
  }
  const bool dosDados = !naListagem();
  // On the data page the values on screen are used; in the list it is the current row, or the
  // first address when no row is current. A copy is taken, so it does not depend on m_lista
  // afterwards.
  const EnderecoEntregaPessoa l = dosDados ? doFormulario() : (atual() ? *atual() : m_lista.first());
  TEnderecoEntrega t;
  t._cdPessoa = m_codigo;
  t._id = l.id;
  (l.cpfCnpj.size() == 14 ? t._Cnpj : t._Cpf) = l.cpfCnpj;
  t._ie = l.ie;
  t._nome = l.destinatario;
  t._logradouro = l.logradouro;
  t._cpl = l.complemento;
  t._bairro = l.bairro;
  // doFormulario keeps the accents of the city, so they are removed here for values from the page.
  // A city from the list is passed on as stored.
  t._cidade = dosDados ? RetiraAcento(l.cidade) : l.cidade;
  t._numero = l.numero;
  t._cMunicipio = l.cdMunicipio;
  t._uf = l.uf;
  t._CEP = l.cep;
  t._fone = l.fone;
  t._cPais = QStringLiteral("1058");
  t._pais = QStringLiteral("BRASIL");
  t._email = l.email;
  // The callback runs in both cases because it is the first operand. The message appears only when
  // it accepted an address chosen from the list, and the window closes whatever the answer.
  if (m_escolher(t) && !dosDados)
    ui::information(QStringLiteral("Endereço de entrega adicionado com sucesso."), ui::captions::informacao());
  close();
}
