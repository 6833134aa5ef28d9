// The bank-slip tables: a bank's slip accounts (one bank may hold several, told apart by the stored
// account text; the bank register the transfer accounts reference stays one row a bank), the issued
// slips, and the slip number an instalment was last charged by.
#include "domain/schema/Ddl.h"
#include "domain/schema/Migracoes.h"

namespace esquema {

namespace {

const QStringList kContasBoleto = {
    "CREATE TABLE BancoBoleto (cdBanco VARCHAR(5) NOT NULL REFERENCES Banco (cdBanco), "
    "ContaCorrente VARCHAR(20) NOT NULL, cdAgencia VARCHAR(10), NossoNumero BIGINT NOT NULL DEFAULT 0, "
    "sequencialRemessa INTEGER NOT NULL DEFAULT 0, Especie VARCHAR(5), Carteira VARCHAR(5), Aceite VARCHAR(1), "
    "cdMoeda VARCHAR(5), CPFCNPJCedente VARCHAR(18), AgenciaCedente VARCHAR(20), cdCodigoBanco VARCHAR(20), "
    "dsLayoutRemessa VARCHAR(40), nmCliente VARCHAR(60), LocalPgt VARCHAR(100), Instrucoes VARCHAR(500), "
    "vlJuros {money} NOT NULL DEFAULT 0, vlMulta {money} NOT NULL DEFAULT 0, tpBoleto VARCHAR(1), "
    "dsModalidade VARCHAR(10), caminhoRemessaBanco VARCHAR(260), semRegistro INTEGER NOT NULL DEFAULT 0, "
    "emiteProtesto INTEGER NOT NULL DEFAULT 0, tipoNomeClienteBoleto INTEGER NOT NULL DEFAULT 0, "
    "GeraRemessa INTEGER NOT NULL DEFAULT 0, diasBaixa INTEGER NOT NULL DEFAULT 0, Edi7 VARCHAR(20), "
    "dsTipoCedente VARCHAR(2), nrLayoutBoleto INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (cdBanco, ContaCorrente))",
};

const QStringList kBoletos = {
    "CREATE TABLE boleto (CDBOLETO INTEGER NOT NULL PRIMARY KEY, NUMBOLETO VARCHAR(20) NOT NULL, "
    "CDPESSOA INTEGER, VALOR {money} NOT NULL DEFAULT 0, DTVENCIMENTO {date}, DTEMISSAO {date}, "
    "DSLANCAMENTO VARCHAR(12), NUMDOCUMENTO VARCHAR(50), cdBanco VARCHAR(5) NOT NULL, protestar INTEGER NOT NULL DEFAULT 0, "
    "qtdDiasProtesto INTEGER NOT NULL DEFAULT 0, docsSelecionados VARCHAR(200), ContaCorrente VARCHAR(20), "
    "gerouArquivoRemessa INTEGER NOT NULL DEFAULT 0, dsModalidade VARCHAR(10), vldesconto {money} NOT NULL DEFAULT 0)",
    "CREATE INDEX ix_boleto_conta ON boleto (cdBanco, ContaCorrente, NUMBOLETO)",
};

}  // namespace

QList<db::Migration> migracoesBoleto() {
  return {
      {2400, QStringLiteral("Contas de cobrança dos bancos"),
       [](db::Connection& c) { criarTabelaSeFaltar(c, QStringLiteral("BancoBoleto"), kContasBoleto.first()); }},
      {2401, QStringLiteral("Boletos emitidos"),
       [](db::Connection& c) {
         if (!tabelaExiste(c, QStringLiteral("boleto"))) executarDdl(c, kBoletos);
       }},
      {2402, QStringLiteral("Nosso número do boleto da parcela"),
       [](db::Connection& c) {
         adicionarColunaSeFaltar(c, QStringLiteral("Parcela"), QStringLiteral("dsBoleto"), QStringLiteral("VARCHAR(20)"));
       }},
      // The remittance written with the slip in its commit, until it is under its name.
      {2650, QStringLiteral("Remessa pendente do boleto"),
       [](db::Connection& c) {
         adicionarColunaSeFaltar(c, QStringLiteral("boleto"), QStringLiteral("dsRemessaPendente"), QStringLiteral("VARCHAR(300)"));
       }},
      // The remittance file the slip wrote, inside the data folder: the note's cancellation finds it.
      {2680, QStringLiteral("Arquivo de remessa do boleto"),
       [](db::Connection& c) {
         adicionarColunaSeFaltar(c, QStringLiteral("boleto"), QStringLiteral("dsArquivoRemessa"), QStringLiteral("VARCHAR(300)"));
       }},
  };
}

}  // namespace esquema
