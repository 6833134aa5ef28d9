// What the tax engine reads of the real main form (its boxes as typed, enabled or not, its check boxes,
// the login's settings) and the sale's discounts with the shell's rights and release.
#include "sale_items/BalcaoFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>

#include "sale/totals/DescontosDaVenda.h"
#include "sale/totals/VisaoTributaria.h"

namespace saleitemstest {
namespace {

using ui::testing::ScriptedMessageService;

TEST_P(Balcao, MotorLeAsCaixasDaTelaComoDigitadas) {
  principal->ativarAbaPorCodigo(EstadoPrincipal::AbaNFE);
  principal->EdtPIS->setText("2,10");
  principal->EdtCOFINS->setText("9,65");
  principal->EdtAliqIR->setText("1,5");
  principal->EdtIpi->setText("abc");  // no number: counts as 0, but stays visible as typed
  principal->EdtIcmsDevolucao->setText("12,00");
  principal->EdtIcmsDevolucao->setEnabled(false);
  principal->findChild<QCheckBox*>(QStringLiteral("chkCalcularST"))->setChecked(true);
  principal->findChild<QCheckBox*>(QStringLiteral("chkZerarIpiIcmsSt"))->setChecked(true);
  principal->cbxCST->addItems({"000", "060"});
  principal->cbxCST->setCurrentIndex(1);
  EstadoPrincipal& e = principal->estado;
  e.vTipoEmpresa = QStringLiteral("N");  // as the login copied them
  e.cdMunicipioDoEmitente = QStringLiteral("3550308");
  e.aliquotaInterna_ICMS = 18;
  e.vAtacadista = QStringLiteral("S");

  const ContextoTributario c = contextoDaVenda(e, principal.get(), servicos.get());
  EXPECT_EQ(c.aba, EstadoPrincipal::AbaNFE);
  EXPECT_DOUBLE_EQ(c.pis.valor(), 2.10);
  EXPECT_DOUBLE_EQ(c.cofins.valor(), 9.65);
  EXPECT_DOUBLE_EQ(c.aliqIR.valor(), 1.5);
  EXPECT_EQ(c.ipi.texto, "abc");
  EXPECT_FALSE(c.ipi.ehNumero());
  EXPECT_DOUBLE_EQ(c.ipi.valor(), 0.0);
  EXPECT_FALSE(c.icmsDevolucao.habilitado);
  EXPECT_TRUE(c.pis.habilitado);
  EXPECT_TRUE(c.calcularST);
  EXPECT_TRUE(c.removeIpiIcmsSt);
  EXPECT_FALSE(c.gnre);
  EXPECT_EQ(c.cst.texto, "060");
  EXPECT_TRUE(c.cstComSelecao);
  EXPECT_EQ(c.vTipoEmpresa, "N");
  EXPECT_EQ(c.cdMunicipioDoEmitente, "3550308");
  EXPECT_DOUBLE_EQ(c.aliquotaInterna_ICMS, 18.0);
  EXPECT_EQ(c.vAtacadista, "S");
  principal->cbxCST->setEditText("070");  // typed, not chosen
  EXPECT_FALSE(contextoDaVenda(e, principal.get(), servicos.get()).cstComSelecao);
}

TEST_P(Balcao, DescontoDaNotaPelosDireitosOuPelaLiberacao) {
  ScriptedMessageService m;
  digitar("1");  // 27,90
  EstadoPrincipal& e = principal->estado;
  e.descontoPermitido = 5;
  DescontosDaVenda& d = principal->descontos();

  direitos({"613", "615"});
  EXPECT_TRUE(d.verificarPossibilidadeDesconto(e, QStringLiteral("10")));
  EXPECT_DOUBLE_EQ(e.totaisNF->_pDesconto, 10.0);
  EXPECT_EQ(e.totaisNF->_vDesconto, Currency::fromDouble(2.79));
  ASSERT_EQ(e.descontosAuditar.size(), 1u);  // kept for the save
  EXPECT_EQ(e.descontosAuditar[0].first, "Deu um desconto de 10,0000 %, (DENTRO do limite)");

  direitos({"613"});  // within the limit: no question
  EXPECT_TRUE(d.verificarPossibilidadeDesconto(e, QStringLiteral("4")));
  EXPECT_DOUBLE_EQ(e.totaisNF->_pDesconto, 4.0);

  // Above the limit the supervisor is asked; refused, the discount stays as it was.
  m.expectModal(QDialog::Rejected).caption("Liberação de desconto ACIMA do limite permitido");
  EXPECT_FALSE(d.verificarPossibilidadeDesconto(e, QStringLiteral("20")));
  EXPECT_DOUBLE_EQ(e.totaisNF->_pDesconto, 4.0);
  direitos({});
  m.expectModal(QDialog::Rejected).caption("Liberação de desconto DENTRO do limite permitido");
  EXPECT_FALSE(d.verificarPossibilidadeDesconto(e, QStringLiteral("3")));
  EXPECT_EQ(m.pending(), 0);
}

}  // namespace
}  // namespace saleitemstest
