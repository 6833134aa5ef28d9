// The A4 report of the RPS: one title band of 718 × 1043 report pixels inside 10 mm margins, its
// frames, captions and value boxes as tables.
#include "emission/reports/ReciboRPS.h"

#include "platform/core/NumeroBr.h"

using relatorio::Elemento;
using relatorio::Fonte;

namespace {

// Pixel heights at 96 per inch to points at 72 per inch: the 11, 13 and 16 used below become 8.25,
// 9.75 and 12 pt.
constexpr double kPontos = 72.0 / 96.0;
enum Al { E, C, D };

// A caption of the form. Most have no name because nothing refers to them later; the position is
// the top-left corner in band pixels.
struct Rotulo {
  const char* nome;
  double x, y, px;
  bool negrito;
  const char* texto;
  double largura = 0;  // fixed when given
  Al al = E;
};

// clang-format off
constexpr Rotulo kLegendas[] = {
    {"", 222, 48, 13, true, "SECRETARIA MUNICIPAL DE FAZENDA"}, {"", 177, 88, 16, true, "RECIBO PROVISÓRIO DE SERVIÇOS - RPS"},
    {"", 567, 12, 11, false, "Número da Nota / RPS"}, {"", 567, 50, 11, false, "Data e Hora da Emissão"},
    {"", 567, 97, 11, false, "Código de Verificação"},
    {"", 256, 142, 13, true, "PRESTADOR DE SERVIÇOS"},
    {"", 16, 164, 11, true, "CNPJ"}, {"", 496, 164, 11, true, "Incrição Municipal"}, {"", 16, 180, 11, true, "Razão Social"},
    {"", 496, 180, 11, true, "Incrição Estadual"}, {"", 16, 196, 11, true, "Nome Fantasia"}, {"", 496, 196, 11, true, "Telefone"},
    {"", 16, 211, 11, true, "Endereço"}, {"", 496, 211, 11, true, "Simples Nacional"}, {"", 16, 227, 11, true, "Municipio"},
    {"", 287, 227, 11, true, "UF"}, {"", 338, 227, 11, true, "Email"},
    {"", 263, 250, 13, true, "TOMADOR DE SERVIÇOS"},
    {"", 16, 267, 11, true, "CPF/CNPJ"}, {"", 496, 267, 11, true, "Incrição Municipal"}, {"", 16, 284, 11, true, "Razão Social"},
    {"", 16, 299, 11, true, "Endereço"}, {"", 16, 316, 11, true, "Municipio"}, {"", 287, 316, 11, true, "UF"},
    {"", 338, 316, 11, true, "Email"},
    {"", 242, 338, 13, true, "DISCRIMINAÇÃO DOS SERVIÇOS"}, {"", 54, 772, 13, true, "RETENÇÕES FEDERAIS"},
    {"", 88, 792, 11, false, "PIS (R$)"}, {"", 194, 792, 11, false, "COFINS (R$)"}, {"", 335, 792, 11, false, "INSS (R$)"},
    {"", 444, 792, 11, false, "IR (R$)"}, {"", 546, 792, 11, false, "CSLL (R$)"}, {"", 585, 754, 11, false, "Outras Retenções (R$)"},
    {"QrlOutrasRetencoes", 666, 773, 16, false, "0,00"},
    {"", 54, 841, 13, true, "VALORES"},
    {"", 16, 819, 11, false, "Deduções (R$)"}, {"", 109, 819, 11, false, "Desconto Incond. (R$)"},
    {"", 242, 819, 11, false, "Base de Cálculo (R$)"}, {"", 379, 819, 11, false, "Alíquota (%)"},
    {"", 474, 819, 11, false, "Valor do ISS (R$)"}, {"", 610, 819, 11, false, "Valor Líquido (R$)"},
    {"qrlDeducao", 58, 839, 16, false, "0,00"},
    {"", 276, 877, 13, true, "INFORMAÇÔES IMPORTANTES"},
};
// clang-format on

struct Caixa {
  // Serves both tables below: the size of a frame, or the extent of a line.
  double x, y, w, h;
};
// Stacked frames overlap by 2 or 3 pixels instead of leaving a gap: the header ends at 8 + 130 =
// 138 and the provider block starts at 136. The last one ends at 798 + 225 = 1023, inside the
// band's 1043.
constexpr Caixa kQuadros[] = {{8, 8, 709, 130},  {563, 8, 155, 40},   {563, 46, 155, 49}, {563, 93, 155, 43},
                              {8, 136, 710, 113}, {8, 246, 710, 91}, {8, 335, 709, 465}, {8, 798, 709, 225}};
// A zero height makes the line horizontal. The one at 731 runs just below the note's total, which
// is printed at 708.
constexpr Caixa kLinhas[] = {{8, 731, 709, 0}, {47, 902, 709, 0}};

// Shared by captions, values and memos. The width rule depends on alignment: with largura 0 the
// box fits its text; for left and centred texts a given largura is the exact width; for
// right-aligned ones it is a minimum, and the box grows to the left.
Elemento rotulo(const QString& nome, double x, double y, double px, bool negrito, const QString& texto, double largura, Al al) {
  Elemento e;
  e.nome = nome;
  e.texto = texto;
  e.fonte = Fonte{QStringLiteral("Arial"), px * kPontos, negrito};
  e.alinhamento = (al == C ? Qt::AlignHCenter : al == D ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
  // For a right-aligned value at x 96 with largura 32, a text measuring 70 gives w = 71, so the
  // box starts at 96 + 32 - 71 = 57 and still ends at 128. A text narrower than 32 leaves the box
  // at 96.
  const double w = relatorio::larguraTexto(texto, e.fonte) + 1;
  // A right-aligned box that sizes itself keeps its right edge.
  e.ret = QRectF(al == D && w > largura ? x + largura - w : x, y, std::max(w, largura), relatorio::alturaLinha(e.fonte));
  // Undoes the widening above for left and centred texts, so a centred title stays centred on its
  // given span however long it is.
  if (largura > 0 && al != D) e.ret.setWidth(largura);
  return e;
}

// A wrapping text area. It passes a width and left alignment to rotulo(), which therefore keeps w
// exactly; w has to be above zero for that.
Elemento memo(const QString& nome, double x, double y, double w, double h, double px, const QString& texto) {
  Elemento e = rotulo(nome, x, y, px, false, texto, w, E);
  // rotulo() sets the height of a single line, so the full height has to be put in afterwards.
  e.ret.setHeight(h);
  e.quebrar = e.linhasInteiras = true;
  return e;
}

// Formats with the same two-decimal mask as the quantities and the rate, so all figures on the
// page read alike.
QString dinheiro(Currency v) { return formatarMascara(QStringLiteral("0.00"), v.toDouble()); }

}  // namespace

// Lays out the page in one pass: frames and lines, captions, then the values and the two memos.
// Service lines and the rate are gathered before the table of values because that table copies the
// rate.
relatorio::Relatorio relatorioRPS(const EntradaReciboRPS& r) {
  relatorio::Relatorio rel;
  // With 10 mm on each side, A4 leaves 190 × 277 mm, and the band's 718 × 1043 pixels are about
  // 190 × 276 mm.
  rel.margemEsquerda = rel.margemSuperior = rel.margemDireita = rel.margemInferior = 10;
  rel.titulo = QStringLiteral("RPS");
  rel.legendaVisualizacao = QStringLiteral("Recibo Provisório de Serviços");
  relatorio::Banda b;
  b.nome = QStringLiteral("RLBand1");
  b.altura = 1043;
  for (const Caixa& q : kQuadros) {
    Elemento e;
    // Set explicitly here and for the lines below; the text elements from rotulo() keep the
    // default kind.
    e.tipo = relatorio::Tipo::Quadro;
    e.ret = QRectF(q.x, q.y, q.w, q.h);
    b.add(e);
  }
  for (const Caixa& q : kLinhas) {
    Elemento e;
    e.tipo = relatorio::Tipo::Linha;
    e.ret = QRectF(q.x, q.y, q.w, q.h);
    b.add(e);
  }
  for (const Rotulo& l : kLegendas)
    b.add(rotulo(QString::fromLatin1(l.nome), l.x, l.y, l.px, l.negrito, QString::fromUtf8(l.texto), l.largura, l.al));
  QStringList servicos;
  // Overwritten for each service, so the printed rate is the last service's; with no services it
  // stays blank.
  QString aliquota;
  for (const ServicoRPS& s : r.servicos) {
    // One line per service. The total is the one the service carries, not the quantity multiplied
    // by the price here.
    servicos << s.descricao.toUpper() + QStringLiteral("  Quantidade: ") + formatarMascara(QStringLiteral("0.00"), s.quantidade) +
                    QStringLiteral(" x R$ ") + dinheiro(s.precoReal) + QStringLiteral(" Valor Total R$ ") + dinheiro(s.precoRealTotal);
    aliquota = formatarMascara(QStringLiteral("0.00"), s.aliquotaISS);
  }
  // Observations follow the service lines in the same memo, also in capitals.
  if (r.comObservacoes)
    for (const QString& o : r.linhasObservacao) servicos << o.toUpper();
  // The CNPJ takes precedence and the CPF fills in only when it is empty; if both are empty the
  // field prints blank.
  const QString documento = r.tomadorCNPJ.isEmpty() ? r.tomadorCPF : r.tomadorCNPJ;
  // The variable texts in one table, filled by position, so the initialisers must keep this field
  // order. It is rebuilt on every call because the texts come from the receipt. The commas are
  // removed from a copy of the city name, leaving the input untouched.
  const struct {
    const char* nome;
    double x, y, px;
    bool negrito;
    QString texto;
    // Same meaning as in rotulo(): 0 lets the box fit its text, while the 32 given to the
    // withholdings only fixes their right edge.
    double largura;
    Al al;
  } valores[] = {
      {"QRLabel1", 127, 16, 16, true, QStringLiteral("PREFEITURA DE ") + QString(r.cidade).remove(QLatin1Char(',')).toUpper(), 436, C},
      {"qrlNumeroNota", 598, 29, 13, false, r.numeroDaNota, 87, C},
      {"qrlDataEmissao", 580, 68, 13, false, r.dataServidor + QLatin1Char(' ') + r.hora, 123, C},
      {"qrlCodigo", 570, 115, 13, false, r.codigoVerificacao, 141, C},
      {"qrlCNPJ", 48, 164, 11, false, r.cnpj, 0, E},
      {"qrlRazaoSocial", 86, 180, 11, false, r.razaoSocial.toUpper(), 402, E},
      {"qrlInscricaoEstadual", 597, 180, 11, false, r.ie, 0, E},
      {"qrlFantasia", 99, 196, 11, false, r.nomeFantasia.toUpper(), 0, E},
      {"qrlInscricaoMunicipal", 600, 164, 11, false, r.im, 0, E},
      {"qrlEndereco", 71, 211, 11, false, r.endereco.toUpper() + QStringLiteral(", ") + r.numero + QStringLiteral(", ") + r.bairro.toUpper(), 0, E},
      {"qrlOptanteSimples", 597, 211, 11, false, r.simples ? QStringLiteral("Sim") : QStringLiteral("Nao"), 0, E},
      {"qrlMunicipio", 71, 227, 11, false, QString(r.cidade).remove(QLatin1Char(',')).toUpper(), 0, E},
      {"qrlUF", 304, 227, 11, false, r.uf.toUpper(), 0, E},
      {"qrlTelefone", 586, 196, 11, false, r.fone, 0, E},
      {"qrlEmail", 370, 227, 11, false, r.email.toUpper(), 0, E},
      {"qrlTCNPJ", 72, 267, 11, false, documento, 0, E},
      {"qrlTInscricaoMunicipal", 594, 267, 11, false, r.tomadorIE, 0, E},
      {"qrlTRazaoSocial", 86, 284, 11, false, r.tomadorNome, 0, E},
      {"qrlTEndereco", 74, 299, 11, false,
       r.tomadorLogradouro.toUpper() + QStringLiteral(", ") + r.tomadorNumero + QStringLiteral(", ") + r.tomadorBairro, 0, E},
      {"qrlTMunicipio", 73, 316, 11, false, r.tomadorMunicipio.toUpper(), 0, E},
      {"qrlTUF", 304, 316, 11, false, r.tomadorUF.toUpper(), 0, E},
      {"qrlValorTotal", 174, 708, 13, true, QStringLiteral("VALOR TOTAL DA NOTA = R$ ") + r.total, 355, C},
      {"qrlPis", 96, 813, 16, false, dinheiro(r.pis), 32, D},
      {"qrlCofins", 224, 813, 16, false, dinheiro(r.cofins), 32, D},
      {"qrlInss", 351, 813, 16, false, r.inss, 32, D},
      {"qrlIR", 446, 813, 16, false, r.ir, 32, D},
      {"qrlCSLL", 565, 813, 16, false, r.csll, 32, D},
      {"qrlDesconto", 133, 839, 16, false, r.desconto > Currency() ? dinheiro(r.desconto) : QStringLiteral("0,00"), 85, D},
      {"qrlBC", 304, 839, 16, false, dinheiro(r.baseISS), 41, D},
      {"qrlAliquota", 408, 839, 16, false, aliquota, 32, D},
      {"qrlISS", 516, 839, 16, false, dinheiro(r.valorISS), 43, D},
      {"QrlValorLiquido", 704, 877, 16, false, dinheiro(valorLiquidoRPS(r)), 32, D},
  };
  for (const auto& v : valores) b.add(rotulo(QString::fromLatin1(v.nome), v.x, v.y, v.px, v.negrito, v.texto, v.largura, v.al));
  // Services joined one per line; the area ends at 360 + 289 = 649, above the total at 708.
  b.add(memo(QStringLiteral("qrMemoDescriminacao"), 16, 360, 697, 289, 13, servicos.join(QLatin1Char('\n'))));
  // The tax text needs both flags; otherwise the memo is still added, but empty.
  b.add(memo(QStringLiteral("qrMemoOBS"), 16, 900, 697, 105, 11, r.comObservacoes && r.comTributos ? r.tributos : QString()));
  // Moves the band into the report, so nothing can be added to it after this.
  rel.add(std::move(b));
  return rel;
}
