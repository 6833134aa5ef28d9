/*
 * Composes and prints the slip listing the goods given up when a sale is cancelled.
 * ImprimirCancelamentoNFCe takes one snapshot of the configuration and one reading of the clock,
 * opens the port, chooses the channel by printer model, reports the result and closes the port.
 * textoCancelamentoNFCe supplies the text in the markup of the given brand. BEMATECH goes another
 * way: its slip is a list of blocks, each with its own letter type, sent one after another and
 * then cut by a separate call.
 */
#include "emission/receipts/ComprovanteCancelamento.h"

#include "emission/receipts/CabecalhoEmpresa.h"
#include "emission/receipts/EnvioRecibo.h"
#include "emission/receipts/EstacaoImpressao.h"
#include "emission/receipts/FormatacaoRecibo.h"
#include "platform/posprinter/Operacoes.h"

namespace {

const QString kTitulo = QStringLiteral("Cancelamento total dos itens da NFC-e");
const QString kResponsavel = QStringLiteral("Responsavel pelo cancelamento");
const QString kHifens(48, QLatin1Char('-'));
const QString kTraco(41, QLatin1Char('-'));

// Numbers the items from 1 in list order, so three items reach linhaItemRecibo as 1, 2 and 3.
QString bloco(const QString& marca, const CancelamentoNFCe& k) {
  QString r;
  int n = 0;
  for (const ItemRecibo& i : k.itens) r += linhaItemRecibo(marca, ++n, i);
  return r;
}

QString total(const CancelamentoNFCe& k) { return AlinharRotuloValor(47, QStringLiteral("Total da NFC-e R$ "), k.totalProdutos); }

bool ehComponente(const QString& m) { return m == QLatin1String("ELGINI9") || m == QLatin1String("SPOOLER"); }

// BEMATECH's four blocks: letter type and text.
std::vector<std::pair<int, QString>> blocosBematech(const ConfiguracaoRecibos& c, const CancelamentoNFCe& k, const QString& d,
                                                    const QString& cabecalho) {
  // The order of the blocks is the order on paper. Only the item block uses letter type 1.
  // Centring is done by CentralizarTexto over 48 columns instead of by tags, and no block holds a
  // cut.
  return {{2, cabecalho + "\n\n"},
          {2, CentralizarTexto(48, kTitulo) + '\n' + kHifens + '\n'},
          {1, bloco("BEMATECH", k)},
          {2, kHifens + '\n' + total(k) + "\n\n" + CentralizarTexto(48, kTraco) + '\n' + CentralizarTexto(48, kResponsavel) + '\n' +
                  CentralizarTexto(48, d) + "\n\n" +
                  CentralizarTexto(48, "Usuario: " + posprinter::valorSeguroMarcacao(c.operador())) + "\n\n"}};
}

}  // namespace

QString textoCancelamentoNFCe(const QString& marca, const ConfiguracaoRecibos& c, const CancelamentoNFCe& k, const QString& d,
                              const QString& cabecalho) {
  // The operator's name is free text that lands between tags, so it passes through
  // valorSeguroMarcacao first.
  const QString u = posprinter::valorSeguroMarcacao(c.operador());
  if (marca == QLatin1String("DARUMA"))
    return cabecalho + "<b><ce>" + kTitulo + "</ce></b><l></l>" + kHifens + "<l></l>" + bloco(marca, k) + kHifens + "<l></l>" +
           total(k) + "<sl>02</sl><ce>" + kTraco + "</ce><l></l><b><ce>" + kResponsavel + "</ce></b><l></l><ce>" + d +
           "</ce><sl>02</sl><ce>Usuario: " + u + "</ce><l></l><sl>4</sl><gui></gui>";
  if (marca == QLatin1String("EPSON"))
    return cabecalho + "<b><ce>" + kTitulo + "</ce></b>\n" + kHifens + '\n' + bloco(marca, k) + kHifens + '\n' + total(k) +
           "\n\n<ce>" + kTraco + "</ce>\n<b><ce>" + kResponsavel + "</ce></b>\n<ce>" + d + "</ce>\n\n<ce>Usuario: " + u +
           "</ce>\n\n<gui></gui>";
  if (marca == QLatin1String("BEMATECH")) {
    // Joining the blocks drops their letter types; printing therefore walks the blocks themselves
    // and does not use this text.
    QString r;
    for (const auto& b : blocosBematech(c, k, d, cabecalho)) r += b.second;
    return r;
  }
  // Any model not matched above gets this markup. Five line feeds move the paper on before the cut
  // tag.
  return cabecalho + "<n><ce>" + kTitulo + "</ce></n>\n</linha_simples>\n" + bloco(marca, k) + total(k) + "\n\n<ce>" + kTraco +
         "</ce>\n<n><ce>" + kResponsavel + "</ce></n>\n<ce>" + d + "</ce>\n\n<ce>Usuario: " + u + "</ce>" + QString(5, '\n') +
         "</corte_parcial></zera>";
}

void ImprimirCancelamentoNFCe(EstacaoImpressao& e, const CancelamentoNFCe& k, const std::function<QDateTime()>& relogio) {
  // Leaves before the port is touched, so an empty list has no effect on the printer.
  if (k.itens.empty()) return;
  const ConfiguracaoRecibos c = e.configuracao();
  // A reference into the local snapshot c, valid until the function ends.
  const QString& marca = c.modeloImpressora;
  const QString d = relogio().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
  e.prepararCanais(c);
  TNEGImpressorasNFC::abrirPortaImpressora(e, c.atendRequisito(), marca, c.porta, c.velocidade);
  if (marca == QLatin1String("DARUMA")) {
    VerificarImpressoraDaruma(e, false);
    MostrarRetornoDaruma(enviarDaruma(e, textoCancelamentoNFCe(marca, c, k, d, MontarCabecalhoEmpresaCupom(marca, c.emitente, e.bematech))));
  } else if (marca == QLatin1String("EPSON")) {
    const int r = enviarEpson(e, textoCancelamentoNFCe(marca, c, k, d, MontarCabecalhoEmpresaCupom(marca, c.emitente, e.bematech)));
    VerificarRetornoImpressora(r, marca, QStringLiteral("ImprimeTextoTag"), true, e.ultimoErro());
  } else if (marca == QLatin1String("BEMATECH")) {
    int r = 1;
    // The letter type is an argument of the send, so text of two types cannot share one call.
    for (const auto& b : blocosBematech(c, k, d, MontarCabecalhoEmpresaCupom(marca, c.emitente, e.bematech)))
      r = enviarBematech(e, b.second, b.first);
    VerificarRetornoImpressora(r, marca, QStringLiteral("ImprimeTextoTag"), true, e.ultimoErro());
    e.bematech.AcionaGuilhotina(1);
  } else if (ehComponente(marca)) {
    const int r = enviarPeloComponente(e, textoCancelamentoNFCe(marca, c, k, d, MontarCabecalhoEmpresaCupom(marca, c.emitente, e.bematech)));
    VerificarRetornoImpressora(r, marca, QStringLiteral("Imprimir"), true, e.ultimoErro());
  }
  // Every branch comes through here, and so does a model that no branch handles: its port is
  // opened and closed with nothing sent.
  TNEGImpressorasNFC::fecharPortaImpressora(e, true, marca, c.porta);
}
