/*
 * Turns the portrait note into a landscape page. The constructor overwrites the measures and
 * captions in FForma, the base class builds the bands from them, and RLNFeBeforePrint then reworks
 * the finished bands: block titles move from a row on top to a strip on the left, and each band
 * gets its elastic point. The receipt stub becomes a side panel, added when the base's build calls
 * adicionarCanhoto. The reworking looks bands up by name, so the base call has to come first.
 */
#include "layouts/DANFeRLPaisagem.h"

#include "dfe/util/FxDatas.h"
#include "dfe/util/FxNumeros.h"
#include "layouts/Blocos.h"

using namespace relatorio;
using namespace blocos;

namespace {

constexpr double kLarguraCanhoto = 57;
constexpr double kLarguraDivisao = 16;
// The strip's frame is drawn 2 pixels narrower, 32 of these 34, which leaves a gap before the
// cells. FForma.larguraTituloGirado takes the same constant, so the two change together.
constexpr double kLarguraTitulo = 34;

// The blocks' titles turned up their left edge, in one or two lines; the instalment and payment
// blocks take the short form while they hold fewer than six entries.
struct TituloGirado {
  const char* banda;
  const char* linha1;
  const char* linha2;
  // Null where the block has no short form; linha1 is then used whatever the number of entries.
  const char* curto;
};
constexpr TituloGirado kTitulosGirados[] = {
    {"rlbDestinatario", "DESTINATÁRIO", "/ REMETENTE", nullptr},
    {"rlbRetirada", "INFORMAÇÕES", "DE RETIRADA", nullptr},
    {"rlbEntrega", "INFORMAÇÕES", "DE ENTREGA", nullptr},
    {"rlbFaturaReal", "FATURA", nullptr, nullptr},
    {"rlbFatura", "DUPLICATA", nullptr, "DUPL"},
    {"rlbPagamentoReal", "PAGAMENTO", nullptr, "PAGT"},
    {"rlbImposto", "CÁLCULO", "DO IMPOSTO", nullptr},
    {"rlbTransp", "TRANSPORTADOR", "VOL. TRANSP.", nullptr},
    {"rlbISSQN", "ISSQN", nullptr, nullptr},
    {"rlbDadosAdicionais", "DADOS ADICIONAIS", nullptr, nullptr},
};

// A line of text running up the stub.
Elemento vertical(const QString& nome, double x, double y, double largura, double altura, const QString& texto,
                  const Fonte& f) {
  Elemento e = rotulo(nome, QRectF(x, y, largura, altura), texto, f, Qt::AlignCenter);
  e.rotacao = 90;
  return e;
}

// The block built under its title row: the row goes, the cells move up into its place and the
// title runs up a framed strip at the left, centred on the block's height.
void girarTitulo(Banda& b, const QStringList& linhas) {
  // Only titles within the first 10 pixels go; one lower in the block stays. This has to run
  // before the move below, which would bring lower titles into that range.
  std::erase_if(b.elementos, [](const Elemento& e) { return e.marca == kTitulo && e.ret.top() < 10; });
  double fundo = 0;
  for (Elemento& e : b.elementos) {
    e.ret.translate(0, -10);
    // Only frames set the strip's height; text or lines that reach lower don't stretch it.
    if (e.tipo == Tipo::Quadro) fundo = std::max(fundo, e.ret.bottom());
  }
  b.altura -= 10;
  b.add(quadro(QRectF(0, 0, kLarguraTitulo - 2, fundo)));
  const double w = (kLarguraTitulo - 2) / static_cast<double>(linhas.size());
  for (qsizetype i = 0; i < linhas.size(); ++i) {
    // The text runs along the strip's height, so its width is measured against fundo, less 2
    // pixels. The size drops by half a point at a time and stops at 4.
    Fonte f = titulo();  // a long title in a short block gets smaller until it fits
    while (f.tamanho > 4 && larguraTexto(linhas[i], f) > fundo - 2) f.tamanho -= 0.5;
    Elemento e = vertical(QString(), w * static_cast<double>(i), 0, w, fundo, linhas[i], f);
    e.marca = kTitulo;
    b.add(std::move(e));
  }
}

}  // namespace

// The base constructor has already filled colunasDireita for portrait; the list is replaced as a
// whole, not merged. The five widths ahead of the unit value add up to its fixed start, 48 + 26 +
// 28 + 29 + 51 = 182, and a change to one of them has to keep that sum.
TfrlDANFeRLPaisagem::TfrlDANFeRLPaisagem(const TNFe& nfe, TFxNFeDANFeRL& danfe) : TfrlDANFeRLRetrato(nfe, danfe) {
  FForma.paisagem = true;
  // Unit value and total start where the layout fixes them; the code columns before them are
  // widened to meet the quantity's edge.
  FForma.colunasDireita = {{"txtNCM", 48},        {"txtCST", 26},                {"txtCFOP", 28},
                           {"txtUnidade", 29},    {"txtQuantidade", 51},         {"txtValorUnitario", 62, 182},
                           {"txtValorTotal", 43, 247}, {"txtValorDesconto", 45}, {"txtBaseICMS", 50},
                           {"txtValorICMS", 44},  {"txtBaseICMSST", 50},         {"txtValorICMSST", 44},
                           {"txtValorIPI", 40},   {"txtAliqICMS", 26},           {"txtAliqIPI", 26}};
  FForma.colunaEAN = true;
  FForma.cstDeServico = true;
  FForma.numeroAgrupado = true;
  FForma.cnpjEmitente = QStringLiteral("CNPJ");
  FForma.antesDoCEP = QStringLiteral(" CEP:");
  FForma.consultaEmDuasLinhas = true;
  FForma.alturaItem = 11;
  FForma.alturaItemCourier = 10;
  FForma.folgaEspaco = 2;
  FForma.larguraTituloGirado = kLarguraTitulo;
  FForma.colunasGrade = 5;
  FForma.passoGrade = 12;
  FForma.folgaGrade = 1;
  FForma.folgaPainelDireito = 1;
  FForma.topoLegendaUmaLinha = 8;
  FForma.topoLegendaDuasLinhas = 10;
  FForma.larguraImposto = 189;
  FForma.larguraImpostoComTributos = 151;
  FForma.legendas = {{QStringLiteral("rllBaseICMST"), QStringLiteral("BASE CÁLC. ICMS SUBSTITUIÇÃO")},
                     {QStringLiteral("rllValorICMST"), QStringLiteral("VALOR DO ICMS SUBSTITUIÇÃO")},
                     {QStringLiteral("rllTotalTributos"), QStringLiteral("VALOR APROXIMADO DOS TRIBUTOS")},
                     {QStringLiteral("rllAcessorias"), QStringLiteral("OUTRAS DESPESAS ACESSÓRIAS")}};
}

void TfrlDANFeRLPaisagem::RLNFeBeforePrint(Relatorio& r) {
  // The base also runs aplicarFontes, so the titles turned below are added after that pass and
  // keep the font chosen in girarTitulo.
  TfrlDANFeRLRetrato::RLNFeBeforePrint(r);
  const TNFe& n = *fpNFe;
  for (const TituloGirado& t : kTitulosGirados) {
    Banda* b = r.banda(QString::fromLatin1(t.banda));
    // Blocks such as pickup, delivery or payment are built only when the note has them.
    if (!b) continue;
    // The count matters only for the two blocks with a short form. Five instalments give DUPL, six
    // give DUPLICATA.
    const qsizetype entradas = b->nome == QLatin1String("rlbFatura") ? n.Cobr.Dup.Count() : n.pag.Count();
    QStringList linhas{QString::fromUtf8(t.curto && entradas < 6 ? t.curto : t.linha1)};
    if (t.linha2) linhas << QString::fromUtf8(t.linha2);
    girarTitulo(*b, linhas);
  }
  // Beside the stub the item bands narrow in their description, the others in their middle.
  double descricao = W * 0.4;
  for (const Coluna& c : Colunas())
    if (c.campo == QLatin1String("txtDescricao")) descricao = c.x + c.largura / 2;
  for (Banda& b : r.bandas) {
    const bool itens = b.nome == QLatin1String("rlbCabecalhoItens") || b.nome == QLatin1String("subItens");
    b.colunaElastica = itens ? descricao : b.nome == QLatin1String("rlbImposto") ? W - 60 : W * 0.4;
    // Child bands take the parent's point, so both give way at the same place.
    for (Banda& f : b.filhas) f.colunaElastica = b.colunaElastica;
  }
}

void TfrlDANFeRLPaisagem::adicionarCanhoto(Relatorio& r, bool inicio) {
  // The base calls this twice, before and after the other bands. The panel is added on the first
  // call only; pnlCanhoto itself turns the footer position into the right-hand side.
  if (!inicio) return;
  const double altura = r.tamanhoPagina().height() - (r.margemSuperior + r.margemInferior) * kPixelsPorMm;
  r.add(pnlCanhoto(altura));
}

Banda TfrlDANFeRLPaisagem::pnlCanhoto(double altura) {
  const TNFe& n = *fpNFe;
  TFxNFeDANFeRL& d = *fpDANFe;
  // For a side panel the size passed here is its width, 57 + 16 = 73, not a height.
  Banda b = banda(QStringLiteral("pnlCanhoto"), TipoBanda::Lateral, kLarguraCanhoto + kLarguraDivisao);
  b.antesDeImprimir = [](Banda&, int pagina) { return pagina == 1; };
  b.aDireita = d.PosCanhoto == TPosRecibo::prRodape;
  const double c = b.aDireita ? kLarguraDivisao : 0;  // the stub's left edge
  // The cutting strip faces the note on either side. With the stub on the left, it spans 0 to 57
  // and the strip 57 to 73; on the right, the strip spans 0 to 16 and the stub 16 to 73.
  const double divisao = c > 0 ? 0 : kLarguraCanhoto;
  const double h = altura - 2;
  b.add(quadro(QRectF(c, 0, kLarguraCanhoto, h)));
  // Read bottom to top: the number box at the bottom, the receipt lines above it.
  const double caixa = 110;
  const double topoCaixa = h - caixa;
  b.add(linha(QPointF(c, topoCaixa), QPointF(c + kLarguraCanhoto, topoCaixa)));
  const Fonte grande{QStringLiteral("Arial"), 12, true};
  b.add(vertical(QString(), c + 2, topoCaixa, 16, caixa, QStringLiteral("NF-e"), grande));
  b.add(vertical(QStringLiteral("rllNumNF0"), c + 19, topoCaixa, 16, caixa, numeroNota(), valor()));
  b.add(vertical(QStringLiteral("rllSERIE0"), c + 36, topoCaixa, 16, caixa, serieNota(), valor()));
  const double inferior = d.ExibeResumoCanhoto ? 25 : 15;
  QString sentenca = FRecebemoDe;
  sentenca.replace(QLatin1String("%s"), n.Emit.xNome);
  b.add(vertical(QStringLiteral("rllRecebemosDe"), c + 2, 0, 10, topoCaixa, sentenca, legenda()));
  if (d.ExibeResumoCanhoto) {
    const QString resumo = !d.TextoResumoCanhoto.isEmpty()
                               ? d.TextoResumoCanhoto
                               : QStringLiteral("EMISSÃO: ") + FormatarData(n.Ide.dEmi.date()) +
                                     QStringLiteral("  -  DEST. / REM.: ") + n.Dest.xNome +
                                     QStringLiteral("  -  VALOR TOTAL: R$ ") + dinheiro(n.Total.ICMSTot.vNF);
    b.add(vertical(QStringLiteral("rllResumo"), c + 12, 0, 10, topoCaixa, resumo, legenda()));
  }
  b.add(linha(QPointF(c + inferior, 0), QPointF(c + inferior, topoCaixa)));
  // The date box takes 160 pixels next to the number box, and the signature gets what is left up
  // to the top.
  const double data = 160;
  b.add(linha(QPointF(c + inferior, topoCaixa - data), QPointF(c + kLarguraCanhoto, topoCaixa - data)));
  b.add(vertical(QString(), c + inferior + 1, topoCaixa - data, 9, data, QStringLiteral("DATA DE RECEBIMENTO"), legenda()));
  b.add(vertical(QString(), c + inferior + 1, 0, 9, topoCaixa - data, QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"),
                 legenda()));
  const double x = divisao + kLarguraDivisao / 2;
  // Dashes of 3 pixels every 6 down the middle of the strip, at x = 65 with the stub on the left
  // and x = 8 with it on the right. A dash that would pass the end is left out.
  for (double y = 0; y + 3 <= h; y += 6) b.add(linha(QPointF(x, y), QPointF(x, y + 3)));
  return b;
}
