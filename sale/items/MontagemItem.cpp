/*
 * Turns the data of one line into an item of the sale and keeps grid, item list, totals and mirror
 * in step with it. setDadosItem is the entry: it checks permission, sends complement and credit
 * notes down their own path, and otherwise reserves a grid row, has instanciarItem build or merge
 * the item, and then settles the lots. The product's own data comes from m_a.produto, so the
 * current product must be loaded before the call and stay loaded until it returns. Within
 * instanciarItem the price must be final before the taxes run, and the item must be in the list
 * before the totals run.
 */
#include "sale/items/MontagemItem.h"

#include <algorithm>

#include "platform/helpers/RotinasTexto.h"
#include "domain/model/DOMProduto.h"
#include "domain/neg/NEGLoja.h"
#include "platform/core/Arredondamento.h"
#include "platform/core/NumeroBr.h"
#include "platform/ui/MessageService.h"
#include "sale/items/AmbienteItens.h"
#include "sale/items/EspelhoItens.h"
#include "sale/items/FormatosItem.h"
#include "sale/items/GradeItens.h"
#include "sale/items/LoteItem.h"
#include "sale/items/VerificacaoItem.h"

namespace {
const QString kHomologacao = QStringLiteral("NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");

// Searches from the end, so a repeated code merges into its latest line. The pointer returned
// still belongs to the list; null means that the code has no line yet.
TItemNF* ultimoComCodigo(Lista<TItemNF>& itens, const QString& codigo) {
  for (auto it = itens.rbegin(); it != itens.rend(); ++it)
    if ((*it)->_codigo == codigo) return it->get();
  return nullptr;
}
}  // namespace

// m_construido is reset before the entry check, so a refused line cannot leave the previous item's
// success behind for ultimoConstruido. A build that fails still runs on to the subtotal and
// returns true.
bool MontagemItem::setDadosItem(const DadosItem& d) {
  m_construido = false;
  // Lines that come from a pre-sale do not pass through the permission check.
  if (!d.itemDePrevenda && !m_verificacao.podeIncluirOuExcluirItem()) return false;
  const int nat = m_a.natureza();
  if (!m_a.balcao() && (nat == natureza::Complementar || nat == natureza::CreditoIcms)) {
    notaComplementarOuCredito(d);
  } else {
    // When grouping is on and the code already has a line, no grid row is added and the position
    // is that line's number. instanciarItem repeats the same search under the same condition; if
    // the two ever differed, the grid and the list would disagree.
    TItemNF* existente = m_a.estado.agruparPedidos ? ultimoComCodigo(m_a.itens(), d.codigoProduto) : nullptr;
    int posicao = existente ? existente->_numeroItem : 0;
    bool novaLinha = false;
    if (!existente) {
      posicao = m_grade.preencherGridDosProdutos(d.codigoProduto, d.descricao, d.unidade, d.quantidade,
                                                 d.precoUnitario, d.CFOP);
      novaLinha = true;
    }
    m_construido = instanciarItem(d, posicao);
    // A row whose item could not be built must not stay behind.
    if (!m_construido && novaLinha) m_a.visao.removerLinha(m_a.estado.isNFC ? 0 : m_a.visao.abaDaVenda(), posicao);
    if (m_construido) {
      // A lot named by the line is recorded without opening a window. Otherwise the consigned
      // window is tried first, and the lot window opens only when that one returns false. An item
      // without lots gets only the consigned window.
      if (m_lotes.existeLoteParaEsteProduto(d.codigoProduto, posicao)) {
        if (!d.lote.isEmpty()) m_lotes.adicionarLoteInformado(posicao, d.lote);
        else if (!m_lotes.subirTelaConsiganados(posicao)) m_lotes.subirTelaLoteValidade(posicao);
      } else {
        m_lotes.subirTelaConsiganados(posicao);
      }
      // The item is looked up again by its number because instanciarItem hands back only the
      // position. A merged line takes the delivery place of the latest entry.
      if (TItemNF* item = TItemNF::retonrarItemNF(m_a.estado.listas, posicao)) item->_localEntrega = d.localEntrega;
    }
  }
  if (!m_a.balcao()) {
    // A complement note of zero items shows 0,00 even when totals exist; the other natures show
    // the products' total once it has been calculated.
    const bool semTotal = nat == natureza::Complementar && !m_a.estado.notaComplementarDeValor;
    m_a.visao.definirTexto(CampoItem::SubTotal, semTotal || !m_a.estado.totaisNF
                                                   ? QStringLiteral("0,00")
                                                   : formatarNumeroBr(m_a.estado.totaisNF->_vTotalProdutos.toDouble(), 2));
  } else {
    m_a.visao.mostrarCaixaLivre(!m_construido);
    mostrarSubtotal();
  }
  return true;
}

// posicao goes in as the grid row and comes back as the existing item's number when the line is
// merged. A new item is owned by novo until it is pushed into the list, so an exception before
// that point discards it.
bool MontagemItem::instanciarItem(const DadosItem& d, int& posicao) {
  // Declared outside the try because the mirror step after it has to know whether a line was
  // merged.
  bool existe = false;
  try {
    m_a.limparMemoFormularioObservacao();
    TListasVenda::garantir(m_a.estado.listas.listaDeItensCancelados);
    Lista<TItemNF>& itens = m_a.itens();
    TItemNF* existente = m_a.estado.agruparPedidos ? ultimoComCodigo(itens, d.codigoProduto) : nullptr;
    std::unique_ptr<TItemNF> novo;
    TItemNF* item = existente;
    double preco = itens::valorDoTexto(d.precoUnitario);
    const double quantidade = itens::valorDoTexto(d.quantidade);
    existe = existente != nullptr;
    // The product of a loyalty prize of kind "%" is sold with the prize's percentage off.
    const TPremio* premio = m_a.estado.premioFidelidade.get();
    const bool doPremio = premio && premio->produto && QString::number(premio->produto->cdProduto) == d.codigoProduto;
    // With vlValor 10 a price of 50 becomes 45. This comes before the merge, so the average
    // already uses the reduced price.
    if (doPremio && premio->tipo && premio->tipo->dsTipo == QLatin1String("%"))
      preco = ArredondarCasas(6, preco - preco * premio->vlValor.toDouble() / 100);
    if (existente) {
      posicao = existente->_numeroItem;
      // The merged price is the average weighted by quantity: a line of 2 units totalling 20,00
      // that receives 3 units at 5,00 becomes (20 + 15) / 5 = 7,00.
      preco = (existente->_PrecoRealTotal.toDouble() + quantidade * preco) / (existente->_quantidade + quantidade);
    } else {
      novo = TItemNF::novo();
      item = novo.get();
    }
    item->_numeroItem = posicao;
    DadosItem dados = d;
    dados.precoUnitario = formatarMascara(QStringLiteral("0.000000"), preco);
    preencherItem(*item, dados, !existente);
    // The quantity grows only after the average above has used the old one, and preencherItem
    // leaves it alone for a merged line. In the same example, 2 + 3 gives 5.
    if (existente) item->_quantidade = existente->_quantidade + quantidade;
    // The price returned here is the final one, so the price fields, the line total and then the
    // taxes are all filled from it, in that order.
    preco = m_a.impostos.aplicarDescontoConvenioICMS(*item, preco, m_a.estado);
    item->_precoUnitario = item->_precoReal = item->_precoOriginal = preco;
    // The line of the loyalty prize's product: the payment takes the lines of an "R$" prize as credit.
    if (doPremio) item->_itemFidelidade = true;
    item->_PrecoRealTotal = item->_precoTotal = Currency::fromDouble(item->_quantidade * preco);
    m_a.impostos.calcularImpostos(*item, m_a.produto, m_a.estado);
    guardarMensagemNCM(*item);
    // The item is not in the list yet, so a new one is counted by hand: an empty list plus novo
    // gives 1, which preencherDadosNFe takes as the note's first item.
    if (!m_a.balcao()) preencherDadosNFe(*item, d, static_cast<int>(itens.size()) + (novo ? 1 : 0));
    if (novo) {
      // Moving novo passes on ownership but not the object, so item still points to the same item
      // in the lines below.
      itens.push_back(std::move(novo));
      m_a.somarQuantidadeNota(true, quantidade);
    } else {
      const int aba = m_a.estado.isNFC ? 0 : m_a.visao.abaDaVenda();
      // A merge adds no row, so the existing one is rewritten with the new quantity, price and
      // total: 5, 7 and 35,00 in the example above.
      m_a.visao.definirCelula(aba, posicao, GradeItens::Quantd, m_grade.retornarQuantidadeFormatada(
                                                                    formatarNumeroBr(item->_quantidade, 6, false)));
      m_a.visao.definirCelula(aba, posicao, GradeItens::Preco,
                              m_grade.retornarPrecoFormatado(formatarNumeroBr(preco, 6, false)));
      m_a.visao.definirCelula(aba, posicao, GradeItens::Total,
                              formatarMascara(QStringLiteral("0.00"), item->_quantidade * preco));
    }
    m_grade.atualizarCSTNaGrid(item->_CST_ICMS, posicao);
    if (m_a.balcao()) avisarCodigosNFCe(*item);
    // Runs after the item has joined the list, so that the totals can include it.
    recalcularTotais(descontoDosTotais());
  } catch (const std::exception&) {
    // The caller learns only that nothing was built; setDadosItem then removes the row it had
    // added.
    return false;
  }
  // A merged item changed a line already written: the file is written again rather than doubled.
  m_espelho.preencherEspelhoNF(existe ? nullptr : m_a.itens().back().get());
  if (TItemNF* feito = TItemNF::retonrarItemNF(m_a.estado.listas, posicao)) {
    feito->_codigoTotalizadorECF = m_a.produto.dscodtributacao;
    // A product needs an NCM of exactly 8 characters and a service at least 4. These messages only
    // warn; the item stays in the note.
    if (feito->_isProduto && feito->_NCM.size() != 8)
      ui::information(QStringLiteral("Este produto está com o campo NCM preenchido incorretamente, ou em branco!"),
                      ui::captions::atencao());
    else if (!feito->_isProduto && feito->_NCM.size() < 4)
      ui::information(QStringLiteral("Este serviço está com o campo NCM preenchido incorretamente, ou em branco!"),
                      ui::captions::atencao());
  }
  // A note that moves no stock keeps it so: the box cannot be ticked again for this note.
  if (!m_a.balcao() && !m_a.visao.marcado(QStringLiteral("chkBaixaEstoque")))
    m_a.visao.habilitarCampo(QStringLiteral("chkBaixaEstoque"), false);
  return true;
}

// Serves new and merged lines; novo decides who sets the quantity and where the CST comes from.
// The caller must have set _numeroItem, which the test description depends on. Inside, the CFOP is
// filled before the stock rule reads it, and the CST before the origin is cut from it.
void MontagemItem::preencherItem(TItemNF& item, const DadosItem& d, bool novo) {
  const ProdutoAtual& p = m_a.produto;
  item._codigo = d.codigoProduto;
  item._codigoBarras = itens::retornarGTIN(p.cdFabricante);
  // In the test environment only item 1 of a counter sale has its description replaced by the
  // fixed text; the items after it keep their own.
  const bool homologacao = m_a.balcao() && m_a.estado.vAmbienteEmissao == 2 && item._numeroItem == 1;
  item._descricao = homologacao ? kHomologacao : RetiraAcento(d.descricao);
  item._unidade = RetiraAcento(d.unidade);
  if (novo) item._quantidade = itens::valorDoTexto(d.quantidade);
  item._quantidadeZUMVI = itens::valorDoTexto(d.quantidadeZUMVI);
  item._itemDePrevenda = d.itemDePrevenda;
  item._calcularFundoCombPobreza = p.dsICMSCombatePobreza;
  item._codigoGrupo = p.cdGrupo;
  item._nomeGrupo = p.nmGrupo.toUpper();
  item._CFOP = d.CFOP;
  item._NCM = d.NCM;
  item._codigo_NCM = p.codigoNCM;
  item._codigoANP = p.cdANP;
  // Only an NF-e made from an NFC-e takes the line's discount value here; for the other types the
  // field is zero.
  item._vDesconto = (!m_a.balcao() && m_a.tipoLancamento() == lancamento::NFeDeNFCe) ? d.valorDescontoItem.toDouble() : 0;
  item._temDesconto = d.itemComDesconto;
  // An imported line keeps its own discount; its price and discount step reads it at every run.
  item._descontoPrevenda = d.itemDePrevenda && d.valorDescontoItem > Currency() ? d.valorDescontoItem : Currency();
  // On the NF-e tab the unit purchase price takes the note's typed discount first.
  double compra = p.precoCompra;
  if (!m_a.balcao()) {
    const double desconto = itens::valorDoTexto(m_a.visao.texto(CampoItem::Desconto));
    // A typed discount of 10 turns a purchase price of 50 into 45. _vlCompra, further down, keeps
    // the product's price without it.
    if (desconto != 0) compra = ArredondarCasas(10, (100.0 - desconto) / 100.0 * compra);
  }
  item._precoCompra = ArredondarMoeda(compra * item._quantidade);
  item._pesoBruto = p.pesoBruto;
  item._pesoLiquido = p.pesoLiquido;
  item._vlCompra = p.precoCompra;
  item._nrCustoVenda = p.nrCustofinal_v;
  item._nrCustoAquisicao = p.nrCustoAquisicao;
  if (!m_a.balcao() && m_a.visao.especificacao() && !p.dsespecificacao.isEmpty()) item._especificacao = p.dsespecificacao;
  item._CEST_Opc.clear();
  // The flag "C" marks goods, whose CFOP decides whether stock moves. Anything else is treated as
  // a service, which moves no stock.
  if (p.dsflag == QLatin1String("C")) {
    item._isProduto = true;
    item._alterarEstoque = TNEGLoja::getAlterarEstoque(m_a.conexao, item._CFOP.trimmed());
    item._observacao_CST_ICMS = p.memoadic;
  } else {
    item._isProduto = item._alterarEstoque = false;
    item._observacao_CST_ICMS.clear();
    // A service without a CFOP gets 5933 inside the store's state or when the recipient's state is
    // unknown, and 6933 otherwise: a store in BA billing a recipient in SP gives 6933.
    if (item._CFOP.trimmed().isEmpty()) {
      const QString uf = m_a.estado.dest ? m_a.estado.dest->_UF : QString();
      item._CFOP = (uf.isEmpty() || uf == m_a.estado.vEstado) ? QStringLiteral("5933") : QStringLiteral("6933");
    }
  }
  item._valorComissao = 0;
  // A supplier return of CST x10 takes the pauta price typed in the IR box, which the CST turned into it.
  if (!m_a.balcao() && m_a.natureza() == natureza::DevolucaoFornecedor && m_a.visao.texto(CampoItem::CST).mid(1, 2) == QLatin1String("10"))
    item._vPrecoPauta = itens::valorDoTexto(m_a.visao.textoDoCampo(QStringLiteral("EdtAliqIR")));
  // A new item's CST comes from the rules of the note and the store, starting from the box or the product.
  item._CST_ICMS = novo ? m_a.impostos.definirCSTDoItem(item, m_a.estado) : d.cstIcms;
  item._Orig_ICMS = item._CST_ICMS.left(1);
  const QString origem = item._Orig_ICMS;
  if (origem == QLatin1String("3") || origem == QLatin1String("5") || origem == QLatin1String("8")) {
    // Only digits are counted, and ten or more are needed; the number is then copied as
    // registered. A shorter one shows the error and is not copied, but the item goes on being
    // built.
    if (ManterSomenteDigitos(p.cdControleFCI).size() > 9) item._codigoFCI = p.cdControleFCI;
    else ui::error(QStringLiteral("Código FCI inválido"), ui::captions::erro());
  }
  item._referenciaFabrica = p.dsReferencia;
  item._referenciaInterna = p.cdCodigoDic;
}

// Both checks run and both warnings may appear; neither stops the item.
void MontagemItem::avisarCodigosNFCe(const TItemNF& item) {
  if (!itens::cfopPermitidoNFCe(item._CFOP))
    ui::warning(QStringLiteral("Este produto está com o campo CFOP preenchido incorretamente. A NFC-e será rejeitada "
                               "mesmo sendo enviada off-line."),
                ui::captions::atencao());
  // The origin digit is dropped before the check: "060" is tested as "60" and "0102" as "102".
  if (!itens::cstPermitidoNFCe(item._CST_ICMS.mid(1)))
    ui::warning(QStringLiteral("Este produto está com o campo %1 preenchido incorretamente. A NFC-e será rejeitada "
                               "mesmo sendo enviada off-line.").arg(m_a.simplesNacional() ? QStringLiteral("CSOSN")
                                                                                          : QStringLiteral("CST")),
                ui::captions::atencao());
}

// The note's discount the totals are run with depends on what the sale imported.
double MontagemItem::descontoDosTotais() const {
  // The order of the tests is the priority. A pre-sale gives zero, since its lines keep their own
  // discounts; orders and coupons keep the percentage already in the note; only a sale with none
  // of these reads the box, which the counter does not use.
  const EstadoPrincipal& e = m_a.estado;
  const double daNota = e.totaisNF ? e.totaisNF->_pDesconto : 0.0;
  if (!e.listaDePrevendaEstaVazia()) return 0.0;
  if (!e.listaDePedidosEstaVazia() || !e.listaDeCuponsEstaVazia()) return daNota;
  return m_a.balcao() ? 0.0 : itens::valorDoTexto(m_a.visao.texto(CampoItem::Desconto));
}

// The totals object is created on first use, which is why the other methods test it for null
// before reading it.
void MontagemItem::recalcularTotais(double pDesconto) {
  if (!m_a.estado.totaisNF) m_a.estado.totaisNF = std::make_unique<TImpostosNF>();
  m_a.impostos.calcularTotais(m_a.estado, pDesconto);
}

// The counter shows the total of the note, while setDadosItem shows the products' total on the
// NF-e tab. Before any totals exist the text is R$ 0,00.
void MontagemItem::mostrarSubtotal() {
  const double total = m_a.estado.totaisNF ? m_a.estado.totaisNF->_vTotalNF.toDouble() : 0;
  m_a.visao.definirTexto(CampoItem::SubTotalC, QStringLiteral("R$ ") + formatarNumeroBr(total, 2));
}

// Passing null asks for the whole mirror to be written again, as instanciarItem does after a
// merge.
void MontagemItem::espelharItens() { m_espelho.preencherEspelhoNF(nullptr); }
