/*
 * Applies the login's settings to one NFS-e component and ties the DANFS-e printer to it. The
 * constructor puts in starting values, and the set-up methods then complete or replace them from
 * the program folder in m_pasta and from the caller's arguments. They write straight into the
 * component's own configuration, so a later call overrides an earlier one. Failure is reported as
 * false, whether it comes from a missing schema folder, a caught exception or a municipality that
 * yields no provider.
 */
#include "app/login/principal/ComponenteNFSeLogin.h"

#include "app/login/principal/EstacaoFiscal.h"
#include "app/login/principal/PastaEsquemas.h"

#include <QDir>

using namespace quelvar::nfse;

ComponenteNFSeLogin::ComponenteNFSeLogin(QString pastaDoPrograma) : m_pasta(std::move(pastaDoPrograma)) {
  DANFSe.SetFxNFSe(&FxNFSe);
  // The program's instance as it leaves the factory; the login fills in the rest.
  TConfiguracoesNFSe &c = *FxNFSe.Configuracoes();
  c.Geral()->SetSSLLib(TSSLLib::libOpenSSL);
  c.Geral()->SetFormatoAlerta(QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%."));
  c.Geral()->ConsultaLoteAposEnvio = true;
  c.Geral()->Resposta = 0;
  c.Arquivos()->TabServicosExt = true;
  TWebServicesConf &w = *c.WebServices();
  // A starting state only: configurarWebService replaces it with the issuer's.
  w.SetUF(QStringLiteral("SP"));
  w.AguardarConsultaRet = 200;
  w.SetTentativas(10);
  w.AjustaAguardaConsultaRet = true;
  w.Salvar = true;
  w.SetTimeOut(15000);
  w.QuebradeLinha = QStringLiteral("|");
}

bool ComponenteNFSeLogin::configurarArquivos(const QString &pastaMes, const QString &provedor) {
  const QDir programa(m_pasta);
  const QString esquemas = programa.filePath(QStringLiteral("FxDFe/Schemas/NFSe"));
  // The folder common to the providers is tested before anything is written, so a false answer
  // leaves the earlier paths as they were.
  if (!pastaDeEsquemasExiste(esquemas)) return false;
  TArquivosConfNFSe &a = *FxNFSe.Configuracoes()->Arquivos();
  a.SetPathSchemas(QDir(esquemas).filePath(provedor));
  a.PathGer = programa.filePath(QStringLiteral("Nota Fiscal de Servico/RPS/") + pastaMes);
  a.PathRPS = a.PathGer;
  a.PathNFSe = programa.filePath(QStringLiteral("Nota Fiscal de Servico/") + pastaMes);
  a.SetPathSalvar(a.PathGer);
  a.TabServicosExt = true;
  a.Salvar = true;
  return true;
}

bool ComponenteNFSeLogin::configurarCertificado(const QString &pastaCertificados, const QByteArray &senha,
                                                const QString &certificado, const QString &arquivoCAs) {
  try {
    FxNFSe.SSL()->PastaCertificados = pastaCertificados;
    FxNFSe.SSL()->ArquivoCAs = arquivoCAs;
    FxNFSe.Configuracoes()->Certificados()->SetSenha(senha);
    // The folder, authorities and password go in before the serial number that picks a certificate
    // among them. If a setter throws, the values set before it stay applied.
    FxNFSe.Configuracoes()->Certificados()->SetNumeroSerie(certificado);
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

bool ComponenteNFSeLogin::configurarGeral(const QString &cdMunicipio, const QString &cnpj, const QString &im,
                                          const QString &razaoSocial) {
  try {
    TGeralConfNFSe &g = *FxNFSe.Configuracoes()->Geral();
    const QString tabelas = QDir(m_pasta).filePath(QStringLiteral("FxDFe/Ini/NFSe/ArqINI"));
    // Both table folders must be set before SetCodigoMunicipio below, which is the step that loads
    // the provider.
    g.PathIniCidades = tabelas;
    g.PathIniProvedor = tabelas;
    g.Emitente().CNPJ = cnpj;
    g.Emitente().InscMun = im;
    g.Emitente().RazSocial = razaoSocial;
    // The municipality's portal login, for the providers that carry it inside the message.
    const EstacaoFiscal estacao(m_pasta);
    g.Emitente().WebUser = estacao.usuarioNFSe();
    g.Emitente().WebSenha = estacao.senhaNFSe();
    // Text that is not a number becomes code 0. The result is then judged by the provider found,
    // not by the absence of an exception.
    g.SetCodigoMunicipio(cdMunicipio.trimmed().toInt());
    return g.Provedor() != TnfseProvedor::proNenhum;
  } catch (const std::exception &) {
    return false;
  }
}

bool ComponenteNFSeLogin::configurarWebService(TpcnTipoAmbiente ambiente, const QString &host, const QString &porta,
                                               const QString &usuario, const QString &senha, const QString &uf) {
  try {
    TWebServicesConf &w = *FxNFSe.Configuracoes()->WebServices();
    w.Ambiente = ambiente;
    w.SetProxyHost(host);
    w.SetProxyPort(porta);
    w.SetProxyUser(usuario);
    w.SetProxyPass(senha);
    w.SetUF(uf);
    w.Visualizar = true;
    return true;
  } catch (const std::exception &) {
    return false;
  }
}
