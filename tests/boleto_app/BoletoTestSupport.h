/*
 * Gives the slip tests a common starting state and the means to add to it. SetUp writes the
 * company, the bank names, two sale types and two people by SQL; a test then inserts the accounts,
 * sales and instalments it needs. The customer is held twice, as Pessoa row 5 and as the object
 * cliente, and nothing keeps the two in step. The counter readers query the table directly, so a
 * test sees what was stored without going through the code it checks. A derived fixture calls this
 * SetUp first and stops if it skipped or failed.
 */
#pragma once
// A migrated database of each kind with the company, slip accounts, a customer and its sales with
// instalments, for the slip data, rules and issuing tests.
#include "boleto/app/DAOBanco.h"
#include "domain/model/ChavesInstalacao.h"
#include "domain_schema/EsquemaTestSupport.h"
#include "platform/db/Query.h"

#include <QDate>

namespace testboleto {

// Holds the columns of a BancoBoleto row that vary between tests; BaseBoleto::conta writes the
// others as fixed literals.
struct Conta {
  // Not explicit, so that a test can pass a bare list such as conta({"001", "123"}).
  Conta(const char* banco_, const char* conta_, const char* agencia_ = "1234", qint64 nossoNumero_ = 0, int remessa_ = 0)
      : banco(QString::fromUtf8(banco_)), conta(QString::fromUtf8(conta_)), agencia(QString::fromUtf8(agencia_)),
        nossoNumero(nossoNumero_), remessa(remessa_) {}
  QString banco, conta, agencia;
  // The next number to hand out: with 40 stored, the next slip takes 40 and leaves 41.
  qint64 nossoNumero = 0;
  // The last number used, unlike nossoNumero: with 2 stored, the next remittance is 3.
  int remessa = 0;
  QString carteira = QStringLiteral("1");
  QString tpBoleto, tipoCedente, cadastro = QStringLiteral("12345");
};

class BaseBoleto : public testdominio::BancoMigrado {
 protected:
  void SetUp() override {
    BancoMigrado::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so without this
    // test the inserts below would still run.
    if (IsSkipped() || HasFatalFailure()) return;
    // The keys live in one shared instance; clearing them here and in TearDown keeps a CNPJ list
    // set by one test out of the next.
    TChavesInstalacao::instancia().limpar();
    // An UPDATE adds no row, so this relies on the migration having left one in configuracao.
    exec("UPDATE configuracao SET dsCGC = '11.222.333/0001-81', dsRazaoSocial = 'LOJA EXEMPLO LTDA', "
         "dsEmail = 'loja@exemplo.com.br', dsLogradouro = 'Rua A', dsNumero = '10', dsBairro = 'Centro', "
         "dsCEP = '49000-000', dsCidade = 'Aracaju', dsUF = 'SE'");
    for (const char* b : {"('001', 'BANCO DO BRASIL')", "('004', 'NORDESTE')", "('008', 'SANTANDER 8')",
                          "('033', 'SANTANDER')", "('053', 'SANTANDER 53')", "('047', 'BANESE')",
                          "('104', 'CAIXA')", "('237', 'BRADESCO')", "('341', 'ITAU')", "('748', 'SICREDI')",
                          "('756', 'SICOOB')", "('999', 'OUTRO')"})
      exec(QStringLiteral("INSERT INTO Banco (cdBanco, nmBanco) VALUES %1").arg(QLatin1String(b)));
    exec("INSERT INTO TpLancto (cdTipo, dsTipo, dsStatus) VALUES (1, 'VENDA', 'C')");
    exec("INSERT INTO TpLancto (cdTipo, dsTipo, dsStatus) VALUES (2, 'COMPRA', 'D')");
    exec("INSERT INTO Pessoa (cdPessoa, nmPessoa, Ser) VALUES (5, 'MARIA CLIENTE', 'C')");
    exec("INSERT INTO Pessoa (cdPessoa, nmPessoa, Ser) VALUES (6, 'OUTRO CLIENTE', 'C')");
    // Only code and name match the Pessoa row; the CPF and address exist in this object alone.
    cliente.codigo = 5;
    cliente.nome = QStringLiteral("MARIA CLIENTE");
    cliente.setCPF_CNPJ(QStringLiteral("529.982.247-25"));
    cliente.isPessoaFisica = true;
    cliente.endereco->nmLogradouro = QStringLiteral("Rua B");
    cliente.endereco->nrNumero = QStringLiteral("20");
    cliente.endereco->dsBairro = QStringLiteral("Siqueira");
    cliente.endereco->dsCidade = QStringLiteral("Aracaju");
    cliente.endereco->dsUF = QStringLiteral("SE");
    cliente.endereco->dsCep = QStringLiteral("49001-000");
  }
  void TearDown() override {
    TChavesInstalacao::instancia().limpar();
    BancoMigrado::TearDown();
  }

  // Tests expect the literals written here, such as interest 1, fine 2, 30 days and '5678', so
  // changing one changes their results.
  void conta(const Conta& k) {
    db::Query q(conn(), QStringLiteral(
                            "INSERT INTO BancoBoleto (cdBanco, ContaCorrente, cdAgencia, NossoNumero, sequencialRemessa, "
                            "Carteira, tpBoleto, dsTipoCedente, cdCodigoBanco, semRegistro, Especie, Aceite, LocalPgt, "
                            "Instrucoes, vlJuros, vlMulta, nmCliente, dsModalidade, AgenciaCedente, Edi7, diasBaixa) "
                            "VALUES (:b, :c, :a, :n, :r, :cart, :tp, :ced, :cad, 1, 'DM', 'N', 'PAGAVEL EM QUALQUER BANCO', "
                            "'NAO RECEBER APOS 30 DIAS', 1, 2, 'LOJA EXEMPLO', '1', '5678', 'ABC', 30)"));
    // qint64 is long long while std::int64_t may be long; the cast fixes the type that bind
    // receives.
    q.bind("b", k.banco).bind("c", k.conta).bind("a", k.agencia).bind("n", static_cast<std::int64_t>(k.nossoNumero));
    q.bind("r", k.remessa).bind("cart", k.carteira).bind("tp", k.tpBoleto).bind("ced", k.tipoCedente);
    q.bind("cad", k.cadastro).exec();
  }

  // A sale of the customer (status E, type 1 unless said) and its instalments.
  void venda(const QString& lancamento, int pessoa = 5, const QString& status = QStringLiteral("E"), int tipo = 1,
             const QString& cancelado = QString(), bool convenio = false) {
    db::Query q(conn(), QStringLiteral("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, cdTipo, dtEmissao, "
                                       "vlAcrescimo, dsCancelado, cdConvenio) VALUES (:l, :p, :s, :t, :e, 1, :c, :v)"));
    q.bind("l", lancamento).bind("p", pessoa).bind("s", status).bind("t", tipo);
    q.bind("e", QDateTime(QDate(2026, 12, 1), QTime(10, 0)));
    // An empty text is stored as NULL, not as ''.
    if (cancelado.isEmpty()) q.bind("c", db::NullOf::Text); else q.bind("c", cancelado);
    if (convenio) q.bind("v", 3); else q.bind("v", db::NullOf::Integer);
    q.exec();
  }
  // Every instalment also gets a surcharge of 2 and a discount of 1, whatever its value.
  void parcela(const QString& lancamento, int nr, const QString& documento, const QDate& vencimento,
               double valor = 100, double amortizado = 0, int pessoa = 5, const QString& status = QStringLiteral("E")) {
    db::Query q(conn(), QStringLiteral("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, nrParcelas, dsDocumento, "
                                       "vlValor, vlAmortizado, vlAcrescimo, vlDesconto, dtVencimento) "
                                       "VALUES (:l, :p, :s, :n, :d, :v, :a, 2, 1, :dt)"));
    q.bind("l", lancamento).bind("p", pessoa).bind("s", status).bind("n", nr).bind("d", documento);
    q.bind("v", Currency::fromDouble(valor)).bind("a", Currency::fromDouble(amortizado));
    q.bind("dt", vencimento.startOfDay()).exec();
  }
  qint64 nossoNumeroGuardado(const QString& banco, const QString& conta) {
    db::Query q(conn(), QStringLiteral("SELECT NossoNumero FROM BancoBoleto WHERE cdBanco = :b AND ContaCorrente = :c"));
    return q.bind("b", banco).bind("c", conta).scalar().toLongLong();
  }
  int remessaGuardada(const QString& banco, const QString& conta) {
    db::Query q(conn(), QStringLiteral("SELECT sequencialRemessa FROM BancoBoleto WHERE cdBanco = :b AND ContaCorrente = :c"));
    return q.bind("b", banco).bind("c", conta).scalar().toInt();
  }

  TPessoa cliente;
};

}  // namespace testboleto
