/*
 * Shared base for the registry tests. A suite derives from BancoCadastro, builds a DadosCliente
 * with fisica or juridica, changes the fields it cares about and passes it to incluir, which
 * writes it through a new GravacaoCliente on the test's connection.
 */
#pragma once
// A migrated database with a region, a customer type and helpers that write customers the way
// the registry does.
#include "../domain_schema/EsquemaTestSupport.h"
#include "domain/registrations/GravacaoCliente.h"

namespace testcadastro {

class BancoCadastro : public testdominio::BancoMigrado {
 protected:
  void SetUp() override {
    testdominio::BancoMigrado::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    exec("UPDATE Regiao SET dsRegiao = 'CENTRO' WHERE cdRegiao = 1");  // the installation's first region
    exec("INSERT INTO TpCliente (cdCodigo, nmTipo) VALUES (2, 'DISTRIBUIDOR')");
  }
  static DadosCliente fisica(const QString& nome, const QString& cpf = QString()) {
    DadosCliente d;
    d.nome = nome;
    d.cpf = cpf;
    d.desde = QDate(2026, 1, 5);
    d.tipoCliente = 1;
    d.regiao = 1;
    d.vendedor = 7;
    // The third decimal makes rounding on storage visible: the value is read back as 150.46.
    d.limiteCredito = 150.456;
    d.logradouro = QStringLiteral("RUA DAS FLORES");
    d.numero = QStringLiteral("10");
    d.bairro = QStringLiteral("CENTRO");
    d.cidade = QStringLiteral("Manaus");
    d.cdMunicipio = QStringLiteral("1302603");
    d.uf = QStringLiteral("AM");
    d.cep = QStringLiteral("69005000");
    return d;
  }
  // Starts from fisica, so both kinds share the same address, seller and limit, and the CPF stays
  // empty.
  static DadosCliente juridica(const QString& nome, const QString& cnpj, const QString& razao) {
    DadosCliente d = fisica(nome);
    d.juridica = true;
    d.cnpj = cnpj;
    d.razao = razao;
    return d;
  }
  // The fixed default day keeps results independent of the date on which the tests run.
  GravacaoCliente gravacao(QDate dia = QDate(2026, 12, 17)) {
    return GravacaoCliente(conn(), QStringLiteral("5"), dia, dia);
  }
  int incluir(DadosCliente& d) { return gravacao().incluir(d); }
  // Lets a test pass a temporary directly. Inside, d has a name and is therefore an lvalue, as the
  // writer's call needs.
  int incluir(DadosCliente&& d) { return gravacao().incluir(d); }
};

}  // namespace testcadastro
