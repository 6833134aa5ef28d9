/*
 * Ties the sale screen to its pre-sale and order imports and to the files that keep a sale for
 * later. There are two restores: an NF-e put aside by the operator, and a sale interrupted before
 * it was finished. The second runs the ordinary import again for each mirrored pre-sale, and
 * rebuilds from the mirrored items only when no pre-sale came in. All of it works on the shared
 * EstadoPrincipal reached through m_a.estado. While an interrupted sale is replayed, its
 * existeVendaPendente flag keeps the recipient mirror from being rewritten.
 */
#include "sale/imports/ImportacoesVenda.h"

#include <QFile>

#include "platform/helpers/RotinasTexto.h"
#include "domain/model/DocumentosVenda.h"
#include "domain/model/ItemNF.h"
#include "platform/ui/EnterToTab.h"
#include "platform/ui/MessageService.h"
#include "sale/header/ConsultasCabecalho.h"
#include "sale/header/RegrasCabecalho.h"
#include "sale/imports/ConsultasImportacao.h"
#include "sale/imports/JanelasImportacao.h"
#include "sale/imports/RegrasDestinatario.h"
#include "sale/items/AmbienteItens.h"
#include "sale/items/FormatosItem.h"
#include "sale/items/ItensVenda.h"
#include "platform/core/NumeroBr.h"

namespace {
// Kinds of entry of the recipient window the restore chooses.
constexpr int kTipoPrevenda = 4, kTipoServico = 5;
}  // namespace

// Members are built in the order of the class declaration, so prevenda must stay declared before
// pedido, which takes it. The callback captures this and uses m_a and m_v, which are not set yet
// at that point: it may run only after construction, and a copied object would still call back
// into the first one.
ImportacoesVenda::ImportacoesVenda(ItensVenda& itens, JanelasImportacao& janelas, QString pasta, VizinhosImportacao v)
    : prevenda(itens, janelas, [this] { preencherEspelhoNFDestinatario(); }),
      pedido(itens, janelas, prevenda),
      espelho(pasta),
      nfeArmazenada(pasta),
      m_a(itens.ambiente),
      m_itens(itens),
      m_janelas(janelas),
      m_v(std::move(v)) {}

void ImportacoesVenda::preencherEspelhoNFDestinatario() {
  const EstadoPrincipal& e = m_a.estado;
  // An unset neighbour function counts as "no" here, so without them the mirror is still written.
  if (e.existeVendaPendente || !e.dest || (m_v.semFinanceiro && m_v.semFinanceiro())) return;
  if (!m_a.balcao() && m_v.notaDeServico && m_v.notaDeServico()) return;
  QString erro;
  const QString texto = EspelhoVenda::textoDestinatario(*e.dest, e.isNFC, e.cabecalho.indPres, e.listas.listaDePrevendas.get());
  if (!espelho.gravarDestinatario(texto, &erro))
    ui::error(QStringLiteral("Não foi possível gravar o espelho da venda (%1): %2").arg(espelho.arquivoDestinatario(), erro),
              ui::captions::atencao());
}

void ImportacoesVenda::armazenarNFe() { nfeArmazenada.armazenarNFe(m_a.estado, m_janelas.cabecalhoDaJanela()); }

void ImportacoesVenda::restaurarNotaSalva(const std::function<void()>& fecharOpcoes) {
  EstadoPrincipal& e = m_a.estado;
  if (!QFile::exists(nfeArmazenada.arquivoNF()))
    return ui::warning(QStringLiteral("Arquivo temp_NF.txt, não foi encontrado!"), ui::captions::atencao());
  // The restore fills an empty tab only; a recipient already chosen means a note in progress,
  // which the clearing below would lose.
  if (e.dest) return ui::warning(QStringLiteral("Existe um destinatário selecionado!"), ui::captions::atencao());
  // Both files read before the screen changes: a damaged file leaves the sale as it was.
  NFeGuardada nota;
  std::vector<std::unique_ptr<TItemNF>> itens;
  try {
    nota = nfeArmazenada.lerNF(QDate::currentDate());
    itens = nfeArmazenada.lerItens();
  } catch (const std::exception& ex) {
    return ui::warning(QStringLiteral("Não foi possível ler a NF-e armazenada: ") + QString::fromUtf8(ex.what()),
                       ui::captions::atencao());
  }
  // The tab is cleared before the stored header goes in; the other way round, the clearing would
  // take the restored data with it.
  if (m_v.ativarAba) m_v.ativarAba(EstadoPrincipal::AbaNFE);
  if (m_v.limparNFe) m_v.limparNFe();
  e.isNFC = false;
  m_janelas.restaurarCabecalhoNFe(nota.cabecalho, nota.codigoDestinatario, nota.vendedor);
  // Both lists may still be null and are created on first use. The references are appended, while
  // the item list is emptied first so that only stored items remain.
  auto& referencias = e.listas.listaDeReferenciamento;
  if (!referencias) referencias = std::make_unique<Lista<TNotaReferenciada>>();
  for (auto& r : nota.referencias) referencias->push_back(std::move(r));
  auto& lista = e.listas.listaDeItensNF;
  if (!lista) lista = std::make_unique<Lista<TItemNF>>();
  lista->clear();
  // The header is already restored by now, so the recipient window is closed again; the options
  // window stays open because fecharOpcoes has not been called.
  if (itens.empty()) {
    m_janelas.fecharDestinatario();
    return ui::warning(QStringLiteral("Não foi possível fazer a restauração dos itens dessa nota!"), ui::captions::atencao());
  }
  for (auto& i : itens) {
    // The grid row is written before the move below, which leaves i null. Grid and list get their
    // entries in the same order.
    m_itens.grade.preencherGridDosProdutos(i->_codigo, i->_descricao, i->_unidade,
                                           formatarMascara(QStringLiteral("0.00"), i->_quantidade),
                                           formatarMascara(QStringLiteral("0.00"), i->_precoUnitario), i->_CFOP);
    lista->push_back(std::move(i));
  }
  // Totals are worked out once, after the last item is in the list.
  m_a.impostos.calcularTotais(e, 0);
  if (fecharOpcoes) fecharOpcoes();
  m_janelas.mostrarDestinatario();
}

void ImportacoesVenda::excluirArquivosEspelho() {
  QString erro;
  if (!espelho.excluirArquivosEspelho(&erro))
    ui::information(QStringLiteral("Ocorreu um erro ao excluir o arquivo de espelho."), ui::captions::atencao());
}

// The list itself is not emptied, so this must run while it still holds the sale's pre-sales;
// afterwards their numbers are lost and the marks stay set.
void ImportacoesVenda::liberarPrevendas() {
  if (!m_a.estado.listas.listaDePrevendas) return;
  for (const auto& p : *m_a.estado.listas.listaDePrevendas)
    importacao::DesbloqueiaAlteracaoPreVenda(m_a.conexao, p->_numero.toInt());
}

void ImportacoesVenda::cancelarComandasDasPrevendas() {
  if (!m_a.estado.UsaVoskDelivery || !m_a.estado.listas.listaDePrevendas) return;
  for (const auto& p : *m_a.estado.listas.listaDePrevendas)
    comandas().CancelaVendaCartaoComanda(p->_numero.toInt(), m_janelas.comandaAberta());
}

// A new object on each call, so it takes the turnstile path as the state holds it at that moment.
Comandas ImportacoesVenda::comandas() { return Comandas(m_a.conexao, m_catraca, m_a.estado.vCaminhoCatraca); }

void ImportacoesVenda::abrirVendaComanda() {
  m_a.estado.vendaComCamanda = true;
  // The pre-sale is imported inside this call, so the comanda flag is already up while that runs.
  // An empty number converts to 0 and ends the command.
  const QString numero = m_janelas.selecionarComanda();
  if (numero.toInt() == 0) return;
  m_janelas.definirPrevenda(numero);
  if (TPrevenda* p = TPrevenda::retornarPrevenda(m_a.estado.listas, numero)) p->_isComanda = true;
  m_janelas.focarCodigoProduto();
}

void ImportacoesVenda::DesbloquearComandacatraca1Click() {
  if (m_a.direitos.temPermissao(QStringLiteral("632"))) comandas().desbloquearComanda();
  else m_a.direitos.pedirLiberacao(12);
}

void ImportacoesVenda::IncluiroualteraroCPFparaNFCe1Click() {
  TDestinatario2G* d = m_a.estado.dest.get();
  if (!d) return;
  const auto resposta = ui::inputQuery(QStringLiteral("CPF para constar na NFCe"), QStringLiteral("Digite o CPF:"), d->_CPF);
  if (!resposta) return;
  const QString digitos = ManterSomenteDigitos(*resposta);
  // Only digits are checked and stored, so punctuation may be typed. An 18-character formatted
  // CNPJ becomes 14 digits and fills _CNPJ while _CPF is emptied; 11 digits do the reverse, so
  // both are never filled together.
  if (cabecalho::ValidaCpfCnpj(digitos)) {
    // A valid CNPJ is the consumer's CNPJ, never stored as a CPF.
    const bool cnpj = digitos.size() == 14;
    d->_CNPJ = cnpj ? digitos : QString();
    d->_CPF = cnpj ? QString() : digitos;
    // Written again so that a sale restored later comes back with the new document.
    preencherEspelhoNFDestinatario();
    return;
  }
  {
    ui::EnterToTabOff semEnter;
    ui::warning(QStringLiteral("Tente novamente"), QStringLiteral("CPF ou CNPJ inválido."));
  }
  m_janelas.focarCodigoProduto();
}

void ImportacoesVenda::restaurarBalcao(const DestinatarioEspelhado& d) {
  EstadoPrincipal& e = m_a.estado;
  if (m_v.ativarAba) m_v.ativarAba(EstadoPrincipal::AbaNFC);
  e.isNFC = true;
  cabecalho::PegaVencimento(m_a.conexao, d.codigo, e);
  e.precoDeVarejo = cabecalho::precoDeVarejo(m_a.conexao, d.codigo);
  const auto pessoa = importacao::lerPessoaDestinatario(m_a.conexao, d.codigo);
  // A recipient already present is kept. Tab, due date and price kind are set before this test, so
  // they hold even when the person is not found.
  if (!pessoa || e.dest) return;
  EntradaDestinatario en;
  en.codigo = d.codigo;
  en.cpfCnpj = d.documento;
  // The mirrored name already carries the code the consumer's name is shown with.
  const QString prefixo = QString::number(d.codigo) + QLatin1Char('-');
  // With code 15 the prefix is "15-", three characters, and "15-LOJA" becomes "LOJA"; left in
  // place, the code would be shown twice.
  en.nome = d.nome.startsWith(prefixo) ? d.nome.mid(prefixo.size()) : d.nome;
  en.codigoVendedor = d.vendedor;
  en.pessoaFisica = pessoa->fisica;
  en.comprarNoCrediario = !pessoa->aVista;
  en.isNFC = true;
  en.indPres = d.indPres;
  en.vEstado = e.vEstado;
  e.dest = destinatario::montar(en).dest;
}

void ImportacoesVenda::restaurarItens() {
  EstadoPrincipal& e = m_a.estado;
  for (const ItemEspelhado& i : espelho.lerItens()) {
    // The selection also loads the product into m_a.produto, which the lines below read. An empty
    // answer means nothing was selected, and the item is left out while the rest continue.
    if (m_itens.entrada.selecionarProduto(i.codigo, EntradaItem::todosOsTipos(),
                                          static_cast<int>(itens::Busca::CodigoInterno), QStringLiteral("S"))
            .isEmpty())
      continue;
    const ProdutoAtual& p = m_a.produto;
    DadosItem d;
    d.codigoProduto = QString::number(p.cdproduto);
    d.descricao = p.dsprodutonota;
    d.unidade = p.dsunidade;
    d.quantidade = itens::retornarQuantidadeFormatada(formatarNumeroBr(i.quantidade, 10, false), e.vCasasQtd);
    d.precoUnitario = itens::retornarPrecoFormatado(formatarNumeroBr(i.preco, 10, false), e.vCasasPreco);
    // The CST is adjusted first because the CFOP is worked out from it.
    d.cstIcms = m_a.impostos.ajustarCSTParaNFCe(p.cstICMS, e);
    d.CFOP = m_a.impostos.definirCFOPDoItem(d.codigoProduto, d.cstIcms, e);
    d.NCM = QString(p.NCM).remove(QLatin1Char('.'));
    d.itemComDesconto = true;
    m_itens.montagem.setDadosItem(d);
  }
}

void ImportacoesVenda::restaurarVendaPendente() {
  EstadoPrincipal& e = m_a.estado;
  if (e.tipoAtividade == QLatin1String("H") || !espelho.existeVendaPendente()) return;
  {
    ui::EnterToTabOff semEnter;
    ui::warning(QStringLiteral("Existe uma venda em aberto. Pressione enter para recuperar as informações!"),
                ui::captions::atencao());
  }
  // Must be lowered again at the end: a return added in between would leave the recipient mirror
  // unwritten for the following sales.
  e.existeVendaPendente = true;
  std::vector<PrevendaEspelhada> prevendas;
  // The pre-sales come back through the pointer; without a mirrored recipient the vector is not
  // used and only the items are restored.
  if (const auto d = espelho.lerDestinatario(&prevendas)) {
    e.cabecalho.indPres = d->indPres;
    if (d->tipo == QLatin1String("NFC-e")) {
      restaurarBalcao(*d);
    } else {
      if (m_v.ativarAba) m_v.ativarAba(EstadoPrincipal::AbaNFE);
      e.isNFC = false;
      int tipo = -1;
      // With pre-sales, "NF-e" gives 4 and another type gives 5. Without them "NFS-e" gives 5 and
      // the rest stay at -1, no kind chosen.
      if (!prevendas.empty()) tipo = d->tipo == QLatin1String("NF-e") ? kTipoPrevenda : kTipoServico;
      else if (d->tipo == QLatin1String("NFS-e")) tipo = kTipoServico;
      // The window is shown here only when no pre-sale follows; otherwise it is shown after each
      // import below.
      m_janelas.restaurarDestinatarioNFe(tipo, d->indPres, d->codigo, d->vendedor.toInt(), prevendas.empty());
    }
    // The interrupted sale may have left its own in-use mark on these pre-sales, and the import
    // would refuse them as taken, so each mark is freed first.
    for (const PrevendaEspelhada& p : prevendas) {
      // A pre-sale that can no longer be imported shows the import's message; the rest comes back.
      importacao::DesbloqueiaAlteracaoPreVenda(m_a.conexao, p.numero);
      if (e.isNFC) m_janelas.definirPrevenda(QString::number(p.numero));
      prevenda.carregarPrevendaSelecionada(p.numero);
      if (!e.isNFC) m_janelas.mostrarDestinatario();
    }
  }
  // An imported pre-sale brings its own lines, so adding the mirrored items as well would double
  // them. If every pre-sale was refused, the list is empty and the items come from the mirror.
  if (e.listaDePrevendaEstaVazia()) restaurarItens();
  e.existeVendaPendente = false;
}

void ImportacoesVenda::Concatenartextoservio1Click() {
  ui::EnterToTabOff semEnter;
  // As an input box gives its empty default back on Cancel, a cancelled box empties the text too.
  m_a.estado.concatenaVandrel =
      ui::inputQuery(QStringLiteral("Digite um texto para concatenar com a descrição do serviço"), QStringLiteral("Informação"))
          .value_or(QString());
}
