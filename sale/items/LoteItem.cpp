/*
 * Attaches lots with their expiry dates to the items of a sale and warns about goods expired or
 * close to it. A lot comes from a number already informed, from the order being imported, or from
 * the selection window. Items are found by their number in the sale's list, and each lot is handed
 * over to its item, which then owns it. Several database or window failures are swallowed, so that
 * the entry of the item can go on.
 */
#include "sale/items/LoteItem.h"

#include "domain/schema/Servidor.h"
#include "platform/core/Arredondamento.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"
#include "sale/items/AmbienteItens.h"
#include "sale/items/GradeItens.h"

// The limits are inclusive: a product expiring today has 0 days left and gets the second text, as
// does one with 10 days, while 11 days give no warning. Yesterday's date counts as expired. An
// invalid date on either side gives no warning.
std::optional<QString> LoteItem::avisoDeValidade(const QString& descricao, const QDate& validade, const QDate& hoje) {
  if (!validade.isValid() || !hoje.isValid()) return std::nullopt;
  const qint64 dias = hoje.daysTo(validade);
  if (dias < 0) return QStringLiteral("O produto ") + descricao + QStringLiteral(" , está com a validade vencida.");
  if (dias <= 10)
    return QStringLiteral("O produto ") + descricao + QStringLiteral(" , está com a validade próxima de vencer. Restam ") +
           QString::number(dias) + QStringLiteral(" dias.");
  return std::nullopt;
}

// Today's date is taken from the database server, not from this machine's clock. If it cannot be
// read the warning is dropped.
void LoteItem::avisarValidade(const QString& descricao, const QDate& validade) {
  QDate hoje;
  try {
    hoje = esquema::dataHoraServidor(m_a.conexao).date();
  } catch (const std::exception&) {
    return;
  }
  if (const auto aviso = avisoDeValidade(descricao, validade, hoje)) ui::warning(*aviso, ui::captions::atencao());
}

// True when the item is a product with at least one lot on file and its dsOcultarLote is not "1".
// The flag belongs to the product and is the same in every joined row, so reading the first row is
// enough. Complementary and service notes outside the counter never ask for lots.
bool LoteItem::existeLoteParaEsteProduto(const QString& codigo, int numero) {
  const int nat = m_a.natureza();
  if (!m_a.balcao() && (nat == natureza::Complementar || nat == natureza::Servicos)) return false;
  const TItemNF* item = TItemNF::retonrarItemNF(m_a.estado.listas, numero);
  if (!m_a.visao.loteValidade() || !item || !item->_isProduto) return false;
  auto q = m_a.conexao.query(QStringLiteral(
      "SELECT P.dsOcultarLote FROM Produto P INNER JOIN IteLote L ON L.cdProduto = P.cdProduto "
      "WHERE P.cdProduto = :codigoProduto"));
  q.bind(QStringLiteral("codigoProduto"), codigo.toInt()).exec();
  return q.next() && q.text(QStringLiteral("dsOcultarLote")).trimmed() != QLatin1String("1");
}

// Answers true on every path, also when the item or a lot with stock is not found; in those cases
// no lot is attached.
bool LoteItem::adicionarLoteInformado(int numero, const QString& lote) {
  TItemNF* item = TItemNF::retonrarItemNF(m_a.estado.listas, numero);
  if (!item) return true;
  // One lot number may be stored in several rows. Rows with equal dates are summed, so 5 and 3
  // make 8, and only the group with the earliest expiry is used below.
  auto q = m_a.conexao.query(QStringLiteral(
      "SELECT validade, dtFabricacao, SUM(nrQtd) AS quantidade FROM IteLote WHERE cdProduto = :codigoProduto "
      "AND nrLote = :nrLote AND nrQtd > 0 GROUP BY validade, dtFabricacao ORDER BY validade"));
  q.bind(QStringLiteral("codigoProduto"), item->_codigo.toInt()).bind(QStringLiteral("nrLote"), lote).exec();
  if (!q.next()) return true;
  const QDate validade = q.date(QStringLiteral("validade"));
  const QDate fabricacao = q.date(QStringLiteral("dtFabricacao"));
  const double estoque = q.real(QStringLiteral("quantidade"));
  avisarValidade(item->_descricao, validade);
  // A shortage warns in any case, but the sale and the row are marked only when negative stock is
  // not allowed. The lot is attached all the same, with the item's whole quantity.
  if (estoque < item->_quantidade) {
    ui::warning(QStringLiteral("A quantidade do produto ") + item->_descricao +
                    QStringLiteral(" , é maior que a quantidade disponível deste lote."),
                QStringLiteral("Será necessário refazer a pré-venda"));
    if (m_a.estado.vEstqNegativo != QLatin1String("S")) {
      m_a.estado.loteComEstoqueNegativo = true;
      m_a.visao.definirCelula(m_a.estado.isNFC ? 0 : m_a.visao.abaDaVenda(), numero, GradeItens::Status,
                              QStringLiteral("Sem estoque"));
    }
  }
  auto l = std::make_unique<TLoteValidade>();
  l->_nLote = lote;
  l->_qLote = item->_quantidade;
  l->_vPMC = getPrecoMaximoConsumidor(item->_codigo.toInt());
  l->_dFab = QDateTime(fabricacao, QTime(0, 0));
  l->_dVal = QDateTime(validade, QTime(0, 0));
  // This path lets the lot change the stock, whereas a lot taken from an imported order is added
  // with the flag off.
  l->_flAlterarEstoque = true;
  item->Add(std::move(l));
  return true;
}

// For an imported order the lot is looked up first, and the selection window opens only when none
// of its rows fits. Does nothing on the counter or for a note loaded from XML, whose items keep
// the lots they have.
void LoteItem::subirTelaLoteValidade(int numero) {
  if (m_a.balcao() || m_a.estado.notaCarregadaDoXML) return;
  TItemNF* item = TItemNF::retonrarItemNF(m_a.estado.listas, numero);
  if (!item) return;
  if (m_a.tipoLancamento() == lancamento::PedidoProdutos) {
    auto q = m_a.conexao.query(QStringLiteral(
        "SELECT I.nrLote, I.dsValidade, L.dtFabricacao, L.validade FROM IteLcto I INNER JOIN IteLote L "
        "ON L.nrLote = I.nrLote AND L.cdProduto = I.cdProduto WHERE I.dsLancamento = :lancto AND I.dsStatus = 'F' "
        "AND I.cdProduto = :codigoProduto"));
    q.bind(QStringLiteral("lancto"), m_a.dialogos ? m_a.dialogos->numeroDoLancamento() : QString())
        .bind(QStringLiteral("codigoProduto"), item->_codigo.toInt()).exec();
    while (q.next()) {
      const QDate validade = QDate::fromString(q.text(QStringLiteral("dsValidade")), QStringLiteral("dd/MM/yyyy"));
      // The join matches the lot number and product only, and the order keeps its expiry as
      // dd/MM/yyyy text. Comparing the dates picks the right row when the same number exists with
      // another expiry.
      if (q.date(QStringLiteral("validade")) != validade || q.text(QStringLiteral("nrLote")).trimmed().isEmpty()) continue;
      avisarValidade(item->_descricao, validade);
      auto l = std::make_unique<TLoteValidade>();
      l->_nLote = q.text(QStringLiteral("nrLote"));
      l->_qLote = item->_quantidade;
      l->_vPMC = getPrecoMaximoConsumidor(item->_codigo.toInt());
      l->_dFab = QDateTime(q.date(QStringLiteral("dtFabricacao")), QTime(0, 0));
      l->_dVal = QDateTime(validade, QTime(0, 0));
      l->_flAlterarEstoque = false;
      item->Add(std::move(l));
      // The first fitting row ends the search, so the item gets a single lot and no window opens.
      return;
    }
  }
  // A failing window leaves the item without a new selection but does not interrupt the sale.
  try {
    m_a.janelas.selecionarLotes(*item);
  } catch (const std::exception&) {
  }
}

// The result tells whether the consigned-note case applies, not whether a note was chosen: it
// stays true if the window fails. The CFOP must be exactly 1918 or 2918, and the issuer must be
// listed in the rule.
bool LoteItem::subirTelaConsiganados(int numero) {
  const QString cfop = m_a.visao.texto(CampoItem::CFOP);
  if (m_a.balcao() || !m_a.cnpjNaRegra("notasConsignadas") ||
      (cfop != QLatin1String("1918") && cfop != QLatin1String("2918")))
    return false;
  try {
    m_a.janelas.referenciarNotasConsignadas(m_a.visao.texto(CampoItem::Codigo), m_a.visao.texto(CampoItem::Descricao),
                                            numero);
  } catch (const std::exception&) {
  }
  return true;
}

// Only products with an Anvisa code are looked up; for others the answer is 0 without a message. A
// registered product priced 0 also gives 0, but asks the user to correct its record. A failed
// query gives 0 as well.
double LoteItem::getPrecoMaximoConsumidor(int codigo) {
  try {
    auto q = m_a.conexao.query(QStringLiteral(
        "SELECT PrecoMaxConsumidor FROM Produto WHERE cdProduto = :cd AND COALESCE(cdAnvisa, '') <> ''"));
    q.bind(QStringLiteral("cd"), codigo).exec();
    if (!q.next()) return 0;
    const double preco = ArredondarMoeda(q.real(QStringLiteral("PrecoMaxConsumidor")));
    if (preco == 0)
      ui::warning(QStringLiteral("O produto codigo: ") + QString::number(codigo) +
                      QStringLiteral(", está sem o Preço Máximo ao Consumidor. Fazer a correção no seu cadastro"),
                  ui::captions::aviso());
    return preco;
  } catch (const std::exception&) {
    return 0;
  }
}
