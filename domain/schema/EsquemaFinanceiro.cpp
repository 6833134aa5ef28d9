// What the save of an issued note writes: instalments, receipts, bank movements and cheques, the
// cash-row columns, the note counters, and the header, item and linked rows. Tables are created only when missing, so a shop database keeps its own.
#include "domain/schema/Ddl.h"
#include "domain/schema/Migracoes.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

namespace esquema {

namespace {

// One table to create if the database lacks it, shared by the financial list and the note list.
// criarTabelasFinanceiras and prepararGravacaoNota walk their lists the same way: create the
// table, then its index. The members are plain C strings converted with QString::fromLatin1, so
// entries must stay ASCII; an accented UTF-8 letter would turn into two characters.
struct TabelaFinanceira {
  // The name tested for existence. It must match the table named inside criacao, since nothing
  // derives one from the other.
  const char* nome;
  // Column types in braces, such as {money} or {id}, go to the schema helper exactly as written
  // here.
  const char* criacao;
  // Runs only when this step has just created the table, so an existing shop table gets no index
  // from it. Use "" for no index, not a null pointer, because the loops read its first character.
  const char* indice;  // may be empty
};

// Balance of an instalment: vlValor + vlAcrescimo - vlAmortizado - vlDesconto; open while dtPagamento is NULL.
const TabelaFinanceira kTabelasFinanceiras[] = {
    {"Parcela",
     "CREATE TABLE Parcela (cdParcela {id}, dsLancamento VARCHAR(12) NOT NULL, cdPessoa INTEGER NOT NULL, "
     "dsStatus VARCHAR(1) NOT NULL, nrParcelas INTEGER NOT NULL DEFAULT 1, dsDocumento VARCHAR(40), "
     "vlValor {money} NOT NULL DEFAULT 0, vlAmortizado {money} NOT NULL DEFAULT 0, vlAcrescimo {money} NOT NULL DEFAULT 0, "
     "vlDesconto {money} NOT NULL DEFAULT 0, vlAcrescimoBaixa {money} NOT NULL DEFAULT 0, dtVencimento {datetime}, "
     "dtPagamento {datetime}, dsObservacao VARCHAR(500))",
     "CREATE INDEX ix_Parcela_lancto ON Parcela (dsLancamento, cdPessoa, dsStatus)"},
    {"Recibo",
     "CREATE TABLE Recibo (nrRecibo {id}, cdPessoa INTEGER, dtEmissao {datetime}, cdPessoa_1 INTEGER, "
     "vlValor {money} NOT NULL DEFAULT 0, dsObs VARCHAR(200))",
     "CREATE INDEX ix_Recibo_pessoa ON Recibo (cdPessoa)"},
    {"IteRecibo",
     "CREATE TABLE IteRecibo (cdIteRecibo {id}, nrRecibo INTEGER NOT NULL, dsLancamento VARCHAR(12), "
     "dsDocumento VARCHAR(40), vlpagamento {money} NOT NULL DEFAULT 0, dtEmissao_Doc {datetime}, "
     "dtVencimento_Doc {datetime}, vlAcrescimo {money} NOT NULL DEFAULT 0, vlDesconto {money} NOT NULL DEFAULT 0, "
     "vlValorParcela {money} NOT NULL DEFAULT 0)",
     "CREATE INDEX ix_IteRecibo_recibo ON IteRecibo (nrRecibo)"},
    {"MovConta",
     "CREATE TABLE MovConta (cdlancto INTEGER NOT NULL PRIMARY KEY, nrConta VARCHAR(20), dtdata {datetime}, "
     "dstipo VARCHAR(1), vlValor {money} NOT NULL DEFAULT 0, dsCheque VARCHAR(20), dsHistorico VARCHAR(200), "
     "nrRecibo INTEGER)",
     ""},
    {"Cheque",
     "CREATE TABLE Cheque (nrCodigo INTEGER NOT NULL PRIMARY KEY, DtCompensacao {datetime}, dtBompara {datetime}, "
     "vlCheque {money} NOT NULL DEFAULT 0, dtcadastro {datetime}, dtAlteracao {datetime}, dsstatus VARCHAR(1), "
     "dsDeb_Cred VARCHAR(1), dsCheque VARCHAR(20), nrConta VARCHAR(20), dsMemo VARCHAR(200), cdBanco VARCHAR(10), "
     "cdPessoa INTEGER, dscomp VARCHAR(10), dsAgencia VARCHAR(10), CpfCnpj VARCHAR(18), dsUsuario VARCHAR(10), "
     "dsVendedor VARCHAR(10), dsCorrentista VARCHAR(60), dsNota VARCHAR(12), dsTel VARCHAR(20), dsSitCheque VARCHAR(1))",
     "CREATE INDEX ix_Cheque_pessoa ON Cheque (cdPessoa)"},
};

// A column to add to Caixa. None of the entries has a default or NOT NULL, so rows already in the
// table hold NULL in a newly added column.
struct ColunaCaixa {
  const char* coluna;
  const char* definicao;
};

// What the sale, the settlement and the cash movements write into a cash row.
const ColunaCaixa kColunasCaixa[] = {
    {"cdPessoa_1", "INTEGER"},       {"dtEfetiva", "{datetime}"},     {"nrRecibo", "INTEGER"},
    {"dsDeb_Cred", "VARCHAR(1)"},    {"cdTurno", "INTEGER"},          {"cd_Caixa", "INTEGER"},
    {"dsFlag", "VARCHAR(1)"},
};

// Creates what is missing and leaves the rest alone: a Parcela or Cheque table that already exists
// is not compared with the definition here and gains no columns. Caixa is the exception, being
// extended column by column; it must exist beforehand, as this step never creates it.
void criarTabelasFinanceiras(db::Connection& c) {
  for (const TabelaFinanceira& t : kTabelasFinanceiras) {
    // The creation has to stay on the left of the &&. MovConta has an empty index, so testing the
    // index first would short-circuit and the table would never be created.
    if (criarTabelaSeFaltar(c, QString::fromLatin1(t.nome), QString::fromLatin1(t.criacao)) && *t.indice)
      c.exec(QString::fromLatin1(t.indice));
  }
  for (const ColunaCaixa& col : kColunasCaixa)
    adicionarColunaSeFaltar(c, QStringLiteral("Caixa"), QString::fromLatin1(col.coluna), QString::fromLatin1(col.definicao));
  // Caixa is not created here, so there is no "just created" result to depend on and IF NOT EXISTS
  // does that job. The key is the same launch, person and status triple that indexes Parcela;
  // those three columns are not in the list above and must already be in the table.
  c.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_Caixa_lancto ON Caixa (dsLancamento, cdPessoa, dsStatus)"));
}

// The note counters: every one NOT NULL from 0 (a null one would stay null after the advance),
// and the NFC-e counter kept per series, today's single row becoming series 1.
void prepararNumeracao(db::Connection& c) {
  // These three must be in place before the UPDATE below, which names them and would fail on a
  // missing column. The other counters it names, nrNota, nrNotaSCAN and nrNotaD1, are not added
  // here and have to exist already.
  for (const char* coluna : {"nrNotaServico", "nrLote", "nrPedidos"})
    adicionarColunaSeFaltar(c, QStringLiteral("Sequencial"), QString::fromLatin1(coluna), QStringLiteral("INTEGER NOT NULL DEFAULT 0"));
  // A counter column that was already there keeps its old definition and may hold nulls, so the
  // values are filled as well: NULL becomes 0, while 57 stays 57.
  c.exec(QStringLiteral("UPDATE Sequencial SET nrNota = COALESCE(nrNota, 0), nrNotaSCAN = COALESCE(nrNotaSCAN, 0), "
                        "nrNotaD1 = COALESCE(nrNotaD1, 0), nrNotaServico = COALESCE(nrNotaServico, 0), "
                        "nrLote = COALESCE(nrLote, 0), nrPedidos = COALESCE(nrPedidos, 0)"));
  // Added without a default on purpose of the later fill: NULL marks a row that has no series yet.
  adicionarColunaSeFaltar(c, QStringLiteral("SequencialNFC"), QStringLiteral("nrSerie"), QStringLiteral("VARCHAR(3)"));
  // The result is true only if the column was added just now, which tells a fresh, all-zero nrNFC
  // from one that is already counting.
  const bool novo = adicionarColunaSeFaltar(c, QStringLiteral("SequencialNFC"), QStringLiteral("nrNFC"),
                                            QStringLiteral("INTEGER NOT NULL DEFAULT 0"));
  // Carries the old counter over once: a row with nrNota 812 starts with nrNFC 812 instead of 0.
  // An nrNFC that already existed is not overwritten, as it may have moved past nrNota. The column
  // check comes first because the UPDATE would fail on a table without nrNota.
  if (novo && colunaExiste(c, QStringLiteral("SequencialNFC"), QStringLiteral("nrNota")))
    c.exec(QStringLiteral("UPDATE SequencialNFC SET nrNFC = COALESCE(nrNota, 0)"));
  // Matters for an nrNFC that existed before and allowed nulls; a column added above is NOT NULL
  // and already filled.
  c.exec(QStringLiteral("UPDATE SequencialNFC SET nrNFC = COALESCE(nrNFC, 0)"));
  // The row's code becomes its series, so cdCodigo 1 gives '1'. Rows that already have a series
  // are left as they are.
  c.exec(QStringLiteral("UPDATE SequencialNFC SET nrSerie = CAST(cdCodigo AS VARCHAR(3)) WHERE nrSerie IS NULL"));
  // Must come after the fill: unique indexes in SQLite and PostgreSQL let several NULLs through,
  // so rows without a series would not be held to one per series. Two rows with the same series
  // make this statement fail.
  c.exec(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_SequencialNFC_serie ON SequencialNFC (nrSerie)"));
}

// Unlike ColunaCaixa, each entry names its table, because the list covers the header, items,
// products, pre-sale, configuration and lots.
struct ColunaSalva {
  const char* tabela;
  const char* coluna;
  // An entry that is NOT NULL needs a default too, as the two IteLote entries have, since the
  // column may be added to a table that already holds rows.
  const char* definicao;
};

// What the save of an issued note writes into the header, item and product rows.
const ColunaSalva kColunasNota[] = {
    {"Lancto", "cdTipo", "INTEGER"}, {"Lancto", "dtMaterial", "{datetime}"}, {"Lancto", "Dt_Efefiva_E_S", "{datetime}"},
    {"Lancto", "nrParcelas", "INTEGER"}, {"Lancto", "vlValor", "{money}"}, {"Lancto", "dsUf", "VARCHAR(2)"},
    {"Lancto", "vlDesconto", "{money}"}, {"Lancto", "vlAcrescimo", "{money}"}, {"Lancto", "dsCFOP", "VARCHAR(5)"},
    {"Lancto", "nrBaseCalculoIcms", "{money}"}, {"Lancto", "nrValorIcms", "{money}"}, {"Lancto", "nrBaseIcmsSub", "{money}"},
    {"Lancto", "nrIcmsSub", "{money}"}, {"Lancto", "vlFrete", "{money}"}, {"Lancto", "nrFrete", "INTEGER"},
    {"Lancto", "vlvalorProd", "{money}"}, {"Lancto", "dsSerie", "VARCHAR(3)"}, {"Lancto", "dsModelo", "VARCHAR(2)"},
    {"Lancto", "vlIpi_Nota", "{money}"}, {"Lancto", "Codigo_Municipio", "VARCHAR(10)"},
    {"Lancto", "vlDesPAcessorias", "{money}"}, {"Lancto", "vlSeguro", "{money}"}, {"Lancto", "cdComissao", "VARCHAR(10)"},
    {"Lancto", "vlComissao", "{float}"}, {"Lancto", "AIDF", "VARCHAR(10)"}, {"Lancto", "dsEmitente", "VARCHAR(1)"},
    {"Lancto", "CDCOBRANCA", "INTEGER"}, {"Lancto", "CDCONVENIO", "INTEGER"}, {"Lancto", "cdTipoCartao", "INTEGER"},
    {"Lancto", "cdMedico", "INTEGER"}, {"Lancto", "cdConvenio_H", "INTEGER"}, {"Lancto", "cdPaciente", "INTEGER"},
    {"Lancto", "IND_PGTO", "VARCHAR(1)"}, {"Lancto", "vlPIS", "{money}"}, {"Lancto", "vlCOFINS", "{money}"},
    {"Lancto", "NRCHVACESSO", "VARCHAR(50)"}, {"Lancto", "dsFlag", "INTEGER"}, {"Lancto", "VL_FCP_UF_DEST", "{money}"},
    {"Lancto", "VL_ICMS_UF_DEST", "{money}"}, {"Lancto", "VL_ICMS_UF_REM", "{money}"},
    {"Lancto", "vlIcmsDesonerado", "{money}"}, {"Lancto", "pesoLiquido", "{float}"}, {"Lancto", "NRCOD_SIT", "INTEGER"},
    {"Lancto", "NRPROTOCOLO", "VARCHAR(20)"}, {"Lancto", "DSOBS", "VARCHAR(200)"},
    {"IteLcto", "nrNumeroItem", "INTEGER"}, {"IteLcto", "vlUnitario_Desc", "{float}"}, {"IteLcto", "dsCfop", "VARCHAR(5)"},
    {"IteLcto", "fl_Estoque", "INTEGER"}, {"IteLcto", "dsCancelado", "VARCHAR(1)"}, {"IteLcto", "nrValorDesconto", "{float}"},
    {"IteLcto", "nrBaseCalculoIcms", "{float}"}, {"IteLcto", "bcFrete", "{float}"}, {"IteLcto", "nrBaseIcmsSub", "{float}"},
    {"IteLcto", "nrValorIpi", "{float}"}, {"IteLcto", "nrAliquotaIcms", "{float}"}, {"IteLcto", "nrAliquotaIpi", "{float}"},
    {"IteLcto", "vlUnitario_Bruto", "{float}"}, {"IteLcto", "vlIcms_St", "{float}"}, {"IteLcto", "nrAliq_Pis", "{float}"},
    {"IteLcto", "NRALIQ_COFINS", "{float}"}, {"IteLcto", "dsPis_CST", "VARCHAR(3)"}, {"IteLcto", "DSCOFINS_CST", "VARCHAR(3)"},
    {"IteLcto", "VLPIS", "{float}"}, {"IteLcto", "VLCOFINS", "{float}"}, {"IteLcto", "BCPIS", "{float}"},
    {"IteLcto", "BCCOFINS", "{float}"}, {"IteLcto", "Red_BC", "{float}"}, {"IteLcto", "dsCST", "VARCHAR(4)"},
    {"IteLcto", "vlDespAcessorias", "{float}"}, {"IteLcto", "conv_qtd", "{float}"}, {"IteLcto", "vlFrete", "{float}"},
    {"IteLcto", "vlSeguro", "{float}"}, {"IteLcto", "nrLote", "VARCHAR(20)"}, {"IteLcto", "dsValidade", "VARCHAR(10)"},
    {"IteLcto", "dsServico", "TEXT"}, {"IteLcto", "vlFCP_OP", "{float}"}, {"IteLcto", "vlFCP_ST", "{float}"},
    {"IteLcto", "vlFCP_RET", "{float}"}, {"IteLcto", "vlIcmsDesonerado", "{float}"}, {"IteLcto", "vlICMS", "{float}"},
    {"IteLcto", "nrSaldoConsignado", "{float}"}, {"IteLcto", "dsNotaConsignado", "VARCHAR(12)"},
    {"IteLcto", "vlCompra", "{float}"}, {"IteLcto", "nrCustoAquisicao", "{float}"}, {"IteLcto", "nrCustoVenda", "{money}"},
    {"IteLcto", "id_Entrega", "INTEGER"}, {"IteLcto", "vlSimplesNacional", "{money}"},
    {"Produto", "nrIpi", "{float}"}, {"Produto", "nrIcms", "{float}"}, {"Produto", "nrFrete", "{float}"},
    {"Produto", "dtCompra", "{datetime}"}, {"Orcamento", "dtEntrega", "{datetime}"},
    {"configuracao", "dsbloqatrazo", "VARCHAR(1)"}, {"configuracao", "dsbloqlimite", "VARCHAR(1)"},
    {"configuracao", "dschequedev", "VARCHAR(1)"},
    // The batch rows kept so far are the balance rows: no launch and person -1.
    {"IteLote", "dsLancamento", "VARCHAR(12) NOT NULL DEFAULT ''"}, {"IteLote", "cdPessoa", "INTEGER NOT NULL DEFAULT -1"},
};

// Rows tied to a note carry its launch, person and status, all NOT NULL; Doc_Referenciado spells
// the last one dstatus. TB_INFCOMPL_SPED holds texts by COD_INF, which TB_DADOS_COMP_SPED repeats
// without a declared foreign key, so the database does not check the link.
const TabelaFinanceira kTabelasNota[] = {
    {"iteComposicao",
     "CREATE TABLE iteComposicao (cdIteComposicao {id}, dsLancamento VARCHAR(12) NOT NULL, dsStatus VARCHAR(1) NOT NULL, "
     "cdPessoa INTEGER NOT NULL, cdProduto INTEGER NOT NULL, nrQtd {float} NOT NULL DEFAULT 0, vlTotal {money} NOT NULL DEFAULT 0)",
     ""},
    {"Doc_Referenciado",
     "CREATE TABLE Doc_Referenciado (cdDocReferenciado {id}, cdPessoa INTEGER NOT NULL, dslancamento VARCHAR(12) NOT NULL, "
     "dstatus VARCHAR(1) NOT NULL, Ind_Oper INTEGER, Ind_Emit INTEGER, Cod_Part INTEGER, Cod_Mod VARCHAR(2), Ser VARCHAR(3), "
     "Sub VARCHAR(3), Num_Doc VARCHAR(12), Dt_doc {datetime})",
     ""},
    {"ITETRANSPORTADORA",
     "CREATE TABLE ITETRANSPORTADORA (cdIteTransportadora {id}, DSLANCAMENTO VARCHAR(12) NOT NULL, DSSTATUS VARCHAR(1) NOT NULL, "
     "CDPESSOA INTEGER NOT NULL, VEIC_ID VARCHAR(8), QTD_VOL INTEGER, PESO_BRT {float}, PESO_LIQ {float}, UF_ID VARCHAR(2), "
     "CDCODIGO INTEGER)",
     ""},
    {"TB_INFCOMPL_SPED", "CREATE TABLE TB_INFCOMPL_SPED (COD_INF INTEGER NOT NULL PRIMARY KEY, TXT VARCHAR(500))", ""},
    {"TB_DADOS_COMP_SPED",
     "CREATE TABLE TB_DADOS_COMP_SPED (cdDadosComp {id}, dsLancamento VARCHAR(12) NOT NULL, dsStatus VARCHAR(1) NOT NULL, "
     "cdPessoa INTEGER NOT NULL, COD_INF INTEGER NOT NULL, TXT_COMPL VARCHAR(500))",
     ""},
};

// Extends tables that must already exist, then creates the linked ones. Some columns, such as
// NRPROTOCOLO and NRCOD_SIT, are also listed by step 1470; the repetition does no harm because
// only missing columns are added, but the step that runs first fixes the type.
void prepararGravacaoNota(db::Connection& c) {
  for (const ColunaSalva& col : kColunasNota)
    adicionarColunaSeFaltar(c, QString::fromLatin1(col.tabela), QString::fromLatin1(col.coluna), QString::fromLatin1(col.definicao));
  for (const TabelaFinanceira& t : kTabelasNota) {
    // Same order as in criarTabelasFinanceiras, and here it counts for every entry: all the
    // indexes are empty, so the table creation must be evaluated first.
    if (criarTabelaSeFaltar(c, QString::fromLatin1(t.nome), QString::fromLatin1(t.criacao)) && *t.indice)
      c.exec(QString::fromLatin1(t.indice));
  }
}

// The cheque registration takes a 20-digit CPF/CNPJ, a 35-character telephone, a note of any
// length and the settlement's whole customer line; SQLite keeps any length already.
void alargarCheque(db::Connection& c) {
  // SQLite has no ALTER COLUMN ... TYPE, so the statement below would be an error there.
  if (!c.dialect().isPostgres()) return;
  // Against the table made by step 1450, CpfCnpj goes from 18 to 20 characters, dsTel from 20 to
  // 35, dsVendedor from 10 to 120, and dsMemo from 200 to unlimited. Being one statement, it
  // changes all four columns or none.
  c.exec(QStringLiteral("ALTER TABLE Cheque ALTER COLUMN CpfCnpj TYPE VARCHAR(20), ALTER COLUMN dsTel TYPE VARCHAR(35), "
                        "ALTER COLUMN dsMemo TYPE TEXT, ALTER COLUMN dsVendedor TYPE VARCHAR(120)"));
}

}  // namespace

// Pairs each step number and description with the function that carries it out. Step 1453 alters
// the Cheque table that 1450 creates, so it needs the higher number; on a database without Cheque
// the ALTER would fail if it ran first.
QList<db::Migration> migracoesFinanceiro() {
  return {{1450, QStringLiteral("Parcelas, recibos, movimento bancário e cheques"), criarTabelasFinanceiras},
          {1451, QStringLiteral("Numeração das notas por série"), prepararNumeracao},
          {1452, QStringLiteral("Colunas e tabelas da nota gravada"), prepararGravacaoNota},
          {1453, QStringLiteral("Cheques com o que o cadastro de cheques aceita"), alargarCheque}};
}

}  // namespace esquema
