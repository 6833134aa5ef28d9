/*
 * Joins the login's printer interface to the station's printer. Opening the port first rebuilds
 * the receipt settings from the login's copies and hands them to the station, then runs the shared
 * opening routine; the configure and close calls pass straight on once the port name is resolved.
 * The object holds references to the station and the settings and a plain pointer to the
 * connection, so all of them must outlive it.
 */
#include "app/login/ImpressoraReciboEstacao.h"

#include "emission/receipts/ComprovanteCaixa.h"
#include "emission/receipts/ConsultasRecibo.h"
#include "emission/receipts/EstacaoImpressao.h"
#include "emission/receipts/VisualizadorComprovante.h"
#include "platform/core/ConfiguracaoVandrel.h"

ConfiguracaoRecibos configuracaoRecibos(const TConfiguracaoPrincipal &cfg, db::Connection *conexao) {
  ConfiguracaoRecibos r;
  r.modeloImpressora = cfg.modeloImpressora;
  const QString porta = ConfiguracaoVandrel().portaImpressora();
  // The comparison ignores case, so an upper-cased copy still counts as the file's port and the
  // file's spelling wins: "/dev/usb/lp0" against "/DEV/USB/LP0" gives "/dev/usb/lp0". A port that
  // differs in more than case is kept as the settings have it.
  r.porta = porta.compare(cfg.vPortaImpressora, Qt::CaseInsensitive) == 0 ? porta : cfg.vPortaImpressora;
  r.velocidade = cfg.vVelocidadePortaEpson;
  r.driveSpooler = cfg.driveSpooler;
  r.vGaveta = cfg.vGaveta;
  r.dsCSC = cfg.vCSC;
  r.emitente = {cfg.razaoSocialEmitente, cfg.CNPJ_Emitente, cfg.IE_Emitente, cfg.IM_Emitente, cfg.enderecoEmitente,
                cfg.numeroLogradouroEmitente, cfg.bairroEmitente, cfg.cidadeEmitente, cfg.vEstado, cfg.foneEmitente};
  r.codigoUsuario = cfg.vCodigoOperador;
  // The user's name needs a database read, so it stays empty with a null or closed connection
  // while the other fields are still filled.
  if (conexao && conexao->isOpen()) r.nomeUsuario = NomeDaPessoa(*conexao, cfg.vCodigoOperador);
  r.vCasasQtd = cfg.vCasasQtd;
  r.vCasasPreco = cfg.vCasasPreco;
  r.tipoDanfNfc = cfg.tipoDanfNfc;
  // The maker's contact lines are installation settings, not part of the program.
  const ConfiguracaoVandrel ini;
  r.linhaContato = ini.ler(QStringLiteral("RECIBO"), QStringLiteral("LinhaContato"), QStringLiteral("Vandrel Informatica"));
  r.telefoneSuporte = ini.ler(QStringLiteral("RECIBO"), QStringLiteral("TelefoneSuporte"));
  return r;
}

ImpressoraReciboEstacao::ImpressoraReciboEstacao(EstacaoImpressao &estacao, const TConfiguracaoPrincipal &cfg,
                                                 db::Connection *conexao)
    : m_estacao(estacao), m_cfg(cfg), m_conexao(conexao) {}

// Applies the same rule as configuracaoRecibos, but to the port the caller passes. The settings
// object is built on each call, so no spelling is cached here.
QString ImpressoraReciboEstacao::portaReal(const QString &porta) const {
  const QString escrita = ConfiguracaoVandrel().portaImpressora();
  return escrita.compare(porta, Qt::CaseInsensitive) == 0 ? escrita : porta;
}

bool ImpressoraReciboEstacao::congigurarFxPosPrinter(const QString &modelo, const QString &porta, int velocidade,
                                                     bool controleDePorta, int driveSpooler) {
  return m_estacao.congigurarFxPosPrinter(modelo, portaReal(porta), velocidade, controleDePorta, driveSpooler);
}

bool ImpressoraReciboEstacao::abrirPortaImpressora(bool atendRequisito, const QString &modelo, const QString &porta,
                                                   const QString &velocidade) {
  // The channels are prepared before the port opens, from settings gathered at that moment. A
  // value the login changed since the last opening, such as the printer model, therefore reaches
  // the station.
  m_estacao.prepararCanais(configuracaoRecibos(m_cfg, m_conexao));
  return TNEGImpressorasNFC::abrirPortaImpressora(m_estacao, atendRequisito, modelo, portaReal(porta), velocidade);
}

bool ImpressoraReciboEstacao::fecharPortaImpressora(bool atendRequisito, const QString &modelo, const QString &porta) {
  return TNEGImpressorasNFC::fecharPortaImpressora(m_estacao, atendRequisito, modelo, portaReal(porta));
}

bool ImpressoraReciboEstacao::VerificarRetornoImpressora(int codigo, const QString &marca, const QString &texto, bool mostrar) {
  // Code 1 is reported without an error text; with another code the station's last error goes
  // along. The leading :: is needed because inside the class the bare name finds this
  // four-argument method and hides the free function.
  return ::VerificarRetornoImpressora(codigo, marca, texto, mostrar, codigo == 1 ? QString() : m_estacao.ultimoErro());
}

void ImpressoraReciboEstacao::VerificarImpressoraDaruma(bool noLogin) { ::VerificarImpressoraDaruma(m_estacao, noLogin); }

// The three kinds of cash movement share this routine, told apart by the texts passed in. The
// amount leaves Currency for double only here, at the last step before printing.
void ImpressoraReciboEstacao::impressaoSuprimSangriaAbertura(const QString &titulo, const QString &rotuloValor,
                                                             const QString &motivo, const QString &movimento, Currency valor) {
  ::impressaoSuprimSangriaAbertura(m_estacao, visualizadorPadrao(), {titulo, rotuloValor, motivo, movimento, valor.toDouble()});
}
