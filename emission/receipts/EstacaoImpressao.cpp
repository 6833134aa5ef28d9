/*
 * Keeps the printer channels of a station pointed at the configured port, opens and closes them by
 * brand, and turns their result codes into messages. Settings are fetched through a stored
 * callback at each call, so a change shows at the next read. Brand names select the branch
 * everywhere: EPSON and BEMATECH go to their own library, ELGINI9 and SPOOLER share the component,
 * and DARUMA has separate status and message routines. Libraries answer 1 for success, while the
 * component throws ErroDispositivo, which is caught here and reported like a failed code.
 */
#include "emission/receipts/EstacaoImpressao.h"

#include "platform/ui/MessageService.h"

namespace {

// Brands judged by VerificarRetornoImpressora. DARUMA is absent because its codes are explained by
// MostrarRetornoDaruma instead.
bool ehReceptora(const QString& m) {
  return m == QLatin1String("BEMATECH") || m == QLatin1String("EPSON") || m == QLatin1String("ELGINI9") ||
         m == QLatin1String("SPOOLER");
}
bool ehComponente(const QString& m) { return m == QLatin1String("ELGINI9") || m == QLatin1String("SPOOLER"); }

// Chooses the way to connect from the shape of the settings. A port text of nine or more
// characters is opened as it stands, without setting a serial rate. A shorter one with a speed is
// treated as serial, and a speed that is not a number becomes 38400. With no speed the given port
// is ignored and "USB" is opened after setting 115200. Each step is judged separately, so a
// refused rate shows a message and the opening is still tried.
void abrirEpson(EstacaoImpressao& e, const QString& porta, const QString& velocidade) {
  auto& ep = e.epson;
  const auto verificar = [&](int r, const QString& c) { VerificarRetornoImpressora(r, "EPSON", c, true, ep.ultimoErro()); };
  if (porta.size() >= 9) return verificar(ep.IniciaPorta(porta), QStringLiteral("EPSON - IniciaPorta: ") + porta);
  if (!velocidade.isEmpty()) {
    bool ok = false;
    const int v = velocidade.toInt(&ok);
    verificar(ep.ConfiguraTaxaSerial(ok ? v : 38400), QStringLiteral("EPSON - ConfiguraTaxaSerial ") + velocidade);
    return verificar(ep.IniciaPorta(porta), QStringLiteral("EPSON - IniciaPorta: ") + porta);
  }
  verificar(ep.ConfiguraTaxaSerial(115200), QStringLiteral("EPSON - ConfiguraTaxaSerial(115200)"));
  verificar(ep.IniciaPorta(QStringLiteral("USB")), QStringLiteral("EPSON - IniciaPorta(USB)"));
}

}  // namespace

// Built at the first call and kept until the program ends. C++ makes that construction happen once
// even with several threads, but this does not cover later use of the object.
EstacaoImpressao& estacaoImpressao() {
  static EstacaoImpressao estacao;
  return estacao;
}

void EstacaoImpressao::definirConfiguracao(std::function<ConfiguracaoRecibos()> fonte) { m_fonte = std::move(fonte); }

// Runs the callback on each call, so a caller that needs consistent values through one receipt
// should keep the returned copy. Before a source is set, the answer is a default-constructed
// configuration.
ConfiguracaoRecibos EstacaoImpressao::configuracao() const { return m_fonte ? m_fonte() : ConfiguracaoRecibos(); }

bool EstacaoImpressao::congigurarFxPosPrinter(const QString& modelo, const QString& porta, int velocidade, bool,
                                              int driveSpooler) {
  FxPosPrinter.Porta = porta;
  FxPosPrinter.Velocidade = velocidade;
  // Only SPOOLER takes its command set from the settings; any other model gets 1. prepararCanais
  // repeats this choice and must stay in step with it.
  FxPosPrinter.Modelo = modelo == QLatin1String("SPOOLER") ? driveSpooler : 1;
  FxPosPrinter.ColunasFonteNormal = 48;
  FxPosPrinter.CortaPapel = true;
  FxPosPrinter.Ajustes = posprinter::AjustesMarcacao{};
  daruma.definirPorta(porta, velocidade);
  return true;
}

// Changes only channels that are not active, so a port already in use is not redirected under a
// running connection. The speed matters to DARUMA alone here, and text that is not a number falls
// back to 115200.
void EstacaoImpressao::prepararCanais(const ConfiguracaoRecibos& c) {
  bool ok = false;
  const int velocidade = c.velocidade.toInt(&ok);
  if (!FxPosPrinter.Ativo()) {
    FxPosPrinter.Porta = c.porta;
    FxPosPrinter.Modelo = c.modeloImpressora == QLatin1String("SPOOLER") ? c.driveSpooler : 1;
  }
  if (!daruma.impressora().Ativo()) daruma.definirPorta(c.porta, ok ? velocidade : 115200);
  for (posprinter::TFxPosPrinter* p : {&epson.impressora(), &bematech.impressora()})
    if (!p->Ativo()) p->Porta = c.porta;
}

namespace TNEGImpressorasNFC {

// Does nothing when the station does not require an open port. DARUMA has no branch, so no port is
// opened for it here. Since the answer is true even after a failed opening, callers learn of the
// failure from the later print result.
bool abrirPortaImpressora(EstacaoImpressao& e, bool atendRequisito, const QString& modelo, const QString& porta,
                          const QString& velocidade) {
  if (!atendRequisito) return true;
  if (modelo == QLatin1String("EPSON")) abrirEpson(e, porta, velocidade);
  else if (modelo == QLatin1String("BEMATECH")) {
    e.bematech.ConfiguraModeloImpressora(7);
    VerificarRetornoImpressora(e.bematech.IniciaPorta(porta), modelo, QStringLiteral("BEMATECH - IniciaPorta(") + porta + ')',
                               true, e.bematech.ultimoErro());
  } else if (ehComponente(modelo)) {
    e.FxPosPrinter.Porta = porta;
    try {
      // An active component is left as it is, because the port may still be open from an earlier
      // receipt. The exception of a failed activation is passed on as code 0, which gives the same
      // message as a library failure.
      if (!e.FxPosPrinter.Ativo()) e.FxPosPrinter.Ativar();
    } catch (const dispositivo::ErroDispositivo& x) {
      VerificarRetornoImpressora(0, modelo, QStringLiteral("SPOOLER - IniciaPorta: ") + porta, true, x.texto());
    }
  }
  return true;
}

bool fecharPortaImpressora(EstacaoImpressao& e, bool atendRequisito, const QString& modelo, const QString& porta) {
  if (!atendRequisito) return true;
  // The component is deactivated only when active, so closing twice is harmless for it. EPSON is
  // the one brand whose close call needs the port name.
  if (modelo == QLatin1String("EPSON")) e.epson.FechaPorta(porta);
  else if (modelo == QLatin1String("BEMATECH")) e.bematech.FechaPorta();
  else if (ehComponente(modelo) && e.FxPosPrinter.Ativo()) e.FxPosPrinter.Desativar();
  return true;
}

}  // namespace TNEGImpressorasNFC

bool VerificarRetornoImpressora(int codigo, const QString& marca, const QString& caption, bool mostrar, const QString& motivo) {
  // A brand outside the list gets false even for code 1, and no message. Callers therefore must
  // not use this function to judge DARUMA.
  if (!ehReceptora(marca)) return false;
  if (codigo == 1) return true;
  if (mostrar) {
    QString texto = QStringLiteral("Ocorreu algum erro ao se comunicar com a Impressora Não Fiscal.");
    if (!motivo.isEmpty()) texto += QLatin1Char('\n') + motivo;
    ui::error(texto, caption);
  }
  return false;
}

// Codes known to the library's table are shown as information; the rest are shown as errors. With
// textoInesperado "Falha" and an unknown code -99 the user reads "Falha -99", but with no
// textoInesperado only the general sentence appears, without the number.
void MostrarRetornoDaruma(int codigo, const QString& captionInesperado, const QString& textoInesperado) {
  if (codigo == 1) return;
  const QString texto = posprinter::BibliotecaDaruma::textoDoRetorno(codigo);
  if (!texto.isEmpty()) ui::information(texto, QStringLiteral("Impressora Daruma"));
  else ui::error(textoInesperado.isEmpty() ? QStringLiteral("Retorno não esperado") : textoInesperado + QLatin1Char(' ') + QString::number(codigo), captionInesperado);
}

// Answers true when the drawer setting is not "S", since there is nothing to open. On failure it
// stores the reason in the station, shows a message and answers false; the receipt routines ignore
// that answer and go on printing.
bool AbrirGavetaDinheiro(EstacaoImpressao& e, const QString& marca) {
  if (e.configuracao().vGaveta != QLatin1String("S")) return true;
  try {
    // Starts at 1 so that the component, which reports failure by throwing, and a brand without a
    // branch both pass the check below. A library code other than 1 is thrown as an exception, so
    // both kinds of failure end in the same handler.
    int r = 1;
    if (marca == QLatin1String("EPSON")) r = e.epson.ImprimeTextoTag(QStringLiteral("<g></g>"));
    // A DARUMA station with a drawer expects it to open too: its markup has the drawer tag.
    else if (marca == QLatin1String("DARUMA")) r = e.daruma.iImprimirTexto_DUAL_DarumaFramework(QStringLiteral("<g></g>"), 0);
    else if (marca == QLatin1String("BEMATECH")) r = e.bematech.ComandoTX(QByteArray::fromHex("1DF920001B74081B768C"), 10);
    else if (ehComponente(marca)) e.FxPosPrinter.AbrirGaveta(1);
    // The libraries' codes are not judged; a drawer that did not open is a failure all the same.
    if (r != 1) throw dispositivo::ErroDispositivo(marca == QLatin1String("EPSON")    ? e.epson.ultimoErro()
                                                   : marca == QLatin1String("DARUMA") ? e.daruma.ultimoErro()
                                                                                      : e.bematech.ultimoErro());
  } catch (const dispositivo::ErroDispositivo& x) {
    e.registrarErro(x.texto());
    ui::error(QStringLiteral("Erro ao tentar acionar a gaveta, caso não exista gaveta eletrônica no caixa, desabilite nas "
                             "configurações do sistema esta funcionalidade."),
              ui::captions::erro());
    return false;
  }
  return true;
}

// For any other model no device is asked: ECFBEMATECH answers true and the rest false. The mode
// with buscarPorta looks for the port and speed, while the other mode queries the status.
bool VerificarImpressoraDaruma(EstacaoImpressao& e, bool buscarPorta) {
  if (e.configuracao().modeloImpressora != QLatin1String("DARUMA"))
    return e.configuracao().modeloImpressora == QLatin1String("ECFBEMATECH");
  const QString caption = QStringLiteral("Impressora Daruma");
  if (buscarPorta) {
    if (e.daruma.eBuscarPortaVelocidade_DUAL_DarumaFramework() == 1) {
      QString valor;
      e.daruma.regRetornaValorChave_DarumaFramework(QStringLiteral("DUAL"), QStringLiteral("Velocidade"), valor);
      e.daruma.regRetornaValorChave_DarumaFramework(QStringLiteral("DUAL"), QStringLiteral("PortaComunicacao"), valor);
    } else {
      ui::information(QStringLiteral("Erro ao estabelecer comunicação com a impressora!"), caption);
    }
    // The search mode ends with false whether or not a port was found, so this answer says nothing
    // about the printer being ready.
    return false;
  }
  const int r = e.daruma.rStatusImpressora_DUAL_DarumaFramework();
  if (r == 1) return true;
  const QString texto = posprinter::textoStatus(r);
  // These codes have a status text worth showing as information. Any other code is reported as
  // unexpected, without its number.
  if (r == 0 || r == -27 || r == -50 || r == -51 || r == -52) ui::information(texto, caption);
  else ui::error(QStringLiteral("Retorno não esperado"), caption);
  return false;
}
