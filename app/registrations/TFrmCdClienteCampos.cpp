// The rules of single fields of the customer registry: person kind, due dates, value fields,
// postal code and its look-up, state and city lists, telephones, matrix code, memo and map.
#include "app/registrations/TFrmCdCliente.h"

#include "platform/helpers/RotinasTexto.h"
#include "app/registrations/TFrmCdTelefone.h"
#include "domain/registrations/Telefones.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/KeyFilters.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {

// Wires the customer form's widgets to their field rules and carries those rules out. ligarRegras
// connects the signals, key filters and event filter once the widgets exist; from then on
// eventFilter sends a focus loss to the matching check, which rewrites the text or warns and
// brings the focus back. Some checks also read shared form state, such as the due-date radio
// buttons and Status. The look-ups for postal code, cities and telephones fill lists whose item
// data carries values that are not visible in the list itself.
void mostrar(bool visivel, std::initializer_list<QWidget*> campos) {
  for (QWidget* w : campos) {
    w->setVisible(visivel);
    // A label belongs to a box through its buddy, so both appear and disappear together. A label
    // added without setBuddy would stay on screen after its box is hidden.
    for (QLabel* r : w->parentWidget()->findChildren<QLabel*>())
      if (r->buddy() == w) r->setVisible(visivel);
  }
}

// True only in the Novo and Alterar states; saidaDoDia uses it to stay silent while a record is
// merely being viewed.
bool editando(const TipoStatus& s) {
  const Tstatus e = estadoAtual(s);
  return e == Tstatus::Novo || e == Tstatus::Alterar;
}

// Punctuation and letters are dropped, so "12.345-6" becomes "123456" and a text without digits
// becomes empty.
void somenteDigitos(QLineEdit* e) {
  QString r;
  for (QChar c : e->text())
    if (c.isDigit()) r += c;
  // setText does not emit textEdited, so this clean-up does not trigger the ckbIndIEDest
  // connection made in ligarRegras.
  e->setText(r);
}

}  // namespace

// Must run after the widgets are built, because it uses their pointers directly, and only once,
// because a second run would connect each slot twice.
void TFrmCdCliente::ligarRegras() {
  // Listening to one button of the exclusive pair is enough: any change between the two toggles
  // it. The signal toggled also fires when code changes the choice, so the visible fields follow a
  // loaded record too.
  connect(RgPessoaDFisica, &QRadioButton::toggled, this, [this] { RgPessoaDClick(); });
  // In contrast to toggled, clicked is not emitted by setChecked. Code that selects a due-date
  // kind itself has to call RgTpVencimentoClick to refresh the label and the second box.
  for (QRadioButton* r : RgTpVencimento) connect(r, &QRadioButton::clicked, this, [this] { RgTpVencimentoClick(); });
  for (QLineEdit* e : {EdtDias, EdtDia2}) installKeyFilter(e, FiltrarTeclaNumero);
  for (QLineEdit* e : {EdtLimite, EdtDescVista, EdtDescPrazo, edtComissao, MskInscricao, MskInscricao2})
    installKeyFilter(e, FiltrarTeclaValor);
  installKeyFilter(EdtNumero, [](QChar& k) {
    if (k == QLatin1Char(' ')) k = QChar();
  });
  // The casts give the list a single element type, since it mixes line edits with a combo box. A
  // widget missing here never reaches its branch in eventFilter through this filter.
  for (QWidget* w : {static_cast<QWidget*>(EdtDias), static_cast<QWidget*>(EdtDia2), static_cast<QWidget*>(EdtLimite),
                     static_cast<QWidget*>(EdtDescVista), static_cast<QWidget*>(EdtDescPrazo),
                     static_cast<QWidget*>(edtComissao), static_cast<QWidget*>(EdtCep),
                     static_cast<QWidget*>(EdtCdMatriz), static_cast<QWidget*>(MskInscricao),
                     static_cast<QWidget*>(MskInscricao2), static_cast<QWidget*>(CbxCidade)})
    w->installEventFilter(this);
  // Only typing by the user enables the check box; filling the field from code leaves it as it
  // was.
  connect(MskInscricao, &QLineEdit::textEdited, this, [this] { ckbIndIEDest->setEnabled(true); });
  connect(ckbIndIEDest, &QCheckBox::clicked, this, [this](bool marcado) {
    if (marcado && vcheck)
      ui::showMessage(QStringLiteral("Ative esta opção somente se o cliente possuir Inscrição Estadual e não for "
                                             "contribuinte do ICMS."),
                              ui::captions::atencao(), ui::Icon::Information);
  });
  // The signal activated answers to the user's choice only. Code that changes the state has to
  // load the cities itself, as SpdBtnCEPClick does.
  connect(CbxEstado, QOverload<int>::of(&QComboBox::activated), this, [this] {
    carregarCidades(CbxEstado->currentText());
  });
  connect(CbxRegiao, QOverload<int>::of(&QComboBox::activated), this, [this] { pesquisarClientes(); });
  connect(CbxVendedor, QOverload<int>::of(&QComboBox::activated), this, [this] { pesquisarClientes(); });
  connect(CbBtpCli, QOverload<int>::of(&QComboBox::activated), this, [this] { pesquisarClientes(); });
  connect(CbxTelefone, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
    // The item data is the pair extension, type in the order stored by carregarTelefones. Calling
    // value() yields an empty string when an entry has no data, so a typed number simply clears
    // both boxes.
    const QStringList partes = CbxTelefone->itemData(i).toStringList();
    EdtRamal->setText(partes.value(0));
    EdtTipoTel->setText(partes.value(1));
  });
  connect(SpdBtnCEP, &QPushButton::clicked, this, [this] { SpdBtnCEPClick(); });
  connect(SBtnTelefone, &QPushButton::clicked, this, [this] { abrirTelefones(); });
  connect(BtBtnMapa, &QPushButton::clicked, this, [this] { mostrarMapa(); });
}

void TFrmCdCliente::RgPessoaDClick() {
  const bool juridica = RgPessoaDJuridica->isChecked();
  mostrar(juridica, {MskCgc, MskInscricao, EdtRazao, EdtContato, EdtTelContato, EdtRamalContato, MskInscricaoMunic});
  mostrar(!juridica, {MskCpf, MskNascimento, EdtIdentidade, EdtNaturalidade, MskInscricao2});
}

// One index links the button, its caption in kRotulos and the rules in saidaDoDia, so the order of
// the options must stay the same in all of them.
void TFrmCdCliente::RgTpVencimentoClick() {
  static const char* const kRotulos[4] = {"Sem vencimento", "Data base", "Dias após a venda", "1º Venc"};
  for (int i = 0; i < 4; ++i) {
    if (!RgTpVencimento[i]->isChecked()) continue;
    LblDias->setText(QString::fromUtf8(kRotulos[i]));
    LblDia2->setVisible(i == 3);
    EdtDia2->setVisible(i == 3);
    EdtDias->setEnabled(true);
    // Only the option without a due date resets the number; the other options keep what was typed.
    if (i == 0) EdtDias->setText(QStringLiteral("0"));
  }
}

// The visible text is the city name and the item data its code. A state with no rows leaves the
// list empty.
void TFrmCdCliente::carregarCidades(const QString& uf) {
  CbxCidade->clear();
  auto q = m_amb.conexao().query(
      QStringLiteral("SELECT DSMUNICIPIO, CDMUNICIPIO FROM MUNICIPIO WHERE DSUF = :DSUF ORDER BY 1"));
  q.bind("DSUF", uf).exec();
  while (q.next()) CbxCidade->addItem(q.text("DSMUNICIPIO"), q.text("CDMUNICIPIO"));
  // Adding the first item to an empty combo box selects it, so the selection is removed to avoid
  // showing a city nobody chose.
  CbxCidade->setCurrentIndex(-1);
}

// Returns true when the day is acceptable or the rule does not apply, and false after a warning.
// It applies only to options 1 and 3 while editing. With option 1, "31" or "0" is refused; with
// option 3, "15" in both boxes is refused as well.
bool TFrmCdCliente::saidaDoDia(QLineEdit* campo, bool segundo) {
  const bool base = RgTpVencimento[1]->isChecked(), dois = RgTpVencimento[3]->isChecked();
  if (!(base || dois) || !editando(Status)) return true;
  bool ok = false;
  const int dia = campo->text().toInt(&ok);
  QString texto;
  // Tested first because a failed conversion also yields 0, which would otherwise bring up the
  // message about day zero.
  if (!ok) texto = QStringLiteral("'%1' não é um número válido.").arg(campo->text());
  else if (dia > 30 || dia == 0)
    texto = segundo ? QStringLiteral("O dia do vencimento não pode ser \"ZERO\",nem maior do que o dia 30 de cada mês!")
                    : QStringLiteral("O dia do vencimento não pode ser \"ZERO\", nem maior do que o dia 30 de cada mês!");
  else if (dois && EdtDias->text() == EdtDia2->text())
    texto = QStringLiteral("As datas de vencimento não podem ser iguais!");
  if (texto.isEmpty()) return true;
  ui::showMessage(texto, ui::captions::atencao(), ui::Icon::Warning);
  // The focus is still moving while FocusOut is handled, so the return waits for the event loop.
  // Passing campo as context cancels the call if the box is destroyed first.
  QTimer::singleShot(0, campo, [campo] { campo->setFocus(); });
  return false;
}

// Normalises to two decimals with a comma: "12,5" is read as 12.5 and written back as "12,50".
// Empty text, or text that is no number, becomes "0,00".
void TFrmCdCliente::saidaDoValor(QLineEdit* campo) {
  const QString t = campo->text().trimmed();
  const double v = t.isEmpty() ? 0 : QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
  campo->setText(QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
}

void TFrmCdCliente::saidaDoCep() {
  QString d;
  for (QChar c : EdtCep->text())
    if (c.isDigit()) d += c;
  // The mask keeps its separators in the text, so digits are counted instead of characters. No
  // digits at all is allowed, which keeps the field optional; 1 to 7 digits bring the warning.
  if (d.isEmpty() || d.size() == 8) return;
  ui::showMessage(QStringLiteral("CEP inválido, favor preencher corretamente."), ui::captions::atencao(),
                          ui::Icon::Warning);
  QTimer::singleShot(0, EdtCep, [this] { EdtCep->setFocus(); });
}

void TFrmCdCliente::saidaDaMatriz() {
  const QString texto = EdtCdMatriz->text().trimmed();
  if (texto.isEmpty()) return;
  auto q = m_amb.conexao().query(QStringLiteral("SELECT cdPessoa FROM Cliente WHERE cdPessoa = :cdMatriz"));
  if (q.bind("cdMatriz", texto.toInt()).scalar().isValid()) return;
  ui::showMessage(QStringLiteral("Não existe cliente cadastrado com esse código!"), ui::captions::atencao(),
                          ui::Icon::Warning);
  // Clearing before the focus returns lets the user leave the field: the next focus loss finds it
  // empty and passes.
  EdtCdMatriz->clear();
  QTimer::singleShot(0, EdtCdMatriz, [this] { EdtCdMatriz->setFocus(); });
}

void TFrmCdCliente::SpdBtnCEPClick() {
  if (BtnMdAlterar->isEnabled() || EdtCep->text().remove(QRegularExpression(QStringLiteral("\\D"))).isEmpty()) return;
  QString cep;
  for (QChar c : EdtCep->text())
    if (c.isDigit()) cep += c;
  const auto r = m_amb.buscarCep(cep);
  // An answer without a district counts as not found, and nothing on the form has been changed up
  // to this point.
  if (!r || r->bairro.isEmpty()) {
    EdtCep->setFocus();
    ui::showMessage(QStringLiteral("CEP não encontrado."), ui::captions::informacao(), ui::Icon::Information);
    return;
  }
  auto semMais = [](QString t) { return t.replace(QLatin1Char('+'), QLatin1Char(' ')); };
  CbxEstado->setCurrentIndex(CbxEstado->findText(r->uf));
  // Setting the state from code does not emit activated, so the cities are loaded here, before the
  // city is searched among them.
  carregarCidades(r->uf);
  // MatchFixedString ignores case, so "CAMPINAS" finds "Campinas". No match gives -1 and leaves
  // the city unselected.
  CbxCidade->setCurrentIndex(CbxCidade->findText(semMais(r->cidade), Qt::MatchFixedString));
  EdtBairro->setText(semMais(r->bairro));
  EdtEndereco->setText(semMais(r->logradouro));
}

// The boxes are emptied before the code is checked, so a customer without a code does not keep the
// previous one's telephones.
void TFrmCdCliente::carregarTelefones() {
  CbxTelefone->clear();
  EdtRamal->clear();
  EdtTipoTel->clear();
  const int codigo = EdtCodigo->text().toInt();
  if (codigo <= 0) return;
  for (const TelefonePessoa& t : Telefones(m_amb.conexao(), codigo).listar())
    CbxTelefone->addItem(t.numero, QStringList{t.ramal, t.tipo});
  if (CbxTelefone->count() == 0) return;
  CbxTelefone->setCurrentIndex(0);
  // Selecting from code does not emit activated, so the extension and type of the first number are
  // filled in here.
  const QStringList partes = CbxTelefone->itemData(0).toStringList();
  EdtRamal->setText(partes.value(0));
  EdtTipoTel->setText(partes.value(1));
}

void TFrmCdCliente::abrirTelefones() {
  FormQueChamamouC(EdtCodigo->text());
  FormQueChamamouN(EdtNome->text());
  TFrmCdTelefone janela(m_amb.conexao(), this);
  ui::messages().runModal(janela);
  // Reloading shows the list as it stands after the dialog and selects its first number again.
  carregarTelefones();
}

void TFrmCdCliente::mostrarMapa() {
  // The address goes into the web address encoded, so what a customer's street holds cannot change it.
  QUrlQuery consulta;
  consulta.addQueryItem(QStringLiteral("f"), QStringLiteral("q"));
  consulta.addQueryItem(QStringLiteral("source"), QStringLiteral("s_q"));
  consulta.addQueryItem(QStringLiteral("hl"), QStringLiteral("pt-BR"));
  consulta.addQueryItem(QStringLiteral("geocode"), QString());
  // Yields one search text such as "Rua A, 10, Campinas-SP".
  consulta.addQueryItem(QStringLiteral("q"), valorAtual(QStringLiteral("Endereço")) + QStringLiteral(", ") +
                                                 valorAtual(QStringLiteral("nrNumero")) + QStringLiteral(", ") +
                                                 valorAtual(QStringLiteral("Cidade")) + QLatin1Char('-') +
                                                 valorAtual(QStringLiteral("Estado")));
  for (const auto& [k, v] : {std::pair{"jsv", "143c"}, {"sll", "-23.186453,-46.884453"}, {"sspn", "0.478436,0.545883"},
                             {"g", ""}, {"ie", "UTF8"}, {"ct", "clnk"}, {"cd", "1"}})
    consulta.addQueryItem(QString::fromLatin1(k), QString::fromLatin1(v));
  QUrl url(m_amb.configuracao().servicoMapa + QStringLiteral("/maps"));
  // The query is already percent-encoded, and strict mode stops QUrl from correcting it a second
  // time.
  url.setQuery(consulta.query(QUrl::FullyEncoded), QUrl::StrictMode);
  m_amb.abrirMapa(url, this);
}

bool TFrmCdCliente::eventFilter(QObject* alvo, QEvent* evento) {
  if (evento->type() == QEvent::FocusOut) {
    if (alvo == EdtDias) saidaDoDia(EdtDias, false);
    else if (alvo == EdtDia2) saidaDoDia(EdtDia2, true);
    else if (alvo == EdtCep) saidaDoCep();
    else if (alvo == EdtCdMatriz) saidaDaMatriz();
    else if (alvo == MskInscricao || alvo == MskInscricao2) somenteDigitos(static_cast<QLineEdit*>(alvo));
    else if (alvo == CbxCidade && CbxCidade->currentIndex() >= 0)
      CbxCidade->setItemText(CbxCidade->currentIndex(), CapitalizarNome(CbxCidade->currentText()));
    else if (auto* e = qobject_cast<QLineEdit*>(alvo); e && (e == EdtLimite || e == EdtDescVista || e == EdtDescPrazo ||
                                                             e == edtComissao) && !e->isReadOnly())
      saidaDoValor(e);
  }
  // The checks do not consume the event: the base class still receives it, and its result is the
  // one returned.
  return TFrmMdCadastro::eventFilter(alvo, evento);
}
