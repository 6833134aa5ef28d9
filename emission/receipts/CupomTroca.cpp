/*
 * Composes and prints exchange slips. ImprimirCupomTroca takes the settings once, opens the port
 * and goes through the items; for each, corpo builds the body lines and textoSlip48 sets them in
 * the brand's markup between the company header and the operator's name. The port is opened once
 * for the whole batch and closed after the loop, whether it ended normally or early.
 */
#include "emission/receipts/CupomTroca.h"

#include "platform/helpers/RotinasTexto.h"
#include "emission/receipts/CabecalhoEmpresa.h"
#include "emission/receipts/EstacaoImpressao.h"
#include "emission/receipts/FormatacaoRecibo.h"
#include "platform/posprinter/BibliotecasFabricantes.h"
#include "platform/posprinter/Operacoes.h"

namespace {

using posprinter::valorSeguroMarcacao;

const QString kTitulo = QStringLiteral("Cupom de Troca");
// 44 columns; the terms lines in corpo are padded to the same width, except the last of each text.
const QString kHifens(44, QLatin1Char('-'));

QStringList corpo(const ConfiguracaoRecibos& c, const CupomTroca& t, const ItemTroca& i) {
  QStringList l{QStringLiteral(" "), "Lancamento: " + valorSeguroMarcacao(t.numeroVenda), kHifens, QStringLiteral("Codigo Descricao"), kHifens,
                CompletarComEspacos(valorSeguroMarcacao(i.codigo), 6, 1) + ' ' + valorSeguroMarcacao(i.descricao).toUpper(), kHifens,
                QStringLiteral(" ")};
  // The issuer's CNPJ must be in the list exactly as the settings write it; otherwise the 15-day
  // terms apply.
  if (t.cnpjsTrocaSeteDias.contains(c.emitente.cnpj))
    l << QStringLiteral("O prazo para TROCA e de 07 dias corridos,   ") << QStringLiteral("mediante apresentacao da nota fiscal ou     ")
      << QStringLiteral("desse CUPOM DE TROCA.");
  else
    l << QStringLiteral("O prazo para TROCA e de 15 dias, mediante   ") << QStringLiteral("apresentacao da nota fiscal ou desse CUPOM  ")
      << QStringLiteral("DE TROCA.");
  return l;
}

// Puts `antes` and `depois` around each line, the last one included, so the result already ends in
// a line break when `depois` does. An empty list gives an empty string.
QString juntar(const QStringList& l, const QString& antes, const QString& depois) {
  QString r;
  for (const QString& x : l) r += antes + x + depois;
  return r;
}

}  // namespace

ReciboComposto textoSlip48(const ConfiguracaoRecibos& c, const QString& titulo, const QString& D, const QStringList& l) {
  ReciboComposto r;
  const QString& m = c.modeloImpressora;
  // The operator's name is made safe for markup here, while title, date and body lines go in
  // unchanged; callers must prepare those, as corpo does for the sale and item values.
  const QString U = valorSeguroMarcacao(c.operador());
  // Needed only as an argument of the header builder; the BEMATECH branch composes its company
  // lines without it.
  posprinter::BibliotecaBematech semUso;
  if (m == QLatin1String("DARUMA")) {
    r.texto(MontarCabecalhoEmpresaCupom(m, c.emitente, semUso) + "<b><ce>" + titulo + "</ce></b><sl>02</sl>" + "<ce>" + D +
            "</ce><sl>02</sl> " + " " + juntar(l, {}, "\r\n") + "<sl>02</sl>" + kHifens + "<l></l>" + "<ce>Usuario: " + U +
            "</ce><l></l>" + "<sl>4</sl><gui></gui>");
  } else if (m == QLatin1String("EPSON")) {
    r.texto(MontarCabecalhoEmpresaCupom(m, c.emitente, semUso) + "\n<b><ce>" + titulo + "</ce></b>\n\n<ce>" + D + "</ce>\n\n" +
            juntar(l, {}, "\n") + kHifens + "\n<ce>Usuario: " + U + "</ce>\n<gui></gui>");
  } else if (m == QLatin1String("BEMATECH")) {
    QString corpoCentrado;
    for (const QString& x : l) corpoCentrado += CentralizarTexto(48, x) + '\n';
    r.texto(NomeEmpresaBematech(c.emitente), 2, 1);
    r.texto(LinhasEmpresaBematech(c.emitente) + '\n' + CentralizarTexto(48, titulo) + "\n\n" + CentralizarTexto(48, D) + "\n\n" +
                corpoCentrado + kHifens + '\n' + CentralizarTexto(48, "Usuario: " + U) + "\n\r",
            2);
    r.corte();
  } else if (m == QLatin1String("ELGINI9") || m == QLatin1String("SPOOLER")) {
    r.texto(MontarCabecalhoEmpresaCupom(m, c.emitente, semUso) + "\n<CE> " + titulo + "</CE>\n<CE> " + D + "</CE>\n\n" +
            juntar(l, "<CE> ", "</CE>\n") + "</linha_simples>" + "Usuario: " + U + QString(5, '\n') + " </corte_parcial></zera>");
  }
  return r;
}

ReciboComposto textoCupomTroca(const ConfiguracaoRecibos& c, const CupomTroca& t, const ItemTroca& item, const QString& D) {
  return textoSlip48(c, kTitulo, D, corpo(c, t, item));
}

void ImprimirCupomTroca(EstacaoImpressao& e, const CupomTroca& t, const std::function<QDateTime()>& relogio) {
  const ConfiguracaoRecibos c = e.configuracao();
  // Leaves before the port is opened, so nothing has to be closed.
  if (c.modeloImpressora.isEmpty() || t.itens.empty()) return;
  e.prepararCanais(c);
  TNEGImpressorasNFC::abrirPortaImpressora(e, c.atendRequisito(), c.modeloImpressora, c.porta, c.velocidade);
  for (const ItemTroca& i : t.itens) {
    // The clock is read for each slip, so slips of one batch can show different times.
    const ReciboComposto r = textoCupomTroca(c, t, i, relogio().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    // A brand without markup gives an empty slip; the loop ends, but the port is still closed
    // below.
    if (r.vazio()) break;
    const int resultado = enviarRecibo(e, c.modeloImpressora, r);
    if (c.modeloImpressora == QLatin1String("DARUMA")) MostrarRetornoDaruma(resultado);
    // One failure is told once: the next slips would fail the same way.
    else if (!VerificarRetornoImpressora(resultado, c.modeloImpressora, QStringLiteral("Cupom de Troca"), true, e.ultimoErro()))
      break;
    // DARUMA reports its result after each slip, success included, so this test is what stops its
    // batch after a failure.
    if (resultado != 1) break;
  }
  TNEGImpressorasNFC::fecharPortaImpressora(e, true, c.modeloImpressora, c.porta);
}
