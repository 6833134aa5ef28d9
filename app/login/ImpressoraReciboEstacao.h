#pragma once
// The login's receipt printer: the station's printer, set from the login's settings. The port
// comes from "Vandrel.ini" as written (the settings keep an upper-cased copy, which a Linux
// device path cannot use).
#include "app/login/ConfiguracaoPrincipal.h"
#include "app/login/ServicosLogin.h"
#include "emission/receipts/ConfiguracaoRecibos.h"

class EstacaoImpressao;

ConfiguracaoRecibos configuracaoRecibos(const TConfiguracaoPrincipal &cfg, db::Connection *conexao);

class ImpressoraReciboEstacao : public IImpressoraRecibo {
public:
  ImpressoraReciboEstacao(EstacaoImpressao &estacao, const TConfiguracaoPrincipal &cfg, db::Connection *conexao);

  bool congigurarFxPosPrinter(const QString &modelo, const QString &porta, int velocidade, bool controleDePorta,
                              int driveSpooler) override;
  bool abrirPortaImpressora(bool atendRequisito, const QString &modelo, const QString &porta,
                            const QString &velocidade) override;
  bool fecharPortaImpressora(bool atendRequisito, const QString &modelo, const QString &porta) override;
  bool VerificarRetornoImpressora(int codigo, const QString &marca, const QString &texto, bool mostrar) override;
  void VerificarImpressoraDaruma(bool noLogin) override;
  void impressaoSuprimSangriaAbertura(const QString &titulo, const QString &rotuloValor, const QString &motivo,
                                      const QString &movimento, Currency valor) override;

private:
  QString portaReal(const QString &porta) const;
  EstacaoImpressao &m_estacao;
  const TConfiguracaoPrincipal &m_cfg;
  db::Connection *m_conexao;
};
