/*
 * Prepares persons for sales and fiscal documents. A customer is loaded first and then given its
 * main address, whose texts pass through limparTexto. Loyalty points come from net purchases in a
 * date window multiplied by the customer's factor, and are counted just for customers that pass
 * isClienteFidelizado. The supplier test is a separate lookup that runs its own query.
 */
#include "domain/neg/NEGPessoa.h"

#include "domain/neg/NEGFidelidade.h"
#include "platform/db/Query.h"

namespace {

// Both strings are parallel tables and must keep the same length and order: É stands at index 7 of
// the first, so it becomes the E at index 7 of the second. Characters not listed pass unchanged.
QChar semAcento(QChar c) {
  static const QString com = QStringLiteral("ÀÁÂÃÄÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜàáâãäçèéêëìíîïñòóôõöùúûü");
  static const QString sem = QStringLiteral("AAAAACEEEEIIIINOOOOOUUUUaaaaaceeeeiiiinooooouuuu");
  const int i = com.indexOf(c);
  return i < 0 ? c : sem.at(i);
}

}  // namespace

// The loop blanks & before quotes are expanded; the other way round, the & of &quot; would be
// lost. For example, D'Ávila <"Sá"> becomes D Avila, two spaces, &quot;Sa&quot; and a final space.
QString TNEGEndereco::limparTexto(const QString& texto) {
  QString r;
  r.reserve(texto.size());
  for (QChar c : texto) {
    if (c == QLatin1Char('&') || c == QLatin1Char('<') || c == QLatin1Char('>')) r += QLatin1Char(' ');
    else r += semAcento(c);
  }
  r.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
  r.replace(QLatin1Char('\''), QLatin1Char(' '));
  return r;
}

std::unique_ptr<TEndereco> TNEGEndereco::GetEnderecoPrincipal(db::Connection& c, int cdPessoa) {
  auto e = TDAOEndereco::GetEnderecoPrincipal(c, cdPessoa);
  e->nmLogradouro = limparTexto(e->nmLogradouro);
  e->dsComplemento = limparTexto(e->dsComplemento);
  e->dsBairro = limparTexto(e->dsBairro);
  e->dsCidade = limparTexto(e->dsCidade);
  return e;
}

std::unique_ptr<TCliente> TNEGCliente::getCliente(db::Connection& c, int codigoCliente, bool somenteAtivo) {
  auto cl = TDAOCliente::getCliente(c, codigoCliente, somenteAtivo);
  // The address is looked up by the code of the loaded record, and just when a customer was found.
  if (cl) cl->endereco = TNEGEndereco::GetEnderecoPrincipal(c, cl->codigo);
  return cl;
}

// The null test must stay first, since the others read through the pointer.
// GetTotalPontosClienteFidelidade relies on this to use fator unchecked.
bool TNEGCliente::isClienteFidelizado(const TCliente* cliente) {
  return cliente && cliente->dtFidelizacao.isValid() && cliente->fator != nullptr;
}

int TNEGCliente::GetTotalPontosClienteFidelidade(db::Connection& c, const TCliente* cliente, const QDateTime& agora) {
  if (!isClienteFidelizado(cliente)) return 0;
  const QDate inicio = TNEGUsoPontos::GetUltimaDataDeUsoDePontos(c, *cliente, agora.date());
  // The window ends the day before agora, so today's purchases earn nothing yet.
  const Currency liquido = GetValorLiquidoComprasCliente(c, inicio, agora.addDays(-1).date(), *cliente);
  // Rounded to whole points before the scale is divided out: 248.00 at a factor of 0.05 gives
  // 12.40, then 12.
  const Currency pontos = (liquido * cliente->fator->vlFator).arredondado(0);
  return static_cast<int>(pontos.raw() / Currency::Escala);
}

bool TNEGFornecedor::destinatarioEhFornecedor(db::Connection& c, const QString& codigoDestinatario) {
  bool ok = false;
  const int codigo = codigoDestinatario.trimmed().toInt(&ok);
  // Empty, non-numeric or out-of-range codes end here without a query; " 42 " is accepted because
  // it is trimmed first.
  if (!ok) return false;
  db::Query q(c, QStringLiteral("SELECT cdPessoa FROM Fornecedor WHERE cdPessoa = :codigoDestinatario"));
  q.bind(QStringLiteral("codigoDestinatario"), codigo).exec();
  return q.next();
}
