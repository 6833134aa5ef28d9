#pragma once
// The loyalty prize of the sale: when the customer is confirmed, a member picks one prize the points
// allow; a product prize becomes its own line, a discount prize of "%" becomes the note discount
// (locked) unless the operator already gave more, one of "R$" is taken off at the confirmation.
#include <QString>

#include "platform/core/Currency.h"

#include <functional>
#include <memory>

struct EstadoPrincipal;
class TCliente;
struct TPremio;

// What the loyalty step needs of the sale screen.
class TelaFidelidade {
 public:
  virtual ~TelaFidelidade() = default;
  virtual bool abaNFC() const = 0;
  virtual int natureza() const = 0;
  virtual bool isNotaDeVenda() = 0;
  virtual bool cnpjNaRegra() const = 0;  // the issuer configured for prizes on other exits
  // The product of the prize read for its line (item kinds "00,01,04,09,").
  virtual bool lerProduto(const QString& codigo) = 0;
  // The NF-e entry panel.
  virtual QString texto(const QString& campo) const = 0;
  virtual void definirTexto(const QString& campo, const QString& texto) = 0;
  virtual void travar(const QString& campo) = 0;
  virtual void focar(const QString& campo, bool selecionar) = 0;
  virtual bool adicionarItemNFe(const QString& codigo) = 0;
  // The note percentage on every item, DIFAL and totals again.
  virtual void aplicarPercentualNota(double percentual) = 0;
};

class FidelidadeVenda {
 public:
  using LerCliente = std::function<std::unique_ptr<TCliente>(int codigo)>;
  using EscolherPremio = std::function<std::unique_ptr<TPremio>(const TCliente&)>;
  FidelidadeVenda(EstadoPrincipal& estado, TelaFidelidade& tela, LerCliente lerCliente, EscolherPremio escolher)
      : m_e(estado), m_tela(tela), m_lerCliente(std::move(lerCliente)), m_escolher(std::move(escolher)) {}

  void fidelidadeCliente();
  QString getValorProdutoFidelizado() const;
  // The prize lines' value the payment takes as credit: the sum of their totals when the prize is a
  // product of kind "R$", else 0 (a "%" prize already lowered the line's price).
  static Currency valorProdutoFidelizado(const EstadoPrincipal& e);

 private:
  void premioProduto();
  void premioDesconto();
  EstadoPrincipal& m_e;
  TelaFidelidade& m_tela;
  LerCliente m_lerCliente;
  EscolherPremio m_escolher;
};
