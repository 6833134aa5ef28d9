#pragma once
// What the login copies into the main form: the configuration row (read once per login, every later
// screen reads only these copies), the device settings of "Vandrel.ini" and the values the login-time
// steps produce. TPrincipal owns one instance; the names are the ones the rest of the program uses.
#include "app/login/MatrizDireitosLogin.h"
#include "dfe/enums/Conversao.h"
#include "domain/model/Consultas.h"
#include "platform/db/Connection.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class ConfiguracaoVandrel;

struct TConfiguracaoPrincipal {
  // Login.
  QString nomeDoAplicativo;
  QString nomeUsuarioLogado;   // upper case, 12 characters at most
  QString vCodigoOperador;     // the user's person code, 5 characters at most
  QString vDataBanco;          // server date, "dd/mm/yyyy"
  bool usuarioPossuiPermissaoDescontoAteOLimite = false;
  MatrizDireitosLogin matrizPermissoes;

  // Configuration row.
  bool emiteProdutorRural = false;
  QString vCSC;
  QString vIdToken;
  int tipoDanfNfc = 0;
  int vdtBloqueio = 0;
  double descontoPermitido = 0;
  QString vTpDesconto, vEstqNegativo;
  double vLimiteCredito = 0;
  QString vMensagemPromocional;
  bool gerarSpedFiscal = false;
  bool usa_Controle_Bancario = false;
  QString vGaveta;
  double vMaxQtd = 0;
  QString nomeFantasiaEmitente, cdMunicipioDoEmitente, vTipoEmpresa;
  bool cadastrarCehque = false;
  int vCasasPreco = 0, vCasasPreco_old = 0, vCasasQtd = 0;
  QByteArray vLogoMarca;
  QString vLogoFormato, vEstado, tipoAtividade, vEmpresa, vTipoNF;
  int numeroDeViasTEF = 0;
  QString vTeste_do_Financeiro, vBaixaAutomatica_Credito;
  bool forcarNumeroPedido = false;
  QString baixarSomenteNrQtdContab, clienteConserssionaria, imprimirPromissoria;
  bool mostrarDescontoItemPrevenda = false;
  bool imprimeCancelamentoTela = false;
  bool UsaVoskDelivery = false;
  QString emailParaEnviarDanf, SenhaEmailParaEnviarDanf, emailEmitente, homePageEmitente;
  int vAmbienteEmissao = 0;
  QString cUF, vAutorizadorUF;
  int vAmbienteNFs = 1;
  QString vCertificado;
  QString numeroSerieCertificado; // the login's working certificate serial number
  QString vnrSegundos, vProxyUsuario, vProxySenha, vProxyHost, vProvedorNFSe, destacarIcmsNotaDeCupom;
  QString CNPJ_Emitente, razaoSocialEmitente, enderecoEmitente, numeroLogradouroEmitente, complementoEndEmitente,
      bairroEmitente, cidadeEmitente, cepEmitente, IM_Emitente, foneEmitente, IE_Emitente, vAtacadista;
  bool enviarDanfe = false, danfeDuasLinhas = false, liberarPrecoVenda = false, usarLoteValidade = false;
  QString tipoCampoDanf;
  bool vDescontoCliente = false, vConferencia = false, vPreVendaEmUso = false;
  QString comprovanteDevolucao40Colunas, comprovanteDevolucao80Colunas;
  bool isAtacarejo = false;
  QString vIpFTP, vUsuarioFTP, vSenhaFTP, vCaminhoCatraca;
  int vTipoCodigoBalanca = 0;
  bool tipo_TEF = false;
  int dllEnvio = 1;

  // Device settings ("Vandrel.ini").
  QString portaBalanca, marcaBalanca, velocidadePortaBalanca;
  QString tefHipercardPasta, tefHipercardExecutavel;
  QString modeloImpressora, vPortaImpressora;
  int driveSpooler = 0;
  QString imprimeEnderecoECF, vVelocidadePortaEpson;
  TpcnTipoImpressao tipoDANFE = TpcnTipoImpressao::tiRetrato;  // the NF-e's DANFE form

  // Login-time set-up.
  double aliquotaInterna_ICMS = 0, aliquotaInterna_ISS = 0;
  QString numeroDoCaixaECF, vTurno, vMarca, vEspecie;
  QString marcaImpressoraStatus; // the brand the status bar shows
  bool mensagemKorvid = false, FlagObs = false;
  int tabelaIBPT = 0;
  std::unique_ptr<Lista<TIBPT>> listaIBPT;
  std::unique_ptr<Lista<TANP>> listaANP;
};

// Protocol position of the receipt-printer component when "Vandrel.ini" has none.
inline constexpr int kProtocoloPadraoImpressora = 0;

// The station's DANFE form by its code: 2 landscape, 3 simplified, anything else portrait.
TpcnTipoImpressao tipoDanfeDaEstacao(int codigo);

// Reads the device settings at login, in the file's reading order.
void lerConfiguracoesVandrel(const ConfiguracaoVandrel &ini, TConfiguracaoPrincipal &cfg);

struct ResultadoConfiguracao {
  bool continuar = true; // false: the card-payment kind is not supported and the program must close
};

// Copies the configuration row into cfg. `decifrarSenhaFTP` unscrambles the stored FTP password (left
// empty when not given). Shows the unsupported card-payment kind message itself. Database failures and
// a municipality code without a numeric state part raise.
ResultadoConfiguracao carregarConfiguracao(db::Connection &conexao, TConfiguracaoPrincipal &cfg,
                                           const std::function<QString(const QString &)> &decifrarSenhaFTP = {});

// Rules of the configuration row, exposed for the login's other steps.
int regraAmbiente(int valor, const QString &uf);
QString autorizadorDaUF(int codigoUF);
// The status-bar text of the emission environment.
QString textoDoAmbiente(const TConfiguracaoPrincipal &cfg);
