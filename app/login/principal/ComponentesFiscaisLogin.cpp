/*
 * Routes the login's set-up calls to the right fiscal component and holds the certificate choice.
 * NF-e is configured here, NFS-e and GNRE are handed to their own objects, and any other component
 * goes to m_outros. The constructor prepares the printers and links the report DANFE; the login's
 * calls then fill in folders, certificate, service and layout. The store in m_certificados feeds
 * both the configuration and the operator's choice, so the two work on the same folder and
 * authorities. Set-ups answer false on failure, while the certificate getters throw.
 */
#include "app/login/principal/ComponentesFiscaisLogin.h"
#include "app/login/ConfiguracaoPrincipal.h"
#include "platform/core/ConfiguracaoVandrel.h"

#include "app/login/principal/EstacaoFiscal.h"
#include "app/login/principal/PastaEsquemas.h"
#include "dfe/util/FxErros.h"
#include "platform/ui/MessageService.h"

#include <QDir>
#include <QInputDialog>

namespace {

const QString kTituloCertificado = QStringLiteral("Certificado digital");

QString descricao(const TDadosCertificado &d) {
  return QStringLiteral("%1 - CNPJ %2 - válido até %3 - série %4")
      .arg(d.RazaoSocial(), d.CNPJ(), d.DataVenc.toString(QStringLiteral("dd/MM/yyyy")), d.NumeroSerie);
}

// One certificate is taken as it is; among several the operator picks one.
QString escolherDaLista(const TListaCertificados &lista) {
  // An empty serial number means that nothing was chosen; a cancelled dialog gives the same
  // answer.
  if (lista.Count() == 0) return {};
  if (lista.Count() == 1) return lista.Items(0)->NumeroSerie;
  QStringList itens;
  for (qsizetype i = 0; i < lista.Count(); ++i) itens << descricao(*lista.Items(i));
  QInputDialog dialogo;
  dialogo.setObjectName(QStringLiteral("EscolhaCertificado"));
  dialogo.setWindowTitle(kTituloCertificado);
  dialogo.setLabelText(QStringLiteral("Escolha o certificado digital da empresa:"));
  dialogo.setComboBoxItems(itens);
  dialogo.setComboBoxEditable(false);
  if (ui::runModal(dialogo) != QDialog::Accepted) return {};
  // The chosen line is mapped back to its certificate by text. The serial number is part of that
  // text, which keeps apart two certificates of the same company with the same expiry date.
  const qsizetype i = itens.indexOf(dialogo.textValue());
  return i < 0 ? QString() : lista.Items(i)->NumeroSerie;
}

// Turns the login's numeric text into the component's environment. For example, " 6 " is trimmed
// and gives production, while "4" or text that is not a number returns `atual` unchanged.
TpcnTipoAmbiente ambienteDe(const QString &ambiente, TpcnTipoAmbiente atual) {
  switch (ambiente.trimmed().toInt()) {
  case 1:
  case 6: return TpcnTipoAmbiente::taProducao;
  case 2: return TpcnTipoAmbiente::taHomologacao;
  default: return atual; // contingency modes keep the environment as it was
  }
}

// The display mask for a number of decimals: 1 gives "0.0" and 3 gives "0.000". Any other count, 2
// included, gives "0.00".
QString mascara(int casas) {
  switch (casas) {
  case 1: return QStringLiteral("0.0");
  case 3: return QStringLiteral("0.000");
  default: return QStringLiteral("0.00");
  }
}

} // namespace

// Members are initialised in the order the class declares them, so NFSe, GNRe and m_certificados
// receive the folder before m_pasta moves it away. Declaring m_pasta ahead of them would hand them
// an emptied string.
ComponentesFiscaisLogin::ComponentesFiscaisLogin(QString pastaDoPrograma, IConfiguracaoComponentes &outros)
    : NFSe(pastaDoPrograma), GNRe(pastaDoPrograma), m_certificados(pastaDoPrograma), m_pasta(std::move(pastaDoPrograma)), m_outros(outros) {
  FxNFe.Configuracoes()->Geral()->SetSSLLib(TSSLLib::libOpenSSL);
  FxNFe.SetDANFE(&FxNFeDANFeRL);
  prepararDanfe();
}

// The report DANFE as the main form holds it; the login completes it in configurarDanfNFe.
void ComponentesFiscaisLogin::prepararDanfe() {
  TFxNFeDANFeRL &d = FxNFeDANFeRL;
  d.SetPathPDF(QDir(m_pasta).filePath(QStringLiteral("Nota Fiscal Eletrônica/Reimpressão/pdf/")));
  d.MargemSuperior = d.MargemInferior = d.MargemEsquerda = d.MargemDireita = 7;
  d.ExpandeLogoMarca = true;
  d.ExpandeLogoMarcaConfig = TExpandeLogoMarcaConfig{2, 0, 0, 5, true, true};
  d.CasasDecimais.Formato = TDetFormato::tdetInteger;
  // Starting decimals; configurarDanfNFe replaces them with the company's own.
  d.CasasDecimais.SetqCom(2);
  d.CasasDecimais.SetvUnCom(2);
  d.LarguraCodProd = 58;
  TFxNFeDANFCeFortesA4 &a4 = FxNFeDANFCeFortesA4;
  a4.MargemSuperior = a4.MargemInferior = a4.MargemEsquerda = a4.MargemDireita = 0.7;
  a4.AlterarEscalaPadrao = true;
  a4.ImprimeDescAcrescItem = false;
  // Shares the report DANFE's folder, so d.SetPathPDF has to run first.
  a4.SetPathPDF(d.PathPDF());
  TFxNFeDANFeESCPOS &r = FxNFeDANFeESCPOS;
  r.SetTipoDANFE(TpcnTipoImpressao::tiNFCe);
  r.ImprimeDescAcrescItem = false;
  r.CasasDecimais.Formato = TDetFormato::tdetInteger;
  r.CasasDecimais.SetqCom(3);
  r.CasasDecimais.SetvUnCom(3);
  r.Sistema = r.Site = QStringLiteral(" ");
  r.SetPathPDF(QDir(m_pasta).filePath(QStringLiteral("pdf/")));
}

// An A3 card or token: its module, and its PIN asked when the certificate is opened.
void ComponentesFiscaisLogin::ligarA3(TDFeSSL &ssl) const {
  const QString modulo = EstacaoFiscal(m_pasta).moduloA3();
  // With no module configured the list is cleared, so a module from an earlier call does not
  // linger.
  ssl.ModulosPKCS11 = modulo.isEmpty() ? QStringList() : QStringList{modulo};
  // The callback captures nothing, so it stays valid however long the component keeps it.
  ssl.PedirPIN = [](const QString &token) {
    return ui::passwordQuery(QStringLiteral("Certificado A3"), QStringLiteral("PIN do cartão ou token %1:").arg(token));
  };
}

// Used both when a certificate is configured and when the operator chooses one, so a serial number
// picked from the list is later looked up in the same store.
void ComponentesFiscaisLogin::ligarCertificados() {
  FxNFe.SSL()->PastaCertificados = m_certificados.pasta();
  ligarA3(*FxNFe.SSL());
  FxNFe.Configuracoes()->Certificados()->SetSenha(m_certificados.senha());
  FxNFe.SSL()->ArquivoCAs = m_certificados.arquivoCAs();
}

bool ComponentesFiscaisLogin::configurarArquivos(ComponenteFiscal c) {
  if (c == ComponenteFiscal::FxGNRe) return GNRe.configurarArquivos();
  // FxNFSe also goes to m_outros here: its folders depend on month and provider, which only
  // configurarFxNFSeArquivos receives.
  if (c != ComponenteFiscal::FxNFe) return m_outros.configurarArquivos(c);
  const QString esquemas = QDir(m_pasta).filePath(QStringLiteral("FxDFe/Schemas/NFe"));
  if (!pastaDeEsquemasExiste(esquemas)) return false;
  FxNFe.Configuracoes()->Arquivos()->SetPathSchemas(esquemas);
  return true;
}

bool ComponentesFiscaisLogin::configurarFxNFSeArquivos(const QString &pastaMes, const QString &provedor) {
  return NFSe.configurarArquivos(pastaMes, provedor);
}

bool ComponentesFiscaisLogin::configurarCertificado(ComponenteFiscal c, const QString &certificado) {
  if (c == ComponenteFiscal::FxNFSe) {
    // The card module and PIN prompt are attached here because NFSe.configurarCertificado deals
    // only with the store, the password and the authorities.
    ligarA3(*NFSe.FxNFSe.SSL());
    return NFSe.configurarCertificado(m_certificados.pasta(), m_certificados.senha(), certificado, m_certificados.arquivoCAs());
  }
  if (c == ComponenteFiscal::FxGNRe) return GNRe.configurarCertificado(certificado);
  if (c != ComponenteFiscal::FxNFe) return m_outros.configurarCertificado(c, certificado);
  try {
    // The store is attached before the serial number is set, since that number refers to a
    // certificate inside it.
    ligarCertificados();
    FxNFe.Configuracoes()->Certificados()->SetNumeroSerie(certificado);
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

// For NF-e this fixes layout 4.00 and QR code version 2.00; idToken and csc are passed on only to
// m_outros.
bool ComponentesFiscaisLogin::configurarGeral(ComponenteFiscal c, const QString &idToken, const QString &csc) {
  if (c == ComponenteFiscal::FxGNRe) return GNRe.configurarGeral();
  if (c != ComponenteFiscal::FxNFe) return m_outros.configurarGeral(c, idToken, csc);
  TGeralConfNFe &g = *FxNFe.Configuracoes()->Geral();
  g.VersaoDF = TpcnVersaoDF::ve400;
  g.VersaoQRCode = TpcnVersaoQrCode::veqr200;
  g.ExibirErroSchema = true;
  return true; // the CSC is set apart (definirCSC)
}

bool ComponentesFiscaisLogin::configurarFxNFSeGeral(const QString &cdMunicipio, const QString &cnpj, const QString &im,
                                                    const QString &razaoSocial) {
  return NFSe.configurarGeral(cdMunicipio, cnpj, im, razaoSocial);
}

bool ComponentesFiscaisLogin::configurarWebService(ComponenteFiscal c, const QString &ambiente, const QString &host,
                                                   const QString &porta, const QString &usuario, const QString &senha,
                                                   const QString &uf, const QString &cuf) {
  if (c == ComponenteFiscal::FxNFSe) {
    // The present environment is read first so that ambienteDe can hand it back when the code
    // names neither production nor homologation.
    const TpcnTipoAmbiente atual = NFSe.FxNFSe.Configuracoes()->WebServices()->Ambiente;
    return NFSe.configurarWebService(ambienteDe(ambiente, atual), host, porta, usuario, senha, uf);
  }
  if (c == ComponenteFiscal::FxGNRe) {
    return GNRe.configurarWebService(ambienteDe(ambiente, GNRe.Configuracoes.WebServices.Ambiente), host, porta, usuario,
                                     senha, uf);
  }
  // `cuf` is used only by the components behind m_outros; those handled here work from `uf`.
  if (c != ComponenteFiscal::FxNFe) return m_outros.configurarWebService(c, ambiente, host, porta, usuario, senha, uf, cuf);
  try {
    TWebServicesConf &w = *FxNFe.Configuracoes()->WebServices();
    w.Ambiente = ambienteDe(ambiente, w.Ambiente);
    w.SetProxyHost(host);
    w.SetProxyPort(porta);
    w.SetProxyUser(usuario);
    w.SetProxyPass(senha);
    w.SetUF(uf);
    return true;
  } catch (const std::exception &) {
    return false; // a state the service table does not know
  }
}

bool ComponentesFiscaisLogin::configurarDanfNFe(const QString &logomarca, int casasQuantidade, int casasPreco) {
  TFxNFeDANFeRL &d = FxNFeDANFeRL;
  // The logo is taken relative to the program folder, though QDir leaves an absolute path as it
  // is. An empty name stays empty, as otherwise it would resolve to the folder itself.
  d.Logo = logomarca.isEmpty() ? QString() : QDir(m_pasta).filePath(logomarca);
  d.LogoemCima = true;
  d.Fonte.TamanhoFonteInformacoesComplementares = 6;
  d.ImprimeCodigoEan = true;
  // Turns off the expanded logo that prepararDanfe had switched on.
  d.ExpandeLogoMarca = false;
  d.CasasDecimais.SetqCom(casasQuantidade);
  d.CasasDecimais.SetvUnCom(casasPreco);
  // Masks and decimal counts are set together and must agree: 3 decimals for quantity and 2 for
  // price give "0.000" and "0.00".
  d.CasasDecimais.MaskqCom = mascara(casasQuantidade);
  d.CasasDecimais.MaskvUnCom = mascara(casasPreco);
  // The station's form: landscape and simplified are chosen in "Vandrel.ini".
  d.SetTipoDANFE(tipoDanfeDaEstacao(ConfiguracaoVandrel(QDir(m_pasta).filePath(ConfiguracaoVandrel::nomeArquivo())).tipoDANFE()));
  return true;
}

void ComponentesFiscaisLogin::definirCSC(const QString &idToken, const QString &csc) {
  FxNFe.Configuracoes()->Geral()->SetIdCSC(idToken);
  FxNFe.Configuracoes()->Geral()->SetCSC(csc);
}

// Replaces the printer the constructor linked. The component holds one at a time, and no method
// here links the report DANFE back.
void ComponentesFiscaisLogin::usarDanfceA4() { FxNFe.SetDANFE(&FxNFeDANFCeFortesA4); }

QString ComponentesFiscaisLogin::SelecionarCertificado() {
  if (!m_certificados.temArquivos()) {
    ui::information(QStringLiteral("Nenhum certificado digital (arquivo .pfx ou .p12) na pasta %1.\r\nCopie para ela o "
                                   "arquivo do certificado A1 da empresa e escolha-o de novo.")
                        .arg(QDir::toNativeSeparators(m_certificados.pasta())),
                    ui::captions::atencao());
    return {};
  }
  // Attaches the store and the card settings before listing; the password set here is replaced
  // below by each one that is tried.
  ligarCertificados();
  TDFeSSL &ssl = *FxNFe.SSL();
  bool vazia = false;
  ssl.OnSelecionarCertificado = [&vazia](const TListaCertificados &lista) {
    vazia = lista.Count() == 0;
    return escolherDaLista(lista);
  };
  try {
    return m_certificados.comSenhaQueAbre([&](const QByteArray &senha) -> std::optional<QString> {
      FxNFe.Configuracoes()->Certificados()->SetSenha(senha);
      const QString serie = ssl.SelecionarCertificado();
      // An empty list means this password opened no certificate, so nullopt lets another be tried.
      // A cancelled choice is different: it returns an empty serial number as a real answer and
      // ends the search.
      if (vazia) return std::nullopt;
      return serie;
    });
  } catch (const std::exception &e) {
    ui::error(QStringLiteral("Não foi possível abrir o certificado digital: %1").arg(QString::fromUtf8(e.what())),
              ui::captions::erro());
    return {};
  }
}

// Reads the certificate the NF-e component is set to, so one must be configured first. Callers
// have to expect EFxDFeException when it carries no date.
QString ComponentesFiscaisLogin::getValidadeCertificado() {
  const QDateTime validade = FxNFe.SSL()->CertDataVenc();
  if (!validade.isValid()) throw EFxDFeException(QStringLiteral("Certificado digital sem data de validade."));
  return validade.toString(QStringLiteral("dd/MM/yyyy"));
}

// An empty CNPJ is raised as an error, so a caller never receives a blank to compare with the
// company's.
QString ComponentesFiscaisLogin::getCNPJCertificado() {
  const QString cnpj = FxNFe.SSL()->CertCNPJ();
  if (cnpj.isEmpty()) throw EFxDFeException(QStringLiteral("Certificado digital sem CNPJ."));
  return cnpj;
}
