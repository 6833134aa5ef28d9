/*
 * Brings a database up to the tables and columns the program uses, and gathers the migrations of
 * the domain in one list. atualizarEsquema adds what the catalogue lacks: first the columns of
 * kColunas, then three tables, then a unique index. Each step tests for existence, so a second run
 * changes nothing. migracoesAtualizacao wraps it as one numbered migration, and migracoesDominio
 * joins that with the other groups.
 */
#include "domain/schema/Ddl.h"
#include "domain/schema/Migracoes.h"

namespace esquema {

namespace {

// definicao is what follows the column name in ALTER TABLE, with the type placeholders that ddl()
// replaces.
struct ColunaNova {
  const char* tabela;
  const char* coluna;
  const char* definicao;
};

// The tables named here must exist already, since only the column is looked up. The NOT NULL
// entries carry a DEFAULT because rows already stored need a value for the new column.
const ColunaNova kColunas[] = {
    {"Lancto", "dtCancelamento", "{datetime}"},
    {"Ite_Inventario", "NRCUSTOFINAL_V", "{money} NOT NULL DEFAULT 0"},
    {"Ite_Inventario", "NRCUSTOFINAL_A", "{money} NOT NULL DEFAULT 0"},
    {"IteLcto", "vlFCP_OP", "{float}"},
    {"IteLcto", "vlFCP_ST", "{float}"},
    {"IteLcto", "vlFCP_RET", "{float}"},
    {"IteLcto", "vlIcmsDesonerado", "{float}"},
    {"Sequencial", "nrNotaSCAN", "INTEGER NOT NULL DEFAULT 0"},
    {"Pessoa", "dsSUFRAMA", "VARCHAR(9)"},
    {"Caixa", "dstPag", "VARCHAR(2)"},
    {"Caixa", "cdParticipante", "INTEGER"},
    {"IteVeiculo", "nfDeVenda", "VARCHAR(12)"},
    {"EnderecoEntrega", "nrPedidoApp", "INTEGER"},
    {"EnderecoEntrega", "CpfCnpj", "VARCHAR(14)"},
    {"Cartao", "nrPrazoDebito", "INTEGER NOT NULL DEFAULT 1"},
    {"EnderecoEntrega", "IE", "VARCHAR(14)"},
    {"IteOrcamento", "id_Entrega", "INTEGER"},
    {"IteLcto", "id_Entrega", "INTEGER"},
    {"Produto", "cdKembari", "VARCHAR(20)"},
};

// Deleting a card deletes its rates too, and a changed cdPessoa in Cartao is carried over to
// cdCartao. Cartao must therefore exist before this table.
const char* const kTaxaCartao =
    "CREATE TABLE tb_TaxaCartaoParceladoADM (id {id}, cdCartao INTEGER NOT NULL, parcela INTEGER NOT NULL, "
    "taxa {float} NOT NULL, CONSTRAINT FK_tb_TaxaCartaoParcelado_CartaoAdm FOREIGN KEY (cdCartao) "
    "REFERENCES Cartao (cdPessoa) ON UPDATE CASCADE ON DELETE CASCADE)";

const char* const kXmlTemp =
    "CREATE TABLE xml_temp (Id {id}, dsLancamento VARCHAR(10) NOT NULL, cdPessoa INTEGER NOT NULL, "
    "dsStatus CHAR(1) NOT NULL, dsModelo VARCHAR(2) NOT NULL, dtemissao {datetime} NULL, valor {money} NULL, "
    "arquivo TEXT NULL)";

const char* const kLocalEntrega =
    "CREATE TABLE LocalEntrega (id INTEGER NOT NULL PRIMARY KEY, descricao VARCHAR(50) NOT NULL, "
    "dsAtivo VARCHAR(1) NOT NULL)";

}  // namespace

// The index at the end needs distinct values of ANO: if two rows of Inventario share one, its
// creation fails.
void atualizarEsquema(db::Connection& c) {
  for (const auto& col : kColunas)
    adicionarColunaSeFaltar(c, QString::fromLatin1(col.tabela), QString::fromLatin1(col.coluna),
                            QString::fromLatin1(col.definicao));
  criarTabelaSeFaltar(c, QStringLiteral("tb_TaxaCartaoParceladoADM"), QString::fromLatin1(kTaxaCartao));
  criarTabelaSeFaltar(c, QStringLiteral("xml_temp"), QString::fromLatin1(kXmlTemp));
  criarTabelaSeFaltar(c, QStringLiteral("LocalEntrega"), QString::fromLatin1(kLocalEntrega));
  // One inventory snapshot per month: an older database may lack the key on the marker.
  c.exec(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_Inventario_ANO ON Inventario (ANO)"));
}

QList<db::Migration> migracoesAtualizacao() {
  return {{1101, QStringLiteral("Colunas e tabelas do programa"), [](db::Connection& c) { atualizarEsquema(c); }}};
}

QList<db::Migration> migracoesDominio() {
  QList<db::Migration> todas = migracoesTabelasErp();
  // Placed after migracoesTabelasErp because it alters tables such as Lancto and Produto, which
  // must be there by then.
  todas += migracoesAtualizacao();
  todas += migracoesDadosReferencia();
  todas += migracoesItensVenda();
  todas += migracoesTributos();
  todas += migracoesCadastros();
  todas += migracoesCabecalho();
  todas += migracoesDialogosItem();
  todas += migracoesNota();
  todas += migracoesPagamento();
  todas += migracoesRecibos();
  todas += migracoesItensNota();
  todas += migracoesFinanceiro();
  todas += migracoesEnvio();
  todas += migracoesCaixa();
  todas += migracoesImportacoes();
  todas += migracoesDocumentos();
  todas += migracoesDiarioEmissao();
  todas += migracoesEventos();
  todas += migracoesBoleto();
  todas += migracoesTiposLancamento();
  return todas;
}

}  // namespace esquema
