// The header's launch number: on leaving the field the typed document comes into the sale by the
// kind of entry (a coupon or NFC-e, an order, a customer return, a pre-sale or service order) and the
// recipient it brought is locked.
#include <QDate>
#include <QLineEdit>
#include <QToolButton>

#include "platform/db/Query.h"
#include "platform/ui/EnterToTab.h"
#include "platform/ui/MessageService.h"
#include "sale/header/GrupoOpcoes.h"
#include "sale/header/TConsulta_prevenca.h"
#include "sale/header/TFrmDestinatario.h"
#include "sale/header/TabelasCabecalho.h"
#include "sale/state/EstadoPrincipal.h"
#include "sale/state/ServicosTelaVenda.h"

#include <QComboBox>

namespace {

// Turns a number typed by hand or picked in the look-up into a loaded sale. The look-up only
// writes its choice into EdtLancto; EdtLanctoExit then checks that the digits make a positive
// number and passes the text to carregarLancamento, which picks the loading service by kind and
// nature. For F5 two questions come first, whether a used NFC-e may be used again and which
// emission date is meant. Both query Lancto through this clause, so a change here alters both.
const char kCupomEmitido[] =
    "FROM Lancto WHERE dsLancamento = :nr AND dsStatus = 'E' AND dsModelo IN ('2D','65') ";

}  // namespace

// True means stop: a document with this number already has dsLancamento_1 filled and the operator
// did not agree to use it again. No such document, or a yes, gives false and the load goes on.
bool TFrmDestinatario::nfceJaUtilizada(const QString& numero) {
  db::Query q(m_c, QStringLiteral("SELECT COUNT(*) ") + QLatin1String(kCupomEmitido) +
                       QStringLiteral("AND dsLancamento_1 IS NOT NULL"));
  q.bind(QStringLiteral("nr"), numero);
  if (q.scalar().toInt() <= 0) return false;
  return !ui::confirm(QStringLiteral("Essa NFC-e, já foi utilizado anteriormente para emissão de uma outra nota fiscal. "
                                     "Deseja usa-lo novamente?"),
                      ui::captions::aviso(), ui::Button::No);
}

// An empty result sends the load on without a date: fewer than two uncancelled documents match,
// the answer is refused, or the query throws.
QString TFrmDestinatario::perguntarDataEmissaoCupom(const QString& numero) {
  try {
    db::Query q(m_c, QStringLiteral("SELECT dtEmissao ") + QLatin1String(kCupomEmitido) +
                         QStringLiteral("AND dsCancelado IS NULL"));
    q.bind(QStringLiteral("nr"), numero).exec();
    int linhas = 0;
    while (q.next()) ++linhas;
    if (linhas < 2) return QString();
    const auto r = ui::inputQuery(QStringLiteral("Foi encontrado mais de um cupon fiscal ou NFC-e com este número."),
                                  QStringLiteral("Entre com a data de emissão do cupom fiscal ou NFC-e que você deseja "
                                                 "localizar! (use o formato dd/mm/aaaa)"));
    // Separators are dropped before the length test: 05/03/2024 and 05032024 both become 05032024
    // and leave as 05/03/2024, while 5/3/2024 gives only six digits and is refused.
    QString digitos;
    for (const QChar c : r.value_or(QString()))
      if (c.isDigit()) digitos += c;
    if (digitos.size() != 8) {
      ui::error(QStringLiteral("A data digitada está inválida!"), ui::captions::atencao());
      return QString();
    }
    return digitos.left(2) + QLatin1Char('/') + digitos.mid(2, 2) + QLatin1Char('/') + digitos.mid(4);
  } catch (const std::exception&) {
    return QString();
  }
}

void TFrmDestinatario::SpBPrevendaPedidoClick() {
  if (EdtLancto->isEnabled()) EdtLancto->setFocus();
  else ui::information(QStringLiteral("Não disponível para esse tipo de lançamento selecionado"), ui::captions::atencao());
  subirTelaConsultaLancamentos();
}

void TFrmDestinatario::subirTelaConsultaLancamentos() {
  const int tipo = RgTipo->itemIndex();
  const int n = CbxNatureza->currentIndex();
  // For these natures of F7, two or more characters in the field block the look-up; the text is
  // cleared and the operator goes on with the recipient.
  if (tipo == TipoF7 && (n == 0 || n == 3 || n == 4 || n == 5 || n == 8) && EdtLancto->text().size() > 1) {
    ui::information(QStringLiteral("Opção não disponível para esta natureza de operação!"), ui::captions::atencao());
    EdtCdDestinatario->setFocus();
    EdtLancto->clear();
    return;
  }
  // With no kind selected the index is negative and must not reach the table; a negative consulta
  // marks a kind that has no look-up.
  if (tipo < 0 || tipoDeLancamento(tipo).consulta < 0) return;
  const auto modo = TTipoConsulta(tipoDeLancamento(tipo).consulta);
  VendaDaConsulta v = vendaDaConsulta(m_estado, modo);
  v.abaNFC = false;
  v.clienteDoCabecalho = EdtCdDestinatario->text().trimmed().toInt();
  for (const char* d : tipoDeLancamento(tipo).datas)
    if (d) v.datas << QString::fromUtf8(d);
  v.voltar = [this] { EdtLancto->setFocus(); };
  v.mostrarListas = [this] { m_tela.mostrarConteudoListas(); };
  QString numero;
  {
    ui::EnterToTabOff semEnter;  // Enter in the search confirms
    TConsulta_prevenca f(m_c, modo, std::move(v), this);
    ui::runModal(f);
    // Taken inside the block, because the window and the Enter guard both end with it.
    numero = f.entregue();
  }
  activateWindow();  // back from the look-up, the keys come here again
  // Closing the look-up without a choice leaves whatever was typed untouched.
  if (numero.isEmpty() || !EdtLancto->isEnabled()) return;
  EdtLancto->setText(numero);
  EdtLancto->selectAll();
  EdtLancto->setFocus();
}

void TFrmDestinatario::EdtLanctoExit() {
  QString digitos;
  for (const QChar c : EdtLancto->text())
    if (c.isDigit()) digitos += c;
  if (digitos.toLongLong() <= 0) return;
  try {
    carregarLancamento(EdtLancto->text().trimmed());
  } catch (const std::exception& ex) {
    // The load's own messages were shown; a database failure must not lose the window.
    ui::error(QString::fromUtf8(ex.what()), ui::captions::atencao());
  }
}

// The recipient code is locked only after the service reports success, so a failed load leaves
// that field as it was.
void TFrmDestinatario::carregarLancamento(const QString& numero) {
  const int tipo = RgTipo->itemIndex();
  // Called after the load, so it tests the recipient as the load left it. A generic consumer gets
  // the recipient button enabled, even when an F5 load fails.
  const auto consumidor = [this] {
    return m_estado.dest && m_estado.dest->_xNome.toUpper().contains(QLatin1String("CONSUMIDOR"));
  };
  const int codigo = EdtCdDestinatario->text().trimmed().toInt();
  if (tipo == TipoF5 || tipo == TipoF6 || tipo == TipoF8) {
    if (tipo == TipoF5 && nfceJaUtilizada(numero)) return;
    const QString data = tipo == TipoF5 ? perguntarDataEmissaoCupom(numero) : QString();
    if (m_tela.carregarPedidoCupomFiscalSelecionado(numero, tipo, codigo, data)) {
      travar(EdtCdDestinatario, true);
      if (consumidor()) BtnDestinatario->setEnabled(true);
    } else if (tipo == TipoF5 && consumidor()) {
      BtnDestinatario->setEnabled(true);
    }
  } else if (tipo == TipoF7 && CbxNatureza->currentIndex() == 1) {
    // A customer return under F7 loads with the fixed kind 2 instead of its own index, and without
    // the date question.
    if (m_tela.carregarPedidoCupomFiscalSelecionado(numero, 2, codigo, QString())) {
      travar(EdtCdDestinatario, true);
      BtnDestinatario->setEnabled(false);
    }
  } else if (tipo == TipoF9 || tipo == TipoF12) {
    if (m_tela.carregarPrevendaSelecionada(numero.toInt())) {
      travar(EdtCdDestinatario, true);
      BtnDestinatario->setEnabled(false);
    }
  }
}
