/*
 * Composes the purchase summary as printer text for the configured brand, with the same content in
 * each layout: company header, billing sentence, instalment table, the customer's declaration and
 * the signature line. textoResumoCompra builds the shared phrases once with faturamento, parcelas
 * and confirmacao, then places them between the brand's own tags or style arguments. Nothing is
 * printed here; the caller receives the composed receipt.
 */
#include "emission/receipts/ResumoCompra.h"

#include "emission/receipts/CabecalhoEmpresa.h"
#include "emission/receipts/FormatacaoRecibo.h"
#include "platform/posprinter/BibliotecasFabricantes.h"
#include "platform/posprinter/Operacoes.h"

namespace {

using posprinter::valorSeguroMarcacao;

const QString kHifens(48, QLatin1Char('-'));
const QString kAssinatura(38, QLatin1Char('_'));
const QString kCabecalhoParcelas = QStringLiteral("Parc. Vencimento       Valor                    ");

// A zero or negative down payment reads as "sem entrada". The count comes from quantidadeParcelas,
// not from the size of `parcelas`, so the caller must keep the two in agreement.
QString faturamento(const ResumoCompra& r) {
  const QString n = QString::number(r.quantidadeParcelas);
  if (r.valorPagoAvista <= Currency()) return "Faturado com " + n + " parcelas sem entrada";
  return "Faturado com " + n + " parcelas com entrada de " + r.valorPagoAvista.toString(2, false);
}

// `fim` is the brand's line end, a tag on DARUMA and a newline elsewhere. Two digits, 4 spaces, a
// 10-character date and 7 spaces put the value after 23 columns, exactly under "Valor" in
// kCabecalhoParcelas; change both together.
QString parcelas(const ResumoCompra& r, const QString& fim) {
  QString t;
  int k = 0;
  for (const ParcelaResumo& p : r.parcelas)
    t += QStringLiteral("%1").arg(++k, 2, 10, QLatin1Char('0')) + "    " + p.vencimento.toString(QStringLiteral("dd/MM/yyyy")) +
         "       " + p.valor.toString(2, false) + fim;
  return t;
}

QString confirmacao(const ResumoCompra& r) {
  return "Eu, " + valorSeguroMarcacao(r.codigoCliente) + "-" + valorSeguroMarcacao(r.nomeCliente) + ", confirmo ter efetuado a compra acima";
}

}  // namespace

ReciboComposto textoResumoCompra(const ConfiguracaoRecibos& c, const ResumoCompra& r) {
  ReciboComposto x;
  // The empty receipt tells the caller that there is nothing to print.
  if (r.temPedidoImportado) return x;
  const QString& m = c.modeloImpressora;
  // Fills the header function's signature; the BEMATECH branch builds its header with other
  // functions.
  posprinter::BibliotecaBematech semUso;
  const QString numero = valorSeguroMarcacao(r.numeroDaNota), data = valorSeguroMarcacao(r.dataHoraEmissao);
  const QString contato = valorSeguroMarcacao(c.linhaContato), B = faturamento(r), eu = confirmacao(r);
  const QString LL = QStringLiteral("<l></l>");
  if (m == QLatin1String("DARUMA")) {
    x.texto(MontarCabecalhoEmpresaCupom(m, c.emitente, semUso) + "<b><ce>RESUMO DA COMPRA</ce></b><l></l>" + "<ce>" + B + "</ce><l></l>" +
            "<b>Numero:" + numero + "</b> " + "<c>Serie:01 Emissao:" + data + "</c><l></l>" + kHifens + LL + kCabecalhoParcelas + LL +
            kHifens + LL + parcelas(r, LL) + kHifens + "<sl>02</sl>" + eu + "<sl>03</sl>" + "<ce>" + kAssinatura + "</ce><l></l>" +
            "<ce>Assinatura</ce><sl>02</sl>" + kHifens + LL + "<ce><c>" + contato + "</ce></c><sl>4</sl><gui></gui>");
  } else if (m == QLatin1String("EPSON")) {
    x.texto(MontarCabecalhoEmpresaCupom(m, c.emitente, semUso) + "<c><b><ce>RESUMO DA COMPRA</ce></b>\n" + "<ce>" + B + "</ce>\n" +
            "<b>Numero:" + numero + "</b> " + "Serie:01 Emissao:" + data + "\n" + kHifens + "\n" + kCabecalhoParcelas + "\n" + kHifens +
            "\n" + parcelas(r, "\n") + kHifens + "\n\n" + eu + "\n\n\n" + "<ce>" + kAssinatura + "</ce>\n" + "<ce>Assinatura</ce>\n\n" +
            kHifens + "\n" + "<ce>" + contato + "</ce></c>");
    x.texto(QStringLiteral("<gui></gui>"));
  } else if (m == QLatin1String("BEMATECH")) {
    // BEMATECH has no tags here: the style goes in the arguments, so each change of style needs
    // its own texto call, and centring is done by padding to 48 columns.
    x.texto(NomeEmpresaBematech(c.emitente), 2, 1);
    x.texto(LinhasEmpresaBematech(c.emitente) + "\n\n", 2);
    x.texto(CentralizarTexto(48, QStringLiteral("RESUMO DA COMPRA")) + "\n\n", 2, 1);
    x.texto(CentralizarTexto(48, B) + "\n" + CentralizarTexto(48, "Numero:" + numero + " Serie:01 Emissao:" + data) + "\n" + kHifens +
                "\n" + kCabecalhoParcelas + "\n" + kHifens + "\n" + parcelas(r, "\n") + kHifens + "\n\n" + eu + "\n\n\n" +
                CentralizarTexto(48, kAssinatura) + "\n" + CentralizarTexto(48, QStringLiteral("Assinatura")) + "\n\n" + kHifens + "\n" +
                CentralizarTexto(48, contato),
            2);
    x.corte();
  } else if (m == QLatin1String("ELGINI9") || m == QLatin1String("SPOOLER")) {
    // Five line feeds come before the cut tag, so that the contact line is past the cutter.
    x.texto(MontarCabecalhoEmpresaCupom(m, c.emitente, semUso) + "<c><n><ce>RESUMO DA COMPRA</ce></n>\n" + "<ce>" + B + "</ce>\n" +
            "<n>Numero:" + numero + "</n> " + "Serie:01 Emissao:" + data + "\n" + kHifens + "\n" + kCabecalhoParcelas + "\n" + kHifens +
            "\n" + parcelas(r, "\n") + kHifens + "\n\n" + eu + "\n\n\n" + "<ce>" + kAssinatura + "</ce>\n" + "<ce>Assinatura</ce>\n\n" +
            kHifens + "\n" + "<ce>" + contato + "</ce></c>" + QString(5, '\n') + "</corte_parcial></zera>");
  }
  // A brand that matched no branch leaves `x` empty.
  return x;
}
