/*
 * Lays out the interest simulation as a report: a page header, a header with the parameters and
 * column titles, one detail line per instalment and a totals band. Nothing is calculated here
 * beyond sums, as interest and days late arrive ready in the simulation. The detail is filled
 * while printing, through callbacks that share a copy of the lines and the index of the current
 * one.
 */
#include "payment/receivables/RelatorioJuros.h"

#include <memory>

#include "payment/windows/Valores.h"

namespace {

using relatorio::Banda;
using relatorio::Elemento;
using relatorio::TipoBanda;

const relatorio::Fonte kNormal{QStringLiteral("Arial"), 8, false};
const relatorio::Fonte kNegrito{QStringLiteral("Arial"), 8, true};

// The name is the key by which the detail cell is found again at print time, while the title is
// only printed. Positions count from the left edge of the band.
struct Coluna {
  const char* titulo;
  const char* nome;
  double x, largura;
  Qt::Alignment alinhamento;
};
// The order here must match the array of values in the detail callback, and the totals band
// repeats the positions of three of these columns.
const Coluna kColunas[] = {{"Documento", "DOCUMENTO", 0, 120, Qt::AlignLeft},
                           {"Valor", "VALOR", 125, 90, Qt::AlignRight},
                           {"Acréscimo", "ACRESCIMO", 220, 90, Qt::AlignRight},
                           {"Vencimento", "VENCIMENTO", 320, 90, Qt::AlignLeft},
                           {"Dias Atraso", "ATRASO", 415, 70, Qt::AlignRight},
                           {"Total", "TOTAL", 490, 100, Qt::AlignRight}};

// Callers give only the horizontal alignment; vertical centring is added to it.
Elemento texto(const QString& nome, const QRectF& ret, const QString& t, const relatorio::Fonte& f,
               Qt::Alignment a = Qt::AlignLeft) {
  Elemento e;
  e.nome = nome;
  e.ret = ret;
  e.texto = t;
  e.fonte = f;
  e.alinhamento = a | Qt::AlignVCenter;
  return e;
}

Banda banda(const char* nome, TipoBanda tipo, double altura) {
  Banda b;
  b.nome = QLatin1String(nome);
  b.tipo = tipo;
  b.altura = altura;
  return b;
}

// "#,##0.00"
QString milhar(Currency v) { return v.toString(2, true); }

}  // namespace

relatorio::Relatorio relatorioSimulacaoJuros(const SimulacaoJuros& s, const QString& empresa, const QDateTime& impresso) {
  relatorio::Relatorio r;
  r.titulo = QStringLiteral("Simulação de cálculo de juros");
  r.margemSuperior = r.margemInferior = r.margemEsquerda = r.margemDireita = 10;
  // Read after the margins are set, since the usable width depends on them.
  const double w = r.larguraUtil();
  Banda cabecalho = banda("QRBand1", TipoBanda::CabecalhoPagina, 40);
  // The left texts stop 160 short of the right edge, leaving a gap of 10 before the block of 150
  // that holds page number and time.
  cabecalho.add(texto(QStringLiteral("QRLblEmpresa"), QRectF(0, 0, w - 160, 14), empresa, kNegrito));
  Elemento pagina = texto(QStringLiteral("QRPagina"), QRectF(w - 150, 0, 150, 14), QStringLiteral("Página: {pagina}"), kNormal,
                          Qt::AlignRight);
  // Marks the text as a page field, so the placeholder is not meant to print literally.
  pagina.campoPagina = true;
  cabecalho.add(pagina);
  cabecalho.add(texto(QStringLiteral("QRLblTitulo"), QRectF(0, 18, w - 160, 14),
                      QStringLiteral("Simulação de pagamento saldo devedor"), kNegrito));
  cabecalho.add(texto(QStringLiteral("QRDataHora"), QRectF(w - 150, 18, 150, 14),
                      impresso.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), kNormal, Qt::AlignRight));
  r.add(std::move(cabecalho));

  Banda colunas = banda("QRBand2", TipoBanda::CabecalhoColunas, 52);
  colunas.add(texto(QStringLiteral("QRLblCliente"), QRectF(0, 0, w, 12), QStringLiteral("Cliente: ") + s.cliente, kNormal));
  colunas.add(texto(QStringLiteral("QRLblDataBase"), QRectF(0, 13, w / 2, 12),
                    QStringLiteral("Data base para vencimento: ") + s.dataBase.toString(QStringLiteral("dd/MM/yyyy")), kNormal));
  colunas.add(texto(QStringLiteral("QRLblJuros"), QRectF(0, 26, w / 2, 12),
                    QStringLiteral("Taxa de Juros diária (%): ") + s.taxaJuros, kNormal));
  colunas.add(texto(QStringLiteral("QRLblMulta"), QRectF(w / 2, 26, w / 2, 12), QStringLiteral("Multa (%): ") + s.multa, kNormal));
  for (const Coluna& c : kColunas)
    colunas.add(texto(QString(), QRectF(c.x, 39, c.largura, 12), QString::fromUtf8(c.titulo), kNegrito, c.alinhamento));
  r.add(std::move(colunas));

  // Lines up to the first one without an instalment number, as the grid hands them.
  auto linhas = std::make_shared<QList<ParcelaJuros>>();
  for (const ParcelaJuros& l : s.linhas) {
    // Lines after the gap are dropped even if they have a number: 1, 2, 0, 3 keeps only the first
    // two.
    if (l.parcela <= 0) break;
    *linhas << l;
  }
  // Lines and index live on the heap because the callbacks run after this function has returned,
  // when its locals are gone.
  auto atual = std::make_shared<int>(0);
  Banda sub = banda("subLinhas", TipoBanda::SubDetalhe, 0);
  sub.registros = [linhas] { return int(linhas->size()); };
  // Must run before the detail prints, since the cells are filled from the index stored here. With
  // no lines the record count is 0 and the index is not used.
  sub.aoRegistro = [atual](int i) { *atual = i; };
  Banda detalhe = banda("QRBand3", TipoBanda::Detalhe, 13);
  for (const Coluna& c : kColunas)
    detalhe.add(texto(QLatin1String(c.nome), QRectF(c.x, 0, c.largura, 12), QString(), kNormal, c.alinhamento));
  detalhe.antesDeImprimir = [linhas, atual](Banda& b, int) {
    const ParcelaJuros& l = (*linhas)[*atual];
    const QString valores[] = {l.documento, milhar(l.saldo), milhar(l.acrescimo), l.vencimento.toString(QStringLiteral("dd/MM/yyyy")),
                               QString::number(l.atraso), milhar(l.acrescimo + l.saldo)};
    // Cells are looked up by column name, so a name missing from the band would break this. The
    // total cell is balance plus addition: 100.00 and 2.50 show 102.50.
    for (int i = 0; i < 6; ++i) b.elemento(QLatin1String(kColunas[i].nome))->texto = valores[i];
    return true;
  };
  sub.filhas.push_back(std::move(detalhe));
  r.add(std::move(sub));

  Currency acrescimos, saldos;
  // Sums the same filtered copy the detail prints, so the totals match the visible lines; with
  // none they stay at zero.
  for (const ParcelaJuros& l : *linhas) {
    acrescimos += l.acrescimo;
    saldos += l.saldo;
  }
  Banda sumario = banda("QRBand4", TipoBanda::Sumario, 16);
  sumario.add(texto(QStringLiteral("QRLblTotais"), QRectF(0, 2, 120, 12), QStringLiteral("Totais --->"), kNegrito));
  // The positions and widths repeat those of the Valor, Acréscimo and Total columns, and must
  // change with them to stay aligned.
  sumario.add(texto(QStringLiteral("SOMA_VALOR"), QRectF(125, 2, 90, 12), milhar(saldos), kNegrito, Qt::AlignRight));
  sumario.add(texto(QStringLiteral("SOMA_ACRESCIMO"), QRectF(220, 2, 90, 12), milhar(acrescimos), kNegrito, Qt::AlignRight));
  sumario.add(texto(QStringLiteral("SOMA_TOTAL"), QRectF(490, 2, 100, 12), milhar(acrescimos + saldos), kNegrito, Qt::AlignRight));
  r.add(std::move(sumario));
  return r;
}
