// The issued documents' tables: the accountant the period's XML goes to, the notes downloaded as recipient. Created only when missing,
// as the shell's step makes it (a shop database keeps its own), the XML address added to an older one. Also the product
// columns a product registered from a restored note is written with.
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

// The ERP's product columns the program had left out; `dsMercosul` keeps the NCM of a product that has no
// classification row.
const struct {
  const char* coluna;
  const char* definicao;
} kColunasProduto[] = {
    {"dsMercosul", "VARCHAR(10)"},     {"nrReducao", "{float} DEFAULT 0"},   {"dtAlteracao", "{datetime}"},
    {"cdOperador", "VARCHAR(5)"},      {"cdGEAP", "VARCHAR(20)"},            {"cdUnimed", "VARCHAR(20)"},
    {"cdSus", "VARCHAR(20)"},          {"dsIPPT", "VARCHAR(1)"},             {"TP_PROD", "VARCHAR(1)"},
    {"dsICMSCombatePobreza", "{float} DEFAULT 0"}, {"dsPromocao", "VARCHAR(1)"}, {"dsPromocaoVarejo", "VARCHAR(1)"},
};

void completarProduto(db::Connection& c) {
  for (const auto& col : kColunasProduto)
    adicionarColunaSeFaltar(c, QStringLiteral("Produto"), QLatin1String(col.coluna), QLatin1String(col.definicao));
}

}  // namespace

QList<db::Migration> migracoesDocumentos() {
  return {{2300, QStringLiteral("Contabilista e o e-mail dos XML"), criarContabilista},
          {2460, QStringLiteral("Notas baixadas como destinatário"), criarXmlDownload},
          {2660, QStringLiteral("Colunas do produto cadastrado pela restauração"), completarProduto}};
}

}  // namespace esquema
