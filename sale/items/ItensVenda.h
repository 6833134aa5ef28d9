#pragma once
// The item entry of the sale screen put together over one set of neighbours; the main form holds
// one and keeps its handler names as one-line calls into it.
#include <functional>
#include <memory>

#include "sale/items/AmbienteItens.h"
#include "sale/items/CancelamentoItem.h"
#include "sale/items/ComposicaoProduto.h"
#include "sale/items/EntradaItem.h"
#include "sale/items/EspelhoItens.h"
#include "sale/items/EstoqueProduto.h"
#include "sale/items/GradeItens.h"
#include "sale/items/LoteItem.h"
#include "sale/items/MontagemItem.h"
#include "sale/items/PainelItemNFe.h"
#include "sale/items/PainelTotaisNFe.h"
#include "sale/items/PonteEditorItem.h"
#include "sale/items/PrecoItem.h"
#include "sale/items/RegrasItem.h"
#include "sale/items/VerificacaoItem.h"

struct VizinhosItens {
  JanelasItem* janelas = nullptr;
  ImpostosItem* impostos = nullptr;
  ConsumidorVenda* consumidor = nullptr;
  DireitosItem* direitos = nullptr;
  EstoqueItem* estoque = nullptr;
  ServicosDialogos* dialogos = nullptr;
  ServicoAuditoria* auditoria = nullptr;
  std::function<void()> abandonarVenda;   // the counter side cleared without question
  std::function<bool()> semFinanceiro;    // the sale creates no receivables
  QString pasta;                          // the program's folder, where the mirror lies
  ServicosPagamento* pagamento = nullptr;
  DescontosDaVenda* descontos = nullptr;
  std::function<QString()> numeroDaProximaNota = {};  // the number the active tab's next note takes
  std::function<void()> iniciarNFe = {};             // opens the NF-e header window
};

class ItensVenda {
 public:
  ItensVenda(EstadoPrincipal& estado, db::Connection& conexao, VisaoItens& visao, VizinhosItens v);

  EstoqueProduto estoqueProduto;  // the stock check unless the shell passes another
  AmbienteItens ambiente;
  EspelhoItens espelho;
  GradeItens grade;
  RegrasItem regras;
  VerificacaoItem verificacao;
  LoteItem lotes;
  MontagemItem montagem;
  PrecoItem preco;
  ComposicaoProduto composicao;
  PainelItemNFe painel;
  EntradaItem entrada;
  CancelamentoItem cancelamento;
  PonteEditorItem editor;
  PainelTotaisNFe totais;
};
