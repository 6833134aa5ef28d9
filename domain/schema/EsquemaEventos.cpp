// What the cancellation of an issued note needs of the schema: the cancellation's protocol and
// XML beside the issued XML, the pre-sale's professional, and the returned items of a launch (iteDevolucao), which an ERP
// database may lack. Added only when missing.
#include "domain/schema/Ddl.h"
#include "domain/schema/Migracoes.h"

namespace esquema {

QList<db::Migration> migracoesEventos() {
  return {{2250, QStringLiteral("Protocolo e XML do cancelamento"),
           [](db::Connection& c) {
             adicionarColunaSeFaltar(c, QStringLiteral("xml_emitidos"), QStringLiteral("nrProtocoloCanc"), QStringLiteral("VARCHAR(20)"));
             adicionarColunaSeFaltar(c, QStringLiteral("xml_emitidos"), QStringLiteral("arquivoCanc"), QStringLiteral("TEXT"));
           }},
          {2251, QStringLiteral("Itens devolvidos"), [](db::Connection& c) {
             criarTabelaSeFaltar(c, QStringLiteral("iteDevolucao"),
                                 QStringLiteral("CREATE TABLE iteDevolucao (cdIteDevolucao {id}, dsLancamento VARCHAR(12) NOT NULL, "
                                                "cdPessoa INTEGER NOT NULL, dsStatus VARCHAR(1) NOT NULL, cdProduto INTEGER, "
                                                "nrQtd {float} DEFAULT 0, dsLancamentoOrigem VARCHAR(12))"));
           }},
          // the professional a reused pre-sale is released from
          {2252, QStringLiteral("Profissional da pré-venda"), [](db::Connection& c) {
             adicionarColunaSeFaltar(c, QStringLiteral("Orcamento"), QStringLiteral("cdProfissional"), QStringLiteral("INTEGER"));
           }}};
}

}  // namespace esquema
