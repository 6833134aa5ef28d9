/*
 * Lays out the item table, fills its rows while the report prints, divides the additional data
 * between the page-1 footer and a continuation, and applies the chosen fonts. layoutColunas must
 * run before the heading and item bands are built, since both read FColunas, and
 * dividirDadosAdicionais before the two bands that copy its texts. aplicarFontes changes elements
 * already in the report, so it comes after the bands are added. During printing the record
 * callback sets FNumItem for the item hooks, and the continuation sets FFimItens to end the column
 * headings. The hooks capture `this`, so the layout object must outlive the printing.
 */
#include "dfe/util/FxDatas.h"
#include "dfe/util/FxNumeros.h"
#include "layouts/Blocos.h"
#include "layouts/DANFeRLRetrato.h"

#include <QDateTime>

#include <cmath>

using namespace relatorio;
using namespace blocos;

namespace {

// Serves both as the limit for cutting the text and as the height of the memo that prints it, so
// the two agree.
constexpr double kAlturaInformacoes = 120;

// Wraps the text at the given width and compares the total height of its lines with the limit. The
// small tolerance keeps a text that fills the area exactly, such as 12 lines of 10, from failing
// through rounding.
bool textoCabe(const QString& t, const Fonte& f, double largura) {
  return quebrarLinhas(t, f, largura).size() * alturaLinha(f) <= kAlturaInformacoes + 1e-6;
}

}  // namespace

// Used both to measure where the text is cut and to print it. Measuring with another font or size
// would put the cut in the wrong place. Any choice other than Courier New gives Arial.
Fonte TfrlDANFeRLRetrato::fonteInformacoes() const {
  const TFonte& f = fpDANFe->Fonte;
  return {f.Nome == TNomeFonte::nfCourierNew ? QStringLiteral("Courier New") : QStringLiteral("Arial"),
          static_cast<double>(f.TamanhoFonteInformacoesComplementares), false};
}

// Works from right to left: the value columns get their widths first, code and EAN take theirs,
// and the description receives the remainder. Captions come last because several of them depend on
// the final width.
void TfrlDANFeRLRetrato::layoutColunas() {
  TFxNFeDANFeRL& d = *fpDANFe;
  const TNFe& n = *fpNFe;
  FColunaDesconto = d.ManterColunaDesconto(n.Total.ICMSTot.vDesc.toDouble());
  // Changes the option on the DANFE object itself: a percentage discount overrules the net total.
  // The captions below and rlbItensBeforePrint both read the changed value, so this has to come
  // first.
  if (d.ImprimeDescPorPercentual) d.ImprimeTotalLiquido = false;
  // The value columns' left edges, counted from the right panel's start: each follows the one
  // before it unless the layout fixes where it starts.
  std::vector<Coluna> direita;
  double inicio = 0;
  for (const Largura& l : FForma.colunasDireita) {
    // A fixed start also moves the columns after it. With a first column 30 wide and a second 20
    // wide fixed at 50, the third starts at 70.
    if (l.inicio >= 0) inicio = l.inicio;
    direita.push_back({QString::fromLatin1(l.campo), inicio, l.largura, QString()});
    inicio += l.largura;
  }
  // The columns are taken by index, so every layout's table needs quantity, unit value, total and
  // discount at positions 4 to 7.
  if (!FColunaDesconto) {
    // Quantity, unit value and total share the span up to the discount's right edge; the total
    // takes what is left.
    const double espaco = direita[7].x + direita[7].largura - direita[4].x;
    // A span of 160 gives floor(148 / 3) = 49 for quantity and unit value and leaves 62 for the
    // total, which is thus at least 12 wider than the others.
    const double w = std::floor((espaco - 12) / 3);
    direita[4].largura = w;
    direita[5].x = direita[4].x + w;
    direita[5].largura = w;
    direita[6].x = direita[5].x + w;
    direita[6].largura = espaco - 2 * w;
    // Columns after the discount keep their places, because the total now ends where the discount
    // did.
    direita.erase(direita.begin() + 7);
  }
  // The right edge of the last column is the panel's width, including gaps left by fixed starts.
  // The layout's table must not be empty.
  const double fixas = direita.back().x + direita.back().largura;
  const double codigo = d.LarguraCodProd;
  const double ean = FForma.colunaEAN && d.ExibeEAN() ? 60 : 0;
  FColunas = {{QStringLiteral("txtCodigo"), 0, codigo, QString()}};
  if (ean > 0) FColunas.push_back({QStringLiteral("txtEAN"), codigo, ean, QString()});
  const double folga = FForma.folgaPainelDireito;
  // With a code column of 50, no EAN, a panel of 450 and no gap, the description gets 740 - 50 -
  // 450 = 240. Widening the code column narrows it by the same amount.
  const double descricao = W - codigo - ean - fixas - folga;
  FColunas.push_back({QStringLiteral("txtDescricao"), codigo + ean, descricao, QString()});
  // Equals W less the panel's width, so after the shift the last column ends exactly at W.
  const double painel = codigo + ean + descricao + folga;
  for (Coluna& c : direita) c.x += painel;
  FColunas.insert(FColunas.end(), direita.begin(), direita.end());
  // A field without a branch here keeps an empty caption. The line breaks written into captions
  // force two lines whatever the width.
  for (Coluna& c : FColunas) {
    const double w = c.largura;
    const QString& k = c.campo;
    if (k == QLatin1String("txtCodigo"))
      c.legenda = w < 114 ? QStringLiteral("CÓDIGO DO PROD. / SERV.") : QStringLiteral("CÓDIGO DO PRODUTO / SERVIÇO");
    else if (k == QLatin1String("txtDescricao"))
      c.legenda = w < 73 ? QStringLiteral("DESCR. PROD. / SERV.") : QStringLiteral("DESCRIÇÃO DO PRODUTO / SERVIÇO");
    else if (k == QLatin1String("txtEAN")) c.legenda = QStringLiteral("EAN");
    else if (k == QLatin1String("txtBaseICMSST")) c.legenda = QStringLiteral("BASE CALC\nICMS S.T.");
    else if (k == QLatin1String("txtValorICMSST")) c.legenda = QStringLiteral("VALOR\nICMS S.T.");
    else if (k == QLatin1String("txtNCM")) c.legenda = QStringLiteral("NCM / SH");
    else if (k == QLatin1String("txtCST"))
      c.legenda = n.Emit.CRT == TpcnCRT::crtSimplesNacional ? QStringLiteral("CSOSN") : QStringLiteral("CST");
    else if (k == QLatin1String("txtCFOP")) c.legenda = QStringLiteral("CFOP");
    else if (k == QLatin1String("txtUnidade")) c.legenda = QStringLiteral("UNID.");
    else if (k == QLatin1String("txtQuantidade")) c.legenda = w < 48 ? QStringLiteral("QUANT.") : QStringLiteral("QUANTIDADE");
    else if (k == QLatin1String("txtValorUnitario"))
      c.legenda = w < 62 ? QStringLiteral("VALOR\nUNITÁRIO") : QStringLiteral("VALOR UNITÁRIO");
    else if (k == QLatin1String("txtValorTotal")) {
      // With the net total on, this column carries the discount and the discount column carries
      // the net value. rlbItensBeforePrint swaps the amounts in the same way, so the two must
      // change together.
      const QString baixo = d.ImprimeTotalLiquido ? QStringLiteral("DESCONTO") : QStringLiteral("TOTAL");
      c.legenda = (w < 53 ? QStringLiteral("VALOR\n") : QStringLiteral("VALOR ")) + baixo;
    } else if (k == QLatin1String("txtValorDesconto"))
      c.legenda = d.ImprimeDescPorPercentual ? QStringLiteral("PERC.(%)")
                  : d.ImprimeTotalLiquido    ? QStringLiteral("VALOR\nLÍQUIDO")
                                             : QStringLiteral("VALOR\nDESC.");
    else if (k == QLatin1String("txtBaseICMS")) c.legenda = QStringLiteral("BASE\nCÁLC. ICMS");
    else if (k == QLatin1String("txtValorICMS")) c.legenda = QStringLiteral("VALOR\nI.C.M.S.");
    else if (k == QLatin1String("txtValorIPI")) c.legenda = QStringLiteral("VALOR\nI.P.I.");
    else if (k == QLatin1String("txtAliqICMS")) c.legenda = QStringLiteral("ICMS");
    else if (k == QLatin1String("txtAliqIPI")) c.legenda = QStringLiteral("IPI");
  }
}

// Where a caption sits in the heading frame: the quantity, unit value and total captions at the
// layout's offsets, held inside the frame (a two-line caption at 10 pixels would overrun 24).
QRectF TfrlDANFeRLRetrato::lugarLegenda(const Coluna& c, const relatorio::Fonte& f) const {
  // The rate columns use the lower half of the frame, 22 to 33, because a shared caption fills the
  // upper half. The others are centred between 11 and 33.
  const bool aliquota = c.campo.startsWith(QLatin1String("txtAliq"));
  const QRectF centrada(c.x + 1, aliquota ? 22 : 11, c.largura - 2, aliquota ? 11 : 22);
  const bool ajustada = c.campo == QLatin1String("txtQuantidade") || c.campo == QLatin1String("txtValorUnitario") ||
                        c.campo == QLatin1String("txtValorTotal");
  // The one-line offset switches the adjustment on for both cases; at 0 the two-line offset is
  // ignored as well.
  if (!ajustada || FForma.topoLegendaUmaLinha <= 0) return centrada;
  // Wraps at the width of the returned rectangle, so the line count matches the space the caption
  // is given.
  const qsizetype linhas = quebrarLinhas(c.legenda, f, c.largura - 2).size();
  const double altura = static_cast<double>(linhas) * alturaLinha(f);
  // Two lines of 10 are 20 high, so the top can be at most 24 - 1 - 20 = 3, and an offset of 5 is
  // brought back to 3.
  const double topo = std::min(linhas > 1 ? FForma.topoLegendaDuasLinhas : FForma.topoLegendaUmaLinha, 24 - 1 - altura);
  return QRectF(c.x + 1, 10 + topo, c.largura - 2, altura);
}

// The height is made of 10 for the title, 24 for the frame and 1 below it. The item rows follow
// the same FColunas, which keeps their dividers in line with these.
Banda TfrlDANFeRLRetrato::rlbCabecalhoItens() {
  Banda b;
  b.nome = QStringLiteral("rlbCabecalhoItens");
  b.tipo = TipoBanda::CabecalhoColunas;
  b.altura = 10 + 24 + 1;
  b.add(rotulo(QStringLiteral("rllTituloItens"), QRectF(0, 1, 400, 9), QStringLiteral("DADOS DO PRODUTO / SERVIÇOS"),
               titulo(), Qt::AlignLeft, kTitulo));
  b.add(quadro(QRectF(0, 10, W, 24)));
  const Fonte f = legenda();
  for (const Coluna& c : FColunas) {
    // The first column needs no line, as the frame draws that edge. The line before the IPI rate
    // starts at 21 so that it does not cut through the shared caption above.
    if (c.x > 0) b.add(linha(QPointF(c.x, c.campo == QLatin1String("txtAliqIPI") ? 21 : 10), QPointF(c.x, 34)));
    // Swaps the field's prefix, so txtNCM gives lblNCM.
    Elemento e = rotulo(QStringLiteral("lbl") + c.campo.mid(3), lugarLegenda(c, f), c.legenda, f, Qt::AlignCenter, kLegenda);
    // A caption of one word ("CSOSN" in a narrow column) is made smaller, never broken inside the word.
    e.quebrar = c.legenda.contains(u' ') || c.legenda.contains(u'\n');
    e.encolher = !e.quebrar;
    b.add(std::move(e));
  }
  // Takes the last two columns to be the ICMS and IPI rates, so a layout's table must end with
  // them. The caption spans from the first of the two to the right edge.
  if (FColunas.size() >= 2) {
    const Coluna& icms = FColunas[FColunas.size() - 2];
    b.add(linha(QPointF(icms.x, 21), QPointF(W, 21)));
    b.add(rotulo(QString(), QRectF(icms.x, 11, W - icms.x, 10), QStringLiteral("ALÍQUOTAS"), f, Qt::AlignCenter, kLegenda));
  }
  // Decided each time the heading is about to print, not when it is built, because FFimItens
  // changes during printing. Pages that carry just the continuation therefore get no item heading.
  b.antesDeImprimir = [this](Banda&, int) { return fpQuantItens > 0 && !FFimItens; };
  return b;
}

// Groups two child bands for each item: the row itself and an optional band with the item's
// additional information. The elements are created once with blank texts and refilled for each
// record.
Banda TfrlDANFeRLRetrato::subItens() {
  TFxNFeDANFeRL& d = *fpDANFe;
  Banda sub;
  sub.nome = QStringLiteral("subItens");
  sub.tipo = TipoBanda::SubDetalhe;
  sub.registros = [this] { return fpQuantItens; };

  Banda itens;
  itens.nome = QStringLiteral("rlbItens");
  itens.tipo = TipoBanda::Detalhe;
  const double base = d.Fonte.Nome == TNomeFonte::nfCourierNew ? FForma.alturaItemCourier : FForma.alturaItem;
  // The requested spacing counts when it exceeds the base height plus the layout's allowance. With
  // a base of 12 and no allowance, 15 gives 15 and 10 stays at 12; with an allowance of 4, 15 also
  // stays at 12.
  itens.altura = d.EspacoEntreProdutos > base + FForma.folgaEspaco ? d.EspacoEntreProdutos : base;
  Elemento fundoLinha = fundo(QRectF(0, 0, W, itens.altura), fpCorDestaqueProdutos);
  fundoLinha.nome = QStringLiteral("rliFundo");
  fundoLinha.esticarComBanda = true;
  // Hidden until rlbItensBeforePrint decides the colour of the row; the stretching keeps it
  // covering a row that has grown.
  fundoLinha.visivel = false;
  itens.add(std::move(fundoLinha));
  const Fonte f{QStringLiteral("Arial"), 6, false};
  for (const Coluna& c : FColunas) {
    // These columns wrap and may make the row taller. The others stay on one line and shrink to
    // fit.
    const bool memo = c.campo == QLatin1String("txtDescricao") || c.campo == QLatin1String("txtUnidade") ||
                      c.campo == QLatin1String("txtQuantidade") || c.campo == QLatin1String("txtValorUnitario");
    const bool esquerda = c.campo == QLatin1String("txtCodigo") || c.campo == QLatin1String("txtDescricao");
    // The element bears the field's name, by which rlbItensBeforePrint finds it. Renaming one side
    // alone would leave the column blank.
    Elemento e = rotulo(c.campo, QRectF(c.x + 2, 1, c.largura - 4, itens.altura - 2), QString(), f,
                        (esquerda ? Qt::AlignLeft : (c.campo == QLatin1String("txtUnidade") || c.campo == QLatin1String("txtCST") ||
                                                      c.campo == QLatin1String("txtCFOP") || c.campo == QLatin1String("txtNCM")
                                                          ? Qt::AlignHCenter
                                                          : Qt::AlignRight)) | Qt::AlignTop,
                        kItem);
    e.quebrar = e.crescer = memo;
    if (!memo) e.encolher = true;
    itens.add(std::move(e));
    // The divider of the first column, at x = 0, is also the table's left edge; the right edge has
    // no column of its own and is added after the loop.
    Elemento divisor = linha(QPointF(c.x, 0), QPointF(c.x, itens.altura));
    divisor.esticarComBanda = true;
    itens.add(std::move(divisor));
  }
  Elemento direita = linha(QPointF(W, 0), QPointF(W, itens.altura));
  direita.esticarComBanda = true;
  itens.add(std::move(direita));
  Elemento fundoRegra = linha(QPointF(0, itens.altura), QPointF(W, itens.altura));
  // The closing rule moves down with a row that grows, where the vertical lines stretch.
  fundoRegra.moverComBanda = true;
  itens.add(std::move(fundoRegra));
  itens.antesDeImprimir = [this](Banda& b, int) {
    rlbItensBeforePrint(b);
    return true;
  };

  Banda inf;
  inf.nome = QStringLiteral("RLBandInfAd");
  inf.tipo = TipoBanda::Detalhe;
  inf.altura = 11;
  Elemento memo = rotulo(QStringLiteral("rlmObsItem"), QRectF(3, 1, W - 6, 9), QString(), f, Qt::AlignLeft, kItem);
  memo.quebrar = memo.crescer = true;
  inf.add(std::move(memo));
  Elemento quadroInf = quadro(QRectF(0, 0, W, inf.altura));
  quadroInf.esticarComBanda = true;
  inf.add(std::move(quadroInf));
  // Semicolons become line breaks, so "a;b" prints on two lines. The band is skipped when the text
  // is blank or the option does not ask for separate information.
  inf.antesDeImprimir = [this](Banda& b, int) {
    const TDetCollectionItem& det = *fpNFe->Det.Items(FNumItem);
    QString texto = det.infAdProd.trimmed();
    texto.replace(QLatin1Char(';'), QLatin1Char('\n'));
    b.elemento(QStringLiteral("rlmObsItem"))->texto = texto;
    return !texto.isEmpty() && fpDANFe->ExibeInforAdicProduto == TinfAdcProd::infSeparadamente;
  };
  sub.filhas.push_back(std::move(itens));
  sub.filhas.push_back(std::move(inf));
  // Both hooks above read FNumItem, so it must hold the current record before they run. The record
  // number is used directly as the index into Det.
  sub.aoRegistro = [this](int registro) { FNumItem = registro; };
  return sub;
}

// The same band serves every item, so each field is written on every call, even when blank; a
// field left out would still show the previous item's text.
void TfrlDANFeRLRetrato::rlbItensBeforePrint(Banda& b) {
  TFxNFeDANFeRL& d = *fpDANFe;
  const TNFe& n = *fpNFe;
  const TDetCollectionItem& det = *n.Det.Items(FNumItem);
  const TProd& p = det.Prod;
  const TICMS& icms = det.Imposto.ICMS;
  // As Banda::elemento finds it, without a name to build for each field of each item.
  auto por = [&b](const char* campo, const QString& texto) {
    // A column that was not created, such as txtEAN or a removed txtValorDesconto, has no element
    // and the call does nothing. The calls below therefore need no checks of their own.
    const QLatin1StringView nome(campo);
    for (Elemento& e : b.elementos)
      if (e.nome == nome) {
        e.texto = texto;
        return;
      }
  };
  por("txtCodigo", FForma.colunaEAN ? p.cProd : d.ManterCodigo(p.cEAN, p.cProd));
  por("txtEAN", p.cEAN);
  por("txtDescricao", d.ManterXProd(n, FNumItem));
  por("txtNCM", p.NCM);
  // Stays blank for a service item, one with a service list code, unless the layout asks for it.
  // Otherwise the origin comes first, followed by the CSOSN for a Simples Nacional issuer or the
  // CST for the rest.
  QString cst;
  if (det.Imposto.ISSQN.cListServ.isEmpty() || FForma.cstDeServico)
    cst = OrigemMercadoriaParaTexto(icms.orig) + (n.Emit.CRT == TpcnCRT::crtSimplesNacional ? CSOSNIcmsParaTexto(icms.CSOSN)
                                                                                          : CSTIcmsParaTexto(icms.CST));
  por("txtCST", cst);
  por("txtCFOP", p.CFOP);
  // Starts from the commercial unit, quantity and price. The taxable ones replace them or are
  // joined to them according to the option, and joining is skipped when both units are the same.
  QString unidade = p.uCom, quantidade = d.FormatarQuantidade(p.qCom.toDouble()), unitario = d.FormatarValorUnitario(p.vUnCom);
  if (d.ImprimeValor == TImprimirUnidQtdeValor::iuTributavel) {
    unidade = p.uTrib;
    quantidade = d.FormatarQuantidade(p.qTrib.toDouble());
    unitario = d.FormatarValorUnitario(p.vUnTrib);
  } else if (d.ImprimeValor == TImprimirUnidQtdeValor::iuComercialETributavel && p.uCom != p.uTrib) {
    unidade = d.ManterUnidades(p.uCom, p.uTrib);
    quantidade = d.ManterQuantidades(p.qCom.toDouble(), p.qTrib.toDouble());
    unitario = d.ManterValoresUnitarios(p.vUnCom, p.vUnTrib);
  }
  por("txtUnidade", unidade);
  por("txtQuantidade", quantidade);
  por("txtValorUnitario", unitario);
  const double desconto = d.ManterVDesc(p.qCom.toDouble(), p.vUnCom, p.vDesc);
  // For a product value of 100 and a discount of 10, this prints 10 in the total column and 90 in
  // the discount column, as their captions in layoutColunas say. The other branch prints 100 and
  // 10.
  if (d.ImprimeTotalLiquido) {
    por("txtValorTotal", dinheiro(desconto));
    por("txtValorDesconto", dinheiro(p.vProd.toDouble() - desconto));
  } else {
    por("txtValorTotal", dinheiro(p.vProd));
    por("txtValorDesconto", dinheiro(desconto));
  }
  por("txtBaseICMS", dinheiro(icms.vBC));
  por("txtValorICMS", dinheiro(icms.vICMS));
  por("txtBaseICMSST", dinheiro(icms.vBCST));
  por("txtValorICMSST", dinheiro(icms.vICMSST));
  por("txtValorIPI", dinheiro(det.Imposto.IPI.vIPI));
  por("txtAliqICMS", dinheiro(icms.pICMS));
  por("txtAliqIPI", dinheiro(det.Imposto.IPI.pIPI));
  // Set to true or false on each call because the element is reused. The index starts at 0, so the
  // second, fourth and later even items get the colour.
  b.elemento(QStringLiteral("rliFundo"))->visivel = d.AlternaCoresProdutos && FNumItem % 2 == 1;
}

// Leaves in FDadosAdicionais what fits on page 1 and puts the rest in FContinuacao. With W = 740
// the text is measured at 740 * 0.66 - 4 = 484.4, the width the memo later uses.
void TfrlDANFeRLRetrato::dividirDadosAdicionais() {
  FLarguraInformacoes = W * 0.66 - 4;
  FDadosAdicionais = fpDANFe->ManterInformacoesDadosAdicionais(*fpNFe);
  FContinuacao.clear();
  const Fonte f = fonteInformacoes();
  // No cut is needed when the footer may grow or the whole text fits; the continuation then stays
  // empty.
  if (fpDANFe->ExpandirDadosAdicionaisAuto || textoCabe(FDadosAdicionais, f, FLarguraInformacoes)) return;
  // The text is cut at a blank or line break, as late as the memo allows.
  std::vector<qsizetype> cortes;
  for (qsizetype i = 0; i < FDadosAdicionais.size(); ++i)
    if (FDadosAdicionais[i] == u' ' || FDadosAdicionais[i] == u'\n' || FDadosAdicionais[i] == u'\r') cortes.push_back(i);
  // A binary search for the last cut that fits, relying on a longer beginning never needing fewer
  // lines. With cuts at 5, 9 and 14 of which the first two fit, it tries 9, then 14, and keeps 9.
  qsizetype lo = 0, hi = static_cast<qsizetype>(cortes.size()) - 1, melhor = -1;
  while (lo <= hi) {
    const qsizetype meio = (lo + hi) / 2;
    if (textoCabe(FDadosAdicionais.left(cortes[meio]), f, FLarguraInformacoes)) {
      melhor = meio;
      lo = meio + 1;
    } else {
      hi = meio - 1;
    }
  }
  // If no cut fits, or the text has no blank at all, everything goes to the continuation and page
  // 1 shows none of it.
  const qsizetype corte = melhor < 0 ? 0 : cortes[melhor];
  qsizetype resto = corte + (melhor < 0 ? 0 : 1);
  // The separator is dropped, and a CR LF pair counts as one. Cutting "AB\r\nCD" at 2 resumes at 4
  // with "CD"; without this step the continuation would open with a line break.
  if (melhor >= 0 && FDadosAdicionais[corte] == u'\r' && resto < FDadosAdicionais.size() && FDadosAdicionais[resto] == u'\n') ++resto;
  // Must be taken before the next line shortens the text it is copied from.
  FContinuacao = FDadosAdicionais.mid(resto);
  FDadosAdicionais = FDadosAdicionais.left(corte);
}

// The height is just a start: the memo grows with its text and the frame stretches with the band.
// FContinuacao is copied in while building.
Banda TfrlDANFeRLRetrato::rlbContinuacaoInformacoesComplementares() {
  Banda b;
  b.nome = QStringLiteral("rlbContinuacaoInformacoesComplementares");
  b.tipo = TipoBanda::Sumario;
  b.altura = 10 + 14;
  b.add(rotulo(QString(), QRectF(0, 1, W, 9), QStringLiteral("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES"), titulo(),
               Qt::AlignLeft, kTitulo));
  Elemento memo = rotulo(QStringLiteral("rlmContinuacaoDadosAdicionais"), QRectF(2, 11, W - 4, 10), FContinuacao,
                         fonteInformacoes(), Qt::AlignLeft, kInformacao);
  memo.quebrar = memo.crescer = true;
  b.add(std::move(memo));
  Elemento q = quadro(QRectF(0, 10, W, 13));
  q.esticarComBanda = true;
  b.add(std::move(q));
  // Marks the end of the items, which turns off the column headings from here on. If printing is
  // still on page 1, the text starts a new page unless the option lets it follow there; on later
  // pages it continues below the items.
  b.antesDeImprimir = [this](Banda& banda, int pagina) {
    FFimItens = true;
    banda.novaPaginaAntes = pagina == 1 && !fpDANFe->ImprimeContinuacaoDadosAdicionaisPrimeiraPagina;
    return true;
  };
  return b;
}

Banda TfrlDANFeRLRetrato::rlbISSQN() {
  const TNFe& n = *fpNFe;
  const TISSQNtot& t = n.Total.ISSQNtot;
  Banda b;
  b.nome = QStringLiteral("rlbISSQN");
  b.tipo = TipoBanda::RodapePagina;
  b.altura = 10 + fpDANFe->AltLinhaComun + 2;
  // Without the option, the block needs both a total above zero and the issuer's municipal
  // registration.
  b.visivel = fpDANFe->ExibeDadosISSQN || ((t.vServ + t.vBC + t.vISS) > Currency() && !n.Emit.IM.isEmpty());
  tituloBloco(b, QStringLiteral("CÁLCULO DO ISSQN"));
  const double w = WB() / 4;
  linhaCelulas(b, X0(), 10, WB(), fpDANFe->AltLinhaComun,
               {{QStringLiteral("INSCRIÇÃO MUNICIPAL"), n.Emit.IM, w, QStringLiteral("rllISSQNInscricao")},
                {QStringLiteral("VALOR TOTAL DOS SERVIÇOS"), dinheiro(t.vServ), w, QStringLiteral("rllISSQNValorServicos"), Qt::AlignRight},
                {QStringLiteral("BASE DE CÁLCULO DO ISSQN"), dinheiro(t.vBC), w, QStringLiteral("rllISSQNBaseCalculo"), Qt::AlignRight},
                {QStringLiteral("VALOR DO ISSQN"), dinheiro(t.vISS), 0, QStringLiteral("rllISSQNValorISSQN"), Qt::AlignRight}});
  // A page footer would repeat on each page; this keeps it to the first.
  b.antesDeImprimir = [](Banda&, int pagina) { return pagina == 1; };
  return b;
}

// The height of 152 is 10 for the title, 120 for the text, 10 for the frame's caption and margin,
// and 12 for the line below. The two frames stretch just when the automatic expansion is on;
// otherwise dividirDadosAdicionais has already cut the text to size.
Banda TfrlDANFeRLRetrato::rlbDadosAdicionais() {
  const TNFe& n = *fpNFe;
  TFxNFeDANFeRL& d = *fpDANFe;
  const bool expandir = d.ExpandirDadosAdicionaisAuto;
  Banda b;
  b.nome = QStringLiteral("rlbDadosAdicionais");
  b.tipo = TipoBanda::RodapePagina;
  b.altura = 10 + kAlturaInformacoes + 10 + 12;
  tituloBloco(b, QStringLiteral("DADOS ADICIONAIS"));
  const double x0 = X0();
  // Gives back the 4 pixels of margin taken off when the text was measured, so the left frame is
  // 0.66 of W. A turned title's strip narrows the right frame, not this one.
  const double wi = FLarguraInformacoes + 4;
  const double hq = kAlturaInformacoes + 10;
  for (const QRectF& r : {QRectF(x0, 10, wi, hq), QRectF(x0 + wi, 10, W - x0 - wi, hq)}) {
    Elemento q = quadro(r);
    q.esticarComBanda = expandir;
    b.add(std::move(q));
  }
  b.add(rotulo(QString(), QRectF(x0 + 2, 11, wi - 4, 8), QStringLiteral("INFORMAÇÕES COMPLEMENTARES"), legenda(), Qt::AlignLeft, kLegenda));
  b.add(rotulo(QString(), QRectF(x0 + wi + 2, 11, W - x0 - wi - 4, 8), QStringLiteral("RESERVADO AO FISCO"), legenda(), Qt::AlignLeft, kLegenda));
  if (n.Ide.tpAmb == TpcnTipoAmbiente::taHomologacao) {
    Elemento h = rotulo(QStringLiteral("rllHomologacao"), QRectF(x0 + 2, 50, wi - 4, 40),
                        QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL"), {QStringLiteral("Arial"), 14, true},
                        Qt::AlignCenter);
    h.cor = QColor(0xA0, 0xA0, 0xA0);
    h.encolher = true;
    b.add(std::move(h));
  }
  // Must keep the width and height used by textoCabe, or text judged to fit could be cut off here.
  Elemento memo = rotulo(QStringLiteral("rmmDadosAdicionais"), QRectF(x0 + 2, 19, FLarguraInformacoes, kAlturaInformacoes),
                         FDadosAdicionais, fonteInformacoes(), Qt::AlignLeft, kInformacao);
  memo.quebrar = true;
  memo.linhasInteiras = true;
  memo.crescer = expandir;
  b.add(std::move(memo));
  Elemento fisco = rotulo(QStringLiteral("rmmReservadoFisco"), QRectF(x0 + wi + 2, 19, W - x0 - wi - 4, kAlturaInformacoes),
                          n.procNFe.xMsg, fonteInformacoes(), Qt::AlignLeft, kInformacao);
  fisco.quebrar = fisco.linhasInteiras = true;
  b.add(std::move(fisco));
  const double y = 10 + hq + 1;
  if (!d.Usuario.isEmpty()) {
    // The time is read while the band is built, not when the page prints. The whole line, date
    // included, is left out when no user is set.
    Elemento e = rotulo(QStringLiteral("rllDataHoraImpressao"), QRectF(0, y, W / 2, 9),
                        QStringLiteral("DATA / HORA DA IMPRESSÃO: ") + FormatarDataHora(QDateTime::currentDateTime()) +
                            QStringLiteral(" - ") + d.Usuario,
                        legenda());
    // Keeps the line below the frames when they stretch.
    e.moverComBanda = true;
    b.add(std::move(e));
  }
  if (!d.Sistema.isEmpty()) {
    Elemento e = rotulo(QStringLiteral("rllSistema"), QRectF(W / 2, y, W / 2, 9), d.Sistema, legenda(), Qt::AlignRight);
    e.moverComBanda = true;
    b.add(std::move(e));
  }
  b.antesDeImprimir = [](Banda&, int pagina) { return pagina == 1; };
  return b;
}

// Meant to run once per report: the steps that subtract from a size, narrow a box or shift it
// would add up on a second run. What applies to an element is chosen by its mark or its name.
void TfrlDANFeRLRetrato::aplicarFontes(Relatorio& r) {
  const TFonte& f = fpDANFe->Fonte;
  const bool courier = f.Nome == TNomeFonte::nfCourierNew;
  auto regra = [&](Elemento& e) {
    if (e.tipo != Tipo::Texto) return;
    if (e.marca == kValor) {
      e.fonte.tamanho = f.TamanhoFonteDemaisCampos;
      e.fonte.negrito = f.Negrito;
      // Left-aligned values give up fpAuxDiferencaPDF of their width; right-aligned and centred
      // ones keep their box, since narrowing it would move their text.
      if (!(e.alinhamento & (Qt::AlignRight | Qt::AlignHCenter))) e.ret.setWidth(e.ret.width() - fpAuxDiferencaPDF);
    }
    if (e.marca == kInformacao) e.fonte.tamanho = f.TamanhoFonteInformacoesComplementares;
    if (e.nome == QLatin1String("rlmRazaoSocial")) e.fonte.tamanho = f.TamanhoFonteRazaoSocial;
    // A size of zero or less means none was chosen, and 7 is used.
    if (e.nome == QLatin1String("rlmEndereco")) e.fonte.tamanho = f.TamanhoFonteEndereco > 0 ? f.TamanhoFonteEndereco : 7;
    if (courier) {
      e.fonte.nome = QStringLiteral("Courier New");
      // The range test depends on the numeric order of the mark constants, so a new mark placed
      // between kValor and kItem would be reduced too.
      if (e.marca == 0 || (e.marca >= kValor && e.marca <= kItem)) e.fonte.tamanho -= 1;
      if (e.marca == kItem) e.ret.translate(0, -1);
      if (e.nome == QLatin1String("rllNumNF1")) {
        // Comes on top of any reduction made above, so the two add up.
        e.fonte.tamanho -= 3;
        e.ret.translate(0, 1);
      }
      if (e.nome == QLatin1String("rllChave")) e.fonte.tamanho -= 1;
    } else if (e.marca != kInformacao) {
      // Additional information is left out so that it keeps the font from fonteInformacoes with
      // which its cut was measured.
      e.fonte.nome = f.NomeFonte();
      if (e.marca == 3) e.fonte.tamanho -= 1;
    }
  };
  for (Banda& b : r.bandas) {
    for (Elemento& e : b.elementos) regra(e);
    // Goes one level down, which reaches the item row and its information band inside subItens;
    // bands nested deeper would keep their fonts.
    for (Banda& filha : b.filhas)
      for (Elemento& e : filha.elementos) regra(e);
  }
}
