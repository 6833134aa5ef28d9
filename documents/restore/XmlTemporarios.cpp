/*
 * Moves stored XML out to a folder and brings a folder of XML back into the database. For the way
 * back, LerXML rebuilds one note at a time in the shared EstadoPrincipal, and that state is the
 * source for saving: a new note goes in whole, a known one receives only the parts it lacks. The
 * screen must be cleared between notes because they all pass through the same state. ResumoLote
 * gathers the outcome across the run.
 */
#include "documents/restore/XmlTemporarios.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "documents/restore/RestauracaoXml.h"
#include "payment/model/PagamentoAtual.h"
#include "platform/core/GravacaoArquivo.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "sale/state/EstadoPrincipal.h"

QString ResumoLote::mensagem() const {
  QString m = QStringLiteral("Inseridas : ") + QString::number(inseridas) + QStringLiteral(" e alterado a chave de ") +
              QString::number(chavesAlteradas) + QStringLiteral(" NFCe ") + QStringLiteral(" Número da ultima nota: ") +
              ultimaNota;
  if (!naoSalvas.isEmpty()) m += QStringLiteral("\nNão salvas: ") + naoSalvas.join(QStringLiteral(", "));
  return m;
}

// Returns how many files were written. A stored XML qualifies when no sale issued in the period
// has its number, person and status: the left join then yields a null sale.
int XmlTemporarios::exportar(const QDate& inicio, const QDate& fim, const QString& modelo, const QString& pasta,
                             const std::function<void(int)>& posicao) {
  // Whole days: a note issued in the afternoon of the last day is in the period.
  db::Query q(m_c, QStringLiteral(
      "SELECT X.arquivo, X.chaveacesso, X.dsModelo FROM xml_emitidos X LEFT JOIN (SELECT dsLancamento, dsStatus, cdPessoa "
      "FROM Lancto WHERE dtEmissao >= :dtIni1 AND dtEmissao < :dtFin1) L ON L.dsLancamento = X.dsLancamento AND "
      "L.cdPessoa = X.cdPessoa AND L.dsStatus = X.dsStatus WHERE L.dsLancamento IS NULL AND X.dtemissao >= :dtIni2 AND "
      "X.dtemissao < :dtFin2 ORDER BY X.dsModelo, X.dsLancamento"));
  // The end is exclusive and one day later: a period of 1 to 31 May reads from 1 May up to, but
  // not including, 1 June. Sales and stored XML use the same window.
  q.bind(QStringLiteral("dtIni1"), inicio).bind(QStringLiteral("dtFin1"), fim.addDays(1));
  q.bind(QStringLiteral("dtIni2"), inicio).bind(QStringLiteral("dtFin2"), fim.addDays(1)).exec();
  static const QRegularExpression chaveValida(QStringLiteral("^\\d{44}$"));
  int numero = 0, escritos = 0;
  while (q.next()) {
    // Counts rows of every model, not files. With model 65 chosen and rows 55, 55, 65, the first
    // position reported is 3, while escritos ends at 1 if that file is written.
    ++numero;
    if (q.text(QStringLiteral("dsModelo")) != modelo) continue;
    if (posicao) posicao(numero);
    // The key names the file: only a key of 44 digits, so no stored text chooses the path.
    const QString chave = q.text(QStringLiteral("chaveacesso")).trimmed();
    if (!chaveValida.match(chave).hasMatch()) continue;
    // An empty result from the writer is taken as success; a file that could not be written is
    // left out of the count and the loop continues.
    if (gravarArquivoInteiro(QDir(pasta).filePath(chave + QStringLiteral(".xml")), q.text(QStringLiteral("arquivo")).toUtf8())
            .isEmpty())
      ++escritos;
  }
  return escritos;
}

ResumoLote XmlTemporarios::restaurar(const QStringList& arquivos, const std::function<void(int)>& posicao) {
  ResumoLote r;
  int numero = 0;
  for (const QString& arquivo : arquivos) {
    if (posicao) posicao(++numero);
    // False means the file gave no note to save, and it ends the batch; a note that was read but
    // not saved returns true and lets the next file run.
    if (!restaurarArquivo(arquivo, r)) break;
  }
  // Repeated here because restaurarArquivo leaves before its own reset when a file gives no note.
  m_e.emissao.nfceOffline = false;
  return r;
}

bool XmlTemporarios::restaurarArquivo(const QString& arquivo, ResumoLote& r) {
  const QString nome = QFileInfo(arquivo).fileName();
  // Cleared first so that a number left by the previous file cannot pass for this one's in the
  // test below.
  m_e.numeroDaNota.clear();
  bool lido = false;
  try {
    // Called without messages, so the payments come from the file and the seller is settled
    // without a question.
    lido = m_restauracao.LerXML(arquivo, false);
  } catch (const std::exception&) {
    lido = false;
  }
  if (!lido || m_e.numeroDaNota.isEmpty() || !m_e.notaCarregadaDoXML) {
    r.naoSalvas << nome;
    return false;
  }
  const bool nfe = !m_e.isNFC;
  // The off-line mark concerns only NFC-e, so an NF-e must not be saved with one left standing.
  if (nfe) m_e.emissao.nfceOffline = false;
  const QString modelo = nfe ? QStringLiteral("55") : QStringLiteral("65");
  const QString numero = m_e.numeroDaNota;
  // Without a recipient the person code is 0, and the searches below run with that.
  const int pessoa = m_e.dest ? m_e.dest->_CODIGO.toInt() : 0;
  // A database that fails on one note leaves it unsaved and named in the summary; the batch goes on.
  try {
    salvarNoBanco(numero, modelo, pessoa, nome, r);
  } catch (const std::exception&) {
    r.naoSalvas << nome;
  }
  // Records the last note read, even if saving it failed; such a note is also listed by file name.
  r.ultimaNota = numero;
  // The rebuilt note never stays on the sale screen, saved or not.
  try {
    // A failure while clearing is swallowed so that it does not stop the remaining files.
    m_s.limparTela(nfe);
  } catch (const std::exception&) {
  }
  m_e.emissao.nfceOffline = false;
  return true;
}

// Saves the note now in the state. A false result or an exception from saving puts the file's name
// in the summary.
void XmlTemporarios::salvarNoBanco(const QString& numero, const QString& modelo, int pessoa, const QString& nome,
                                   ResumoLote& r) {
  if (notaExisteNoBanco(numero, modelo, pessoa)) {
    // True means the part is missing and has to be written. A stored note with items but without
    // instalments or XML gives false, true, true when a payment is loaded. All three are asked
    // before anything is written.
    const bool itens = notaSemItens(numero, modelo, pessoa), financeiro = notaSemFinanceiro(numero, modelo, pessoa),
               xml = notaSemXml(numero, modelo, pessoa);
    bool salvo = true;
    if (itens || financeiro || xml) {
      try {
        m_s.salvarPartes(itens, financeiro, xml);
      } catch (const std::exception&) {
        salvo = false;  // rolled back: not a repaired note
      }
    }
    // Runs after the parts are saved, so an XML row added a moment ago also takes the key, and it
    // runs as well when nothing was missing.
    if (salvo && atualizarChaveXmlEmitido(numero, modelo, pessoa, m_e.emissao.chaveAcessoNF)) ++r.chavesAlteradas;
    if (!salvo) r.naoSalvas << nome;
  } else if (m_s.salvarNotaInteira()) {
    ++r.inseridas;
  } else {
    r.naoSalvas << nome;
  }
}

// Binds the same three names each time, so a statement passed here must use CODIGO, NUMERO and
// MODELO. Only the presence of a row counts.
bool XmlTemporarios::existe(const QString& sql, const QString& numero, const QString& modelo, int pessoa) {
  db::Query q(m_c, sql);
  q.bind(QStringLiteral("CODIGO"), pessoa).bind(QStringLiteral("NUMERO"), numero).bind(QStringLiteral("MODELO"), modelo);
  return q.exec().next();
}

bool XmlTemporarios::notaExisteNoBanco(const QString& numero, const QString& modelo, int pessoa) {
  return existe(QStringLiteral("SELECT dsLancamento FROM Lancto WHERE cdPessoa = :CODIGO AND dsLancamento = :NUMERO AND "
                               "dsModelo = :MODELO"),
                numero, modelo, pessoa);
}

bool XmlTemporarios::notaSemItens(const QString& numero, const QString& modelo, int pessoa) {
  // The item rows are matched to the sale by person, status and number, and the model is tested on
  // the sale, so items of another model's note with the same number are not taken for this one's.
  return !existe(QStringLiteral("SELECT I.dsLancamento FROM IteLcto I INNER JOIN Lancto L ON L.cdPessoa = I.cdPessoa AND "
                                "L.dsStatus = I.dsStatus AND L.dsLancamento = I.dsLancamento WHERE L.cdPessoa = :CODIGO AND "
                                "L.dsLancamento = :NUMERO AND L.dsModelo = :MODELO"),
                 numero, modelo, pessoa);
}

bool XmlTemporarios::notaSemFinanceiro(const QString& numero, const QString& modelo, int pessoa) {
  // Without a payment in memory there is nothing to write, so the part is not reported as missing
  // and the query is skipped.
  return pagamentoAtual() &&
         !existe(QStringLiteral("SELECT P.dsLancamento FROM Parcela P INNER JOIN Lancto L ON L.cdPessoa = P.cdPessoa AND "
                                "L.dsStatus = P.dsStatus AND L.dsLancamento = P.dsLancamento WHERE L.cdPessoa = :CODIGO AND "
                                "L.dsLancamento = :NUMERO AND L.dsModelo = :MODELO"),
                 numero, modelo, pessoa);
}

bool XmlTemporarios::notaSemXml(const QString& numero, const QString& modelo, int pessoa) {
  // The stored XML has its own model column, so it is searched directly, without going through the
  // sale.
  return !existe(QStringLiteral("SELECT dsLancamento FROM xml_emitidos WHERE cdPessoa = :CODIGO AND dsLancamento = :NUMERO "
                                "AND dsModelo = :MODELO"),
                 numero, modelo, pessoa);
}

bool XmlTemporarios::atualizarChaveXmlEmitido(const QString& numero, const QString& modelo, int pessoa,
                                              const QString& chave) {
  try {
    // A transaction of its own, opened once the saving of the parts has returned, so a failure
    // here does not undo them.
    db::Transaction tx(m_c, db::Lock::Write);
    m_c.query(QStringLiteral("UPDATE xml_emitidos SET chaveAcesso = :chaveAcesso WHERE cdPessoa = :CODIGO AND "
                             "dsLancamento = :NUMERO AND dsModelo = :MODELO"))
        .bind(QStringLiteral("chaveAcesso"), chave)
        .bind(QStringLiteral("CODIGO"), pessoa)
        .bind(QStringLiteral("NUMERO"), numero)
        .bind(QStringLiteral("MODELO"), modelo)
        .exec();
    tx.commit();
  } catch (const std::exception&) {
    // The key stays as it was; the repair of the note's rows still counts.
  }
  return true;
}
