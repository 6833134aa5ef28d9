// The duplicates of a credit sale and the customer-return report, from the rows they read to the
// laid-out pages, on both kinds of database.
#include <gtest/gtest.h>

#include "../domain_schema/EsquemaTestSupport.h"
#include "emission/reports/RelatorioDuplicatas.h"
#include "emission/reports/RelatorioPedido.h"

namespace {

// Fills a migrated database with one company, one individual customer and one company customer,
// then checks the duplicates and the return report built from those rows. Each test adds its own
// sale, instalments or return, reads them through the report functions and inspects the laid-out
// pages by box name or by band. Person 50 is the individual and 60 the company, and the tests
// depend on these codes. Every test runs once per kind of database, so the SQL here must be valid
// on both.
class RelatoriosVenda : public testdominio::BancoMigrado {
 protected:
  void SetUp() override {
    testdominio::BancoMigrado::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so without this
    // check the inserts would run against a database that was never prepared.
    if (IsSkipped() || HasFatalFailure()) return;
    exec("UPDATE configuracao SET nmEmpresa = 'LOJA TESTE', dsLogradouro = 'Rua A', dsNumero = '10', dsBairro = 'Centro', "
         "dsCEP = '78000000', dsCidade = 'Cuiaba', dsUF = 'MT', dstelefone = '6533334444', dsMenPromocional = 'VOLTE SEMPRE'");
    exec("INSERT INTO Pessoa (cdPessoa, nmPessoa, Ser, Existir) VALUES (50, 'MARIA SILVA', 'C', 'F')");
    exec("INSERT INTO P_Fisica (cdPessoa, dsCPF, dsIdentidade) VALUES (50, '12345678909', 'RG-77')");
    exec("INSERT INTO Cliente (cdPessoa) VALUES (50)");
    exec("INSERT INTO Endereco (cdPessoa, nmLogradouro, nrNumero, dsComplemento, dsBairro, dsCidade, dsUF, dsCEP) "
         "VALUES (50, 'RUA B', '20', 'CASA', 'PORTO', 'CUIABA', 'MT', '78001000')");
    exec("INSERT INTO Pessoa (cdPessoa, nmPessoa, Ser, Existir) VALUES (60, 'ACME LTDA', 'C', 'J')");
    exec("INSERT INTO P_Juridica (cdPessoa, CGC, dsInscricaoEstadual) VALUES (60, '11444777000161', '0412345')");
    exec("INSERT INTO Cliente (cdPessoa) VALUES (60)");
    exec("INSERT INTO Endereco (cdPessoa, nmLogradouro, nrNumero, dsCidade, dsUF) VALUES (60, 'AV C', '5', 'CUIABA', 'MT')");
  }
  // Adds instalment n of sale 900, with 10 already amortised. pago only matters as null or not
  // null: any text gives the same fixed payment date. n must be a single digit because it also
  // forms the month, '2027-0n-10'.
  void parcela(int n, const char* valor, const char* pago, const char* acrescimo = "0") {
    // The first arg() replaces every %1 with n; the second call then fills %2, %3 and %4 in that
    // order. The surcharge is therefore the last argument, although it stands before the payment
    // date in the statement.
    exec(QStringLiteral("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, nrParcelas, dsDocumento, vlValor, vlAcrescimo, "
                        "vlDesconto, vlAmortizado, dtVencimento, dtPagamento, dsObservacao) VALUES ('900', 50, 'E', %1, '900/%1', %2, %4, "
                        "0, 10, '2027-0%1-10', %3, 'OBS %1')")
             .arg(n)
             .arg(QLatin1String(valor), pago ? QStringLiteral("'2026-12-20'") : QStringLiteral("NULL"), QLatin1String(acrescimo)));
  }
};

QString texto(const relatorio::Pagina& p, const char* nome) {
  const relatorio::Colocado* c = p.elemento(QString::fromLatin1(nome));
  return c ? c->texto() : QStringLiteral("<none>");
}

// Only the open instalments, in their order, each its own form with the debtor and the words; a
// company debtor gives its CNPJ and registration; a sale without open instalments shows nothing.
TEST_P(RelatoriosVenda, ImprimirDuplicatasLancamentoOneFormPerOpenInstalment) {
  exec("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, vlValor, vlDesconto, vlAcrescimo) VALUES ('900', 50, 'E', 300, 20, 5)");
  // Inserted as 3, 1, 2, with 2 paid, so the expected order 1, 3 cannot simply be the order of
  // insertion.
  parcela(3, "100", nullptr, "2");
  parcela(1, "100", nullptr);
  parcela(2, "100", "paga");
  const std::vector<DuplicataAberta> abertas = duplicatasEmAberto(conn(), 50, QStringLiteral("900"), QStringLiteral("E"));
  ASSERT_EQ(abertas.size(), 2u);
  EXPECT_EQ(abertas[0].documento, QStringLiteral("900/1"));
  EXPECT_EQ(abertas[0].valor, Currency::fromInt(90));   // 100 + 0 - 0 - 10 amortised
  // The surcharge enters the open value: 100 + 2 - 0 - 10 = 92.
  EXPECT_EQ(abertas[1].valor, Currency::fromInt(92));
  EXPECT_EQ(abertas[0].total, Currency::fromInt(285));  // 300 - 20 + 5
  // A quote inside the sale number is compared as plain text, so it matches no sale and the list
  // comes back empty.
  EXPECT_TRUE(duplicatasEmAberto(conn(), 50, QStringLiteral("900' OR '1'='1"), QStringLiteral("E")).empty());

  std::vector<relatorio::Pagina> vistas;
  QString legenda;
  // The callback copies the pages out, so they can be examined after the print function has
  // returned.
  ASSERT_TRUE(ImprimirDuplicatasLancamento(conn(), 50, QStringLiteral("900"), QStringLiteral("E"),
                                           [&](const std::vector<relatorio::Pagina>& p, const QString& l) { vistas = p, legenda = l; }));
  EXPECT_EQ(legenda, QStringLiteral("Duplicatas"));
  ASSERT_EQ(vistas.size(), 1u);
  const relatorio::Pagina& pg = vistas[0];
  // Both forms fit on one page and repeat the same box names, so the boxes are collected from the
  // band instead of being looked up by name.
  const auto formas = pg.daBanda(QStringLiteral("Duplicata"));
  QStringList documentos, extensos;
  for (const relatorio::Colocado* c : formas) {
    if (c->nome == QLatin1String("dsDocumento")) documentos << c->texto();
    if (c->nome == QLatin1String("QrlExtenso")) extensos << c->texto();
  }
  EXPECT_EQ(documentos, (QStringList{QStringLiteral("900/1"), QStringLiteral("900/3")}));
  EXPECT_EQ(extensos, (QStringList{QStringLiteral("NOVENTA REAIS"), QStringLiteral("NOVENTA E DOIS REAIS")}));
  EXPECT_EQ(texto(pg, "total"), QStringLiteral("285,00"));
  EXPECT_EQ(texto(pg, "Devedor"), QStringLiteral("MARIA SILVA"));
  EXPECT_EQ(texto(pg, "Logradouro"), QStringLiteral("RUA B, 20"));
  EXPECT_EQ(texto(pg, "CPF"), QStringLiteral("12345678909"));
  EXPECT_EQ(texto(pg, "RG"), QStringLiteral("RG-77"));
  // This is the company's address from configuracao in capitals, not the debtor's RUA B. Praca
  // keeps the city as it was stored.
  EXPECT_EQ(texto(pg, "Endereco"), QStringLiteral("Endereço: RUA A, 10, CENTRO,  CUIABA, MT"));
  EXPECT_EQ(texto(pg, "Praca"), QStringLiteral("Cuiaba, MT"));
  EXPECT_TRUE(pg.texto().contains(QStringLiteral("Assinatura do Sacado")));

  const DevedorDuplicata empresa = devedorDuplicata(conn(), 60);
  EXPECT_EQ(empresa.cpf, QStringLiteral("11444777000161"));
  EXPECT_EQ(empresa.rg, QStringLiteral("0412345"));
  // An unknown person gives an empty debtor and raises no error.
  EXPECT_TRUE(devedorDuplicata(conn(), 999).devedor.isEmpty());

  // Once every instalment is paid, the function must return false and never call the preview.
  exec("UPDATE Parcela SET dtPagamento = '2026-12-20'");
  EXPECT_FALSE(ImprimirDuplicatasLancamento(conn(), 50, QStringLiteral("900"), QStringLiteral("E"),
                                            [](const std::vector<relatorio::Pagina>&, const QString&) { ADD_FAILURE() << "shown"; }));
}

TEST_P(RelatoriosVenda, ImprimirDuplicatasLancamentoWordsOnlyWhenTheValueFits) {
  DuplicataAberta grande{QStringLiteral("1"), QStringLiteral("1/1"), QString(), 50, Currency::fromDouble(1234567.89), {}, {}};
  DuplicataAberta demais = grande;
  demais.valor = Currency::fromInt(1000000000);  // 13 characters
  // The company comes from the database, but the debtor comes from a callback, here one returning
  // blanks, so the test needs no sale. The date is fixed to keep the page the same on every run.
  relatorio::Relatorio rel = relatorioDuplicatas(empresaDoRecibo(conn()), {grande, demais}, [](int) { return DevedorDuplicata{}; },
                                                 QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
  QStringList extensos;
  for (const relatorio::Pagina& p : rel.preparar())
    for (const relatorio::Colocado* c : p.daBanda(QStringLiteral("Duplicata")))
      if (c->nome == QLatin1String("QrlExtenso")) extensos << c->texto();
  // Both forms must have the box for the words: 1234567,89 takes ten characters and is spelled
  // out, while the longer value leaves its box present but empty.
  ASSERT_EQ(extensos.size(), 2) << extensos.join('|').toStdString();
  EXPECT_TRUE(extensos[0].startsWith(QStringLiteral("HUM MILHAO DUZENTOS E TRINTA E QUATRO MIL"))) << extensos[0].toStdString();
  EXPECT_TRUE(extensos[1].isEmpty()) << extensos.join('|').toStdString();
}

// The return's report: the customer block, the items of the saved return, the observation with the
// credit only beside a seller, the seller's name, and the total by the surcharge and discount rule.
TEST_P(RelatoriosVenda, ImprimirComprovanteDevolucaoTheEightyColumnReport) {
  exec("INSERT INTO Telefone (cdTelefone, cdPessoa, nmTelefone) VALUES (1, 50, '65999990000')");
  exec("INSERT INTO Pessoa (cdPessoa, nmPessoa) VALUES (7, 'JOAO VENDEDOR')");
  exec("INSERT INTO Produto (cdProduto, nmProduto, dsUnidade, cdFabricante, dsReferencia) VALUES (11, 'CAFE', 'UN', '7891', 'R-1')");
  exec("INSERT INTO Produto (cdProduto, nmProduto, dsUnidade) VALUES (12, 'ACUCAR', 'KG')");
  exec("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, vlValor, vlDesconto, vlAcrescimo, dtEmissao) "
       "VALUES ('700', 50, 'G', 100, 3, 5, '2026-12-17')");
  exec("INSERT INTO IteLcto (dsLancamento, cdPessoa, dsStatus, cdProduto, nrQtd, vlUnitario) VALUES ('700', 50, 'G', 11, 2, 10)");
  exec("INSERT INTO IteLcto (dsLancamento, cdPessoa, dsStatus, cdProduto, nrQtd, vlUnitario) VALUES ('700', 50, 'G', 12, 1.5, 4)");
  // Same sale number and customer but status 'E'. The report must read only the rows with status
  // 'G', which is why two items are expected and not three.
  exec("INSERT INTO IteLcto (dsLancamento, cdPessoa, dsStatus, cdProduto, nrQtd, vlUnitario) VALUES ('700', 50, 'E', 12, 9, 9)");

  // The value 26 is the sum of the two items, 2 * 10 + 1.5 * 4. The name differs from the
  // registered MARIA SILVA, to show that the caller's name is the one printed.
  DevolucaoRelatorio d{50, 7, QStringLiteral("MARIA (NOTA)"), QStringLiteral("700"), true, QDate(2026, 12, 17), Currency::fromInt(26)};
  const RelatorioPedido r = devolucaoNoRelatorio(conn(), d);
  EXPECT_EQ(r.titulo, QStringLiteral("**Devolução**"));
  EXPECT_EQ(r.cliente, QStringLiteral("MARIA (NOTA)"));
  EXPECT_EQ(r.endereco, QStringLiteral("Endereço: RUA B"));
  EXPECT_EQ(r.telefone, QStringLiteral("Telefone: 65999990000"));
  EXPECT_EQ(r.vendedor, QStringLiteral("Vendedor: 7-JOAO VENDEDOR"));
  EXPECT_EQ(r.observacao, QStringLiteral("Dt Emissão: 17/12/2026  Dt Recebimento: 17/12/2026  Gerou crédito para o cliente"));
  ASSERT_EQ(r.itens.size(), 2u);
  EXPECT_EQ(totalRelatorioPedido(r), QStringLiteral("97,00"));  // surcharge 5 and discount 3 on 100: the discount rules
  EXPECT_EQ(r.cpf, QStringLiteral("12345678909"));
  EXPECT_EQ(r.rg, QStringLiteral("RG-77"));
  EXPECT_EQ(r.complemento, QStringLiteral("CASA"));

  const std::vector<relatorio::Pagina> p = relatorioPedido(r, QDateTime(QDate(2026, 12, 18), QTime(10, 0))).preparar();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(texto(p[0], "QRLblEmpresa"), QStringLiteral("LOJA TESTE"));
  EXPECT_EQ(texto(p[0], "QRLblPrograma"), QStringLiteral("Rua A, 10"));
  EXPECT_EQ(texto(p[0], "QrlTotalG"), QStringLiteral("97,00"));
  EXPECT_EQ(texto(p[0], "QrlCPF"), QStringLiteral("12345678909"));
  EXPECT_EQ(texto(p[0], "QrlRG"), QStringLiteral("RG-77"));
  EXPECT_EQ(texto(p[0], "QrlComplemento"), QStringLiteral("CASA"));
  EXPECT_EQ(texto(p[0], "QrlReimpressao"), QStringLiteral("Reimpressão"));
  EXPECT_EQ(texto(p[0], "Listados"), QStringLiteral("Listados: 2"));
  EXPECT_EQ(texto(p[0], "dsMenPromocional"), QStringLiteral("VOLTE SEMPRE"));
  QStringList totais;
  // Quantity and line total are collected together in page order, so each pair belongs to one
  // item: 1.5 at 4 each gives "1,50" and "6,00".
  for (const relatorio::Colocado* c : p[0].daBanda(QStringLiteral("Item")))
    if (c->nome == QLatin1String("vlTotal") || c->nome == QLatin1String("nrQtd")) totais << c->texto();
  EXPECT_EQ(totais, (QStringList{QStringLiteral("2,00"), QStringLiteral("20,00"), QStringLiteral("1,50"), QStringLiteral("6,00")}));

  d.codigoVendedor = 0;  // no seller: no credit remark, "not informed"
  const RelatorioPedido s = devolucaoNoRelatorio(conn(), d);
  EXPECT_EQ(s.vendedor, QStringLiteral("Vendedor: não Informado"));
  EXPECT_FALSE(s.observacao.contains(QStringLiteral("crédito")));
  d.numeroVenda = QStringLiteral("701");  // nothing saved: the caller's value
  RelatorioPedido vazio = devolucaoNoRelatorio(conn(), d);
  EXPECT_EQ(totalRelatorioPedido(vazio), QStringLiteral("26,00"));
  // From here the total is tested without the database, by setting the value, surcharge and
  // discount directly on the report.
  vazio.valor = Currency::fromInt(100);
  vazio.itens.push_back({});
  struct Caso {
    int acrescimo, desconto;
    const char* total;
  };
  // A surcharge alone is added and a discount alone is taken off. With both, only the discount
  // counts: 100 - 3 = 97, not 102.
  for (const Caso& c : {Caso{5, 0, "105,00"}, Caso{0, 3, "97,00"}, Caso{5, 3, "97,00"}, Caso{0, 0, "100,00"}}) {
    vazio.acrescimo = Currency::fromInt(c.acrescimo);
    vazio.desconto = Currency::fromInt(c.desconto);
    EXPECT_EQ(totalRelatorioPedido(vazio), QString::fromLatin1(c.total)) << c.acrescimo << " " << c.desconto;
  }
}

}  // namespace

// The TEST_P bodies above run only through an instantiation, which this line supplies for both
// databases.
QUELVAR_BOTH_DATABASES(RelatoriosVenda);
