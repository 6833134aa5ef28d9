/*
 * Fills the classification snapshot in one pass from the main state, the recipient form and the
 * settings; the payment is held only as a pointer and must outlive the snapshot's use.
 */
#include "emission/classification/ClassificacaoDaTela.h"

#include "domain/model/ChavesInstalacao.h"
#include "platform/core/FiltroTexto.h"
#include "sale/state/EstadoPrincipal.h"
#include "sale/state/Servicos.h"

TelaClassificacao telaClassificacao(const EstadoPrincipal& estado, bool abaNFC, ServicosDialogos& dialogos,
                                    const IPagamentoEmissao* pagamento) {
  TelaClassificacao t;
  t.isNFC = abaNFC;
  t.janelaDestinatario = dialogos.janelaDestinatarioExiste();
  // Without the recipient form, kind and nature stay -1 and the form is not asked.
  t.tipo = t.janelaDestinatario ? dialogos.tipoDeLancamento() : -1;
  t.natureza = t.janelaDestinatario ? dialogos.naturezaOperacao() : -1;
  t.gerarFinanceiro = t.janelaDestinatario && dialogos.gerarFinanceiro();
  t.notaRestaurada = estado.notaCarregadaDoXML;
  t.pedidoImportado = !estado.listaDePedidosEstaVazia();
  t.cupomImportado = !estado.listaDeCuponsEstaVazia();
  const QString cnpj = somenteDigitos(estado.cnpjEmitente);
  // An empty issuer number never matches, and the settings are not consulted for it.
  t.regraSemFinanceiroNFCe =
      !cnpj.isEmpty() && TChavesInstalacao::instancia().cnpjs(QStringLiteral("regraSemFinanceiroNFCe")).contains(cnpj);
  t.pagamento = pagamento;
  return t;
}
