#include "emission/receipts/LinhaItemRecibo.h"

#include "app/helpers/RotinasTexto.h"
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
  return kMarcas[3];
}

QString recortar(const QString& t, int largura) { return CompletarComEspacos(t.left(largura), largura, 1); }

}  // namespace

QString linhaItemRecibo(const QString& marca, int n, const ItemRecibo& item, const LarguraLinhaItem& l) {
  const auto v = [](const QString& t) { return posprinter::valorSeguroMarcacao(t); };
  const QString codigo = v(item.codigo), descricao = v(item.descricao), unidade = v(item.unidade);
  const QString qtd = item.quantidade + unidade + QLatin1Char('x') + item.preco + QLatin1Char(' ');
  const QString inicio = QString::number(n) + ' ' + codigo + ' ' + recortar(descricao, l.descricaoCurta) + ' ' + qtd;
  const MarcaLinha& m = daMarca(marca);
  if (inicio.size() + item.total.size() <= l.umaLinha)
    return QLatin1String(m.abreCurta) + inicio + CompletarComEspacos(item.total, l.umaLinha - int(inicio.size()), 0) +
           QLatin1String(m.fechaCurta);
  const QString fim = QLatin1String(m.fimLinha);
  const QString nnn = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
  return AlinharRotuloValor(l.primeiraLinha, nnn + ' ' + codigo + ' ', recortar(descricao, l.descricaoLonga) + fim) +
         AlinharRotuloValor(l.segundaLinha, QStringLiteral("    ") + qtd, item.total + fim);
}
