#pragma once
// What the payment windows ask of the sale screen and of the login's rights, one narrow
// interface each, so every check runs in tests without the main form behind it.
#include <QString>

#include "payment/model/ReconstrucaoNFCe.h"
#include "payment/tef/ConfiguracaoTEF.h"
#include "platform/core/Currency.h"

// How the credit window takes an amount: against the customer's credit balance, launch by launch,
// as typed (a configured company), or launch by launch without weighing balances (other companies).
enum class ConferenciaCredito { Saldo, Lancamentos, Livre, LancamentosSemSaldo };

class VendaDoPagamento {
 public:
  virtual ~VendaDoPagamento() = default;
  virtual int codigoDestinatario() = 0;
  virtual Currency valorProdutoFidelizado() = 0;     // loyalty-premium items
  virtual Currency valorDescontoConvenioICMS() = 0;  // NFC-e discounts under an ICMS agreement
  virtual Currency valorIssqnRetido() = 0;           // NF-e not of sale with ISS withheld, else 0
  virtual Currency valorProdutosPodemTerDesconto() = 0;
  virtual Currency valorProdutosNaoPodemTerDesconto() = 0;
  // The note's discount percentage (negative: an increase), every item re-taxed and the totals redone.
  virtual void aplicarDescontoPercentual(Currency percentual) = 0;
  // The note's totals the value discount starts from.
  struct Totais {
    Currency vTotalNF, vTotalProdutos, vDesconto, acessorios;  // acessorios: freight, insurance, other charges
    bool balcao = true;                                         // the counter page is the one on screen
  };
  virtual Totais totais() = 0;
  // The note's discount cleared, every item re-taxed and the totals redone without it.
  virtual void zerarDescontoDaNota() = 0;
  // Each item keeps its current unit price as its original one.
  virtual void fixarPrecoOriginal() = 0;
  // Divides the eligible items' prices back by (acrescimo / 100 + 1).
  virtual void voltarPrecos(double acrescimo) = 0;
  // The pre-sale's payment rule for the kind (2 card, 3 store credit, 4 cheque, 5 credit, 14 transfer).
  virtual bool permitirAlterarPagamentoPrevenda(int tipo) = 0;
  // The sale's own refusal of a discount (loyalty premium, pre-sale or order origin); empty admits.
  virtual QString recusaDesconto(bool percentual) = 0;
  // The customer's credit check before cheque or store credit; it shows its own messages.
  virtual bool usuarioSemRestricoesFinanceiras(Currency valorAFaturar) = 0;
  // Cheques registered one by one ("Cadastro de Cheques") rather than as one amount.
  virtual bool cadastrarCheques() { return false; }
  virtual QString dataServidorTexto() { return QString(); }  // "dd/mm/yyyy"
  virtual ConferenciaCredito conferenciaCredito() { return ConferenciaCredito::Saldo; }
  // The NFC-e rebuild's access code against the hash its setting keeps; every try is audited with the
  // logged-in user. Without the setting no code is accepted.
  virtual bool codigoManutencaoConfere(const QString& digitado) { return false; }
  // The rebuilt NFC-e's number, key, protocol and date handed to the emission as a restored note, and
  // its audit row.
  virtual void reconstruirNFCe(const NotaReconstruida& nota) {}
};

class DireitosDoPagamento {
 public:
  virtual ~DireitosDoPagamento() = default;
  virtual bool usuarioTemPermissao(const QString& codigo) = 0;  // column "V"
  // The supervisor prompt for the code; true when released, `cdUsuario` the releasing user.
  virtual bool verificarPermissao(const QString& codigo, const QString& titulo, int& cdUsuario) = 0;
  virtual int codigoUsuarioLogado() = 0;
  virtual double percentualMaximoDesconto() = 0;
  // A discount audit row kept with the sale (option "18"), written when the sale is saved.
  virtual void registrarDesconto(const QString& texto, int cdUsuario) = 0;
};

// What the card window reads of the station; the defaults are a station without card modules.
class EstacaoCartao {
 public:
  virtual ~EstacaoCartao() = default;
  virtual QString ufEmpresa() { return QString(); }
  virtual bool tipoTEF() { return false; }             // the Banese module is allowed
  virtual bool temImpressoraRecibo() { return true; }
  virtual QString numeroNota() { return QString(); }   // the number the note will receive
  virtual QString unidadeC();                          // the folder standing for "C:\"
  virtual ConfiguracaoTEF configuracaoTEF() { return {}; }
  // The company of a configured customer key sees its cards' settlement dates without changing them.
  virtual bool vencimentosCartaoSomenteLeitura() { return false; }
};

struct ContextoPagamento {
  VendaDoPagamento* venda = nullptr;
  DireitosDoPagamento* direitos = nullptr;
  EstacaoCartao* cartao = nullptr;  // none: a station without card modules
};
