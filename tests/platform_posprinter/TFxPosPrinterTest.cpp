/*
 * Drives the printer component and the three manufacturers' libraries against a printer double,
 * then decodes the bytes it received. One sample receipt goes over TCP, over a pseudo-terminal and
 * into a text file. The double also plays a printer without paper, one that hangs, one that drops
 * the connection and one that refuses it, and each must surface as an error instead of a printed
 * receipt. The double keeps what it received, so tests that reuse it call limpar between prints.
 */
#include "platform/posprinter/TFxPosPrinter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/posprinter/BibliotecasFabricantes.h"
#include "testsupport/impressora/DecodificadorEscPos.h"
#include "testsupport/impressora/ImpressoraDeTeste.h"

using namespace posprinter;
using namespace testsupport;

namespace {

// The value line is padded to 48 characters, the same width as the rule drawn by </linha_simples>.
// The bold and tall tags close on the first line, so the next one also shows that they do not
// leak.
const QString kRecibo = QStringLiteral(
    "</zera><a><n><ce>MERCADO SÃO JOÃO</ce></n></a>\n"
    "<ce>CNPJ-12.345.678/0001-95</ce>\n"
    "</linha_simples>"
    "Valor R$                                   12,50\n"
    "<c>condensado</c>\n"
    "<qrcode_tipo>2</qrcode_tipo><qrcode_largura>4</qrcode_largura><qrcode_error>0</qrcode_error>"
    "<qrcode>https://exemplo/qr?p=1</qrcode>\n"
    " </corte_parcial></zera>");

// A failed ASSERT leaves only this function and the calling test goes on. The size check comes
// before the indexing because l[4] needs at least five lines.
void verificarRecibo(const Impressao& r) {
  ASSERT_TRUE(r.comandosDesconhecidos.isEmpty()) << r.comandosDesconhecidos.join(',').toStdString();
  const auto l = r.linhasComMarcas();
  ASSERT_GE(l.size(), 5u);
  EXPECT_EQ(l[0].texto, QStringLiteral("MERCADO SÃO JOÃO"));
  EXPECT_TRUE(l[0].centralizada && l[0].negrito && l[0].alta);
  EXPECT_EQ(l[1].texto, QStringLiteral("CNPJ-12.345.678/0001-95"));
  EXPECT_TRUE(l[1].centralizada);
  EXPECT_FALSE(l[1].negrito);
  EXPECT_EQ(l[2].texto, QString(48, QLatin1Char('-')));
  EXPECT_EQ(l[3].texto.size(), 48);
  EXPECT_FALSE(l[3].centralizada);
  EXPECT_TRUE(l[4].condensada);
  EXPECT_EQ(r.qrcodes(), QStringList{QStringLiteral("https://exemplo/qr?p=1")});
  EXPECT_EQ(r.contar(TipoEvento::Corte), 1);
  EXPECT_EQ(r.contar(TipoEvento::Gaveta), 0);
}

// Replaces the whole Buffer, so the same component can print again without repeating the earlier
// receipt.
void imprimir(TFxPosPrinter& p, const QString& porta) {
  p.Porta = porta;
  p.Buffer = QStringList{kRecibo};
  p.Imprimir(QString(), false, true, true, 1);
}

// Decoding both sides shows that each is right; comparing the raw bytes shows that the kind of
// port changes nothing in what is sent.
TEST(TFxPosPrinter, oMesmoReciboPorTcpEPtyDecodificaIgual) {
  ImpressoraDeTeste tcp, pty;
  tcp.iniciarTcp();
  pty.iniciarPty();
  TFxPosPrinter a, b;
  imprimir(a, tcp.porta());
  imprimir(b, pty.porta());
  verificarRecibo(decodificarEscPos(tcp.impresso()));
  verificarRecibo(decodificarEscPos(pty.impresso()));
  EXPECT_EQ(tcp.impresso(), pty.impresso());
  EXPECT_TRUE(tcp.impresso().startsWith(QByteArray("\x1b@\x1bt\x02", 5)));  // reset, code page 850
}

// The file gets readable UTF-8 in place of printer commands: the rule becomes 48 hyphens, the QR
// code its content on a line of its own and the cut a form feed. No escape byte may remain.
TEST(TFxPosPrinter, arquivoRecebeTextoLegivel) {
  QTemporaryDir dir;
  TFxPosPrinter p;
  imprimir(p, QStringLiteral("ARQUIVO:") + dir.filePath("virtual.txt"));
  QFile f(dir.filePath("virtual.txt"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString texto = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(texto.startsWith(QStringLiteral("MERCADO SÃO JOÃO\nCNPJ-12.345.678/0001-95\n") + QString(48, '-')));
  EXPECT_TRUE(texto.contains(QStringLiteral("https://exemplo/qr?p=1\n")));
  EXPECT_FALSE(texto.contains(QChar(0x1b)));
  EXPECT_TRUE(texto.contains(QLatin1Char('\f')));  // the cut
}

// One component goes through all the faults, so each step also shows that the failure before it
// left the component usable. Printer states arrive as ErroStatusImpressora, connection faults as
// ErroDispositivo.
TEST(TFxPosPrinter, falhasDaImpressoraNaoContamComoImpresso) {
  ImpressoraDeTeste d;
  d.iniciarTcp();
  TFxPosPrinter p;
  d.definirFalha(FalhaImpressora::SemPapel);
  try {
    imprimir(p, d.porta());
    // FAIL records the failure and returns without throwing, so the handler below cannot swallow
    // it.
    FAIL() << "printed without paper";
  } catch (const ErroStatusImpressora& e) {
    EXPECT_EQ(e.status(), StatusSemPapel);
    EXPECT_EQ(e.texto(), QStringLiteral("[-51] - Impressora sem papel!"));
  }
  EXPECT_TRUE(d.impresso().isEmpty());

  // The connection closes after 40 bytes, in the middle of the receipt, and the component has to
  // report it rather than count a partial receipt as printed.
  d.definirFalha(FalhaImpressora::FecharAposBytes, 40);
  EXPECT_THROW(imprimir(p, d.porta()), dispositivo::ErroDispositivo);

  d.definirFalha(FalhaImpressora::Nenhuma);
  // Drops whatever the broken attempt delivered; otherwise the decoder would read the fragment and
  // the full receipt as one print.
  d.limpar();
  imprimir(p, d.porta());  // a clean reprint after the drop
  verificarRecibo(decodificarEscPos(d.impresso()));

  d.definirFalha(FalhaImpressora::Travada);
  EXPECT_THROW(imprimir(p, d.porta()), ErroStatusImpressora);
  d.recusar();
  try {
    imprimir(p, d.porta());
    FAIL() << "printed to a refused port";
  } catch (const dispositivo::ErroDispositivo& e) {
    EXPECT_TRUE(e.texto().startsWith(QStringLiteral("Não foi possível conectar à impressora"))) << e.what();
  }
}

// The drawer opens when the code asks for it, and never because of what a customer's name
// contains.
TEST(TFxPosPrinter, gavetaEMarcacaoSoDoCodigo) {
  ImpressoraDeTeste d;
  d.iniciarTcp();
  TFxPosPrinter p;
  p.Porta = d.porta();
  p.AbrirGaveta(1);
  Impressao r = decodificarEscPos(d.impresso());
  EXPECT_EQ(r.contar(TipoEvento::Gaveta), 1);

  d.limpar();
  // The name carries a drawer tag, the raw ESC p drawer command and a cut tag. Without the
  // brackets, the escape and the two control bytes, what remains is plain text; \xfa is a
  // printable character, so it stays as "ú".
  const QString consumidor = valorSeguroMarcacao(QStringLiteral("<g></g>JOSE\x1bp\x00\x19\xfa</corte_parcial>"));
  p.Buffer = {QStringLiteral("Consumidor: ") + consumidor};
  p.Imprimir(QString(), false, true, true, 1);
  r = decodificarEscPos(d.impresso());
  EXPECT_EQ(r.contar(TipoEvento::Gaveta), 0);
  EXPECT_EQ(r.contar(TipoEvento::Corte), 0);
  EXPECT_EQ(r.linhas(), QStringList{QStringLiteral("Consumidor: g/gJOSEpú/corte_parcial")});
}

// The three libraries take turns on one double, each printing through its own calls and reporting
// success as 1. The double is cleared before each turn, so the counts belong to one library only.
TEST(BibliotecasFabricantes, darumaEpsonEBematechChegamAImpressora) {
  ImpressoraDeTeste d;
  d.iniciarTcp();
  BibliotecaDaruma daruma;
  daruma.definirPorta(d.porta(), 115200);
  EXPECT_EQ(daruma.iImprimirTexto_DUAL_DarumaFramework(
                QStringLiteral("<sn>1</sn><b><ce>TITULO</ce></b><l></l>linha<sl>02</sl><gui></gui>"), 0), 1);
  Impressao r = decodificarEscPos(d.impresso());
  EXPECT_EQ(r.linhas(), (QStringList{"TITULO", "linha"}));
  EXPECT_EQ(r.contar(TipoEvento::Corte), 1);
  d.definirFalha(FalhaImpressora::SemPapel);
  EXPECT_EQ(daruma.rStatusImpressora_DUAL_DarumaFramework(), StatusSemPapel);
  // The fault has to be lifted here, or the double would still be out of paper for the Epson and
  // Bematech turns.
  d.definirFalha(FalhaImpressora::Nenhuma);

  d.limpar();
  BibliotecaEpson epson;
  EXPECT_EQ(epson.IniciaPorta(d.porta()), 1);
  EXPECT_EQ(epson.ImprimeTextoTag(QStringLiteral("<ce>EPSON</ce>\n<qrcode>dados<correcao>Q</correcao><lmodulo>3</lmodulo></qrcode>")), 1);
  // A second call on the port that is already open; the decoding below covers both calls, so the
  // text, the QR code and the drawer appear together.
  EXPECT_EQ(epson.ImprimeTextoTag(QStringLiteral("<g></g>")), 1);
  r = decodificarEscPos(d.impresso());
  EXPECT_EQ(r.linhas(), QStringList{"EPSON"});
  EXPECT_EQ(r.qrcodes(), QStringList{"dados"});
  EXPECT_EQ(r.contar(TipoEvento::Gaveta), 1);
  epson.FechaPorta();

  d.limpar();
  BibliotecaBematech bema;
  EXPECT_EQ(bema.IniciaPorta(d.porta()), 1);
  // This call takes no markup: "<b>" is printed as three characters, and the bold checked below
  // comes from the numeric arguments.
  EXPECT_EQ(bema.FormataTX(QStringLiteral("BEMA <b>\n"), 2, 0, 0, 0, 1), 1);
  EXPECT_EQ(bema.AcionaGuilhotina(1), 1);
  // The 20 hex digits make 10 bytes, matching the length passed as the second argument.
  EXPECT_EQ(bema.ComandoTX(QByteArray::fromHex("1DF920001B74081B768C"), 10), 1);
  r = decodificarEscPos(d.impresso());
  EXPECT_EQ(r.linhas(), QStringList{"BEMA <b>"});
  EXPECT_TRUE(r.linhasComMarcas()[0].negrito);
  EXPECT_EQ(r.contar(TipoEvento::Corte), 1);
  EXPECT_EQ(r.contar(TipoEvento::Gaveta), 1);

  // Opening a port where nothing listens returns 0 and leaves a text in ultimoErro, where
  // TFxPosPrinter throws.
  BibliotecaEpson semImpressora;
  EXPECT_EQ(semImpressora.IniciaPorta(QStringLiteral("TCP:127.0.0.1:1")), 0);
  EXPECT_FALSE(semImpressora.ultimoErro().isEmpty());
}

}  // namespace
