// The whole note from the screen's snapshots: a counter NFC-e paid in cash becomes XML valid against
// the official layout, signed and verified; a failing group gives the assembly's own message.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "PagamentoFixo.h"
#include "emission/assembly/MontagemNota.h"
#include "emission/classification/ClassificacaoVenda.h"
#include "emission/state/EstadoEmissao.h"
#include "nfe/component/FxNFe.h"
#include "nfe/reader/NFeR.h"
#include "platform/nfeutil/NFeUtil.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "testsupport/https/TestPki.h"
#include "testsupport/https/XmlSecCli.h"

using quelvar::testsupport::TestPki;

namespace {

// The snapshot in tela points at the other members: the items, the totals, the payment and the
// consumer are given by address. Build the object in place and keep it alive for as long as an
// assembly uses its tela, because a copy would still point into the first object.
struct Balcao {
  Lista<TItemNF> itens;
  TImpostosNF totais;
  PagamentoFixo pagamento;
  TDestinatario2G consumidor;
  NotaDaTela tela;
  Balcao() {
    TelaDaNota& c = tela.cabecalho;
    c.identificacao.isNFC = true;
    c.identificacao.cnpjEmitente = QStringLiteral("11222333000181");
    c.identificacao.vTipoNF = QStringLiteral("1");
    // 2 is homologation, the test environment.
    c.identificacao.modoEmissao = 2;
    c.numeroDaNota = QStringLiteral("321");
    c.cUF = QStringLiteral("13");
    c.vEstado = QStringLiteral("AM");
    c.cdMunicipioDoEmitente = QStringLiteral("1302603");
    c.vTipoEmpresa = QStringLiteral("S");
    c.verProc = QStringLiteral("Quelvar 1.0");
    c.empresa = {QStringLiteral("EMPRESA TESTE LTDA"), QStringLiteral("LOJA"), QStringLiteral("RUA A"),
                 QStringLiteral("10"), {}, QStringLiteral("CENTRO"), QStringLiteral("MANAUS"),
                 QStringLiteral("69000000"), QStringLiteral("9233334444"), QStringLiteral("041234567")};
    c.indPres = 1;
    c.tpImp = 4;
    c.dataServidorTexto = QStringLiteral("15/06/2021");
    c.itens = {{QStringLiteral("5102"), true}};
    // The instant and dataServidorTexto both fall in June 2021, so the month inside the access key
    // can be predicted as 2106.
    c.instante = QDateTime(QDate(2021, 6, 15), QTime(14, 5, 9), Qt::UTC);
    consumidor._idDest = 1;
    consumidor._indFinal = 1;
    c.dest = &consumidor;
    auto i = std::make_unique<TItemNF>();
    i->_codigo = QStringLiteral("1");
    i->_descricao = QStringLiteral("ARROZ TIPO 1");
    i->_unidade = QStringLiteral("UN");
    i->_NCM = QStringLiteral("10063021");
    i->_CFOP = QStringLiteral("5102");
    i->_isProduto = true;
    i->_quantidade = 2;
    i->_precoReal = 25;
    // 2 units at 25 make 50. The product total, the note total and the cash part below repeat that
    // figure and have to change with it.
    i->_PrecoRealTotal = Currency::fromInt(50);
    i->_CST_ICMS = QStringLiteral("0102");
    i->_Orig_ICMS = QStringLiteral("0");
    i->_CST_PIS = i->_CST_COFINS = QStringLiteral("49");
    i->_CST_IPI = QStringLiteral("99");
    itens.push_back(std::move(i));
    totais._vTotalProdutos = totais._vTotalNF = Currency::fromInt(50);
    tela.itens.itens = &itens;
    tela.itens.totais = &totais;
    tela.itens.isNFC = true;
    tela.itens.ufDestinatario = tela.itens.ufEmpresa = QStringLiteral("AM");
    tela.fechamento.isNFC = true;
    tela.fechamento.vEstado = QStringLiteral("AM");
    tela.fechamento.cUFEmitente = 13;
    // fechamento takes the totals themselves and not their address, so this line has to come after
    // they are filled in.
    tela.fechamento.totais = totais;
    tela.fechamento.obsDanfNFC = QStringLiteral("VOLTE SEMPRE");
    tela.fechamento.respTecCNPJ = QStringLiteral("11222333000181");
    tela.fechamento.respTecContato = QStringLiteral("SUPORTE");
    tela.fechamento.respTecEmail = QStringLiteral("suporte@empresa.com.br");
    tela.fechamento.respTecFone = QStringLiteral("9233334444");
    tela.pagamento.pagamento = &pagamento;
    tela.pagamento.isNFC = true;
    tela.pagamento.totalNota = totais._vTotalNF;
    pagamento.dinheiro = Currency::fromInt(50);
    // 100 handed over for a cash part of 50 gives change of 50, the figures the tests look for in
    // vPag and vTroco.
    pagamento.recebido = Currency::fromInt(100);
    tela.codigoSeguranca = QStringLiteral("x").repeated(72);
    // The same CNPJ as in the header, here with its punctuation. The access key is made of digits,
    // so the mask must not reach it.
    tela.cnpjEmitente = QStringLiteral("11.222.333/0001-81");
  }
};

}  // namespace

// Goes through the whole life of the note: issue a certificate, assemble the XML, validate it,
// sign it, have the signature checked by a separate tool, and validate the signed text again.
TEST(MontagemNota, NFCeDoBalcaoValidaEAssinada) {
  QTemporaryDir pasta;
  TestPki pki;
  const auto a1 = pki.issueClient({});
  TestPki::write(pasta.filePath(QStringLiteral("a1.pfx")), a1.pfx);
  // This configuration is one object shared by the whole process, so what is set here would reach
  // later tests. The last line puts it back to its defaults.
  auto& cfg = ConfiguracaoNFeUtil::instancia();
  cfg.pastaCertificados = pasta.path();
  cfg.senhaCertificados = "1234";
  cfg.pastaSchemas = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfe/PL_009_V4");

  Balcao b;
  EstadoEmissao estado;
  MontagemNota m(estado, b.tela);
  ui::testing::ScriptedMessageService falas;
  ASSERT_TRUE(m.notaEletronicaFlexDocs()) << m.erro().toStdString();
  const QString xml = estado.xmlNotaGerada;
  // The Id is NFe followed by the key kept in estado. The signature refers to the note by this Id,
  // so the two must agree.
  EXPECT_TRUE(xml.contains(QStringLiteral("Id=\"NFe") + estado.chaveAcessoNF + QLatin1Char('"')));
  // The key opens with the two digits of the state, 13, and the year and month follow. Four
  // characters from position 2 therefore give 2106.
  EXPECT_EQ(estado.chaveAcessoNF.mid(2, 4), QStringLiteral("2106")) << "the key's month is the note's";
  EXPECT_TRUE(xml.contains(QStringLiteral("<vPag>100.00</vPag>"))) << "cash as tendered";
  EXPECT_TRUE(xml.contains(QStringLiteral("<vTroco>50.00</vTroco>")));
  EXPECT_TRUE(xml.contains(QStringLiteral("<infRespTec>"))) << "Amazonas asks for the technical contact";
  QString msg, erros;
  int qtd = 0;
  // ValidaXML answers with a code, and 5506 is the one these tests take as valid. The reasons for
  // any other answer come back in erros.
  EXPECT_EQ(CoUtil::Create()->ValidaXML(xml, 68, msg, qtd, erros), 5506) << erros.toStdString();
  QString assinado;
  // Fatal on failure, because the checks after it read assinado. The certificate is picked by its
  // serial number from the folder configured above.
  ASSERT_EQ(CoUtil::Create()->AssinarNFCE(xml, a1.serial, QStringLiteral("1"), QStringLiteral("CSCDETESTE"),
                                          QStringLiteral("2"), {}, {}, QStringLiteral("1"), msg, assinado),
            5300)
      << msg.toStdString();
  // xmlsec1 checks the signature against the test authority's certificate, so the signing code is
  // not its own judge.
  const auto v = quelvar::testsupport::xmlsecVerify(assinado.toUtf8(), pki.caPem());
  EXPECT_TRUE(v.ok) << v.output.toStdString();
  // Signing adds elements to the note, so the signed text has to pass the layout again.
  EXPECT_EQ(CoUtil::Create()->ValidaXML(assinado, 68, msg, qtd, erros), 5506) << erros.toStdString();
  ConfiguracaoNFeUtil::instancia() = {};
}

TEST(MontagemNota, FalhaDeUmGrupoDaAMensagemDaMontagem) {
  Balcao b;
  b.itens.front()->_CST_PIS = QStringLiteral("77");  // a PIS group with a situation the layout lacks is refused
  EstadoEmissao estado;
  ui::testing::ScriptedMessageService falas;
  // The expected box is scripted before the assembly runs. The text is matched up to its line
  // break, since the reason of the refused group varies.
  falas.expectMessage(ui::Button::Ok).caption(QStringLiteral("Erro")).icon(ui::Icon::Error)
      .textContains(QStringLiteral("Erro ao criar o xml, método: NotaEletronicaFlexDocs\n"));
  MontagemNota m(estado, b.tela);
  EXPECT_FALSE(m.notaEletronicaFlexDocs());
  EXPECT_FALSE(m.erro().isEmpty()) << "the refused group's reason goes with the message";
  EXPECT_TRUE(estado.xmlNotaGerada.isEmpty());
  // The key is drawn before the groups are built. A refused group therefore leaves a key in estado
  // with no XML beside it.
  EXPECT_FALSE(estado.chaveAcessoNF.isEmpty()) << "the key was created: no number is spent here";
  EXPECT_TRUE(estado.xmlNotaGerada.isEmpty());
}

TEST(MontagemNota, OsDoisCaminhosLidosDeVoltaIguais) {
  auto& cfg = ConfiguracaoNFeUtil::instancia();
  cfg.pastaSchemas = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfe/PL_009_V4");
  std::vector<TNFe> lidas;
  // dllEnvio chooses the back-end. Both passes start from a fresh Balcao, so nothing the first one
  // changed can influence the second.
  for (const int dll : {1, 2}) {
    SCOPED_TRACE(dll);
    Balcao b;
    // Code 101 is the Simples situation that passes a credit on to the buyer. 1.25% of 50 is
    // 0.625, rounded to the 0.63 given below.
    b.itens.front()->_CST_ICMS = QStringLiteral("0101");
    b.itens.front()->_pCredSN = 1.25;
    b.itens.front()->_vCredICMSSN = 0.63;
    b.tela.dllEnvio = dll;
    // Handed over by address, so the component is declared ahead of the assembly and outlives it.
    TFxNFe componente;
    b.tela.componenteNFe = &componente;
    EstadoEmissao estado;
    MontagemNota m(estado, b.tela);
    ui::testing::ScriptedMessageService falas;
    ASSERT_TRUE(m.notaEletronicaFlexDocs()) << m.erro().toStdString();
    QString msg, erros;
    int qtd = 0;
    EXPECT_EQ(CoUtil::Create()->ValidaXML(estado.xmlNotaGerada, 68, msg, qtd, erros), 5506) << erros.toStdString();
    TNFe n;
    // The reader fills the n it was built on, so n may be moved into lidas only after LerXml has
    // run.
    TNFeR leitor(n);
    leitor.Arquivo = estado.xmlNotaGerada;
    ASSERT_TRUE(leitor.LerXml());
    EXPECT_EQ(n.infNFe.ID, QStringLiteral("NFe") + estado.chaveAcessoNF) << "the key the component drew is the note's";
    lidas.push_back(std::move(n));
  }
  ASSERT_EQ(lidas.size(), 2u);
  const TNFe& a = lidas[0];
  const TNFe& b = lidas[1];
  EXPECT_EQ(a.Ide.nNF, b.Ide.nNF);
  EXPECT_EQ(a.Ide.serie, b.Ide.serie);
  EXPECT_EQ(a.Ide.dEmi, b.Ide.dEmi);
  EXPECT_EQ(a.Emit.CNPJCPF, b.Emit.CNPJCPF);
  // Fatal on a mismatch, since the lines below index the first item of both notes.
  ASSERT_EQ(a.Det.Count(), b.Det.Count());
  EXPECT_EQ(a.Det[0]->Prod.vProd, b.Det[0]->Prod.vProd);
  EXPECT_EQ(a.Det[0]->Prod.qCom, b.Det[0]->Prod.qCom);
  EXPECT_EQ(a.Det[0]->Imposto.ICMS.CSOSN, b.Det[0]->Imposto.ICMS.CSOSN);
  EXPECT_EQ(a.Det[0]->Imposto.ICMS.vCredICMSSN, b.Det[0]->Imposto.ICMS.vCredICMSSN) << "the Simples credit on both";
  EXPECT_EQ(b.Det[0]->Imposto.ICMS.vCredICMSSN, Currency::fromDouble(0.63));
  EXPECT_EQ(a.Total.ICMSTot.vNF, b.Total.ICMSTot.vNF);
  EXPECT_EQ(a.pag.vTroco, b.pag.vTroco);
  ASSERT_EQ(a.pag.Count(), 1);
  ASSERT_EQ(b.pag.Count(), 1);
  // Cash goes as tendered on both, the change beside it: vPag less vTroco is the note's total.
  EXPECT_EQ(a.pag[0]->vPag, Currency::fromInt(100));
  EXPECT_EQ(b.pag[0]->vPag, Currency::fromInt(100));
  // With the figures of Balcao this is 100 - 50 = 50.
  EXPECT_EQ(b.pag[0]->vPag - b.pag.vTroco, b.Total.ICMSTot.vNF);
  EXPECT_EQ(a.infRespTec.CNPJ, b.infRespTec.CNPJ);
  ConfiguracaoNFeUtil::instancia() = {};
}
