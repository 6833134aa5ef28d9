/*
 * Builds the parts of the item entry over one shared AmbienteItens and hands each the parts it
 * calls.
 */
#include "sale/items/ItensVenda.h"

// Members are built in the header's declaration order, so each part must be declared after those
// it receives. The windows, taxes, consumer and rights pointers are dereferenced and must not be
// null. The mirror copies semFinanceiro before the cancellation moves it away.
ItensVenda::ItensVenda(EstadoPrincipal& estado, db::Connection& conexao, VisaoItens& visao, VizinhosItens v)
    : ambiente{estado, conexao, visao, *v.janelas, *v.impostos, *v.consumidor, *v.direitos,
               v.estoque ? *v.estoque : estoqueProduto, v.dialogos, v.auditoria, {}},
      espelho(estado, v.pasta, v.semFinanceiro),
      grade(ambiente),
      regras(ambiente, grade),
      verificacao(ambiente),
      lotes(ambiente),
      montagem(ambiente, grade, verificacao, lotes, espelho),
      preco(ambiente, montagem),
      composicao(ambiente, montagem, preco, regras),
      painel(ambiente, montagem, verificacao, composicao, preco, regras),
      entrada(ambiente, montagem, verificacao, composicao, preco, painel),
      cancelamento(ambiente, montagem, preco, espelho, std::move(v.abandonarVenda), std::move(v.semFinanceiro)),
      editor(ambiente, preco),
      totais(ambiente, montagem) {
  // Must come after `ambiente` exists; until then the built-in stock check accepts everything.
  estoqueProduto.usar(ambiente);
  ambiente.pagamento = v.pagamento;
  ambiente.descontos = v.descontos;
  ambiente.numeroDaProximaNota = std::move(v.numeroDaProximaNota);
  ambiente.iniciarNFe = std::move(v.iniciarNFe);
}
