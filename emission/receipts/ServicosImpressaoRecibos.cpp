#include "emission/receipts/ServicosImpressaoRecibos.h"

#include <cmath>

#include "domain/model/ImpostosNF.h"
#include "domain/model/ItemNF.h"
#include "emission/receipts/EstacaoImpressao.h"
#include "emission/receipts/FormatacaoRecibo.h"
#include "sale/state/EstadoPrincipal.h"

void ServicosImpressaoRecibos::abrirGavetaDinheiro() {
  const ConfiguracaoRecibos c = m_estacao.configuracao();
  m_estacao.prepararCanais(c);
  AbrirGavetaDinheiro(m_estacao, c.modeloImpressora);
}

void ServicosImpressaoRecibos::imprimirCancelamentoNFCe(const EstadoPrincipal& estado) {
  const ConfiguracaoRecibos c = m_estacao.configuracao();
  ImprimirCancelamentoNFCe(m_estacao, cancelamentoDaVenda(estado, c.vCasasQtd, c.vCasasPreco));
}

CancelamentoNFCe cancelamentoDaVenda(const EstadoPrincipal& estado, int casasQtd, int casasPreco) {
  CancelamentoNFCe k;
  if (estado.listas.listaDeItensNF)
    for (const auto& i : *estado.listas.listaDeItensNF) {
      if (!i || !i->_isProduto) continue;
      const double q = i->_quantidade;
      k.itens.push_back({i->_codigo, i->_descricao, i->_unidade, FormatarCasasDecimais(q == std::floor(q) ? 0 : casasQtd, q),
                         FormatarCasasDecimais(casasPreco, i->_precoReal), i->_PrecoRealTotal.toString(2, false)});
    }
  k.totalProdutos = estado.totaisNF ? estado.totaisNF->_vTotalProdutos.toString(2, false) : QStringLiteral("0,00");
  return k;
}
