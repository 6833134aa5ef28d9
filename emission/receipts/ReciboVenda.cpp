/*
 * Prints the 40-column receipt given to a customer for payments on a sale. The documents paid and
 * the customer's name are read from the database first, then passed to the printing function,
 * which composes plain lines and wraps them in the brand's markup. Composition does not touch the
 * printer, so the layout can be checked without a device. Printing pulses the drawer, closes the
 * port, waits, reopens it as the station requires, sends the receipt and closes again.
 */
#include "emission/receipts/ReciboVenda.h"

#include <QThread>

#include "platform/helpers/RotinasTexto.h"
#include "platform/helpers/ValorPorExtenso.h"
#include "domain/model/DOMPessoa.h"
#include "domain/neg/NEGPessoa.h"
#include "emission/receipts/CabecalhoEmpresa.h"
#include "emission/receipts/EstacaoImpressao.h"
#include "emission/receipts/FormatacaoRecibo.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/posprinter/Operacoes.h"

namespace {

using posprinter::valorSeguroMarcacao;

QString valor(Currency v) { return v.toString(2, false); }

// Blanks around the number are accepted. Empty, non-numeric or out-of-range text gives `seNao`
// rather than an error.
int inteiro(const QString& t, int seNao) {
  bool ok = false;
  const int n = t.trimmed().toInt(&ok);
  return ok ? n : seNao;
}

// The means printed, in order; the bank slip is not among them.
QStringList formas(const ReciboVenda& r) {
  // Transfer and deposit share one line with their sum. A means with a zero or negative amount is
  // left out.
  const std::pair<const char*, Currency> kFormas[] = {{"Dinheiro.........: ", r.dinheiro},
                                                      {"Cheque ..........: ", r.cheque},
                                                      {"Credito..........: ", r.credito},
                                                      {"Cartao...........: ", r.cartao},
                                                      {"Deposito/Pix.....: ", r.transferencia + r.deposito}};
  QStringList l;
  for (const auto& [rotulo, v] : kFormas)
    if (v > Currency()) l << CentralizarTexto(40, QLatin1String(rotulo) + valor(v));
  return l;
}

// The first three fields take 12, 11 and 13 columns, so the value starts in column 37, under VALOR
// in the heading of linhasReciboVenda. Widths and heading must change together.
QString documento(const DocumentoReciboVenda& d) {
  return CompletarComEspacos(valorSeguroMarcacao(d.lancamento), 12, 1) + CompletarComEspacos(d.emissao.toString("dd/MM/yyyy"), 11, 1) +
         CompletarComEspacos(valorSeguroMarcacao(d.documento), 13, 1) + d.pagamento.toString(2, true);
}

// The lines from the fifth, each with its end: the brands that skip the header's first four.
QString aPartirDaQuinta(const QStringList& l, const QString& fim) {
  QString r;
  for (qsizetype i = 4; i < l.size(); ++i) r += l[i] + fim;
  return r;
}

}  // namespace

std::vector<DocumentoReciboVenda> documentosReciboVenda(db::Connection& c, const ReciboVenda& r) {
  const QString nl = c.dialect().noLock();
  // Joins two sources: the items recorded for the receipt, and the instalments of the sale whose
  // entry has a cdConvenio. The second has no receipt item to read, so it uses the issue date as
  // due date too and zero for surcharge and discount. Union All keeps equal rows from both sides.
  // Each %1 takes the dialect's lock hint after a table alias.
  db::Query q(c, QStringLiteral("Select I.dsLancamento, I.dsDocumento, I.vlPagamento, I.dtEmissao_Doc, I.dtVencimento_Doc, "
                                "I.vlAcrescimo, I.vlDesconto From Recibo R%1 Inner Join IteRecibo I%1 On R.nrRecibo = I.nrRecibo "
                                "Where R.nrRecibo = :N_RECIBO "
                                "Union All Select P.dsLancamento, P.dsDocumento, P.vlValor as vlPagamento, L.dtEmissao as dtEmissao_Doc, "
                                "L.dtEmissao as dtVencimento_Doc, 0 as vlAcrescimo, 0 as vlDesconto From Parcela P%1 Inner Join Lancto L%1 "
                                "On P.cdPessoa = L.cdPessoa and P.dsStatus = L.dsStatus and P.dsLancamento = L.dsLancamento "
                                "Where P.dsLancamento = :lancamento and P.cdPessoa = :cdPessoa and P.dsStatus = :status "
                                "and L.cdConvenio is not null")
                     .arg(nl));
  // A receipt number that cannot be read is bound as 0 and a customer code as -1, so the query
  // still runs.
  q.bind(QStringLiteral("N_RECIBO"), inteiro(r.numeroRecibo, 0))
      .bind(QStringLiteral("lancamento"), r.numeroVenda)
      .bind(QStringLiteral("cdPessoa"), inteiro(r.codigoCliente, -1))
      .bind(QStringLiteral("status"), r.statusVenda)
      .exec();
  std::vector<DocumentoReciboVenda> l;
  while (q.next())
    l.push_back({q.text(QStringLiteral("dsLancamento")), q.text(QStringLiteral("dsDocumento")), q.currency(QStringLiteral("vlPagamento")),
                 q.currency(QStringLiteral("vlAcrescimo")), q.currency(QStringLiteral("vlDesconto")),
                 q.date(QStringLiteral("dtEmissao_Doc")), q.date(QStringLiteral("dtVencimento_Doc"))});
  return l;
}

// Prefers razaoSocial and falls back to nome. The result is empty for an unreadable or negative
// code and for a customer that is not found.
QString nomeClienteRecibo(db::Connection& c, const QString& codigo) {
  const int n = inteiro(codigo, -1);
  if (n < 0) return {};
  const auto cliente = TNEGCliente::getCliente(c, n, false);
  if (!cliente) return {};
  return cliente->razaoSocial.isEmpty() ? cliente->nome : cliente->razaoSocial;
}

QString extensoReciboVenda(Currency total) { return ExtensoSeCouber(total); }

// Builds the whole receipt without markup, one entry per printed line. The company header must
// come first, because textoReciboVenda skips entries by position for some brands.
QStringList linhasReciboVenda(const ConfiguracaoRecibos& c, const ReciboVenda& r, const QString& nomeCliente,
                              const std::vector<DocumentoReciboVenda>& documentos) {
  QStringList l = MontarCabecalhoEmpresaTexto(c.emitente).split(QLatin1Char('\n'));
  // A header ending in a line break leaves an empty last entry after the split; dropping it avoids
  // an extra blank line.
  if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
  l << QStringLiteral(" ") << "RECIBO      n:  " + valorSeguroMarcacao(r.numeroRecibo) + "      Emissao: " + valorSeguroMarcacao(r.data)
    << QStringLiteral(" ");
  const QString extenso = extensoReciboVenda(r.total());
  // When no amount in words is returned, the line is left out instead of printed blank.
  if (!extenso.isEmpty()) l << extenso;
  l << QStringLiteral(" ") << QStringLiteral(" ") << "Recebi(emos) de(a) " + valorSeguroMarcacao(nomeCliente)
    << QStringLiteral(", a importância líquida acima discriminada.") << QStringLiteral("Correspondente à Recebimento de Título(s), ")
    << QStringLiteral("para clareza firmo o presente.             ") << QStringLiteral(" ")
    << CentralizarTexto(40, QStringLiteral("FORMA DE PAGAMENTO: ")) << formas(r) << QStringLiteral(" ")
    << QStringLiteral("LANCAMENTO  EMISSAO    DOCUMENTO    VALOR");
  for (const DocumentoReciboVenda& d : documentos) l << documento(d);
  l << QStringLiteral(" ") << CentralizarTexto(40, QStringLiteral("Documento sem valor fiscal")) << QStringLiteral(" ")
    << QStringLiteral(" ") << CentralizarTexto(40, QString(35, QLatin1Char('-'))) << QStringLiteral("                RESPONSAVEL")
    << QStringLiteral(" ") << QString(41, QLatin1Char('-')) << CentralizarTexto(40, "Usuario: " + valorSeguroMarcacao(c.operador()));
  return l;
}

// DARUMA and EPSON receive every line, while BEMATECH, ELGINI9 and SPOOLER start at the fifth. A
// brand not listed gets an empty receipt, which the caller recognises with vazio().
ReciboComposto textoReciboVenda(const QString& m, const QStringList& linhas) {
  ReciboComposto r;
  QString s;
  for (const QString& x : linhas) s += x + QStringLiteral("\r\n");
  if (m == QLatin1String("DARUMA")) {
    r.texto("<sn>1</sn>" + s + "<l></l>");
    r.texto(QStringLiteral(" <l></l>"));
    r.texto(QStringLiteral("<sl>1</sl><gui></gui>"));
  } else if (m == QLatin1String("EPSON")) {
    r.texto(s + "\n<gui></gui>");
  } else if (m == QLatin1String("BEMATECH")) {
    // Each line is its own condensed block and so its own library call; a failure stops the
    // receipt at that line, before the cut.
    for (qsizetype i = 4; i < linhas.size(); ++i) r.texto(linhas[i] + '\n', 1);
    r.corte();
  } else if (m == QLatin1String("ELGINI9") || m == QLatin1String("SPOOLER")) {
    // SPOOLER takes the same markup as ELGINI9 rather than printing nothing.
    r.texto(aPartirDaQuinta(linhas, QStringLiteral("\n")) + QString(4, QLatin1Char('\n')) + "</corte_parcial></zera>");
  }
  return r;
}

// True only if the receipt was printed on a known brand. For a brand without a layout nothing is
// sent, and VerificarRetornoImpressora then answers false without a message.
bool ImprimirReciboVenda40Colunas(EstacaoImpressao& e, const ReciboVenda& r, const QString& nomeCliente,
                                  const std::vector<DocumentoReciboVenda>& documentos) {
  const ConfiguracaoRecibos c = e.configuracao();
  const QString& m = c.modeloImpressora;
  // Must come before the drawer, which may be the first use of a channel that has not been given
  // its port.
  e.prepararCanais(c);
  AbrirGavetaDinheiro(e, m);
  const ReciboComposto texto = textoReciboVenda(m, linhasReciboVenda(c, r, nomeCliente, documentos));
  TNEGImpressorasNFC::fecharPortaImpressora(e, true, m, c.porta);
  QThread::msleep(500);  // the drawer's pulse ends before the receipt starts
  // Opens the port only when the station requires it; otherwise the receipt relies on the port set
  // by prepararCanais. The close after sending is unconditional.
  TNEGImpressorasNFC::abrirPortaImpressora(e, c.atendRequisito(), m, c.porta, c.velocidade);
  const int resultado = texto.vazio() ? 1 : enviarRecibo(e, m, texto);
  TNEGImpressorasNFC::fecharPortaImpressora(e, true, m, c.porta);
  // DARUMA needs its own check because VerificarRetornoImpressora answers false for it whatever
  // the code.
  if (m == QLatin1String("DARUMA")) {
    MostrarRetornoDaruma(resultado);
    return resultado == 1;
  }
  return VerificarRetornoImpressora(resultado, m, QStringLiteral("Recibo"), true, e.ultimoErro());
}
