// The mirror kept as the sale changes and the interrupted sale brought back at login, on the real
// main form; the counter's CPF command by its key.
#include "sale_imports/ImportacaoFixture.h"

namespace saleimportstest {
namespace {

using ui::testing::ScriptedMessageService;

const char kAviso[] = "Existe uma venda em aberto. Pressione enter para recuperar as informações!";

class Restauracao : public Importacao {
 protected:
  void SetUp() override {
    Importacao::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    produto(101, "CAFE 500G", "7890000001011", 10.0);
    produto(103, "ACUCAR 1KG", "7890000001035", 4.0);
  }
  void gravar(const char* nome, const QString& texto) {
    QFile f(pasta.filePath(QLatin1String(nome)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto.toUtf8());
  }
};

TEST_P(Restauracao, ItensVoltamNosFormatosConfiguradosComOConsumidor) {
  gravar("EspelhoNFDest.txt", QStringLiteral("%1|%2|NFC-e|52998224725|%1-MARIA DA SILVA (EXEMPLO)|1\n").arg(maria).arg(vendedor));
  gravar("EspelhoNF.txt", QStringLiteral("1|101|1,5|10,9\n2|103|2|4\n"));
  ScriptedMessageService m;
  m.expectMessage(ui::Button::Ok).text(kAviso).caption("Atenção");
  principal->restaurarVendaPendente();
  EXPECT_EQ(m.pending(), 0);
  ASSERT_EQ(itens(), 2);
  EXPECT_EQ(celula(1, 4), "1,500");
  EXPECT_EQ(celula(1, 5), "10,90");
  EXPECT_EQ(celula(2, 2), "ACUCAR 1KG");
  ASSERT_TRUE(principal->estado.dest);
  EXPECT_EQ(principal->estado.dest->_CPF, "52998224725");
  EXPECT_EQ(principal->estado.dest->_xNome, QStringLiteral("%1-MARIA DA SILVA (EXEMPLO)").arg(maria));
  EXPECT_TRUE(principal->estado.isNFC);
  EXPECT_FALSE(principal->estado.existeVendaPendente);
  EXPECT_EQ(principal->abaAtiva(), EstadoPrincipal::AbaNFC);
}

TEST_P(Restauracao, PrevendaReimportadaEAQueSumiuEhPuladaComSuaMensagem) {
  prevenda(600, maria, {{101, 3, 10.0}});
  conexao.exec(QStringLiteral("UPDATE Orcamento SET dsEmUso = 'S' WHERE nrOrcamento = '600'"));  // left by the crash
  principal->estado.vPreVendaEmUso = true;
  gravar("EspelhoNFDest.txt",
         QStringLiteral("%1|%2|NFC-e||%1-MARIA|1\n600|%2|%1|30\n601|%2|%1|9\n").arg(maria).arg(vendedor));
  gravar("EspelhoNF.txt", QStringLiteral("1|101|3|10\n"));
  ScriptedMessageService m;
  m.expectMessage(ui::Button::Ok).text(kAviso);
  m.expectMessage(ui::Button::Ok).text("Pré-Venda ou O.S. não encontrada");
  principal->restaurarVendaPendente();
  EXPECT_EQ(m.pending(), 0);
  EXPECT_EQ(prevendas(), 1);
  ASSERT_EQ(itens(), 1) << "the pre-sale's lines, not the mirrored items a second time";
  EXPECT_EQ(celula(1, 4), "3,000");
  EXPECT_EQ(emUso(600), "S");
}

TEST_P(Restauracao, UmArquivoSoNaoRestauraNadaEVendaSemFinanceiroNaoEspelha) {
  gravar("EspelhoNF.txt", QStringLiteral("1|101|1|10\n"));
  ScriptedMessageService m;
  principal->restaurarVendaPendente();
  EXPECT_EQ(itens(), 0);
  EXPECT_EQ(m.pending(), 0);
  QFile::remove(pasta.filePath("EspelhoNF.txt"));
  servicos->semFinanceiro = true;
  prevenda(610, maria, {{101, 1, 10.0}});
  ASSERT_TRUE(principal->carregarPrevendaSelecionada(610));
  EXPECT_FALSE(QFile::exists(pasta.filePath("EspelhoNFDest.txt")));
  EXPECT_FALSE(QFile::exists(pasta.filePath("EspelhoNF.txt")));
}

TEST_P(Restauracao, CancelamentoEAlteracaoDePrecoReescrevemOEspelho) {
  ScriptedMessageService m;
  principal->estado.dest = std::make_unique<TDestinatario2G>();
  principal->estado.dest->_CODIGO = QString::number(maria);
  digitar("101");
  digitar("103");
  digitar("101");
  ASSERT_EQ(itens(), 3);
  principal->cancelarItem(2);
  EXPECT_EQ(arquivo("EspelhoNF.txt"), "1|101|1|10\n2|101|1|10\n");
  direitos({"617"});
  m.expectInput(QStringLiteral("1")).caption("Alterar valor do item.");
  m.expectInput(QStringLiteral("8,5")).caption("Alterar valo do item.");
  principal->Alterarvaloritem1Click();
  EXPECT_EQ(m.pending(), 0);
  EXPECT_EQ(arquivo("EspelhoNF.txt"), "1|101|1|8,5\n2|101|1|10\n") << "a restore never brings the old price back";
}

TEST_P(Restauracao, F11GuardaCnpjValidoComoCnpjERecusaOInvalido) {
  principal->estado.dest = std::make_unique<TDestinatario2G>();
  principal->estado.dest->_CODIGO = QString::number(maria);
  principal->estado.dest->_CPF = "52998224725";
  ScriptedMessageService m;
  m.expectInput(QStringLiteral("11.444.777/0001-61")).caption("CPF para constar na NFCe").text("Digite o CPF:");
  QTest::keyClick(principal->edtCodigoC, Qt::Key_F11);
  EXPECT_EQ(principal->estado.dest->_CNPJ, "11444777000161");
  EXPECT_TRUE(principal->estado.dest->_CPF.isEmpty());
  m.expectInput(QStringLiteral("123.456.789-00")).caption("CPF para constar na NFCe");
  m.expectMessage(ui::Button::Ok).text("Tente novamente").caption("CPF ou CNPJ inválido.").icon(ui::Icon::Warning);
  QTest::keyClick(principal->edtCodigoC, Qt::Key_F11);
  EXPECT_EQ(principal->estado.dest->_CNPJ, "11444777000161") << "an invalid answer changes nothing";
  m.expectInput(QStringLiteral("529.982.247-25")).caption("CPF para constar na NFCe");
  QTest::keyClick(principal->edtCodigoC, Qt::Key_F11);
  EXPECT_EQ(principal->estado.dest->_CPF, "52998224725");
  EXPECT_TRUE(principal->estado.dest->_CNPJ.isEmpty());
  EXPECT_EQ(m.pending(), 0);
  EXPECT_TRUE(principal->edtCodigoC->hasFocus());
}

INSTANTIATE_TEST_SUITE_P(Bancos, Restauracao, ::testing::Values(db::Driver::SQLite, db::Driver::PostgreSQL),
                         ::testdb::driverLabel);

}  // namespace
}  // namespace saleimportstest
