#pragma once
// The confirmation's steps between the sale on screen and its payment: the loyalty prize's discount
// (applied once however often the sale is confirmed), the counter's seller question, a complementary
// note's amounts, and the last checks before the note is sent (a pre-sale invoiced meanwhile, the exit
// date). Each refusal is one message and leaves the sale as it was.
#include <QString>

struct EstadoPrincipal;
namespace db {
class Connection;
}

// What the confirmation asks of the sale screen beyond the sale's state.
class TelaConfirmacao {
 public:
  virtual ~TelaConfirmacao() = default;
  // The note percentage on every item (with the DIFAL on the NF-e tab) and the note's totals again.
  virtual void aplicarPercentualNota(double percentual, bool difal) = 0;
  // The amount typed in an NF-e tab box; 0 when it is not a number.
  virtual double valorDoCampo(const QString& campo) const = 0;
  // The box rewritten with two decimals, a negative amount as 0.
  virtual void arredondarCampo(const QString& campo) = 0;
  // The typed totals of a complementary note spread over its items.
  virtual void distribuirTotaisNotaComplementar() = 0;
  // An ICMS credit note's items: the typed ICMS spread over them, their quantities and prices zeroed.
  virtual void prepararItensCreditoICMS() = 0;
  // "code|name" of a person.
  virtual QString codigoENomeVendedor(int codigo) = 0;
  // The counter's consumer window shown again with only its seller choice open; false when the sale
  // never opened it.
  virtual bool escolherOutroVendedor() = 0;
  // The counter's product code box focused with its text selected.
  virtual void focarCodigoNFC() = 0;
  // The customer's discounts of the confirmation: the generic consumer's, the cash customer's, and the
  // items' discounts brought to the note's.
  virtual void aplicarDescontoConsumidorPadrao() = 0;
  virtual void aplicarDescontoAVistaCliente() = 0;
  virtual void ajustarDiferencaDescontoItens() = 0;
  // The ICMS ST box of the NF-e tab taken again into the note's totals, as when the operator leaves it.
  virtual void recalcularIcmsST() = 0;
};

// The discount prize of "%" or "R$" on the note. `nfe`: the NF-e side (with its DIFAL; a prize as large
// as the whole note is applied there, while the counter keeps it for another sale).
void aplicarPremioFidelidade(EstadoPrincipal& estado, TelaConfirmacao& tela, bool nfe);
// The counter's seller question for the companies of the rule; false when the confirmation ends.
bool confirmarVendedor(EstadoPrincipal& estado, TelaConfirmacao& tela);
// A complementary note (nature 8): its amounts rounded and spread; false when none is above zero.
bool conferirNotaComplementar(EstadoPrincipal& estado, TelaConfirmacao& tela);
// The imported pre-sales in order: the first already turned into a note is refused by its number.
bool conferirPrevendas(db::Connection& conexao, const EstadoPrincipal& estado);
// The customer's discounts in their order; on the NF-e tab a complement of ICMS ST (CFOP 5603/6603)
// takes only the generic consumer's and then its typed ST, and the items are adjusted only for a note
// made on screen.
void aplicarDescontosDoCliente(EstadoPrincipal& estado, TelaConfirmacao& tela, bool nfe, int natureza);
// An NF-e's exit date never before its issue date.
bool conferirDatasNFe(const EstadoPrincipal& estado);

inline constexpr int kNaturezaComplementar = 8;
inline constexpr int kNaturezaCreditoICMS = 12;
