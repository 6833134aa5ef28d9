/*
 * Fills the settings of the GNRE component in four independent steps; values are only stored here,
 * and just the schema folder is checked, so the other steps answer true whatever they receive.
 */
#include "app/login/principal/ComponenteGNReLogin.h"

#include "app/login/principal/PastaEsquemas.h"

bool ComponenteGNReLogin::configurarArquivos() {
  const QString esquemas = QDir(m_pasta).filePath(QStringLiteral("FxDFe/Schemas/GNRe"));
  // Saved and split by month whether or not the schemas are there.
  Configuracoes.Arquivos.Salvar = true;
  Configuracoes.Arquivos.SepararPorMes = true;
  // On false, PathSchemas keeps its previous value while the two options set above stay on.
  if (!pastaDeEsquemasExiste(esquemas)) return false;
  Configuracoes.Arquivos.PathSchemas = esquemas;
  return true;
}

bool ComponenteGNReLogin::configurarCertificado(const QString &certificado) {
  Configuracoes.Certificados.NumeroSerie = certificado;
  return true;
}

// Replaces the initial ve100 with ve200 and turns on the three options, which start as false.
bool ComponenteGNReLogin::configurarGeral() {
  auto &g = Configuracoes.Geral;
  g.Salvar = g.RetirarAcentos = g.ExibirErroSchema = true;
  g.FormaEmissao = TpcnTipoEmissao::teNormal;
  g.VersaoDF = TVersaoGNRE::ve200;
  return true;
}

// Until this runs, the environment is the initial taProducao; proxy values are stored as given,
// empty ones included.
bool ComponenteGNReLogin::configurarWebService(TpcnTipoAmbiente ambiente, const QString &host, const QString &porta,
                                               const QString &usuario, const QString &senha, const QString &uf) {
  auto &w = Configuracoes.WebServices;
  w.Ambiente = ambiente;
  w.ProxyHost = host;
  w.ProxyPort = porta;
  w.ProxyUser = usuario;
  w.ProxyPass = senha;
  w.UF = uf;
  return true;
}
