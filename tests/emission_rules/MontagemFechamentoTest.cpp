// The closing groups from the screen's snapshot: freight, carrier, vehicle, volumes, totals,
// additional text, technical contact and print form.
#include <gtest/gtest.h>

#include "emission/assembly/MontagemFechamento.h"

namespace {

// The starting screen is intrastate, with issuer and recipient both in AM, and has a carrier
// identified by 11 digits. Each test departs from it in the one field that matters.
FechamentoDaTela tela(bool nfc = false) {
  FechamentoDaTela t;
  t.isNFC = nfc;
  t.vEstado = QStringLiteral("AM");
  t.cUFEmitente = 13;
  t.ufDestinatario = QStringLiteral("AM");
  t.transporte.comFormulario = true;
  t.transporte.frete = 0;
  t.transporte.transportadora = QStringLiteral("TRANSPORTES RIO");
  t.transporte.documento = QStringLiteral("12345678901");
  t.transporte.placa = QStringLiteral("ABC1D23");
  t.transporte.ufPlaca = QStringLiteral("AM");
  t.qtdVolumes = QStringLiteral("2");
  t.especie = QStringLiteral("CAIXA");
  t.totais._vPesoBruto = Currency::fromDouble(11.5);
  t.totais._vPesoLiquido = Currency::fromDouble(10.25);
  return t;
}

}  // namespace

TEST(MontagemFechamento, FreteTransportadoraVeiculoEVolumes) {
  // The list's position 5 is sent as 9, no freight. Without the transport form the result is also
  // 9, whatever the freight field holds, which is why the last row carries a 1.
  struct {
    const char* caso;
    bool formulario;
    int frete;
    const char* modFrete;
  } fretes[] = {{"emitente", true, 0, "0"}, {"terceiros", true, 2, "2"}, {"sem frete", true, 5, "9"},
                {"sem formulário", false, 1, "9"}};
  for (const auto& f : fretes) {
    auto t = tela();
    t.transporte.comFormulario = f.formulario;
    t.transporte.frete = f.frete;
    EXPECT_EQ(MontagemFechamento(t).getTransportadorFD()->_modFrete, QString::fromLatin1(f.modFrete)) << f.caso;
  }
  auto t = tela();
  auto tr = MontagemFechamento(t).getTransporta();
  EXPECT_EQ(tr->_CPF, QStringLiteral("12345678901"));
  EXPECT_TRUE(tr->_CNPJ.isEmpty());
  // CPF or CNPJ is chosen by the length as typed, before the punctuation is removed. The same 11
  // digits went to CPF above; with dots and hyphen they count 14 and go to CNPJ, stored as digits.
  t.transporte.documento = QStringLiteral("123.456.789-01");  // 14 typed characters
  tr = MontagemFechamento(t).getTransporta();
  EXPECT_EQ(tr->_CNPJ, QStringLiteral("12345678901"));
  EXPECT_TRUE(tr->_CPF.isEmpty());
  // Clearing the name is what marks that no carrier was chosen, and the group comes back empty
  // rather than null.
  t.transporte.transportadora.clear();
  EXPECT_TRUE(MontagemFechamento(t).getTransporta()->_xNome.isEmpty()) << "no carrier chosen";

  EXPECT_EQ(MontagemFechamento(tela()).getVeicTransp()->_placa, QStringLiteral("ABC1D23")) << "intrastate";
  // The plate is sent only for an NF-e within one state. Changing the recipient to SP is enough to
  // drop it, although the screen still holds it.
  auto inter = tela();
  inter.ufDestinatario = QStringLiteral("SP");
  EXPECT_TRUE(MontagemFechamento(inter).getVeicTransp()->_placa.isEmpty()) << "interstate";
  EXPECT_TRUE(MontagemFechamento(tela(true)).getVeicTransp()->_placa.isEmpty()) << "NFC-e";

  const auto vol = MontagemFechamento(tela()).getVol();
  EXPECT_DOUBLE_EQ(vol->_qVol, 2);
  EXPECT_EQ(vol->_esp, QStringLiteral("CAIXA"));
  EXPECT_DOUBLE_EQ(vol->_pesoB, 11.5);
  // An NFC-e drops the count and kind of volumes but keeps the weights, since those are read from
  // the totals and not from the volume fields.
  const auto volNFC = MontagemFechamento(tela(true)).getVol();
  EXPECT_DOUBLE_EQ(volNFC->_qVol, 0);
  EXPECT_TRUE(volNFC->_esp.isEmpty());
  EXPECT_DOUBLE_EQ(volNFC->_pesoL, 10.25) << "weights always from the totals";
  auto letras = tela();
  // Text that is not a number counts as 0 and does not stop the note.
  letras.qtdVolumes = QStringLiteral("dois");
  EXPECT_DOUBLE_EQ(MontagemFechamento(letras).getVol()->_qVol, 0);
}

TEST(MontagemFechamento, Totais) {
  auto t = tela();
  t.totais._vTotalProdutos = Currency::fromDouble(130);
  t.totais._vTotalNF = Currency::fromDouble(117.65);
  t.totais._vDesconto = Currency::fromDouble(12.3456);
  t.totais._vIpiProdutos = Currency::fromDouble(5);
  t.totais._vFCP = 2;
  // The typed amounts follow Brazilian notation: the dot groups thousands and the comma marks
  // decimals, so this is 1234.5.
  t.vlFrete = QStringLiteral("1.234,50");
  t.vlSeguro = QStringLiteral("3,00");
  t.outrasDespesas = QStringLiteral("x");
  auto r = MontagemFechamento(t).getTotaisFD();
  EXPECT_DOUBLE_EQ(r->_vProd, 130);
  EXPECT_DOUBLE_EQ(r->_vNF, 117.65);
  EXPECT_DOUBLE_EQ(r->_vDesc, 12.35) << "two decimals";
  EXPECT_DOUBLE_EQ(r->_vIPI, 5);
  EXPECT_DOUBLE_EQ(r->_vFCP, 2);
  EXPECT_DOUBLE_EQ(r->_vFrete, 1234.5);
  EXPECT_DOUBLE_EQ(r->_vSeg, 3);
  EXPECT_DOUBLE_EQ(r->_vOutro, 0) << "not a number";
  // Even one cent of returned IPI takes the 5 of ordinary IPI out of the totals.
  t.totais._vIPIDevol = 0.01;
  EXPECT_DOUBLE_EQ(MontagemFechamento(t).getTotaisFD()->_vIPI, 0) << "IPI returned";
  // The same screen turned into an NFC-e keeps its freight, but the insurance of 3 is no longer
  // sent.
  t.isNFC = true;
  r = MontagemFechamento(t).getTotaisFD();
  EXPECT_DOUBLE_EQ(r->_vFrete, 1234.5);
  EXPECT_DOUBLE_EQ(r->_vSeg, 0);
}

TEST(MontagemFechamento, InformacaoAdicionalResponsavelEImpressao) {
  auto t = tela();
  // The memo's lines are joined by "***", or by ";" when danfSemLinhas is set. The tax text, when
  // asked for, goes in front of them with the same separator.
  t.memoAdicional = {QStringLiteral("PRIMEIRA"), QStringLiteral("SEGUNDA")};
  EXPECT_EQ(MontagemFechamento(t).getInfAdic2GFD()->_infCpl, QStringLiteral("PRIMEIRA***SEGUNDA"));
  t.danfSemLinhas = true;
  EXPECT_EQ(MontagemFechamento(t).getInfAdic2GFD()->_infCpl, QStringLiteral("PRIMEIRA;SEGUNDA"));
  t.comTributos = true;
  t.tributos = QStringLiteral("TRIBUTOS R$ 3,50");
  EXPECT_EQ(MontagemFechamento(t).getInfAdic2GFD()->_infCpl, QStringLiteral("TRIBUTOS R$ 3,50;PRIMEIRA;SEGUNDA"));
  auto nfc = tela(true);
  nfc.obsDanfNFC = QStringLiteral("VOLTE SEMPRE");
  // The memo is filled on purpose: an NFC-e must ignore it and send its own remark alone.
  nfc.memoAdicional = t.memoAdicional;
  EXPECT_EQ(MontagemFechamento(nfc).getInfAdic2GFD()->_infCpl, QStringLiteral("VOLTE SEMPRE"));

  // The technical contact is filled in each case, but it is sent for states 41 and 13 and left
  // blank for 35 and 33. The decision is by issuer state and not by whether the data exists.
  for (const auto& [uf, com] : {std::pair{35, false}, {41, true}, {13, true}, {33, false}}) {
    auto r = tela();
    r.cUFEmitente = uf;
    r.respTecCNPJ = QStringLiteral("11222333000181");
    r.respTecContato = QStringLiteral("SUPORTE");
    EXPECT_EQ(MontagemFechamento(r).getInfRespTec()->_CNPJ.isEmpty(), !com) << uf;
  }
  EXPECT_EQ(MontagemFechamento(tela()).getTipoEnvioNF(), 1);
  EXPECT_EQ(MontagemFechamento(tela(true)).getTipoEnvioNF(), 4);
  // An NFC-e prints in form 4 unless the screen's own setting says 5; an NF-e gives 1 above.
  auto cinco = tela(true);
  cinco.tipoDanfNfc = 5;
  EXPECT_EQ(MontagemFechamento(cinco).getTipoEnvioNF(), 5);
}

TEST(MontagemFechamento, VeiculoETexto) {
  VeiculoDaTela v;
  v.tpOp = 1;
  v.chassi = QStringLiteral("9BWZZZ377VT004251");
  // The lists show "code - description" and only the code is sent. The type keeps its leading
  // zero, so it must stay text and not pass through a number.
  v.tpVeic = QStringLiteral("06 - AUTOMOVEL");
  v.espVeic = QStringLiteral("1 - PASSAGEIRO");
  v.cCorDENATRAN = QStringLiteral("10 - PRATA");
  v.tpRest = QStringLiteral("0 - NAO HA");
  // The condition is a list position counted from 0 while the note counts from 1, so 0 is sent as
  // 1.
  v.condVeic = 0;
  const auto p = getVeicProdFD(v);
  EXPECT_EQ(p->_tpVeic, QStringLiteral("06"));
  EXPECT_EQ(p->_espVeic, QStringLiteral("1"));
  EXPECT_EQ(p->_cCorDENATRAN, QStringLiteral("1"));
  EXPECT_EQ(p->_tpRest, QStringLiteral("0"));
  EXPECT_EQ(p->_condVeic, QStringLiteral("1"));
  // The control character goes, and a run of five blanks shrinks to one in a single call. The
  // blank after \x1f also ends the escape; a C straight after it would be read as another hex
  // digit.
  EXPECT_EQ(removerEspacosDuplos(QStringLiteral("A     B\x1f C")), QStringLiteral("A B C"));
  EXPECT_TRUE(valorNaLista(5656, {5651, 5656}));
  EXPECT_FALSE(valorNaLista(5102, {5651, 5656}));
}
