/*
 * Reads what an import needs from the database and keeps the mark that a pre-sale is in use. The
 * mark is dsEmUso: one function sets it, one reads it and one clears it, and the two that write
 * open their own write transaction. The others only query and let database errors reach the
 * caller. A missing row is an ordinary answer, given as nullopt, false, an empty list or a bare
 * "|".
 */
#include "sale/imports/ConsultasImportacao.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace importacao {

namespace {
// Pre-sale numbers are bound as text, person codes as integers. In lerDocumento() the parameter of
// the same name hides this helper.
QString numero(int n) { return QString::number(n); }
}  // namespace

// With `condicional` the test and the mark are one UPDATE, so of two tills asking for the same
// pre-sale only the first changes a row; the second gets false. Without it the mark is a courtesy
// and the answer is true even when nothing was written.
bool marcarPrevendaEmUso(db::Connection& c, int nrOrcamento, bool condicional) {
  // A null dsEmUso counts as free; without COALESCE the comparison with null would not be true and
  // such a pre-sale could never be claimed.
  const QString sql = condicional ? QStringLiteral("UPDATE Orcamento SET dsEmUso = 'S' WHERE nrOrcamento = :nrOrcamento "
                                                   "AND COALESCE(dsEmUso, 'N') <> 'S'")
                                  : QStringLiteral("UPDATE Orcamento SET dsEmUso = 'S' WHERE nrOrcamento = :nrOrcamento");
  try {
    db::Transaction t(c, db::Lock::Write);
    db::Query q(c, sql);
    q.bind(QStringLiteral("nrOrcamento"), numero(nrOrcamento)).exec();
    const bool marcou = q.rowsAffected() > 0;
    t.commit();
    // A conditional false means no row changed: the pre-sale is already held or does not exist.
    return marcou || !condicional;
  } catch (const std::exception&) {
    // Only a mark that guards the import may stop it.
    if (condicional) throw;
    return true;
  }
}

// Zero or a negative number stands for no pre-sale, so callers need not test before releasing.
void DesbloqueiaAlteracaoPreVenda(db::Connection& c, int nrOrcamento) {
  if (nrOrcamento <= 0) return;
  try {
    db::Transaction t(c, db::Lock::Write);
    // A pre-sale with dsImpresso 'S' keeps its mark; a null dsImpresso is treated as not 'S' and
    // is released.
    db::Query q(c, QStringLiteral("UPDATE Orcamento SET dsEmUso = 'N' WHERE nrOrcamento = :nrOrcamento "
                                  "AND COALESCE(dsImpresso, '') <> 'S'"));
    q.bind(QStringLiteral("nrOrcamento"), numero(nrOrcamento)).exec();
    t.commit();
  } catch (const std::exception&) {
    // The mark stays; the pre-sale is freed with the next sale that holds it.
  }
}

// Nullopt tells a pre-sale that does not exist from one that is merely free. Anything but exactly
// "S" reads as free.
std::optional<MarcaPrevenda> lerMarcaPrevenda(db::Connection& c, int nrOrcamento) {
  db::Query q(c, QStringLiteral("SELECT dsEmUso, Conferido FROM Orcamento WHERE nrOrcamento = :nrOrcamento"));
  q.bind(QStringLiteral("nrOrcamento"), numero(nrOrcamento)).exec();
  if (!q.next()) return std::nullopt;
  return MarcaPrevenda{q.text(QStringLiteral("dsEmUso")) == QLatin1String("S"), q.integer(QStringLiteral("Conferido")) != 0};
}

// Asks by pre-sale, whereas Comandas::mesaComComandaAberta() asks by table.
bool existeComandaAbertaDaPrevenda(db::Connection& c, int nrOrcamento) {
  db::Query q(c, QStringLiteral("SELECT 1 FROM Comanda WHERE nrOrcamento = :nr AND finalizada = 0"));
  q.bind(QStringLiteral("nr"), numero(nrOrcamento));
  return q.scalar().isValid();
}

// Both conditions must hold, a positive nrObjeto and the flag "5"; a pre-sale that is not found
// gives false.
bool osNaoFinalizada(db::Connection& c, int nrOrcamento) {
  db::Query q(c, QStringLiteral("SELECT nrObjeto, dsFlag FROM Orcamento WHERE nrOrcamento = :nr"));
  q.bind(QStringLiteral("nr"), numero(nrOrcamento)).exec();
  return q.next() && q.integer(QStringLiteral("nrObjeto")) > 0 && q.text(QStringLiteral("dsFlag")) == QLatin1String("5");
}

// SUM without GROUP BY returns one row even when no item matches, so the answer rests on the value
// and not on next(). Items with dsSituacao 'S' are left out; those with null are counted.
bool prevendaTemDescontoNosItens(db::Connection& c, int nrOrcamento) {
  db::Query q(c, QStringLiteral("SELECT SUM(valorDesconto) AS valorDesconto FROM IteOrcamento "
                                "WHERE COALESCE(dsSituacao, '') <> 'S' AND nrOrcamento = :nr"));
  q.bind(QStringLiteral("nr"), numero(nrOrcamento)).exec();
  return q.next() && q.real(QStringLiteral("valorDesconto")) != 0;
}

// The code comes before the bar and the name after it. An unknown code gives just "|", so
// splitting at the bar still yields two parts, both empty.
QString CodigoENomeCliente(db::Connection& c, int codigo) {
  db::Query q(c, QStringLiteral("SELECT cdPessoa, nmPessoa FROM Pessoa WHERE cdPessoa = :cd"));
  q.bind(QStringLiteral("cd"), codigo).exec();
  if (!q.next()) return QStringLiteral("|");
  return q.text(QStringLiteral("cdPessoa")) + QLatin1Char('|') + q.text(QStringLiteral("nmPessoa"));
}

std::optional<PessoaDestinatario> lerPessoaDestinatario(db::Connection& c, int codigo) {
  db::Query q(c, QStringLiteral("SELECT ser, existir, dsEmailNfe, dsSUFRAMA FROM Pessoa WHERE cdPessoa = :cd"));
  q.bind(QStringLiteral("cd"), codigo).exec();
  if (!q.next()) return std::nullopt;
  PessoaDestinatario p;
  p.fisica = q.text(QStringLiteral("existir")) == QLatin1String("F");
  p.ser = q.text(QStringLiteral("ser"));
  // Character 31 is a non-printing control character; each occurrence is taken out of the e-mail
  // and the SUFRAMA number before they are used.
  p.email = q.text(QStringLiteral("dsEmailNfe")).remove(QChar(31));
  p.suframa = q.text(QStringLiteral("dsSUFRAMA")).remove(QChar(31));
  q.finish();
  // Only a person of kind "C" has the Cliente row read. For other kinds, or when that row is
  // missing, aVista and isento keep the defaults of PessoaDestinatario.
  if (p.ser == QLatin1String("C")) {
    db::Query k(c, QStringLiteral("SELECT DSVISTA, dsIsento FROM Cliente WHERE cdPessoa = :cd"));
    k.bind(QStringLiteral("cd"), codigo).exec();
    if (k.next()) {
      p.aVista = k.text(QStringLiteral("DSVISTA")) == QLatin1String("S");
      p.isento = k.text(QStringLiteral("dsIsento")) == QLatin1String("S");
    }
  }
  return p;
}

// Returns one line per item that is not cancelled, with the header's values repeated on each, and
// an empty list when nothing matches. `filtroStatus` goes into the SQL as it stands after the
// WHERE conditions, so it must be empty or bring its own leading AND.
std::vector<LinhaPedido> lerDocumento(db::Connection& c, const QString& numero, const char* filtroStatus,
                                      std::optional<int> pessoa, const QDate& emissao) {
  // Items are tied to their header by person, status and launch number together. The inner joins
  // drop an item whose product or tax code has no row. `valor` is the header's total: 100 plus 5
  // of surcharge less 10 of discount gives 95 on each line, so it must not be summed over the
  // lines. PrecoTrelvo is the acquisition cost times 1.1, so 10 gives 11.
  QString sql = QStringLiteral(
      "SELECT L.cdPessoa, L.dsLancamento, L.dsStatus, L.dsObs, I.cdProduto, I.nrQtd, I.vlUnitario, I.cdIteLcto, "
      "I.vlUnitario_Bruto, COALESCE(I.vlUnitario_Desc, I.vlUnitario) AS vlUnitario_Desc, L.dsLancamento_1, I.dsCFOP, "
      "A.dsFlag, COALESCE(L.vlValor, 0) + COALESCE(L.vlAcrescimo, 0) - COALESCE(L.vlDesconto, 0) AS valor, "
      "L.vlDesconto, L.cdComissao AS cdVendedor, L.nrChvAcesso, I.dsServico, "
      "COALESCE(P.nrCustoAquisicao, 0) * 1.1 AS PrecoTrelvo "
      "FROM Lancto L "
      "INNER JOIN IteLcto I ON I.cdPessoa = L.cdPessoa AND I.dsStatus = L.dsStatus AND I.dsLancamento = L.dsLancamento "
      "INNER JOIN Produto P ON P.cdProduto = I.cdProduto "
      "INNER JOIN Aliquotas A ON A.dsCodTributacao = P.dsCodTributacao "
      "WHERE L.dsLancamento = :N_LANCAMENTO AND I.dsCancelado IS NULL\n");
  // Each optional condition brings its own placeholder, so the binds below repeat the same tests;
  // the two must change together.
  if (pessoa) sql += QStringLiteral("and L.cdPessoa = :PESSOA \n");
  sql += QLatin1String(filtroStatus);
  // The range includes the start of the day and excludes the start of the next, so a document
  // issued at 23:59:59 is still found.
  if (emissao.isValid()) sql += QStringLiteral("\nand L.dtEmissao >= :DATA and L.dtEmissao < :DATA_FIM ");
  // The lines keep the order of the item codes.
  sql += QStringLiteral("\nORDER BY I.cdIteLcto");
  db::Query q(c, sql);
  q.bind(QStringLiteral("N_LANCAMENTO"), numero);
  if (pessoa) q.bind(QStringLiteral("PESSOA"), *pessoa);
  if (emissao.isValid())
    q.bind(QStringLiteral("DATA"), emissao.startOfDay()).bind(QStringLiteral("DATA_FIM"), emissao.addDays(1).startOfDay());
  q.exec();
  std::vector<LinhaPedido> linhas;
  while (q.next()) {
    LinhaPedido l;
    l.cdPessoa = q.integer(QStringLiteral("cdPessoa"));
    l.dsLancamento = q.text(QStringLiteral("dsLancamento"));
    l.dsStatus = q.text(QStringLiteral("dsStatus"));
    l.dsObs = q.text(QStringLiteral("dsObs"));
    l.cdProduto = q.text(QStringLiteral("cdProduto"));
    l.nrQtd = q.real(QStringLiteral("nrQtd"));
    l.vlUnitario = q.real(QStringLiteral("vlUnitario"));
    l.cdItelcto = q.integer(QStringLiteral("cdIteLcto"));
    l.vlUnitario_Bruto = q.real(QStringLiteral("vlUnitario_Bruto"));
    l.vlUnitario_Desc = q.real(QStringLiteral("vlUnitario_Desc"));
    l.dsLancamento_1 = q.text(QStringLiteral("dsLancamento_1")).trimmed();
    l.dsCFOP = q.text(QStringLiteral("dsCFOP"));
    l.dsFlag = q.text(QStringLiteral("dsFlag"));
    l.valor = q.real(QStringLiteral("valor"));
    l.vlDesconto = q.real(QStringLiteral("vlDesconto"));
    // The seller is read as text and converted; a blank or non-numeric code becomes 0.
    l.cdVendedor = q.text(QStringLiteral("cdVendedor")).trimmed().toInt();
    l.nrChvAcesso = q.text(QStringLiteral("nrChvAcesso"));
    l.dsServico = q.text(QStringLiteral("dsServico"));
    l.PrecoTrelvo = q.real(QStringLiteral("PrecoTrelvo"));
    linhas.push_back(l);
  }
  return linhas;
}

// Nullopt means there is no row with dsStatus 'E' for this launch; an empty string means the row
// exists but its model is blank.
std::optional<QString> modeloEmitido(db::Connection& c, const QString& lancamento) {
  db::Query q(c, QStringLiteral("SELECT dsModelo FROM xml_emitidos WHERE dsStatus = 'E' AND dsLancamento = :lancamento"));
  q.bind(QStringLiteral("lancamento"), lancamento).exec();
  if (!q.next()) return std::nullopt;
  return q.text(QStringLiteral("dsModelo")).trimmed();
}

}  // namespace importacao
