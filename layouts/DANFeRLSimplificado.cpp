/*
 * Builds a narrow NF-e receipt as a stack of report bands: access key, issuer, general data,
 * recipient, items, totals, billing and approximate taxes. RLNFeBeforePrint is the entry point: it
 * sets paper and margins, stores the usable width in W and adds what each builder method returns,
 * with the note read through fpNFe and the print settings through fpDANFe. Apart from the item
 * rows, band text is fixed while the bands are built. The item rows are filled during printing,
 * when the callbacks in subItens pass the current index through FNumItem. Those callbacks hold
 * this, so the form has to outlive the printing.
 */
#include "layouts/DANFeRLSimplificado.h"

#include "dfe/signature/FxDFeUtil.h"
#include "dfe/util/FxDatas.h"
#include "dfe/util/FxNumeros.h"
#include "dfe/validators/Mascaras.h"
#include "layouts/Blocos.h"
#include "platform/core/FiltroTexto.h"
#include "platform/report/Codigos.h"

using namespace relatorio;
using namespace blocos;

namespace {

const Fonte kTimes{QStringLiteral("Times New Roman"), 7, false};
const Fonte kTimesNegrito{QStringLiteral("Times New Roman"), 7, true};

// Sets name, kind and height and leaves the rest of the band at its defaults. A height of 0 is
// passed when the caller works it out later, as rlbFatura does, or when the band only wraps
// others, as in subItens.
Banda banda(const QString& nome, TipoBanda tipo, double altura) {
  Banda b;
  b.nome = nome;
  b.tipo = tipo;
  b.altura = altura;
  return b;
}

// Only these two emission types count as contingency here; teSCAN does not, and rlb01_Chave groups
// it with normal emission. LinhaStatus and rlb03_DadosGerais both ask this function, so the status
// line and the emission heading agree.
bool contingencia(const TNFe& n) {
  return n.Ide.tpEmis == TpcnTipoEmissao::teContingencia || n.Ide.tpEmis == TpcnTipoEmissao::teFSDA;
}

QString endereco(const QString& xLgr, const QString& nro, const QString& xCpl, const QString& xBairro, const QString& xMun,
                 const QString& uf) {
  // Optional parts bring their own leading comma, so a skipped one leaves no gap. Street "Rua A",
  // number "0", no complement, district "Centro", city "Campinas" and state "SP" give "Rua A,
  // Centro, Campinas/ SP".
  QString r = xLgr;
  if (nro != QLatin1String("0")) r += QStringLiteral(", ") + nro;
  if (!xCpl.isEmpty()) r += QStringLiteral(", ") + xCpl;
  if (!xBairro.isEmpty()) r += QStringLiteral(", ") + xBairro;
  return r + QStringLiteral(", ") + xMun + QStringLiteral("/ ") + uf;
}

}  // namespace

void TfrlDANFeRLSimplificado::RLNFeBeforePrint(Relatorio& r) {
  const TNFe& n = *fpNFe;
  r.papelMm = QSizeF(90, 280);
  r.alturaIlimitada = true;
  // Margins have to be set before larguraUtil is read below, and W has to be set before the first
  // builder runs, because the builders place their elements by it.
  TDFeReportFortes::AjustarMargem(r, *fpDANFe);
  r.titulo = QStringLiteral("NF-e: ") + FormatarNumeroBrasileiro(n.Ide.nNF, QStringLiteral("000,000,000"));
  W = r.larguraUtil();
  // The item band reads this count through a callback, so it must hold the current note's total
  // before the rows are printed.
  fpQuantItens = static_cast<int>(n.Det.Count());
  r.add(rlb01_Chave());
  r.add(rlb02_Emitente());
  r.add(rlb03_DadosGerais());
  r.add(rlb04_Destinatario());
  r.add(rlb05a_Cab_Itens());
  r.add(subItens());
  r.add(rlb06a_Totais());
  r.add(rlbFaturaReal());
  // Without instalments the band is left out; otherwise its title and column headings would print
  // above an empty table.
  if (n.Cobr.Dup.Count() > 0) r.add(rlbFatura());
  r.add(rlb06b_Tributos());
  Banda fim = banda(QStringLiteral("rlb05c_Lin_Itens"), TipoBanda::RodapePagina, 4);
  fim.add(linha(QPointF(0, 2), QPointF(W, 2)));
  r.add(std::move(fim));
}

QString TfrlDANFeRLSimplificado::LinhaStatus() const {
  const TNFe& n = *fpNFe;
  QString status;
  if (n.Ide.tpAmb == TpcnTipoAmbiente::taHomologacao) status = QStringLiteral("HOMOLOGAÇÂO - SEM VALOR FISCAL");
  // A cStat of zero means there is no status to translate, so a homologation text set above stays.
  if (n.procNFe.cStat > 0) {
    const StatusImpresso s = statusImpresso(n.procNFe.cStat, n.Ide.tpEmis, fpDANFe->Cancelada(), n.procNFe.xMotivo);
    // An empty text must not overwrite the homologation warning: a test note whose status has
    // nothing to print still shows that it has no fiscal value.
    if (!s.texto.isEmpty()) status = s.texto;
  }
  // Tested last, so a contingency note issued in homologation shows only the contingency text.
  if (contingencia(n)) status = QStringLiteral("DANFE em Contingencia - impresso em decorrencia de problemas tecnicos");
  return status;
}

Banda TfrlDANFeRLSimplificado::rlb01_Chave() {
  const TNFe& n = *fpNFe;
  // The NF-e Id carries the prefix "NFe" before its 44 digits; the barcode and the printed key
  // need the digits alone.
  const QString chave = somenteDigitos(n.infNFe.ID);
  Banda b = banda(QStringLiteral("rlb01_Chave"), TipoBanda::Titulo, 112);
  b.add(rotulo(QString(), QRectF(0, 0, W, 14), QStringLiteral("DANFE Simplificado da NF-e"), {QStringLiteral("Times New Roman"), 10, true},
               Qt::AlignHCenter));
  b.add(barras(QStringLiteral("imgBarras"), QRectF(8, 16, W - 16, 40), chave));
  b.add(rotulo(QString(), QRectF(0, 58, W, 10), QStringLiteral("CHAVE DE ACESSO"), kTimesNegrito, Qt::AlignHCenter));
  Elemento k = rotulo(QStringLiteral("rllChave"), QRectF(0, 68, W, 12), FormatarChaveEmBlocos(chave), kTimes, Qt::AlignHCenter);
  k.encolher = true;
  b.add(std::move(k));
  // This caption, with its colon, stays for contingency emission and for any status the switch
  // does not list.
  QString legenda = QStringLiteral("Protocolo de Autorização:");
  if (n.Ide.tpEmis == TpcnTipoEmissao::teNormal || n.Ide.tpEmis == TpcnTipoEmissao::teSCAN) {
    switch (n.procNFe.cStat) {
    // 100 and 150 are authorisations, the second granted late; 101, 151 and 155 are cancellations;
    // 110 is a denied use.
    case 100:
    case 150: legenda = QStringLiteral("Protocolo de Autorização"); break;
    case 101:
    case 151:
    case 155: legenda = QStringLiteral("Protocolo de Homologação de Cancelamento"); break;
    case 110: legenda = QStringLiteral("Protocolo de Denegação de Uso"); break;
    default: break;
    }
  }
  b.add(rotulo(QStringLiteral("rllProtocoloLegenda"), QRectF(0, 82, W, 10), legenda, kTimesNegrito, Qt::AlignHCenter));
  // A protocol set on the component replaces the note's own. Otherwise the number and the receipt
  // time are joined, and an invalid time adds no date.
  const QString valor = !fpDANFe->Protocolo.isEmpty()
                            ? fpDANFe->Protocolo
                            : n.procNFe.nProt + u' ' + (n.procNFe.dhRecbto.isValid() ? FormatarDataHora(n.procNFe.dhRecbto) : QString());
  b.add(rotulo(QStringLiteral("rllProtocolo"), QRectF(0, 94, W, 12), valor, kTimes, Qt::AlignHCenter));
  // Returning false after page 1 keeps the key block from being repeated if the report runs to
  // another page.
  b.antesDeImprimir = [](Banda&, int pagina) { return pagina == 1; };
  return b;
}

// The logo decides the layout: the issuer text starts at 4 without one and just below the picture
// with one, and the band height is raised to match. A logo that cannot be loaded leaves the band
// as if none were set.
Banda TfrlDANFeRLSimplificado::rlb02_Emitente() {
  const TNFe& n = *fpNFe;
  TFxNFeDANFeRL& d = *fpDANFe;
  Banda b = banda(QStringLiteral("rlb02_Emitente"), TipoBanda::Titulo, 80);
  Elemento logo;
  logo.nome = QStringLiteral("rliLogo");
  logo.tipo = Tipo::Imagem;
  logo.ret = QRectF(2, 4, W - 4, 60);
  double topo = 4;
  if (TDFeReportFortes::CarregarLogo(logo, d.Logo)) {
    if (d.ExpandeLogoMarca) {
      // This rectangle is the default for the expanded logo; AjustarLogo replaces it when the
      // configuration gives a position or size.
      logo.ret = QRectF(2, 13, 284, 108);
      TDFeReportFortes::AjustarLogo(logo, d.ExpandeLogoMarcaConfig);
      b.altura = 188;
    } else {
      b.altura = 130;
    }
    // Read after AjustarLogo, which may move the rectangle, and before the logo is moved into the
    // band. A normal logo ends at 4 + 60 = 64, so the text starts at 67; the default expanded one
    // ends at 121, so it starts at 124.
    topo = logo.ret.bottom() + 3;
    b.add(std::move(logo));
  }
  const TEmit& e = n.Emit;
  const QString texto = d.ManterNomeImpresso(e.xNome, e.xFant) + u'\n' +
                        endereco(e.EnderEmit.xLgr, e.EnderEmit.nro, e.EnderEmit.xCpl, e.EnderEmit.xBairro, e.EnderEmit.xMun,
                                 e.EnderEmit.UF) +
                        u'\n' + QStringLiteral("CNPJ: ") + MascararCNPJouCPF(e.CNPJCPF) + QStringLiteral(" IE: ") + e.IE;
  Elemento m = rotulo(QStringLiteral("rlmEmitente"), QRectF(0, topo, W, 12), texto, kTimes, Qt::AlignHCenter);
  // The text has at least three lines in a box one line high, so it has to wrap and grow. The same
  // holds for the recipient's text.
  m.quebrar = m.crescer = true;
  b.add(std::move(m));
  return b;
}

Banda TfrlDANFeRLSimplificado::rlb03_DadosGerais() {
  const TNFe& n = *fpNFe;
  Banda b = banda(QStringLiteral("rlb03_DadosGerais"), TipoBanda::CabecalhoColunas, 52);
  b.add(rotulo(QStringLiteral("rllTipoEmissao"), QRectF(0, 0, W, 12),
               contingencia(n) ? QStringLiteral("CONTINGENCIA FS-DA") : QStringLiteral("EMISSÃO NORMAL"), kTimesNegrito, Qt::AlignHCenter));
  // The legend names both codes and the note's own digit follows, so an outgoing note ends in 1
  // and any other in 0.
  b.add(rotulo(QStringLiteral("rllEntradaSaida"), QRectF(0, 12, W, 12),
               QStringLiteral("0 - ENTRADA / 1 - SAÍDA  ") + (n.Ide.tpNF == TpcnTipoNFe::tnSaida ? u'1' : u'0'), kTimes,
               Qt::AlignHCenter));
  b.add(rotulo(QStringLiteral("rllNumeroSerie"), QRectF(0, 24, W, 12),
               QStringLiteral("Número: ") + FormatarNumeroBrasileiro(n.Ide.nNF, QStringLiteral("000,000,000")) +
                   QStringLiteral(" - Série: ") + FormatarNumeroBrasileiro(n.Ide.serie, QStringLiteral("000")),
               kTimes, Qt::AlignHCenter));
  b.add(rotulo(QStringLiteral("rllEmissao"), QRectF(0, 36, W, 12),
               QStringLiteral("Emissão: ") + (n.Ide.dEmi.isValid() ? FormatarDataHora(n.Ide.dEmi) : QString()), kTimes, Qt::AlignHCenter));
  b.antesDeImprimir = [](Banda&, int pagina) { return pagina == 1; };
  return b;
}

// The recipient block also carries the status line. When there is a status, it takes the row under
// the title, and both the recipient text and the band height move down by 14: 12 becomes 26 and 40
// becomes 54.
Banda TfrlDANFeRLSimplificado::rlb04_Destinatario() {
  const TNFe& n = *fpNFe;
  const TDest& d = n.Dest;
  Banda b = banda(QStringLiteral("rlb04_Destinatario"), TipoBanda::CabecalhoColunas, 40);
  b.add(rotulo(QString(), QRectF(0, 0, W, 12), QStringLiteral("DESTINATÁRIO"), kTimesNegrito, Qt::AlignHCenter));
  const QString status = LinhaStatus();
  double topo = 12;
  if (!status.isEmpty()) {
    Elemento s = rotulo(QStringLiteral("rllMsgTeste"), QRectF(0, 12, W, 12), status, kTimesNegrito, Qt::AlignHCenter);
    s.quebrar = s.crescer = true;
    b.add(std::move(s));
    topo = 26;
    b.altura = 54;
  }
  const QString texto = d.xNome + u'\n' +
                        endereco(d.EnderDest.xLgr, d.EnderDest.nro, d.EnderDest.xCpl, d.EnderDest.xBairro, d.EnderDest.xMun,
                                 d.EnderDest.UF) +
                        u'\n' + QStringLiteral("CPF/CNPJ: ") + MascararCNPJouCPF(d.CNPJCPF) + QStringLiteral(" IE: ") + d.IE;
  Elemento m = rotulo(QStringLiteral("rlmDestinatario"), QRectF(0, topo, W, 12), texto, kTimes, Qt::AlignHCenter);
  m.quebrar = m.crescer = true;
  b.add(std::move(m));
  b.antesDeImprimir = [](Banda&, int pagina) { return pagina == 1; };
  return b;
}

Banda TfrlDANFeRLSimplificado::rlb05a_Cab_Itens() {
  // subItens tests the same CRT value to choose between CSOSN and CST, so heading and column
  // content must be changed together.
  const bool simples = fpNFe->Emit.CRT == TpcnCRT::crtSimplesNacional;
  Banda b = banda(QStringLiteral("rlb05a_Cab_Itens"), TipoBanda::CabecalhoColunas, 28);
  b.add(linha(QPointF(0, 0), QPointF(W, 0)));
  b.add(rotulo(QString(), QRectF(0, 2, W, 12), QStringLiteral("Item  Codigo  Descrição do Produto"), kTimesNegrito));
  const QStringList c = {QStringLiteral("Cfop"), simples ? QStringLiteral("Csosn") : QStringLiteral("Cst"), QStringLiteral("Qtd"),
                         QStringLiteral("Und"), QStringLiteral("V.Unit. (R$)"), QStringLiteral("V.Item (R$)")};
  // Six equal columns, the first four aligned left and the two money columns right. subItens
  // repeats this division, which keeps values under their headings; with W at 300 each column is
  // 50 wide and the fifth starts at 200.
  const double w = W / 6;
  for (int i = 0; i < c.size(); ++i)
    b.add(rotulo(QString(), QRectF(i * w, 14, w, 12), c[i], kTimesNegrito, i < 4 ? Qt::AlignLeft : Qt::AlignRight));
  b.add(linha(QPointF(0, 27), QPointF(W, 27)));
  return b;
}

// Creates one detail band that serves every item. The engine asks registros for the count,
// aoRegistro stores the index in FNumItem, and antesDeImprimir then writes that item's texts into
// the band's elements.
Banda TfrlDANFeRLSimplificado::subItens() {
  Banda sub = banda(QStringLiteral("subItens"), TipoBanda::SubDetalhe, 0);
  sub.registros = [this] { return fpQuantItens; };
  sub.aoRegistro = [this](int i) { FNumItem = i; };
  Banda l = banda(QStringLiteral("rlb05b_Desc_Itens"), TipoBanda::Detalhe, 28);
  Elemento desc = rotulo(QStringLiteral("rlmDescricao"), QRectF(0, 1, W, 12), QString(), kTimes);
  desc.quebrar = desc.crescer = true;
  l.add(std::move(desc));
  const double w = W / 6;
  const char* campos[] = {"rllCFOP", "rllCST", "rllQtd", "rllUnidade", "rllVlUnit", "rllVlItem"};
  for (int i = 0; i < 6; ++i) {
    Elemento e = rotulo(QString::fromLatin1(campos[i]), QRectF(i * w, 14, w, 12), QString(), kTimes, i < 4 ? Qt::AlignLeft : Qt::AlignRight);
    // The description above can grow over several lines; this flag makes the values follow it down
    // instead of being overprinted. The closing rule needs it for the same reason.
    e.moverComBanda = true;
    e.encolher = true;
    l.add(std::move(e));
  }
  Elemento regra = linha(QPointF(0, 27), QPointF(W, 27));
  regra.moverComBanda = true;
  l.add(std::move(regra));
  l.antesDeImprimir = [this](Banda& b, int) {
    const TNFe& n = *fpNFe;
    TFxNFeDANFeRL& d = *fpDANFe;
    const TDetCollectionItem& det = *n.Det.Items(FNumItem);
    const TProd& p = det.Prod;
    // FNumItem counts from zero and the printed number from one, padded to three digits: index 6
    // prints as 007.
    QString descricao = QStringLiteral("%1").arg(FNumItem + 1, 3, 10, QLatin1Char('0')) + QStringLiteral("  ") +
                        d.ManterCodigo(p.cEAN, p.cProd) + QStringLiteral("  ") + p.xProd;
    if (!det.infAdProd.isEmpty()) descricao += QStringLiteral("\n\nInfAd: ") + det.infAdProd;
    const TICMS& icms = det.Imposto.ICMS;
    // The goods origin goes in front of the tax code, which comes from CSOSN for a Simples
    // Nacional issuer and from CST for the others.
    const QString cst = OrigemMercadoriaParaTexto(icms.orig) + (n.Emit.CRT == TpcnCRT::crtSimplesNacional
                                                                    ? CSOSNIcmsParaTexto(icms.CSOSN)
                                                                    : CSTIcmsParaTexto(icms.CST));
    const QString textos[] = {descricao, p.CFOP, cst, d.FormatarQuantidade(p.qCom.toDouble()), p.uCom,
                              d.FormatarValorUnitario(p.vUnCom), dinheiro(p.vProd)};
    const char* nomes[] = {"rlmDescricao", "rllCFOP", "rllCST", "rllQtd", "rllUnidade", "rllVlUnit", "rllVlItem"};
    // The two arrays run in parallel, so their order must match. Each name must belong to an
    // element added above, because the lookup result is dereferenced directly.
    for (int i = 0; i < 7; ++i) b.elemento(QString::fromLatin1(nomes[i]))->texto = textos[i];
    return true;
  };
  sub.filhas.push_back(std::move(l));
  return sub;
}

Banda TfrlDANFeRLSimplificado::rlb06a_Totais() {
  const TNFe& n = *fpNFe;
  Banda b = banda(QStringLiteral("rlb06a_Totais"), TipoBanda::Sumario, 28);
  b.add(rotulo(QString(), QRectF(0, 2, W * 0.6, 12), QStringLiteral("Qtde Total de Itens"), kTimesNegrito));
  b.add(rotulo(QStringLiteral("rllQtdeTotalItens"), QRectF(W * 0.6, 2, W * 0.4, 12), QString::number(n.Det.Count()), kTimes, Qt::AlignRight));
  b.add(rotulo(QString(), QRectF(0, 14, W * 0.6, 12), QStringLiteral("Valor Total"), kTimesNegrito));
  b.add(rotulo(QStringLiteral("rllValorTotal"), QRectF(W * 0.6, 14, W * 0.4, 12), dinheiro(n.Total.ICMSTot.vNF), kTimes, Qt::AlignRight));
  return b;
}

// Shows how the sale is paid and, if the note has an invoice number, its amounts. Without that
// number only the first column has text; the other four keep their places but stay blank.
Banda TfrlDANFeRLSimplificado::rlbFaturaReal() {
  const TNFe& n = *fpNFe;
  const TFat& f = n.Cobr.Fat;
  const bool comFatura = !f.nFat.isEmpty();
  Banda b = banda(QStringLiteral("rlbFaturaReal"), TipoBanda::Sumario, 40);
  QString primeira = QStringLiteral("Fatura");
  // Layouts before 4.0 hold the payment indicator in the identification group. There, cash and
  // term sales show the band even without an invoice, while the remaining cases, like layout 4.0,
  // need an invoice number.
  if (n.infNFe.ObterVersao() < 4.0) {
    switch (n.Ide.indPag) {
    case TpcnIndicadorPagamento::ipVista: primeira = QStringLiteral("PAGAMENTO A VISTA"); break;
    case TpcnIndicadorPagamento::ipPrazo: primeira = QStringLiteral("PAGAMENTO A PRAZO"); break;
    default: primeira = QStringLiteral("OUTROS"); b.visivel = comFatura; break;
    }
  } else {
    b.visivel = comFatura;
  }
  // The component's setting can only hide the band; it does not bring back one hidden by the rules
  // above.
  b.visivel = b.visivel && fpDANFe->ExibeCampoFatura;
  b.add(rotulo(QString(), QRectF(0, 1, W, 12), QStringLiteral("FATURA"), kTimesNegrito, Qt::AlignHCenter));
  const QString legendas[] = {QStringLiteral("PAGAMENTO"), comFatura ? QStringLiteral("NÚMERO") : QString(),
                              comFatura ? QStringLiteral("Valor") : QString(), comFatura ? QStringLiteral("Desconto") : QString(),
                              comFatura ? QStringLiteral("Valor Liquido") : QString()};
  const QString valores[] = {primeira, comFatura ? f.nFat : QString(), comFatura ? dinheiro(f.vOrig) : QString(),
                             comFatura ? dinheiro(f.vDesc) : QString(), comFatura ? dinheiro(f.vLiq) : QString()};
  const double w = W / 5;
  for (int i = 0; i < 5; ++i) {
    b.add(rotulo(QString(), QRectF(i * w, 14, w, 10), legendas[i], legenda()));
    Elemento v = rotulo(QStringLiteral("rllFatura%1").arg(i + 1), QRectF(i * w, 25, w, 12), valores[i], kTimes);
    v.encolher = true;
    b.add(std::move(v));
  }
  return b;
}

Banda TfrlDANFeRLSimplificado::rlbFatura() {
  // Every instalment gets its row (the form once stopped at fifteen).
  const TNFe& n = *fpNFe;
  Banda b = banda(QStringLiteral("rlbFatura"), TipoBanda::Sumario, 0);
  b.add(rotulo(QString(), QRectF(0, 1, W, 12), QStringLiteral("DUPLICATAS"), kTimesNegrito, Qt::AlignHCenter));
  const double w = W / 3;
  const QString cab[] = {QStringLiteral("Nº DUPLICATA"), QStringLiteral("VENC."), QStringLiteral("VALOR")};
  for (int i = 0; i < 3; ++i) b.add(rotulo(QString(), QRectF(i * w, 13, w, 10), cab[i], legenda(), i == 2 ? Qt::AlignRight : Qt::AlignLeft));
  // Rows start below the headings and take 22 each, and the height follows from where the last one
  // ends: three instalments give 24 + 66 = 90, so the band is 92 high.
  double y = 24;
  for (qsizetype i = 0; i < n.Cobr.Dup.Count(); ++i, y += 22) {
    const TDupCollectionItem& d = *n.Cobr.Dup.Items(i);
    const QString s = QString::number(i + 1);
    b.add(rotulo(QStringLiteral("rllDupNumero") + s, QRectF(0, y, w, 12), d.nDup, kTimes));
    b.add(rotulo(QStringLiteral("rllDupVenc") + s, QRectF(w, y, w, 12), d.dVenc.isValid() ? FormatarData(d.dVenc.date()) : QString(), kTimes));
    b.add(rotulo(QStringLiteral("rllDupValor") + s, QRectF(2 * w, y, w, 12), dinheiro(d.vDup), kTimes, Qt::AlignRight));
  }
  b.altura = y + 2;
  return b;
}

Banda TfrlDANFeRLSimplificado::rlb06b_Tributos() {
  const TICMSTot& t = fpNFe->Total.ICMSTot;
  // The test keeps a zero total from being used as divisor; such a note prints 0 percent. Taxes of
  // 18.50 on a total of 100.00 give 18.5.
  const double percentual = t.vNF > Currency() ? t.vTotTrib.toDouble() / t.vNF.toDouble() * 100 : 0;
  Banda b = banda(QStringLiteral("rlb06b_Tributos"), TipoBanda::Sumario, 16);
  Elemento e = rotulo(QStringLiteral("rllTributos"), QRectF(0, 2, W, 12),
                      QStringLiteral("Valor aprox. dos tributos: ") + dinheiro(t.vTotTrib) + u'(' + dinheiro(percentual) +
                          QStringLiteral("%)(Fonte: IBPT)"),
                      kTimes, Qt::AlignHCenter);
  e.quebrar = e.crescer = true;
  b.add(std::move(e));
  return b;
}
