/*
 * Carries out the login steps that follow the reading of the configuration. The executar method
 * drives them: certificate, fiscal components, IBPT table, printer and pending notes, card
 * payment, promotions, cash opening and finally the main form. The steps talk to each other
 * through the shared settings, which some of them change for those that follow, so their order
 * matters. A failed certificate check or IBPT load closes the application and returns false, while
 * a component that fails to configure only shows a message.
 */
#include "app/login/PreparacaoLogin.h"

#include "platform/helpers/RotinasBanco.h"
#include "app/login/AberturaCaixa.h"
#include "app/login/CertificadoLogin.h"
#include "app/login/TabelasTributos.h"
#include "domain/model/ChavesInstalacao.h"
#include "domain/schema/EmpresaDemonstracao.h"
#include "platform/core/Caminhos.h"
#include "platform/core/ConfiguracaoVandrel.h"
#include "platform/core/DataBr.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageService.h"

#include <QFileInfo>
#include <QImage>

PreparacaoLogin::PreparacaoLogin(db::Connection &conexao, TConfiguracaoPrincipal &cfg, const ServicosLogin &servicos,
                                 const ConfiguracaoVandrel &ini, AmbienteLogin ambiente)
    : m_conexao(conexao), m_cfg(cfg), m_s(servicos), m_ini(ini), m_amb(std::move(ambiente)) {}

void PreparacaoLogin::falhaComponente(const QString &texto) {
  ui::error(texto, QStringLiteral("Entre en contato com a Vandrel Informática"));
}

void PreparacaoLogin::configurarBalanca() {
  if (m_cfg.marcaBalanca.isEmpty()) return;
  const QString marca = m_cfg.marcaBalanca.toUpper();
  // A speed from the settings wins; only a blank one takes the brand's default. An unknown brand
  // gets the message and the set-up goes on with the speed still blank.
  if (m_cfg.velocidadePortaBalanca.isEmpty()) {
    if (marca == QLatin1String("TOLEDO")) m_cfg.velocidadePortaBalanca = QStringLiteral("9600");
    else if (marca == QLatin1String("TOLEDOPRIXIII")) m_cfg.velocidadePortaBalanca = QStringLiteral("4800");
    else if (marca == QLatin1String("TOLEDO2400")) m_cfg.velocidadePortaBalanca = QStringLiteral("2400");
    else ui::information(QStringLiteral("Tag VELOCIDADE_PORTA_BALANCA ausente ou em branco no vandrel.ini"),
                         ui::captions::atencao());
  }
  // Comes after the speed choice because it shortens the brand that choice depends on.
  // "TOLEDOPRIXIII" on port "1" has already received 4800 and now becomes "TOLEDO" on "COM1". A
  // port already written as "COM1" is longer than one character, so brand and port both stay as
  // they are.
  if (marca.left(6) == QLatin1String("TOLEDO") && m_cfg.portaBalanca.size() == 1) {
    m_cfg.marcaBalanca = QStringLiteral("TOLEDO");
    m_cfg.portaBalanca = QStringLiteral("COM") + m_cfg.portaBalanca;
  }
  m_s.balanca->configurarBalanca(m_cfg.marcaBalanca, m_cfg.portaBalanca, m_cfg.velocidadePortaBalanca);
  // The port is opened and closed at once, so the set-up does not keep it open.
  m_s.balanca->abrirPorta();
  m_s.balanca->fechaPorta();
  // With a scale configured, quantities get at least three decimal places: 2 becomes 3, while 4
  // stays.
  if (m_cfg.vCasasQtd < 3) m_cfg.vCasasQtd = 3;
}

void PreparacaoLogin::configurarComponente(ComponenteFiscal c, const QString &nome) {
  IConfiguracaoComponentes &k = *m_s.componentes;
  // A component that is not there ends the method with its notice. After that each of the four
  // settings is tried on its own: a failure shows its message and the next one still runs.
  if (!k.possui(c)) return k.avisarFalta(c);
  const QString erro = QStringLiteral("Erro ao configurar o componente %1 %2.");
  if (!k.configurarArquivos(c)) falhaComponente(erro.arg(nome, QStringLiteral("Arquivos")));
  if (!k.configurarCertificado(c, m_cfg.numeroSerieCertificado))
    falhaComponente(erro.arg(nome, QStringLiteral("Certificado Digital")));
  if (!k.configurarGeral(c, m_cfg.vIdToken, m_cfg.vCSC)) falhaComponente(erro.arg(nome, QStringLiteral("Geral")));
  if (!k.configurarWebService(c, QString::number(m_cfg.vAmbienteEmissao), m_cfg.vProxyHost, QString(),
                              m_cfg.vProxyUsuario, m_cfg.vProxySenha, m_cfg.vEstado, m_cfg.cUF))
    falhaComponente(erro.arg(nome, QStringLiteral("WebService")));
}

void PreparacaoLogin::configurarLogoEDanfe() {
  const QString logo = PastaDoPrograma() + QStringLiteral("/Logo_Cupom.JPG");
  // The stored logo is written out only when the program has no logo file yet, so an existing file
  // is not replaced when the image in the configuration row changes.
  if (!QFileInfo::exists(arquivoDoPrograma(QStringLiteral("Logo_Cupom.JPG"))) && !m_cfg.vLogoMarca.isEmpty()) {
    QImage imagem;
    if (imagem.loadFromData(m_cfg.vLogoMarca)) (void)imagem.save(logo, "JPG"); // a logo that fails is left out
  }
  // Looked up again because the block above may just have written the file. When there is none,
  // the DANFE receives an empty path.
  const QString existente = arquivoDoPrograma(QStringLiteral("Logo_cupom.jpg"));
  m_s.componentes->configurarDanfNFe(QFileInfo::exists(existente) ? existente : QString(), m_cfg.vCasasQtd,
                                     m_cfg.vCasasPreco);
}

void PreparacaoLogin::configurarNFSe() {
  if (m_cfg.IM_Emitente.isEmpty() || m_cfg.vProvedorNFSe.isEmpty() ||
      m_cfg.vProvedorNFSe.toUpper() == QLatin1String("NENHUM"))
    return;
  // Drops the first three characters, so "001ABC" becomes "ABC". The result goes back into the
  // shared settings, even when the component turns out to be missing, so the method expects
  // freshly loaded settings: a second run on the same ones would cut three more.
  m_cfg.vProvedorNFSe = m_cfg.vProvedorNFSe.mid(3);
  IConfiguracaoComponentes &k = *m_s.componentes;
  if (!k.possui(ComponenteFiscal::FxNFSe)) return k.avisarFalta(ComponenteFiscal::FxNFSe);
  const QString erro = QStringLiteral("Erro ao configurar o componente FxNFSe %1.");
  const QDate data = lerData(m_cfg.vDataBanco).value_or(QDate());
  // Month and year are padded with zeros: "05/03/2024" gives "03-2024". A date that cannot be read
  // becomes a null QDate and gives "00-0000".
  const QString mes = QStringLiteral("%1-%2").arg(data.month(), 2, 10, QLatin1Char('0')).arg(data.year(), 4, 10, QLatin1Char('0'));
  if (!k.configurarFxNFSeArquivos(mes, m_cfg.vProvedorNFSe)) falhaComponente(erro.arg(QStringLiteral("Arquivos")));
  if (!k.configurarCertificado(ComponenteFiscal::FxNFSe, m_cfg.numeroSerieCertificado))
    falhaComponente(erro.arg(QStringLiteral("Certificado Digital")));
  if (!k.configurarFxNFSeGeral(m_cfg.cdMunicipioDoEmitente, m_cfg.CNPJ_Emitente, m_cfg.IM_Emitente,
                               m_cfg.razaoSocialEmitente))
    falhaComponente(erro.arg(QStringLiteral("Geral")));
  if (!k.configurarWebService(ComponenteFiscal::FxNFSe, QString::number(m_cfg.vAmbienteEmissao), m_cfg.vProxyHost,
                              QString(), m_cfg.vProxyUsuario, m_cfg.vProxySenha, m_cfg.vEstado, m_cfg.cUF))
    falhaComponente(erro.arg(QStringLiteral("WebService")));
}

void PreparacaoLogin::configurarImpressora(bool componentes) {
  IImpressoraRecibo &imp = *m_s.impressora;
  // An empty CSC skips the printer test and the sending of off-line NFC-e, but the port closing
  // and the status-bar brand below still run.
  if (!m_cfg.vCSC.isEmpty()) {
    m_amb.status(QStringLiteral("Aguarde... Verificando status da impressora!"));
    const QString marca = m_cfg.modeloImpressora;
    if (marca.isEmpty()) {
      // With no printer model set, the NFC-e falls back to the A4 form, provided the components
      // are available.
      if (componentes) m_s.componentes->usarDanfceA4();
    } else {
      if (marca == QLatin1String("ELGINI9") || marca == QLatin1String("ELGINVOX") || marca == QLatin1String("SPOOLER")) {
        if (!imp.congigurarFxPosPrinter(marca, m_cfg.vPortaImpressora, 38400, true, m_cfg.driveSpooler))
          imp.VerificarRetornoImpressora(0, marca, QStringLiteral("SPOOLER - IniciaPorta(%1)").arg(m_cfg.vPortaImpressora), true);
      }
      // "ELGINVOX" passes through both blocks and is configured twice, so the spooler drive 0
      // given here is the one that stands. From then on the model is "ELGINI9", which is what gets
      // opened, closed and shown in the status bar. A failed configuration is reported and the
      // opening is still tried.
      if (marca == QLatin1String("ELGINVOX")) {
        if (!imp.congigurarFxPosPrinter(marca, m_cfg.vPortaImpressora, 38400, true, 0))
          imp.VerificarRetornoImpressora(0, marca, QStringLiteral("ELGINVOX - IniciaPorta(%1)").arg(m_cfg.vPortaImpressora), true);
        m_cfg.modeloImpressora = QStringLiteral("ELGINI9");
      }
      imp.abrirPortaImpressora(true, m_cfg.modeloImpressora, m_cfg.vPortaImpressora, m_cfg.vVelocidadePortaEpson);
    }
    m_amb.marcar(QStringLiteral("Teste comunicacao impressora Fx"));
    m_amb.status(QStringLiteral("Aguarde... Verificando e enviando NFC-e off-line!"));
    m_s.emissao->ReenviarNFCeOffLine(0);
  }
  imp.fecharPortaImpressora(true, m_cfg.modeloImpressora, m_cfg.vPortaImpressora);
  // The brand is copied before the replacement below, so a "SPOOLER" station still shows "SPOOLER"
  // in the status bar while later steps work with "ELGINI9". Swapping the two lines would lose
  // that.
  m_cfg.marcaImpressoraStatus = m_cfg.modeloImpressora;
  if (m_cfg.modeloImpressora == QLatin1String("SPOOLER")) m_cfg.modeloImpressora = QStringLiteral("ELGINI9");
}

void PreparacaoLogin::carregarAliquotasDoEstado() {
  db::Query q = m_conexao.query(QStringLiteral("Select dsUf,nrIcms,nrISS,Icms_Revenda From Estado%1 Where dsUf = :ESTADO")
                                    .arg(m_conexao.dialect().noLock()));
  q.bind(QStringLiteral("ESTADO"), m_cfg.vEstado).exec();
  // Without a row for the state both rates keep their earlier values, which start at 0.
  if (q.next()) {
    m_cfg.aliquotaInterna_ICMS = q.real(QStringLiteral("nrIcms"));
    m_cfg.aliquotaInterna_ISS = q.real(QStringLiteral("nrISS"));
  }
}

void PreparacaoLogin::atualizarPromocoes() {
  m_amb.status(QStringLiteral("Aguarde... Verificando promoção dos produtos!"));
  const QDate data = lerData(m_cfg.vDataBanco).value_or(QDate());
  const db::Dialect d = m_conexao.dialect();
  try {
    // Both updates share one transaction, so a failure in the second also undoes the first.
    db::Transaction t(m_conexao);
    // Turns on the promotions whose start date has come. It runs before the closing update, so a
    // promotion whose whole period has already passed is switched on here and cleared again right
    // after.
    m_conexao.query(QStringLiteral("Update ItePromocao set dsPromocao = 'S' Where %1 <= :DTINICIO and dsPromocao = 'N' "
                                   "and vlPreco > 0").arg(d.dateOf(QStringLiteral("dtInicio"))))
        .bind(QStringLiteral("DTINICIO"), data)
        .exec();
    // The comparison is strict, so the last day still counts: a promotion ending on 10/03 is kept
    // on 10/03 and cleared at a login on 11/03. Clearing also sets the price to 0, and as both
    // updates ask for a price above 0, the row stays out until it gets a new one.
    m_conexao.query(QStringLiteral("Update ItePromocao set dsPromocao = 'N', dtInicio = NULL,dtFim = NULL,vlPreco = "
                                   ":VLPRECO Where %1 < :DTFIM and dsPromocao <> 'N' and vlPreco > 0")
                        .arg(d.dateOf(QStringLiteral("dtfim"))))
        .bind(QStringLiteral("DTFIM"), data)
        .bind(QStringLiteral("VLPRECO"), 0.0)
        .exec();
    t.commit();
  } catch (const std::exception &) {
    // rolled back; the promotions are checked again at the next login
  }
  m_amb.marcar(QStringLiteral("Verificacao promocao dos produtos"));
}

void PreparacaoLogin::aplicarAjustesDaEmpresa() {
  ITelaPrincipalLogin &tela = *m_s.tela;
  tela.definirTamanhoCST(m_cfg.vTipoEmpresa == QLatin1String("S") ? 4 : 3);
  m_cfg.mensagemKorvid = true;
  m_cfg.FlagObs = false;
  m_cfg.vMarca = m_ini.marcaDosVolumes();
  m_cfg.vEspecie = m_ini.especieDosVolumes();
  const TChavesInstalacao &chaves = TChavesInstalacao::instancia();
  const QString empresa = m_cfg.vEmpresa.toUpper();
  // An empty key is refused first; otherwise a station with no company name would match every key
  // that is not set. Both sides are compared in upper case.
  auto igual = [&](int numero) {
    const QString chave = chaves.chaveCliente(numero);
    return !chave.isEmpty() && empresa == chave.toUpper();
  };
  if (igual(5)) tela.mostrarIsencaoICMS(true);
  if (igual(44)) tela.habilitarEdicaoItens();
  if (igual(11)) {
    // The replacement from the settings file keeps its own case when it is not blank; otherwise
    // key 11 is used in upper case. Either one is cut to 50 characters. The tests work on the copy
    // in `empresa`, so changing the setting here does not affect them.
    const QString substituta = m_ini.flagDaSecao(chaves.chaveCliente(12));
    m_cfg.vEmpresa = (substituta.trimmed().isEmpty() ? chaves.chaveCliente(11).toUpper() : substituta).left(50);
  }
  // This only warns: the login goes on without a state.
  if (m_cfg.vEstado.isEmpty())
    ui::error(QStringLiteral("Entre nas configurações do sistema e defina o estado da federação que você se encontra!"),
              ui::captions::atencao());
}

bool PreparacaoLogin::executar() {
  ITelaPrincipalLogin &tela = *m_s.tela;
  // Has to come before the components are configured, because they are handed the certificate
  // serial number held in the settings.
  escolherCertificadoSeFaltar(m_conexao, m_cfg, m_s, m_ini);

  const bool componentes = m_s.componentes->disponivel();
  // Missing components do not stop the login: the notice is shown and the steps that need them are
  // skipped through this flag.
  if (!componentes) m_s.componentes->avisarIndisponivel();
  if (componentes) {
    m_s.componentes->definirCSC(m_cfg.vIdToken, m_cfg.vCSC);
    configurarComponente(ComponenteFiscal::FxNFe, QStringLiteral("FxNFe"));
    // FxGNRe is set up only when the emission environment is 2, whereas FxNFe is set up in each
    // environment.
    if (m_cfg.vAmbienteEmissao == 2) configurarComponente(ComponenteFiscal::FxGNRe, QStringLiteral("FxGNRe"));
  }
  m_amb.marcar(QStringLiteral("Comunicação com a impressoa não fiscal"));
  if (componentes) configurarLogoEDanfe();
  m_amb.marcar(QStringLiteral("Carregando a logo do sistema"));
  if (componentes) configurarNFSe();
  m_amb.marcar(QStringLiteral("Configuracao Fx"));

  m_amb.status(QStringLiteral("Aguarde... Verificando status do certificado digital!"));
  // Closing the application does not leave this method by itself, so the false result tells the
  // caller to stop as well.
  if (!verificarCertificadoDigital(m_cfg, m_s, m_ini)) {
    tela.fecharAplicacao(0);
    return false;
  }
  verificarPresencaCertificado(m_cfg, m_s, m_amb.status);
  m_amb.marcar(QStringLiteral("Verificacao do certificado digital"));

  m_amb.status(QStringLiteral("Aguarde... Verificando tabela IBPT do seu estado!"));
  if (!carregarTabelaIBPT(m_cfg, 1)) {
    tela.fecharAplicacao(0);
    return false;
  }
  m_amb.marcar(QStringLiteral("Preenchimento vetor IBPT"));

  // The search for a free till is passed as a callback, so its database work happens only if
  // obterNumeroDoCaixa calls it.
  m_cfg.numeroDoCaixaECF = m_ini.obterNumeroDoCaixa([this] { return ProximoCaixaLivre(m_conexao); });

  m_amb.status(QStringLiteral("Aguarde... Conferindo as notas interrompidas!"));
  // Interrupted notes are recovered before configurarImpressora, which goes on to resend the
  // off-line NFC-e.
  m_s.emissao->recuperarEmissoes();
  configurarImpressora(componentes);
  m_amb.status(QStringLiteral("Aguarde... Consultando NFS-e pendentes!"));
  m_s.emissao->ConsultarNFSePendentes();

  m_amb.status(QStringLiteral("Aguarde... Finalizando configurações da impressora!"));
  tela.habilitar(true);
  carregarAliquotasDoEstado();

  m_amb.status(QStringLiteral("Aguarde... Verificando configurações do TEF!"));
  RecuperacaoTEF tef(m_conexao, m_cfg, m_amb.tef);
  // The answer limit must be given before the recovery runs on the next line.
  tef.definirLimiteResposta(m_amb.limiteRespostaTefSegundos);
  tef.executar();
  m_amb.marcar(QStringLiteral("Teste modulo tef"));

  atualizarPromocoes();

  m_amb.status(QStringLiteral("Aguarde... Testando a comunicação com a impressora!"));
  m_s.impressora->VerificarImpressoraDaruma(true);

  verificarAberturaCaixa(m_conexao, m_cfg, *m_s.caixa, *m_s.impressora, m_amb.status);
  m_amb.marcar(QStringLiteral("Verificacao da abertura do caixa"));

  // Filled this late because the till number and the printer brand come from the steps above. The
  // text reads like "CAIXA | Cx. 1 | Turno 2 ELGINI9".
  tela.definirPainelStatus(0, QStringLiteral("%1 | Cx. %2 | Turno %3 %4")
                                  .arg(m_cfg.nomeUsuarioLogado, m_cfg.numeroDoCaixaECF, m_cfg.vTurno,
                                       m_cfg.marcaImpressoraStatus));
  tela.definirPainelStatus(1, textoDoAmbiente(m_cfg));
  // The demonstration says so where the company's name stands (the environment's panel is parsed).
  tela.definirPainelStatus(2, estacaoEmDemonstracao(m_cfg.vCSC) ? textoEstacaoDemonstracao() : m_cfg.nomeFantasiaEmitente);

  tela.habilitar(true);
  tela.atribuirLogoMarca();
  // May replace the company name in the settings, so a step placed before this line would still
  // see the one from the configuration row.
  aplicarAjustesDaEmpresa();
  tela.defaltCheckBox();
  tela.montarComboCST_CSOSN();
  // The NFC tab follows the same condition as the printer test: it is active only when a CSC is
  // set.
  tela.ativarAbaNFC(!m_cfg.vCSC.isEmpty());
  return true;
}
