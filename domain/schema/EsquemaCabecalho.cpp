// Tables of the NF-e header the ERP schema still lacks: the carriers' register (a carrier is a
// person of kind 'P' with a row here, its RNTC beside it) and the CNAE codes a service note may take
// (those with dsFlag 1 are offered); the delivery address's contact, document and municipality.
// Created only when missing, so an ERP database keeps its own.
#include "domain/schema/Ddl.h"
#include "domain/schema/Migracoes.h"

namespace esquema {

QList<db::Migration> migracoesCabecalho() {
  return {{1300, QStringLiteral("Transportadoras do cabeçalho da NF-e"), [](db::Connection& c) {
             criarTabelaSeFaltar(c, QStringLiteral("TRANSPORTADORA"),
                                 QStringLiteral("CREATE TABLE TRANSPORTADORA (cdPessoa INTEGER NOT NULL PRIMARY KEY, "
                                                "dsRNTC VARCHAR(20))"));
           }},
          {1301, QStringLiteral("CNAE das notas de serviço"), [](db::Connection& c) {
             criarTabelaSeFaltar(c, QStringLiteral("CNAE"),
                                 QStringLiteral("CREATE TABLE CNAE (cdCnae VARCHAR(10) NOT NULL PRIMARY KEY, "
                                                "dsCnae VARCHAR(200), dsFlag INTEGER)"));
           }},
          {1302, QStringLiteral("Endereços de entrega completos"), [](db::Connection& c) {
             const QString t = QStringLiteral("EnderecoEntrega");
             static const char* const kColunas[][2] = {
                 {"dsComplemento", "VARCHAR(500)"}, {"cdMunicipio", "VARCHAR(10)"}, {"cdCidade", "VARCHAR(10)"},
                 {"cdBairro", "INTEGER"},           {"nmDestinatario", "VARCHAR(40)"}, {"dsEmail", "VARCHAR(60)"},
                 {"telefone", "VARCHAR(15)"},       {"cpfCnpj", "VARCHAR(14)"},       {"IE", "VARCHAR(15)"}};
             for (const auto& col : kColunas)
               adicionarColunaSeFaltar(c, t, QString::fromLatin1(col[0]), QString::fromLatin1(col[1]));
           }}};
}

}  // namespace esquema
