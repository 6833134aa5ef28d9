// What an item of the NF-e tab takes from the tab and the document besides the product: the
// distributor's commission rate, the hospital supplier's codes, the purchase order's item number;
// and the product's NCM text for the note's additional data.
#include "sale/items/MontagemItem.h"

#include "platform/helpers/RotinasTexto.h"
#include "domain/model/ItemNF.h"
#include "platform/ui/EnterToTab.h"
#include "platform/ui/MessageService.h"
#include "sale/items/AmbienteItens.h"
#include "sale/items/FormatosItem.h"

// instanciarItem calls this before a new item joins the list, so itensDaNota already counts the
// item while the list does not hold it yet.
void MontagemItem::preencherDadosNFe(TItemNF& item, const DadosItem& d, int itensDaNota) {
  EstadoPrincipal& e = m_a.estado;
  const bool venda = m_a.natureza() == natureza::Venda;
  if (venda && (e.tipoAtividade == QLatin1String("D") || m_a.chaveCliente(36)))
    item._aliqComissaoDistribuidora = itens::valorDoTexto(m_a.visao.textoDoCampo(QStringLiteral("EdtComissao")));
  // The hospital codes apply to activity H in any state and to activity D only in BA.
  const bool hospitalar = e.tipoAtividade == QLatin1String("H") || (e.tipoAtividade == QLatin1String("D") && e.vEstado == QLatin1String("BA"));
  if (hospitalar && m_a.natureza() != natureza::Complementar) {
    item._codigoProdutoNoDestinatario = m_a.visao.textoDoCampo(QStringLiteral("EdtCodigoNoDestinatario")).trimmed();
    const QString anvisa = m_a.visao.textoDoCampo(QStringLiteral("EdtANVISA")).trimmed();
    // A code typed on the tab wins; a blank box falls back to the product's registered code.
    item._codigoANVISA = anvisa.isEmpty() ? m_a.produto.cdanvisa : anvisa;
    item._codigoSIMPRO = m_a.produto.cdsimpro;
  }
  if (!venda || !e.forcarNumeroPedido) return;
  // A first item left without a number ("000000") leaves the note's other items without one too.
  const Lista<TItemNF>* lista = e.listas.listaDeItensNF.get();
  // The first item passes by the count, because the list is still empty at that moment; for later
  // items the number of the first one decides.
  const bool perguntar = itensDaNota == 1 || (lista && !lista->empty() && lista->front()->_nItemPed != QLatin1String("000000"));
  if (!perguntar) return;
  const int tipo = m_a.tipoLancamento();
  const bool servico = tipo == lancamento::PedidoServicos || tipo == lancamento::Servico || tipo == lancamento::OS;
  // A number brought by the document is used without asking. Pre-sale lines and the service types
  // are not asked either, and their field is left as it was.
  if (!d.numeroItemPedido.isEmpty()) item._nItemPed = d.numeroItemPedido;
  else if (!d.itemDePrevenda && !servico) item._nItemPed = pedirNumeroItemPedido();
}

// Asks again until itens::numeroItemPedido accepts the answer, so the caller always receives a
// valid number.
QString MontagemItem::pedirNumeroItemPedido() {
  ui::EnterToTabOff semEnter;
  for (;;) {
    const QString resposta = ui::inputBox(QStringLiteral("Solicitação da Tag <nItemPed> (somente números e no máximo 6)"),
                                          QStringLiteral("Código do produto presente no pedido de compra:"));
    if (const std::optional<QString> numero = itens::numeroItemPedido(resposta)) return *numero;
    ui::warning(QStringLiteral("Digite no máximo 6 números"), ui::captions::atencao());
  }
}

void MontagemItem::guardarMensagemNCM(const TItemNF& item) {
  const QString texto = m_a.produto.MEMONCM.trimmed();
  if (texto.isEmpty()) return;
  Lista<TMensagemNCM>& lista = TListasVenda::garantir(m_a.estado.listas.listaDeMensagemNCM);
  // Either match is enough to skip: a second NCM with the same text adds nothing, and neither does
  // a second text for an NCM already listed.
  if (TMensagemNCM::retornarNCM(item._codigo_NCM, &lista) || TMensagemNCM::mensagemJaExsisteNaLista(&lista, texto)) return;
  auto m = std::make_unique<TMensagemNCM>();
  m->codigo = item._codigo_NCM;
  m->NCM = item._NCM;
  m->observacao_NCM = texto;
  lista.push_back(std::move(m));
}
