// The emission journal: one row per note number drawn, written and committed before anything of the
// note leaves the machine, and moved through its states (reservado, enviando, autorizado, gravado,
// denegado, rejeitado, contingencia, inutilizar) each in a short commit of its own, so a note killed at
// any moment is settled at the next start from what the row holds.
#include "domain/schema/Ddl.h"
#include "domain/schema/Migracoes.h"

namespace esquema {

namespace {

const char kDiario[] =
    "CREATE TABLE DiarioEmissao (cdDiario {id}, dsEstacao VARCHAR(120) NOT NULL, dsModelo VARCHAR(2) NOT NULL, "
    "dsSerie VARCHAR(5) NOT NULL, nrNota VARCHAR(12) NOT NULL, tpAmb INTEGER NOT NULL, nrModoEmissao INTEGER NOT NULL, "
    "dsEstado VARCHAR(12) NOT NULL, "
    "nrChave VARCHAR(44), cdPessoa INTEGER, dsStatus VARCHAR(2), xmlAssinado TEXT, xmlAutorizado TEXT, "
    "nrProtocolo VARCHAR(20), dsMotivo VARCHAR(255), dtCriacao {datetime}, dtAlteracao {datetime})";

// The events journal: one row per cancellation, voiding or correction letter sent to the authority,
// committed before the request leaves (pedido), with the answer as it comes (aceito, recusado) and
// closed (gravado) in the transaction that records it in the books.
const char kEventos[] =
    "CREATE TABLE DiarioEventos (cdDiario {id}, dsEstacao VARCHAR(120) NOT NULL, dsTipo VARCHAR(12) NOT NULL, "
    "dsEstado VARCHAR(12) NOT NULL, dsModelo VARCHAR(2), dsLancamento VARCHAR(20), nrChave VARCHAR(44), "
    "nrSequencia INTEGER, dsDados TEXT, nrProtocolo VARCHAR(20), xmlEvento TEXT, dsMotivo VARCHAR(255), "
    "dtCriacao {datetime}, dtAlteracao {datetime})";

}  // namespace

QList<db::Migration> migracoesDiarioEmissao() {
  return {{2000, QStringLiteral("Diário de emissão das notas"), [](db::Connection& c) {
             criarTabelaSeFaltar(c, QStringLiteral("DiarioEmissao"), QString::fromLatin1(kDiario));
             c.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_diario_emissao_estado ON DiarioEmissao (dsEstacao, dsEstado)"));
             c.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_diario_emissao_numero ON DiarioEmissao (dsModelo, dsSerie, nrNota)"));
           }},
          // The call ticket drawn with an NFC-e, so that a number given back gives its ticket back too.
          {2500, QStringLiteral("Senha do painel no diário de emissão"), [](db::Connection& c) {
             adicionarColunaSeFaltar(c, QStringLiteral("DiarioEmissao"), QStringLiteral("nrSenhaPainel"), QStringLiteral("INTEGER"));
           }},
          // The stock phase 2 moves for the note, kept with the signed note so that a program stopped after the
          // authorisation has it moved by the recovery.
          {2600, QStringLiteral("Estoque da nota no diário de emissão"), [](db::Connection& c) {
             adicionarColunaSeFaltar(c, QStringLiteral("DiarioEmissao"), QStringLiteral("dsEstoque"), QStringLiteral("TEXT"));
           }},
          // The receivables phase 2 writes for the note, kept likewise.
          {2610, QStringLiteral("Financeiro da nota no diário de emissão"), [](db::Connection& c) {
             adicionarColunaSeFaltar(c, QStringLiteral("DiarioEmissao"), QStringLiteral("dsFinanceiro"), QStringLiteral("TEXT"));
           }},
          // The links to the sale's pre-sales, comandas, orders and coupons, kept likewise.
          {2620, QStringLiteral("Vínculos das origens da nota no diário de emissão"), [](db::Connection& c) {
             adicionarColunaSeFaltar(c, QStringLiteral("DiarioEmissao"), QStringLiteral("dsOrigens"), QStringLiteral("TEXT"));
           }},
          // The rest phase 2 writes (returns, credits, consignment, loyalty, audit rows), kept likewise.
          {2630, QStringLiteral("Complemento da nota no diário de emissão"), [](db::Connection& c) {
             adicionarColunaSeFaltar(c, QStringLiteral("DiarioEmissao"), QStringLiteral("dsComplemento"), QStringLiteral("TEXT"));
           }},
          {2640, QStringLiteral("Diário dos eventos das notas"), [](db::Connection& c) {
             criarTabelaSeFaltar(c, QStringLiteral("DiarioEventos"), QString::fromLatin1(kEventos));
             c.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_diario_eventos_estado ON DiarioEventos (dsEstacao, dsEstado)"));
           }}};
}

}  // namespace esquema
