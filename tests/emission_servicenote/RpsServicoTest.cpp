// The NFS-e component's RPS of a service note: the filling rules as a table, and the job on both
// databases with a component that scripts its answer: an issued NFS-e saved in both phases after its
// answer files, a refused batch leaving nothing but its spent number, an exception after the issue
// still counting as issued, and two workstations reserving distinct RPS numbers.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

#include "emission/nfse/ComponenteNFSe.h"
#include "emission/saving/NumeracaoNotas.h"
#include "emission/servicenote/RpsServico.h"
#include "emission_servicenote/CasosRps.h"
#include "emission_servicenote/NFSeProprioMunicipio.h"
#include "nfse/model/TNFSe.h"
#include "platform/db/Connection.h"

using namespace quelvar::nfse;

namespace {

// Baseline for the table rows: the fixture note of 150,00 at 5% with batch 57. Each row gets its
// own copy and changes only what it tests.
RpsServicoTela telaFixa() {
  RpsServicoTela t;
  t.nota = servicoteste::notaFixa();
  t.numeroLoteRPS = 57;
  t.razaoSocialEmitente = QStringLiteral("EMPRESA TESTE LTDA");
  t.vAmbienteNFs = 1;
  t.cnpjCliente1 = QStringLiteral("11222333000181");
  t.emailHomologacao = QStringLiteral("teste@homologacao.com.br");
  return t;
}

// The model is filled in place and handed to the caller, who owns it.
std::unique_ptr<TNFSe> preenchido(const RpsServicoTela& t) {
  auto r = std::make_unique<TNFSe>();
  preencherRpsServico(t, *r);
  return r;
}

// One row: mudar edits the baseline before the model is filled, and conferir holds the
// expectations on the result. A failing EXPECT inside conferir is reported under the row's nome,
// which follows the naming rules of gtest.
struct CasoServico {
  const char* nome;
  std::function<void(RpsServicoTela&)> mudar;
  std::function<void(const TNFSe&)> conferir;
};

class RpsServicoCasos : public ::testing::TestWithParam<CasoServico> {};

TEST_P(RpsServicoCasos, FillsTheModelAsTheNoteSays) {
  RpsServicoTela t = telaFixa();
  GetParam().mudar(t);
  // The temporary model lives until the end of this full expression, so conferir may take
  // references into it but must not keep them.
  GetParam().conferir(*preenchido(t));
}

Currency R(double v) { return Currency::fromDouble(v); }

INSTANTIATE_TEST_SUITE_P(
    Casos, RpsServicoCasos,
    ::testing::Values(
        CasoServico{"BatchNumberIsTheRpsNumber", [](RpsServicoTela&) {},
                    [](const TNFSe& r) {
                      // The RPS number is taken from numeroLoteRPS, not from the note's own
                      // number.
                      EXPECT_EQ(r.IdentificacaoRps.Numero, "57");
                      EXPECT_EQ(r.IdentificacaoRps.Serie, "1");
                      EXPECT_EQ(r.Servico.ItemListaServico, "1401");
                      EXPECT_EQ(r.Servico.MunicipioIncidencia, 1100205);
                      // The blanks around the address are expected: outside homologation the
                      // taker's e-mail is passed on untrimmed.
                      EXPECT_EQ(r.Tomador.Contato.Email, " cliente@exemplo.com.br ");
                      EXPECT_EQ(r.Servico.Valores.ValorIss, R(7.5));
                      // 150,00 - 0,98 - 4,50 = 144,52. The ISS of 7,50 is not deducted here
                      // because it is not retained.
                      EXPECT_EQ(r.Servico.Valores.ValorLiquidoNfse, R(150 - 0.98 - 4.5));
                    }},
        CasoServico{"FirstCustomerNotLiableGets0301", [](RpsServicoTela& t) { t.exigibilidadeISSNFSe = "1"; },
                    [](const TNFSe& r) {
                      // Only ItemListaServico changes to 0301; the municipal taxation code keeps
                      // the item's 1401. The screen's code "1" maps to exiNaoIncidencia.
                      EXPECT_EQ(r.Servico.ItemListaServico, "0301");
                      EXPECT_EQ(r.Servico.CodigoTributacaoMunicipio, "1401");
                      EXPECT_EQ(r.Servico.ExigibilidadeISS, TnfseExigibilidadeISS::exiNaoIncidencia);
                    }},
        CasoServico{"NotLiableZeroesPisCofinsAndIss",
                    [](RpsServicoTela& t) {
                      // Code "4" maps to exiImunidade. It clears PIS, COFINS and ISS, while the
                      // three amounts typed below survive.
                      t.exigibilidadeISSNFSe = "4";
                      t.nota.EdtValorINSS = "1,00";
                      t.nota.EdtValorIR = "2,00";
                      t.nota.edtValorCSLL = "3,00";
                    },
                    [](const TNFSe& r) {
                      const TValores& v = r.Servico.Valores;
                      EXPECT_EQ(v.ValorPis, Currency());
                      EXPECT_EQ(v.ValorCofins, Currency());
                      EXPECT_EQ(v.ValorIss, Currency());
                      // 1,00 + 2,00 + 3,00 = 6,00 shows that INSS, IR and CSLL are kept when the
                      // service is not liable.
                      EXPECT_EQ(v.ValorInss + v.ValorIr + v.ValorCsll, R(6));
                      EXPECT_EQ(r.Servico.ExigibilidadeISS, TnfseExigibilidadeISS::exiImunidade);
                    }},
        CasoServico{"IssOfABaseAtARate",
                    [](RpsServicoTela& t) {
                      // The edit is read in Brazilian notation, with a dot for thousands and a
                      // comma for decimals: 1000 at the first item's 2% gives 20.
                      t.nota.EdtSubTotal = "1.000,00";
                      t.nota.itens[0].aliquota = 2;
                    },
                    [](const TNFSe& r) { EXPECT_EQ(r.Servico.Valores.ValorIss, R(20)); }},
        CasoServico{"IssAtZeroRateIsZero", [](RpsServicoTela& t) { t.nota.itens[0].aliquota = 0; },
                    [](const TNFSe& r) { EXPECT_EQ(r.Servico.Valores.ValorIss, Currency()); }},
        CasoServico{"ThreeItemsDescription",
                    [](RpsServicoTela& t) {
                      // Items after the first start with "|" and close with a ";" line. The tax
                      // line follows the last item, and the memo lines come after it.
                      t.nota.itens << ItemServicoRps{"instalação", "0702", 2, 2, 25, R(50)}
                                   << ItemServicoRps{"visita", "0702", 2, 1, 10, R(10)};
                      // The blank memo line is dropped, leaving two lines that each end in ";".
                      t.nota.memoAdicional = QStringList{"obs um", "", "obs dois"};
                    },
                    [](const TNFSe& r) {
                      // The tax line is computed on the subtotal edit, still 150,00, although the
                      // three items add up to 210,00. 13,45% gives 20,175, rounded to 20,18; the
                      // municipal 5% gives 7,50; together 27,68.
                      EXPECT_EQ(r.Servico.Discriminacao,
                                "MANUTENcaO DE COMPUTADOR\r\n  Qtd...........: 1,50\r\n  Valor Unitario: 100,00\r\n  Valor "
                                "Total...: 150,00\r\n|INSTALAcaO\r\n  Qtd...........: 2,00\r\n  Valor Unitario: 25,00\r\n  "
                                "Valor Total...: 50,00\r\n;\r\n|VISITA\r\n  Qtd...........: 1,00\r\n  Valor Unitario: "
                                "10,00\r\n  Valor Total...: 10,00\r\n;\r\n | Valor Aprox. dos Tributos R$ 20,18 (13,45% "
                                "Federal) e R$ 7,50(5% Municipal) - Total R$ 27,68 (18,45% Fonte IBPT.);\r\n | OBS UM;\r\n | "
                                "OBS DOIS;");
                    }},
        CasoServico{"SecondCustomerHasNoTotalsNorTaxLine",
                    [](RpsServicoTela& t) {
                      t.cnpjCliente1.clear();
                      // The same CNPJ as the baseline's cnpjCliente1, now punctuated and in the
                      // second customer's field.
                      t.cnpjCliente2 = "11.222.333/0001-81";
                    },
                    [](const TNFSe& r) {
                      EXPECT_FALSE(r.Servico.Discriminacao.contains("Valor Total"));
                      EXPECT_FALSE(r.Servico.Discriminacao.contains("Tributos"));
                    }},
        CasoServico{"HomologationIncidenceAndTestEmail",
                    [](RpsServicoTela& t) {
                      // The three settings are changed together, so this row does not tell which
                      // one drives which result. The expected outcome is a placeholder
                      // municipality, the test address in place of the taker's, and snNao even
                      // though the company type is "S".
                      t.vAmbienteNFs = 2;
                      t.modoEmissao = 2;
                      t.nota.vTipoEmpresa = "S";
                    },
                    [](const TNFSe& r) {
                      EXPECT_EQ(r.Servico.MunicipioIncidencia, 9999999);
                      EXPECT_EQ(r.Tomador.Contato.Email, "teste@homologacao.com.br");
                      EXPECT_EQ(r.OptanteSimplesNacional, TnfseSimNao::snNao);
                    }},
        CasoServico{"IssRetainedByTheTaker", [](RpsServicoTela& t) { t.nota.issRetido = true; },
                    [](const TNFSe& r) {
                      EXPECT_EQ(r.Servico.Valores.IssRetido, TnfseSituacaoTributaria::stRetencao);
                      EXPECT_EQ(r.Servico.Valores.ValorIssRetido, R(7.5));
                      // The retained ISS comes off the net on top of the other deductions: 144,52
                      // - 7,50 = 137,02.
                      EXPECT_EQ(r.Servico.Valores.ValorLiquidoNfse, R(150 - 0.98 - 4.5 - 7.5));
                    }}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(RpsServico, MoneyEditThatIsNoNumberThrows) {
  RpsServicoTela t = telaFixa();
  // One unreadable tax edit is enough to make the filling throw; it is not taken as zero.
  t.nota.EdtValorIR = QStringLiteral("x");
  TNFSe r;
  EXPECT_THROW(preencherRpsServico(t, r), std::runtime_error);
}

// The component's answer scripted; the RPS it was given is kept.
struct ComponenteRoteirizado : IComponenteNFSe {
  // A test sets only the result, number, code, message and XML here. The batch number and the RPS
  // XML are filled in on a copy at each send.
  EnvioNFSe resposta;
  // These hold values of the latest RPS only, whereas lotes below collects the batch number of
  // every send in order.
  QString numeroRps, cnae, discriminacao;
  TnfseExigibilidadeISS exigibilidade = TnfseExigibilidadeISS::exiExigivel;
  Currency valorIss;
  QStringList lotes;
  EnvioNFSe EnviarSincrono(const std::function<void(TNFSe&)>& preencher, const QString& lote) override {
    lotes << lote;
    TNFSe rps;
    // The job's own callback fills a fresh model. The fields under test are copied out next
    // because the model is gone when the function returns.
    preencher(rps);
    numeroRps = rps.IdentificacaoRps.Numero;
    cnae = rps.Servico.CodigoCnae;
    exigibilidade = rps.Servico.ExigibilidadeISS;
    discriminacao = rps.Servico.Discriminacao;
    valorIss = rps.Servico.Valores.ValorIss;
    // Working on a copy leaves the script unchanged for a second send in the same test.
    EnvioNFSe r = resposta;
    r.lote = lote;
    // The batch number is embedded so tests can recognise this RPS later, in the temporary file
    // and in the consultation.
    r.xmlRps = QStringLiteral("<Rps><Numero>") + lote + QStringLiteral("</Numero></Rps>");
    return r;
  }
  EnvioNFSe consulta;  // what a consultation by RPS answers
  QStringList consultadas;
  EnvioNFSe ConsultarRps(const QString& xmlRps, const QString& numero, const QString& serie) override {
    // All three arguments are joined into one string, so a single comparison checks XML, number
    // and series, for example "<Rps><Numero>1</Numero></Rps>|1|1".
    consultadas << xmlRps + QLatin1Char('|') + numero + QLatin1Char('|') + serie;
    return consulta;
  }
};

}  // namespace

namespace servicoteste {

class NFSeComponente : public NFSeProprioMunicipio {
 public:
  void SetUp() override {
    NFSeProprioMunicipio::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it must be
    // checked here before going on with a fixture that is not ready.
    if (IsSkipped() || HasFatalFailure()) return;
    cfg.provedorNFSe = QStringLiteral("ABRASFv2");
    // The job receives a pointer to a member of this fixture. gtest builds a new fixture for each
    // test, so the recorded lists start empty.
    componenteNFSe = &componente;
    // The default script is a successful issue; tests of other outcomes replace the whole answer
    // first.
    componente.resposta.resultado = ResultadoEnvioNFSe::Emitido;
    componente.resposta.numero = QStringLiteral("2026000000123");
    componente.resposta.codigoVerificacao = QStringLiteral("AB12CD34");
    componente.resposta.xmlNFSe = QStringLiteral("<CompNfse><Nfse><InfNfse><Numero>2026000000123</Numero></InfNfse></Nfse></CompNfse>");
  }
  // Reads the stored counter, that is, the last number reserved and not the next one.
  int lote() { return contar("SELECT nrLote FROM Sequencial WHERE cdCodigo = 1"); }
  ComponenteRoteirizado componente;
};

TEST_P(NFSeComponente, IssuedNFSeIsSavedInBothPhasesAfterItsAnswerFiles) {
  ASSERT_TRUE(emitir()) << janela.erros.join(u'\n').toStdString();
  EXPECT_EQ(componente.lotes, QStringList{"1"});
  EXPECT_EQ(componente.numeroRps, "1");
  EXPECT_EQ(estado.numeroDaNota, "00001");
  // The verification code is what the emission state keeps as the note's protocol.
  EXPECT_EQ(estado.emissao.protocoloNF, "AB12CD34");
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto WHERE dsLancamento = '00001'"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM xml_emitidos WHERE dsLancamento = '00001'"), 1);
  EXPECT_TRUE(arquivo("Nota Fiscal de Servico/Lote/%1/%2.xml").contains("2026000000123"));
  EXPECT_TRUE(arquivo("Nota Fiscal de Servico/RPS/%1/%2.xml").contains("2026000000123"));
  EXPECT_TRUE(arquivo("Nota Fiscal de Servico/xml_temp.xml").contains("<Numero>1</Numero>"));
  EXPECT_TRUE(janela.etapas.contains(EtapaEmissao::GravacaoBanco));
  // The batch number was spent once, by the reservation; the next note takes the next one.
  EXPECT_EQ(lote(), 1);
  // With the number cleared, the second emission is a new note and reserves batch 2.
  estado.numeroDaNota.clear();
  ASSERT_TRUE(emitir());
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(componente.lotes, (QStringList{"1", "2"}));
  EXPECT_EQ(lote(), 2);
}

// What the header window and the additional-data window left for the note reaches the RPS model.
TEST_P(NFSeComponente, CnaeExigibilityAndMemoLinesComeFromTheSale) {
  estado.cnaeNFSe = "6209-1/00";
  // Code "2" maps to exiIsencao, which also brings the ISS down to zero.
  estado.exigibilidadeISSNFSe = "2";
  // The blank memo line is dropped, and the last text must not reach the RPS even though the flag
  // before it is true.
  formulario.dados = {{"Garantia de 90 dias", "", "Pedido 77"}, true, "IGNORADO NA NFS-E"};
  ASSERT_TRUE(emitir()) << janela.erros.join(u'\n').toStdString();
  EXPECT_EQ(componente.cnae, "6209100");
  EXPECT_EQ(componente.exigibilidade, TnfseExigibilidadeISS::exiIsencao);
  EXPECT_EQ(componente.valorIss, Currency());
  EXPECT_TRUE(componente.discriminacao.endsWith(" | GARANTIA DE 90 DIAS;\r\n | PEDIDO 77;")) << componente.discriminacao.toStdString();
  EXPECT_FALSE(componente.discriminacao.contains("IGNORADO"));
}

TEST_P(NFSeComponente, WithoutACnaeTheIssIsExigible) {
  ASSERT_TRUE(emitir()) << janela.erros.join(u'\n').toStdString();
  EXPECT_TRUE(componente.cnae.isEmpty());
  EXPECT_EQ(componente.exigibilidade, TnfseExigibilidadeISS::exiExigivel);
  // 5% of the 150,00 sale, since neither window changed the exigibility.
  EXPECT_EQ(componente.valorIss, *Currency::fromString("7,50"));
}

TEST_P(NFSeComponente, RefusedBatchSavesNothingAndItsNumberStaysSpent) {
  // The whole answer is reset so that the number, code and XML from SetUp do not linger in a
  // refusal.
  componente.resposta = EnvioNFSe{};
  componente.resposta.resultado = ResultadoEnvioNFSe::Recusado;
  componente.resposta.mensagem = QStringLiteral("E10 - RPS já informado.");
  EXPECT_FALSE(emitir());
  EXPECT_TRUE(janela.erros.join(u'\n').contains("E10"));
  EXPECT_EQ(lanctos(), 0);
  // The number is reserved before the send and is not returned on refusal, so the counter stays at
  // 1 and the retry goes out as batch 2.
  EXPECT_EQ(lote(), 1);
  estado.numeroDaNota.clear();
  // The window's record is cleared so the E10 error of the first attempt does not carry over into
  // the second.
  janela = JanelaGravada{};
  componente.resposta.resultado = ResultadoEnvioNFSe::Emitido;
  ASSERT_TRUE(emitir());
  EXPECT_EQ(componente.lotes, (QStringList{"1", "2"}));
}

// A send that may have reached the municipality: the sale is saved as a whole, and the consultation by
// its RPS before the next note completes it with the verification code and the NFS-e's XML.
TEST_P(NFSeComponente, PendingSendSavesTheSaleAndIsCompletedByItsRps) {
  componente.resposta = EnvioNFSe{};
  componente.resposta.resultado = ResultadoEnvioNFSe::Pendente;
  componente.resposta.mensagem = QStringLiteral("Tempo de espera esgotado");
  semMensagens.expectMessage(ui::Button::Ok).textContains("ficou pendente").textContains("A venda foi gravada");
  // A pending send returns false even though the sale is saved, so callers need notaPendente to
  // tell it from a refusal.
  EXPECT_FALSE(emitir());
  semMensagens.verify();
  EXPECT_TRUE(estado.emissao.notaPendente);
  EXPECT_EQ(lanctos(), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM IteLcto"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Caixa WHERE vlValor = 150"), 1);
  // The NFS-e has no number yet, so the XML row is found by the note's own number in chaveacesso.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM xml_emitidos WHERE chaveacesso = '00001'"), 1);
  EXPECT_TRUE(arquivo("Nota Fiscal de Servico/Pendente/Provedor/%2.txt").contains("VendaGravada=S"));
  // Still unknown to the municipality: kept.
  venda->consultarPendentes();
  // The default answer is not Emitido, so the pending note survives this first consultation. It
  // was asked by the RPS XML, number 1 and series 1 kept from the send.
  EXPECT_EQ(componente.consultadas, QStringList{"<Rps><Numero>1</Numero></Rps>|1|1"});
  // Only the scripted consultation changes; the same call now finds the note issued.
  componente.consulta.resultado = ResultadoEnvioNFSe::Emitido;
  componente.consulta.numero = QStringLiteral("2026000000123");
  componente.consulta.codigoVerificacao = QStringLiteral("AB12CD34");
  componente.consulta.xmlNFSe = QStringLiteral("<CompNfse><Numero>2026000000123</Numero></CompNfse>");
  semMensagens.expectMessage(ui::Button::Ok).textContains("NFS-e número 2026000000123, código de verificação AB12CD34");
  venda->consultarPendentes();
  semMensagens.verify();
  EXPECT_EQ(conn().query("SELECT NRPROTOCOLO FROM Lancto").scalar().toString(), "AB12CD34");
  // The pending row's content is replaced by the NFS-e's XML; the count of 1 below shows that no
  // second row was added.
  EXPECT_EQ(conn().query("SELECT arquivo FROM xml_emitidos").scalar().toString(), componente.consulta.xmlNFSe);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM xml_emitidos"), 1);
  EXPECT_TRUE(arquivo("Nota Fiscal de Servico/RPS/%1/%2.xml").contains("2026000000123"));
  // Once completed, nothing is left in the pending file, so the note will not be consulted again.
  EXPECT_TRUE(arquivo("Nota Fiscal de Servico/Pendente/Provedor/%2.txt").isEmpty());
  // Consulting spends no batch number.
  EXPECT_EQ(lote(), 1);
}

TEST_P(NFSeComponente, ExceptionAfterTheIssueStillCountsAsIssued) {
  // The month folder of the answer files cannot be made: a file stands where it would go.
  QDir().mkpath(pasta.filePath("Nota Fiscal de Servico/Lote"));
  // A plain file with the month folder's name makes creating that folder fail, which raises the
  // error only after the component has already answered that the note was issued.
  QFile bloqueio(pasta.filePath("Nota Fiscal de Servico/Lote/") + estado.emissao.pastaDoMes());
  ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
  bloqueio.close();
  semMensagens.expectMessage(ui::Button::Ok).textContains("A NFS-e número 2026000000123 (código de verificação AB12CD34) foi emitida");
  // The result must stay true: the municipality has the NFS-e, and reporting failure would invite
  // a second issue for the same sale.
  EXPECT_TRUE(emitir());
  EXPECT_TRUE(estado.emissao.notaAutorizada);
  EXPECT_TRUE(janela.info.contains("Processo interrompido"));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM xml_emitidos WHERE dsLancamento = '00001'"), 1);  // saved all the same
}

TEST_P(NFSeComponente, TwoWorkstationsReserveDistinctRpsNumbers) {
  // A second session on the same database plays the other workstation; numbers can stay distinct
  // only through what is stored there.
  db::Connection outra(conn().connectionString());
  outra.open();
  NumeracaoNotas a(conn()), b(outra);
  QList<int> numeros;
  // The chained << runs left to right, so the reservations alternate: a takes the odd numbers and
  // b the even ones. They interleave on one thread and do not run in parallel.
  for (int i = 0; i < 5; ++i) numeros << a.reservarLoteRps() << b.reservarLoteRps();
  // Exact equality rules out gaps as well as duplicates.
  EXPECT_EQ(numeros, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

// TEST_P bodies run only once instantiated, so new tests of this fixture need no registration of
// their own.
QUELVAR_BOTH_DATABASES(NFSeComponente);

}  // namespace servicoteste
