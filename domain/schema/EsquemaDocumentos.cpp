// The issued documents' tables: the accountant the period's XML goes to, the notes downloaded as recipient. Created only when missing,
// as the shell's step makes it (a shop database keeps its own), the XML address added to an older one.
#include "domain/schema/Ddl.h"
#include "domain/schema/Migracoes.h"

namespace esquema {

namespace {

void criarContabilista(db::Connection& c) {
  criarTabelaSeFaltar(c, QStringLiteral("CONTABILISTA"),
                      QStringLiteral("CREATE TABLE CONTABILISTA (nmContabilista VARCHAR(60), dsCNPJ VARCHAR(18), "
                                     "dsCPF VARCHAR(14), dsEmailXML VARCHAR(100))"));
  adicionarColunaSeFaltar(c, QStringLiteral("CONTABILISTA"), QStringLiteral("dsEmailXML"), QStringLiteral("VARCHAR(100)"));
}

// The notes downloaded for the company as recipient. An NSU has 15 digits: BIGINT, also on a table an
// older program made with an int.
void criarXmlDownload(db::Connection& c) {
  const bool criada = criarTabelaSeFaltar(
      c, QStringLiteral("xml_Download"),
      QStringLiteral("CREATE TABLE xml_Download (nsu BIGINT NOT NULL CONSTRAINT PK_xml_Download PRIMARY KEY, "
                     "CnpjCPF VARCHAR(14), chaveAcesso VARCHAR(44), dsLancamento VARCHAR(12), valor {money}, "
                     "dtEmissao {date}, arquivo TEXT)"));
  if (!criada && c.dialect().isPostgres())
    executarDdl(c, {QStringLiteral("ALTER TABLE xml_Download ALTER COLUMN nsu TYPE BIGINT")});
}

}  // namespace

QList<db::Migration> migracoesDocumentos() {
  return {{2300, QStringLiteral("Contabilista e o e-mail dos XML"), criarContabilista},
          {2460, QStringLiteral("Notas baixadas como destinatário"), criarXmlDownload}};
}

}  // namespace esquema
