// The handlers of the referenced-documents window: search, typed documents, duplicates, removal,
// the credit boxes and the confirmation that writes the sale's list.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <exception>

#include "domain/model/ListasVenda.h"
#include "sale/header/RegrasCabecalho.h"
#include "platform/ui/MessageService.h"
#include "sale/header/Referenciamento.h"
#include "sale/header/TFormReferenciamento.h"

using namespace referenciamento;

namespace {
const QString kNaoAdicionado = QStringLiteral("Este lançamento NÃO foi adicionado para o referenciamento!");
const QString kAdicionado = QStringLiteral("Lançamento adicionado para referenciamento com sucesso!");
const QString kUmComplemento =
    QStringLiteral("Nota Complementar / Ressarcimento ST só poderá haver um referenciamento!");
// Nature index at which the note accepts a single reference.
constexpr int kComplemento = 8;
}  // namespace

// Index of the empty row at the end, which is also the number of documents. With rowCount() 3 it
// gives 2: rows 0 and 1 are filled, row 2 is free.
int TFormReferenciamento::ultimaLinha() const { return StringGrid1->rowCount() - 1; }

// setItem gives the item to the grid, which deletes the one it replaces.
void TFormReferenciamento::celula(int linha, int coluna, const QString& texto) {
  StringGrid1->setItem(linha, coluna, new QTableWidgetItem(texto));
}

// A cell that was never written has no item and reads as empty text.
QString TFormReferenciamento::celula(int linha, int coluna) const {
  const QTableWidgetItem* i = StringGrid1->item(linha, coluna);
  return i ? i->text() : QString();
}

// Call it after filling the last row: it numbers that row and appends a new empty one. With one
// row, row 0 becomes "001" and the grid grows to two rows.
void TFormReferenciamento::novaLinha() {
  celula(ultimaLinha(), Item, QStringLiteral("%1").arg(ultimaLinha() + 1, 3, 10, QLatin1Char('0')));
  StringGrid1->setRowCount(StringGrid1->rowCount() + 1);
}

// Empty text means the credit choice doesn't apply to the row; aplicarCredito later leaves such
// rows alone.
QString TFormReferenciamento::textoCredito() const {
  if (!chkCredito->isEnabled()) return QString();
  return chkCredito->isChecked() ? QStringLiteral("Sim") : QStringLiteral("Não");
}

void TFormReferenciamento::focarLancto() {
  if (!EdtLancto->isEnabled()) return;
  EdtLancto->setFocus();
  EdtLancto->selectAll();
}

// Looks at the sale's stored list, not at the grid, so it reacts to references confirmed earlier.
bool TFormReferenciamento::complementoRecusado() {
  const auto& lista = m_a.listas.listaDeReferenciamento;
  if (!lista || lista->empty() || !m_a.natureza || m_a.natureza() != kComplemento) return false;
  ui::showMessage(kUmComplemento, ui::captions::aviso(), ui::Icon::Information);
  return true;
}

// Stops before the empty last row. A repeated access key gives a message, while a repeated number
// is reported only through the return value.
bool TFormReferenciamento::duplicado(const QString& numero) {
  for (int r = 0; r < ultimaLinha(); ++r) {
    if (numero.size() == 44 && numero == celula(r, Chave)) {
      ui::showMessage(QStringLiteral("Lançamento referenciado."), ui::captions::informacao(), ui::Icon::Information);
      return true;
    }
    if (numero == celula(r, Lancamento)) return true;
  }
  return false;
}

void TFormReferenciamento::BtnAdicionarClick() {
  if (!complementoRecusado()) referenciarNotaDevolucao(EdtLancto->text());
  focarLancto();
}

// Checks the number, then the sale's list, then the database, then the grid, and writes the row
// only after these have passed.
bool TFormReferenciamento::referenciarNotaDevolucao(const QString& numero) {
  const QString atencao = ui::captions::atencao();
  if (numero.trimmed().isEmpty()) {
    ui::showMessage(QStringLiteral("Número do lançamento está inválido!"), atencao, ui::Icon::Warning);
    focarLancto();
    return false;
  }
  if (TNotaReferenciada::notaJaReferenciada(m_a.listas, cabecalho::somenteDigitos(numero))) {
    ui::showMessage(QStringLiteral("Número do lançamento encontra-se referenciado!"), atencao, ui::Icon::Warning);
    return false;
  }
  bool adicionado = false;
  try {
    // The recipient code is passed on while the box is ticked; otherwise 0 is passed.
    const int pessoa = chkBuscarLancamento->isChecked() ? edtDestinatario->text().toInt() : 0;
    const std::optional<LancamentoReferenciado> l = buscar(m_a.conexao, numero, pessoa);
    if (!l) {
      ui::showMessage(QStringLiteral("Lançamento não encontrado para este destinatário!"), atencao, ui::Icon::Warning);
      return false;
    }
    // Only documents with a 44-character key can be added from here; the message sends the user to
    // the typing tab for the others.
    if (l->chave.size() != 44) {
      ui::showMessage(QStringLiteral("Chave de acesso inconpatível com o modelo (") + l->modelo +
                          QStringLiteral(") desta nota fiscal. Melhor referenciar digitando as informações (aba ao lado)."),
                      atencao, ui::Icon::Warning);
      return false;
    }
    // Counts as success because the document is already in the grid, though nothing is added.
    if (duplicado(l->chave)) return true;
    const int r = ultimaLinha();
    // Values stand in column order because the loop uses the column number as index. The first is
    // a placeholder: novaLinha writes the item number.
    const QStringList linha{QString(), l->numero, l->valor, l->emissaoAAMM, l->modelo, l->serie, l->chave,
                            l->emissao, l->cpfCnpj, l->ie, QString::number(l->codigoUF), textoCredito(),
                            QString::number(l->tipoEmitente), QString::number(l->tipoOperacao),
                            QString::number(l->codigoPessoa)};
    for (int c = Lancamento; c < NumeroDeColunas; ++c) celula(r, c, linha.at(c));
    novaLinha();
    if (m_a.vendedorDaNota) m_a.vendedorDaNota(l->vendedor);
    ui::showMessage(kAdicionado, atencao, ui::Icon::Information);
    EdtLancto->clear();
    adicionado = true;
  } catch (const std::exception&) {
    ui::showMessage(kNaoAdicionado, atencao, ui::Icon::Error);
  }
  // The single reference allowed for this nature ends the search, so its field and button are
  // switched off and focus moves to the confirmation. The early returns above don't get here.
  if (m_a.natureza && m_a.natureza() == kComplemento) {
    BtnAdicionar->setEnabled(false);
    EdtLancto->clear();
    habilitar(EdtLancto, false);
    ui::showMessage(kUmComplemento, ui::captions::aviso(), ui::Icon::Information);
    btnConfirmarC->setFocus();
  }
  return adicionado;
}
