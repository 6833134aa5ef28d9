// The note's header groups from a snapshot of the main form.
#include <gtest/gtest.h>

#include "emission/assembly/MontagemCabecalho.h"
#include "emission/classification/ClassificacaoVenda.h"

using namespace nota;

namespace {

// The header's date, the server's date and the instant fall on different days, so a result shows
// which of them was used. 14:05:09 UTC is 10:05:09 on the clock of AM.
TelaDaNota tela(bool nfc) {
  TelaDaNota t;
  t.identificacao.isNFC = nfc;
  t.identificacao.cnpjEmitente = QStringLiteral("11222333000181");
  t.identificacao.vTipoNF = QStringLiteral("1");
  t.numeroDaNota = QStringLiteral("321");
  t.cUF = QStringLiteral("13");
  t.vEstado = QStringLiteral("AM");
  t.cdMunicipioDoEmitente = QStringLiteral("1302603");
  t.tipo = nfc ? -1 : tipo_nota::Natureza;
  t.natureza = nfc ? -1 : natureza_nota::Venda;
  t.dataLancamento = QDate(2021, 3, 31);
  t.dataServidorTexto = QStringLiteral("15/06/2021");
  t.itens = {{QStringLiteral("5102"), true}};
  t.instante = QDateTime(QDate(2021, 6, 15), QTime(14, 5, 9), Qt::UTC);
  return t;
}

// An issuer document of 11 digits is taken as a CPF: the CNPJ stays empty and the series becomes
// 920 instead of the 1 seen for a company.
TEST(MontagemCabecalho, NFeDeEmitentePessoaFisica) {
  TelaDaNota t = tela(false);
  t.identificacao.cnpjEmitente = QStringLiteral("12345678909");
  const MontagemCabecalho m(t);
  EXPECT_EQ(m.getIdentificadorFD()->_serie, 920);
  const auto e = m.getEmitenteFD();
  EXPECT_EQ(e->_CPF, QStringLiteral("12345678909"));
  EXPECT_TRUE(e->_CNPJ.isEmpty());
}

TEST(MontagemCabecalho, ContingenciaSvcEOffLine) {
  TelaDaNota svc = tela(false);
  // Mode 6 passes straight into the form of emission and brings the contingency reason with it.
  svc.identificacao.modoEmissao = 6;
  const auto i = MontagemCabecalho(svc).getIdentificadorFD();
  EXPECT_EQ(i->_serie, 1);
  EXPECT_EQ(i->_procEmi, 0);
  EXPECT_EQ(i->_tpEmis, 6);
  EXPECT_EQ(i->_tpAmb, 1);
  EXPECT_EQ(i->_xJust, QStringLiteral("Servidor principal esta fora do ar"));
  EXPECT_EQ(i->_dEmi, QStringLiteral("2021-03-31T10:05:09-04:00")) << "the header's date, the state's clock";

  // The security form states its contingency too, or the layout refuses the note.
  TelaDaNota fsda = tela(false);
  // The mode is not copied blindly: screen mode 4 becomes form of emission 5.
  fsda.identificacao.modoEmissao = 4;
  const auto f = MontagemCabecalho(fsda).getIdentificadorFD();
  EXPECT_EQ(f->_tpEmis, 5);
  EXPECT_FALSE(f->_dhCont.isEmpty());
  EXPECT_EQ(f->_xJust, QStringLiteral("Servidor principal esta fora do ar"));

  TelaDaNota off = tela(true);
  off.identificacao.nfceOffline = true;
  // Only the day of the contingency's start is kept. Its 08:00 gives way to the state's clock
  // time, so the expected text has 14 June with 10:05:09.
  off.dataEntradaContingencia = QDateTime(QDate(2021, 6, 14), QTime(8, 0));
  const auto o = MontagemCabecalho(off).getIdentificadorFD();
  EXPECT_EQ(o->_tpEmis, 9);
  EXPECT_EQ(o->_mode, 65);
  EXPECT_EQ(o->_dhCont, QStringLiteral("2021-06-14T10:05:09-04:00"));
  EXPECT_EQ(o->_xJust, QStringLiteral("Internet indisponivel no momento"));
  EXPECT_EQ(o->_natOpe, QStringLiteral("VENDA A CONSUMIDOR FINAL"));
}

TEST(MontagemCabecalho, FinalidadeENatureza) {
  // For a complementary note the item's CFOP chooses: 6603 makes it purpose 3 with the ICMS text,
  // 5102 makes it purpose 2. The other rows get their purpose from the nature.
  struct {
    int natureza;
    const char* cfop;
    int finNFe;
    const char* natOpe;
  } casos[] = {{natureza_nota::Complementar, "6603", 3, "RESSARCIMENTO DO ICMS"},
               {natureza_nota::Complementar, "5102", 2, "NOTA FISCAL COMPLEMENTAR"},
               {natureza_nota::DevolucaoCliente, "1202", 4, "DEVOLUCAO DE MERCADORIA"},
               {natureza_nota::Ajuste, "5949", 3, "NOTA FISCAL DE AJUSTE"},
               {natureza_nota::OutrasSaidas, "5949", 1, "OUTRA SAIDA"},
               {natureza_nota::Transferencia, "5152", 1, "TRANSFERENCIA"}};
  for (const auto& c : casos) {
    TelaDaNota t = tela(false);
    t.natureza = c.natureza;
    t.itens = {{QString::fromLatin1(c.cfop), true}};
    // Only 5949 has a text here. The OutrasSaidas row takes it, while Ajuste keeps its fixed
    // wording with the same CFOP, and Transferencia shows its own text although the lookup would
    // return nothing.
    t.textoDoCfop = [](const QString& cfop) { return cfop == QLatin1String("5949") ? QStringLiteral("OUTRA SAIDA") : QString(); };
    const auto i = MontagemCabecalho(t).getIdentificadorFD();
    EXPECT_EQ(i->_finNFe, c.finNFe) << c.natureza;
    EXPECT_EQ(i->_natOpe, QString::fromLatin1(c.natOpe)) << c.natureza;
  }
  TelaDaNota vazia = tela(false);
  vazia.natureza = natureza_nota::Complementar;
  // Without items there is no CFOP to choose the purpose of a complementary note by, and the build
  // throws instead of picking one.
  vazia.itens.clear();
  EXPECT_THROW(MontagemCabecalho(vazia).getIdentificadorFD(), std::runtime_error);
  TelaDaNota f5 = tela(false);
  // The nature is still Venda from the helper, so the text proves that the type takes precedence.
  f5.tipo = tipo_nota::NFeDeNFCe;
  EXPECT_EQ(MontagemCabecalho(f5).getNaturezaOperacao(),
            QStringLiteral("LANCAMENTO EM DECORRENCIA DE EMISSAO REGISTRADO EM NFCe"));
  TelaDaNota servico = tela(false);
  servico.tipo = tipo_nota::Servico;
  servico.natureza = natureza_nota::Servicos;
  EXPECT_EQ(MontagemCabecalho(servico).getNaturezaOperacao(), QStringLiteral("NOTA DE SERVICO"));
}

// Normal emission gives -1 while the server's date is 30/04/2021 and 0 from the next day; mode 2
// gives 0 already on 30/04. The header's date is 31 March in all three rows, so it cannot be what
// decides.
TEST(MontagemCabecalho, IntermediadorPelaDataDoServidor) {
  struct {
    int modo;
    const char* data;
    int esperado;
  } casos[] = {{1, "30/04/2021", -1}, {2, "30/04/2021", 0}, {1, "01/05/2021", 0}};
  for (const auto& c : casos) {
    TelaDaNota t = tela(false);
    t.identificacao.modoEmissao = c.modo;
    t.dataServidorTexto = QString::fromLatin1(c.data);
    EXPECT_EQ(MontagemCabecalho(t).getIdentificadorFD()->_indIntermed, c.esperado) << c.modo << c.data;
  }
}

TEST(MontagemCabecalho, DocumentosReferenciados) {
  TelaDaNota t = tela(false);
  // Callers must allow for a null list here: without the flag no list is built at all, not an
  // empty one.
  EXPECT_EQ(MontagemCabecalho(t).getReferenciamentoFD(), nullptr);
  t.comReferenciadas = true;
  TNotaReferenciada chave, papel;
  // The blanks around the key must go, since the size is checked as exactly 44.
  chave._chaveAcesso = QStringLiteral(" 13210311222333000181550010000001231000001234 ");
  papel._cUF = 13;
  papel._emissao = QStringLiteral("2103");
  papel._modelo = QStringLiteral("01");
  // A series that is not a number becomes 1. With no key present, the reference is built as type 2
  // from state, month, model, series and number.
  papel._serie = QStringLiteral("A");
  papel._numero = QStringLiteral("77");
  t.referenciadas = {chave, papel};
  const auto refs = MontagemCabecalho(t).getReferenciamentoFD();
  ASSERT_EQ(refs->size(), 2);
  EXPECT_EQ(refs->at(0)->_tipo, 1);
  EXPECT_EQ(refs->at(0)->_refNFe.size(), 44);
  EXPECT_EQ(refs->at(1)->_tipo, 2);
  EXPECT_EQ(refs->at(1)->_serie, 1);
  EXPECT_EQ(refs->at(1)->_nNF, 77);

  TCupomFiscal ecf, nfce;
  // The text packs two numbers: the last two digits are the ECF (03 gives 3) and those before them
  // the COO (123456).
  ecf._numero = QStringLiteral("12345603");
  nfce._chaveAcessoNFCe = QStringLiteral("1").repeated(44);
  // The two references are still on the screen, yet the result has two entries and not four: the
  // coupons take their place. A coupon with an NFC-e key becomes type 1, like a referenced note.
  t.cupons = {ecf, nfce};
  const auto cupons = MontagemCabecalho(t).getReferenciamentoFD();
  ASSERT_EQ(cupons->size(), 2);
  EXPECT_EQ(cupons->at(0)->_tipo, 3);
  EXPECT_EQ(cupons->at(0)->_Cmod, QStringLiteral("2D"));
  EXPECT_EQ(cupons->at(0)->_nCOO, 123456);
  EXPECT_EQ(cupons->at(0)->_nECF, 3);
  EXPECT_EQ(cupons->at(1)->_tipo, 1);
}

TEST(MontagemCabecalho, EmitenteDestinatarioEDownloadAutorizado) {
  TelaDaNota t = tela(true);
  t.empresa.razao = QStringLiteral("Comércio  São  João");
  t.empresa.fone = QStringLiteral("(92) 3333-4444");
  t.vTipoEmpresa = QStringLiteral("S");
  TDestinatario2G d;
  // The two states differ so that the checks below can tell which of them reached the recipient's
  // address.
  d._UF = QStringLiteral("PA");
  d._UFDestinatario = QStringLiteral("RR");
  t.dest = &d;
  // The substitute's registration is looked up by the recipient's state, PA here, and stored as
  // digits only.
  t.ieSubstituto = [](const QString& uf) { return uf == QLatin1String("PA") ? QStringLiteral("15.123.456-7") : QString(); };
  const auto e = MontagemCabecalho(t).getEmitenteFD();
  EXPECT_EQ(e->_xNome, QStringLiteral("Comercio Sao Joao"));
  EXPECT_EQ(e->_fone, QStringLiteral("9233334444"));
  EXPECT_EQ(e->_CRT, QStringLiteral("1"));
  EXPECT_EQ(e->_IEST, QStringLiteral("151234567"));
  EXPECT_EQ(e->_cPais, QStringLiteral("1058"));
  EXPECT_TRUE(MontagemCabecalho(t).getDestinatarioFD()->_UF.isEmpty()) << "an NFC-e not delivered home";
  // Presence 4 is home delivery, the case in which an NFC-e does carry the recipient's address.
  t.indPres = 4;
  EXPECT_EQ(MontagemCabecalho(t).getDestinatarioFD()->_UF, QStringLiteral("PA"));
  TEnderecoEntrega entrega;
  entrega._logradouro = QStringLiteral("RUA A");
  entrega._Cpf = QStringLiteral("12345678909");
  // With a delivery address the recipient's own state, RR, is used instead of PA, because the
  // delivery place now has its own group.
  t.entrega = &entrega;
  EXPECT_EQ(MontagemCabecalho(t).getDestinatarioFD()->_UF, QStringLiteral("RR"));
  EXPECT_EQ(MontagemCabecalho(t).getEnderecoEntregaFD()->_cpf, QStringLiteral("12345678909"));
  // A missing delivery address gives an empty group and not a null pointer, so it can be read
  // without a check.
  t.entrega = nullptr;
  EXPECT_TRUE(MontagemCabecalho(t).getEnderecoEntregaFD()->_logradouro.isEmpty());

  // The length of the document decides the field: 11 digits go to CPF, 14 to CNPJ. An empty one
  // still yields an object, with both fields blank.
  t.contabilista = QStringLiteral("12345678909");
  EXPECT_EQ(MontagemCabecalho(t).getAutXmlFD()->_CPF, t.contabilista);
  t.contabilista = QStringLiteral("11222333000181");
  EXPECT_EQ(MontagemCabecalho(t).getAutXmlFD()->_CNPJ, t.contabilista);
  t.contabilista.clear();
  const auto vazio = MontagemCabecalho(t).getAutXmlFD();
  EXPECT_TRUE(vazio->_CPF.isEmpty() && vazio->_CNPJ.isEmpty());
}

}  // namespace
