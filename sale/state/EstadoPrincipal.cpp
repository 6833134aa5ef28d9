/*
 * Clears the main form's state between sales: limparListas handles the lists,
 * reiniciarCamposDaVenda the flags, values and optional objects. Both zero ipiDentroDosDocumentos,
 * and neither calls the other.
 */
#include "sale/state/EstadoPrincipal.h"

void EstadoPrincipal::limparListas() {
  // Held outside while the other lists are cleared, so the same list object returns emptied; a
  // missing one is created, leaving the pointer non-null.
  auto prevendas = std::move(listas.listaDePrevendas);
  listas.limparListas();
  listaDeMesas.reset();
  ipiDentroDosDocumentos = 0;
  if (!prevendas) prevendas = std::make_unique<Lista<TPrevenda>>();
  prevendas->clear();
  listas.listaDePrevendas = std::move(prevendas);
}

void EstadoPrincipal::reiniciarCamposDaVenda() {
  observacaoNFCe.clear();
  sequenciaPainel.clear();
  numeroDaNota.clear();
  descontosAuditar.clear();
  dataXmlRestaruado.clear();
  caixasServico = CaixasServico();
  cnaeNFSe.clear();
  exigibilidadeISSNFSe.clear();
  loteComEstoqueNegativo = mostrarDescontoDadoNaPrevenda = entrouNaRegraPrecoAtacadoForcado = false;
  notaComplementarDeValor = notaComplementarDeQuantidade = gerouCreditoNaDevolucao = false;
  vendaComCamanda = agruparPedidos = salvarPrecoCustoNotaDeEntrada = lancamentoDeOS = false;
  existeVendaPendente = jaUsouDescontoFidelidade = usuarioAlterouDesconto = alterarCfopCst00 = false;
  notaCarregadaDoXML = false;
  vCalcSub = 0;
  ipiDentroDosDocumentos = 0;
  mvaSTTemp = 0;
  isPrecoVenda = true;
  isNFC = false;
  precoDeVarejo = true;
  precoItem = 0;
  // Falls back to the logged-in operator, so vCodigoOperador must already be set.
  cdOperadorCancelamento = vCodigoOperador;
  cabecalho = CabecalhoNFe();
  // These resets destroy the objects, so pointers taken from them earlier become invalid.
  clienteSelecionado.reset();
  premioFidelidade.reset();
  hospitalar.reset();
  enderecoEntrega.reset();
}
