/*
 * Fills one item row of a DANFE page from the note's XML, cell by cell, through the names that
 * FormularioDanfe::nomeCelula gives. preencherItemDanfe is the entry: it reads the product, ICMS
 * and IPI groups, formats the values and writes the columns. Some columns are written twice, so
 * the order of the steps decides what prints. Vehicle data and detail texts are too long for a
 * row; they go to a memo shared by the page's items and switch that page to the one-item layout.
 */
#include "emission/reports/PaginaDanfe.h"

#include "platform/helpers/RotinasTexto.h"
#include "emission/receipts/FormatacaoRecibo.h"
#include "emission/reports/ConversoresDanfe.h"
#include "platform/core/NumeroBr.h"

namespace {

// The tax situation's groups an item's ICMS may hold (exactly one of them).
constexpr const char* kGruposIcms[] = {"ICMS00",    "ICMS02",    "ICMS10",    "ICMS15",    "ICMS20",    "ICMS30",    "ICMS40",
                                       "ICMS51",    "ICMS53",    "ICMS60",    "ICMS61",    "ICMS70",    "ICMS90",    "ICMSPart",
                                       "ICMSST",    "ICMSSN101", "ICMSSN102", "ICMSSN201", "ICMSSN202", "ICMSSN500", "ICMSSN900"};

// Groups are tried in table order and the first one present is taken; an empty node comes back
// when there is none.
TNoXml grupoIcms(const TNoXml& det) {
  const TNoXml icms = filho(filho(det, "imposto"), "ICMS");
  for (const char* g : kGruposIcms)
    if (const TNoXml n = filho(icms, g); n.Existe()) return n;
  return {};
}

struct Codigo {
  int numero;
  const char* texto;
};
// The vehicle memo's coded lines; a number not listed prints no line.
constexpr Codigo kTiposVeiculo[] = {{2, "CICLOMOTO"}, {3, "MOTONETA"},    {4, "MOTOCICLO"},  {5, "TRICICLO"},   {6, "AUTOMOVEL"},
                                    {7, "MICROONIBUS"}, {8, "ONIBUS"},    {10, "REBOQUE"},   {13, "CAMINHONETA"}, {14, "CAMINHAO"},
                                    {17, "C. TRATOR"}, {22, "ESP / ONIBUS"}, {23, "MISTO / CAM"}, {24, "CARGA / CAM"}};
constexpr Codigo kEspecies[] = {{1, "PASSAGEIRO"}, {2, "CARGA"}, {3, "MISTO"}, {4, "CORRIDA"}, {5, "TRACAO"}, {6, "ESPECIAL"}};
constexpr Codigo kCombustiveis[] = {{1, "ALCOOL"},          {2, "GASOLINA"},             {3, "DIESEL"},
                                    {16, "ALCOOL/GASOLINA"}, {17, "ALCOOL/GASOLINA/GNV"}, {18, "GASOLINA/ELETRICO"}};

template <size_t N>
void linhaCodificada(QStringList& linhas, const char* rotulo, const Codigo (&tabela)[N], const QString& valor, int padrao) {
  // Only text that is not a number takes the default: an empty tpVeic becomes 4 and prints
  // MOTOCICLO, "06" prints AUTOMOVEL, and 9 prints no line.
  bool ok = false;
  int v = valor.toInt(&ok);
  if (!ok) v = padrao;
  for (const Codigo& c : tabela)
    if (c.numero == v) linhas << QString::fromUtf8(rotulo) + QString::fromLatin1(c.texto);
}

QStringList memoVeiculo(const TNoXml& prod, const TNoXml& v, const ConfiguracaoDanfe& c) {
  QStringList l;
  l << QStringLiteral("Chassi..............: ") + texto(v, "chassi") << QStringLiteral("Cor...................: ") + texto(v, "xCor")
    << QStringLiteral("Cilindradas.........: ") + texto(v, "cilin") << QStringLiteral("CMKG (Torque)....: ");
  linhaCodificada(l, "Tipo Veículo........: ", kTiposVeiculo, texto(v, "tpVeic"), 4);
  l << QStringLiteral("Numero Motor.......: ") + texto(v, "nMotor");
  if (c.comDadosVeiculo) l << QStringLiteral("Renavam.............: ") + c.renavam;
  l << QStringLiteral("HP....................: ") + texto(v, "pot");
  const QString pintura = texto(v, "tpPint");
  l << QStringLiteral("Tipo Pintura........: ") + (pintura == QLatin1String("S")   ? QStringLiteral("SOLIDA")
                                                  : pintura == QLatin1String("M") ? QStringLiteral("METALICA")
                                                                                  : pintura);
  l << QStringLiteral("Marca / Modelo......: ") + texto(prod, "xProd");
  linhaCodificada(l, "Especie.............: ", kEspecies, texto(v, "espVeic"), 1);
  linhaCodificada(l, "Combustivel...........: ", kCombustiveis, texto(v, "tpComb"), 2);
  l << QStringLiteral("Serial (Serie).........: ") + texto(v, "nSerie")
    << QStringLiteral("Ano Fab/Mod...........: ") + texto(v, "anoFab") + QLatin1Char('/') + texto(v, "anoMod")
    << QStringLiteral("Distancia entre eixos.: ") + texto(v, "dist");
  return l;
}

// The XML has a decimal point and the pt-BR reader expects a comma, hence the swap; unreadable
// text counts as 0.
QString casas(const QString& xml, int decimais) {
  return FormatarCasasDecimais(decimais, lerNumeroBr(TrocarPontoPorVirgula(xml), 0.0));
}

}  // namespace

void preencherItemDanfe(FormularioDanfe& f, int linha, int numeroItem, const NotaDanfe& n, const ConfiguracaoDanfe& c) {
  // Rows past the last item stay blank; items are numbered from 1, the list from 0.
  if (numeroItem < 1 || numeroItem > n.dets.size()) return;
  const TNoXml det = n.dets.at(numeroItem - 1);
  const TNoXml prod = filho(det, "prod");
  const auto cel = [&](int coluna) { return FormularioDanfe::nomeCelula(linha, coluna); };
  const auto pon = [&](int coluna, const QString& t) { f.definir(cel(coluna), t); };
  const QString codigo = texto(prod, "cProd");
  pon(1, codigo);
  f.fonte(cel(1), codigo.size() <= 7 ? 6 : 5);
  // The shift is relative, so a row should be filled once per page copy.
  f.mover(cel(1), 5, 0);
  // The empty first cell is written before leaving; imprimir reads cell a1 to tell a page without
  // items.
  if (codigo.isEmpty()) return;
  const QString infAdProd = texto(det, "infAdProd");
  const ReferenciasItemDanfe ref = c.referencias ? c.referencias(numeroItem, codigo, infAdProd) : ReferenciasItemDanfe{};
  pon(15, c.tipoCampoDanf == QLatin1String("B")   ? ref.codigoBarras
          : c.tipoCampoDanf == QLatin1String("I") ? ref.referenciaInterna
                                                  : ref.referenciaFabrica);
  const TNoXml lote = filho(prod, n.versao == QLatin1String("4.00") ? "rastro" : "med");
  const QString nLote = texto(lote, "nLote");
  const QString xProd = texto(prod, "xProd");
  // A short name with no lot or registration line beneath it moves down 3 pixels.
  if (nLote.isEmpty() && ref.codigoRegistroMS.isEmpty() && xProd.size() <= 42) f.mover(cel(2), 0, 3);
  // A 60-character name puts 45 in column 2 and 15 in column 16; one of 40 to 45 fits the first
  // line whole and leaves column 16 empty.
  if (c.danfeDuasLinhas && xProd.size() > 39) {
    pon(2, xProd.left(45));
    pon(16, xProd.mid(45, 100));
  } else {
    pon(2, xProd);
  }
  pon(3, texto(prod, "NCM"));
  // Registration or lot data shares column 16 with the rest of a split name and, being written
  // later, replaces it. Registration is tested first because its line carries the lot as well.
  if (!ref.codigoRegistroMS.isEmpty())
    pon(16, QStringLiteral("Reg MS:") + ref.codigoRegistroMS + QStringLiteral(" LT:") + nLote + QStringLiteral(" SIMPRO:") +
                ref.codigoSIMPRO + QStringLiteral(" VAL:") + DataXMLParaTexto(texto(lote, "dVal")));
  else if (!nLote.isEmpty())
    pon(16, QStringLiteral("LT:") + nLote + QStringLiteral(" FAB:") + DataXMLParaTexto(texto(lote, "dFab")) + QStringLiteral(" VAL:") +
                DataXMLParaTexto(texto(lote, "dVal")));
  const TNoXml icms = grupoIcms(det);
  pon(5, texto(prod, "CFOP"));
  pon(6, texto(prod, "uCom"));
  pon(7, casas(texto(prod, "qCom"), c.casasQtd));
  pon(8, casas(texto(prod, "vUnCom"), std::min(c.casasPreco, 7)));
  // CSOSN is preferred when present. The length of this cell matters later: imprimir picks the
  // column heading by whether the first row's text has four characters.
  const QString csosn = texto(icms, "CSOSN");
  pon(4, texto(icms, "orig") + (csosn.isEmpty() ? texto(icms, "CST") : csosn));
  pon(9, FormatarNumeroXML(texto(prod, "vProd"), 2));
  const TNoXml ipi = filho(filho(filho(det, "imposto"), "IPI"), "IPITrib");
  const QString valores[] = {texto(icms, "vBC"), texto(icms, "vICMS"), FormatarNumeroXML(texto(ipi, "vIPI"), 2),
                             FormatarNumeroXML(texto(icms, "pICMS"), 2), FormatarNumeroXML(texto(ipi, "pIPI"), 2)};
  // Fills columns 10 to 14 in array order; an absent value shows 0,00.
  for (int i = 0; i < 5; ++i) pon(10 + i, valores[i].isEmpty() ? QStringLiteral("0,00") : valores[i]);
  if (const TNoXml v = filho(prod, "veicProd"); v.Existe()) {
    // Several vehicles on a page add to the same memo, one after another.
    for (const QString& l : memoVeiculo(prod, v, c)) f.acrescentarMemo(QStringLiteral("RLMemo1"), l);
    f.layoutUmItem();
  }
  // Replaces the reference written to column 15 above: "Ref.1234" leaves 1234. Activity H keeps
  // the earlier one.
  if (c.tipoAtividade != QLatin1String("H") && infAdProd.left(4) == QLatin1String("Ref.")) pon(15, infAdProd.mid(4, 99));
  // A product detail text (especificação): "#" first, and no "#" at the fourth place from its end (counted from one).
  if (infAdProd.startsWith(QLatin1Char('#')) && infAdProd.size() >= 5 && infAdProd.at(infAdProd.size() - 5) != QLatin1Char('#')) {
    // Each bar character in the text stands for a line break in the memo.
    f.acrescentarMemo(QStringLiteral("RLMemo1"), QString(infAdProd).replace(QLatin1Char('|'), QLatin1Char('\n')));
    f.layoutUmItem();
  }
  // The heading follows the same setting that put bar codes in column 15.
  if (c.tipoCampoDanf == QLatin1String("B")) f.definir(QStringLiteral("RLLabel83"), QStringLiteral("CÓD. BARRAS"));
}
