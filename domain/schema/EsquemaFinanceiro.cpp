// The money side of a sale: instalments, receipts, bank movements and cheques, and the cash-row
// columns their writers fill. Tables are created only when missing, so a shop database keeps its own.
#include "domain/schema/Ddl.h"
#include "domain/schema/Migracoes.h"

namespace esquema {

namespace {

struct TabelaFinanceira {
  const char* nome;
  const char* criacao;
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

void criarTabelasFinanceiras(db::Connection& c) {
  for (const TabelaFinanceira& t : kTabelasFinanceiras) {
    if (criarTabelaSeFaltar(c, QString::fromLatin1(t.nome), QString::fromLatin1(t.criacao)) && *t.indice)
      c.exec(QString::fromLatin1(t.indice));
  }
  for (const ColunaCaixa& col : kColunasCaixa)
    adicionarColunaSeFaltar(c, QStringLiteral("Caixa"), QString::fromLatin1(col.coluna), QString::fromLatin1(col.definicao));
  c.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_Caixa_lancto ON Caixa (dsLancamento, cdPessoa, dsStatus)"));
}

// The note counters: every one NOT NULL from 0 (a null one would stay null after the advance),
// and the NFC-e counter kept per series, today's single row becoming series 1.
void prepararNumeracao(db::Connection& c) {
  for (const char* coluna : {"nrNotaServico", "nrLote", "nrPedidos"})
    adicionarColunaSeFaltar(c, QStringLiteral("Sequencial"), QString::fromLatin1(coluna), QStringLiteral("INTEGER NOT NULL DEFAULT 0"));
  c.exec(QStringLiteral("UPDATE Sequencial SET nrNota = COALESCE(nrNota, 0), nrNotaSCAN = COALESCE(nrNotaSCAN, 0), "
                        "nrNotaD1 = COALESCE(nrNotaD1, 0), nrNotaServico = COALESCE(nrNotaServico, 0), "
                        "nrLote = COALESCE(nrLote, 0), nrPedidos = COALESCE(nrPedidos, 0)"));
  adicionarColunaSeFaltar(c, QStringLiteral("SequencialNFC"), QStringLiteral("nrSerie"), QStringLiteral("VARCHAR(3)"));
  const bool novo = adicionarColunaSeFaltar(c, QStringLiteral("SequencialNFC"), QStringLiteral("nrNFC"),
                                            QStringLiteral("INTEGER NOT NULL DEFAULT 0"));
  if (novo && colunaExiste(c, QStringLiteral("SequencialNFC"), QStringLiteral("nrNota")))
    c.exec(QStringLiteral("UPDATE SequencialNFC SET nrNFC = COALESCE(nrNota, 0)"));
  c.exec(QStringLiteral("UPDATE SequencialNFC SET nrNFC = COALESCE(nrNFC, 0)"));
  c.exec(QStringLiteral("UPDATE SequencialNFC SET nrSerie = CAST(cdCodigo AS VARCHAR(3)) WHERE nrSerie IS NULL"));
  c.exec(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_SequencialNFC_serie ON SequencialNFC (nrSerie)"));
}

}  // namespace

QList<db::Migration> migracoesFinanceiro() {
  return {{1450, QStringLiteral("Parcelas, recibos, movimento bancário e cheques"), criarTabelasFinanceiras},
          {1451, QStringLiteral("Numeração das notas por série"), prepararNumeracao}};
}

}  // namespace esquema
