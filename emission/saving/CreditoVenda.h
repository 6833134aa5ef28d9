#pragma once
// The customer's credit with the store: the restriction check the payment window asks before a
// cheque or store-credit payment (with the release window "Restrições" when a block applies), and
// the write-off of the customer credit a sale used.
#include <QString>

#include <functional>
#include <memory>

#include "emission/saving/ConsultasPreparadas.h"
#include "emission/saving/VendaGravada.h"
#include "platform/db/Connection.h"

// The release window as the check drives it.
class IJanelaLiberacao {
 public:
  virtual ~IJanelaLiberacao() = default;
  struct Posicao {
    QString cliente;  // code " | " name
    Currency limite, aVencer, chequesPre, saldoDevedor, chequesDevolvidos, emAtraso, aFaturar;
  };
  virtual void preencher(const Posicao& posicao) = 0;
  virtual void mostrarModal() = 0;  // may throw: the sale then does not go on
  virtual bool permissaoLiberada() const = 0;
};

struct RegrasCredito {
  bool bloqueioAtraso = false, bloqueioLimite = false, bloqueioChequeDevolvido = false;
  bool verificadoNaPrevenda = false;  // campo_16 = 1
  int diasAtraso = 0;                 // dsDiasAtrazo: the tolerance before an instalment counts as overdue
  static RegrasCredito ler(db::Connection& c);
};

class CreditoVenda {
 public:
  CreditoVenda(db::Connection& c, const VendaGravada& v) : m_c(c), m_v(v) {}

  // True when the sale may go on; database errors reach the caller. `janela` is created only when a
  // block applies (and destroyed afterwards); no factory means the sale is refused.
  bool usuarioSemRestrincoesFinanceiras(double valorAFaturar,
                                        const std::function<std::unique_ptr<IJanelaLiberacao>()>& janela);
  // Writes off `valor` of the customer's credit (mode "S" automatic, "D" the chosen entries) on the
  // phase-2 transaction. Throws on failure; the caller undoes it to its savepoint.
  void salvarBaixaAutomaticaCredito(double valor);

 private:
  db::Connection& m_c;
  mutable ConsultasPreparadas m_q{m_c};  // each statement prepared once, run per row
  const VendaGravada& m_v;
};

// Undoes the write-off to a savepoint when it fails, so no receipt stays whose total differs from
// what it amortised; answers false (the operator is told) when it was undone.
bool baixarCreditoComSavepoint(db::Connection& c, const std::function<void()>& baixa, QString* erro);

class ServicosDialogos;

// The check as the payment window asks it of the sale on the main form, with `janela` the release
// window; without one a restricted sale is refused with the customer's figures.
bool restricoesFinanceiras(db::Connection& c, EstadoPrincipal& estado, bool abaNFC, ServicosDialogos& dialogos,
                           const IPagamentoEmissao* pagamento, Currency valorAFaturar,
                           std::function<std::unique_ptr<IJanelaLiberacao>()> janela = {});
