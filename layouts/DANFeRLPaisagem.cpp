#include "layouts/DANFeRLPaisagem.h"

#include "dfe/util/FxDatas.h"
#include "dfe/util/FxNumeros.h"
#include "layouts/Blocos.h"

using namespace relatorio;
using namespace blocos;

namespace {

constexpr double kLarguraCanhoto = 57;
constexpr double kLarguraDivisao = 16;

// A line of text running up the stub.
Elemento vertical(const QString& nome, double x, double y, double largura, double altura, const QString& texto,
                  const Fonte& f) {
  Elemento e = rotulo(nome, QRectF(x, y, largura, altura), texto, f, Qt::AlignCenter);
  e.rotacao = 90;
  return e;
}

}  // namespace

TfrlDANFeRLPaisagem::TfrlDANFeRLPaisagem(const TNFe& nfe, TFxNFeDANFeRL& danfe) : TfrlDANFeRLRetrato(nfe, danfe) {
  FForma.paisagem = true;
  FForma.colunasDireita = {{"txtNCM", 42},          {"txtCST", 24},          {"txtCFOP", 26},        {"txtUnidade", 26},
                           {"txtQuantidade", 51},   {"txtValorUnitario", 62}, {"txtValorTotal", 53},  {"txtValorDesconto", 45},
                           {"txtBaseICMS", 50},     {"txtValorICMS", 44},    {"txtBaseICMSST", 50},  {"txtValorICMSST", 44},
                           {"txtValorIPI", 40},     {"txtAliqICMS", 26},     {"txtAliqIPI", 26}};
  FForma.colunaEAN = true;
  FForma.cstDeServico = true;
  FForma.numeroAgrupado = true;
  FForma.cnpjEmitente = QStringLiteral("CNPJ");
  FForma.antesDoCEP = QStringLiteral(" CEP:");
  FForma.consultaEmDuasLinhas = true;
  FForma.alturaItem = 11;
  FForma.alturaItemCourier = 10;
  FForma.folgaEspaco = 2;
  FForma.larguraImposto = 189;
  FForma.larguraImpostoComTributos = 151;
  FForma.legendas = {{QStringLiteral("rllBaseICMST"), QStringLiteral("BASE CÁLC. ICMS SUBSTITUIÇÃO")},
                     {QStringLiteral("rllValorICMST"), QStringLiteral("VALOR DO ICMS SUBSTITUIÇÃO")},
                     {QStringLiteral("rllTotalTributos"), QStringLiteral("VALOR APROXIMADO DOS TRIBUTOS")},
                     {QStringLiteral("rllAcessorias"), QStringLiteral("OUTRAS DESPESAS ACESSÓRIAS")}};
}

void TfrlDANFeRLPaisagem::RLNFeBeforePrint(Relatorio& r) {
  TfrlDANFeRLRetrato::RLNFeBeforePrint(r);
  // Beside the stub the item bands narrow in their description, the others in their middle.
  double descricao = W * 0.4;
  for (const Coluna& c : Colunas())
    if (c.campo == QLatin1String("txtDescricao")) descricao = c.x + c.largura / 2;
  for (Banda& b : r.bandas) {
    const bool itens = b.nome == QLatin1String("rlbCabecalhoItens") || b.nome == QLatin1String("subItens");
    b.colunaElastica = itens ? descricao : b.nome == QLatin1String("rlbImposto") ? W - 60 : W * 0.4;
    for (Banda& f : b.filhas) f.colunaElastica = b.colunaElastica;
  }
}

void TfrlDANFeRLPaisagem::adicionarCanhoto(Relatorio& r, bool inicio) {
  if (!inicio) return;
  const double altura = r.tamanhoPagina().height() - (r.margemSuperior + r.margemInferior) * kPixelsPorMm;
  r.add(pnlCanhoto(altura));
}

Banda TfrlDANFeRLPaisagem::pnlCanhoto(double altura) {
  const TNFe& n = *fpNFe;
  TFxNFeDANFeRL& d = *fpDANFe;
  Banda b = banda(QStringLiteral("pnlCanhoto"), TipoBanda::Lateral, kLarguraCanhoto + kLarguraDivisao);
  b.antesDeImprimir = [](Banda&, int pagina) { return pagina == 1; };
  b.aDireita = d.PosCanhoto == TPosRecibo::prRodape;
  const double c = b.aDireita ? kLarguraDivisao : 0;  // the stub's left edge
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
  const double data = 160;
  b.add(linha(QPointF(c + inferior, topoCaixa - data), QPointF(c + kLarguraCanhoto, topoCaixa - data)));
  b.add(vertical(QString(), c + inferior + 1, topoCaixa - data, 9, data, QStringLiteral("DATA DE RECEBIMENTO"), legenda()));
  b.add(vertical(QString(), c + inferior + 1, 0, 9, topoCaixa - data, QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"),
                 legenda()));
  const double x = divisao + kLarguraDivisao / 2;
  for (double y = 0; y + 3 <= h; y += 6) b.add(linha(QPointF(x, y), QPointF(x, y + 3)));
  return b;
}
