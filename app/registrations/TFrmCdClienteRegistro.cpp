// The record page of the customer registry: loading, locking, the commands and the save.
#include "app/registrations/TFrmCdCliente.h"

#include "platform/helpers/DigitosVerificadores.h"
#include "domain/registrations/ExclusaoCliente.h"
#include "domain/registrations/GravacaoCliente.h"
#include "platform/db/DbError.h"
#include "platform/ui/ContainerHelpers.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// Reduces masked text to bare digits, so "12.345-678" becomes "12345678" and text without digits
// becomes empty. Both lerCampos and m_cnpjAoAlterar go through it, which lets the save compare two
// documents without punctuation getting in the way.
QString digitos(const QString& t) {
  QString r;
  for (QChar c : t)
    if (c.isDigit()) r += c;
  return r;
}

double numero(const QString& t) { return QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(); }
// Counterpart of numero for display. 1234.5 becomes "1234,50", with no thousands separator,
// because numero turns commas into points and could not read back a number holding two of them.
QString duasCasas(double v) { return QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')); }

void aviso(const QString& texto, ui::Icon icone = ui::Icon::Warning) {
  ui::showMessage(texto, ui::captions::atencao(), icone);
}

// Position i belongs to the radio button RgTpVencimento[i]; mostrarCampos and lerCampos both rely
// on that pairing. Reordering one without the other would silently store a different due-date
// type.
const char* const kTiposVencimento[4] = {"I", "2", "3", "4"};

}  // namespace

// Copies a loaded record into the widgets and is the mirror of lerCampos: a field added to one
// normally has to be added to the other, or the save will lose it. The order matters where one
// widget depends on another, as with the state and its cities.
void TFrmCdCliente::mostrarCampos(const DadosCliente& d) {
  // vcheck stays false while the widgets are filled by code and goes back to true near the end, so
  // handlers that test it can tell loading from typing. An early return added in between would
  // leave it down.
  vcheck = false;
  EdtCodigo->setText(QString::number(d.codigo));
  EdtNome->setText(d.nome);
  (d.juridica ? RgPessoaDJuridica : RgPessoaDFisica)->setChecked(true);
  CkbAtivosD->setChecked(d.ativo);
  EdtEndereco->setText(d.logradouro);
  EdtNumero->setText(d.numero);
  EdtComplemento->setText(d.complemento);
  EdtBairro->setText(d.bairro);
  CbxEstado->setCurrentIndex(CbxEstado->findText(d.uf));
  // The city list has to be rebuilt for this state before the next line searches it; otherwise the
  // search would run over the cities of the previously shown customer.
  carregarCidades(d.uf);
  // MatchFixedString ignores case, so a name stored in capitals still finds its entry. A city that
  // is not in the list gives index -1, and lerCampos then returns an empty municipality code.
  CbxCidade->setCurrentIndex(CbxCidade->findText(d.cidade, Qt::MatchFixedString));
  EdtCep->setText(d.cep);
  // A record without a registration date shows today's date, since a date editor has no blank
  // state. Saving such a record therefore stores the date shown.
  DtCadastro->setDate(d.desde.isValid() ? d.desde : QDate::currentDate());
  MskCpf->setText(d.cpf);
  EdtIdentidade->setText(d.identidade);
  MskNascimento->setText(d.nascimento.isValid() ? d.nascimento.toString(QStringLiteral("dd/MM/yyyy")) : QString());
  EdtNaturalidade->setText(d.apelido);
  MskInscricao2->setText(d.inscricaoProdutor);
  MskCgc->setText(d.cnpj);
  MskInscricao->setText(d.inscricaoEstadual);
  EdtRazao->setText(d.razao);
  EdtContato->setText(d.contato);
  EdtTelContato->setText(d.telefoneContato);
  EdtRamalContato->setText(d.ramalContato);
  MskInscricaoMunic->setText(d.inscricaoMunicipal);
  EdtHomePage->setText(d.homePage);
  EdtEmail->setText(d.email);
  EdtEmail_Danfe->setText(d.emailNFe);
  EdtLimite->setText(duasCasas(d.limiteCredito));
  selecionarPorDado(CbBtpCli, d.tipoCliente);
  selecionarPorDado(CbxRegiao, d.regiao);
  // Seller codes 0 and 1 both select the entry whose data is 0, while a code such as 7 selects its
  // own entry. BtnMdAlterarClick applies the same rule after it rebuilds the list.
  selecionarPorDado(CbxVendedor, d.vendedor <= 1 ? 0 : d.vendedor);
  ckRestricao->setChecked(d.restricao);
  EdtMotivo->setText(d.motivo);
  CkAtacado->setChecked(d.atacado);
  CkVista->setChecked(d.somenteVista);
  EdtLocalizacao->setText(d.localizacao);
  EdtPrevenda->setText(d.prevenda);
  EdtDescVista->setText(duasCasas(d.descontoVista));
  EdtDescPrazo->setText(duasCasas(d.descontoPrazo));
  edtComissao->setText(duasCasas(d.comissao));
  EdtFormaReceb->setText(d.formaRecebimento);
  MmCliente->setPlainText(d.memo);
  ckbIsento->setChecked(d.isento);
  ckbIndIEDest->setChecked(d.naoContribuinte);
  // The parent customer is optional: no value shows as a blank field, not as 0, and lerCampos
  // turns a blank field back into no value.
  EdtCdMatriz->setText(d.matriz ? QString::number(*d.matriz) : QString());
  CbxFaturaUnica->setChecked(d.faturaUnica);
  CbxNaoEmiteBoleto->setChecked(d.semBoleto);
  EdtDias->setText(QString::number(d.diaVencimento));
  EdtDia2->setText(QString::number(d.diaVencimento2));
  // A stored type that matches none of the four entries checks nothing here, so the button
  // selected earlier stays selected.
  for (int i = 0; i < 4; ++i)
    if (d.tipoVencimento == QLatin1String(kTiposVencimento[i])) RgTpVencimento[i]->setChecked(true);
  // These handlers are called by hand because setting a button that is already checked emits no
  // signal. They must come after the radio buttons are set, as they react to the current choice.
  RgPessoaDClick();
  RgTpVencimentoClick();
  Label10->setText(QStringLiteral("Cliente -> ") + d.nome);
  if (m_amb.configuracao().contratos) mostrarContrato(d.contrato);
  carregarTelefones();
  vcheck = true;
  // Disabled as the last step, so that whatever the handlers called above did to this box does not
  // stand.
  ckbIndIEDest->setEnabled(false);
}

// Reads the customer under the current code and shows it. With an empty result list the data page
// is cleared instead, so no stale record stays on screen. A database error is reported and leaves
// the widgets as they were at that point.
void TFrmCdCliente::carregarCliente() {
  if (m_linhas.isEmpty()) {
    LimparCamposDoContainer(TBSheetMdCadastroDados);
    return;
  }
  try {
    const auto d = lerCliente(m_amb.conexao(), codigoAtual(), m_amb.configuracao().contratos);
    // lerCliente may find no record for the code; the fields then keep their previous content.
    if (d) mostrarCampos(*d);
    // The user and date come from the row of the search result, not from the record just read.
    // Cutting the value to ten characters keeps a date such as 17/05/2024 and drops a time after
    // it.
    LblCadastro->setText(QStringLiteral("Atualizado por: ") + valorAtual(QStringLiteral("dsUsuario")) +
                         QStringLiteral(" Data: ") + valorAtual(QStringLiteral("dtAlteracao")).left(10));
  } catch (const db::DbError& e) {
    ui::error(e.databaseText(), ui::captions::erro());
  }
}

// Gathers the widgets into a record without validating anything; conferirAntesDeSalvar does that
// afterwards. It also supplies the picture of the record before an edit, so it must give the same
// result for the same screen content.
DadosCliente TFrmCdCliente::lerCampos() const {
  DadosCliente d;
  d.codigo = EdtCodigo->text().toInt();
  d.nome = EdtNome->text();
  d.juridica = RgPessoaDJuridica->isChecked();
  d.ativo = CkbAtivosD->isChecked();
  d.logradouro = EdtEndereco->text();
  d.numero = EdtNumero->text();
  d.complemento = EdtComplemento->text();
  d.bairro = EdtBairro->text();
  d.uf = CbxEstado->currentText();
  // Name and code are taken only from a selected entry. Without a selection both stay empty, and
  // the empty code is what makes conferirAntesDeSalvar ask for the city again.
  d.cidade = CbxCidade->currentIndex() >= 0 ? CbxCidade->currentText() : QString();
  d.cdMunicipio = CbxCidade->currentIndex() >= 0 ? CbxCidade->currentData().toString() : QString();
  d.cep = digitos(EdtCep->text());
  d.desde = DtCadastro->date();
  d.cpf = digitos(MskCpf->text());
  d.identidade = EdtIdentidade->text();
  // A blank or incomplete date does not parse and yields an invalid QDate, which mostrarCampos
  // shows as an empty field.
  d.nascimento = QDate::fromString(MskNascimento->text(), QStringLiteral("dd/MM/yyyy"));
  d.apelido = EdtNaturalidade->text();
  d.inscricaoProdutor = MskInscricao2->text();
  d.cnpj = digitos(MskCgc->text());
  d.inscricaoEstadual = MskInscricao->text();
  d.razao = EdtRazao->text();
  d.contato = EdtContato->text();
  d.telefoneContato = EdtTelContato->text();
  d.ramalContato = EdtRamalContato->text();
  d.inscricaoMunicipal = MskInscricaoMunic->text();
  d.homePage = EdtHomePage->text();
  d.email = EdtEmail->text();
  d.emailNFe = EdtEmail_Danfe->text();
  d.limiteCredito = numero(EdtLimite->text());
  d.tipoCliente = CbBtpCli->currentData().toInt();
  d.regiao = CbxRegiao->currentData().toInt();
  d.vendedor = CbxVendedor->currentData().toInt();
  d.restricao = ckRestricao->isChecked();
  d.motivo = EdtMotivo->text();
  d.atacado = CkAtacado->isChecked();
  d.somenteVista = CkVista->isChecked();
  d.localizacao = EdtLocalizacao->text();
  d.prevenda = EdtPrevenda->text();
  d.descontoVista = numero(EdtDescVista->text());
  d.descontoPrazo = numero(EdtDescPrazo->text());
  d.comissao = numero(edtComissao->text());
  d.formaRecebimento = EdtFormaReceb->text();
  d.memo = MmCliente->toPlainText();
  d.isento = ckbIsento->isChecked();
  d.naoContribuinte = ckbIndIEDest->isChecked();
  // The value is assigned only when something was typed, so blank means "no parent customer" and
  // stays distinct from code 0.
  if (!EdtCdMatriz->text().trimmed().isEmpty()) d.matriz = EdtCdMatriz->text().trimmed().toInt();
  d.faturaUnica = CbxFaturaUnica->isChecked();
  d.semBoleto = CbxNaoEmiteBoleto->isChecked();
  d.diaVencimento = EdtDias->text().toInt();
  d.diaVencimento2 = EdtDia2->text().toInt();
  for (int i = 0; i < 4; ++i)
    if (RgTpVencimento[i]->isChecked()) d.tipoVencimento = QString::fromLatin1(kTiposVencimento[i]);
  d.telefone = CbxTelefone->currentText();
  d.ramal = EdtRamal->text();
  d.tipoTelefone = EdtTipoTel->text();
  if (m_amb.configuracao().contratos) d.contrato = lerContrato();
  return d;
}

namespace {

// Each widget listed here must be a QLineEdit, because travar casts them with static_cast, which
// checks nothing at run time. They become read-only instead of disabled, so their text can still
// be selected and copied while browsing.
QList<QWidget*> camposTravados(TFrmCdCliente& f) {
  return {f.MskCpf, f.MskCgc, f.MskInscricao, f.MskInscricao2, f.MskInscricaoMunic, f.MskNascimento, f.EdtLimite,
          f.EdtNome, f.EdtDescVista, f.EdtCdMatriz, f.EdtHomePage, f.EdtEmail, f.EdtEmail_Danfe, f.EdtEndereco,
          f.EdtDias, f.EdtDia2, f.edtComissao, f.EdtBairro, f.EdtComplemento, f.EdtCep, f.EdtIdentidade, f.EdtRazao,
          f.EdtContato, f.EdtTelContato, f.EdtRamalContato, f.EdtMotivo, f.EdtLocalizacao, f.EdtPrevenda, f.EdtNumero};
}

// Combos, check boxes, radio buttons, the date and the postal code button are locked by disabling
// them. Widgets of mixed types may be added here, since only QWidget::setEnabled is used on them.
QList<QWidget*> listasTravadas(TFrmCdCliente& f) {
  return {f.CbBtpCli, f.CbxCidade, f.CbxVendedor, f.CbxRegiao, f.DtCadastro, f.ckRestricao, f.CkAtacado, f.CkbAtivosD,
          f.ckbIsento, f.CkVista, f.CbxFaturaUnica, f.CbxNaoEmiteBoleto, f.ckbIndIEDest, f.RgPessoaDFisica,
          f.RgPessoaDJuridica, f.SpdBtnCEP};
}

// Single switch between browsing (travado true) and editing (false), used by bloquearCampos and
// liberarCampos. The telephone controls run opposite to the rest.
void travar(TFrmCdCliente& f, bool travado) {
  for (QWidget* w : camposTravados(f)) static_cast<QLineEdit*>(w)->setReadOnly(travado);
  f.MmCliente->setReadOnly(travado);
  for (QWidget* w : listasTravadas(f)) w->setEnabled(!travado);
  // Telephones are browsed here and registered in the telephone registry, which opens only while browsing.
  for (QWidget* w : {static_cast<QWidget*>(f.SBtnTelefone), static_cast<QWidget*>(f.CbxTelefone),
                     static_cast<QWidget*>(f.EdtRamal), static_cast<QWidget*>(f.EdtTipoTel)})
    w->setEnabled(travado);
  f.EdtRamal->setReadOnly(travado);
  f.EdtTipoTel->setReadOnly(travado);
  // The customer code is read-only in both states: it comes from the database or from the
  // suggestion made for a new record, not from typing.
  f.EdtCodigo->setReadOnly(true);
}

}  // namespace

void TFrmCdCliente::bloquearCampos() {
  travar(*this, true);
  travarContrato(true);
}

void TFrmCdCliente::liberarCampos() {
  travar(*this, false);
  travarContrato(false);
  CbxEstado->setEnabled(true);
}

// Starts a new record: the base class changes state first, then access is checked, and a refusal
// backs out through BtnMdCancelarClick, which locks the page and reloads the current customer.
// After that the order is clear, unlock, then fill in defaults, because clearing later would wipe
// them.
void TFrmCdCliente::BtnMdNovoClick() {
  TFrmMdCadastro::BtnMdNovoClick();
  if (!m_amb.validarAcesso(QStringLiteral("11"), QStringLiteral("N"))) {
    BtnMdCancelarClick();
    return;
  }
  PgCtrolMdCadastro->setCurrentWidget(TBSheetMdCadastroDados);
  CbxTelefone->clear();
  LimparCamposDoContainer(TBSheetMdCadastroDados);
  carregarVendedores();
  liberarCampos();
  Label10->setText(QStringLiteral("Cliente -> "));
  CkbAtivosD->setChecked(true);
  // A new customer starts as active and the box is locked, after liberarCampos had enabled it
  // along with the others.
  CkbAtivosD->setEnabled(false);
  // liberarCampos has just disabled these, because telephones are normally kept elsewhere. A new
  // customer is the exception: the first number can be typed here and lerCampos passes it on to
  // the save.
  for (QWidget* w : {static_cast<QWidget*>(CbxTelefone), static_cast<QWidget*>(EdtRamal), static_cast<QWidget*>(EdtTipoTel)})
    w->setEnabled(true);
  RgPessoaDFisica->setChecked(true);
  RgPessoaDClick();
  // Picks the first entry, or -1 when the list is empty, so an unfilled table does not lead to an
  // index that does not exist.
  CbBtpCli->setCurrentIndex(CbBtpCli->count() > 0 ? 0 : -1);
  CbxRegiao->setCurrentIndex(CbxRegiao->count() > 0 ? 0 : -1);
  RgTpVencimento[0]->setChecked(true);
  RgTpVencimentoClick();
  for (QLineEdit* e : {EdtDescVista, EdtDescPrazo, edtComissao}) e->setText(QStringLiteral("0,00"));
  // Only a suggestion at this moment. After the insert, salvar writes the code held by the record
  // back into this field.
  EdtCodigo->setText(QString::number(GravacaoCliente::proximoCodigoSugerido(m_amb.conexao())));
  DtCadastro->setDate(QDate::currentDate());
  MskNascimento->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
  EdtLimite->setText(duasCasas(m_amb.configuracao().limitePadrao));
  mostrarContrato(std::nullopt);  // a new contract runs from today for a year
  EdtNome->setFocus();
}

// Opens the current customer for editing. Two checks can refuse, the user's access right and the
// record's own "Excluir" flag; both leave through BtnMdCancelarClick so the state set by the base
// class is undone.
void TFrmCdCliente::BtnMdAlterarClick() {
  TFrmMdCadastro::BtnMdAlterarClick();
  if (!m_amb.validarAcesso(QStringLiteral("11"), QStringLiteral("A"))) {
    BtnMdCancelarClick();
    return;
  }
  // Remembered before the user can type, as digits only. salvar compares it with the CNPJ being
  // saved to detect a change and can restore it from here.
  m_cnpjAoAlterar = digitos(MskCgc->text());
  if (valorAtual(QStringLiteral("Excluir")) == QLatin1String("N")) {
    aviso(QStringLiteral("Este cliente não pode ser alterado!"));
    BtnMdCancelarClick();
    return;
  }
  PgCtrolMdCadastro->setCurrentWidget(TBSheetMdCadastroDados);
  liberarCampos();
  carregarVendedores();
  // Rebuilding the seller list can lose the selection, so the seller is chosen again from the
  // current row, with codes up to 1 mapped to the entry 0.
  selecionarPorDado(CbxVendedor, valorAtual(QStringLiteral("cdPessoa_1")).toInt() <= 1
                                     ? 0 : valorAtual(QStringLiteral("cdPessoa_1")).toInt());
  // Taken after the seller has been selected again and before any typing, so it describes the
  // record as it stood. gravacao.alterar receives it together with the new values; taken earlier,
  // it could show a seller change nobody made.
  m_antes = fotoSped(lerCampos());
  EdtNome->setFocus();
}

// Common way back from a new or changed record, also used when access is refused. Reloading
// through carregarCliente discards what was typed.
void TFrmCdCliente::BtnMdCancelarClick() {
  TFrmMdCadastro::BtnMdCancelarClick();
  bloquearCampos();
  carregarVendedores();
  carregarCliente();
}

void TFrmCdCliente::BtnMdExcluirClick() {
  TFrmMdCadastro::BtnMdExcluirClick();
  if (!m_amb.validarAcesso(QStringLiteral("11"), QStringLiteral("E"))) {
    BtnMdCancelarClick();
    return;
  }
  if (valorAtual(QStringLiteral("Excluir")) == QLatin1String("N")) {
    aviso(QStringLiteral("Este cliente não pode ser excluido!"), ui::Icon::Information);
    BtnMdCancelarClick();
    return;
  }
  if (!ui::confirm(QStringLiteral("Confirma a exclusão deste cliente?"), ui::captions::confirmacao())) {
    // Nothing was unlocked for a deletion, so restoring the buttons is enough here and the record
    // needs no reload.
    TrataBotoesPadrao(this, Tstatus::Padrao);
    return;
  }
  const int codigo = codigoAtual();
  try {
    // Asked before deleting so the user gets the specific reason, entries or equipment, instead of
    // the general failure message from the catch below.
    const ImpedimentoExclusao impedimento = impedimentoExclusao(m_amb.conexao(), codigo);
    if (impedimento != ImpedimentoExclusao::Nenhum) {
      aviso(impedimento == ImpedimentoExclusao::Lancamentos
                ? QStringLiteral("Este cliente possui lancamentos. Você não poderá excluí-lo!")
                : QStringLiteral("Este cliente possui equipamentos. Você não poderá excluí-lo!"),
            ui::Icon::Information);
      TrataBotoesPadrao(this, Tstatus::Padrao);
      return;
    }
    excluirCliente(m_amb.conexao(), codigo, RgPessoaDJuridica->isChecked());
    ui::showMessage(QStringLiteral("Cliente excluído com sucesso!"), ui::captions::informacao(), ui::Icon::Information);
    m_amb.auditar(QStringLiteral("Exclusão de cliente."), codigo);
  } catch (const db::DbError&) {
    ui::showMessage(QStringLiteral("Você não pode excluir este cliente!"), ui::captions::erro(), ui::Icon::Error);
  }
  EdtNome->setFocus();
  // Chooses the neighbour to show next, before the grid is refreshed. Deleting row 2 of 5 rows
  // gives row 3; the minimum keeps the index inside the grid, and an empty grid gives -1, which
  // leaves the code blank.
  const int proxima = qMin(DBGrid1->currentRow() + 1, DBGrid1->rowCount() - 1);
  EdtCodigo->setText(proxima >= 0 ? m_linhas.value(proxima).value(QStringLiteral("Código")).toString() : QString());
  pesquisarClientes();
  carregarCliente();
  TrataBotoesPadrao(this, Tstatus::Padrao);
  Status = {Tstatus::Padrao};
}

// Checks a gathered record before anything is written, stopping at the first problem and moving
// the focus to it. A false result leaves the window in its edit state with the typed data. The
// checks run from cheap to costly: widgets first, the document's digits next, the database last.
bool TFrmCdCliente::conferirAntesDeSalvar(DadosCliente& d) {
  if (CbxVendedor->currentIndex() < 0) {
    aviso(QStringLiteral("Selecione o vendedor!"));
    PgCtrolMdCadastro->setCurrentWidget(TBSheetMdCadastroDados);
    CbxVendedor->setFocus();
    return false;
  }
  // The company name is mandatory only for a legal entity, so the mark is set again on each save
  // in case the person type changed.
  setRequired(EdtRazao, d.juridica);
  for (QWidget* w : {static_cast<QWidget*>(EdtNome), static_cast<QWidget*>(CbxEstado),
                     static_cast<QWidget*>(EdtLimite), static_cast<QWidget*>(CbxRegiao),
                     static_cast<QWidget*>(CbxVendedor)})
    setRequired(w);
  if (!ValidarCamposObrigatorios(TBSheetMdCadastroDados)) return false;
  CkbAtivosD->setEnabled(true);
  ckbIsento->setEnabled(true);
  if (d.cdMunicipio.isEmpty()) {
    ui::showMessage(QStringLiteral("Selecione a cidade novamente"), ui::captions::erro(), ui::Icon::Error);
    CbxCidade->setFocus();
    return false;
  }
  const QString documento = d.juridica ? d.cnpj : d.cpf;
  // Number of digits before the two check digits: 12 for a CNPJ of 14, 9 for a CPF of 11.
  const int base = d.juridica ? 12 : 9;
  if (!documento.isEmpty()) {
    // The check digits are recomputed from the base and the whole result is compared, so both a
    // wrong digit and surplus digits fail. The length test comes first and spares the calculation
    // for a document that is too short. An empty document skips the block and is accepted.
    if (documento.size() < base + 2 || CalcularDigitosCpfCnpj(documento.left(base)) != documento) {
      aviso(d.juridica ? QStringLiteral("CNPJ invalido redigite ou deixe em branco!")
                       : QStringLiteral("CPF inválido redigite ou deixe em branco!"));
      QLineEdit* campo = d.juridica ? MskCgc : MskCpf;
      PgCtrolMdCadastro->setCurrentWidget(TBSheetMdCadastroDados);
      campo->clear();
      campo->setFocus();
      return false;
    }
    // The customer's own code goes along with the document, since a record being edited already
    // holds that number itself. A match elsewhere is a question, not a refusal: the user may still
    // save.
    const auto outro = GravacaoCliente::documentoEmOutroCliente(m_amb.conexao(), d.juridica, documento, d.codigo);
    if (outro) {
      const QString texto = (d.juridica ? QStringLiteral("Este CNPJ já está cadastrado com o")
                                        : QStringLiteral("Este CPF já está cadastrado com o")) +
                            QStringLiteral("\nCLIENTE --> %1 - %2\n\nCNPJs ou CPFs iguais podem gerar erro (s) no SPED "
                                           "Fiscal e Contribuições.\n\nDeseja salvar mesmo correndo risco futuro?")
                                .arg(outro->codigo).arg(outro->nome);
      if (!ui::confirm(texto, ui::captions::confirmacao())) return false;
    }
  }
  return true;
}

void TFrmCdCliente::BtnMdSalvarClick() {
  TFrmMdCadastro::BtnMdSalvarClick();
  DadosCliente d = lerCampos();
  try {
    if (!conferirAntesDeSalvar(d)) return;
  } catch (const std::exception& e) {
    // An exception from the checks is shown and ends the save here, before salvar has been called.
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
    return;
  }
  if (!salvar(d)) return;
  voltarANavegacao();
}

// Writes the record, returning false on a database error and true once it is stored. Whether it
// inserts or updates is read from Status once at the start, which also picks the messages and the
// audit text.
bool TFrmCdCliente::salvar(DadosCliente& d) {
  const bool novo = estadoAtual(Status) == Tstatus::Novo;
  const QDate hoje = m_amb.dataServidor();
  GravacaoCliente gravacao(m_amb.conexao(), m_amb.configuracao().usuario, hoje, hoje);
  try {
    if (novo) {
      gravacao.incluir(d);
      EdtCodigo->setText(QString::number(d.codigo));
    } else {
      // The invoice query runs only when a legal entity's CNPJ really differs from the one noted
      // at the start of the edit. Answering yes puts the old number back in both the record and
      // the field, and the other changes are saved; answering no saves the new number too.
      if (d.juridica && d.cnpj != m_cnpjAoAlterar && m_amb.clienteTemNFeNoMes(d.codigo)) {
        aviso(QStringLiteral("Não é correto alteração do campo CNPJ porque o mesmo já está na EFD (SPED) deste mês.\n"
                             "Esta alteração vai gerar um erro no EFD (SPED).Dica: Fazer um novo cadastro para este "
                             "CNPJ, ou aguarde a virada do mês."));
        if (ui::confirm(QStringLiteral("Clique em Sim para salvar as alterações exceto CNPJ, e Não para "
                                                   "alterar inclusive o CNPJ"),
                                    ui::captions::confirmacao())) {
          d.cnpj = m_cnpjAoAlterar;
          MskCgc->setText(m_cnpjAoAlterar);
        }
      }
      gravacao.alterar(d, m_antes);
    }
  } catch (const db::DbError&) {
    // A failed save keeps the window in its edit state with everything typed, insert or update alike.
    ui::showMessage(novo ? QStringLiteral("Não foi possivel salvar os dados!")
                         : QStringLiteral("Não foi possivel alterar os dados!"),
                    ui::captions::erro(), ui::Icon::Error);
    TrataBotoesPadrao(this, estadoAtual(Status));
    return false;
  }
  salvouOCiente = true;
  ui::showMessage(novo ? QStringLiteral("Inclusão Ok!") : QStringLiteral("Alteração ok!"),
                          ui::captions::informacao(), ui::Icon::Information);
  activateWindow();  // back from the box, the keys come here again
  m_amb.auditar(novo ? QStringLiteral("Cadastro de cliente") : QStringLiteral("Alteração de Cliente"), d.codigo);
  return true;
}

// Runs only after a successful save. The fields are locked and Status is back to Padrao before the
// search refreshes the list, so the refresh happens in browsing state.
void TFrmCdCliente::voltarANavegacao() {
  bloquearCampos();
  TrataBotoesPadrao(this, Tstatus::Padrao);
  Status = {Tstatus::Padrao};
  pesquisarClientes();
}
