/*
 * Joins the login to the cash movements: calls to record a movement go to m_caixa, which receives
 * this object as its receipt printer and a function that builds the station's values.
 */
#include "app/login/principal/CaixaLogin.h"

#include "sale/state/EstadoPrincipal.h"

// The values are matched by position, so their order must follow the fields of ContextoCaixa.
ContextoCaixa contextoCaixaDoLogin(const TConfiguracaoPrincipal &cfg, bool isECF) {
  return {cfg.vCodigoOperador, cfg.vDataBanco, cfg.numeroDoCaixaECF, cfg.vTurno, isECF, cfg.modeloImpressora,
          cfg.nomeUsuarioLogado};
}

// The lambda holds references and reads cfg and estado when it is called, so both must outlive
// this object.
CaixaLogin::CaixaLogin(db::Connection &conexao, const TConfiguracaoPrincipal &cfg, const EstadoPrincipal &estado,
                       IImpressoraRecibo &impressora)
    : m_impressora(impressora),
      m_caixa({&conexao, [&cfg, &estado] { return contextoCaixaDoLogin(cfg, estado.isECF); }, this, {}}) {}

std::optional<QString> CaixaLogin::salvarSupSangAberturaCaixa(int tipo, Currency valor, const QString &codigoQuemAutorizou,
                                                              const QString &justificativa, int tipoSangria) {
  return m_caixa.salvarSupSangAberturaCaixa(tipo, valor, codigoQuemAutorizou, justificativa, tipoSangria);
}

void CaixaLogin::impressaoSuprimSangriaAbertura(const QString &titulo, const QString &rotuloValor,
                                                const QString &motivo, const QString &movimento, Currency valor) {
  m_impressora.impressaoSuprimSangriaAbertura(titulo, rotuloValor, motivo, movimento, valor);
}
