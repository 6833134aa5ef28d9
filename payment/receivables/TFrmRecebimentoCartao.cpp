/*
 * Turns the card part of a settlement into instalments and saves them as one receivable. The entry
 * number and the amount come in through the public vLancamento and lblValor, and must be set
 * before the window is shown, because showing it builds the grid from them. Choosing an
 * administrator refills the cards; choosing a card, type or count rebuilds the grid, and a card
 * with a type also looks up the rate. Confirming reads the rows back from the grid, checks them
 * and saves, and the dialog closes only after a successful save.
 */
#include "payment/receivables/TFrmRecebimentoCartao.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "platform/helpers/RotinasTexto.h"
#include "payment/windows/Valores.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageService.h"

namespace {

// The last name is the number of columns, used as table width and loop bound. The order must match
// the header labels and the cell array in preencherGrade().
enum Coluna { cParcela, cDocumento, cValor, cVencimento, cColunas };

QComboBox* combo(QWidget* dono, const char* nome, const QString& dica) {
  auto* c = new QComboBox(dono);
  c->setObjectName(QLatin1String(nome));
  c->setToolTip(dica);
  return c;
}

// Takes the code after the "|", so "CARD | 12" gives 12. No selection and a code that is not a
// number both give 0, which confirmar() treats as nothing chosen.
int codigoDoItem(const QComboBox* c) {
  return c->currentIndex() < 0 ? 0 : ExtrairCampoSeparado(c->currentText(), QStringLiteral("|"), 2).trimmed().toInt();
}

}  // namespace

TFrmRecebimentoCartao::TFrmRecebimentoCartao(QWidget* owner, db::Connection& conexao, const QString& operador,
                                             const QDate& servidor)
    : QDialog(owner), m_conexao(conexao), m_operador(operador), m_servidor(servidor) {
  setObjectName(QStringLiteral("FrmRecebimentoCartao"));
  setWindowTitle(QStringLiteral("Recebimento em cartão"));
  // Only the title is asked for, which leaves out the close button and agrees with the empty
  // reject().
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  montarTela();
  cbxAdm->addItems(administradorasCartao(conexao));
  cbxAdm->setCurrentIndex(cbxAdm->count() > 0 ? 0 : -1);
  preencherCartoes();
  // The signals are connected after the first fill, so the handlers do not run during
  // construction; that is why preencherCartoes() is called by hand above.
  connect(cbxAdm, &QComboBox::currentIndexChanged, this, [this] { preencherCartoes(); });
  connect(CbxPessoa, &QComboBox::currentIndexChanged, this, [this] { mudarTipo(); });
  connect(CbxTipo, &QComboBox::currentIndexChanged, this, [this] { mudarTipo(); });
  connect(CbxParcelas, &QComboBox::currentIndexChanged, this, [this] { preencherGrade(); });
}

void TFrmRecebimentoCartao::montarTela() {
  auto* g = new QGridLayout(this);
  cbxAdm = combo(this, "cbxAdm", QStringLiteral("Nome da administradora do cartão"));
  CbxPessoa = combo(this, "CbxPessoa", QString());
  CbxTipo = combo(this, "CbxTipo", QStringLiteral("Escolha o tipo do cartão"));
  CbxTipo->addItems(nomesTiposCartao());
  CbxTipo->setCurrentIndex(-1);
  CbxParcelas = combo(this, "CbxParcelas", QStringLiteral("Quantidade de parcelas"));
  // The items run from 1 to 12 in order, and preencherGrade() relies on it by taking index plus
  // one as the count.
  for (int i = 1; i <= 12; ++i) CbxParcelas->addItem(QString::number(i));
  CbxParcelas->setEnabled(false);
  lblValor = new QLabel(QStringLiteral("0,00"), this);
  lblValor->setObjectName(QStringLiteral("lblValor"));
  const std::pair<QString, QWidget*> campos[] = {
      {QStringLiteral("Administradora | Código"), cbxAdm}, {QStringLiteral("Cartão | Código"), CbxPessoa},
      {QStringLiteral("Tipo"), CbxTipo}, {QStringLiteral("Parcelas"), CbxParcelas}, {QStringLiteral("Valor R$"), lblValor}};
  int coluna = 0;
  for (const auto& [rotulo, w] : campos) {
    g->addWidget(new QLabel(rotulo, this), 0, coluna);
    g->addWidget(w, 1, coluna++);
  }
  SgParcelas = new QTableWidget(0, cColunas, this);
  SgParcelas->setObjectName(QStringLiteral("SgParcelas"));
  SgParcelas->setHorizontalHeaderLabels({"Parcela", "Documento", "Valor", "Vencimento"});
  SgParcelas->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  g->addWidget(SgParcelas, 2, 0, 1, coluna);
  BtnConfirmar = new QPushButton(QStringLiteral("F2 Con&firmar"), this);
  BtnConfirmar->setObjectName(QStringLiteral("BtnConfirmar"));
  BtnConfirmar->setToolTip(QStringLiteral("Confirma este lançamento"));
  // Otherwise Enter pressed elsewhere in the dialog could trigger this button.
  BtnConfirmar->setAutoDefault(false);
  g->addWidget(BtnConfirmar, 3, coluna - 1);
  connect(BtnConfirmar, &QPushButton::clicked, this, [this] { confirmar(); });
  auto* f2 = new QAction(QStringLiteral("Confirmar"), this);
  f2->setShortcut(Qt::Key_F2);
  // F2 goes through click(), so it does nothing while the button is disabled.
  connect(f2, &QAction::triggered, BtnConfirmar, &QPushButton::click);
  addAction(f2);
  cbxAdm->setContextMenuPolicy(Qt::ActionsContextMenu);
  cbxAdm->addAction(f2);
}

// The grid waits for this moment because the caller can fill in the entry number and amount only
// after construction.
void TFrmRecebimentoCartao::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  CbxPessoa->setFocus();
  preencherGrade();
}

void TFrmRecebimentoCartao::preencherCartoes() {
  // Adding items to an empty combo selects the first one. Without the blocker that passing
  // selection would run mudarTipo() and look up a rate for a card nobody chose.
  const QSignalBlocker b(CbxPessoa);
  CbxPessoa->clear();
  CbxPessoa->addItems(cartoesDaAdministradora(m_conexao, codigoDoItem(cbxAdm)));
  CbxPessoa->setCurrentIndex(-1);
}

// Index -1 becomes 0 and the first line becomes 1, so the enum's numbers must follow the order of
// nomesTiposCartao().
TipoCartao TFrmRecebimentoCartao::tipo() const { return static_cast<TipoCartao>(CbxTipo->currentIndex() + 1); }

int TFrmRecebimentoCartao::cartao() const { return codigoDoItem(CbxPessoa); }

void TFrmRecebimentoCartao::mudarTipo() {
  const TipoCartao t = tipo();
  {
    // Blocked so that changing the count here does not build the grid an extra time before the
    // call below. Types with a free count start with none chosen, so the operator has to pick; the
    // others are fixed at the first item, one instalment.
    const QSignalBlocker b(CbxParcelas);
    const bool escolhe = dadosTipoCartao(t).escolheParcelas;
    CbxParcelas->setEnabled(escolhe);
    CbxParcelas->setCurrentIndex(escolhe ? -1 : 0);
  }
  preencherGrade();
  // read by the card's own code, so a card without an address row gets its rate too
  if (t != TipoCartao::Nenhum && cartao() > 0)
    if (const auto taxa = taxaDoCartao(m_conexao, cartao(), t)) vtx_Cartao = *taxa;
}

void TFrmRecebimentoCartao::preencherGrade() {
  // with no type yet, one row as for a single instalment
  const TipoCartao t = tipo() == TipoCartao::Nenhum ? TipoCartao::CreditoVencimento : tipo();
  // With no count chosen, index -1 passes 0 instalments. The rows are built anew on each call, so
  // text edited in the cells is lost when the card, type or count changes.
  const std::vector<LinhaCartao> linhas =
      linhasCartao(t, CbxParcelas->currentIndex() + 1, valorOuZero(lblValor->text()), vLancamento, m_servidor);
  SgParcelas->setRowCount(int(linhas.size()));
  for (int i = 0; i < int(linhas.size()); ++i) {
    const QString celulas[] = {linhas[i].parcela, linhas[i].documento, linhas[i].valor, linhas[i].vencimento};
    for (int c = 0; c < cColunas; ++c) SgParcelas->setItem(i, c, new QTableWidgetItem(celulas[c]));
  }
}

// The cells can be edited, so the grid and not the earlier calculation is what gets saved. A cell
// without an item reads as empty text.
std::vector<LinhaCartao> TFrmRecebimentoCartao::linhasDaGrade() const {
  std::vector<LinhaCartao> r;
  const auto celula = [this](int l, int c) { return SgParcelas->item(l, c) ? SgParcelas->item(l, c)->text().trimmed() : QString(); };
  for (int l = 0; l < SgParcelas->rowCount(); ++l)
    r.push_back({celula(l, cParcela), celula(l, cDocumento), celula(l, cValor), celula(l, cVencimento)});
  return r;
}

// Leaves the dialog open with its contents and puts the focus in the grid.
void TFrmRecebimentoCartao::recusar(const QString& mensagem) {
  ui::warning(mensagem, ui::captions::atencao());
  SgParcelas->setFocus();
}

void TFrmRecebimentoCartao::confirmar() {
  // The check sees the rows as typed, blank ones included. Blank rows are then dropped from the
  // end only: with the third of three rows blank, two are saved, while a blank row between filled
  // ones would stay in the list.
  std::vector<LinhaCartao> linhas = linhasDaGrade();
  const QString erro = conferirLinhasCartao(linhas);
  if (!erro.isEmpty()) return recusar(erro);
  // "Parc. Loja" without a count would book the entry with no instalment
  if (cartao() <= 0 || tipo() == TipoCartao::Nenhum || linhas.empty())
    return recusar(QStringLiteral("Campos obrigatórios não preenchidos!"));
  while (!linhas.empty() && linhas.back().vazia()) linhas.pop_back();
  try {
    gravarRecebimentoCartao(m_conexao, {vLancamento, cartao(), tipo(), valorOuZero(lblValor->text()), vtx_Cartao, m_operador,
                                        m_servidor, linhas});
  } catch (const std::exception& e) {
    // A database error carries the server's own text, which tells the operator more than the
    // general message. Returning here skips accept(), so the entry can be tried again.
    const QString motivo = dynamic_cast<const db::DbError*>(&e) ? static_cast<const db::DbError&>(e).databaseText()
                                                                  : QString::fromUtf8(e.what());
    return ui::error(QStringLiteral("Não foi possível salvar os dados, tente novamente!\rMotivo: ") + motivo,
                     ui::captions::erro());
  }
  ui::information(QStringLiteral("Lançamento realizado com sucesso!"), ui::captions::informacao());
  accept();
}
