/*
 * Builds the whole note in one pass and leaves its XML in the emission state.
 * notaEletronicaFlexDocs creates the access key first, then xmlDaNota assembles the header, item,
 * closing and payment groups into one TNota and either serialises it directly or hands it to the
 * NF-e component. Failures inside the assembly arrive as exceptions or as an empty text, and both
 * end in one message and a false result.
 */
#include "emission/assembly/MontagemNota.h"

#include <stdexcept>

#include "emission/assembly/MapeamentoNFe.h"
#include "emission/state/EstadoEmissao.h"
#include "platform/ui/MessageService.h"

using namespace nota;

namespace {
const QString kErro = QStringLiteral("Erro ao criar o xml, método: NotaEletronicaFlexDocs");
}

QString MontagemNota::xmlDaNota() {
  TelaDaNota& cab = m_t.cabecalho;
  // The identification reads the key the component just gave.
  cab.codigoNumericoNF = m_estado.codigoNumericoNF;
  // cab refers to the caller's snapshot, so these values stay in it; they must be set before the
  // identification is built below.
  cab.digitoVerificadorNF = m_estado.digitoVerificadorNF;
  const MontagemCabecalho cabecalho(cab);
  MontagemItens itens(m_t.itens);
  const MontagemFechamento fechamento(m_t.fechamento);
  m_t.pagamento.numeroDaNota = cab.numeroDaNota;
  m_t.pagamento.dllEnvio = m_t.dllEnvio;
  MontagemPagamento pagamento(m_t.pagamento, m_pagamentos);

  auto identificador = cabecalho.getIdentificadorFD();
  auto emitente = cabecalho.getEmitenteFD();
  auto destinatario = cabecalho.getDestinatarioFD();
  auto entrega = cabecalho.getEnderecoEntregaFD();
  auto produtos = itens.getProdutosFD();
  // The declaration exists only once the products have been built, so it cannot be fetched
  // earlier.
  m_DI = itens.DI();
  auto totais = fechamento.getTotaisFD();
  auto transporte = fechamento.getTransportadorFD();
  auto infAdic = fechamento.getInfAdic2GFD();
  auto cobr = pagamento.getCobrancaFD();
  const QString pag = pagamento.gePagamentoFD();
  auto autXML = cabecalho.getAutXmlFD();
  auto exporta = cabecalho.getExporta();
  auto respTec = fechamento.getInfRespTec();
  m_nota = TNota::Novo(m_estado.chaveAcessoNF, identificador, emitente, std::move(destinatario), entrega, produtos,
                       totais, transporte, infAdic, cobr, pag, autXML, exporta, respTec);
  // This route needs no component; the other one does, and throws without it.
  if (m_t.dllEnvio == 1) return m_nota->getXML();
  if (!m_t.componenteNFe) throw std::runtime_error("componente NF-e não configurado");
  IPagamentoEmissao* p = m_t.pagamento.pagamento;
  const bool comCredito = p && p->existe() && p->valorCredito() > Currency();
  return TZEZORAvNFe::gerarNota(*m_t.componenteNFe, cab.numeroDaNota, getModeloNF(cab.identificacao), *m_nota,
                                &m_pagamentos, m_DI, m_estado.dataEntradaContingencia, comCredito);
}

bool MontagemNota::notaEletronicaFlexDocs() {
  // Cleared first, so a failed build cannot leave the previous note's XML behind.
  m_estado.xmlNotaGerada.clear();
  PedidoChave pedido;
  pedido.cUF = m_t.cabecalho.cUF;
  pedido.dhEmi = MontagemCabecalho(m_t.cabecalho).getDataEmissao();
  pedido.nota = m_t.cabecalho.identificacao;
  pedido.codigoSeguranca = m_t.codigoSeguranca;
  // A false result here does not stop the build: the XML is still made and kept, but the method
  // returns false.
  bool resultado = geraChaveAcessoFlexDocs(m_estado, pedido, m_t.cnpjEmitente, m_t.cabecalho.numeroDaNota);
  try {
    m_estado.xmlNotaGerada = xmlDaNota();
  } catch (const std::exception& e) {
    m_estado.xmlNotaGerada.clear();
    m_erro = QString::fromUtf8(e.what());
  }
  // An empty XML counts as a failure even when nothing was thrown.
  if (m_estado.xmlNotaGerada.isEmpty()) {
    // The reason (a recipient's missing address, a refused group) goes with it: the operator can mend it.
    ui::error(m_erro.isEmpty() ? kErro : kErro + QLatin1Char('\n') + m_erro, QStringLiteral("Erro"));
    resultado = false;
  }
  return resultado;
}
