/*
 * Writes the sale's items as rows of the active grid and supplies the price and quantity texts in
 * the decimals configured for the screen. A row is built from texts, whether a new item is added
 * or recarregarGrade replays the stored list, so both take the same path. The tab is worked out
 * again on each call from the state and the view, and nothing is cached here.
 */
#include "sale/items/GradeItens.h"

#include "platform/core/Arredondamento.h"
#include "platform/core/NumeroBr.h"
#include "sale/items/AmbienteItens.h"
#include "sale/items/FormatosItem.h"

int GradeItens::abaDaVenda() const {
  return m_a.estado.isNFC ? EstadoPrincipal::AbaNFC : m_a.visao.abaDaVenda();
}

int GradeItens::preencherGridDosProdutos(const QString& codigo, const QString& descricao, const QString& unidade,
                                         const QString& quantidade, const QString& preco, const QString& cfop) {
  const bool importado = m_a.importado();
  // For an imported sale retornarPrecoFormatado would hand the text back as it came, so the price
  // is read and written again here to get the configured decimals.
  const QString textoPreco =
      importado ? formatarNumeroBr(itens::valorDoTexto(preco), m_a.estado.vCasasPreco, false) : retornarPrecoFormatado(preco);
  const double total = itens::valorDoTexto(quantidade) * itens::valorDoTexto(preco);
  QString textoTotal;
  // With an ECF printer the total is brought to cents explicitly, by rounding or by cutting as
  // statusTruncamentoECF selects: 10.238 shows as 10,24 or 10,23.
  if (m_a.balcao() && m_a.estado.modeloImpressora.startsWith(QLatin1String("ECF")))
    textoTotal = formatarNumeroBr(m_a.estado.statusTruncamentoECF ? ArredondarCasas(2, total)
                                                                  : TruncarCasasDecimais(2, total), 2, false);
  else
    textoTotal = formatarMascara(QStringLiteral("0.00"), total);
  const int linha = m_a.visao.adicionarLinha(abaDaVenda(), {QString(), codigo, descricao, unidade, quantidade,
                                                            textoPreco, textoTotal, QString(), cfop, QString()});
  // The item number is the index the grid returns, known only once the row exists, so this cell is
  // filled afterwards. Row 7 shows "007".
  m_a.visao.definirCelula(abaDaVenda(), linha, Item, formatarMascara(QStringLiteral("000"), linha));
  return linha;
}

void GradeItens::atualizarCFOPNaGrid(const QString& cfop, int linha) { m_a.visao.definirCelula(abaDaVenda(), linha, CFOP, cfop); }
void GradeItens::atualizarCSTNaGrid(const QString& cst, int linha) { m_a.visao.definirCelula(abaDaVenda(), linha, CST, cst); }

void GradeItens::recarregarGrade(bool notaDeVenda) {
  const int aba = abaDaVenda();
  // When the tab does not qualify, its grid keeps the rows it has. Past this point it is emptied
  // even if there is no item list to refill it from.
  if (aba == EstadoPrincipal::AbaNFC ? m_a.estado.isECF : !notaDeVenda) return;
  m_a.visao.limparGrade(aba);
  if (!m_a.estado.listas.listaDeItensNF) return;
  // Fifteen significant digits hide binary noise, so 0.1 + 0.2 is written "0,3". The decimal comma
  // is needed because the text is read back as pt-BR.
  const auto escrito = [](double v) { return QString::number(v, 'g', 15).replace(u'.', u','); };
  for (const auto& i : *m_a.estado.listas.listaDeItensNF)
    preencherGridDosProdutos(i->_codigo, i->_descricao, i->_unidade, retornarQuantidadeFormatada(escrito(i->_quantidade)),
                             retornarPrecoFormatado(escrito(i->_precoUnitario)), i->_CFOP);
}

QString GradeItens::retornarPrecoFormatado(const QString& preco) const {
  return itens::retornarPrecoFormatado(preco, m_a.estado.vCasasPreco, m_a.importado());
}

QString GradeItens::retornarQuantidadeFormatada(const QString& quantidade) const {
  return itens::retornarQuantidadeFormatada(quantidade, m_a.estado.vCasasQtd);
}
