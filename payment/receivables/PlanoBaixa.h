#pragma once
// The settlement of instalments as a plan of rows, built without the database from the lines, the
// amounts and the settings: the receipt and its items, each instalment's change, the cash rows by
// means, the credit consumed and the bank movement. The checks that refuse a settlement come first
// (validarBaixa); the plan is then written by gravarBaixa in one transaction.
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "payment/receivables/LinhaParcela.h"

// The nine means, in the order their cash rows are written.
enum class MeioBaixa { Dinheiro, ChequeVista, ChequePrazo, Credito, Deposito, Transferencia, Pix, Boleto, Cartao };
constexpr int kMeiosBaixa = 9;

struct DadosMeio {
  const char* extenso;  // Caixa.dsExtenso
  const char* tPag;     // Caixa.dstPag, empty for none
  bool conta;           // cdParticipante is the bank account's code
};
const DadosMeio& dadosMeio(MeioBaixa m);

struct MeiosBaixa {
  Currency valores[kMeiosBaixa];
  Currency& operator[](MeioBaixa m) { return valores[int(m)]; }
  Currency operator[](MeioBaixa m) const { return valores[int(m)]; }
  Currency soma() const;
  Currency bancarios() const;  // boleto + deposit + transfer + Pix
};

struct EntradaBaixa {
  int cliente = 0;
  LinhasParcela linhas;
  Currency valor;      // A, "Valor para Baixa"
  Currency acrescimo;  // R
  Currency selecao;    // S, "Valor seleção"
  Currency total;      // T, "Soma todas"
  bool modoDesconto = false;
  int cont = 0;        // of the last re-selection
  MeiosBaixa meios;
  QDate dataBaixa;
  QString observacao;
  QString contaNumero, contaCodigo;  // fields 1 and 2 of the account line; empty without an account
  QString lancamentoMarcado;         // field 1 of the last line marked by hand
  bool layoutBruto = false;          // the gross-value rule's stores
  bool controleBancario = false;
  bool baixaAutomaticaCredito = false;
  Currency creditoCliente;
};

// What one touched instalment receives.
struct ItemBaixa {
  int linha = 0;
  QString lancamento, documento, status;
  Currency saldoListado;  // re-read under the lock before anything is written
  // IteRecibo
  QDate emissaoDoc, vencimentoDoc;
  Currency pagamento, acrescimoItem, descontoItem, valorParcela;
  // Parcela
  bool quitar = false;
  Currency amortizar, somarAcrescimo, acrescimoBaixa, somarDesconto;
  QString observacao;      // appended to dsObservacao
  QString novoDocumento;
  // LogEventos
  Currency valorAuditoria;
};

struct LinhaCaixaBaixa {
  Currency valor;
  QString extenso, tPag, participante;
};

struct PlanoBaixa {
  Currency valorRecibo;
  QString vendedor;  // Recibo.cdPessoa_1; empty: null
  std::vector<ItemBaixa> itens;
  std::vector<LinhaCaixaBaixa> caixa;
  QString lancamentoBaixa, statusLancamento, obsBaixaParcial;
  Currency auxiliarAcrescimo, totalSelecao;
  Currency credito;          // consumed from the customer's credit entries; 0 for none
  Currency valorMovConta;    // 0: no bank movement
  QString dsChequeMovConta;
};

// The checks of the save, each the message of its refusal: the bank account (first), the sum of the
// means against the amount (after the window's question about an excess), and the rest (after the
// date question). The questions themselves are the window's.
struct Recusa {
  QString texto;
};
std::optional<Recusa> recusaConta(const EntradaBaixa& e);
std::optional<Recusa> recusaSoma(const EntradaBaixa& e);
std::optional<Recusa> validarBaixa(const EntradaBaixa& e);

// Discount shares of the marked balances: the total discount split in cents by largest remainder,
// so the shares add up to it exactly.
std::vector<Currency> partilharDesconto(const std::vector<Currency>& saldos, Currency desconto);

PlanoBaixa planejarBaixa(const EntradaBaixa& e);
