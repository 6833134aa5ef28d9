#include "sale/imports/ConsultasImportacao.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace importacao {

namespace {
QString numero(int n) { return QString::number(n); }
}  // namespace

bool marcarPrevendaEmUso(db::Connection& c, int nrOrcamento, bool condicional) {
  const QString sql = condicional ? QStringLiteral("UPDATE Orcamento SET dsEmUso = 'S' WHERE nrOrcamento = :nrOrcamento "
                                                   "AND COALESCE(dsEmUso, 'N') <> 'S'")
                                  : QStringLiteral("UPDATE Orcamento SET dsEmUso = 'S' WHERE nrOrcamento = :nrOrcamento");
  try {
    db::Transaction t(c, db::Lock::Write);
    db::Query q(c, sql);
    q.bind(QStringLiteral("nrOrcamento"), numero(nrOrcamento)).exec();
    const bool marcou = q.rowsAffected() > 0;
    t.commit();
    return marcou || !condicional;
  } catch (const std::exception&) {
    // Only a mark that guards the import may stop it.
    if (condicional) throw;
    return true;
  }
}

void DesbloqueiaAlteracaoPreVenda(db::Connection& c, int nrOrcamento) {
  if (nrOrcamento <= 0) return;
  try {
    db::Transaction t(c, db::Lock::Write);
    db::Query q(c, QStringLiteral("UPDATE Orcamento SET dsEmUso = 'N' WHERE nrOrcamento = :nrOrcamento "
                                  "AND COALESCE(dsImpresso, '') <> 'S'"));
    q.bind(QStringLiteral("nrOrcamento"), numero(nrOrcamento)).exec();
    t.commit();
  } catch (const std::exception&) {
    // The mark stays; the pre-sale is freed with the next sale that holds it.
  }
}

std::optional<MarcaPrevenda> lerMarcaPrevenda(db::Connection& c, int nrOrcamento) {
  db::Query q(c, QStringLiteral("SELECT dsEmUso, Conferido FROM Orcamento WHERE nrOrcamento = :nrOrcamento"));
  q.bind(QStringLiteral("nrOrcamento"), numero(nrOrcamento)).exec();
  if (!q.next()) return std::nullopt;
  return MarcaPrevenda{q.text(QStringLiteral("dsEmUso")) == QLatin1String("S"), q.integer(QStringLiteral("Conferido")) != 0};
}

bool existeComandaAbertaDaPrevenda(db::Connection& c, int nrOrcamento) {
  db::Query q(c, QStringLiteral("SELECT 1 FROM Comanda WHERE nrOrcamento = :nr AND finalizada = 0"));
  q.bind(QStringLiteral("nr"), numero(nrOrcamento));
  return q.scalar().isValid();
}

bool osNaoFinalizada(db::Connection& c, int nrOrcamento) {
  db::Query q(c, QStringLiteral("SELECT nrObjeto, dsFlag FROM Orcamento WHERE nrOrcamento = :nr"));
  q.bind(QStringLiteral("nr"), numero(nrOrcamento)).exec();
  return q.next() && q.integer(QStringLiteral("nrObjeto")) > 0 && q.text(QStringLiteral("dsFlag")) == QLatin1String("5");
}

bool prevendaTemDescontoNosItens(db::Connection& c, int nrOrcamento) {
  db::Query q(c, QStringLiteral("SELECT SUM(valorDesconto) AS valorDesconto FROM IteOrcamento "
                                "WHERE COALESCE(dsSituacao, '') <> 'S' AND nrOrcamento = :nr"));
  q.bind(QStringLiteral("nr"), numero(nrOrcamento)).exec();
  return q.next() && q.real(QStringLiteral("valorDesconto")) != 0;
}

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
  p.email = q.text(QStringLiteral("dsEmailNfe")).remove(QChar(31));
  p.suframa = q.text(QStringLiteral("dsSUFRAMA")).remove(QChar(31));
  q.finish();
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

VencimentoCliente PegaVencimento(db::Connection& c, int cdPessoa) {
  db::Query q(c, QStringLiteral("SELECT nrDiaVenc, nrDiaVenc2, dsPublicoPrivado FROM Cliente WHERE cdPessoa = :cd"));
  q.bind(QStringLiteral("cd"), cdPessoa).exec();
  VencimentoCliente v;
  if (q.next()) {
    v.nrDiaVenc = q.integer(QStringLiteral("nrDiaVenc"));
    v.nrDiaVenc2 = q.integer(QStringLiteral("nrDiaVenc2"));
    v.dsPublicoPrivado = q.text(QStringLiteral("dsPublicoPrivado"));
  }
  return v;
}

}  // namespace importacao
