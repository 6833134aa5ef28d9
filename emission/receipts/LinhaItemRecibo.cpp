/*
 * Lays out one sold item as text in a brand's markup, on one line if it fits and on two if not.
 * Ordinary receipts and the DANFC-e each have their own function and brand table, with different
 * widths and line ends. Product texts pass through valorSeguroMarcacao before being measured, so
 * the lengths compared are those of the text sent.
 */
#include "emission/receipts/LinhaItemRecibo.h"

#include <algorithm>

#include "platform/helpers/RotinasTexto.h"
#include "emission/receipts/FormatacaoRecibo.h"
#include "platform/posprinter/Operacoes.h"

namespace {

struct MarcaLinha {
  const char* marca;
  const char* abreCurta;
  const char* fechaCurta;
  const char* fimLinha;
};

// How each brand wraps the one-line form and ends a line.
constexpr MarcaLinha kMarcas[] = {
    {"DARUMA", "<c>", "</c><l></l>", "<l></l>"},
    {"EPSON", "<c>", "</c>\n", "\n"},
    {"BEMATECH", "", "\n", "\n"},
    {"ELGINI9", "", "\n", "\n"},
    {"SPOOLER", "", "\n", "\n"},
};

const MarcaLinha& daMarca(const QString& marca) {
  for (const MarcaLinha& m : kMarcas)
    if (marca == QLatin1String(m.marca)) return m;
  // An unknown brand is laid out as ELGINI9. The index depends on the order of the table, so new
  // rows belong at the end.
  return kMarcas[3];
}

// Gives exactly `largura` characters, cutting first and then padding on the right.
QString recortar(const QString& t, int largura) { return CompletarComEspacos(t.left(largura), largura, 1); }

}  // namespace

QString linhaItemRecibo(const QString& marca, int n, const ItemRecibo& item, const LarguraLinhaItem& l) {
  const auto v = [](const QString& t) { return posprinter::valorSeguroMarcacao(t); };
  const QString codigo = v(item.codigo), descricao = v(item.descricao), unidade = v(item.unidade);
  const QString qtd = item.quantidade + unidade + QLatin1Char('x') + item.preco + QLatin1Char(' ');
  const QString inicio = QString::number(n) + ' ' + codigo + ' ' + recortar(descricao, l.descricaoCurta) + ' ' + qtd;
  const MarcaLinha& m = daMarca(marca);
  // Markup is not counted. With item 1, code "123", 24 columns of description and "1,00UNx5,00 ",
  // `inicio` has 43 characters; adding "5,00" gives 47, which fits in 57, and the total is padded
  // to 14.
  if (inicio.size() + item.total.size() <= l.umaLinha)
    return QLatin1String(m.abreCurta) + inicio + CompletarComEspacos(item.total, l.umaLinha - int(inicio.size()), 0) +
           QLatin1String(m.fechaCurta);
  const QString fim = QLatin1String(m.fimLinha);
  const QString nnn = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
  // The line end is part of the aligned value and takes up width. With the default widths the
  // description ends in column 46 when the line end is "\n", but in column 40 with the seven
  // characters of "<l></l>".
  return AlinharRotuloValor(l.primeiraLinha, nnn + ' ' + codigo + ' ', recortar(descricao, l.descricaoLonga) + fim) +
         AlinharRotuloValor(l.segundaLinha, QStringLiteral("    ") + qtd, item.total + fim);
}

namespace {

struct RegraDaMarca {
  const char* marca;
  RegraItemDanfce emissao, reimpressao;
};

const RegraDaMarca kRegrasDanfce[] = {
    {"DARUMA", {49, 25, false, 57, "<l></l>", "<c>", "</c><l></l>"}, {85, 25, true, 56, "<l></l>", "<c>", "</c><l></l>"}},
    {"EPSON", {57, 28, false, 57, "\n", "<c>", "</c>\n"}, {93, 28, true, 56, "\n", "<c>", "</c>\n"}},
    {"BEMATECH", {57, 32, false, 57, "\n", "", "\n"}, {93, 30, true, 56, "\n", "", "\n"}},
    {"ELGINI9", {49, 28, false, 57, "\n", "<c>", "</c>\n"}, {85, 28, true, 56, "\n", "<c>", "</c>\n"}},
    {"SPOOLER", {49, 28, false, 57, "\n", "<c>", "</c>\n"}, {85, 28, true, 56, "\n", "<c>", "</c>\n"}},
};

}  // namespace

const RegraItemDanfce* regraItemDanfce(const QString& marca, bool reimpressao) {
  // The pointer refers to a static table and stays valid for the whole program. Callers must test
  // for nullptr before passing the rule on.
  for (const RegraDaMarca& r : kRegrasDanfce)
    if (marca == QLatin1String(r.marca)) return reimpressao ? &r.reimpressao : &r.emissao;
  return nullptr;
}

QString linhaItemDanfce(const RegraItemDanfce& r, int n, const ItemRecibo& item) {
  const auto v = [](const QString& t) { return posprinter::valorSeguroMarcacao(t); };
  const QString descricao = v(item.descricao);
  const QString inicio = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) + ' ' + CompletarComEspacos(v(item.codigo), 6, 1) + ' ';
  const QString qtd = item.quantidade + v(item.unidade) + QLatin1Char('x') + item.preco;
  const QString cauda = qtd + ' ' + item.total;
  QString linha;
  // The test uses the uncut description, so a long one moves to two lines even though its cut form
  // might fit. A length equal to the limit stays on one line.
  if ((inicio + descricao + ' ' + cauda).size() > r.limite) {
    // For "1,00UNx5,00 5,00", 16 characters, and end column 57 this gives 41 blanks. At least one
    // blank is kept when the values are wider than the line.
    const int brancos = std::max(1, r.fimSegunda - int(cauda.size()));
    linha = inicio + recortar(descricao, 40) + QLatin1String(r.quebra) + QString(brancos, ' ') + cauda;
  } else {
    // A total of "5,00" gets a field of 10 columns with totalEmDez, but of 10 - 4 = 6 without it.
    const int campo = r.totalEmDez ? 10 : 10 - int(item.total.size());
    linha = inicio + recortar(descricao, r.descricao) + ' ' + qtd + ' ' + CompletarComEspacos(item.total, campo, 0);
  }
  return QLatin1String(r.abre) + linha + QLatin1String(r.fecha);
}
