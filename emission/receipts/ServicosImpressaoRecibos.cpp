/*
 * Carries out the shell's receipt requests on the station's printer. Each operation reads the
 * station's configuration anew, so a changed setting holds from the next request on. Reprinting
 * the last note only finds its XML and then follows the same path as any stored note.
 */
#include "emission/receipts/ServicosImpressaoRecibos.h"

#include <cmath>

#include "domain/model/ImpostosNF.h"
#include "domain/model/ItemNF.h"
#include "emission/receipts/ConsultasRecibo.h"
#include "emission/receipts/EstacaoImpressao.h"
#include "emission/receipts/ReimpressaoDanfce.h"
#include "platform/db/Connection.h"
#include "platform/ui/MessageService.h"
#include "emission/receipts/FormatacaoRecibo.h"
#include "sale/state/EstadoPrincipal.h"

void ServicosImpressaoRecibos::abrirGavetaDinheiro() {
  const ConfiguracaoRecibos c = m_estacao.configuracao();
  // The channels are prepared from the same configuration before the drawer command uses the
  // station.
  m_estacao.prepararCanais(c);
  AbrirGavetaDinheiro(m_estacao, c.modeloImpressora);
}

void ServicosImpressaoRecibos::imprimirCancelamentoNFCe(const EstadoPrincipal& estado) {
  const ConfiguracaoRecibos c = m_estacao.configuracao();
  ImprimirCancelamentoNFCe(m_estacao, cancelamentoDaVenda(estado, c.vCasasQtd, c.vCasasPreco));
}

void ServicosImpressaoRecibos::reimprimirUltimaNFCe() {
  // A connection that is absent or closed ends in the same message as a shop with no stored XML.
  const QString xml = m_conexao && m_conexao->isOpen() ? XmlDaUltimaNFCe(*m_conexao) : QString();
  if (xml.isEmpty()) {
    ui::information(QStringLiteral("Nenhuma NFC-e emitida com XML para reimprimir."), ui::captions::aviso());
    return;
  }
  reimprimirNFCeDoXml(xml);
}

void ServicosImpressaoRecibos::reimprimirNFCeDoXml(const QString& xml) {
  const ConfiguracaoRecibos c = m_estacao.configuracao();
  m_estacao.prepararCanais(c);
  TNEGImpressorasNFC::abrirPortaImpressora(m_estacao, c.atendRequisito(), c.modeloImpressora, c.porta, c.velocidade);
  ApoioReimpressao apoio;
  // The callback holds the local configuration by reference, so apoio must not outlive this call.
  // It reads the payments through the connection set by definirConexao.
  apoio.pagamentosCaixa = [this, &c](const QString& cliente, const QString& numero) {
    return MontarPagamentosCaixa(*m_conexao, c.modeloImpressora, cliente, numero);
  };
  apoio.imprimeDanfeNFCeFX = imprimeDanfeNFCeFX;
  ReimprimirDanfceDoXML(m_estacao, xml, apoio);
  TNEGImpressorasNFC::fecharPortaImpressora(m_estacao, true, c.modeloImpressora, c.porta);
}

CancelamentoNFCe cancelamentoDaVenda(const EstadoPrincipal& estado, int casasQtd, int casasPreco) {
  CancelamentoNFCe k;
  if (estado.listas.listaDeItensNF)
    for (const auto& i : *estado.listas.listaDeItensNF) {
      // Empty entries and items not marked as products stay off the slip.
      if (!i || !i->_isProduto) continue;
      const double q = i->_quantidade;
      // A whole quantity is written without decimals: with casasQtd 3, a quantity of 2 gets none
      // and 1.5 gets three.
      k.itens.push_back({i->_codigo, i->_descricao, i->_unidade, FormatarCasasDecimais(q == std::floor(q) ? 0 : casasQtd, q),
                         FormatarCasasDecimais(casasPreco, i->_precoReal), i->_PrecoRealTotal.toString(2, false)});
    }
  k.totalProdutos = estado.totaisNF ? estado.totaisNF->_vTotalProdutos.toString(2, false) : QStringLiteral("0,00");
  return k;
}
