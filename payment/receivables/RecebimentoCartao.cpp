/*
 * Builds, checks and saves the card network's receivable. The card type picks a row of a fixed
 * table, which drives the rate column read from the database, the number of rows and the spacing
 * of due dates. The rows hold text as shown in the grid, so the save parses them again. It does
 * not repeat the checks, so conferirLinhasCartao has to pass beforehand.
 */
#include "payment/receivables/RecebimentoCartao.h"

#include <QDateTime>

#include "platform/helpers/RotinasTexto.h"
#include "payment/model/Parcelas.h"
#include "payment/windows/Valores.h"
#include "platform/core/DataBr.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

// Indexed by TipoCartao; the first entry stands for no type and keeps the index in step with the
// enum.
const DadosTipoCartao kTipos[] = {
    {"", "nrTaxa", 30, false},
    {"Crédito Vencimento", "nrTaxa", 30, false},
    {"Débito", "nrTaxa20", 1, false},
    {"Parc. Loja", "nrTaxa11", 30, true},
    {"Parc. ADM", "nrTaxa12", 30, false},
};

// Relies on the query naming its columns nome and codigo, as both callers do.
QStringList itens(db::Query& q) {
  QStringList r;
  while (q.next()) r << q.text(QStringLiteral("nome")).toUpper() + QStringLiteral(" | ") + q.text(QStringLiteral("codigo"));
  return r;
}

}  // namespace

const DadosTipoCartao& dadosTipoCartao(TipoCartao t) { return kTipos[int(t)]; }

QStringList nomesTiposCartao() {
  QStringList r;
  // Starts at 1 to leave out the entry without a type, so position 0 of the list is type 1.
  for (int t = 1; t <= 4; ++t) r << QString::fromUtf8(kTipos[t].nome);
  return r;
}

std::vector<LinhaCartao> linhasCartao(TipoCartao t, int parcelas, Currency valor, const QString& lancamento,
                                      const QDate& servidor) {
  const DadosTipoCartao& d = dadosTipoCartao(t);
  // For the other types the count passed in is ignored.
  const int n = d.escolheParcelas ? parcelas : 1;
  std::vector<LinhaCartao> r;
  if (n <= 0) return r;
  const QList<Currency> valores = dividirValor(valor, n);
  QDate vencimento = servidor;
  for (int i = 1; i <= n; ++i) {
    // Each due date steps from the one before. With 30 days, a server date of 1 March gives 31
    // March, then 30 April.
    vencimento = vencimento.addDays(d.dias);
    r.push_back({QString::number(i), lancamento + QLatin1Char('-') + QString::number(i) + QLatin1Char('/') + QString::number(n),
                 mascara2(valores[i - 1]), formatarData(vencimento)});
  }
  return r;
}

QString conferirLinhasCartao(const std::vector<LinhaCartao>& linhas) {
  const QString documento = QStringLiteral("Erro na digitação dos nº de documento!");
  std::optional<QDate> anterior;
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    const LinhaCartao& l = linhas[i];
    // A document is compared only with the row just above, and as typed, without trimming.
    if (l.documento.trimmed().isEmpty() || (i > 0 && l.documento == linhas[i - 1].documento)) return documento;
    const std::optional<QDate> data = lerData(l.vencimento);
    // Dates must rise strictly; an unreadable one gives the same message as one out of order.
    if (!data || (anterior && *data <= *anterior)) return QStringLiteral("Erro nas datas!");
    anterior = data;
  }
  return {};
}

QStringList administradorasCartao(db::Connection& c) {
  // The dialect's hint replaces both %1 marks, one after each table alias.
  db::Query q(c, QStringLiteral("SELECT Pe.nmPessoa AS nome, A.cdPessoa AS codigo FROM admCartao A%1 INNER JOIN Pessoa Pe%1 "
                                "ON Pe.cdPessoa = A.cdPessoa WHERE Pe.dsAtivo = 'S' ORDER BY A.Prioridade, Pe.nmPessoa DESC")
                     .arg(c.dialect().noLock()));
  q.exec();
  return itens(q);
}

QStringList cartoesDaAdministradora(db::Connection& c, int administradora) {
  // Codes below 10 are listed even when the person is not active.
  db::Query q(c, QStringLiteral("SELECT Pe.nmPessoa AS nome, C.cdPessoa AS codigo FROM Cartao C%1 INNER JOIN Pessoa Pe%1 "
                                "ON Pe.cdPessoa = C.cdPessoa WHERE C.idADM = :ADM AND (Pe.dsAtivo = 'S' OR Pe.cdPessoa < 10) "
                                "ORDER BY Pe.nmPessoa")
                     .arg(c.dialect().noLock()));
  q.bind(QStringLiteral("ADM"), administradora).exec();
  return itens(q);
}

std::optional<double> taxaDoCartao(db::Connection& c, int cartao, TipoCartao t) {
  // the column comes from the fixed table, never from input
  db::Query q(c, QStringLiteral("SELECT %1 AS taxa FROM Cartao%2 WHERE cdPessoa = :C")
                     .arg(QLatin1String(dadosTipoCartao(t).colunaTaxa), c.dialect().noLock()));
  q.bind(QStringLiteral("C"), cartao).exec();
  // No row means an unknown card, which the caller can tell apart from a rate of zero.
  if (!q.next()) return std::nullopt;
  return Currency::fromDouble(q.real(QStringLiteral("taxa"))).arredondado(2).toDouble();
}

// The rate is a percentage: 250.00 at 3.5 gives 8.75.
Currency descontoCartao(Currency valor, double taxa) { return (valor * taxa / Currency::fromInt(100)).arredondado(2); }

// The entry is written before its instalments and the commit comes last, so a failure midway
// leaves neither. The card's code serves both as the person and as the CDCONVENIO value.
void gravarRecebimentoCartao(db::Connection& c, const RecebimentoCartao& r) {
  const QDateTime emissao(r.emissao, QTime(0, 0));
  db::Transaction t(c, db::Lock::Write);
  db::Query l(c, QStringLiteral("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, cdComissao, dtEmissao, nrParcelas, vlValor, "
                                "dsUf, cdTipo, vlDesconto, vlAcrescimo, vlComissao, CDCONVENIO, dsFlag, cdTipoCartao) VALUES "
                                "(:L, :P, 'B', :OPERADOR, :E, :N, :V, 'SE', 22, :D, 0, 0, :P, 1, :TIPO)"));
  l.bind(QStringLiteral("L"), r.lancamento).bind(QStringLiteral("P"), r.cartao).bind(QStringLiteral("OPERADOR"), r.operador);
  l.bind(QStringLiteral("E"), emissao).bind(QStringLiteral("N"), int(r.linhas.size())).bind(QStringLiteral("V"), r.valor);
  // This fee is worked out on the whole value, while each instalment's is worked out on its own
  // value and rounded separately.
  l.bind(QStringLiteral("D"), descontoCartao(r.valor, r.taxa)).bind(QStringLiteral("TIPO"), int(r.tipo)).exec();
  for (const LinhaCartao& linha : r.linhas) {
    const Currency v = valorOuZero(linha.valor);
    db::Query p(c, QStringLiteral("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, nrParcelas, dsDocumento, vlValor, "
                                  "dtVencimento, vlAcrescimo, vlDesconto, vlAmortizado, dsObservacao) VALUES (:L, :P, 'B', :N, "
                                  ":DOC, :V, :VENC, 0, :D, 0, 'Recebimento de contas')"));
    p.bind(QStringLiteral("L"), r.lancamento).bind(QStringLiteral("P"), r.cartao).bind(QStringLiteral("N"), linha.parcela.toInt());
    // The stored document is cut to ten characters.
    p.bind(QStringLiteral("DOC"), RemoverTrecho(linha.documento, QStringLiteral(" ")).left(10)).bind(QStringLiteral("V"), v);
    // An unreadable date would become a null one here instead of stopping the save; the earlier
    // check rules that out.
    p.bind(QStringLiteral("VENC"), QDateTime(lerData(linha.vencimento).value_or(QDate()), QTime(0, 0)));
    p.bind(QStringLiteral("D"), descontoCartao(v, r.taxa)).exec();
  }
  t.commit();
}
