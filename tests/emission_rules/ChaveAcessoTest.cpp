// The note's key asked of the closed component, and the note's date-times in the issuer's state.
#include <gtest/gtest.h>

#include "emission/assembly/ChaveAcesso.h"
#include "emission/assembly/DataHoraNota.h"
#include "emission/state/EstadoEmissao.h"
#include "platform/ui/testing/ScriptedMessageService.h"

namespace {

// 03:30 UTC is still 29 April at -05:00 and -04:00 but already 30 April at -03:00, so a wrong
// offset shows in the date as well as in the hour.
const QDateTime kInstante(QDate(2021, 4, 30), QTime(3, 30), Qt::UTC);

TEST(DataHoraNota, RelogioEFusoDoEstadoEmitente) {
  struct {
    const char* uf;
    const char* esperado;
  } casos[] = {{"AM", "2021-04-29T23:30:00-04:00"}, {"MT", "2021-04-29T23:30:00-04:00"},
               {"SP", "2021-04-30T00:30:00-03:00"}, {"AC", "2021-04-29T22:30:00-05:00"}};
  // The null QDate leaves the day to the instant as the issuer's state sees it: AC gives 22:30 on
  // the 29th, SP gives 00:30 on the 30th.
  for (const auto& c : casos)
    EXPECT_EQ(dataHoraDaNota(QString::fromLatin1(c.uf), QDate(), kInstante), QString::fromLatin1(c.esperado)) << c.uf;
  // A valid date replaces the day alone. The 23:30 still comes from the instant moved to -04:00,
  // so the result is no real moment of the sale.
  EXPECT_EQ(dataHoraDaNota(QStringLiteral("AM"), QDate(2021, 3, 31), kInstante),
            QStringLiteral("2021-03-31T23:30:00-04:00"))
      << "the header's date with the state's clock time";
}

class Chave : public ::testing::Test {
 protected:
  // Builds a request that the component accepts, so each test changes just the field it is about.
  PedidoChave pedido(bool nfc, const QString& dhEmi) {
    PedidoChave p;
    p.cUF = QStringLiteral("13");
    p.dhEmi = dhEmi;
    p.nota.isNFC = nfc;
    p.nota.vTipoNF = QStringLiteral("1");
    p.codigoSeguranca = QStringLiteral("s").repeated(72);
    return p;
  }
  EstadoEmissao estado;
  ui::testing::ScriptedMessageService falas;
};

TEST_F(Chave, AnoEMesDaEmissaoDaNota) {
  QString cnpj = QStringLiteral("11.222.333/0001-81"), numero;
  // 23:59 at -04:00 is already 1 April in UTC. The key must still carry 2103, so year and month
  // come from the text as written and not from a converted time.
  ASSERT_TRUE(geraChaveAcessoFlexDocs(estado, pedido(false, QStringLiteral("2021-03-31T23:59:00-04:00")), cnpj, numero));
  EXPECT_EQ(cnpj, QStringLiteral("11222333000181")) << "kept as digits from then on";
  // The empty number comes back through the argument as seven digits, while the key below holds
  // the same number padded to nine.
  EXPECT_EQ(numero, QStringLiteral("0000001"));
  EXPECT_EQ(estado.chaveAcessoNF.left(6), QStringLiteral("132103"));
  EXPECT_EQ(estado.chaveAcessoNF.mid(20, 2), QStringLiteral("55"));
  EXPECT_EQ(estado.chaveAcessoNF.mid(25, 9), QStringLiteral("000000001"));
  EXPECT_EQ(estado.codigoNumericoNF, estado.chaveAcessoNF.mid(35, 8));
  EXPECT_EQ(estado.digitoVerificadorNF, estado.chaveAcessoNF.right(1));
}

TEST_F(Chave, NFCeOffLineTemFormaNoveMesmoEmSVC) {
  PedidoChave p = pedido(true, QStringLiteral("2021-04-29T23:30:00-04:00"));
  p.nota.nfceOffline = true;
  p.nota.modoEmissao = 7;
  QString cnpj = QStringLiteral("11222333000181"), numero = QStringLiteral("15");
  ASSERT_TRUE(geraChaveAcessoFlexDocs(estado, p, cnpj, numero));
  EXPECT_EQ(estado.chaveAcessoNF.mid(20, 2), QStringLiteral("65"));
  // Index 34 holds the form of emission, after state (2), year and month (4), CNPJ (14), model
  // (2), series (3) and number (9). Off-line gives 9 here although the mode asks for 7.
  EXPECT_EQ(estado.chaveAcessoNF.mid(34, 1), QStringLiteral("9"));
}

TEST_F(Chave, RecusaContaUmErroEMostraAMensagemDoComponente) {
  PedidoChave p = pedido(false, QStringLiteral("2021-04-29T23:30:00-04:00"));
  p.nota.vTipoNF = QStringLiteral("0");  // paper note: model 01 has no key
  // The expectation must be set before the call, because the refusal opens its box inside
  // geraChaveAcessoFlexDocs.
  falas.expectMessage(ui::Button::Ok).caption(QStringLiteral("Erro")).icon(ui::Icon::Error).textContains(QStringLiteral("modelo"));
  QString cnpj = QStringLiteral("11222333000181"), numero = QStringLiteral("15");
  EXPECT_FALSE(geraChaveAcessoFlexDocs(estado, p, cnpj, numero));
  EXPECT_EQ(estado.totalErrosValidacao, 1);
  EXPECT_TRUE(estado.chaveAcessoNF.isEmpty());
}

}  // namespace
