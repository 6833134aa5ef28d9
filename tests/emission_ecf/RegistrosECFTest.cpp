// The fiscal printer's PAF records on both databases: R1 once per serial through the set-up, and a
// coupon's state in the day closes.
#include "emission/ecf/RegistrosECF.h"

#include "../domain_schema/EsquemaTestSupport.h"
#include "emission/ecf/IdentificacaoECF.h"
#include "platform/db/Query.h"

namespace {

class RegistrosECF : public testdominio::BancoMigrado {};

TEST_P(RegistrosECF, R1IsWrittenOncePerSerialNumber) {
  RegistroR1 r;
  r.nrFabricacao = "DR091234567890123456";
  r.dsMFAdicional = " ";
  r.dsModeloECF = "MACH 2";
  // The record carries no separate registration date. The checks below expect dtCadastroUsuario
  // and dsHrCadastroUsuario to repeat this installation date and time.
  r.dtInstalacaoSB = QDate(2026, 12, 17);
  r.dsHRInstalacaoSB = "083005";
  r.dsCNPJDesenvolvedor = "11222333000181";
  EXPECT_FALSE(existeR1(conn(), r.nrFabricacao));
  gravarR1(conn(), r);
  EXPECT_TRUE(existeR1(conn(), r.nrFabricacao));
  // Reads columns this test never filled in, to pin what a saved record gets for them, including a
  // true NULL in nrFabricacao_CRI rather than an empty text.
  auto q = conn().query("SELECT dsNomePAFECF, dsVersaoERP, dsVersaoAtoCOTEPE, dtCadastroUsuario, dsHrCadastroUsuario, "
                        "nrFabricacao_CRI FROM ReducaoZ_R1");
  q.exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.text("dsNomePAFECF"), "CUPOM FISCAL");
  EXPECT_EQ(q.text("dsVersaoERP"), "1.52");
  EXPECT_EQ(q.text("dsVersaoAtoCOTEPE"), "3.0");
  EXPECT_EQ(q.date("dtCadastroUsuario"), QDate(2026, 12, 17));
  EXPECT_EQ(q.text("dsHrCadastroUsuario"), "083005");
  EXPECT_TRUE(q.qt().value("nrFabricacao_CRI").isNull());
  // Ends the open SELECT before the same connection is used for the writes below.
  q.finish();

  // Through the set-up: the same printer twice writes one row.
  struct Driver : DriverSemECF {
    // Only the serial number is answered; every other item comes back empty with a reply of 1.
    // That leaves the installation date unknown.
    int rRetornarInformacao_ECF_Daruma(const QString& i, QString& v) override {
      v = i == "78" ? "DR0999999999999999991" : QString();
      return 1;
    }
  } d;
  AmbienteConfiguracaoECF a;
  a.driver = &d;
  // The callbacks go to the real table, so the second set-up run finds the serial saved by the
  // first and writes nothing.
  a.existeR1 = [this](const QString& s) { return existeR1(conn(), s); };
  a.gravarR1 = [this](const RegistroR1& x) { gravarR1(conn(), x); };
  ConfigurarECFEVerificarReducaoZ(a, "ECFDARUMA", false);
  ConfigurarECFEVerificarReducaoZ(a, "ECFDARUMA", false);
  // One row from the direct save and one from the two set-up runs together.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ReducaoZ_R1"), 2);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ReducaoZ_R1 WHERE dtInstalacaoSB IS NULL"), 1);  // unknown installation date
}

TEST_P(RegistrosECF, CouponStateIsTheNewestMovementsMark) {
  // Coupon 45 has two movements: cancelled on the 16th, not cancelled on the 17th. The later one
  // decides, so its state is 0 although an S row exists.
  exec("INSERT INTO ReducaoZ_R4 (dsECF, dsCOO, nrFabricacao, dtMovimento, dsIndicadorCancelamento) "
       "VALUES ('3', 45, 'DR09', '2026-12-16 00:00:00', 'S')");
  exec("INSERT INTO ReducaoZ_R4 (dsECF, dsCOO, nrFabricacao, dtMovimento, dsIndicadorCancelamento) "
       "VALUES ('3', 45, 'DR09', '2026-12-17 00:00:00', 'N')");
  exec("INSERT INTO ReducaoZ_R4 (dsECF, dsCOO, nrFabricacao, dtMovimento, dsIndicadorCancelamento) "
       "VALUES ('3', 46, 'DR09', '2026-12-17 00:00:00', 'S')");
  EXPECT_EQ(estadoCupomNoR4(conn(), "3", 45, "DR09"), 0);
  EXPECT_EQ(estadoCupomNoR4(conn(), "3", 46, "DR09"), 1);
  // State 2 means no row matches. The till number is part of the search, so coupon 45 on till 4 is
  // also not found.
  EXPECT_EQ(estadoCupomNoR4(conn(), "3", 47, "DR09"), 2);
  EXPECT_EQ(estadoCupomNoR4(conn(), "4", 45, "DR09"), 2);
}

}  // namespace

QUELVAR_BOTH_DATABASES(RegistrosECF);
