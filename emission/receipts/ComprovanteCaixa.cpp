/*
 * Prints the voucher of a cash movement, such as an opening or a SANGRIA, or shows it on screen
 * when no printer brand is configured. The entry point copies the configuration, prepares the
 * channels, opens the port and the drawer, and closes the port at the end. In between, each copy
 * is composed as issuer header plus the brand's own body and sent through that brand's channel.
 * The time is read anew for each copy.
 */
#include "emission/receipts/ComprovanteCaixa.h"

#include "platform/helpers/RotinasTexto.h"
#include "emission/receipts/CabecalhoEmpresa.h"
#include "emission/receipts/EnvioRecibo.h"
#include "emission/receipts/EstacaoImpressao.h"
#include "emission/receipts/FormatacaoRecibo.h"
#include "emission/receipts/VisualizadorComprovante.h"
#include "platform/core/NumeroBr.h"
#include "platform/posprinter/Operacoes.h"
#include "platform/ui/MessageService.h"

namespace {

using posprinter::valorSeguroMarcacao;

const QString kHifens(48, QLatin1Char('-'));

// The label and amount share one line of the given width: 47 columns on the printed forms, 48 on
// screen.
QString valorMovimento(const MovimentoCaixa& m, int largura) {
  return AlinharRotuloValor(largura, m.rotulo + QStringLiteral(" R$"), formatarMascara(QStringLiteral("0.00"), m.valor));
}

QString textoDaruma(const ConfiguracaoRecibos& c, const MovimentoCaixa& m, const QString& via, const QString& d) {
  QString t = QStringLiteral("<b><ce>") + m.titulo + QStringLiteral("</ce></b><sl>02</sl>") + "<b><ce>" + via +
              "</ce></b><sl>02</sl>" + "<ce>Numero: " + m.numero + "   " + d + "</ce><sl>02</sl> " + valorMovimento(m, 47);
  // The reason is free text, so it is cleaned before it joins the tags; otherwise a \"<\" typed in
  // it could be read as markup. Without a reason the whole line is left out.
  if (!m.motivo.isEmpty()) t += QStringLiteral("<l></l>Justificativa: ") + valorSeguroMarcacao(m.motivo);
  return t + QStringLiteral("<sl>02</sl>") + kHifens + "<l></l>" + "<ce>Usuario: " + valorSeguroMarcacao(c.operador()) +
         "</ce><l></l>" + "<sl>4</sl><gui></gui>";
}

QString textoEpson(const ConfiguracaoRecibos& c, const MovimentoCaixa& m, const QString& via, const QString& d) {
  QString t = QStringLiteral("\n<b><ce>") + m.titulo + "</ce></b>\n<b><ce>" + via + "</ce></b>\n\n<ce>Numero: " + m.numero +
              "   " + d + "</ce>\n\n" + valorMovimento(m, 47) + '\n';
  if (!m.motivo.isEmpty()) t += QStringLiteral("Justificativa: ") + valorSeguroMarcacao(m.motivo) + '\n';
  return t + '\n' + kHifens + "\n<ce>Usuario: " + valorSeguroMarcacao(c.operador()) + "</ce>\n<gui></gui>";
}

// Uses no tags: centring is done with spaces over 48 columns, and the cut is not part of the text
// but a separate command in imprimirVia.
QString textoBematech(const ConfiguracaoRecibos& c, const MovimentoCaixa& m, const QString& via, const QString& d) {
  QString t = QStringLiteral("\n") + CentralizarTexto(48, m.titulo) + "\n\n" + CentralizarTexto(48, via) + "\n\n" +
              CentralizarTexto(48, QStringLiteral("Numero: ") + m.numero + "   " + d) + "\n\n" + valorMovimento(m, 47) + '\n';
  if (!m.motivo.isEmpty()) t += CentralizarTexto(48, QStringLiteral("Justificativa: ") + valorSeguroMarcacao(m.motivo)) + '\n';
  return t + '\n' + kHifens + '\n' + CentralizarTexto(48, QStringLiteral("Usuario: ") + valorSeguroMarcacao(c.operador())) +
         "\n\r";
}

QString textoComponente(const ConfiguracaoRecibos& c, const MovimentoCaixa& m, bool gerencia, const QString& via,
                        const QString& d) {
  // The manager's copy is more compact, with one line break where the cashier's has two.
  const QString fim = gerencia ? QStringLiteral("\n") : QStringLiteral("\n\n");
  QString t = QStringLiteral("\n<CE> ") + m.titulo + " </CE>\n<CE> " + via + " </CE>\n<CE> Numero: " + m.numero + "   " + d +
              " </CE>" + fim + valorMovimento(m, 47) + fim;
  // Here the title decides, not the reason: a movement that is not an opening gets the
  // Justificativa label even when its reason is empty.
  if (!m.titulo.startsWith(QLatin1String("ABERTURA"))) t += QStringLiteral("Justificativa: ") + valorSeguroMarcacao(m.motivo) + '\n';
  return t + QStringLiteral("</linha_simples>Usuario: ") + valorSeguroMarcacao(c.operador()) + QString(5, '\n') +
         " </corte_parcial></zera>";
}

// Composes and sends one copy; the result of the channel that printed it.
int imprimirVia(EstacaoImpressao& e, const ConfiguracaoRecibos& c, const MovimentoCaixa& m, ViaMovimento via,
                const QString& d) {
  const QString& marca = c.modeloImpressora;
  // For BEMATECH this call already prints the company name, so it has to stay next to the sending
  // of the text; composing a header without sending the rest would leave a lone name on the paper.
  const QString cabecalho = MontarCabecalhoEmpresaCupom(marca, c.emitente, e.bematech);
  const QString texto = textoMovimentoCaixa(marca, c, m, via, d, cabecalho);
  // DARUMA's result is returned unchecked; the entry point shows it once the copies are done. The
  // other channels are checked right here.
  if (marca == QLatin1String("DARUMA")) return enviarDaruma(e, texto);
  if (marca == QLatin1String("EPSON")) {
    const int r = enviarEpson(e, texto);
    // Checked straight after sending, so that ultimoErro still belongs to this copy.
    VerificarRetornoImpressora(r, marca, QStringLiteral("ImprimeTextoTag"), true, e.ultimoErro());
    return r;
  }
  if (marca == QLatin1String("BEMATECH")) {
    const int r = enviarBematech(e, texto);
    VerificarRetornoImpressora(r, marca, QStringLiteral("FormataTX"), true, e.ultimoErro());
    // Cuts after each copy, since the BEMATECH text carries no cut tag of its own. It runs
    // whatever the send returned.
    e.bematech.AcionaGuilhotina(1);
    return r;
  }
  // Reached by ELGINI9 and SPOOLER, the two brands that imprime lets through and that have no
  // branch above.
  const int r = enviarPeloComponente(e, texto);
  VerificarRetornoImpressora(r, marca, QStringLiteral("Imprimir"), true, e.ultimoErro());
  return r;
}

// Keep this list in step with the branches of imprimirVia and MontarCabecalhoEmpresaCupom. A brand
// outside it gets neither paper nor preview, though the port and drawer calls are still made.
bool imprime(const QString& marca) {
  return QStringList{"DARUMA", "EPSON", "BEMATECH", "ELGINI9", "SPOOLER"}.contains(marca);
}

}  // namespace

// Puts the given header before the brand's body. A brand other than the three tested gets the
// component's tags, and the header is used as received, so it must have been built for the same
// brand.
QString textoMovimentoCaixa(const QString& marca, const ConfiguracaoRecibos& c, const MovimentoCaixa& m, ViaMovimento via,
                            const QString& d, const QString& cabecalho) {
  const bool gerencia = via == ViaMovimento::Gerencia;
  const QString nome = gerencia ? QStringLiteral("Via da gerencia") : QStringLiteral("Via do caixa");
  if (marca == QLatin1String("DARUMA")) return cabecalho + textoDaruma(c, m, nome, d);
  if (marca == QLatin1String("EPSON")) return cabecalho + textoEpson(c, m, nome, d);
  if (marca == QLatin1String("BEMATECH")) return cabecalho + textoBematech(c, m, nome, d);
  return cabecalho + textoComponente(c, m, gerencia, nome, d);
}

QString textoMovimentoCaixaSemImpressora(const ConfiguracaoRecibos& c, const MovimentoCaixa& m, const QString& d) {
  const EmitenteRecibo& e = c.emitente;
  // Positions matter in this list: the justification is entry 14 counting from 0, and an opening
  // removes it by that number. A line added or taken out above it means changing the number as
  // well.
  QStringList linhas = {e.razaoSocial,
                              FormatarDocumentoEmitente(e.cnpj),
                              e.ie + QStringLiteral("     Insc. Municipal: ") + e.im,
                              e.endereco + ", " + e.numero + ", " + e.bairro,
                              e.cidade + '-' + e.uf + " Fone: " + e.fone,
                              kHifens,
                              {},
                              AlinharRotuloValor(48, m.titulo, {}),
                              {},
                              {},
                              QStringLiteral("Numero: ") + m.numero + "   " + d,
                              {},
                              valorMovimento(m, 48),
                              {},
                              QStringLiteral("Justificativa: ") + m.motivo,
                              kHifens,
                              c.operador()};
  // An opening has no reason: its voucher carries no justification line, as the printed one.
  if (m.titulo.startsWith(QLatin1String("ABERTURA"))) linhas.removeAt(14);
  QString r;
  // The lines are joined with no separator here; their layout rests on CompletarComEspacos being
  // given the width of 48.
  for (const QString& l : linhas) r += CompletarComEspacos(l, 48, 1);
  return r;
}

void impressaoSuprimSangriaAbertura(EstacaoImpressao& e, IVisualizadorComprovante& visualizador, const MovimentoCaixa& m,
                                    const std::function<QDateTime()>& relogio) {
  // A copy, so the brand and port used to open are the same ones used to close, even if the
  // station's configuration changes while the question below is on screen.
  const ConfiguracaoRecibos c = e.configuracao();
  const QString& marca = c.modeloImpressora;
  // A lambda rather than a stored text, so the manager's copy shows the time at which it was
  // composed, which can be later than the cashier's. In the format, MM is the month and mm the
  // minutes.
  const auto agora = [&] { return relogio().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")); };
  e.prepararCanais(c);
  TNEGImpressorasNFC::abrirPortaImpressora(e, c.atendRequisito(), marca, c.porta, c.velocidade);
  // Comes after the port is opened and before the brand is looked at, so the call is also made
  // when the voucher is just shown on screen.
  AbrirGavetaDinheiro(e, marca);
  if (marca.isEmpty()) {
    visualizador.VisualizarComprovanteTEF(textoMovimentoCaixaSemImpressora(c, m, agora()));
  } else if (imprime(marca)) {
    int r = imprimirVia(e, c, m, ViaMovimento::Caixa, agora());
    // Compares the first 7 characters, the length of SANGRIA, so a longer title that starts with
    // that word also matches. The question comes after the cashier's copy was sent; answering No
    // leaves that one copy.
    if (m.titulo.left(7) == QLatin1String("SANGRIA") &&
        ui::ask(QStringLiteral("Deseja imprimir a via da gerencia?"), ui::captions::atencao(), ui::Icon::Information,
                {ui::Button::Yes, ui::Button::No}) == ui::Button::Yes)
      r = imprimirVia(e, c, m, ViaMovimento::Gerencia, agora());
    // Shown once here, because imprimirVia does not check the result for this brand.
    if (marca == QLatin1String("DARUMA")) MostrarRetornoDaruma(r, QStringLiteral("impressaoSuprimSangriaAbertura - Impressora Daruma"));
  }
  // Runs after the preview as well as after printing, pairing with the opening above.
  TNEGImpressorasNFC::fecharPortaImpressora(e, true, marca, c.porta);
}
