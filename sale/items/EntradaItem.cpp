/*
 * Carries a typed or scanned code to a new sale item. The key handlers first make sure the sale
 * can take an item, then lerProduto picks the kind of search, loads the product and checks kit
 * stock. At the counter the item is added at once, as kit components or as a single line, while
 * the NF-e only has its panel filled and gets the item later. The steps share m_a.produto and the
 * screen's fields: quantity and price are written there by one step and read back by the next, so
 * their order matters.
 */
#include "sale/items/EntradaItem.h"

#include "domain/neg/NEGQuelvar.h"
#include "platform/core/NumeroBr.h"
#include "platform/ui/EnterToTab.h"
#include "platform/ui/KeyFilters.h"
#include "platform/ui/MessageService.h"
#include "sale/items/AmbienteItens.h"
#include "sale/items/ComposicaoProduto.h"
#include "sale/items/FormatosItem.h"
#include "sale/items/TextoServico.h"
#include "sale/items/MontagemItem.h"
#include "sale/items/PainelItemNFe.h"
#include "sale/items/PrecoItem.h"
#include "sale/items/RegrasItem.h"
#include "sale/items/VerificacaoItem.h"

namespace {
constexpr QChar kEnter = QLatin1Char('\r');
constexpr QChar kEscape = QChar(0x1b);
}  // namespace

// Each two-digit type is followed by a comma, the last one too, as in the other lists here. The
// restricted list leaves out 01.
QString EntradaItem::tiposItemNFCe(bool tiposRestritos) {
  return tiposRestritos ? QStringLiteral("00,04,09,") : QStringLiteral("00,01,04,09,");
}

QString EntradaItem::todosOsTipos() { return QStringLiteral("00,01,02,03,04,05,06,07,08,09,10,99,"); }

// Without the dialogs natureza() gives -1, which falls into the shorter default list.
QString EntradaItem::tiposItemNFe(int nat) {
  switch (nat) {
    case natureza::DevolucaoFornecedor: case natureza::Conserto: case natureza::OutrasSaidas:
    case natureza::Transferencia: case natureza::Entrada: case natureza::Servicos: case natureza::Ajuste:
      return todosOsTipos();
    default: return QStringLiteral("00,01,04,09,99,");
  }
}

// Internal references may hold letters, so those companies' keys pass unfiltered.
void EntradaItem::filtrarDigitos(QChar& key) {
  if (m_a.referenciaInterna()) return;
  FiltrarTeclaNumero(key);  // an Enter that got here is swallowed with the beep
}

// A dismissed dialog gives no value and the field keeps its quantity.
void EntradaItem::pedirQuantidade() {
  ui::EnterToTabOff semEnter;
  const CampoItem campo = m_a.balcao() ? CampoItem::QtdC : CampoItem::Qtd;
  if (auto q = m_a.janelas.pedirQuantidade(m_a.visao.texto(campo))) m_a.visao.definirTexto(campo, *q);
}

// An Enter that led to a read, or to no consumer, runs on to the filter at the end, while Escape,
// '*' and the quantity keys are nulled and return early. A standard exception during the read ends
// with the code selected for another try.
void EntradaItem::edtCodigoCKeyPress(QChar& key) {
  ui::EnterToTabOff semEnter;
  try {
    if (key == kEnter) {
      const QString codigo = m_a.visao.texto(CampoItem::CodigoC).trimmed();
      if (codigo.isEmpty()) {
        key = QChar();
        return;
      }
      if (!m_a.estado.listaDePedidosEstaVazia()) {
        ui::warning(QStringLiteral("Na transformação de pedido em NFC-e/Cupom Fiscal, não é permidito adiconar ou "
                                   "remover algum item."),
                    ui::captions::atencao());
        key = QChar();
        return;
      }
      // The identification may end without a consumer; then nothing is read and the code stays in
      // the field.
      if (!m_a.estado.dest) m_a.consumidor.identificarConsumidor(m_a.estado);
      if (m_a.estado.dest) {
        const bool restritos = m_a.cnpjNaRegra("tiposItemNFCeRestritos");
        // A refused read leaves the code selected, so the next one replaces it.
        if (!lerProduto(codigo, tiposItemNFCe(restritos), false) && !m_a.visao.texto(CampoItem::CodigoC).isEmpty())
          m_a.visao.focar(CampoItem::CodigoC, true);
      }
    } else if (key == kEscape) {
      key = QChar();
      m_a.visao.definirTexto(CampoItem::CaixaLivreC, QString());
      m_a.visao.definirTexto(CampoItem::QtdC, QStringLiteral("1"));
      m_a.visao.definirTexto(CampoItem::PrecoC, QStringLiteral("0,00"));
      m_a.visao.definirTexto(CampoItem::CodigoC, QString());
      m_a.visao.focar(CampoItem::CodigoC, false);
      return;
    } else if (key == QLatin1Char('*')) {
      key = QChar();
      // The search can be blocked for the issuer's CNPJ; the '*' is swallowed either way.
      if (!TNEGQuelvar::boloquearConsultaProdutoNFC(m_a.estado.cnpjEmitente)) abrirConsultaProdutos();
      return;
    }
    // '+' opens the quantity for every company. 'x' does so only where it cannot be meant as part
    // of a code: not with internal references, nor for customer keys 11 and 12.
    const bool multiplica = key == QLatin1Char('+') ||
                            (!m_a.referenciaInterna() && !m_a.chaveCliente(11) && !m_a.chaveCliente(12) &&
                             (key == QLatin1Char('x') || key == QLatin1Char('X')));
    if (multiplica) {
      key = QChar();
      pedirQuantidade();
      // The quantity comes before the code, so anything typed in the code field so far is dropped.
      m_a.visao.definirTexto(CampoItem::CodigoC, QString());
      m_a.visao.focar(CampoItem::CodigoC, true);
      return;
    }
  } catch (const std::exception&) {
    m_a.visao.focar(CampoItem::CodigoC, true);
  }
  filtrarDigitos(key);
}

// On Enter the checks run from the recipient to the kind of launch, and the product is read only
// when all have passed. Each refusal nulls the key, so it does not reach the digit filter.
void EntradaItem::EdtCodigoKeyPress(QChar& key) {
  if (key == kEnter) {
    const QString codigo = m_a.visao.texto(CampoItem::Codigo).trimmed();
    if (codigo.isEmpty()) {
      key = QChar();
      return;
    }
    if (!m_a.estado.dest && !(m_a.dialogos && m_a.dialogos->janelaDestinatarioExiste()) && m_a.iniciarNFe) {
      // The code typed first waits for the header window; a recipient with nothing imported takes it.
      const QString digitado = m_a.visao.texto(CampoItem::Codigo);
      m_a.iniciarNFe();
      const bool importou = !m_a.estado.listaDePedidosEstaVazia() || !m_a.estado.listaDeCuponsEstaVazia() ||
                            !m_a.estado.listaDePrevendaEstaVazia();
      // With "789" typed, a chosen recipient and nothing imported keep it and the read goes on
      // below. An import or a missing recipient empties the field and ends here.
      m_a.visao.definirTexto(CampoItem::Codigo, m_a.estado.dest && !importou ? digitado : QString());
      if (!m_a.estado.dest || importou) {
        key = QChar();
        return;
      }
    }
    // Still reached without a recipient when the recipient window already exists or no iniciarNFe
    // was given.
    if (!m_a.estado.dest) {
      ui::warning(QStringLiteral("Click no botão \"[F5] Iniciar Nota\" e selecione um destinatário."),
                  ui::captions::atencao());
      key = QChar();
      return;
    }
    const int tipo = m_a.tipoLancamento();
    if ((!m_a.estado.listaDePedidosEstaVazia() || !m_a.estado.listaDeCuponsEstaVazia()) &&
        (tipo == lancamento::NFeDeNFCe || tipo == lancamento::PedidoProdutos || tipo == lancamento::PedidoServicos)) {
      ui::warning(QStringLiteral("Este tipo de lançamento, não permite inserir ou excluir, novos itens na NF-e!"),
                  ui::captions::atencao());
      m_a.visao.focar(CampoItem::Codigo, false);
      key = QChar();
      return;
    }
    if (lerProduto(codigo, tiposItemNFe(m_a.natureza()), false)) itens::concatenarTextoServico(m_a);
    // Reading on the NF-e fills the panel without adding the item, so the list is still empty
    // after the first product and these questions come up before the first item exists.
    if (m_a.estado.listaDeItensEstaVazia()) {
      m_painel.perguntarAtualizarCustoEntrada();
      m_painel.perguntarPrecoDeCusto();
      // Answered for the cost price: the product just read shows it too, not the sale price it was read at.
      if (!m_a.estado.isPrecoVenda && m_a.produto.encontrado) m_preco.retornarPrecoDoProduto(0);
    }
  } else if (key == QLatin1Char('*')) {
    key = QChar();
    abrirConsultaProdutos();
    return;
  }
  filtrarDigitos(key);
}

// The chosen code is only put into the field; it is read when Enter is pressed there.
void EntradaItem::abrirConsultaProdutos() {
  ui::EnterToTabOff semEnter;
  if (auto codigo = m_a.janelas.consultarProdutos())
    m_a.visao.definirTexto(m_a.balcao() ? CampoItem::CodigoC : CampoItem::Codigo, *codigo);
}

// The lines of a pre-sale or order imported for a kind of its own products or services: the others
// are left out silently.
bool EntradaItem::linhasDeTipoImportadas() const {
  if (m_a.estado.listaDePrevendaEstaVazia() && m_a.estado.listaDePedidosEstaVazia()) return false;
  const int t = m_a.tipoLancamento();
  return t == lancamento::PedidoProdutos || t == lancamento::PedidoServicos || t == lancamento::Prevenda ||
         t == lancamento::OS;
}

// Makes the product current and returns its cdproduto, which may differ from the code typed, for
// instance a bar code. An empty string means refused, and callers must stop on it.
QString EntradaItem::selecionarProduto(const QString& codigo, const QString& tiposItem, int tipo, const QString& ativo) {
  m_a.produto = ProdutoAtual::consultar(m_a.conexao, codigo, tipo, tiposItem, ativo);
  if (!m_a.produto.encontrado) {
    ui::error(QStringLiteral("O produto ") + codigo + QStringLiteral(" não foi encontrado ou está inativo."),
              ui::captions::atencao());
    return QString();
  }
  // A note of nature Servicos accepts products flagged "S" only, any other sale those flagged "C".
  const bool servico = m_a.dialogos && m_a.natureza() == natureza::Servicos;
  const QString aceito = servico ? QStringLiteral("S") : QStringLiteral("C");
  if (m_a.produto.dsflag != aceito) {
    const QString texto = servico ? QStringLiteral("Não é permitido adiconar um produto em uma nota de serviço.")
                                  : QStringLiteral("Não é permitido adiconar um serviço em uma nota de produto.");
    if (m_a.balcao()) {
      ui::EnterToTabOff semEnter;
      ui::warning(texto, ui::captions::atencao());
    } else if (!linhasDeTipoImportadas()) {
      ui::warning(texto, ui::captions::atencao());
    }
    // A refused product must not stay current: EdtCodigoKeyPress looks at m_a.produto after the
    // read, whether it succeeded or not.
    m_a.produto = ProdutoAtual();
    return QString();
  }
  // The service retentions are typed for a service only.
  if (!m_a.balcao()) RegrasItem::habilitarCamposISSQN(m_a, servico);
  return QString::number(m_a.produto.cdproduto);
}

// True means different things per side: at the counter the item was added or the kit dealt with,
// on the NF-e the panel was filled and no item exists yet.
bool EntradaItem::lerProduto(const QString& codigo, const QString& tiposItem, bool premioFidelidade) {
  if (!m_verificacao.podeIncluirOuExcluirItem()) return false;
  const bool balcao = m_a.balcao();
  itens::EmpresaBusca empresa;
  empresa.referenciaInterna = m_a.referenciaInterna();
  empresa.chave11ou12 = m_a.chaveCliente(11) || m_a.chaveCliente(12);
  empresa.chave40 = m_a.chaveCliente(40);
  const itens::Busca busca = itens::modoDeBusca(codigo, empresa);
  QString encontrado;
  bool etiqueta = false;
  if (busca == itens::Busca::EtiquetaBalanca) {
    const auto e = itens::lerEtiquetaBalanca(codigo);
    // The code inside the label is searched as a bar code. In the plain branch the enumerator's
    // own number is the search type, so the values of itens::Busca must keep matching what
    // ProdutoAtual::consultar takes.
    encontrado = selecionarProduto(e->codigo, tiposItem, static_cast<int>(itens::Busca::CodigoBarras), QStringLiteral("S"));
    if (encontrado.isEmpty()) return false;
    // Needs the product's price, so the product has to be selected first; without one there may be
    // no quantity, and the read is refused.
    const auto quantidade = itens::quantidadeDaEtiqueta(*e, m_a.estado.vTipoCodigoBalanca == 1, m_a.produto.vlPreco);
    if (!quantidade) {
      ui::warning(QStringLiteral("O produto ") + m_a.produto.dsprodutonota +
                      QStringLiteral(" está sem preço de venda; a etiqueta da balança não pode ser lida."),
                  ui::captions::atencao());
      m_a.produto = ProdutoAtual();
      return false;
    }
    const QString texto = itens::retornarQuantidadeFormatada(formatarMascara(QStringLiteral("0.000"), *quantidade),
                                                             m_a.estado.vCasasQtd);
    m_a.visao.definirTexto(balcao ? CampoItem::QtdC : CampoItem::Qtd, texto);
    etiqueta = true;
  } else {
    encontrado = selecionarProduto(codigo, tiposItem, static_cast<int>(busca), QStringLiteral("S"));
    if (encontrado.isEmpty()) return false;
  }
  const CampoItem campoQtd = balcao ? CampoItem::QtdC : CampoItem::Qtd;
  // Read back from the screen, so a quantity just taken from a scale label and one typed by hand
  // go the same way from here.
  const QString quantidade = m_a.visao.texto(campoQtd);
  if (balcao) m_preco.definirPrecoVarejoAtacado(itens::valorDoTexto(quantidade));
  if (!m_composicao.verificarEstoqueProdutoComposto(encontrado, balcao ? 0 : 1, quantidade)) return false;
  if (!balcao) {
    m_painel.preencherPainel(etiqueta);  // the item is added when its quantity or price is left
    return true;
  }
  // The kit takes its price from PrecoC, so the price look-up has to come before it. When the kit
  // call returns false the product goes on as a single line.
  m_preco.retornarPrecoDoProduto(itens::valorDoTexto(quantidade));
  if (m_composicao.incluirComposicaoProduto(encontrado, quantidade, QString(), premioFidelidade, false,
                                            m_a.visao.texto(CampoItem::PrecoC)))
    return true;
  return adicionarItemNFCe(encontrado);
}

// Adds the current product as one counter line from what the fields show after any price question.
// A refusal empties the code field, which is why edtCodigoCKeyPress then has nothing to select.
bool EntradaItem::adicionarItemNFCe(const QString& codigoLido) {
  const ProdutoAtual& p = m_a.produto;
  const QString linhaAnterior = m_a.visao.texto(CampoItem::CaixaLivreC);
  m_a.visao.definirTexto(CampoItem::CaixaLivreC, p.dsprodutonota);
  // Has to run before price and quantity are read from the fields, or a price given by the
  // operator would miss the check.
  if (m_preco.pedirPrecoNaVenda()) m_preco.pedirPrecoNFCe();
  const double preco = itens::valorDoTexto(m_a.visao.texto(CampoItem::PrecoC));
  const double quantidade = itens::valorDoTexto(m_a.visao.texto(CampoItem::QtdC));
  if (!m_verificacao.validarQuantidadePrecoItem(codigoLido, p.dsprodutonota, preco, quantidade, p.dsunidade)) {
    // Refused: the counter stays as it was before the read.
    m_a.visao.definirTexto(CampoItem::CaixaLivreC, linhaAnterior);
    m_a.visao.definirTexto(CampoItem::QtdC, QStringLiteral("1"));
    m_a.visao.definirTexto(CampoItem::PrecoC, QStringLiteral("0,00"));
    m_a.visao.definirTexto(CampoItem::CodigoC, QString());
    return false;
  }
  DadosItem d;
  d.codigoProduto = QString::number(p.cdproduto);
  // Comes from the screen, not from the product, so a text changed there in the meantime reaches
  // the item.
  d.descricao = m_a.visao.texto(CampoItem::CaixaLivreC);
  d.unidade = p.dsunidade;
  d.quantidade = itens::retornarQuantidadeFormatada(m_a.visao.texto(CampoItem::QtdC), m_a.estado.vCasasQtd);
  d.precoUnitario = m_a.visao.texto(CampoItem::PrecoC);
  d.cstIcms = m_a.impostos.ajustarCSTParaNFCe(p.cstICMS, m_a.estado);
  // An NCM written 2202.10.00 is passed on as 22021000.
  d.NCM = QString(p.NCM).remove(QLatin1Char('.'));
  // Takes the CST already adjusted for the NFC-e, so it must follow that assignment.
  d.CFOP = m_a.impostos.definirCFOPDoItem(d.codigoProduto, d.cstIcms, m_a.estado);
  d.itemComDesconto = !m_preco.produtoEmPromocao(p.cdproduto);
  return m_montagem.setDadosItem(d) && m_montagem.ultimoConstruido();
}
