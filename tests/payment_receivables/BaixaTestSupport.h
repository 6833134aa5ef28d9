/*
 * Prepares a migrated database for settlement tests and lets them look at the result. A test adds
 * instalments with parcela, runs the settlement with cfg() and servicos, then reads rows back with
 * linha and dinheiro or looks at the recorded calls. falharEm makes a table refuse writes, so that
 * a test can see what remains after a failure in the middle, and semFalhas lifts that again.
 */
#pragma once
// A customer with open instalments of ordinary receivables and of credit, the shop's bank, and the
// settlement window's neighbours recorded.
#include <QSqlRecord>

#include "payment/receivables/TFrmReceberParcial.h"
#include "payment_windows/PagamentoTestSupport.h"

namespace baixatest {

using pagamentotest::R;

// Each call becomes one text in a single list, so a test can check the order across different
// services as well as the amounts.
struct ServicosGuardados : ServicosBaixaParcelas {
  QStringList chamadas;
  void registrarCheques(Currency t, int, const QString&) override { chamadas << "cheques " + t.toString(); }
  void receberCartao(Currency v, const QString& l) override { chamadas << "cartao " + v.toString() + " " + l; }
  ReciboBaixa recibo;  // the last one asked for
  void imprimirRecibo(const ReciboBaixa& r, bool texto) override {
    recibo = r;
    chamadas << QStringLiteral("recibo %1 %2").arg(r.numero, texto ? "texto" : "relatorio");
  }
  void calcularJuros(int c, const QString&) override { chamadas << "juros " + QString::number(c); }
};

class BaixaBase : public pagamentotest::JanelaPagamentoBase {
 protected:
  void SetUp() override {
    pagamentotest::JanelaPagamentoBase::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // checked here before the inserts run.
    if (IsSkipped() || HasFatalFailure()) return;
    // Code 9 is the customer that parcela writes its entries for.
    exec("INSERT INTO Pessoa (cdPessoa, nmPessoa, Ser, Existir) VALUES (9, 'JOAO DA SILVA', 'C', 'F')");
    exec("INSERT INTO P_Fisica (cdPessoa, dsCPF) VALUES (9, '12345678909')");
    // Type 1 is the one parcela gives to its entries.
    exec("INSERT INTO TpLancto (cdTipo, dsTipo, dsStatus) VALUES (1, 'VENDA', 'C')");
    exec("INSERT INTO Banco (cdBanco, nmBanco) VALUES ('001', 'BANCO DO BRASIL')");
    exec("INSERT INTO Conta (cdConta, cdBanco, nrAgencia, nrConta, ativo) VALUES (5, '001', '1234', '99887-1', 1)");
  }
  // An entry of the customer with one instalment; status "Y" makes it credit.
  void parcela(const QString& lanc, const char* valor, const QDate& venc, const QString& status = "N", int vendedor = 3) {
    // The entry is written before its instalment, and both carry the same status and dsLancamento.
    // The document is the entry's name plus "/1", so "A" gives "A/1".
    auto l = conn().query("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, cdTipo, cdComissao, dtEmissao) VALUES "
                          "(:L, 9, :S, 1, :V, :E)");
    l.bind("L", lanc).bind("S", status).bind("V", vendedor).bind("E", QDateTime(QDate(2026, 11, 1), QTime(0, 0))).exec();
    auto p = conn().query("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, dsDocumento, vlValor, dtVencimento) "
                          "VALUES (:L, 9, :S, :D, :V, :DT)");
    p.bind("L", lanc).bind("S", status).bind("D", lanc + "/1").bind("V", R(valor)).bind("DT", QDateTime(venc, QTime(0, 0))).exec();
  }
  // Returns the first row only, its fields joined by "|", or "<nenhuma>" when there is no row.
  QString linha(const QString& sql) {
    db::Query q = conn().query(sql);
    q.exec();
    if (!q.next()) return "<nenhuma>";
    QStringList campos;
    // Takes the field names from the result itself, so the query may select any columns.
    const QSqlRecord r = q.qt().record();
    for (int i = 0; i < r.count(); ++i) campos << q.text(r.fieldName(i));
    return campos.join('|');
  }
  // The query must name its column v. With no row the result is -999, which cannot be mistaken for
  // a sum of zero.
  Currency dinheiro(const QString& sql) {
    db::Query q = conn().query(sql);
    q.exec();
    return q.next() ? q.currency("v") : Currency::fromInt(-999);
  }
  // A write that fails: every insert or update of the table is refused by the database.
  void falharEm(const QString& tabela, const QString& operacao) {
    if (sqlite()) {
      // The trigger's name comes from the table alone, so a second failure on the same table needs
      // semFalhas first.
      exec(QStringLiteral("CREATE TRIGGER falha_%1 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'falha'); END").arg(tabela, operacao));
      return;
    }
    // PostgreSQL triggers need a function. OR REPLACE lets several tables use the same one, and
    // the quotes are doubled because the body is itself a quoted string.
    exec("CREATE OR REPLACE FUNCTION falhar() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN RAISE EXCEPTION ''falha''; END'");
    exec(QStringLiteral("CREATE TRIGGER falha_%1 BEFORE %2 ON %1 FOR EACH ROW EXECUTE FUNCTION falhar()").arg(tabela, operacao));
  }
  void semFalhas(const QString& tabela) {
    // SQLite drops a trigger by name alone, while PostgreSQL also needs its table.
    exec(sqlite() ? QStringLiteral("DROP TRIGGER falha_%1").arg(tabela) : QStringLiteral("DROP TRIGGER falha_%1 ON %1").arg(tabela));
  }
  // Returns a new copy at each call, so a test can change fields without affecting the next call.
  ConfiguracaoBaixa cfg() {
    ConfiguracaoBaixa c;
    c.usuario = 7;
    c.dataSistema = QDate::currentDate();
    c.turno = "1";
    c.caixa = 2;
    return c;
  }
  ServicosGuardados servicos;
};

}  // namespace baixatest
