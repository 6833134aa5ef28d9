/*
 * Saves card charges with salvarLancamentoCartao and reads back what reached Lancto and Parcela.
 * The fixture adds the two administrators, cartao() builds a payment in memory and ctx gives the
 * customer, operator, date and state of the sale. The message a save will show is queued on
 * roteiro before the call, and the rows are compared afterwards. The cases cover a charge booked
 * to the customer, one booked to the administrator itself, and a save that fails halfway.
 */
#include "documents/options/LancamentoCartao.h"
#include "payment/model/Pagamento.h"
#include "payment_windows/PagamentoTestSupport.h"

namespace {

using pagamentotest::R;
using ui::Button;

class LancamentoCartaoTest : public pagamentotest::JanelaPagamentoBase {
 protected:
  void SetUp() override {
    pagamentotest::JanelaPagamentoBase::SetUp();
    // A skip or fatal failure in the base's SetUp only leaves that function, so it must be checked
    // here before the inserts use the database.
    if (IsSkipped() || HasFatalFailure()) return;
    exec("INSERT INTO Pessoa (cdPessoa, nmPessoa, dsAtivo) VALUES (10, 'Redecard', 'S')");
    exec("INSERT INTO Pessoa (cdPessoa, nmPessoa, dsAtivo) VALUES (4, 'Cartao Proprio', 'S')");
  }
  // A POS card of 300,00 in three instalments of 100,00 with 2,00 withheld each, due month after month.
  TPagamentoEmCartao cartao(int administradora, const QString& tipo, const QString& nsu) {
    TPagamentoEmCartao p(&conn());
    TCartao c;
    c.codigo = administradora;
    c.tipoTransacao = tipo;
    c.numeroTransacaoNSU = nsu;
    c.tpIntegra = 2;
    // Due on 16 January, 16 February and 16 March 2027; the three amounts add up to the 300,00 set
    // as the card's value.
    for (int k = 1; k <= 3; ++k) c.parcelas.append({R("100,00"), R("2,00"), QDate(2026, 12, 16).addMonths(k), {}});
    c.valor = R("300,00");
    p.cartoes.append(c);
    p.valor = c.valor;
    return p;
  }
  // Gives one text per instalment, its columns joined by a bar, ordered by instalment number so
  // that the whole list can be compared at once.
  QStringList parcelas() {
    db::Query q(conn(), "SELECT cdPessoa, nrParcelas, dsDocumento, vlValor, vlDesconto, dsObservacao FROM Parcela "
                        "ORDER BY nrParcelas");
    q.exec();
    QStringList l;
    while (q.next())
      l << QStringList{q.text("cdPessoa"), q.text("nrParcelas"), q.text("dsDocumento"), q.currency("vlValor").toString(),
                       q.currency("vlDesconto").toString(), q.text("dsObservacao")}
               .join('|');
    return l;
  }
  const ContextoLancamentoCartao ctx{77, 7, "16/12/2026", "SE"};
};

TEST_P(LancamentoCartaoTest, APosChargeInThreeInstalmentsBecomesOneEntryAndThreeInstalments) {
  roteiro.expectMessage(Button::Ok).text("Lançamento cadastrado com sucesso.").caption("Informação");
  ASSERT_TRUE(salvarLancamentoCartao(conn(), cartao(10, "20", "12345678"), ctx));
  // The 77, 7 and SE come from ctx, and card type 2 from the transaction type "20"; the type "10"
  // of the next test gives 1.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto WHERE dsLancamento = '12345678' AND cdPessoa = 77 AND dsStatus = 'B' AND "
                   "cdTipo = 3 AND nrParcelas = 3 AND vlValor = 300 AND dsUf = 'SE' AND cdComissao = '7' AND "
                   "dsEmitente = 'P' AND CDCONVENIO = 77 AND cdTipoCartao = 2 AND IND_PGTO = '2' AND nrFrete = 9 AND "
                   "dsSerie = '1'"),
            1);
  // For this type the document is the last six digits of the NSU plus the instalment's place:
  // 12345678 becomes 345678-1/3. The note is the administrator's name in capitals.
  EXPECT_EQ(parcelas(), (QStringList{"77|1|345678-1/3|100,00|2,00|REDECARD", "77|2|345678-2/3|100,00|2,00|REDECARD",
                                     "77|3|345678-3/3|100,00|2,00|REDECARD"}));
}

TEST_P(LancamentoCartaoTest, TheOwnCardOfAdministratorFourIsBookedToItAndOtherTypesKeepTheNsu) {
  roteiro.expectMessage(Button::Ok).text("Lançamento cadastrado com sucesso.");
  ASSERT_TRUE(salvarLancamentoCartao(conn(), cartao(4, "10", "999"), ctx));
  // Code 4 takes the place of the customer's 77 both as the person and as the agreement.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto WHERE cdPessoa = 4 AND CDCONVENIO = 4 AND cdTipoCartao = 1"), 1);
  // With type "10" the NSU stays as it is, with no instalment suffix.
  EXPECT_EQ(parcelas().value(0), "4|1|999|100,00|2,00|CARTAO PROPRIO");
}

TEST_P(LancamentoCartaoTest, AFailedInsertLeavesNoRowAndSaysWhy) {
  // Without this table the instalments cannot be written, so an empty Lancto afterwards shows that
  // the entry is not kept without them.
  exec("DROP TABLE Parcela");
  roteiro.expectMessage(Button::Ok)
      .textContains("Não foi possível salvar esses dados do cartão. Motivo: ")
      .caption("Erro ao salvar este lançamento").icon(ui::Icon::Error);
  EXPECT_FALSE(salvarLancamentoCartao(conn(), cartao(10, "20", "12345678"), ctx));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto"), 0);
}

}  // namespace

QUELVAR_BOTH_DATABASES(LancamentoCartaoTest);
