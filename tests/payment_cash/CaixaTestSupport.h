#pragma once
// A migrated database, the station's login values and a voucher printer that keeps what it got.
#include <QSqlRecord>

#include "payment/cash/MovimentosCaixa.h"
#include "payment_windows/PagamentoTestSupport.h"

namespace caixatest {

struct ComprovanteGuardado : ComprovanteCaixa {
  QStringList impressos;  // title | label | reason | number | amount
  void impressaoSuprimSangriaAbertura(const QString& t, const QString& r, const QString& m, const QString& n,
                                      Currency v) override {
    impressos << QStringList{t, r, m, n, v.toString()}.join(QStringLiteral(" | "));
  }
};

class CaixaBase : public pagamentotest::JanelaPagamentoBase {
 protected:
  ContextoCaixa contexto{QStringLiteral("7"), QStringLiteral("16/12/2026"), QStringLiteral("3"), QStringLiteral("2"),
                         false, QStringLiteral("EPSON"), QStringLiteral("MARIA")};
  ComprovanteGuardado comprovante;
  QString cupom = QStringLiteral("004512");
  DependenciasCaixa dependencias(db::Connection& c) {
    return {&c, [this] { return contexto; }, &comprovante, [this](const QString&) { return cupom; }};
  }
  TCaixaMovimentos caixaDe(db::Connection& c) { return TCaixaMovimentos(dependencias(c)); }
  // The first row's columns as text (integers and texts only), "|" between them.
  QString linha(const QString& sql) {
    db::Query q = conn().query(sql);
    q.exec();
    if (!q.next()) return QStringLiteral("<nenhuma>");
    QStringList campos;
    const QSqlRecord r = q.qt().record();
    for (int i = 0; i < r.count(); ++i) campos << q.text(r.fieldName(i));
    return campos.join(QLatin1Char('|'));
  }
  // A money column read as AS v.
  Currency dinheiro(const QString& sql) {
    db::Query q = conn().query(sql);
    q.exec();
    return q.next() ? q.currency(QStringLiteral("v")) : Currency::fromInt(-999);
  }
};

}  // namespace caixatest
