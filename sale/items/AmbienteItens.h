#pragma once
// What every step of the item entry works on: the sale state, the database, the screen's view, the neighbours
// and the current product.
#include <functional>

#include "domain/model/ItemNF.h"
#include "sale/items/ProdutoAtual.h"
#include "sale/items/ServicosItens.h"
#include "sale/items/VisaoItens.h"
#include "sale/state/EstadoPrincipal.h"
#include "sale/state/Servicos.h"

class DescontosDaVenda;

namespace db {
class Connection;
}

// Natures of operation and launch kinds by their index in the recipient window.
namespace natureza {
enum : int {
  Venda = 0, DevolucaoCliente = 1, DevolucaoFornecedor = 2, SimplesRemessa = 3, Conserto = 4, Demonstracao = 5,
  OutrasSaidas = 6, Transferencia = 7, Complementar = 8, Entrada = 9, Servicos = 10, Ajuste = 11, CreditoIcms = 12,
};
}
namespace lancamento {
enum : int { NFeDeNFCe = 0, PedidoProdutos = 1, Natureza = 2, PedidoServicos = 3, Prevenda = 4, Servico = 5, OS = 6 };
}

struct AmbienteItens {
  EstadoPrincipal& estado;
  db::Connection& conexao;
  VisaoItens& visao;
  JanelasItem& janelas;
  ImpostosItem& impostos;
  ConsumidorVenda& consumidor;
  DireitosItem& direitos;
  EstoqueItem& estoque;
  ServicosDialogos* dialogos = nullptr;
  ServicoAuditoria* auditoria = nullptr;
  ProdutoAtual produto;  // the current product, read right before its item is built
  ServicosPagamento* pagamento = nullptr;
  DescontosDaVenda* descontos = nullptr;
  std::function<QString()> numeroDaProximaNota = {};  // from the emission's own numbering
  std::function<void()> iniciarNFe = {};  // opens the NF-e header window ("[F5] Iniciar Nota")

  bool balcao() const { return visao.abaDaVenda() == EstadoPrincipal::AbaNFC; }
  int natureza() const { return dialogos ? dialogos->naturezaOperacao() : -1; }
  int tipoLancamento() const { return dialogos ? dialogos->tipoDeLancamento() : -1; }
  bool simplesNacional() const { return estado.vTipoEmpresa == QLatin1String("S"); }
  bool importado() const { return !estado.listaDePrevendaEstaVazia() || !estado.listaDePedidosEstaVazia(); }
  // The installation's company key equals customer key n (upper case).
  bool chaveCliente(int n) const;
  bool chaveCliente(const QString& nome) const;
  // The company looks products up by their internal reference.
  bool referenciaInterna() const;
  // The issuer's CNPJ is one of those configured for the rule.
  bool cnpjNaRegra(const char* regra) const;
  // The additional-data memo is composed again from the items once they changed.
  void limparMemoFormularioObservacao() {
    if (dialogos) dialogos->limparMemoFormularioObservacao();
  }
  // Customer key 13's retail-or-wholesale rule and quantity total apply: that company, a sale note.
  bool regraDaChave13() const;
  // The NF-e's quantity total of that rule, raised by an added item and lowered by a cancelled one.
  void somarQuantidadeNota(bool somar, double quantidade);
  Lista<TItemNF>& itens() { return TListasVenda::garantir(estado.listas.listaDeItensNF); }
};
