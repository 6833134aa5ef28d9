/*
 * Runs the item boxes of the NF-e tab, from the product found to the item added. preencherPainel
 * fills the boxes from m_a.produto; leaving the quantity or the price formats what was typed and
 * may call adicionarItemNFe, which validates the line, tries the product's composition and
 * otherwise hands the data to MontagemItem. Once the line is accepted, limparCamposItemNFE empties
 * the boxes and the current product together. m_a.estado.precoItem holds the reference price for
 * the discount check, so code that replaces the proposed price must update it too.
 */
#include "sale/items/PainelItemNFe.h"

#include "domain/neg/NEGPessoa.h"
#include "platform/core/NumeroBr.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/EnterToTab.h"
#include "platform/ui/MessageService.h"
#include "sale/items/AmbienteItens.h"
#include "sale/items/ComposicaoProduto.h"
#include "sale/items/FormatosItem.h"
#include "sale/items/MontagemItem.h"
#include "sale/items/PrecoItem.h"
#include "sale/items/RegrasItem.h"
#include "sale/taxes/RegrasCST.h"
#include "sale/items/VerificacaoItem.h"
#include "sale/totals/DescontosDaVenda.h"

// The boxes are filled in dependency order: propostasDoProduto reads the CST and price boxes, so
// it comes after both are written. quantidadeDaEtiqueta keeps the quantity already in the box
// instead of proposing 1,00.
void PainelItemNFe::preencherPainel(bool quantidadeDaEtiqueta) {
  const ProdutoAtual& p = m_a.produto;
  m_a.visao.definirTexto(CampoItem::Und, p.dsunidade);
  m_a.visao.definirTexto(CampoItem::CFOP, m_a.impostos.definirCFOPDoItem(QString::number(p.cdproduto), p.cstICMS, m_a.estado));
  // The note writes origin and situation from this box: a code kept without its origin takes 0.
  m_a.visao.definirTexto(CampoItem::CST, cst::comOrigem(p.cstICMS, m_a.estado.vTipoEmpresa == QLatin1String("S")));
  m_a.visao.definirTexto(CampoItem::Descricao, descricaoDoPainel(p, m_a.estado.danfeDuasLinhas));
  if (m_a.visao.campoVisivel(QStringLiteral("EdtANVISA"))) m_a.visao.definirTextoDoCampo(QStringLiteral("EdtANVISA"), p.cdanvisa);
  if (!quantidadeDaEtiqueta) m_a.visao.definirTexto(CampoItem::Qtd, QStringLiteral("1,00"));
  // Must run before the proposals, which may take the IPI out of this price.
  m_preco.retornarPrecoDoProduto(0);
  propostasDoProduto();
  // A product keeps its registered description; a service's is typed for this note.
  const bool servico = p.dsflag == QLatin1String("S");
  m_a.visao.habilitarCampo(QStringLiteral("EdtDescricao"), servico);
  if (!servico) m_a.visao.limitarCampo(QStringLiteral("EdtDescricao"), 60);
  // These customers edit description and unit even for products. It has to come last, because the
  // line above closes the description again for anything that is not a service.
  if (m_a.chaveCliente(QStringLiteral("ZUMVI")) || m_a.chaveCliente(26))
    for (const char* c : {"EdtDescricao", "EdtUnd"}) m_a.visao.habilitarCampo(QLatin1String(c), true);
}

// In two-line mode the name and the note description are joined unless they differ only in case:
// "Dipirona" and "DIPIRONA" give just "DIPIRONA".
QString PainelItemNFe::descricaoDoPainel(const ProdutoAtual& p, bool duasLinhas) {
  if (duasLinhas && p.nmproduto.toUpper() != p.dsprodutonota.toUpper()) return p.nmproduto + QLatin1Char(' ') + p.dsprodutonota;
  return p.dsprodutonota;
}

// The rates, commission and IPI the product proposes for the boxes the note leaves open.
void PainelItemNFe::propostasDoProduto() {
  const ProdutoAtual& p = m_a.produto;
  const VisaoItens& v = m_a.visao;
  const int nat = m_a.natureza();
  const auto duas = [](double x) { return formatarMascara(QStringLiteral("0.00"), x); };
  // Writes only to an enabled box, so a value in a closed one is left as it was.
  const auto seAberta = [&](const char* nome, const QString& texto) {
    if (v.campoHabilitado(QLatin1String(nome))) m_a.visao.definirTextoDoCampo(QLatin1String(nome), texto);
  };
  if (v.campoHabilitado(QStringLiteral("pnlCamposImposto"))) {
    // Without a recipient the store's own state is assumed, so the interstate rate is not
    // proposed.
    const QString uf = m_a.estado.dest ? m_a.estado.dest->_UF : m_a.estado.vEstado;
    double aliquota = p.aliquotaICMS_ISSQN;
    // The 4% rate is tested first and therefore wins over the purchase rate: a supplier return to
    // another state with an imported, taxed CST proposes 4,00 even if the product was bought at
    // 18,00.
    if (uf != m_a.estado.vEstado && cst::importadoTributado(m_a.visao.texto(CampoItem::CST))) aliquota = 4;
    else if (nat == natureza::DevolucaoFornecedor || (nat == natureza::OutrasSaidas && m_a.cnpjNaRegra("icmsDeCompraOutrasSaidas")))
      aliquota = p.IcmsDeCompra;
    seAberta("EdtIcmsDevolucao", duas(aliquota));
  }
  // Called after the ICMS box has been proposed, because it may replace that value with the
  // interstate rate.
  fcpDoDestino();
  seAberta("edtReducaoICMS", duas(p.reducaoICMS));
  seAberta("EdtMVA", duas(p.mvast));
  // With ST ticked, the MVA proposed just above is replaced by mvastret with three decimals,
  // whether or not the box is enabled.
  if (v.marcado(QStringLiteral("chkCalcularST"))) {
    m_a.visao.definirTextoDoCampo(QStringLiteral("EdtMVA"), formatarMascara(QStringLiteral("0.000"), p.mvastret));
    m_a.visao.definirTextoDoCampo(QStringLiteral("EdtIcmsST"), duas(p.nricmssub));
  }
  // The group's commission is proposed only while no pre-sale has been imported.
  if ((m_a.estado.tipoAtividade == QLatin1String("D") || m_a.chaveCliente(36)) && nat == natureza::Venda &&
      m_a.estado.listaDePrevendaEstaVazia())
    m_a.visao.definirTextoDoCampo(QStringLiteral("EdtComissao"), duas(m_regras.getPercentualComissaoGrupo(p.cdGrupo)));
  // A supplier return takes the IPI rate registered in the product and leaves the price alone. The
  // ticked box takes the rate from the IPI table and also removes the tax from the price.
  if (nat == natureza::DevolucaoFornecedor) {
    m_a.visao.definirTextoDoCampo(QStringLiteral("EdtIpi"), duas(p.nripi));
  } else if (v.marcado(QStringLiteral("ckbHabilitarCampoIPI"))) {
    const double ipi = m_a.impostos.aliquotaIPIDaTabela(p.cdIPI);
    m_a.visao.definirTextoDoCampo(QStringLiteral("EdtIpi"), duas(ipi));
    const QString semIpi = m_regras.retirarIPIDoPreco(m_a.visao.texto(CampoItem::Preco), duas(ipi));
    m_a.visao.definirTexto(CampoItem::Preco, semIpi);
    // The reference price follows the box. If 110,00 comes back as 100,00 and precoItem stayed at
    // 110, EdtPrecoExit would see the untouched price as a discount.
    m_a.estado.precoItem = itens::valorDoTexto(semIpi);
  }
}

// A final non-contributor in another state: the destination's FCP rate and, where the engine opens it,
// the interstate rate beside it.
void PainelItemNFe::fcpDoDestino() {
  const TDestinatario2G* d = m_a.estado.dest.get();
  const int nat = m_a.natureza();
  // The null test on the recipient has to stay first, since the later conditions read its fields.
  if (!d || !m_a.visao.campoHabilitado(QStringLiteral("EdtAliqFCP")) || !cst::comDifal(m_a.produto.cstICMS) ||
      d->_indFinal != 1 || d->_idDest != 2 || d->_indIEDest != QLatin1String("9") || nat == natureza::DevolucaoCliente ||
      nat == natureza::DevolucaoFornecedor)
    return;
  const auto duas = [](double x) { return formatarMascara(QStringLiteral("0.00"), x); };
  m_a.visao.definirTextoDoCampo(QStringLiteral("EdtAliqFCP"), duas(m_a.impostos.aliquotaFCPUF(d->_UF)));
  if (m_a.impostos.habilitaEditFCP(m_a.estado))
    m_a.visao.definirTextoDoCampo(QStringLiteral("EdtIcmsDevolucao"),
                                  duas(AliquotaInterestadualICMS(d->_UF, m_a.estado.vEstado, m_a.visao.texto(CampoItem::CST))));
}

// Tells the CFOP validation that goods come in rather than go out; a credit note counts as an
// entry here.
bool PainelItemNFe::notaDeEntrada() const {
  const int n = m_a.natureza();
  return n == natureza::DevolucaoCliente || n == natureza::Entrada || n == natureza::CreditoIcms;
}

// True means that the key was consumed here, false that the box goes on handling it. Escape
// returns to the code box from any field, but clears only the CFOP.
bool PainelItemNFe::teclaNoCampo(CampoItem campo, QChar tecla) {
  if (tecla == QChar(0x1b)) {
    if (campo == CampoItem::CFOP) m_a.visao.definirTexto(CampoItem::CFOP, QString());
    m_a.visao.focar(CampoItem::Codigo, true);
    return true;
  }
  if (campo == CampoItem::Preco && tecla == QLatin1Char('*')) {
    if (!m_a.chaveCliente(10)) return false;  // the decimal filter swallows it
    const auto p = m_a.janelas.calcularPrecoUnitario(m_a.visao.texto(CampoItem::Qtd), m_a.visao.textoDoCampo(QStringLiteral("EdtIpi")));
    // A window closed without a result leaves the price as it was; the key counts as consumed
    // either way.
    if (p) m_a.visao.definirTexto(CampoItem::Preco, *p);
    m_a.visao.focar(CampoItem::Preco, true);
    return true;
  }
  // In the quantity box x, X and + open the quantity window, and the character itself is not typed
  // into the box, even when the window returns nothing.
  if (campo != CampoItem::Qtd || (tecla != QLatin1Char('x') && tecla != QLatin1Char('X') && tecla != QLatin1Char('+')))
    return false;
  ui::EnterToTabOff semEnter;
  if (const auto q = m_a.janelas.pedirQuantidade(m_a.visao.texto(CampoItem::Qtd))) m_a.visao.definirTexto(CampoItem::Qtd, *q);
  return true;
}

void PainelItemNFe::EdtCodigoEnter() {
  if (m_a.chaveCliente(23) || m_a.chaveCliente(QStringLiteral("Vandrel"))) {
    m_a.visao.habilitarCampo(QStringLiteral("EdtDescricao"), true);
    m_a.visao.limitarCampo(QStringLiteral("EdtDescricao"), 200);
  }
  // Opened while the code is being entered because propostasDoProduto later skips the ICMS,
  // reduction and MVA boxes that are closed.
  if (m_a.chaveCliente(10) && m_a.estado.dest && m_a.natureza() == natureza::Venda &&
      m_a.tipoLancamento() == lancamento::Natureza)
    for (const char* c : {"pnlCamposImposto", "cbxCST", "EdtIcmsDevolucao", "edtReducaoICMS", "EdtMVA", "EdtIcmsST"})
      m_a.visao.habilitarCampo(QLatin1String(c), true);
}

void PainelItemNFe::EdtCodigoExit() {
  // The description opens only when the store's rule allows it and the recipient window exists;
  // the focus then goes there.
  if (m_a.cnpjNaRegra("descricaoEditavel") && m_a.dialogos && m_a.dialogos->janelaDestinatarioExiste()) {
    m_a.visao.habilitarCampo(QStringLiteral("EdtDescricao"), true);
    m_a.visao.focar(CampoItem::Descricao, false);
  }
  // Goods that leave without a sale take the price typed for them.
  const int n = m_a.natureza();
  // Opening the price also changes which step adds the item: EdtQtdExit stops when the price is
  // enabled and leaves the adding to EdtPrecoExit.
  if (n == natureza::SimplesRemessa || n == natureza::Conserto || n == natureza::Demonstracao || n == natureza::Transferencia)
    m_a.visao.habilitarCampo(QStringLiteral("EdtPreco"), true);
}

// Proposes a CFOP only for a customer return with a recipient and an empty box, so one already
// chosen is never replaced.
void PainelItemNFe::EdtCFOPEnter() {
  if (!m_a.estado.dest || !m_a.visao.texto(CampoItem::CFOP).trimmed().isEmpty() ||
      m_a.natureza() != natureza::DevolucaoCliente)
    return;
  const QString cst = m_a.produto.cstICMS;
  // The origin digit is skipped: "060" and "0500" count as ST and give 1411 inside the state or
  // 2411 from another; "000" gives 1202 or 2202.
  const bool st = cst.mid(1, 2) == QLatin1String("60") || cst.mid(1, 3) == QLatin1String("500");
  const bool mesmoEstado = m_a.estado.dest->_UF == m_a.estado.vEstado;
  m_a.visao.definirTexto(CampoItem::CFOP, st ? (mesmoEstado ? QStringLiteral("1411") : QStringLiteral("2411"))
                                             : (mesmoEstado ? QStringLiteral("1202") : QStringLiteral("2202")));
  m_a.visao.focar(CampoItem::CFOP, true);
}

// Without a recipient there is no state to check the CFOP against, so the typed value is cleared.
void PainelItemNFe::EdtCFOPExit() {
  if (m_a.estado.dest) return;
  ui::warning(QStringLiteral("É necessário existir um destinatario para validar o campo CFOP!"), ui::captions::atencao());
  m_a.visao.definirTexto(CampoItem::CFOP, QString());
}

// With the price box closed, leaving the quantity is the last step and adds the item. With it
// open, or with no product found, the method stops after formatting the quantity and choosing the
// retail or wholesale price.
void PainelItemNFe::EdtQtdExit() {
  try {
    m_a.visao.definirTexto(CampoItem::Qtd, itens::retornarQuantidadeFormatada(m_a.visao.texto(CampoItem::Qtd),
                                                                               m_a.estado.vCasasQtd));
    m_preco.definirPrecoVarejoAtacado(itens::valorDoTexto(m_a.visao.texto(CampoItem::Qtd)));
    if (m_a.visao.habilitado(CampoItem::Preco) || !m_a.produto.encontrado) return;
    // The price is read again for the typed quantity before the boxes are passed on, so the item
    // does not keep the price fetched with quantity 0.
    m_preco.retornarPrecoDoProduto(itens::valorDoTexto(m_a.visao.texto(CampoItem::Qtd)));
    adicionarItemNFe(QString::number(m_a.produto.cdproduto), m_a.visao.texto(CampoItem::Und), false,
                     m_a.visao.texto(CampoItem::Preco), m_a.visao.texto(CampoItem::Qtd), m_a.visao.texto(CampoItem::CFOP));
  } catch (const std::exception&) {
    // A failure anywhere above, the adding included, zeroes the quantity and sends the user back
    // to the code.
    m_a.visao.definirTexto(CampoItem::Qtd, QStringLiteral("0,000"));
    m_a.visao.focar(CampoItem::Codigo, false);
  }
}

// Leaving the price is the last step when that box is open: it formats the value, checks the
// discount and adds the item. Without a product found it only formats.
void PainelItemNFe::EdtPrecoExit() {
  try {
    const QString preco = m_a.visao.texto(CampoItem::Preco);
    // The price is cut to the store's decimals only while the recipient window exists and the note
    // is not a supplier return; otherwise the number is just rewritten with a comma.
    if (m_a.dialogos && m_a.dialogos->janelaDestinatarioExiste() && m_a.natureza() != natureza::DevolucaoFornecedor)
      m_a.visao.definirTexto(CampoItem::Preco, itens::retornarPrecoFormatado(preco, m_a.estado.vCasasPreco));
    else
      m_a.visao.definirTexto(CampoItem::Preco, QString::number(itens::valorDoTexto(preco)).replace('.', ','));
    if (!m_a.produto.encontrado) return;
    const QString codigo = QString::number(m_a.produto.cdproduto);
    // A price typed below the one read passes the item-discount rights, or comes back.
    if (m_a.descontos && m_a.descontos->isNotaDeVenda(m_a.estado) &&
        !m_a.descontos->verificarPossibilidadeDescontoItem(
            m_a.estado, Currency::fromDouble(itens::valorDoTexto(m_a.visao.texto(CampoItem::Preco))),
            Currency::fromDouble(m_a.estado.precoItem), codigo)) {
      // A refused discount restores the price read earlier and adds nothing: with 10,00 read and
      // 9,00 typed without the right, the box returns to 10,00 and the focus to the code.
      m_a.visao.definirTexto(CampoItem::Preco, itens::retornarPrecoFormatado(formatarNumeroBr(m_a.estado.precoItem, 6, false),
                                                                             m_a.estado.vCasasPreco));
      m_a.visao.focar(CampoItem::Codigo, false);
      return;
    }
    adicionarItemNFe(codigo, m_a.visao.texto(CampoItem::Und), false, m_a.visao.texto(CampoItem::Preco),
                     m_a.visao.texto(CampoItem::Qtd), m_a.visao.texto(CampoItem::CFOP));
  } catch (const std::exception&) {
    m_a.visao.definirTexto(CampoItem::Preco, QStringLiteral("0,000"));
    // Zeroed together with the box so that the next discount check does not compare against a
    // stale price.
    m_a.estado.precoItem = 0;
    m_a.visao.focar(CampoItem::Codigo, false);
  }
}

// The checks run from permission to CFOP, quantity and price, then the stock of composed products,
// and the first refusal returns false with the boxes kept for correction.
bool PainelItemNFe::adicionarItemNFe(const QString& codigo, const QString& unidade, bool fidelidade,
                                     const QString& preco, const QString& quantidade, const QString& cfop) {
  // Blocks re-entry: the exit handlers of quantity and price both end here, and one that ran while
  // a message or a focus change is in progress could add the same line twice.
  if (m_adicionando) return false;
  m_adicionando = true;
  // The destructor clears the flag on every return and on an exception; a flag left set would
  // refuse all later items.
  struct Fim {
    bool& f;
    ~Fim() { f = false; }
  } fim{m_adicionando};
  if (!m_verificacao.podeIncluirOuExcluirItem()) return false;
  if (cfop.trimmed().isEmpty()) {
    ui::warning(QStringLiteral("Selecione um CFOP válido para este item!"), ui::captions::atencao());
    m_a.visao.focar(CampoItem::Codigo, true);
    m_a.visao.focar(CampoItem::CFOP, false);
    return false;
  }
  const QString uf = m_a.estado.dest ? m_a.estado.dest->_UF : QString();
  // A recipient abroad, state "EX", skips the CFOP validation. With no recipient the state passed
  // is empty.
  if (uf != QLatin1String("EX") && !m_a.impostos.validarCFOPDoItem(cfop, notaDeEntrada(), uf, m_a.estado)) {
    m_a.visao.focar(CampoItem::CFOP, false);
    return false;
  }
  const ProdutoAtual& p = m_a.produto;
  const double qtd = itens::valorDoTexto(quantidade);
  if (!m_verificacao.validarQuantidadePrecoItem(codigo, p.dsprodutonota, itens::valorDoTexto(preco), qtd, unidade, cfop))
    return false;
  if (!m_composicao.verificarEstoqueProdutoComposto(codigo, 1, quantidade)) return false;
  // When the composition has been included, the line is already done, so no DadosItem is built and
  // only the panel is cleared.
  if (m_composicao.incluirComposicaoProduto(codigo, quantidade, QString(), fidelidade, false, preco)) {
    limparCamposItemNFE();
    return true;
  }
  DadosItem d;
  d.codigoProduto = codigo;
  // Description and CST come from the boxes, so what was edited on the tab reaches the item; the
  // NCM comes straight from the product.
  d.descricao = m_a.visao.texto(CampoItem::Descricao);
  d.unidade = unidade;
  d.quantidade = quantidade;
  d.precoUnitario = preco;
  d.cstIcms = m_a.visao.texto(CampoItem::CST);
  d.NCM = p.NCM;
  d.CFOP = cfop;
  // A product on promotion is marked as taking no further discount.
  d.itemComDesconto = !m_preco.produtoEmPromocao(p.cdproduto);
  // True means the entry was accepted, even when no item came out of it, so the panel is cleared
  // in that case as well.
  if (!m_montagem.setDadosItem(d)) return false;
  limparCamposItemNFE();
  return true;
}

// Must run only after the item is built: it replaces m_a.produto, the object instanciarItem reads
// and the reference p in adicionarItemNFe points to.
void PainelItemNFe::limparCamposItemNFE() {
  for (CampoItem c : {CampoItem::Codigo, CampoItem::Descricao, CampoItem::Und, CampoItem::CFOP, CampoItem::CST})
    m_a.visao.definirTexto(c, QString());
  for (const char* c : {"EdtANVISA", "EdtCodigoNoDestinatario"}) m_a.visao.definirTextoDoCampo(QLatin1String(c), QString());
  for (const char* c : {"EdtComissao", "EdtIcmsDevolucao", "edtReducaoICMS", "EdtMVA", "EdtIcmsST", "EdtAliqFCP",
                        "edtImpostoImp", "EdtAliqIR", "edtAliqCSLL", "edtAliqINSS", "EdtIpi"})
    m_a.visao.definirTextoDoCampo(QLatin1String(c), QStringLiteral("0,00"));
  for (const char* c : {"chkComprasNet", "ckIsencaoICMS"}) m_a.visao.habilitarCampo(QLatin1String(c), false);
  m_a.visao.definirTexto(CampoItem::Qtd, itens::retornarQuantidadeFormatada(QStringLiteral("0"), m_a.estado.vCasasQtd));
  m_a.visao.definirTexto(CampoItem::Preco, itens::retornarPrecoFormatado(QStringLiteral("0"), m_a.estado.vCasasPreco));
  m_a.estado.precoItem = 0;
  m_a.produto = ProdutoAtual();
  m_a.visao.focar(CampoItem::Codigo, false);
}

// The flag starts as false, so another nature, a recipient who is not a supplier or a No answer
// all leave the registered costs alone. The supplier lookup comes last and runs only for an entry
// note with a recipient.
void PainelItemNFe::perguntarAtualizarCustoEntrada() {
  m_a.estado.salvarPrecoCustoNotaDeEntrada = false;
  if (m_a.natureza() != natureza::Entrada || !m_a.estado.dest ||
      !TNEGFornecedor::destinatarioEhFornecedor(m_a.conexao, m_a.estado.dest->_CODIGO))
    return;
  ui::EnterToTabOff semEnter;
  m_a.estado.salvarPrecoCustoNotaDeEntrada =
      ui::ask(QStringLiteral("Deseja alterar os dados do(s) produto(s) referente ao custo, no cadastro?"),
              ui::captions::confirmacao(), ui::Icon::Confirmation, {ui::Button::Yes, ui::Button::No}) == ui::Button::Yes;
}

// Asked only while the note has no items, so that one price basis holds for the whole note. The
// counter uses the sale price without asking.
void PainelItemNFe::perguntarPrecoDeCusto() {
  if (m_a.balcao()) {
    m_a.estado.isPrecoVenda = true;
    return;
  }
  if (!m_a.dialogos || !m_a.dialogos->janelaDestinatarioExiste() || !m_a.estado.listaDeItensEstaVazia()) return;
  m_a.estado.isPrecoVenda = true;
  const int n = m_a.natureza();
  // The range relies on the numeric order of the natures; a new one placed between these two would
  // be asked the question as well.
  if ((n >= natureza::DevolucaoFornecedor && n <= natureza::Transferencia) || n == natureza::Entrada) {
    ui::EnterToTabOff semEnter;
    // The answer is stored inverted: Yes to the cost price makes isPrecoVenda false. No is the
    // default button, so the sale price stays unless cost is chosen.
    m_a.estado.isPrecoVenda = ui::ask(QStringLiteral("Emitir utilizando o preço de custo dos produtos?"),
                                      ui::captions::confirmacao(), ui::Icon::Confirmation,
                                      {ui::Button::Yes, ui::Button::No}, ui::Button::No) != ui::Button::Yes;
    if (m_a.visao.habilitado(CampoItem::CST)) m_a.visao.focar(CampoItem::CST, true);
    else m_a.visao.focar(CampoItem::CFOP, true);
  }
}

void PainelItemNFe::cbxCSTExit() {
  const bool codigo = !m_a.visao.texto(CampoItem::Codigo).trimmed().isEmpty();
  // The check is told whether a product code is already typed; when it refuses the CST, the focus
  // returns to the box.
  if (!m_a.impostos.cbxCSTExit(m_a.estado, codigo)) {
    m_a.visao.focar(CampoItem::CST, true);
    return;
  }
  if (m_a.natureza() == natureza::DevolucaoFornecedor && m_a.visao.texto(CampoItem::CST).mid(1, 2) == QLatin1String("10")) {
    // The IR box takes the pauta price; the other retention rates have no meaning here.
    m_a.visao.habilitarCampo(QStringLiteral("pnlAliqAdicionaisISSQN"), true);
    // preencherItem reads this box as the item's pauta price under the same nature and CST test,
    // so the two conditions must change together.
    m_a.visao.habilitarCampo(QStringLiteral("EdtAliqIR"), true);
    m_a.visao.definirDicaDoCampo(QStringLiteral("EdtAliqIR"), QStringLiteral("Modalidade Definição da BC ICMS ST por Pauta (valor)"));
    m_a.visao.definirTextoDoCampo(QStringLiteral("Label10"), QStringLiteral("Valor de pauta"));
    for (const char* nome : {"Label11", "Label12", "edtAliqCSLL", "edtAliqINSS"}) m_a.visao.mostrarCampo(QLatin1String(nome), false);
  }
}
