// The typed documents of the referenced-documents window (access key, ECF coupon, paper note), the
// row removal, the credit boxes and the confirmation.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTableWidget>

#include <exception>

#include "dfe/validators/ChaveAcesso.h"
#include "domain/model/ListasVenda.h"
#include "platform/ui/MessageService.h"
#include "sale/header/Referenciamento.h"
#include "sale/header/TFormReferenciamento.h"

using namespace referenciamento;

namespace {
// Values follow the item order of cbbTipo. The underscore keeps Chave_ apart from the grid column
// Chave, which is used in the same functions.
enum TipoDigitado { Chave_, Cupom, Formulario };
}  // namespace

// Colours come from the dialog's palette, not the widget's own, so repeated calls can't drift from
// the normal colour. A disabled field takes the tooltip background.
void TFormReferenciamento::habilitar(QWidget* w, bool ligado) {
  w->setEnabled(ligado);
  QPalette p = w->palette();
  p.setColor(QPalette::Base, ligado ? palette().color(QPalette::Base) : palette().color(QPalette::ToolTipBase));
  w->setPalette(p);
}

// Leaves usable only the fields of the chosen kind and clears the key or coupon number of the
// other kinds, so no leftover value stays in a disabled field.
void TFormReferenciamento::cbbTipoChange() {
  const int tipo = cbbTipo->currentIndex();
  const QList<QWidget*> formulario{edtNumeroNota, cbbUF, edtCodigoMunicipio, cbbModelo, edtSerie, EdtEmissao, edtCNPJ};
  habilitar(edtChaveAcesso, tipo == Chave_);
  habilitar(edtCupomFiscal, tipo == Cupom);
  for (QWidget* w : formulario) habilitar(w, tipo == Formulario);
  if (tipo != Chave_) edtChaveAcesso->clear();
  if (tipo != Cupom) edtCupomFiscal->clear();
  if (tipo == Chave_) {
    limparDigitacao();
    edtChaveAcesso->setFocus();
  } else if (tipo == Cupom) {
    limparDigitacao();
    // Must follow limparDigitacao, which resets the model to -1. The combo is disabled, but
    // btnChaveAcessoClick still reads its text for the row.
    cbbModelo->setCurrentIndex(2);  // "2D", locked
    edtCupomFiscal->setFocus();
  } else {
    cbbModelo->setFocus();
  }
}

// Also runs after each successful addition. The key and the coupon number are not touched here;
// the callers clear them.
void TFormReferenciamento::limparDigitacao() {
  for (QLineEdit* e : {edtNumeroNota, edtCodigoMunicipio, edtSerie, edtCNPJ}) e->clear();
  cbbUF->setCurrentIndex(-1);
  cbbModelo->setCurrentIndex(-1);
  EdtEmissao->setText(QStringLiteral("AAMM"));
}

// Adds one typed document: check digit, database lookup, required fields, duplicates, then the
// row. A refusal returns before any cell is written, so what was typed stays for correction.
void TFormReferenciamento::btnChaveAcessoClick() {
  if (complementoRecusado()) return;
  const QString chave = edtChaveAcesso->text().remove(u' ');
  int digito = -1;
  // The digit computed from the first 43 characters must equal the 44th, at index 43. A shorter
  // key skips this test and is stopped by the required-field check below.
  if (cbbTipo->currentIndex() == Chave_ && chave.size() == 44 &&
      (!DigitoChaveAcesso(chave.left(43), digito) || digito != chave.at(43).digitValue())) {
    ui::showMessage(QStringLiteral("Chave de acesso inválida: o dígito verificador não confere. Confira a chave digitada."),
                    ui::captions::atencao(), ui::Icon::Error);
    edtChaveAcesso->setFocus();
    return;
  }
  try {
    // An unknown key is only announced; the document goes on to be added.
    if (chave.size() == 44 && !chaveExiste(m_a.conexao, chave))
      ui::showMessage(QStringLiteral("Chave de acesso não encontrada, porém será referencida mesmo assim"),
                      ui::captions::aviso(), ui::Icon::Information);
    const int tipo = cbbTipo->currentIndex();
    // A key needs 44 characters; a coupon needs its number and model; a paper note needs its whole
    // group. The size test above 10 lets an 11-digit CPF and a 14-digit CNPJ through.
    const bool completo =
        tipo == Chave_ ? chave.size() == 44
        : tipo == Cupom ? !edtCupomFiscal->text().isEmpty() && !cbbModelo->currentText().isEmpty()
                        : !edtNumeroNota->text().isEmpty() && !edtSerie->text().isEmpty() &&
                              !cbbModelo->currentText().isEmpty() && edtCodigoMunicipio->text().size() == 2 &&
                              EdtEmissao->text().size() == 4 && edtCNPJ->text().trimmed().size() > 10;
    if (!completo) {
      ui::showMessage(QStringLiteral("Um ou mais campos obrigatórios, não foi preenchido!"), ui::captions::informacao(),
                      ui::Icon::Error);
      return;
    }
    // duplicado compares this value with both the key and the number column, so one variable
    // serves the three kinds.
    const QString numero = tipo == Chave_ ? chave : tipo == Cupom ? edtCupomFiscal->text() : edtNumeroNota->text();
    if (duplicado(numero)) return;
    const int r = ultimaLinha();
    // Each kind fills its own columns and leaves the others without an item, which celula reads
    // back as empty text.
    if (tipo == Chave_) {
      celula(r, Chave, chave);
    } else if (tipo == Cupom) {
      celula(r, Lancamento, edtCupomFiscal->text());
      celula(r, Modelo, cbbModelo->currentText());
      celula(r, Emissao, QStringLiteral("Própria"));
      celula(r, TipoEmitente, QStringLiteral("2"));
      celula(r, TipoOperacao, QStringLiteral("1"));
    } else {
      celula(r, Lancamento, edtNumeroNota->text());
      celula(r, DtEmissao, EdtEmissao->text());
      celula(r, Modelo, cbbModelo->currentText());
      celula(r, Serie, edtSerie->text());
      celula(r, Emissao, EdtEmissao->text());
      celula(r, CnpjCpf, edtCNPJ->text());
      celula(r, CodigoIBGE, edtCodigoMunicipio->text());
    }
    // Common to the three kinds: a typed document brings no value and no sale code of its own.
    celula(r, Valor, QStringLiteral("0,00"));
    celula(r, GerarCredito, textoCredito());
    celula(r, Codigo, QStringLiteral("0"));
    novaLinha();
    // Only a key can lead to a seller; coupons and paper notes leave the header's seller as it is.
    if (tipo == Chave_ && m_a.vendedorDaNota) m_a.vendedorDaNota(vendedorDaChave(m_a.conexao, chave));
    for (QLineEdit* e : {edtChaveAcesso, edtCupomFiscal}) e->clear();
    limparDigitacao();
    // limparDigitacao has just removed the model, but the type is still coupon, so the locked
    // model is put back for the next one.
    if (tipo == Cupom) cbbModelo->setCurrentIndex(2);
    ui::showMessage(QStringLiteral("Lançamento adicionado para referenciamento com sucesso!"), ui::captions::atencao(),
                    ui::Icon::Information);
  } catch (const std::exception&) {
    ui::showMessage(QStringLiteral("Este lançamento NÃO foi adicionado para o referenciamento!"),
                    ui::captions::atencao(), ui::Icon::Error);
  }
}

void TFormReferenciamento::excluirLinha(int linha) {
  if (linha < 0 || linha >= ultimaLinha()) return;  // the trailing empty row holds nothing
  if (!ui::confirm(QStringLiteral("Deseja excluir esta linha?"), ui::captions::confirmacao())) {
    EdtCodigo->setFocus();
    return;
  }
  StringGrid1->removeRow(linha);
  // Numbers stay consecutive after a removal: deleting 002 out of three rows turns 003 into 002.
  for (int r = 0; r < ultimaLinha(); ++r) celula(r, Item, QStringLiteral("%1").arg(r + 1, 3, 10, QLatin1Char('0')));
  StringGrid1->setCurrentCell(ultimaLinha(), Lancamento);
}

// Brings rows already in the grid into line with the box. Rows with an empty credit cell are
// skipped. The notes already in the sale's list change at once, without waiting for the
// confirmation.
void TFormReferenciamento::aplicarCredito() {
  const QString texto = chkCredito->isChecked() ? QStringLiteral("Sim") : QStringLiteral("Não");
  for (int r = 0; r < ultimaLinha(); ++r)
    if (!celula(r, GerarCredito).isEmpty()) celula(r, GerarCredito, texto);
  if (m_a.listas.listaDeReferenciamento)
    for (auto& n : *m_a.listas.listaDeReferenciamento) n->_gerarCredito = chkCredito->isChecked();
}

// The list owns its own copy, so the caller's note may go away afterwards.
void TFormReferenciamento::adicionarReferenciamentoNaLista(const TNotaReferenciada& nota) {
  TListasVenda::garantir(m_a.listas.listaDeReferenciamento).push_back(std::make_unique<TNotaReferenciada>(nota));
}

// Rebuilds the sale's list from nothing, so removed rows disappear and a second confirmation
// doesn't double the entries. An empty grid leaves an empty list.
void TFormReferenciamento::listaDaGrade() {
  TListasVenda::garantir(m_a.listas.listaDeReferenciamento).clear();
  for (int r = 0; r < ultimaLinha(); ++r) {
    if (celula(r, Item).isEmpty()) continue;
    QStringList linha;
    for (int c = 0; c < NumeroDeColunas; ++c) linha << celula(r, c);
    adicionarReferenciamentoNaLista(referenciaDaLinha(linha));
  }
}

// Closes with accept() in three cases: consignment, a filled grid, or an empty grid the user
// agrees to. Otherwise the window stays open.
void TFormReferenciamento::btnConfirmarCClick() {
  if (chkConsignado->isEnabled() && chkConsignado->isChecked()) {
    // Returns without listaDaGrade, so rows in the grid are not written in this case.
    accept();  // the consignment window references the notes
    return;
  }
  if (ultimaLinha() > 0) {
    listaDaGrade();
    accept();
    return;
  }
  if (ui::confirm(QStringLiteral("A lista de referenciamento está vazia. Deseja sair sem adicionar pelo menos um "
                                 "referenciamento?"),
                  ui::captions::aviso(), ui::Button::Yes, ui::Icon::Warning)) {
    // Run even with no rows, because it empties whatever list the sale had before.
    listaDaGrade();
    accept();
    return;
  }
  ui::showMessage(QStringLiteral("Para adicionar um referenciamento, clique no botão [F8 Adicionar], após digitar o "
                                 "referenciamento."),
                  ui::captions::aviso(), ui::Icon::Information);
}
