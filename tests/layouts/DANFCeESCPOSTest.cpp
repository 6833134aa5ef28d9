// The DANFC-e on the receipt printer: the whole markup of fixture notes against the expected files,
// the cancellation and inutilização printouts, every failure raised before anything prints, and
// the job as a printer on loopback receives it through the NF-e component.
#include "dfe/util/FxErros.h"
#include "layouts/FxNFeDANFeESCPOS.h"
#include "layouts/NotasDeTeste.h"
#include "nfe/component/FxNFe.h"
#include "nfe/component/NotaDANFeNFe.h"
#include "nfe/component/NotasFiscais.h"
#include "nfe/messages/EventoNFe.h"
#include "nfe/messages/InutNFe.h"
#include "nfe/messages/RetEventoNFe.h"
#include "platform/posprinter/TFxPosPrinter.h"
#include "testsupport/impressora/DecodificadorEscPos.h"
#include "testsupport/impressora/ImpressoraDeTeste.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>

namespace {

using posprinter::TFxPosPrinter;
using testsupport::TipoEvento;

// Shared by the fixture note and the printer tests, so the code decoded from the printed bytes is
// compared with the very text the note carried.
const QString kQr = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=") + notas::chave(123) +
                    QStringLiteral("|2|2|1|ABCDEF0123456789");

// Builds the consumer note of this suite. The emission date is fixed because it enters the
// expected files; the current time would change them on every run.
std::unique_ptr<TNFe> nfce(int itens = 3) {
  auto n = notas::autorizada(itens);
  n->Ide.modelo = 65;
  n->Ide.dEmi = QDateTime(QDate(2023, 6, 7), QTime(10, 15, 0));
  n->infNFeSupl.qrCode = kQr;
  n->infNFeSupl.urlChave = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/consulta");
  return n;
}

// The expected markup of each case; QUELVAR_GRAVAR_ESPERADOS=1 writes them anew for review.
QString esperado(const QString& nome, const QString& obtido) {
  // LAYOUTS_ESPERADOS is a string literal from the build, joined with the rest of the path by the
  // preprocessor.
  const QString caminho = QStringLiteral(LAYOUTS_ESPERADOS "/escpos-%1.txt").arg(nome);
  QFile f(caminho);
  // With the variable set, the file is written first and read back below, so that run passes by
  // itself. The changed files then have to be read by a person before they count as expected.
  if (qEnvironmentVariableIsSet("QUELVAR_GRAVAR_ESPERADOS") && f.open(QIODevice::WriteOnly)) f.write(obtido.toUtf8());
  // The file must be closed before it can be opened again for reading. When it was not opened
  // above, this does nothing.
  f.close();
  // A missing file returns a text with its path instead of an empty string, so the failed
  // comparison shows which file is wanted.
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("(sem arquivo %1)").arg(caminho);
  return QString::fromUtf8(f.readAll());
}

// The name serves twice: it picks the file escpos-<nome>.txt and becomes the test's name, so it
// has to be unique and made of letters, digits or underscores. The function changes the note, the
// layout and the printer before the markup is built.
struct CasoMarcacao {
  const char* nome;
  std::function<void(TNFe&, TFxNFeDANFeESCPOS&, TFxPosPrinter&)> ajustar;
};

class DANFCeESCPOS : public ::testing::TestWithParam<CasoMarcacao> {};

// Builds the markup of one case and compares it as a whole. One changed space or tag anywhere in
// the receipt therefore fails the case.
TEST_P(DANFCeESCPOS, marcacaoInteira) {
  auto n = nfce();
  // Declared before d, which keeps a pointer to it, so the printer outlives the layout that uses
  // it.
  TFxPosPrinter impressora;
  TFxNFeDANFeESCPOS d;
  d.PosPrinter = &impressora;
  // The decimals and the texts below are set for every case, so the expected files do not hang on
  // the defaults of these fields.
  d.CasasDecimais.SetqCom(3);
  d.CasasDecimais.SetvUnCom(3);
  d.Sistema = d.Site = QStringLiteral(" ");
  // Runs after the common settings, so a case can override them, and before MontarDANFCe, which
  // reads the result.
  GetParam().ajustar(*n, d, impressora);
  const QString obtido = d.MontarDANFCe(*n).join(u'\n');
  EXPECT_EQ(obtido, esperado(QString::fromLatin1(GetParam().nome), obtido));
}

// A new case needs an entry here and its expected file. The generic auto& parameters stand for the
// arguments a case leaves alone.
INSTANTIATE_TEST_SUITE_P(
    Notas, DANFCeESCPOS,
    ::testing::Values(
        CasoMarcacao{"cpf", [](TNFe& n, auto&, auto&) { n.Dest.CNPJCPF = QStringLiteral("12345678909"); }},
        CasoMarcacao{"cnpj",
                     [](TNFe& n, auto&, auto&) {
                       n.Dest.CNPJCPF = QStringLiteral("11222333000181");
                       n.Dest.xNome = QStringLiteral("Mercado Boa Vista Ltda");
                       n.Dest.EnderDest.xLgr = QStringLiteral("Rua das Flores");
                       n.Dest.EnderDest.nro = QStringLiteral("10");
                       n.Dest.EnderDest.xMun = QStringLiteral("Manaus");
                       n.Dest.EnderDest.UF = QStringLiteral("AM");
                     }},
        CasoMarcacao{"estrangeiro",
                     [](TNFe& n, auto&, auto&) {
                       // Both documents are filled on purpose; the expected file settles how a
                       // consumer with a CPF and a foreign document is printed.
                       n.Dest.CNPJCPF = QStringLiteral("12345678909");
                       n.Dest.idEstrangeiro = QStringLiteral("P1234567");
                       n.Dest.xNome = QStringLiteral("John Smith");
                     }},
        CasoMarcacao{"offlineSemProtocolo",
                     [](TNFe& n, auto&, auto&) {
                       // An offline note before transmission has no protocol, no receipt time and
                       // no status. The three are cleared together, so the receipt cannot show a
                       // leftover of the authorised fixture.
                       n.Dest.CNPJCPF.clear();
                       n.Ide.tpEmis = TpcnTipoEmissao::teOffLine;
                       n.procNFe.nProt.clear();
                       n.procNFe.dhRecbto = QDateTime();
                       n.procNFe.cStat = 0;
                     }},
        CasoMarcacao{"homologacao", [](TNFe& n, auto&, auto&) { n.Ide.tpAmb = TpcnTipoAmbiente::taHomologacao; }},
        CasoMarcacao{"descontoFreteAcrescimo",
                     [](TNFe& n, TFxNFeDANFeESCPOS& d, auto&) {
                       d.ImprimeDescAcrescItem = true;
                       d.vTroco = Currency::fromInt(5);
                       // The first item has only a discount, the second only freight, the third a
                       // surcharge and a discount together, so single and combined lines are both
                       // printed.
                       n.Det.Items(0)->Prod.vDesc = Currency::fromInt(1);
                       n.Det.Items(1)->Prod.vFrete = Currency::fromInt(2);
                       n.Det.Items(2)->Prod.vOutro = Currency::fromDouble(0.5);
                       n.Det.Items(2)->Prod.vDesc = Currency::fromInt(1);
                       // The totals are set by hand to match the items: discounts 1 + 1 = 2,
                       // freight 2, surcharge 0.50. The note's value is then vProd - 2 + 2 + 0.50,
                       // which is vProd + 0.50.
                       TICMSTot& t = n.Total.ICMSTot;
                       t.vDesc = Currency::fromInt(2);
                       t.vFrete = Currency::fromInt(2);
                       t.vOutro = Currency::fromDouble(0.5);
                       t.vNF = t.vProd - t.vDesc + t.vFrete + t.vOutro;
                     }},
        CasoMarcacao{"umaLinha",
                     [](TNFe&, TFxNFeDANFeESCPOS& d, auto&) {
                       d.SetImprimeEmUmaLinha(true);
                       d.ImprimeCodigoEan = true;
                     }},
        CasoMarcacao{"abaixoDe48Colunas",
                     [](TNFe& n, TFxNFeDANFeESCPOS& d, TFxPosPrinter& p) {
                       // A narrow paper without condensed type leaves 32 characters per line, and
                       // the missing protocol of the offline note is tested at this width as well.
                       p.ColunasFonteNormal = 32;
                       d.SuportaCondensado = false;
                       n.Ide.tpEmis = TpcnTipoEmissao::teOffLine;
                       n.procNFe.nProt.clear();
                     }},
        CasoMarcacao{"textosDaNotaNeutralizados",
                     [](TNFe& n, TFxNFeDANFeESCPOS& d, auto&) {
                       // Texts from the note are data, but the receipt is built as markup. This
                       // case puts tags into names, product, notes and messages; they must come
                       // out as plain text and not as commands such as a cut.
                       d.ImprimeNomeFantasia = true;
                       n.Emit.xFant = QStringLiteral("Loja <n>X</n>");
                       n.Emit.xNome = QStringLiteral("Empresa </corte> Ltda");
                       n.Dest.CNPJCPF = QStringLiteral("12345678909");
                       n.Dest.xNome = QStringLiteral("Cliente <qrcode>x</qrcode>");
                       // The literal is split after \x1b because a hex escape takes as many hex
                       // digits as follow: written in one piece, the "d" would become part of the
                       // character. The raw ESC tests printer commands that need no tag.
                       n.Det.Items(0)->Prod.xProd = QStringLiteral("PRODUTO </corte></logo>\x1b" "d");
                       n.InfAdic.infCpl = QStringLiteral("Obrigado;Volte sempre</corte>");
                       TobsContCollectionItem* o = n.InfAdic.obsCont.New();
                       o->xCampo = QStringLiteral("Vendedor");
                       o->xTexto = QStringLiteral("Ana;<e>Caixa 2</e>");
                       n.InfAdic.infAdFisco = QStringLiteral("Fisco;</zera>linha");
                       n.procNFe.xMsg = QStringLiteral("Mensagem <corte>");
                       n.Total.ICMSTot.vTotTrib = Currency::fromInt(3);
                     }},
        CasoMarcacao{"ladoALado",
                     [](TNFe& n, TFxNFeDANFeESCPOS& d, TFxPosPrinter& p) {
                       p.Porta = QStringLiteral("TCP:127.0.0.1:9");  // ESC/POS: page mode available
                       d.ImprimeLogoLateral = d.ImprimeQRCodeLateral = d.ImprimeNomeFantasia = true;
                       n.Emit.xFant = QStringLiteral("Loja Exemplo");
                       n.Dest.CNPJCPF = QStringLiteral("12345678909");
                       n.Ide.tpAmb = TpcnTipoAmbiente::taHomologacao;
                     }},
        CasoMarcacao{"ladoALadoSemModoPagina",
                     [](TNFe&, TFxNFeDANFeESCPOS& d, TFxPosPrinter& p) {
                       // The same port as in the case before, so the model alone takes the side by
                       // side form away.
                       p.Porta = QStringLiteral("TCP:127.0.0.1:9");
                       p.Modelo = 0;  // a text-only printer has no page mode: the normal form
                       d.ImprimeLogoLateral = d.ImprimeQRCodeLateral = true;
                     }},
        CasoMarcacao{"resumidoSemItens", [](TNFe&, TFxNFeDANFeESCPOS& d, auto&) { d.ImprimeItens = false; }}),
    [](const auto& i) { return std::string(i.param.nome); });

// Runs the component, the layout and the printer object together against a test printer that
// records the bytes it receives. PosPrinter is left for each test to set, because one of them
// needs it to be missing.
class Componente : public ::testing::Test {
protected:
  TFxNFe nfe;
  TFxNFeDANFeESCPOS danfe;
  TFxPosPrinter impressora;
  testsupport::ImpressoraDeTeste linha;

  void SetUp() override {
    // The test printer has to listen before its port can be asked for and given to the printer
    // object.
    linha.iniciarTcp();
    impressora.Porta = linha.porta();
    nfe.SetDANFE(&danfe);
  }
  // Moves the note into the component's collection, from where the print calls without an argument
  // take it.
  void carregar(std::unique_ptr<TNFe> n) { nfe.NotasFiscais()->Add()->NFe = std::move(*n); }
};

TEST_F(Componente, oComponenteImprimeNaImpressoraDeRecibos) {
  auto n = nfce(4);
  // A cutting tag inside a product name, to be followed through to the printed bytes.
  n->Det.Items(1)->Prod.xProd = QStringLiteral("CAFE </corte> TORRADO");
  carregar(std::move(n));
  danfe.PosPrinter = &impressora;
  nfe.NotasFiscais()->Imprimir();
  // Ends the session before the bytes are read, so the decoder works on the finished job.
  impressora.Desativar();
  const auto r = testsupport::decodificarEscPos(linha.impresso());
  EXPECT_TRUE(r.comandosDesconhecidos.isEmpty()) << r.comandosDesconhecidos.join(u' ').toStdString();
  EXPECT_EQ(r.qrcodes(), QStringList{kQr});
  // Exactly one cut: the tag in the product name must not have added a second one.
  EXPECT_EQ(r.contar(TipoEvento::Corte), 1);
  EXPECT_EQ(r.contar(TipoEvento::Logo), 1);
  const QString texto = r.linhas().join(u'\n');
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(texto.contains(notas::codigoItem(i))) << i;
  // The tag loses its angle brackets but its word stays readable: "CAFE </corte> TORRADO" prints
  // as "CAFE /corte TORRADO".
  EXPECT_TRUE(texto.contains(QStringLiteral("CAFE /corte TORRADO")));
  EXPECT_TRUE(texto.contains(QStringLiteral("Protocolo de Autorização: 135230000012345")));
  const auto l = r.linhasComMarcas();
  // The line is searched by its beginning, since the amount follows on the same line. The
  // assertion on end() has to come before the iterator is used.
  const auto total = std::find_if(l.begin(), l.end(), [](const auto& x) { return x.texto.startsWith(QStringLiteral("Valor total R$")); });
  ASSERT_NE(total, l.end());
  EXPECT_TRUE(total->larga);
}

TEST_F(Componente, cancelamentoEInutilizacao) {
  danfe.PosPrinter = &impressora;
  carregar(nfce());
  // The event and its answer are filled as if the service had replied: InfEvento holds what was
  // asked, RetInfEvento the protocol and the time of registration.
  TInfEventoCollectionItem* e = nfe.EventoNFe()->Evento.New();
  e->InfEvento.tpEvento = TpcnTpEvento::teCancelamento;
  e->InfEvento.setCOrgao(35);
  e->InfEvento.nSeqEvento = 1;
  e->InfEvento.versaoEvento = QStringLiteral("1.00");
  e->InfEvento.dhEvento = QDateTime(QDate(2023, 6, 7), QTime(11, 0, 0));
  e->InfEvento.detEvento.xJust = QStringLiteral("Erro de digitação </corte> no valor");
  e->RetInfEvento().tpAmb = TpcnTipoAmbiente::taHomologacao;
  e->RetInfEvento().xMotivo = QStringLiteral("Evento registrado e vinculado a NF-e");
  e->RetInfEvento().nProt = QStringLiteral("135230000099999");
  e->RetInfEvento().dhRegEvento = QDateTime(QDate(2023, 6, 7), QTime(11, 0, 5));
  const TNFe& nota = nfe.NotasFiscais()->Items(0)->NFe;
  // The markup is built without printing, so the text can be checked apart from the printer job
  // further down.
  const QString cancelamento = danfe.MontarEvento(nota, e).join(u'\n');
  EXPECT_EQ(cancelamento, esperado(QStringLiteral("cancelamento"), cancelamento));

  TinutNFe& inut = *nfe.InutNFe();
  inut.cUF = 35;
  inut.ano = 23;
  inut.modelo = 65;
  inut.serie = 1;
  // A range of three numbers, to be printed as "10 a 12".
  inut.nNFIni = 10;
  inut.nNFFin = 12;
  inut.xJust = QStringLiteral("Falha no sistema ao numerar <corte>");
  inut.RetInutNFe.cStat = 102;
  inut.RetInutNFe.xMotivo = QStringLiteral("Inutilização de número homologado");
  inut.RetInutNFe.nProt = QStringLiteral("135230000088888");
  inut.RetInutNFe.dhRecbto = QDateTime(QDate(2023, 6, 8), QTime(9, 0, 0));
  // Numbers that were not used have no note, so a null note must be accepted here.
  const QString inutilizacao = danfe.MontarInutilizacao(nullptr, inut).join(u'\n');
  EXPECT_EQ(inutilizacao, esperado(QStringLiteral("inutilizacao"), inutilizacao));

  // Both reach the printer as one job each, cut once, nothing left as a command from the texts.
  danfe.ImprimirEVENTO();
  // The collection is emptied so that this printout has to work from the component's InutNFe
  // alone.
  nfe.NotasFiscais()->Clear();
  danfe.ImprimirINUTILIZACAO();
  impressora.Desativar();
  const auto r = testsupport::decodificarEscPos(linha.impresso());
  EXPECT_TRUE(r.comandosDesconhecidos.isEmpty());
  EXPECT_EQ(r.contar(TipoEvento::Corte), 2);
  // One code for two jobs: it belongs to the cancelled note, as no note was left for the second
  // printout.
  EXPECT_EQ(r.qrcodes(), QStringList{kQr});
  const QString texto = r.linhas().join(u'\n');
  EXPECT_TRUE(texto.contains(QStringLiteral("Erro de digitação /corte no valor")));
  EXPECT_TRUE(texto.contains(QStringLiteral("NUM. INUTILIZADA: 10 a 12")));
}

// Goes through the print calls with something missing and checks the message and that no byte
// reached the printer. Each case prepares its own state, because danfe and solto keep their
// settings from one case to the next.
TEST_F(Componente, falhasAntesDeImprimir) {
  struct Caso {
    const char* nome;
    std::function<void()> preparar, chamar;
    QString mensagem;
  };
  // Belongs to no component, so a case can pass a note while the component or its collection is
  // missing. It stays alive for the whole loop.
  const std::unique_ptr<TNFe> avulsa = nfce();
  const TNotaDANFeNFe nota(*avulsa);
  TFxNFeDANFeESCPOS solto;
  // In the first case a good note is passed and the missing printer is still reported. Cancelling
  // needs the component even when a note is given, since the event is kept there. The PDF call is
  // refused because this layout writes only to a receipt printer.
  const Caso casos[] = {
      {"semImpressora", [&] { danfe.PosPrinter = nullptr; }, [&] { danfe.ImprimirDANFE(&nota); },
       QStringLiteral("Componente PosPrinter não associado")},
      {"semComponente", [&] { solto.PosPrinter = &impressora; }, [&] { solto.ImprimirDANFE(); },
       QStringLiteral("Componente FxNFe não atribuído")},
      {"colecaoVazia", [&] { danfe.PosPrinter = &impressora; }, [&] { danfe.ImprimirDANFE(); },
       QStringLiteral("XML da NFe não informado, obrigatório para o modelo ESCPOS")},
      {"resumidoColecaoVazia", [&] { danfe.PosPrinter = &impressora; }, [&] { danfe.ImprimirDANFEResumido(); },
       QStringLiteral("XML da NFe não informado, obrigatório para o modelo ESCPOS")},
      {"eventoColecaoVazia", [&] { danfe.PosPrinter = &impressora; }, [&] { danfe.ImprimirEVENTO(); },
       QStringLiteral("XML da NFe não informado, obrigatório para o modelo ESCPOS")},
      {"eventoSemComponente", [&] { solto.PosPrinter = &impressora; }, [&] { solto.ImprimirDANFECancelado(&nota); },
       QStringLiteral("Componente FxNFe não atribuído")},
      {"pdf", [&] { danfe.PosPrinter = &impressora; }, [&] { danfe.ImprimirDANFEPDF(&nota); },
       QStringLiteral("ImprimirDANFEPDF não implementado em: TFxNFeDANFeESCPOS")},
  };
  for (const Caso& c : casos) {
    c.preparar();
    try {
      c.chamar();
      // Unlike FAIL, this does not leave the function, so the remaining cases still run.
      ADD_FAILURE() << c.nome << ": sem exceção";
    } catch (const EFxDFeException& e) {
      EXPECT_EQ(QString::fromUtf8(e.what()), c.mensagem) << c.nome;
    }
  }
  // The session is closed first, so the check for an empty recording is made after any output
  // would have been sent.
  impressora.Desativar();
  EXPECT_TRUE(linha.impresso().isEmpty());
  EXPECT_TRUE(danfe.ImprimeItens);  // the summary gives the item list back after a failure
}

TEST(DANFCeESCPOSOpcoes, formasDeItemEDescricaoDoPagamento) {
  TFxNFeDANFeESCPOS d;
  // The two item forms exclude each other and the last one switched on wins. Switching off the
  // form that is already off must not disturb the other.
  d.SetImprimeEmUmaLinha(true);
  d.SetImprimeEmDuasLinhas(true);
  EXPECT_FALSE(d.ImprimeEmUmaLinha());
  EXPECT_TRUE(d.ImprimeEmDuasLinhas());
  d.SetImprimeEmUmaLinha(false);
  EXPECT_TRUE(d.ImprimeEmDuasLinhas());
  TpagCollectionItem p;
  p.tPag = TpcnFormaPagamento::fpCartaoCredito;
  p.tBand = TpcnBandeiraCartao::bcVisa;
  p.cAut = QStringLiteral("A1B2");
  p.vPag = Currency::fromInt(10);
  // By default the description is the payment form and the card brand, each followed by a blank;
  // the authorisation code is not part of it.
  EXPECT_EQ(d.ManterDescricaoPagamentos(p), FormaPagamentoParaDescricao(p.tPag, p.xPag) + ' ' + BandeiraCartaoParaDescricao(p.tBand) + ' ');
  // The setting is replaced, not added to, so with only the authorisation chosen the form and the
  // brand disappear and "- Aut: A1B2" remains.
  d.DescricaoPagamentos = int(TDescricaoPagamento::icaAutorizacao);
  EXPECT_EQ(d.ManterDescricaoPagamentos(p), QStringLiteral("- Aut: A1B2"));
  // cAut and tBand are still filled, yet a cash payment must give an empty text: the authorisation
  // is shown for the card payment only.
  p.tPag = TpcnFormaPagamento::fpDinheiro;
  EXPECT_EQ(d.ManterDescricaoPagamentos(p), QString());
}

}  // namespace
