/*
 * Lays out a consumer invoice (NFC-e) on A4 paper as a list of report bands. Construction only
 * hooks up the report: its before-print callback runs montar, which reads the usable width into W
 * and then adds the bands in order, from the receipt stub to the QR code footer. The band builders
 * share W, the note and the component's print options. Item rows are filled late, one per record,
 * through FNumItem, while the other bands get their texts as they are built. The component and the
 * note are held by reference and must outlive the form.
 */
#include "layouts/DANFCeA4.h"

#include "dfe/signature/FxDFeUtil.h"
#include "dfe/util/FxDatas.h"
#include "dfe/util/FxNumeros.h"
#include "dfe/validators/Mascaras.h"
#include "layouts/Blocos.h"
#include "layouts/DFeReportFortes.h"
#include "layouts/FxNFeDANFEClass.h"
#include "platform/core/FiltroTexto.h"
#include "platform/report/Codigos.h"

using namespace relatorio;
using namespace blocos;

namespace {

const Fonte kNormal{QStringLiteral("Arial"), 8, false};
const Fonte kNegrito{QStringLiteral("Arial"), 8, true};

// The mask fixes two decimals. The Currency overload ends up here too, so both kinds of amount
// print alike.
QString reais(double v) { return QStringLiteral("R$ ") + FormatarNumeroBrasileiro(v, QStringLiteral(",0.00")); }
QString reais(Currency v) { return reais(v.toDouble()); }
// The mask keeps two decimals and allows two more when the value has them: 1.5 gives 1,50 and
// 1.2345 gives 1,2345.
QString quatro(double v) { return FormatarNumeroBrasileiro(v, QStringLiteral(",0.00##")); }


// A summary row: caption on the left half, value right-aligned.
Banda linhaTotal(const QString& nome, const QString& legenda, const QString& valor, double w, bool negrito = false) {
  // 14 units hold one 12-unit line of text with a unit above and below. totais() raises the height
  // when it adds a second row.
  Banda b = banda(nome, TipoBanda::Sumario, 14);
  b.add(rotulo(QString(), QRectF(0, 1, w / 2, 12), legenda, negrito ? kNegrito : kNormal));
  // The value element is named after its band, RLBand14Valor for RLBand14, while the caption stays
  // unnamed. Its box ends 2 units short of the right edge, in line with the payment amounts.
  b.add(rotulo(nome + QStringLiteral("Valor"), QRectF(w / 2, 1, w / 2 - 2, 12), valor, negrito ? kNegrito : kNormal,
               Qt::AlignRight));
  return b;
}

Banda memo(const QString& nome, const QString& texto, double w, const Fonte& f = kNormal, Qt::Alignment a = Qt::AlignHCenter) {
  Banda b = banda(nome, TipoBanda::Sumario, 14);
  Elemento e = rotulo(nome + QStringLiteral("Texto"), QRectF(0, 1, w, 12), texto, f, a);
  // Free text needs both flags: the box starts one line high, so a long message has to wrap at w
  // and make the box taller.
  e.quebrar = e.crescer = true;
  b.add(std::move(e));
  return b;
}

}  // namespace

// A value that is not above zero is left out, and the connector after each name depends on what
// follows. 10, 5 and 2 read as 10,00 Federal, 5,00 Estadual e 2,00 municipal, while 10, 0 and 2
// read as 10,00 Federal e 2,00 municipal.
QString TextoTributosA4(double federal, double estadual, double municipal) {
  // The negated comparison also catches a NaN sum, which a <= 0 test would let through.
  if (!(federal + estadual + municipal > 0)) return {};
  const bool estadualEMunicipal = estadual > 0 && municipal > 0;
  QString r = QStringLiteral("Tributos aproxidamente R$:");
  auto valor = [](double v) { return QLatin1Char(' ') + FormatarNumeroBrasileiro(v, QStringLiteral(",0.00")); };
  if (federal > 0) r += valor(federal) + (estadualEMunicipal ? QStringLiteral(" Federal, ") : QStringLiteral(" Federal e "));
  if (estadual > 0) r += valor(estadual) + (estadualEMunicipal ? QStringLiteral(" Estadual e ") : QStringLiteral(" Estadual"));
  if (municipal > 0) r += valor(municipal) + QStringLiteral(" municipal");
  return r;
}

TfrmFxDANFCeFortesFrA4::TfrmFxDANFCeFortesFrA4(TFxNFeDANFCeFortesA4& componente, const TNFe& nfe)
    : FComponente(componente), FNFe(nfe) {
  TDFeReportFortes::AjustarMargem(rlReportA4, componente);
  rlReportA4.legendaVisualizacao = QStringLiteral("DANFC-e");
  // The lambda keeps this, so the form has to stay alive and at the same address until the report
  // has been prepared. A copied callback would still call montar on the first form.
  rlReportA4.antesDeImprimir = [this](Relatorio& r) { montar(r); };
}

// Most builders return one finished band. totais and tributos take the report itself because the
// number of bands they add varies with the note and the options.
void TfrmFxDANFCeFortesFrA4::montar(Relatorio& r) {
  // Must come first: the builders below measure their columns from W, which holds only the default
  // 780 until this point.
  W = r.larguraUtil();
  // The ID carries letters in front of the access key; dropping them leaves the bare key as the
  // report title.
  r.titulo = somenteDigitos(FNFe.infNFe.ID);
  // A note without a consumer name gets neither the stub nor the dividing line, and the issuer
  // band comes first.
  if (!FNFe.Dest.xNome.trimmed().isEmpty()) {
    r.add(recibo());
    Banda divisao = banda(QStringLiteral("rlbDivisaoRecibo"), TipoBanda::CabecalhoPagina, 10);
    divisao.add(linha(QPointF(0, 5), QPointF(W, 5)));
    // A page header would repeat on each page. This test matches the one in recibo(), so the
    // divider appears only together with the stub.
    divisao.antesDeImprimir = [](Banda&, int pagina) { return pagina == 1; };
    r.add(std::move(divisao));
  }
  r.add(emitente());
  Banda titulo = banda(QStringLiteral("RLBand2"), TipoBanda::Titulo, 30);
  titulo.add(rotulo(QString(), QRectF(0, 2, W, 12),
                    QStringLiteral("DANFE NFC-e - Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica"), kNormal,
                    Qt::AlignHCenter));
  titulo.add(rotulo(QString(), QRectF(0, 15, W, 12), QStringLiteral("Não permite aproveitamento de crédito de ICMS"), kNegrito,
                    Qt::AlignHCenter));
  r.add(std::move(titulo));
  r.add(cabecalhoItens());
  r.add(itens());
  totais(r);
  r.add(pagamentos());
  tributos(r);
  r.add(mensagemFiscal());
  r.add(consumidor());
  r.add(rodape());
}

Banda TfrmFxDANFCeFortesFrA4::recibo() {
  Banda b = banda(QStringLiteral("rlbReciboHeader"), TipoBanda::CabecalhoPagina, 52);
  b.antesDeImprimir = [](Banda&, int pagina) { return pagina == 1; };
  // The last 110 units hold the number and series. With W at 780 the dividing line falls at 670
  // and the texts on the left are 664 wide.
  const double esquerda = W - 110;
  b.add(quadro(QRectF(0, 0, W, 50)));
  QString frase = FRecebemoDe;
  // This is a plain text replacement, not printf formatting: a phrase without %s prints as it
  // stands, and a percent sign in the issuer's name has no special meaning.
  frase.replace(QLatin1String("%s"), FNFe.Emit.xNome);
  b.add(rotulo(QStringLiteral("rllRecebemosDe"), QRectF(3, 2, esquerda - 6, 10), frase, legenda()));
  b.add(rotulo(QStringLiteral("rllResumo"), QRectF(3, 12, esquerda - 6, 10),
               QStringLiteral("EMISSÃO: ") + FormatarData(FNFe.Ide.dEmi.date()) + QStringLiteral("  -  DEST. / REM.: ") +
                   FNFe.Dest.xNome + QStringLiteral("  -  VALOR TOTAL: R$ ") + dinheiro(FNFe.Total.ICMSTot.vNF),
               legenda()));
  b.add(linha(QPointF(0, 25), QPointF(esquerda, 25)));
  b.add(linha(QPointF(120, 25), QPointF(120, 50)));
  b.add(linha(QPointF(esquerda, 0), QPointF(esquerda, 50)));
  b.add(rotulo(QString(), QRectF(3, 26, 115, 8), QStringLiteral("DATA DE RECEBIMENTO"), legenda()));
  b.add(rotulo(QString(), QRectF(123, 26, 300, 8), QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), legenda()));
  b.add(rotulo(QString(), QRectF(esquerda, 2, 110, 16), QStringLiteral("NFC-e"), {QStringLiteral("Arial"), 12, true},
               Qt::AlignHCenter));
  b.add(rotulo(QStringLiteral("rllNumNF0"), QRectF(esquerda, 20, 110, 12),
               QStringLiteral("Nº ") + FormatarNumeroBrasileiro(FNFe.Ide.nNF, QStringLiteral(",0")), kNegrito, Qt::AlignHCenter));
  // The series is padded to three digits, so 1 prints as 001; a longer number is not cut.
  b.add(rotulo(QStringLiteral("rllSERIE0"), QRectF(esquerda, 33, 110, 12),
               QStringLiteral(" Série ") + QStringLiteral("%1").arg(FNFe.Ide.serie, 3, 10, QLatin1Char('0')), kNegrito,
               Qt::AlignHCenter));
  return b;
}

Banda TfrmFxDANFCeFortesFrA4::emitente() {
  const TEmit& e = FNFe.Emit;
  const TenderEmit& a = e.EnderEmit;
  Banda b = banda(QStringLiteral("RLBand1"), TipoBanda::Titulo, 96);
  Elemento logo;
  logo.nome = QStringLiteral("imgLogo");
  logo.tipo = Tipo::Imagem;
  logo.ret = QRectF(0, 4, 130, 86);
  // A logo that does not load is left out, as on the other layouts.
  const bool comLogo = TDFeReportFortes::CarregarLogo(logo, FComponente.Logo);
  if (comLogo) b.add(std::move(logo));
  // The flag is needed because logo may have been moved from by now. With a logo the text starts
  // at 140, 10 units past the 130-wide image; without one it gets the full width.
  const double x = comLogo ? 140 : 0;
  QStringList linhas;
  if (FComponente.ImprimeNomeFantasia) linhas << e.xFant;
  linhas << e.xNome << QStringLiteral("CNPJ: ") + MascararCNPJ(e.CNPJCPF);
  if (!e.IM.trimmed().isEmpty()) linhas << QStringLiteral("Inscrição Municipal: ") + e.IM;
  if (!e.IE.trimmed().isEmpty()) linhas << QStringLiteral("Inscrição Estadual: ") + e.IE;
  QString endereco = a.xLgr;
  if (!a.nro.isEmpty()) endereco += QStringLiteral(", ") + a.nro;
  // Each filled part brings its own dash, so a missing complement does not leave two dashes in a
  // row.
  for (const QString& parte : {a.xCpl, a.xBairro, a.xMun, a.UF})
    if (!parte.isEmpty()) endereco += QStringLiteral(" - ") + parte;
  // The postal code is stored as a number and loses its leading zeros, so it is padded back to
  // eight digits before the split: 1234567 becomes 01234567 and prints as 01234-567. Zero counts
  // as not filled in.
  if (a.CEP != 0) {
    const QString cep = QStringLiteral("%1").arg(a.CEP, 8, 10, QLatin1Char('0'));
    endereco += QStringLiteral(" - ") + cep.left(5) + u'-' + cep.mid(5);
  }
  if (!a.fone.isEmpty()) endereco += QStringLiteral(" - TEL: ") + FormatarNumeroTelefone(a.fone);
  linhas << endereco;
  // One element carries all the lines, so leaving one out moves the rest up with no coordinates to
  // adjust.
  Elemento m = rotulo(QStringLiteral("rlmEmitente"), QRectF(x, 4, W - x, 88), linhas.join(u'\n'), kNormal, Qt::AlignHCenter);
  m.quebrar = m.linhasInteiras = true;
  b.add(std::move(m));
  return b;
}

// The column positions are repeated in itens(). Move a column in both places, or the values drift
// away from their captions.
Banda TfrmFxDANFCeFortesFrA4::cabecalhoItens() {
  Banda b = banda(QStringLiteral("RLBand3"), TipoBanda::CabecalhoColunas, 16);
  const bool descAcresc = FComponente.ImprimeDescAcrescItem;
  struct Col {
    const char* texto;
    double x, w;
    Qt::Alignment a;
    bool opcional;
  };
  // From Quantidade on, the columns are measured back from the right edge and the description
  // takes what is left: 780 - 72 - 370 = 338 units. When the two optional columns are off, their
  // space stays blank and the others do not move.
  const Col colunas[] = {{"Produto", 0, 70, Qt::AlignLeft, false},
                         {"Descrição do Produto", 72, W - 72 - 370, Qt::AlignLeft, false},
                         {"Quantidade", W - 370, 80, Qt::AlignRight, false},
                         {"Vlr.Unitário", W - 285, 70, Qt::AlignRight, false},
                         {"Desconto", W - 210, 60, Qt::AlignRight, true},
                         {"Acréscimo", W - 145, 60, Qt::AlignRight, true},
                         {"Valor Total", W - 80, 78, Qt::AlignRight, false}};
  // The captions are char literals with accented letters, hence fromUtf8; reading them as Latin-1
  // would garble the accents.
  for (const Col& c : colunas)
    if (!c.opcional || descAcresc) b.add(rotulo(QString(), QRectF(c.x, 2, c.w, 12), QString::fromUtf8(c.texto), kNegrito, c.a));
  b.add(linha(QPointF(0, 15), QPointF(W, 15)));
  return b;
}

// Works on two levels: a zero-height sub-detail steps through the note's items, and its child
// detail band prints one row for each. The elements are created empty and filled by name just
// before printing, so a single band serves the whole list.
Banda TfrmFxDANFCeFortesFrA4::itens() {
  Banda sub = banda(QStringLiteral("subItens"), TipoBanda::SubDetalhe, 0);
  sub.registros = [this] { return static_cast<int>(FNFe.Det.Count()); };
  Banda l = banda(QStringLiteral("RLBand4"), TipoBanda::Detalhe, 14);
  const bool descAcresc = FComponente.ImprimeDescAcrescItem;
  l.add(rotulo(QStringLiteral("lblCodigo"), QRectF(0, 1, 70, 12), QString(), kNormal));
  Elemento d = rotulo(QStringLiteral("mmDescricao"), QRectF(72, 1, W - 72 - 372, 12), QString(), kNormal);
  d.quebrar = d.crescer = true;
  l.add(std::move(d));
  l.add(rotulo(QStringLiteral("lblQuantidade"), QRectF(W - 370, 1, 80, 12), QString(), kNormal, Qt::AlignRight));
  l.add(rotulo(QStringLiteral("lblValorUnitario"), QRectF(W - 285, 1, 70, 12), QString(), kNormal, Qt::AlignRight));
  // These two elements exist only when the option is on, under the same condition as their
  // captions in cabecalhoItens().
  if (descAcresc) {
    l.add(rotulo(QStringLiteral("lblDesconto"), QRectF(W - 210, 1, 60, 12), QString(), kNormal, Qt::AlignRight));
    l.add(rotulo(QStringLiteral("lblAcrescimo"), QRectF(W - 145, 1, 60, 12), QString(), kNormal, Qt::AlignRight));
  }
  l.add(rotulo(QStringLiteral("lblValorTotal"), QRectF(W - 80, 1, 78, 12), QString(), kNormal, Qt::AlignRight));
  // Takes the item from FNumItem, and the index is not checked here, so it has to be valid for
  // Det.
  l.antesDeImprimir = [this](Banda& b, int) {
    const TDetCollectionItem& det = *FNFe.Det.Items(FNumItem);
    const TProd& p = det.Prod;
    QString descricao = p.xProd;
    // The extra text is copied because replace changes the string it is called on and the note is
    // const. Semicolons become line breaks: Caneta with the extra text azul;fina prints Caneta -
    // azul, then fina on the next line.
    if (!det.infAdProd.isEmpty()) descricao += QStringLiteral(" - ") + QString(det.infAdProd).replace(u';', u'\n');
    // The lookup result is tested because lblDesconto and lblAcrescimo may not have been created;
    // their texts are then simply dropped.
    auto por = [&b](const char* n, const QString& t) {
      if (Elemento* e = b.elemento(QString::fromLatin1(n))) e->texto = t;
    };
    por("lblCodigo", p.cProd);
    por("mmDescricao", descricao);
    por("lblQuantidade", quatro(p.qCom.toDouble()) + u' ' + p.uCom);
    por("lblValorUnitario", QStringLiteral("R$ ") + quatro(p.vUnCom));
    por("lblValorTotal", QStringLiteral("R$ ") + quatro(p.vProd.toDouble()));
    por("lblDesconto", quatro(p.vDesc.toDouble()));
    por("lblAcrescimo", quatro(p.vOutro.toDouble()));
    return true;
  };
  sub.filhas.push_back(std::move(l));
  // Has to run before the detail band's callback for the same record, which has no other way to
  // know which item it is printing.
  sub.aoRegistro = [this](int i) { FNumItem = i; };
  return sub;
}

// Discount, surcharge and freight get a row only when above zero, so a simple sale shows just the
// count, the subtotal and the total. The amounts are the note's own totals, not sums made here
// from the items.
void TfrmFxDANFCeFortesFrA4::totais(Relatorio& r) {
  const TICMSTot& t = FNFe.Total.ICMSTot;
  // Counts item lines, not units: a single line selling 12 pens counts as 1.
  Banda quantidade = linhaTotal(QStringLiteral("RLBand5"), QStringLiteral("Quantidade Total de Itens:"),
                                FormatarNumeroBrasileiro(static_cast<double>(FNFe.Det.Count()), QStringLiteral(",0")), W);
  // Makes room for a second row: linhaTotal left the band 14 high, and the subtotal runs from 15
  // to 27.
  quantidade.altura = 30;
  quantidade.add(rotulo(QString(), QRectF(0, 15, W / 2, 12), QStringLiteral("Subtotal :"), kNegrito));
  quantidade.add(rotulo(QStringLiteral("lblSubtotal"), QRectF(W / 2, 15, W / 2 - 2, 12), reais(t.vProd), kNegrito, Qt::AlignRight));
  r.add(std::move(quantidade));
  if (t.vDesc > Currency()) r.add(linhaTotal(QStringLiteral("RLBand12"), QStringLiteral("Valor Desconto :"), reais(t.vDesc), W));
  if (t.vOutro > Currency()) r.add(linhaTotal(QStringLiteral("RLBand13"), QStringLiteral("Valor Acréscimo :"), reais(t.vOutro), W));
  if (t.vFrete > Currency()) r.add(linhaTotal(QStringLiteral("RLBand17"), QStringLiteral("Valor Frete :"), reais(t.vFrete), W));
  r.add(linhaTotal(QStringLiteral("RLBand14"), QStringLiteral("VALOR TOTAL :"), reais(t.vNF), W, true));
}

Banda TfrmFxDANFCeFortesFrA4::pagamentos() {
  // The height is not known until the rows have been placed, so it starts at 0 and is set at the
  // end.
  Banda b = banda(QStringLiteral("RLSubDetail1"), TipoBanda::Sumario, 0);
  b.add(rotulo(QString(), QRectF(0, 2, W / 2, 12), QStringLiteral("Forma de Pagamento"), kNegrito));
  b.add(rotulo(QString(), QRectF(W / 2, 2, W / 2 - 2, 12), QStringLiteral("Valor Pago"), kNegrito, Qt::AlignRight));
  double y = 15;
  // y marks the next free row and is still needed after the loop, where the change row goes.
  for (qsizetype i = 0; i < FNFe.pag.Count(); ++i, y += 13) {
    const TpagCollectionItem& p = *FNFe.pag.Items(i);
    b.add(rotulo(QStringLiteral("lblPagamento%1").arg(i + 1), QRectF(0, y, W / 2, 12), FormaPagamentoParaDescricao(p.tPag, p.xPag), kNormal));
    b.add(rotulo(QStringLiteral("lblValorPago%1").arg(i + 1), QRectF(W / 2, y, W / 2 - 2, 12), reais(p.vPag), kNormal, Qt::AlignRight));
  }
  // The change recorded in the note wins; the component's value is used only when the note's is
  // zero.
  const Currency troco = !FNFe.pag.vTroco.isZero() ? FNFe.pag.vTroco : FComponente.vTroco;
  if (troco > Currency()) {
    b.add(rotulo(QString(), QRectF(0, y, W / 2, 12), QStringLiteral("Troco :"), kNegrito));
    b.add(rotulo(QStringLiteral("lblTroco"), QRectF(W / 2, y, W / 2 - 2, 12), reais(troco), kNegrito, Qt::AlignRight));
    y += 13;
  }
  // With two payments and change, y goes from 15 to 28, 41 and then 54, so the band is 56 high.
  b.altura = y + 2;
  return b;
}

// The three tax shares come from the component and print as one phrase or as a table, depending on
// ImprimeTributos; any other setting prints neither. The overall tax total and the taxpayer's
// message come from the note and do not depend on that setting.
void TfrmFxDANFCeFortesFrA4::tributos(Relatorio& r) {
  TFxNFeDANFCeFortesA4& c = FComponente;
  const TICMSTot& t = FNFe.Total.ICMSTot;
  if (c.ImprimeTributos == TpcnTributos::trbNormal)
    r.add(memo(QStringLiteral("RLBand9"), TextoTributosA4(c.vTribFed, c.vTribEst, c.vTribMun), W));
  if (c.ImprimeTributos == TpcnTributos::trbSeparadamente) {
    r.add(memo(QStringLiteral("RLBand9"), QStringLiteral("Você pagou aproximadamente : "), W));
    Banda b = banda(QStringLiteral("RLBand15"), TipoBanda::Sumario, 4 * 13 + 2);
    // What is left for the goods once the taxes are taken out. Products of 100, a discount of 10,
    // a surcharge of 5 and freight of 5 make 100; with taxes of 20 the row shows R$ 80,00.
    const double pago = (t.vProd - t.vDesc + t.vOutro + t.vFrete).toDouble() - (c.vTribFed + c.vTribEst + c.vTribMun);
    // The wording follows from which taxes are present: federal and municipal without state means
    // services, federal and state without municipal means products, and other mixes keep this
    // general caption.
    QString rotuloPago = QStringLiteral("pelos produtos/serviços :");
    if (c.vTribFed > 0 && c.vTribMun > 0 && !(c.vTribEst > 0)) rotuloPago = QStringLiteral("pelos serviços :");
    if (c.vTribFed > 0 && c.vTribEst > 0 && !(c.vTribMun > 0)) rotuloPago = QStringLiteral("pelos produtos :");
    const std::pair<QString, double> linhas[] = {{QStringLiteral("Tributos Federais :"), c.vTribFed},
                                                 {QStringLiteral("Tributos Estaduais :"), c.vTribEst},
                                                 {QStringLiteral("Tributos Municipais :"), c.vTribMun},
                                                 {rotuloPago, pago}};
    double y = 1;
    for (const auto& [legenda, valor] : linhas) {
      b.add(rotulo(QString(), QRectF(0, y, W / 2, 12), legenda, kNormal));
      b.add(rotulo(QString(), QRectF(W / 2, y, W / 2 - 2, 12), reais(valor), kNormal, Qt::AlignRight));
      y += 13;
    }
    r.add(std::move(b));
  }
  QString total;
  if (t.vTotTrib > Currency())
    total = QStringLiteral("Informação dos Tributos Totais (Lei Federal 12.741/2012 ) ") + reais(t.vTotTrib);
  // The line break goes in only when the total came first, so a source on its own does not start
  // with a blank line.
  if (!c.FonteTributos.trimmed().isEmpty())
    total += (total.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("Fonte : ") + c.FonteTributos +
             QStringLiteral("  ") + c.ChaveTributos + u' ';
  // Added even when total is empty, unlike the message band below.
  r.add(memo(QStringLiteral("RLBand16"), total, W));
  if (!FNFe.InfAdic.infCpl.trimmed().isEmpty()) {
    QString texto;
    if (c.ImprimeInfContr)
      for (qsizetype i = 0; i < FNFe.InfAdic.obsCont.Count(); ++i)
        texto += FNFe.InfAdic.obsCont.Items(i)->xCampo + QStringLiteral(": ") + FNFe.InfAdic.obsCont.Items(i)->xTexto + u'\n';
    texto += FNFe.InfAdic.infCpl + u'\n';
    // Runs on the joined text, so semicolons in the obsCont entries become line breaks just like
    // those in infCpl.
    texto.replace(u';', u'\n');
    Banda b = memo(QStringLiteral("RLBand10"), texto.trimmed(), W);
    b.altura = 30;
    // The first element is the text that memo() put in. It moves down to 16, keeping its height,
    // to clear the caption added next; 16 + 12 leaves 2 spare units in the 30.
    b.elementos.front().ret.moveTop(16);
    b.add(rotulo(QString(), QRectF(0, 2, W, 12), QStringLiteral("ÁREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE"), kNegrito,
                 Qt::AlignHCenter));
    r.add(std::move(b));
  }
}

Banda TfrmFxDANFCeFortesFrA4::mensagemFiscal() {
  const bool homologacao = FNFe.Ide.tpAmb == TpcnTipoAmbiente::taHomologacao;
  // Any emission type other than normal counts as contingency.
  const bool contingencia = FNFe.Ide.tpEmis != TpcnTipoEmissao::teNormal;
  QString titulo = QStringLiteral("ÁREA DE MENSAGEM FISCAL");
  // The combined case has to be tested first, or a contingency note in homologation would show
  // only one of the two warnings.
  if (homologacao && contingencia)
    titulo = QStringLiteral("EMITIDA EM CONTINGÊNCIA - AMBIENTE DE HOMOLOGAÇÃO -  SEM VALOR FISCAL");
  else if (homologacao)
    titulo = QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
  else if (contingencia)
    titulo = QStringLiteral("EMITIDA EM CONTINGÊNCIA");
  Banda b = banda(QStringLiteral("RLBand11"), TipoBanda::Sumario, 0);
  double y = 2;
  // Works on b and y by reference: each call places a line at y and moves y down by 13, so the
  // optional lines below leave no gap when they are skipped.
  auto linhaTexto = [&](const QString& nome, const QString& t, const Fonte& f, const QColor& cor = Qt::black) {
    Elemento e = rotulo(nome, QRectF(0, y, W, 12), t, f, Qt::AlignHCenter);
    e.cor = cor;
    e.quebrar = true;
    b.add(std::move(e));
    y += 13;
  };
  linhaTexto(QStringLiteral("lblMensagemFiscal"), titulo, kNegrito);
  linhaTexto(QStringLiteral("lblNumeroSerie"),
             QStringLiteral("Número ") + FormatarNumeroBrasileiro(FNFe.Ide.nNF, QStringLiteral(",0")) + QStringLiteral(" Série ") +
                 QStringLiteral("%1").arg(FNFe.Ide.serie, 3, 10, QLatin1Char('0')) + QStringLiteral(" Emissão ") +
                 FNFe.Ide.dEmi.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
             kNormal);
  linhaTexto(QStringLiteral("lblConsulta"), QStringLiteral("Consulte pela Chave de Acesso em ") + FComponente.URLConsulta(FNFe), kNormal);
  linhaTexto(QString(), QStringLiteral("CHAVE DE ACESSO"), kNegrito);
  // The key always prints, as on the receipt printer; a note not yet sent says so on its own line.
  linhaTexto(QStringLiteral("lblChave"), FormatarChaveEmBlocos(somenteDigitos(FNFe.infNFe.ID)), kNormal);
  // A status of 0 means no answer from SEFAZ has been recorded. Contingency notes are left out of
  // this warning, as they are issued before being sent and already have their own title.
  if (FNFe.Ide.tpEmis == TpcnTipoEmissao::teNormal && FNFe.procNFe.cStat == 0)
    linhaTexto(QStringLiteral("lblNaoEnviada"), QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ"), kNegrito, Qt::red);
  if (FComponente.Cancelada()) linhaTexto(QStringLiteral("lblCancelada"), QStringLiteral("NF-e CANCELADA"), {QStringLiteral("Arial"), 12, true});
  if (!FNFe.procNFe.xMsg.isEmpty()) linhaTexto(QStringLiteral("lblMensagemSefaz"), FNFe.procNFe.xMsg, kNormal);
  // Set last because the number of lines varies. The five fixed lines alone bring y to 67, giving
  // a height of 69.
  b.altura = y + 2;
  return b;
}

Banda TfrmFxDANFCeFortesFrA4::consumidor() {
  const TDest& d = FNFe.Dest;
  // A foreign ID takes precedence when both documents are filled in; with neither, the name is
  // left out as well. A CPF has 11 digits and a CNPJ 14, so fewer than 12 characters selects the
  // CPF mask.
  QString identificacao;
  if (d.idEstrangeiro.isEmpty() && d.CNPJCPF.isEmpty())
    identificacao = QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
  else if (!d.idEstrangeiro.isEmpty())
    identificacao = QStringLiteral("CNPJ/CPF/ID Estrangeiro ") + d.idEstrangeiro + u' ' + d.xNome;
  else
    identificacao = QStringLiteral("CNPJ/CPF/ID Estrangeiro ") +
                    (d.CNPJCPF.trimmed().size() < 12 ? MascararCPF(d.CNPJCPF) : MascararCNPJ(d.CNPJCPF)) + u' ' + d.xNome;
  const TenderDest& e = d.EnderDest;
  const QString endereco = QStringList{e.xLgr.trimmed(), e.nro.trimmed(), e.xCpl.trimmed(), e.xBairro.trimmed(), e.xMun.trimmed()}.join(u' ');
  Banda b = banda(QStringLiteral("rlbConsumidor"), TipoBanda::Sumario, 44);
  b.add(rotulo(QString(), QRectF(0, 2, W, 12), QStringLiteral("CONSUMIDOR"), kNegrito, Qt::AlignHCenter));
  b.add(rotulo(QStringLiteral("lblConsumidor"), QRectF(0, 15, W, 12), identificacao, kNormal, Qt::AlignHCenter));
  b.add(rotulo(QStringLiteral("lblEnderecoConsumidor"), QRectF(0, 28, W, 12), endereco, kNormal, Qt::AlignHCenter));
  return b;
}

// The rows sit at fixed heights, so without a QR code its space stays blank and the protocol line
// does not move up.
Banda TfrmFxDANFCeFortesFrA4::rodape() {
  Banda b = banda(QStringLiteral("rlbRodape"), TipoBanda::Sumario, 210);
  b.add(rotulo(QString(), QRectF(0, 2, W, 12), QStringLiteral("Consulta via leitor de QR Code"), kNegrito, Qt::AlignHCenter));
  const QString qr = FComponente.TextoQRCode(FNFe);
  if (!qr.isEmpty()) {
    // Centred across the page: with W at 780 the code starts at 315. It runs from 16 to 166, just
    // above the protocol line at 170.
    b.add(qrcode(QStringLiteral("imgQRCode"), QRectF((W - 150) / 2, 16, 150, 150), qr));
  }
  const TProcNFe& p = FNFe.procNFe;
  // An invalid receipt date prints as nothing, so a note without a protocol shows the caption
  // alone.
  b.add(rotulo(QStringLiteral("lblProtocolo"), QRectF(0, 170, W, 12),
               QStringLiteral("Protocolo de Autorização: ") + p.nProt + u' ' + (p.dhRecbto.isValid() ? FormatarDataHora(p.dhRecbto) : QString()),
               kNormal, Qt::AlignHCenter));
  b.add(rotulo(QStringLiteral("lblSistema"), QRectF(0, 190, W, 12),
               FComponente.Sistema.trimmed().isEmpty() ? QStringLiteral("Quelvar") : FComponente.Sistema, legenda(),
               Qt::AlignRight));
  return b;
}
