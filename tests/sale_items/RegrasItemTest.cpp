// The small item rules on the real main form: one CFOP for every item through the popup menus, the CST
// combo of the issuer's regime, a group's commission by the sale's payment, the CEST of the NCM.
#include "sale_items/BalcaoFixture.h"

#include <QComboBox>
#include <QMenu>

#include "sale/taxes/ContextoTributario.h"

namespace saleitemstest {
namespace {

using ui::testing::ScriptedMessageService;

// The match is on the exact menu text, and nullptr comes back when no action carries it, so
// callers assert the result before they trigger it.
QAction* acao(QMenu* menu, const QString& texto) {
  for (QAction* a : menu->actions())
    if (a->text() == texto) return a;
  return nullptr;
}

// Stands in for the payment of the sale. The answer is read from the public field on each call, so
// a test can change the payment between two questions without installing a new double; while the
// field is unset the answer is nullopt, which means no payment yet.
class PagamentoDuble : public ServicosIndisponiveis {
 public:
  using ServicosIndisponiveis::ServicosIndisponiveis;
  std::optional<PagamentoDaVenda> pagamentoDaVenda() override { return pagamento; }
  std::optional<PagamentoDaVenda> pagamento;
};

TEST_P(Balcao, TodosOsCfopDaNFCePeloMenu) {
  ScriptedMessageService m;
  QAction* alterar = acao(principal->PopupMenuNFC, QStringLiteral("Alterar todos os CFOP dos itens da NFC-e"));
  ASSERT_TRUE(alterar);
  // Each reply is queued before trigger(), because the slot runs inside that call and asks for its
  // dialogs there. With no item rung up, the action stops at this warning and never asks for a
  // CFOP.
  m.expectMessage(ui::Button::Ok).text("Não existem itens selecionados nesta nota.").caption("Aviso");
  alterar->trigger();
  digitar("1");
  digitar("2");
  // 6102 gets past the input box but is refused for an NFC-e, so the first line must still show
  // 5102 afterwards.
  m.expectInput(QStringLiteral("6102")).caption("Alterar todos os CFOP dos produtos dessa nota fiscal").text("Digite o CFOP:");
  m.expectMessage(ui::Button::Ok).text("Este CFOP não é permitido para NFC-e.").caption("Aviso");
  alterar->trigger();
  EXPECT_EQ(celula(1, 8), "5102");
  m.expectInput(std::nullopt);  // cancelled: nothing changes
  alterar->trigger();
  // The blanks around the code are deliberate: both items must end up with the trimmed 5405.
  m.expectInput(QStringLiteral(" 5405 "));
  alterar->trigger();
  for (int i : {1, 2}) {
    EXPECT_EQ(celula(i, 8), "5405");
    // Grid row 1 is the first item while the list counts from 0, hence i - 1. Checking both shows
    // that the screen and the item data changed together.
    EXPECT_EQ(principal->estado.listas.listaDeItensNF->at(i - 1)->_CFOP, "5405");
  }
  EXPECT_EQ(m.pending(), 0);
}

TEST_P(Balcao, ComboDoCstSegueORegimeDoEmitente) {
  // Codes of both lengths are made sure of, each only if absent, because the reference data may
  // already hold them.
  for (const char* cst : {"0102", "0500", "000", "060"})
    conexao.exec(QStringLiteral("INSERT INTO CodigoST (cdCodigoST, dsCodigoST) SELECT '%1', '%1' "
                                "WHERE NOT EXISTS (SELECT 1 FROM CodigoST WHERE cdCodigoST = '%1')")
                     .arg(QLatin1String(cst)));
  const auto itensDoCombo = [&] {
    QStringList r;
    for (int i = 0; i < principal->cbxCST->count(); ++i) r << principal->cbxCST->itemText(i);
    return r;
  };
  // Every code of the regime's length, in order; the reference data brings them with each origin.
  const auto confere = [&](const char* regime, int tamanho, const QStringList& alguns) {
    // The regime has to be set before the combo is rebuilt, since it decides which code length is
    // listed: "S" gives the four-digit codes and "N" the three-digit ones.
    principal->estado.vTipoEmpresa = QString::fromLatin1(regime);
    principal->montarComboCST_CSOSN();
    const QStringList itens = itensDoCombo();
    // The expected size is counted in the table, so the test keeps holding when reference codes
    // are added.
    auto q = conexao.query(QStringLiteral("SELECT COUNT(*) FROM CodigoST WHERE LENGTH(cdCodigoST) = :t"));
    q.bind(QStringLiteral("t"), tamanho);
    EXPECT_EQ(itens.size(), q.scalar().toInt()) << regime;
    for (const QString& c : itens) EXPECT_EQ(c.size(), tamanho) << c.toStdString();
    for (const QString& c : alguns) EXPECT_TRUE(itens.contains(c)) << c.toStdString();
    // Comparing with a sorted copy proves the order without fixing the whole list here.
    QStringList ordenados = itens;
    ordenados.sort();
    EXPECT_EQ(itens, ordenados);
  };
  confere("S", 4, {"0101", "0102", "0500", "2900", "8900"});
  confere("N", 3, {"000", "060", "101", "141", "900", "890"});
  principal->definirTamanhoCST(3);
  principal->ativarAbaPorCodigo(EstadoPrincipal::AbaNFE);
  principal->cbxCST->setEnabled(true);
  principal->cbxCST->setFocus();
  principal->cbxCST->lineEdit()->clear();
  // With the length set to 3 the fourth key is dropped: 0601 typed leaves 060, which is an entry
  // of the list.
  QTest::keyClicks(principal->cbxCST, "0601");
  EXPECT_EQ(principal->cbxCST->currentText(), "060");
  EXPECT_TRUE(principal->itemDaLista(QStringLiteral("cbxCST")));
}

TEST_P(Balcao, ComissaoDoGrupoPelaFormaDePagamento) {
  // Three different rates, so the value returned tells which column was chosen.
  conexao.exec("UPDATE Grupo SET vlComissao = 1, vlComissao1 = 2, vlComissao2 = 3 WHERE cdGrupo = (SELECT cdGrupo FROM Produto WHERE cdProduto = 1)");
  const int grupo = conexao.query(QStringLiteral("SELECT cdGrupo FROM Produto WHERE cdProduto = 1")).scalar().toInt();
  PagamentoDuble pagamento(pasta.path());
  // Only the address is handed over, so the double must stay alive through every question below.
  principal->itens().ambiente.pagamento = &pagamento;
  RegrasItem& r = principal->itens().regras;
  EXPECT_DOUBLE_EQ(r.getPercentualComissaoGrupo(grupo), 1.0);  // no payment yet
  pagamento.pagamento = PagamentoDaVenda{};
  // Card alone selects vlComissao2, which is 3.
  pagamento.pagamento->valorCartao = Currency::fromInt(10);
  EXPECT_DOUBLE_EQ(r.getPercentualComissaoGrupo(grupo), 3.0);
  // The card's 10 is still there, yet adding 5 of crediário brings the answer to vlComissao1, 2:
  // crediário goes before card even with the smaller amount.
  pagamento.pagamento->valorCrediario = Currency::fromInt(5);
  EXPECT_DOUBLE_EQ(r.getPercentualComissaoGrupo(grupo), 2.0);
  // A group that does not exist yields 0, not an error.
  EXPECT_DOUBLE_EQ(r.getPercentualComissaoGrupo(99999), 0.0);
}

TEST_P(Balcao, CestDoNcmDoItem) {
  // Rung up by keys: a line of CST 60 (CSOSN 500) takes the CEST of its NCM from the ST computation; a line whose
  // NCM has none keeps none.
  ScriptedMessageService m;
  conexao.exec("INSERT INTO TB_CEST (IdCEST, CEST) VALUES (7, '1700700')");
  // This classification gets no IdCEST, which makes it the NCM without a CEST for product 2.
  conexao.exec("INSERT INTO ClFiscal (cdCodigo, cdClassificacao) VALUES (9292, '19019090')");
  conexao.exec("UPDATE ClFiscal SET IdCEST = 7 WHERE cdCodigo = (SELECT cdClassificacaoFiscal FROM Produto WHERE cdProduto = 1)");
  conexao.exec("UPDATE Produto SET cdClassificacaoFiscal = 9292 WHERE cdProduto = 2");
  // The sample store is of the Simples: CSOSN 500, the ST already withheld.
  conexao.exec("INSERT INTO CodigoST (cdCodigoST, dsCodigoST) SELECT '0500', '0500' WHERE NOT EXISTS (SELECT 1 FROM CodigoST WHERE cdCodigoST = '0500')");
  // Both products share the same code, so the NCM is the only thing that can make their CEST
  // differ. All of this must be stored before the items are rung up.
  conexao.exec("UPDATE Produto SET dsSituacaoTributaria = '0500' WHERE cdProduto IN (1, 2)");
  digitar("1");
  digitar("2");
  ASSERT_EQ(itens(), 2);
  EXPECT_EQ(principal->estado.listas.listaDeItensNF->at(0)->_CEST_Opc, "1700700");
  EXPECT_EQ(principal->estado.listas.listaDeItensNF->at(1)->_CEST_Opc, "");
}

TEST_P(Balcao, NcmIncompletoAvisaEOItemFica) {
  ScriptedMessageService m;
  produto(91, "PARAFUSO", "7890000000910", 1.5);
  // Four digits only, an NCM too short to be accepted.
  conexao.exec("INSERT INTO ClFiscal (cdCodigo, cdClassificacao) VALUES (9191, '7318')");
  conexao.exec("UPDATE Produto SET cdClassificacaoFiscal = 9191 WHERE cdProduto = 91");
  m.expectMessage(ui::Button::Ok)
      .text("Este produto está com o campo NCM preenchido incorretamente, ou em branco!")
      .caption("Atenção")
      .icon(ui::Icon::Information);
  digitar("91");
  ASSERT_EQ(itens(), 1);
  // The warning does not stop the sale: the line is kept and still receives its totalizer code.
  EXPECT_EQ(principal->estado.listas.listaDeItensNF->front()->_codigoTotalizadorECF, "T18");
  EXPECT_EQ(m.pending(), 0);
}

TEST(RegrasItem, FcpDoDestinoSoParaMercadoriaComDifalAConsumidorFinalNaoContribuinteDeOutroEstado) {
  struct Caso {
    bool fcp, produto;
    const char* cst;
    int indFinal, idDest;
    const char* indIEDest;
    bool devido;
  };
  // The first two rows are due, one for each code length. Each later row changes a single field of
  // the first one, so a failure points at the condition that was lost: the item's FCP flag,
  // product or service, CST, final consumer, destination, IE indicator.
  const Caso casos[] = {
      {true, true, "000", 1, 2, "9", true},   {true, true, "0102", 1, 2, "9", true},
      {false, true, "000", 1, 2, "9", false}, {true, false, "000", 1, 2, "9", false},
      {true, true, "040", 1, 2, "9", false},  {true, true, "000", 0, 2, "9", false},
      {true, true, "000", 1, 1, "9", false},  {true, true, "000", 1, 2, "1", false},
  };
  for (const Caso& c : casos) {
    // A new item and a new destination in every round keep values of one case out of the next.
    TItemNF item;
    item._calcularFundoCombPobreza = c.fcp;
    item._isProduto = c.produto;
    item._CST_ICMS = QLatin1String(c.cst);
    DestinatarioTributario d;
    d.indFinal = c.indFinal;
    d.idDest = c.idDest;
    d.indIEDest = QLatin1String(c.indIEDest);
    EXPECT_EQ(RegrasItem::calcularFCPDestino(item, d), c.devido) << c.cst << " " << c.indFinal << c.idDest << c.indIEDest;
  }
}

TEST_P(Balcao, AliquotaDeComissaoPerguntadaComOPadraoDoGrupo) {
  ScriptedMessageService m;
  RegrasItem& r = principal->itens().regras;
  // One decimal typed comes back with two: 3,5 gives 3,50.
  m.expectInput(QStringLiteral("3,5")).caption("Solicitação da alíquota de comissão").text("Produto: 1-ARROZ");
  EXPECT_EQ(r.pedirAliquotaComissao(QStringLiteral("2,00"), QStringLiteral("1-ARROZ")), "3,50");
  // Text that is no number, and a cancelled box below, both give 0,00; the group's 2,00 is only
  // the suggestion and is not fallen back on.
  m.expectInput(QStringLiteral("abc"));
  EXPECT_EQ(r.pedirAliquotaComissao(QStringLiteral("2,00"), QStringLiteral("1-ARROZ")), "0,00");
  m.expectInput(std::nullopt);
  EXPECT_EQ(r.pedirAliquotaComissao(QStringLiteral("2,00"), QStringLiteral("1-ARROZ")), "0,00");
}

}  // namespace
}  // namespace saleitemstest
