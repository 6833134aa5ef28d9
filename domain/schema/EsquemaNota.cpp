// What the note building reads that the ERP's base tables lack: the vehicle columns of IteVeiculo
// (the table has the chassis box only), the CFOP's note text, the issuer's ST-substitute
// registration per state and the NFC-e CSC identifier.
#include "domain/schema/Ddl.h"
#include "domain/schema/Migracoes.h"

namespace esquema {

namespace {
const char* const kColunasVeiculo[] = {"tpOp",   "chassi", "cCor",     "xCor",  "pot",          "cilin",
                                       "pesoL",  "pesoB",  "nSerie",   "tpComb", "nMotor",      "CMT",
                                       "dist",   "anoMod", "anoFab",   "tpPint", "tpVeic",      "espVeic",
                                       "VIN",    "condVeic", "cMod",   "cCorDENATRAN", "lota", "tpRest"};
}  // namespace

QList<db::Migration> migracoesNota() {
  return {{1340, QStringLiteral("Dados do veículo novo"), [](db::Connection& c) {
             for (const char* coluna : kColunasVeiculo)
               adicionarColunaSeFaltar(c, QStringLiteral("IteVeiculo"), QString::fromLatin1(coluna),
                                       QStringLiteral("VARCHAR(40)"));
           }},
          {1341, QStringLiteral("Textos e inscrições da nota"), [](db::Connection& c) {
             adicionarColunaSeFaltar(c, QStringLiteral("CFOP"), QStringLiteral("dsCFOP_Sai_na_Nota"),
                                     QStringLiteral("VARCHAR(200)"));
             adicionarColunaSeFaltar(c, QStringLiteral("Estado"), QStringLiteral("dsInscriEstadContribSubstituto"),
                                     QStringLiteral("VARCHAR(20)"));
             adicionarColunaSeFaltar(c, QStringLiteral("Configuracao"), QStringLiteral("idToken"),
                                     QStringLiteral("INTEGER"));
           }}};
}

}  // namespace esquema
