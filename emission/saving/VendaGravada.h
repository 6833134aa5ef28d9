#pragma once
// The sale being saved as every writer of the save reads it: number, recipient, status letter,
// server date, payment, items and the classification rules.
#include <QDate>
#include <QString>

#include "domain/model/ItemNF.h"
#include "domain/model/Lista.h"
#include "emission/saving/ContextoGravacao.h"
#include "emission/state/IPagamentoEmissao.h"
#include "sale/state/EstadoPrincipal.h"

class VendaGravada {
 public:
  explicit VendaGravada(const ContextoGravacao& ctx) : m_ctx(ctx), m_e(*ctx.estado) {}

  const ContextoGravacao& contexto() const { return m_ctx; }
  EstadoPrincipal& estado() const { return m_e; }
  const QString& numero() const { return m_e.numeroDaNota; }
  int codigoPessoa() const;
  QString codigoVendedor() const;
  // The status letter; taken from the classification when the emission state has none yet.
  QString status() const;
  ClassificacaoVenda classificacao() const { return ClassificacaoVenda(m_ctx.classificacao); }
  bool isNFC() const { return m_ctx.classificacao.isNFC; }
  int tipo() const { return m_ctx.classificacao.tipo; }
  int natureza() const { return m_ctx.classificacao.natureza; }
  bool notaRestaurada() const { return m_ctx.classificacao.notaRestaurada; }
  bool notaDenegada() const { return m_e.emissao.notaDenegada; }
  QDate dataServidor() const;
  // The emission date of a note restored from its XML; invalid otherwise.
  QDate dataRestaurada() const;
  // A sale note: every NFC-e; an NF-e with a recipient, kinds F7, F9 or F12 and nature "Nota de Venda".
  bool isNotaDeVenda() const;
  // The first item's CFOP makes the note an entry (first digit 1 to 3).
  bool isNotaDeEntrada() const;
  // The NF-e service kinds F8, F11 and F12.
  bool aNotaIsServico() const;
  // First two characters of the kind-of-emission text, as a number.
  int tipoEmissao() const;

  bool temPagamento() const { return m_ctx.pagamento && m_ctx.pagamento->existe(); }
  const IPagamentoEmissao& pagamento() const { return *m_ctx.pagamento; }

  const Lista<TItemNF>& itens() const;
  const TImpostosNF& totais() const { return *m_e.totaisNF; }
  bool pedidoImportado() const { return !m_e.listaDePedidosEstaVazia(); }
  bool cupomImportado() const { return !m_e.listaDeCuponsEstaVazia(); }
  bool prevendaImportada() const { return !m_e.listaDePrevendaEstaVazia(); }
  bool devolucaoListada() const;

 private:
  const ContextoGravacao& m_ctx;
  EstadoPrincipal& m_e;
};

// The card-type code of a card transaction: 11 gives 3, 12 gives 4, 20 to 25 give 2, anything else 1.
int codigoTipoCartao(const QString& tipoTransacao);

// An entry CFOP starts with 1, 2 or 3; a CFOP that does not start with a digit is refused (DbError).
bool cfopDeEntrada(const QString& cfop);
