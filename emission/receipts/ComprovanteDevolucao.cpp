/*
 * Turns the return on screen into a printed slip in three steps. devolucaoDaVenda copies the
 * sale's state into a plain DevolucaoRecibo, textoComprovanteDevolucao composes that into a
 * ReciboComposto for the configured brand, and ImprimirComprovanteDevolucao40Colunas sends it
 * between opening and closing the port. Composing needs only the configuration and the copied
 * data, so it can run without a printer.
 */
#include "emission/receipts/ComprovanteDevolucao.h"

#include "domain/model/ImpostosNF.h"
#include "domain/model/ItemNF.h"
#include "domain/model/DocumentosVenda.h"
#include "emission/receipts/CabecalhoEmpresa.h"
#include "emission/receipts/EstacaoImpressao.h"
#include "emission/receipts/FormatacaoRecibo.h"
#include "platform/posprinter/Operacoes.h"
#include "sale/state/EstadoPrincipal.h"

namespace {

using posprinter::valorSeguroMarcacao;

const QString kHifens(48, QLatin1Char('-'));
const QString kBrancos(48, QLatin1Char(' '));
const QString kAssinatura = QStringLiteral("    ----------------------------------------    ");
const QString kSemValor = QStringLiteral("**  S E M  V A L O R  F I S C A L  **");
const QString kTituloDevolucao = QStringLiteral("DEVOLUCAO DE CLIENTE");
const QString kCaption = QStringLiteral("Impressão comprovante devolução");
// At 57 characters this heading is wider than the 48 columns of the rules, so DARUMA and EPSON
// wrap it in the c tag and BEMATECH prints it with type 1, as it does the items.
const QString kColunas = QStringLiteral("Item Cod. Descricao              Qtde Un VlrUnit   VlrTot");

QString bloco(const QString& marca, const DevolucaoRecibo& d) {
  QString r;
  int n = 0;
  for (const ItemRecibo& i : d.itens) r += linhaItemRecibo(marca, ++n, i);
  return r;
}

QString linhaTotal(const DevolucaoRecibo& d) {
  return "Total R$ " + d.total.toString(2, false) + "   NF-e de devolucao: " + valorSeguroMarcacao(d.numeroVenda);
}

QString linhaCredito(const DevolucaoRecibo& d) { return "Credito gerado no valor de R$ " + d.credito.toString(2, false); }

// DARUMA and EPSON: the entries of the list, joined by CR LF.
QString entradas(const QString& m, const ConfiguracaoRecibos& c, const DevolucaoRecibo& d, posprinter::BibliotecaBematech& semUso) {
  const bool daruma = m == QLatin1String("DARUMA");
  const QString cliente = valorSeguroMarcacao(d.cliente), data = valorSeguroMarcacao(d.data);
  // The list starts with the issuer's header; the entries after it follow the order on paper,
  // because join only puts CR LF between them.
  QStringList l{MontarCabecalhoEmpresaCupom(m, c.emitente, semUso)};
  if (daruma)
    l << "<ce>" + kSemValor + "</ce><l></l><ce>" + kTituloDevolucao + "</ce><l></l>Data: " + data + "<l></l>Cliente: " + cliente +
             "<l></l><c>" + kColunas + "</c><l></l>" + kHifens;
  else
    l << "<ce><c>**S E M  V A L O R  F I S C A L**</c></ce>\n\n<ce>" + kTituloDevolucao + "</ce>\n\nData...: " + data +
             "\nCliente: " + cliente + "\n<c>" + kColunas + "</c>\n" + kHifens;
  l << bloco(m, d) << kHifens << linhaTotal(d);
  // A zero credit leaves the line out altogether; it does not print a value of zero.
  if (d.credito > Currency()) l << linhaCredito(d);
  l << kBrancos << kAssinatura << QStringLiteral("                   Visto                        ") << kBrancos << kBrancos;
  // Four more near-empty lines for DARUMA, placed before the cut tag so that they come out on this
  // slip.
  if (daruma) l << " " << " " << " " << " ";
  l << QStringLiteral("<gui></gui>");
  return l.join(QStringLiteral("\r\n"));
}

}  // namespace

// Copies what the slip needs out of the sale. A missing list, recipient or totals object is
// skipped and leaves its field at the default, and null items are passed over.
DevolucaoRecibo devolucaoDaVenda(const EstadoPrincipal& e, int casasQtd, int casasPreco) {
  DevolucaoRecibo d;
  if (e.listas.listaDeItensNF)
    for (const auto& i : *e.listas.listaDeItensNF)
      if (i)
        d.itens.push_back({i->_codigo, i->_descricao, i->_unidade, FormatarCasasDecimais(casasQtd, i->_quantidade),
                           FormatarCasasDecimais(casasPreco, i->_precoUnitario), i->_precoTotal.toString(2, false)});
  d.data = e.emissao.dataServidorTexto;
  if (e.dest) d.cliente = e.dest->_CODIGO + " - " + e.dest->_xNome;
  d.numeroVenda = e.numeroDaNota;
  if (e.totaisNF) d.total = e.totaisNF->_vTotalNF;
  // The credit is the whole total, set and not added up: with a total of 150 and two references
  // that give credit, it is 150 and not 300. This has to come after the total is filled in.
  const auto& refs = e.listas.listaDeReferenciamento;
  if (refs)
    for (const auto& r : *refs)
      if (r && r->_gerarCredito) d.credito = d.total;
  return d;
}

ReciboComposto textoComprovanteDevolucao(const ConfiguracaoRecibos& c, const DevolucaoRecibo& d) {
  ReciboComposto r;
  const QString& m = c.modeloImpressora;
  // The header function takes a Bematech library for any brand; a local one satisfies it, so no
  // station is needed here.
  posprinter::BibliotecaBematech semUso;
  if (m == QLatin1String("DARUMA") || m == QLatin1String("EPSON")) {
    r.texto(entradas(m, c, d, semUso));
  } else if (m == QLatin1String("BEMATECH")) {
    // BEMATECH has no tags in this slip: letter types go as arguments, which is why the text is
    // split into pieces, and the cut is a step of its own.
    r.texto(NomeEmpresaBematech(c.emitente), 2, 1);
    r.texto(LinhasEmpresaBematech(c.emitente) + CentralizarTexto(48, kSemValor) + "\n\n" + CentralizarTexto(48, kTituloDevolucao) +
            "\n\nData: " + valorSeguroMarcacao(d.data) + "\nCliente: " + valorSeguroMarcacao(d.cliente) + '\n');
    r.texto(CentralizarTexto(48, kColunas) + '\n', 1);
    r.texto(CentralizarTexto(48, kHifens) + '\n');
    r.texto(bloco(m, d), 1);
    r.texto(kHifens + '\n' + linhaTotal(d) + '\n' + (d.credito > Currency() ? linhaCredito(d) + '\n' : QString()) + kBrancos + '\n' +
            kAssinatura + "\n Visto\n");
    r.corte();
  }
  return r;
}

bool ImprimirComprovanteDevolucao40Colunas(EstacaoImpressao& e, const DevolucaoRecibo& d) {
  const ConfiguracaoRecibos c = e.configuracao();
  const QString& m = c.modeloImpressora;
  // With no model, or on ELGINI9, there is nothing to print, which counts as success, and the port
  // stays untouched.
  if (m.isEmpty() || m == QLatin1String("ELGINI9")) return true;
  e.prepararCanais(c);
  TNEGImpressorasNFC::abrirPortaImpressora(e, c.atendRequisito(), m, c.porta, c.velocidade);
  const ReciboComposto r = textoComprovanteDevolucao(c, d);
  // An empty slip, as SPOOLER gets, is not sent and takes the value 1, the success code tested
  // below.
  const int resultado = r.vazio() ? 1 : enviarRecibo(e, m, r);
  TNEGImpressorasNFC::fecharPortaImpressora(e, true, m, c.porta);
  // DARUMA has its own message routine, so its success is judged here by comparing with 1; the
  // other brands return the verdict of VerificarRetornoImpressora.
  if (m == QLatin1String("DARUMA")) {
    MostrarRetornoDaruma(resultado, QStringLiteral("Impressora Daruma"));
    return resultado == 1;
  }
  return VerificarRetornoImpressora(resultado, m, kCaption, true, e.ultimoErro());
}
