#pragma once
// The financial side of a saved sale: instalments (Parcela), the receipt of what was paid at once
// (Recibo and IteRecibo), one cash row per payment part (Caixa) and the bank movements of transfers
// to an account (MovConta); or, for a note without receivables, the imported orders' and coupons'
// instalments re-pointed to the note.
#include "emission/saving/ConsultasPreparadas.h"
#include "emission/saving/FinanceiroDaNota.h"
#include "emission/saving/OrigensDaNota.h"
#include "emission/saving/VendaGravada.h"
#include "platform/db/Connection.h"

class FinanceiroVenda {
 public:
  FinanceiroVenda(db::Connection& c, const VendaGravada& v) : m_c(c), m_v(v) {}

  void salvarFinanceiro();
  // The rows salvarFinanceiro writes; nullopt when it re-points the imported orders' and coupons'
  // instalments instead (updates of rows already there, not kept).
  std::optional<FinanceiroDaNota> financeiroDaNota() const;
  // The re-pointing salvarFinanceiro does instead; nullopt when it writes rows.
  std::optional<RepontamentoDaNota> repontamentoDaNota() const;
  struct LinhaCaixa {
    int recibo = 0;  // written only when at least 1
    QString debCred, participante, tPag, descricao, extenso;
    Currency valor;
    QString status;  // empty: the note's status letter
    QString lancamento;  // empty: the note's number
    int pessoa = -1;     // -1: the note's recipient
  };
  CaixaDaNota caixa(const LinhaCaixa& linha) const;
  // Description and debit/credit letter of the cash rows, by tab and nature.
  std::pair<QString, QString> descricaoELetra() const;

  // Next greatest-plus-one code of a table, from the locked counter.
  static int proximoCodigo(db::Connection& c, const QString& tabela, const QString& coluna);

 private:
  ParcelaDaNota parcela(int n, int total, Currency valor, const QDateTime& vencimento, Currency desconto,
                        Currency amortizado, const QString& observacao, bool pagaAgora) const;
  RepontamentoDaNota repontamento() const;
  db::Connection& m_c;
  mutable ConsultasPreparadas m_q{m_c};  // each statement prepared once, run per row
  const VendaGravada& m_v;
};
