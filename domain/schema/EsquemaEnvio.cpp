// What the sending of notes writes back into the sale header: the model, the protocol, the situation
// code and the date the note took effect; the ICMS rate and extended CFOP of a return's credit row; the service value of a pre-sale.
#include "domain/schema/Ddl.h"
#include "domain/schema/Migracoes.h"

namespace esquema {

QList<db::Migration> migracoesEnvio() {
  return {{1470, QStringLiteral("Protocolo da nota no lançamento"), [](db::Connection& c) {
             adicionarColunaSeFaltar(c, QStringLiteral("Lancto"), QStringLiteral("dsModelo"), QStringLiteral("VARCHAR(2)"));
             adicionarColunaSeFaltar(c, QStringLiteral("Lancto"), QStringLiteral("NRPROTOCOLO"), QStringLiteral("VARCHAR(20)"));
             adicionarColunaSeFaltar(c, QStringLiteral("Lancto"), QStringLiteral("NRCOD_SIT"), QStringLiteral("INTEGER"));
             adicionarColunaSeFaltar(c, QStringLiteral("Lancto"), QStringLiteral("Dt_Efefiva_E_S"), QStringLiteral("{date}"));
             adicionarColunaSeFaltar(c, QStringLiteral("Lancto"), QStringLiteral("nrChvAcesso"), QStringLiteral("VARCHAR(44)"));
           }},
          {1471, QStringLiteral("Crédito da devolução e pré-venda do retorno de consignação"), [](db::Connection& c) {
             // The customer credit of a return writes the rate and extended CFOP, as zero and empty; the
             // consignment return's pre-sale its service value.
             adicionarColunaSeFaltar(c, QStringLiteral("Lancto"), QStringLiteral("nrAliquotaIcms"), QStringLiteral("{float}"));
             adicionarColunaSeFaltar(c, QStringLiteral("Lancto"), QStringLiteral("CFOP_Estendido"), QStringLiteral("VARCHAR(10)"));
             adicionarColunaSeFaltar(c, QStringLiteral("Orcamento"), QStringLiteral("vlServico"), QStringLiteral("{money} DEFAULT 0"));
           }}};
}

}  // namespace esquema
