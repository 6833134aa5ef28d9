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
  auto venc = conexao.query(QStringLiteral("UPDATE Cliente SET nrDiaVenc = 5, nrDiaVenc2 = 20, dsPublicoPrivado = '4' "
                                           "WHERE cdPessoa = :p"));
  venc.bind("p", maria).exec();
  ScriptedMessageService m;
  m.expectMessage(ui::Button::Ok).text(kAviso).caption("Atenção");
  principal->restaurarVendaPendente();
  EXPECT_EQ(std::tuple(principal->estado.vNrDias, principal->estado.vnrdias2, principal->estado.vTpVencimento),
            std::tuple(5, 20, QString("4")))
      << "the consumer's due days";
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

// An NF-e put aside ("Salvar NF-e") comes back on the NF-e tab: the recipient window's header, the
// customer, the references and every item with its own values; the grid shows two decimals.
TEST_P(Restauracao, NFeArmazenadaVoltaComCabecalhoReferenciasEItens) {
  principal->ativarAbaPorCodigo(EstadoPrincipal::AbaNFE);
  principal->estado.isNFC = false;
  EstadoPrincipal& e = principal->estado;
  ASSERT_TRUE(janelasImportacao->getDadosPessoaNFE(maria, vendedor));
  auto& lista = TListasVenda::garantir(e.listas.listaDeItensNF);
  for (const auto& [codigo, qtd, preco] : {std::tuple{101, 1.5, 10.9}, std::tuple{103, 2.0, 4.125}}) {
    auto i = TItemNF::novo();
    i->_codigo = QString::number(codigo);
    i->_descricao = codigo == 101 ? "CAFE | 500G" : "ACUCAR 1KG";
    i->_unidade = "UN";
    i->_quantidade = qtd;
    i->_precoUnitario = preco;
    i->_CFOP = "5102";
    i->_NCM = "09012100";
    lista.push_back(std::move(i));
  }
  auto& refs = TListasVenda::garantir(e.listas.listaDeReferenciamento);
  for (const char* emissao : {"05/12/2026", "sem data"}) {
    auto r = std::make_unique<TNotaReferenciada>();
    r->_numero = "123";
    r->_emissao = QString::fromLatin1(emissao);
    r->_chaveAcesso = QStringLiteral("3526").repeated(11);
    r->_gerarCredito = true;
    r->_tipoOperacao = 1;
    r->_codigoPessoa = maria;
    refs.push_back(std::move(r));
  }
  CabecalhoDaJanela c;
  c.tipo = 2;
  c.natureza = 3;
  c.presenca = 1;
  c.frete = 0;
  c.valorFrete = "12,50";
  c.transportadora = "TRANSP | 7";
  c.cidadeTransp = "MANAUS";
  c.placa = "ABC1D23";
  janelasImportacao->cabecalho = c;
  ScriptedMessageService m;
  m.expectMessage(ui::Button::Ok).text("NF-e armazenada com sucesso! Esta nota, somente poderá ser recuperada neste mesmo "
                                       "computador.");
  principal->importacoes()->armazenarNFe();
  principal->cancelarTela(2, false, false);
  ASSERT_EQ(itens(), 0);

  // With a recipient on the screen nothing comes back.
  e.dest = std::make_unique<TDestinatario2G>();
  m.expectMessage(ui::Button::Ok).text("Existe um destinatário selecionado!").caption("Atenção");
  int fechadas = 0;
  principal->importacoes()->restaurarNotaSalva([&] { ++fechadas; });
  e.dest.reset();
  EXPECT_EQ(itens(), 0);

  principal->ativarAbaPorCodigo(EstadoPrincipal::AbaNFC);
  principal->importacoes()->restaurarNotaSalva([&] { ++fechadas; });
  EXPECT_EQ(m.pending(), 0);
  EXPECT_EQ(principal->abaAtiva(), EstadoPrincipal::AbaNFE);
  EXPECT_FALSE(e.isNFC);
  ASSERT_TRUE(janelasImportacao->cabecalhoRestaurado);
  const CabecalhoDaJanela& r = *janelasImportacao->cabecalhoRestaurado;
  EXPECT_EQ(std::tuple(r.tipo, r.natureza, r.presenca, r.frete, r.valorFrete), std::tuple(2, 3, 1, 0, QString("12,50")));
  EXPECT_EQ(r.transportadora, "TRANSP   7");
  EXPECT_EQ(r.cidadeTransp, "MANAUS");
  EXPECT_EQ(r.placa, "ABC1D23");
  ASSERT_TRUE(e.dest);
  EXPECT_EQ(e.dest->_CODIGO, QString::number(maria));
  EXPECT_EQ(e.dest->_codigoVendedor, QString::number(vendedor));
  ASSERT_EQ(itens(), 2);
  EXPECT_EQ(principal->estado.listas.listaDeItensNF->at(0)->_descricao, "CAFE | 500G");
  EXPECT_DOUBLE_EQ(principal->estado.listas.listaDeItensNF->at(1)->_precoUnitario, 4.125) << "the item keeps its value";
  EXPECT_EQ(principal->estado.listas.listaDeItensNF->at(1)->_NCM, "09012100");
  EXPECT_EQ(celula(1, 2, EstadoPrincipal::AbaNFE), "CAFE | 500G");
  EXPECT_EQ(celula(1, 4, EstadoPrincipal::AbaNFE), "1,50");
  EXPECT_EQ(celula(2, 5, EstadoPrincipal::AbaNFE), "4,13");
  ASSERT_EQ(e.listas.listaDeReferenciamento->size(), 2u);
  EXPECT_EQ(e.listas.listaDeReferenciamento->at(0)->_emissao, "05/12/2026");
  EXPECT_EQ(e.listas.listaDeReferenciamento->at(1)->_emissao, QDate::currentDate().toString("dd/MM/yyyy"));
  EXPECT_TRUE(e.listas.listaDeReferenciamento->at(0)->_gerarCredito);
  EXPECT_EQ(e.listas.listaDeReferenciamento->at(0)->_codigoPessoa, maria);
  EXPECT_EQ(fechadas, 1);
  EXPECT_EQ(janelasImportacao->destinatariosMostrados, 1);
}

// A missing file, a damaged header and an item file with no item: the message, and the sale stays.
TEST_P(Restauracao, NFeArmazenadaAusenteDanificadaOuSemItens) {
  ScriptedMessageService m;
  int fechadas = 0;
  const auto restaurar = [&] { principal->importacoes()->restaurarNotaSalva([&] { ++fechadas; }); };
  m.expectMessage(ui::Button::Ok).text("Arquivo temp_NF.txt, não foi encontrado!").caption("Atenção");
  restaurar();
  gravar("temp_NF.txt", QStringLiteral("REG0|2|x|1|0|0,00|\nREG1|%1| ||\n").arg(maria));
  gravar("tempItens_NF.txt", QStringLiteral("{\"_codigo\":\"101\"}\n"));
  m.expectMessage(ui::Button::Ok).text(QStringLiteral("Não foi possível ler a NF-e armazenada: linha 1, campo 3: \"x\" não é "
                                                      "um número inteiro"));
  restaurar();
  EXPECT_FALSE(janelasImportacao->cabecalhoRestaurado) << "nothing changed on a damaged file";
  EXPECT_EQ(principal->abaAtiva(), EstadoPrincipal::AbaNFC);
  // A torn last line is no item: with nothing else the window closes with the message.
  gravar("temp_NF.txt", QStringLiteral("REG0|2|0|1|0|0,00|\nREG1|%1| ||\n").arg(maria));
  gravar("tempItens_NF.txt", QStringLiteral("\n{\"_codigo\":\"10"));
  m.expectMessage(ui::Button::Ok).text("Não foi possível fazer a restauração dos itens dessa nota!").caption("Atenção");
  restaurar();
  EXPECT_EQ(m.pending(), 0);
  EXPECT_EQ(janelasImportacao->destinatariosFechados, 1);
  EXPECT_EQ(janelasImportacao->destinatariosMostrados, 0);
  EXPECT_EQ(fechadas, 0);
  EXPECT_EQ(itens(), 0);
}

INSTANTIATE_TEST_SUITE_P(Bancos, Restauracao, ::testing::Values(db::Driver::SQLite, db::Driver::PostgreSQL),
                         ::testdb::driverLabel);

}  // namespace
}  // namespace saleimportstest
