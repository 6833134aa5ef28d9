#pragma once
// What the login needs of the main form and of the subsystems it prepares (fiscal components, receipt
// printer, emission, cash, scale, sale recovery), each behind a narrow interface named after the operation
// it stands for. The running program passes the real services as they exist and ServicosLoginIndisponiveis for
// the rest; tests pass doubles.
#include "platform/core/Currency.h"

#include <QString>
#include <QStringList>

#include <optional>

// The main form as the login drives it.
class ITelaPrincipalLogin {
public:
  virtual ~ITelaPrincipalLogin() = default;
  virtual void habilitar(bool habilitada) = 0;
  // Asks the main form to close (the program ends).
  virtual void fecharAplicacao(int codigoSaida) = 0;
  virtual void definirPainelStatus(int painel, const QString &texto) = 0;
  // Active tab: the counter (NFC-e) tab, or the NF-e tab.
  virtual void ativarAbaNFC(bool balcao) = 0;
  virtual void atribuirLogoMarca() = 0;
  virtual void defaltCheckBox() = 0;
  virtual void montarComboCST_CSOSN() = 0;
  virtual void definirTamanhoCST(int caracteres) = 0;        // cbxCST
  virtual void mostrarIsencaoICMS(bool visivel) = 0;         // ckIsencaoICMS
  virtual void habilitarEdicaoItens() = 0;                   // CkbEditar enabled and in front
  virtual void restaurarVendaPendente() = 0;                 // crash-recovery mirror of the sale
  virtual void minimizar(bool minimizada) = 0;               // around the certificate picker
};

enum class ComponenteFiscal { FxNFe, FxGNRe, FxNFSe };

// Set-up routines of the fiscal components and the DANFE; each answers false when its settings failed.
class IConfiguracaoComponentes {
public:
  virtual ~IConfiguracaoComponentes() = default;
  // False while the program has no fiscal components: the login then tells so once instead of
  // reporting each set-up as failed.
  virtual bool disponivel() const { return true; }
  virtual void avisarIndisponivel() {}
  // One component this version does not have: the login tells so once instead of four failures.
  virtual bool possui(ComponenteFiscal) const { return true; }
  virtual void avisarFalta(ComponenteFiscal) {}
  virtual bool configurarArquivos(ComponenteFiscal c) = 0;                               // FxNFe, FxGNRe
  virtual bool configurarFxNFSeArquivos(const QString &pastaMes, const QString &provedor) = 0;
  virtual bool configurarCertificado(ComponenteFiscal c, const QString &certificado) = 0;
  virtual bool configurarGeral(ComponenteFiscal c, const QString &idToken, const QString &csc) = 0;
  virtual bool configurarFxNFSeGeral(const QString &cdMunicipio, const QString &cnpj, const QString &im,
                                     const QString &razaoSocial) = 0;
  virtual bool configurarWebService(ComponenteFiscal c, const QString &ambiente, const QString &host,
                                    const QString &porta, const QString &usuario, const QString &senha,
                                    const QString &uf, const QString &cuf) = 0;
  virtual bool configurarDanfNFe(const QString &logomarca, int casasQuantidade, int casasPreco) = 0;
  // The NF-e component's CSC identifier and CSC.
  virtual void definirCSC(const QString &idToken, const QString &csc) = 0;
  // The NF-e component prints the NFC-e on the A4 report (no receipt printer).
  virtual void usarDanfceA4() = 0;
};

// The signing facade and the certificate in use on the fiscal-framework path.
class ICertificadoFiscal {
public:
  virtual ~ICertificadoFiscal() = default;
  // The serial number of the certificate the user picked; empty when cancelled.
  virtual QString SelecionarCertificado() = 0;
  // Expiry date ("-" or "/" as separator) and CNPJ of the certificate in use; throw when none is usable.
  virtual QString getValidadeCertificado() = 0;
  virtual QString getCNPJCertificado() = 0;
};

// The closed NF-e component; each operation answers its seven texts and throws when the component
// cannot be created or called.
class IComponenteFechado {
public:
  virtual ~IComponenteFechado() = default;
  virtual QStringList informacoes() = 0;                            // [1] the version
  virtual QStringList certificado(const QString &nomeCertificado) = 0; // [0] result, [6] expiry date
};

class IImpressoraRecibo {
public:
  virtual ~IImpressoraRecibo() = default;
  virtual bool congigurarFxPosPrinter(const QString &modelo, const QString &porta, int velocidade,
                                      bool controleDePorta, int driveSpooler) = 0;
  virtual bool abrirPortaImpressora(bool atendRequisito, const QString &modelo, const QString &porta,
                                    const QString &velocidade) = 0;
  virtual bool fecharPortaImpressora(bool atendRequisito, const QString &modelo, const QString &porta) = 0;
  // Shows the printer error for a code other than 1 when asked; true for code 1.
  virtual bool VerificarRetornoImpressora(int codigo, const QString &marca, const QString &texto, bool mostrar) = 0;
  virtual void VerificarImpressoraDaruma(bool noLogin) = 0;
  virtual void impressaoSuprimSangriaAbertura(const QString &titulo, const QString &rotuloValor,
                                              const QString &motivo, const QString &movimento, Currency valor) = 0;
};

class IEmissaoLogin {
public:
  virtual ~IEmissaoLogin() = default;
  virtual void ReenviarNFCeOffLine(int origem) = 0;
  // The notes this workstation left unsettled (the program stopped while issuing them) settled now.
  virtual void recuperarEmissoes() {}
  // The service notes the municipality received but had not confirmed, asked for again.
  virtual void ConsultarNFSePendentes() {}
};

class ICaixaLogin {
public:
  virtual ~ICaixaLogin() = default;
  // Records a cash opening (tipo 1), supply or withdrawal; its movement text, nothing when not recorded.
  virtual std::optional<QString> salvarSupSangAberturaCaixa(int tipo, Currency valor, const QString &codigoQuemAutorizou,
                                                            const QString &justificativa, int tipoSangria) = 0;
};

class IBalancaLogin {
public:
  virtual ~IBalancaLogin() = default;
  virtual void configurarBalanca(const QString &marca, const QString &porta, const QString &velocidade) = 0;
  virtual void abrirPorta() = 0;
  virtual void fechaPorta() = 0;
};

struct ServicosLogin {
  ITelaPrincipalLogin *tela = nullptr;
  IConfiguracaoComponentes *componentes = nullptr;
  ICertificadoFiscal *certificado = nullptr;
  IComponenteFechado *componenteFechado = nullptr;
  IImpressoraRecibo *impressora = nullptr;
  IEmissaoLogin *emissao = nullptr;
  ICaixaLogin *caixa = nullptr;
  IBalancaLogin *balanca = nullptr;
};
