// The issued-XML table the DANFC-e reprint reads. Created only when missing (the emission's save
// writes its rows), so a shop database keeps its own.
#include "domain/schema/Ddl.h"
#include "domain/schema/Migracoes.h"

namespace esquema {

namespace {

const char kXmlEmitidos[] =
    "CREATE TABLE xml_emitidos (cdXml {id}, dsLancamento VARCHAR(12) NOT NULL, cdPessoa INTEGER NOT NULL, "
    "dsStatus VARCHAR(1), dsModelo VARCHAR(2) NOT NULL, dtemissao {datetime}, valor {money}, chaveacesso VARCHAR(44), "
    "nrProtocolo VARCHAR(20), tpEmissao INTEGER, nrCod_Sit INTEGER, dsCancelado VARCHAR(1), dsCartaCorrecao VARCHAR(1), "
    "arquivo TEXT)";

void criarXmlEmitidos(db::Connection& c) {
  criarTabelaSeFaltar(c, QStringLiteral("xml_emitidos"), QString::fromLatin1(kXmlEmitidos));
  c.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_xml_emitidos_modelo ON xml_emitidos (dsModelo, dtemissao)"));
}

}  // namespace

QList<db::Migration> migracoesRecibos() {
  return {{1400, QStringLiteral("XML das notas emitidas"), criarXmlEmitidos}};
}

}  // namespace esquema
