// What the sending of notes writes back into the sale header: the model, the protocol, the situation
// code and the date the note took effect.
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
           }}};
}

}  // namespace esquema
