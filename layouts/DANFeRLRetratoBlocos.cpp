/*
 * Builds the page-1 blocks for invoice, instalments, payments, tax totals and transport, and the
 * two grey notice bands. The methods read the note through fpNFe, and the blocks take their
 * options and measures from fpDANFe and FForma; each returns a finished band by value, with its
 * texts already copied in. The blocks put a title on top and start their cells at y = 10, from
 * X0() across WB(), while the notices span the full W. Heights are worked out here from the row
 * height or the number of entries, so a new row has to be counted in its band's height too.
 */
#include "dfe/util/FxNumeros.h"
#include "dfe/validators/Mascaras.h"
#include "layouts/Blocos.h"
#include "layouts/DANFeRLRetrato.h"

#include <cmath>

using namespace relatorio;
using namespace blocos;

namespace {

// Hides the blocos function of the same name, so the qualified call is needed to reach the version
// with three arguments.
Banda banda(const QString& nome, double altura) { return blocos::banda(nome, TipoBanda::Titulo, altura); }

// A block of casas in rows of `colunas`, grown by rows until every entry prints (27 pixels for one
// row, 13 for each further one).
struct Slot {
  QString a, b, c;  // left, middle and right texts
};

// Filled by position in the callers, so the order of the fields matters. `passo` is what each row
// after the first adds to the frame, and `folga` is the blank counted below it.
struct Grade {
  double x, y, largura;
  int colunas;
  double passo, folga;
};

// Sets the band's height itself, which is why the callers create the band with height 0. `colunas`
// must be above zero, as it is a divisor here.
void grade(Banda& b, const Grade& g, const std::vector<Slot>& casas, const QString& prefixo) {
  const int colunas = g.colunas;
  const double y = g.y;
  // Rounds up: 5 entries in 4 columns give (5 + 3) / 4 = 2 rows. An empty list gives 0, raised to
  // 1, so the block keeps one blank row.
  const int linhas = std::max(1, static_cast<int>((casas.size() + colunas - 1) / colunas));
  const double altura = 27 + g.passo * (linhas - 1);
  // With y = 10, two rows, a step of 13 and a gap of 7, the frame is 40 high and the band 57.
  b.altura = y + altura + g.folga;
  b.add(quadro(QRectF(g.x, y, g.largura, altura)));
  const double w = g.largura / colunas;
  // Starts at 1 because the frame already draws the outer edges.
  for (int c = 1; c < colunas; ++c) b.add(linha(QPointF(g.x + c * w, y), QPointF(g.x + c * w, y + altura)));
  const Fonte f{QStringLiteral("Arial"), 6.5, false};
  for (size_t i = 0; i < casas.size(); ++i) {
    const double x = g.x + (i % colunas) * w;
    // The division is between integers and gives the row. In 4 columns the sixth entry (i = 5)
    // falls in column 1, row 1, at 10 + 7 + 13 = 30.
    const double top = y + 7 + g.passo * static_cast<double>(i / colunas);
    const QString n = prefixo + QString::number(i + 1);
    b.add(rotulo(n + QStringLiteral("a"), QRectF(x + 3, top, w * 0.3, 12), casas[i].a, f, Qt::AlignLeft, kValor));
    b.add(rotulo(n + QStringLiteral("b"), QRectF(x + w * 0.3, top, w * 0.35, 12), casas[i].b, f, Qt::AlignHCenter, kValor));
    b.add(rotulo(n + QStringLiteral("c"), QRectF(x + w * 0.62, top, w * 0.36, 12), casas[i].c, f, Qt::AlignRight, kValor));
  }
}

}  // namespace

// Without an invoice number the four cells to the right lose caption and value alike, but the row
// keeps its five cells. The first cell's text and the block's visibility come from
// primeiraCelulaFatura, and ExibeCampoFatura can still hide the block.
Banda TfrlDANFeRLRetrato::rlbFaturaReal() {
  const TNFe& n = *fpNFe;
  Banda b = banda(QStringLiteral("rlbFaturaReal"), 10 + fpDANFe->AltLinhaComun + 2);
  tituloBloco(b, QStringLiteral("FATURA"));
  const TFat& f = n.Cobr.Fat;
  const bool comFatura = !f.nFat.isEmpty();
  const double versao = n.infNFe.ObterVersao();
  const PrimeiraCelulaFatura celula = primeiraCelulaFatura(versao, n.Ide.indPag, comFatura, QStringLiteral("DADOS DA FATURA"));
  const QString primeira = celula.texto;
  const QString legendaPrimeira = versao >= 4.0 ? QString() : QStringLiteral("PAGAMENTO");
  b.visivel = celula.visivel && fpDANFe->ExibeCampoFatura;
  auto v = [comFatura](const QString& t) { return comFatura ? t : QString(); };
  const double w = WB() / 5;
  // The last cell passes 0 instead of a width, leaving its size to linhaCelulas.
  linhaCelulas(b, X0(), 10, WB(), fpDANFe->AltLinhaComun,
               {{legendaPrimeira, primeira, w, QStringLiteral("rllFaturaPagamento")},
                {v(QStringLiteral("NÚMERO")), v(f.nFat), w, QStringLiteral("rllFaturaNumero")},
                {v(QStringLiteral("VALOR ORIGINAL")), v(dinheiro(f.vOrig)), w, QStringLiteral("rllFaturaOriginal"), Qt::AlignRight},
                {v(QStringLiteral("VALOR DESCONTO")), v(dinheiro(f.vDesc)), w, QStringLiteral("rllFaturaDesconto"), Qt::AlignRight},
                {v(QStringLiteral("VALOR LÍQUIDO")), v(dinheiro(f.vLiq)), 0, QStringLiteral("rllFaturaLiquido"), Qt::AlignRight}});
  return b;
}

Banda TfrlDANFeRLRetrato::rlbFatura() {
  const TNFe& n = *fpNFe;
  Banda b = banda(QStringLiteral("rlbFatura"), 0);
  tituloBloco(b, QStringLiteral("DUPLICATAS"));
  std::vector<Slot> casas;
  for (qsizetype i = 0; i < n.Cobr.Dup.Count(); ++i) {
    const TDupCollectionItem& d = *n.Cobr.Dup.Items(i);
    // An invalid due date leaves the middle text blank; the number and the value still print.
    casas.push_back({d.nDup, d.dVenc.isValid() ? d.dVenc.toString(QStringLiteral("dd/MM/yyyy")) : QString(), dinheiro(d.vDup)});
  }
  grade(b, {X0(), 10, WB(), FForma.colunasGrade, FForma.passoGrade, FForma.folgaGrade}, casas, QStringLiteral("rllDup"));
  return b;
}

Banda TfrlDANFeRLRetrato::rlbPagamentoReal() {
  const TNFe& n = *fpNFe;
  Banda b = banda(QStringLiteral("rlbPagamentoReal"), 0);
  tituloBloco(b, QStringLiteral("PAGAMENTO"));
  std::vector<Slot> casas;
  for (qsizetype i = 0; i < n.pag.Count(); ++i) {
    const TpagCollectionItem& p = *n.pag.Items(i);
    // The description is cut to 22 characters because it shares the cell with the value; the
    // middle text stays blank.
    casas.push_back({FormaPagamentoParaDescricao(p.tPag, p.xPag).left(22), QString(), dinheiro(p.vPag)});
  }
  const int colunas = FForma.colunasGrade;
  const double w = WB() / colunas;
  // The captions take y 10 to 17, and grade starts its first row of values at 10 + 7 = 17, just
  // below them. Both must use the same column count and width to stay aligned.
  for (int c = 0; c < colunas; ++c) {
    b.add(rotulo(QString(), QRectF(X0() + c * w + 3, 10, 60, 7), QStringLiteral("DESCRIÇÃO"), legenda()));
    b.add(rotulo(QString(), QRectF(X0() + c * w + w - 63, 10, 60, 7), QStringLiteral("VALOR"), legenda(), Qt::AlignRight));
  }
  grade(b, {X0(), 10, WB(), colunas, FForma.passoGrade, FForma.folgaGrade}, casas, QStringLiteral("rllPag"));
  return b;
}

Banda TfrlDANFeRLRetrato::rlbImposto() {
  const TICMSTot& t = fpNFe->Total.ICMSTot;
  const double h = fpDANFe->AltLinhaComun;
  Banda b = banda(QStringLiteral("rlbImposto"), 10 + 2 * h + 2);
  tituloBloco(b, QStringLiteral("CÁLCULO DO IMPOSTO"));
  const bool tributos = t.vTotTrib > Currency();
  // The extra cell is paid for by narrower ones. On a 740 wide block, four cells of 143 leave 168
  // for the products' total, and five of 115 leave 165.
  const double w = tributos ? FForma.larguraImpostoComTributos : FForma.larguraImposto;
  std::vector<Celula> superior = {
      {QStringLiteral("BASE DE CÁLCULO DO ICMS"), dinheiro(t.vBC), w, QStringLiteral("rllBaseICMS"), Qt::AlignRight},
      {QStringLiteral("VALOR DO ICMS"), dinheiro(t.vICMS), w, QStringLiteral("rllValorICMS"), Qt::AlignRight},
      {legendaDe(QStringLiteral("rllBaseICMST"), QStringLiteral("BASE CÁLC. ICMS SUBST.")), dinheiro(t.vBCST), w, QStringLiteral("rllBaseICMST"), Qt::AlignRight},
      {legendaDe(QStringLiteral("rllValorICMST"), QStringLiteral("VALOR DO ICMS SUBST.")), dinheiro(t.vST), w, QStringLiteral("rllValorICMST"), Qt::AlignRight}};
  // Has to go in before the products' total, which closes the row with width 0.
  if (tributos)
    superior.push_back({legendaDe(QStringLiteral("rllTotalTributos"), QStringLiteral("VALOR APROX. DOS TRIBUTOS")), dinheiro(t.vTotTrib), w,
                        QStringLiteral("rllTotalTributos"), Qt::AlignRight});
  superior.push_back({QStringLiteral("VALOR TOTAL DOS PRODUTOS"), dinheiro(t.vProd), 0, QStringLiteral("rllTotalProdutos"),
                      Qt::AlignRight});
  // The returned value is the top of the next row.
  const double y = linhaCelulas(b, X0(), 10, WB(), h, superior);
  const double w2 = WB() / 6;
  linhaCelulas(b, X0(), y, WB(), h,
               {{QStringLiteral("VALOR DO FRETE"), dinheiro(t.vFrete), w2, QStringLiteral("rllValorFrete"), Qt::AlignRight},
                {QStringLiteral("VALOR DO SEGURO"), dinheiro(t.vSeg), w2, QStringLiteral("rllValorSeguro"), Qt::AlignRight},
                {QStringLiteral("DESCONTO"), dinheiro(t.vDesc), w2, QStringLiteral("rllDescontos"), Qt::AlignRight},
                {legendaDe(QStringLiteral("rllAcessorias"), QStringLiteral("OUTRAS DESP. ACESS.")), dinheiro(t.vOutro), w2, QStringLiteral("rllAcessorias"), Qt::AlignRight},
                {QStringLiteral("VALOR DO IPI"), dinheiro(t.vIPI), w2, QStringLiteral("rllValorIPI"), Qt::AlignRight},
                {QStringLiteral("VALOR TOTAL DA NOTA"), dinheiro(t.vNF), 0, QStringLiteral("rllTotalNF"), Qt::AlignRight}});
  return b;
}

Banda TfrlDANFeRLRetrato::rlbTransp() {
  const TNFe& n = *fpNFe;
  const TTransp& t = n.Transp;
  const double h = fpDANFe->AltLinhaComun;
  // A note without volumes still gets one blank row. Three volumes make 2 + 3 = 5 rows in the
  // height below.
  const qsizetype volumes = std::max<qsizetype>(1, t.Vol.Count());
  Banda b = banda(QStringLiteral("rlbTransp"), 10 + (2 + volumes) * h + 2);
  tituloBloco(b, QStringLiteral("TRANSPORTADOR / VOLUMES TRANSPORTADOS"));
  // Every version below 4.0 is described with the 3.10 freight texts.
  const TpcnVersaoDF versao = n.infNFe.ObterVersao() >= 4.0 ? TpcnVersaoDF::ve400 : TpcnVersaoDF::ve310;
  // The fixed cells add up to 420, which leaves 320 of a 740 wide block for the name.
  double y = linhaCelulas(
      b, X0(), 10, WB(), h,
      {{QStringLiteral("RAZÃO SOCIAL"), t.Transporta.xNome, 0, QStringLiteral("rllTransNome")},
       {QStringLiteral("FRETE POR CONTA"), DescricaoModalidadeFrete(t.modFrete, versao), 120, QStringLiteral("rllTransModFrete")},
       {QStringLiteral("CÓDIGO ANTT"), t.veicTransp.RNTC, 80, QStringLiteral("rllTransCodigoANTT")},
       {QStringLiteral("PLACA DO VEÍCULO"), t.veicTransp.placa, 70, QStringLiteral("rllTransPlaca")},
       {QStringLiteral("UF"), t.veicTransp.UF, 30, QStringLiteral("rllTransUFPlaca")},
       {QStringLiteral("CNPJ / CPF"), MascararCNPJouCPF(t.Transporta.CNPJCPF), 120, QStringLiteral("rllTransCNPJ")}});
  y = linhaCelulas(b, X0(), y, WB(), h,
                   {{QStringLiteral("ENDEREÇO"), t.Transporta.xEnder, 0, QStringLiteral("rllTransEndereco")},
                    {QStringLiteral("MUNICÍPIO"), t.Transporta.xMun, 200, QStringLiteral("rllTransCidade")},
                    {QStringLiteral("UF"), t.Transporta.UF, 30, QStringLiteral("rllTransUF")},
                    {QStringLiteral("INSCRIÇÃO ESTADUAL"), t.Transporta.IE, 120, QStringLiteral("rllTransIE")}});
  // A weight of zero or less prints as blank, not as a zero.
  auto peso = [](Currency p) { return p > Currency() ? FormatarNumeroBrasileiro(p.toDouble(), MascaraDecimais(3, true)) : QString(); };
  for (qsizetype i = 0; i < volumes; ++i) {
    // Null just for the single blank row of a note without volumes; `campo` then returns an empty
    // text and does not call its reader.
    const TVolCollectionItem* v = t.Vol.Count() > 0 ? t.Vol.Items(i) : nullptr;
    // The row number, counted from 1, keeps the cell names distinct between volumes, as in
    // rllTransQTDE1 and rllTransQTDE2.
    const QString s = QString::number(i + 1);
    auto campo = [v](auto f) { return v ? f(*v) : QString(); };
    const double w = WB() / 6;
    y = linhaCelulas(
        b, X0(), y, WB(), h,
        {{QStringLiteral("QUANTIDADE"), campo([](const auto& x) { return x.qVol > 0 ? QString::number(x.qVol) : QString(); }), w,
          QStringLiteral("rllTransQTDE") + s, Qt::AlignRight},
         {QStringLiteral("ESPÉCIE"), campo([](const auto& x) { return x.esp; }), w, QStringLiteral("rllTransEspecie") + s},
         {QStringLiteral("MARCA"), campo([](const auto& x) { return x.marca; }), w, QStringLiteral("rllTransMarca") + s},
         {QStringLiteral("NUMERAÇÃO"), campo([](const auto& x) { return x.nVol; }), w, QStringLiteral("rllTransNumeracao") + s},
         {QStringLiteral("PESO BRUTO"), campo([&](const auto& x) { return peso(x.pesoB); }), w, QStringLiteral("rllTransPesoBruto") + s, Qt::AlignRight},
         {QStringLiteral("PESO LÍQUIDO"), campo([&](const auto& x) { return peso(x.pesoL); }), 0, QStringLiteral("rllTransPesoLiquido") + s, Qt::AlignRight}});
  }
  return b;
}

// The text is copied from FStatus while the band is built, so FStatus must be set before this
// call.
Banda TfrlDANFeRLRetrato::rlbCanceladaDenegada() {
  Banda b;
  b.nome = QStringLiteral("rlbCanceladaDenegada");
  b.tipo = TipoBanda::CabecalhoColunas;
  b.altura = 26;
  b.add(fundo(QRectF(0, 3, W, 20), QColor(0xC0, 0xC0, 0xC0)));
  b.add(rotulo(QStringLiteral("rllCanceladaDenegada"), QRectF(0, 3, W, 20), FStatus.faixa,
               {QStringLiteral("Arial"), 12, true}, Qt::AlignCenter));
  return b;
}

// Does not check whether the note was issued in contingency; the caller decides whether to add the
// band. teDPEC has its own wording and every other emission type gets the general one.
Banda TfrlDANFeRLRetrato::rlbAvisoContingencia() {
  const TNFe& n = *fpNFe;
  Banda b;
  b.nome = QStringLiteral("rlbAvisoContingencia");
  b.tipo = TipoBanda::CabecalhoColunas;
  b.altura = 36;
  const QString texto = n.Ide.tpEmis == TpcnTipoEmissao::teDPEC
                            ? QStringLiteral("DANFE impresso em contingência - DPEC regularmente recebida pela Receita Federal do Brasil")
                            : QStringLiteral("DANFE em Contingência - Impresso em decorrência de problemas técnicos");
  b.add(fundo(QRectF(0, 3, W, 18), QColor(0xC0, 0xC0, 0xC0)));
  b.add(rotulo(QStringLiteral("rllContingencia"), QRectF(0, 3, W, 18), texto, {QStringLiteral("Arial"), 10, true},
               Qt::AlignCenter));
  QString entrada;
  // Both the date and the reason are required. If either is missing the line stays blank, and the
  // band keeps its height of 36.
  if (n.Ide.dhCont.isValid() && !n.Ide.xJust.isEmpty())
    entrada = QStringLiteral("Data / Hora da entrada em contingência: ") + n.Ide.dhCont.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) +
              QStringLiteral(" Motivo contingência: ") + n.Ide.xJust;
  b.add(rotulo(QStringLiteral("rllDadosContingencia"), QRectF(0, 23, W, 11), entrada, {QStringLiteral("Arial"), 7, false},
               Qt::AlignHCenter));
  return b;
}
