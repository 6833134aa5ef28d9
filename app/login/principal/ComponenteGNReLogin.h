#pragma once
// The GNRE component's settings as the login leaves them (set up in the homologation mode only): the
// schema folder, the certificate, the general options and the environment. Each set-up answers false
// when its settings failed and never throws.
#include <QString>

#include "dfe/enums/Conversao.h"

enum class TVersaoGNRE { ve100, ve200 };

struct ConfiguracoesGNRe {
  struct {
    QString PathSchemas;
    bool Salvar = false, SepararPorMes = false;
  } Arquivos;
  struct {
    QString NumeroSerie;
  } Certificados;
  struct {
    bool Salvar = false, RetirarAcentos = false, ExibirErroSchema = false;
    TpcnTipoEmissao FormaEmissao = TpcnTipoEmissao::teNormal;
    TVersaoGNRE VersaoDF = TVersaoGNRE::ve100;
  } Geral;
  struct {
    TpcnTipoAmbiente Ambiente = TpcnTipoAmbiente::taProducao;
    QString ProxyHost, ProxyPort, ProxyUser, ProxyPass, UF;
  } WebServices;
};

class ComponenteGNReLogin {
public:
  explicit ComponenteGNReLogin(QString pastaDoPrograma) : m_pasta(std::move(pastaDoPrograma)) {}

  bool configurarArquivos();
  bool configurarCertificado(const QString &certificado);
  bool configurarGeral();
  bool configurarWebService(TpcnTipoAmbiente ambiente, const QString &host, const QString &porta, const QString &usuario,
                            const QString &senha, const QString &uf);

  ConfiguracoesGNRe Configuracoes;

private:
  QString m_pasta;
};
