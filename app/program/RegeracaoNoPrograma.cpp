/*
 * Replays an off-line NFC-e through the main form's own sale state and has the emission sign the
 * result. The methods share that state, so order matters: iniciarNFCe sets the NFC-e flags and the
 * recipient, adicionarItem resolves taxes against them, and montar signs whatever the earlier
 * calls left there. abandonar then clears the number, key and protocol along with the screen.
 */
#include "app/program/RegeracaoNoPrograma.h"

#include "app/program/EmissaoNoPrograma.h"
#include "app/shell/TPrincipal.h"
#include "payment/model/PagamentoAtual.h"
#include "sale/header/ConsultasCabecalho.h"
#include "sale/imports/ConsultasImportacao.h"
#include "sale/imports/RegrasDestinatario.h"
#include "sale/items/ItensVenda.h"

// Once iniciarNFCe has set the recipient this is false, even before the first item.
bool BalcaoDoPrincipal::livre() const { return m_p.estado.listaDeItensEstaVazia() && !m_p.estado.dest; }

void BalcaoDoPrincipal::iniciarNFCe(const DestinatarioRegerado& d) {
  EstadoPrincipal& e = m_p.estado;
  m_p.ativarAbaPorCodigo(EstadoPrincipal::AbaNFC);
  e.isNFC = true;
  e.cabecalho.indPres = 1;
  cabecalho::PegaVencimento(m_c, d.codigo, e);
  e.precoDeVarejo = cabecalho::precoDeVarejo(m_c, d.codigo);
  const auto pessoa = importacao::lerPessoaDestinatario(m_c, d.codigo);
  EntradaDestinatario en;
  en.codigo = d.codigo;
  en.cpfCnpj = d.cpfCnpj;
  en.nome = d.nome;
  en.codigoVendedor = d.vendedor;
  // A recipient without a person record counts as a natural person who may buy on credit.
  en.pessoaFisica = pessoa ? pessoa->fisica : true;
  en.comprarNoCrediario = !pessoa || !pessoa->aVista;
  en.isNFC = true;
  en.indPres = 1;
  en.vEstado = e.vEstado;
  e.dest = destinatario::montar(en).dest;
}

bool BalcaoDoPrincipal::adicionarItem(const ItemRegerado& i) {
  ItensVenda& iv = m_p.itens();
  // An empty answer refuses the product before the grid or the item list is touched.
  if (iv.entrada.selecionarProduto(i.codigoProduto, QStringLiteral("00,01,02,03,04,05,06,07,08,09,10,99,"), 3, QStringLiteral("N"))
          .isEmpty())
    return false;
  DadosItem d;
  d.codigoProduto = i.codigoProduto;
  d.descricao = i.descricao;
  d.unidade = i.unidade;
  d.quantidade = iv.grade.retornarQuantidadeFormatada(i.quantidade);
  d.precoUnitario = iv.grade.retornarPrecoFormatado(i.precoUnitario);
  // A row saved without its tax codes takes the product's, as the counter would give them.
  const ProdutoAtual& p = iv.ambiente.produto;
  EstadoPrincipal& e = m_p.estado;
  // Dots are stripped whichever source is used, so 8471.30.12 becomes 84713012.
  d.NCM = QString(i.NCM.isEmpty() ? p.NCM : i.NCM).remove(QLatin1Char('.'));
  d.cstIcms = i.cstIcms.isEmpty() ? iv.ambiente.impostos.ajustarCSTParaNFCe(p.cstICMS, e) : i.cstIcms;
  // The CFOP is worked out from the CST, so the CST line must stay above this one.
  d.CFOP = i.CFOP.isEmpty() ? iv.ambiente.impostos.definirCFOPDoItem(d.codigoProduto, d.cstIcms, e) : i.CFOP;
  d.quantidadeZUMVI = QStringLiteral("0,00");
  int posicao = iv.grade.preencherGridDosProdutos(i.codigoProduto, i.descricao, i.unidade, i.quantidade, i.precoUnitario, d.CFOP);
  d.itemComDesconto = false;
  return iv.montagem.instanciarItem(d, posicao);
}

void BalcaoDoPrincipal::definirPagamentos(const PagamentosRegerados& p) {
  // With no recorded payment the current payment object is left as it is.
  if (!p.algum) return;
  TPagamentoComposto* pagamento = pagamentoAtual();
  if (!pagamento) pagamento = &novoPagamentoAtual(&m_c);
  if (p.dinheiro) pagamento->addPagamentoEmDinheiro(*p.dinheiro, *p.dinheiro);
  if (p.cheque) pagamento->addPagamentoEmCheque(*p.cheque);
  if (p.credito) pagamento->addPagamentoEmCredito(*p.credito);
  if (m_p.estado.totaisNF) pagamento->valor = m_p.estado.totaisNF->_vTotalNF;
}

NotaRegerada BalcaoDoPrincipal::montar(const QString& numero) {
  EstadoPrincipal& e = m_p.estado;
  e.numeroDaNota = numero;
  NotaRegerada n;
  // An exception becomes the note's error text and leaves the XML empty.
  try {
    n.xml = m_emissao.notaOffLineAssinada(e, n.erro);
  } catch (const std::exception& ex) {
    n.erro = QString::fromUtf8(ex.what());
  }
  // The key is reported only with an XML, so a failed note does not return one left in the state.
  n.chave = n.xml.isEmpty() ? QString() : e.emissao.chaveAcessoNF;
  return n;
}

void BalcaoDoPrincipal::abandonar() {
  m_p.estado.numeroDaNota.clear();
  m_p.estado.emissao.chaveAcessoNF.clear();
  m_p.estado.emissao.protocoloNF.clear();
  m_p.cancelarTela(1, false, false);
}
