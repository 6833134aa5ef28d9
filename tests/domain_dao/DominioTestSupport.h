/*
 * Adds to the migrated database the rows that data tests need, through small insert helpers.
 * Installation keys are held in one shared instance, so they are cleared around each test. Codes
 * are chosen by the caller and must not repeat within a test.
 */
#pragma once
// A migrated database of each kind and a few rows the data-class tests share.
#include "../domain_schema/EsquemaTestSupport.h"
#include "domain/model/ChavesInstalacao.h"

namespace testdominio {

class BancoComDados : public BancoMigrado {
 protected:
  void SetUp() override {
    BancoMigrado::SetUp();
    TChavesInstalacao::instancia().limpar();
  }
  // Cleared again here so that keys set by one test do not reach suites that use another fixture.
  void TearDown() override {
    TChavesInstalacao::instancia().limpar();
    BancoMigrado::TearDown();
  }
  void pessoa(int cd, const QString& nome, const QString& ser = "C", const QString& existir = "F",
              const QString& ativo = "S") {
    auto q = conn().query("INSERT INTO Pessoa (cdPessoa, nmPessoa, Ser, Existir, dsAtivo) VALUES (:cd, :n, :s, :e, :a)");
    q.bind("cd", cd).bind("n", nome).bind("s", ser).bind("e", existir).bind("a", ativo).exec();
  }
  void fornecedor(int cd, const QString& frete = "1", const QString& flag = "S") {
    pessoa(cd, QString("FORNECEDOR %1").arg(cd), "F", "J");
    auto q = conn().query("INSERT INTO Fornecedor (cdPessoa, TipoFreteFornecedor, dsFlag, DescontoMaxPFisica) "
                          "VALUES (:cd, :f, :flag, 5)");
    q.bind("cd", cd).bind("f", frete).bind("flag", flag).exec();
    // The CGC is stored with a space on each side, so readers meet an untrimmed value.
    auto pj = conn().query("INSERT INTO P_Juridica (cdPessoa, CGC, nmRazao) VALUES (:cd, ' 11444777000161 ', 'RAZAO')");
    pj.bind("cd", cd).exec();
  }
  // A product with its tax-rate and promotion rows.
  void produto(int cd, const QString& nome, double preco, int forn = 0) {
    auto q = conn().query(
        "INSERT INTO Produto (cdProduto, nmProduto, dsUnidade, dsCodTributacao, vlPreco, vlAtacado, vlPrecoNovo, "
        "vlAtacadoNovo, nrQtdReal, nrQtdContab, cdPessoa, cdPessoa_1, cdGrupo, cdClassificacaoFiscal, nrDiasValidade, "
        "dsAtivo) VALUES (:cd, :n, 'UN', 'T18', :p, :a, :p, :a, 10, 10, :f, :f, 1, 5, '30', 'S')");
    // One bind serves every use of the name: price 10 also fills the new price, and 9 both
    // wholesale prices.
    q.bind("cd", cd).bind("n", nome).bind("p", preco).bind("a", preco * 0.9);
    if (forn > 0) q.bind("f", forn);
    else q.bind("f", db::NullOf::Integer);
    q.exec();
    auto pr = conn().query("INSERT INTO ItePromocao (cdProduto) VALUES (:cd)");
    pr.bind("cd", cd).exec();
  }
};

}  // namespace testdominio
