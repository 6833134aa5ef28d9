// Tables the payment window reads: the billing kinds of store credit and the grace days of the
// fixed-day due dates.
#include "domain/schema/Ddl.h"
#include "domain/schema/Migracoes.h"

namespace esquema {

namespace {

const QStringList kTiposCobranca = {
    "CREATE TABLE Tp_Cobranca (cdCobranca INTEGER NOT NULL PRIMARY KEY, dsDescricao VARCHAR(40) NOT NULL)",
};

void criarTiposCobranca(db::Connection& c) {
  if (!criarTabelaSeFaltar(c, QStringLiteral("Tp_Cobranca"), kTiposCobranca.first())) return;
  // A new database offers the store's own wallet and the bank slip, as the ERP starts.
  c.exec(QStringLiteral("INSERT INTO Tp_Cobranca (cdCobranca, dsDescricao) VALUES (1, 'CARTEIRA')"));
  c.exec(QStringLiteral("INSERT INTO Tp_Cobranca (cdCobranca, dsDescricao) VALUES (2, 'BOLETO BANCÁRIO')"));
}

// The shop's bank accounts a transfer or PIX is received into.
const QStringList kBancos = {
    "CREATE TABLE Banco (cdBanco VARCHAR(5) NOT NULL PRIMARY KEY, nmBanco VARCHAR(60) NOT NULL)",
    "CREATE TABLE Conta (cdConta INTEGER NOT NULL PRIMARY KEY, cdBanco VARCHAR(5) NOT NULL REFERENCES Banco (cdBanco), "
    "nrAgencia VARCHAR(10) NOT NULL, nrConta VARCHAR(20) NOT NULL, ativo INTEGER NOT NULL DEFAULT 1)",
};

// The card registration the card payments read: network, administrator, settlement days and fees.
const QStringList kCartoes = {
    "CREATE TABLE admCartao (cdPessoa INTEGER NOT NULL PRIMARY KEY REFERENCES Pessoa(cdPessoa), "
    "Prioridade INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE tb_TaxaCartaoParcelado (id {id}, cdCartao INTEGER NOT NULL REFERENCES Cartao (cdPessoa) "
    "ON DELETE CASCADE, parcela INTEGER NOT NULL, taxa {float} NOT NULL)",
};

void criarCadastroCartoes(db::Connection& c) {
  static const char* const colunas[][2] = {
      {"cdRede", "INTEGER NOT NULL DEFAULT 0"}, {"idADM", "INTEGER"}, {"nrPrazo", "INTEGER"},
      {"nrTaxa", "{float}"}, {"nrTaxa11", "{float}"}, {"nrTaxa12", "{float}"}, {"nrTaxa20", "{float}"},
  };
  for (const auto& col : colunas)
    adicionarColunaSeFaltar(c, QStringLiteral("Cartao"), QString::fromLatin1(col[0]), QString::fromLatin1(col[1]));
  criarTabelaSeFaltar(c, QStringLiteral("admCartao"), kCartoes.at(0));
  criarTabelaSeFaltar(c, QStringLiteral("tb_TaxaCartaoParcelado"), kCartoes.at(1));
}

}  // namespace

QList<db::Migration> migracoesPagamento() {
  return {
      {1370, QStringLiteral("Tipos de cobrança e carência do crediário"),
       [](db::Connection& c) {
         criarTiposCobranca(c);
         adicionarColunaSeFaltar(c, QStringLiteral("configuracao"), QStringLiteral("campo_12"), QStringLiteral("INTEGER"));
       }},
      {1371, QStringLiteral("Bancos e contas correntes"),
       [](db::Connection& c) {
         if (!tabelaExiste(c, QStringLiteral("Banco"))) executarDdl(c, kBancos);
       }},
      {1490, QStringLiteral("Cadastro de cartões: rede, administradora, prazos e taxas"), criarCadastroCartoes},
  };
}

}  // namespace esquema
