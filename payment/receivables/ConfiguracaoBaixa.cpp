/*
 * Merges three sources into the settlement settings: the login state, the per-store rules looked
 * up by name, and row 1 of configuracao, whose fields keep the struct's defaults when that row is
 * absent.
 */
#include "payment/receivables/ConfiguracaoBaixa.h"

#include "payment/receivables/PagamentoPrevenda.h"
#include "platform/core/DataBr.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "sale/state/EstadoPrincipal.h"

ConfiguracaoBaixa configuracaoBaixa(db::Connection& c, const EstadoPrincipal& e) {
  ConfiguracaoBaixa cfg;
  cfg.usuario = e.vCodigoOperador;
  // A database date that does not parse falls back to this station's own date.
  cfg.dataSistema = lerData(e.vDataBanco).value_or(QDate::currentDate());
  cfg.turno = e.vTurno;
  cfg.caixa = e.numeroDoCaixaECF.toInt();
  cfg.modeloImpressora = e.modeloImpressora;
  cfg.layoutBruto = empresaNaRegra(QStringLiteral("baixaValorBruto"), e.vEmpresa);
  cfg.semAvisoCredito = empresaNaRegra(QStringLiteral("baixaSemAvisoCredito"), e.vEmpresa);
  cfg.notaDesconto = empresaNaRegra(QStringLiteral("baixaNotaDesconto"), e.vEmpresa);
  db::Query q(c, QStringLiteral("SELECT Campo_27, Campo_4, dsCidade FROM configuracao WHERE cdConfiguracao = 1"));
  q.exec();
  if (q.next()) {
    cfg.baixaAutomaticaCredito = q.text(QStringLiteral("Campo_27")).trimmed().toUpper() == QLatin1String("S");
    cfg.cadastrarCheques = q.text(QStringLiteral("Campo_4")).trimmed().toUpper() == QLatin1String("S");
    // The comma goes in before the cut at 30, so a city name of 30 or more characters ends without
    // it.
    cfg.cidadeEmitente = (q.text(QStringLiteral("dsCidade")) + QLatin1Char(',')).left(30);
  }
  return cfg;
}
