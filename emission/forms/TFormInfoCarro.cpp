/*
 * Builds the new-vehicle dialog in code and moves a registered vehicle's values into its widgets.
 * The search button loads a vehicle by the typed chassis and hands it to preencher; the F2 action
 * and the confirm button both end in confirmar. The widgets themselves hold the data, as public
 * members, and the chassis text decides whether a vehicle counts as given. The item-code box
 * outside the dialog is reached through two optional callbacks.
 */
#include "emission/forms/TFormInfoCarro.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "emission/forms/ListasVeiculo.h"
#include "emission/vehicle/Veiculo.h"
#include "platform/ui/MessageService.h"

TFormInfoCarro::TFormInfoCarro(QWidget* owner, db::Connection& conexao, CodigoDoItem codigoDoItem)
    : QDialog(owner), m_conexao(conexao), m_codigo(std::move(codigoDoItem)) {
  setObjectName(QStringLiteral("FormInfoCarro"));
  setWindowTitle(QStringLiteral("Detalhamento de veículo novo (somente para carros zero Km)"));
  auto* form = new QFormLayout;
  EdtChassi = caixa("EdtChassi", 17);
  EdtChassi->setToolTip(QStringLiteral("Digite o Chassi do veículo e clique no botão ao lado para pesquisar."));
  BtnPesquisar = new QPushButton(QStringLiteral("Pesquisar"), this);
  BtnPesquisar->setObjectName(QStringLiteral("BtnPesquisar"));
  BtnPesquisar->setToolTip(QStringLiteral("Selecionar os dados do veículo pelo número do Chassi."));
  auto* linhaChassi = new QHBoxLayout;
  linhaChassi->addWidget(EdtChassi);
  linhaChassi->addWidget(BtnPesquisar);
  form->addRow(QStringLiteral("Chassi do veículo"), linhaChassi);
  CbxTpOp = lista("CbxTpOp", veiculo::kTiposOperacao);
  form->addRow(QStringLiteral("Tipo de Operação"), CbxTpOp);
  // This array and the two after it run in parallel: index 7 is EdtxCor, its object name and its
  // length of 40. An entry must be added or removed at the same place in all three, since the loop
  // takes its bound from this one alone. Pointers to the members are kept because the boxes do not
  // exist until the loop creates them.
  const std::pair<QLineEdit**, const char*> caixas[] = {
      {&EdtnMotor, "Número de Motor"}, {&Edtpot, "Potência"}, {&EdtCM3, "CM3"}, {&EdtCMKG, "CMKG"},
      {&EdtanoFab, "Ano de Fabricação"}, {&EdtanoMod, "Ano Modelo"}, {&EdtcCor, "Código da Cor"},
      {&EdtxCor, "Descrição da Cor"}, {&EdtnSerie, "Serial(série)"}, {&Edtdist, "Distância entre eixos"},
      {&EdtcMod, "Código Marca Modelo"}, {&EdtTpPint, "Tipo de Pintura"}, {&EdtPesoL, "Peso Líquido"},
      {&EdtPesoB, "Peso Bruto"}, {&EdtLota, "Lotação"}, {&EdtTpComb, "Tipo de combustível"}};
  const char* nomes[] = {"EdtnMotor", "Edtpot", "EdtCM3", "EdtCMKG", "EdtanoFab", "EdtanoMod", "EdtcCor", "EdtxCor",
                         "EdtnSerie", "Edtdist", "EdtcMod", "EdtTpPint", "EdtPesoL", "EdtPesoB", "EdtLota", "EdtTpComb"};
  // The last length, 32767, is QLineEdit's own default, so the fuel box is in effect unlimited; it
  // takes a descriptive text, not a code.
  const int tamanhos[] = {21, 4, 4, 9, 4, 4, 4, 40, 9, 4, 6, 1, 9, 9, 4, 32767};
  for (size_t i = 0; i < std::size(caixas); ++i) {
    *caixas[i].first = caixa(nomes[i], tamanhos[i]);
    form->addRow(QString::fromUtf8(caixas[i].second), *caixas[i].first);
  }
  EdtCMKG->setText(QStringLiteral("0"));
  CbxTpVeic = lista("CbxTpVeic", veiculo::kTiposVeiculo);
  CbxespVeic = lista("CbxespVeic", veiculo::kEspecies);
  CbxcondVeic = lista("CbxcondVeic", veiculo::kCondicoes);
  EdtVin = lista("EdtVin", {QStringLiteral("R"), QStringLiteral("N")});
  CbxRestricao = lista("CbxRestricao", veiculo::kRestricoes);
  CbxcCorDEN = lista("CbxcCorDEN", veiculo::kCoresDenatran);
  form->addRow(QStringLiteral("Tipo de veículo"), CbxTpVeic);
  form->addRow(QStringLiteral("Espécie de veículo"), CbxespVeic);
  form->addRow(QStringLiteral("Condição do veículo"), CbxcondVeic);
  form->addRow(QStringLiteral("Condição do VIN"), EdtVin);
  form->addRow(QStringLiteral("Restrição"), CbxRestricao);
  form->addRow(QStringLiteral("Código da Cor (DENATRAN)"), CbxcCorDEN);
  BtnConfirmar = new QPushButton(QStringLiteral("[F2] Confirmar"), this);
  BtnConfirmar->setObjectName(QStringLiteral("BtnConfirmar"));
  BtnConfirmar->setToolTip(QStringLiteral("Confirmar e sair deste formulário"));
  // Buttons in a dialog are auto-default unless told otherwise, and Enter in a text box would then
  // click one of them. Turned off on both, Enter neither confirms nor searches.
  BtnConfirmar->setAutoDefault(false);
  BtnPesquisar->setAutoDefault(false);
  auto* principal = new QVBoxLayout(this);
  principal->addLayout(form);
  principal->addWidget(BtnConfirmar);
  auto* atalho = new QAction(QStringLiteral("Confirmar"), this);
  atalho->setShortcut(Qt::Key_F2);
  addAction(atalho);
  connect(atalho, &QAction::triggered, this, &TFormInfoCarro::confirmar);
  connect(BtnConfirmar, &QPushButton::clicked, this, &TFormInfoCarro::confirmar);
  connect(BtnPesquisar, &QPushButton::clicked, this, &TFormInfoCarro::retornarVeiculo);
  // The size hint counts the rows already in the layouts, so the size is fixed only after all of
  // them are added.
  setFixedSize(sizeHint());
}

QLineEdit* TFormInfoCarro::caixa(const char* nome, int tamanho) {
  auto* e = new QLineEdit(this);
  e->setObjectName(QString::fromLatin1(nome));
  e->setMaxLength(tamanho);
  return e;
}

QComboBox* TFormInfoCarro::lista(const char* nome, const QStringList& itens, bool editavel) {
  auto* c = new QComboBox(this);
  c->setObjectName(QString::fromLatin1(nome));
  c->addItems(itens);
  c->setEditable(editavel);
  // Filling an empty combo box selects its first item; this undoes that, so an untouched list
  // reads as no choice.
  c->setCurrentIndex(-1);
  return c;
}

void TFormInfoCarro::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The focus is set on the next turn of the event loop, once the show event is done. With the box
  // as context object, the call is dropped if the box is destroyed first.
  QTimer::singleShot(0, EdtChassi, [this] { EdtChassi->setFocus(); });
}

bool TFormInfoCarro::veiculoInformado() const { return !EdtChassi->text().isEmpty(); }

void TFormInfoCarro::retornarVeiculo() {
  const auto v = TVeiculo::retornarVeiculo(m_conexao, EdtChassi->text());
  if (!v) {
    ui::warning(QStringLiteral("Número de chassi não encontrado no banco de dados."), QStringLiteral("Atenção"));
    return;
  }
  preencher(*v);
}

// The chassis box is left as typed. setText cuts a value that is longer than the box's maximum
// length.
void TFormInfoCarro::preencher(const TVeiculo& v) {
  // Calling an empty std::function throws, hence the test here and in confirmar.
  if (m_codigo.definir) m_codigo.definir(v.codigo);
  CbxTpOp->setCurrentIndex(veiculo::indiceDoNumero(CbxTpOp->count(), v.tpOp));
  EdtnMotor->setText(v.nMotor);
  Edtpot->setText(v.pot);
  EdtCM3->setText(v.cilin);
  EdtCMKG->setText(v.CMT);
  // Anything other than "R", an empty value included, selects "N".
  EdtVin->setCurrentIndex(v.VIN == QLatin1String("R") ? 0 : 1);
  EdtanoFab->setText(v.anoFab);
  EdtanoMod->setText(v.anoMod);
  // Going through a number drops leading zeros: "03" becomes "3" and selects the fourth item. An
  // empty value becomes "0" and selects the first.
  veiculo::selecionarPorCodigo(*CbxRestricao, QString::number(v.tpRest.toInt()), 1);
  EdtLota->setText(v.lota);
  // The last argument is how many characters the code takes at the start of the items: two for
  // vehicle type and DENATRAN colour, one for the other lists.
  veiculo::selecionarPorCodigo(*CbxTpVeic, v.tpVeic, 2);
  veiculo::selecionarPorCodigo(*CbxespVeic, v.espVeic, 1);
  veiculo::selecionarPorCodigo(*CbxcondVeic, v.condVeic, 1);
  veiculo::selecionarPorCodigo(*CbxcCorDEN, v.cCorDENATRAN, 2);
  const QString combustivel = veiculo::textoCombustivel(v.tpComb);
  // A fuel code without a text leaves the box as it was instead of blanking it.
  if (!combustivel.isEmpty()) EdtTpComb->setText(combustivel);
  EdtcCor->setText(v.cCor);
  EdtxCor->setText(v.xCor);
  EdtnSerie->setText(v.nSerie);
  EdtTpPint->setText(v.tpPint);
  Edtdist->setText(v.dist);
  EdtcMod->setText(v.cMod);
  EdtPesoL->setText(v.pesoL);
  EdtPesoB->setText(v.pesoB);
}

// Closes the window before the item-code box takes the focus, so the operator can go on there. The
// entered values stay in the widgets for later reading.
void TFormInfoCarro::confirmar() {
  hide();
  accept();
  if (m_codigo.selecionarEFocar) m_codigo.selecionarEFocar();
}
