// The report DANFE's event and number-voiding forms as the NF-e component holds them, written as PDF
// and read back with pdftotext: each event with its note (given, held or none), the file names.
#include "dfe/util/FxErros.h"
#include "layouts/FxNFeDANFeRL.h"
#include "layouts/NotasDeTeste.h"
#include "nfe/component/FxNFe.h"
#include "nfe/component/NotaDANFeNFe.h"
#include "nfe/component/NotasFiscais.h"
#include "nfe/messages/EventoNFe.h"
#include "nfe/messages/InutNFe.h"
#include "nfe/messages/RetEventoNFe.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// The last argument, a dash, sends the text to standard output. simplified() turns each run of
// spaces and line breaks into one space, so a caption and the value after it can be searched as
// one string whatever the layout puts between them. The wait is up to two minutes; if it runs out
// the test is marked as failed, but the function still returns what was read.
QString textoDoPdf(const QString& arquivo) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
  EXPECT_TRUE(p.waitForFinished(120000));
  return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// The key as the form prints it, in eleven groups of four digits with one space between:
// 35230612... becomes 3523 0612 and so on.
QString blocos(const QString& chave) {
  QStringList b;
  for (int i = 0; i < 44; i += 4) b << chave.mid(i, 4);
  return b.join(u' ');
}

class EventosPdf : public ::testing::Test {
 protected:
  // Members are destroyed from the last to the first: the folder with its files, then the printer,
  // then the component the printer points to. GoogleTest builds a new fixture for each test, so
  // events added in one are not seen in another.
  TFxNFe nfe;
  TFxNFeDANFeRL danfe;
  QTemporaryDir dir;

  void SetUp() override {
    // GTEST_SKIP leaves SetUp at once and the test body is not run, so a machine without pdftotext
    // reports a skip, not a failure.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext";
    danfe.MostraPreview = false;
    danfe.SetFxNFe(&nfe);
    danfe.SetPathPDF(dir.path());
  }
  // Adds an event together with its registered answer, as if it had already been sent. The text
  // goes to the correction for teCCe and to the justification for the other types.
  void evento(const QString& chave, TpcnTpEvento tipo, const QString& texto) {
    TInfEventoCollectionItem& e = *nfe.EventoNFe()->Evento.New();
    TInfEvento& inf = e.InfEvento;
    inf.chNFe = chave;
    inf.tpEvento = tipo;
    inf.nSeqEvento = 1;
    inf.tpAmb = TpcnTipoAmbiente::taHomologacao;
    inf.versaoEvento = QStringLiteral("1.00");
    // A fixed offset of three hours behind UTC keeps the printed times the same whatever the
    // machine's time zone.
    inf.dhEvento = QDateTime(QDate(2026, 12, 19), QTime(10, 0), QTimeZone(-3 * 3600));
    // The id is ID, the event type's code, the key and the sequence in two digits; the 01 has to
    // agree with nSeqEvento. The PDF is named after this id without the ID, as the first test
    // expects.
    inf.id = QStringLiteral("ID") + inf.TipoEvento() + chave + QStringLiteral("01");
    (tipo == TpcnTpEvento::teCCe ? inf.detEvento.xCorrecao : inf.detEvento.xJust) = texto;
    TRetInfEvento& r = e.RetInfEvento();
    r.cStat = 135;
    r.xMotivo = QStringLiteral("Evento registrado e vinculado a NF-e");
    r.nProt = QStringLiteral("135260000000042");
    // Five seconds after the event itself, so that 10:00:05 on the form can only be the time of
    // registration.
    r.dhRegEvento = QDateTime(QDate(2026, 12, 19), QTime(10, 0, 5), QTimeZone(-3 * 3600));
  }
};

TEST_F(EventosPdf, CadaEventoComSuaNotaEmUmArquivoPeloId) {
  NotaFiscal* n = nfe.NotasFiscais()->Add();
  // The component holds note 123 alone. The cancellation finds it by its key, while the letter for
  // 124 finds none.
  n->NFe = std::move(*notas::autorizada(3, 123));
  const QString chave = notas::chave(123), outra = notas::chave(124);
  evento(chave, TpcnTpEvento::teCancelamento, QStringLiteral("NOTA EMITIDA COM VALOR ERRADO"));
  evento(outra, TpcnTpEvento::teCCe, QStringLiteral("ONDE SE LE RUA A LEIA-SE RUA B"));
  danfe.ImprimirEVENTOPDF();
  const QString primeiro = QDir(dir.path()).filePath(QStringLiteral("110111") + chave + QStringLiteral("01-procEventoNFe.pdf"));
  const QString segundo = QDir(dir.path()).filePath(QStringLiteral("110110") + outra + QStringLiteral("01-procEventoNFe.pdf"));
  // With several events ArquivoPDF lists the files in the order of the events, separated by a
  // carriage return and line feed.
  EXPECT_EQ(danfe.ArquivoPDF(), primeiro + QStringLiteral("\r\n") + segundo);

  const QString cancelamento = textoDoPdf(primeiro);
  for (const QString& t : {QStringLiteral("EVENTO DA NF-e"), QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL"), blocos(chave),
                           QStringLiteral("000.000.123"), QStringLiteral("110111"), QStringLiteral("135 - Evento registrado e vinculado a NF-e"),
                           QStringLiteral("135260000000042"), QStringLiteral("19/12/2026 10:00:05"),
                           QStringLiteral("JUSTIFICATIVA NOTA EMITIDA COM VALOR ERRADO")})
    EXPECT_TRUE(cancelamento.contains(t)) << t.toStdString() << "\n" << cancelamento.toStdString();
  // The letter's key is of no held note: the form goes without the note's rows.
  const QString carta = textoDoPdf(segundo);
  EXPECT_TRUE(carta.contains(blocos(outra))) << carta.toStdString();
  EXPECT_TRUE(carta.contains(QStringLiteral("CORREÇÃO ONDE SE LE RUA A LEIA-SE RUA B"))) << carta.toStdString();
  // EMITENTE belongs to the rows filled from the note, so its absence shows that note 123 was not
  // borrowed for another key.
  EXPECT_FALSE(carta.contains(QStringLiteral("EMITENTE")));

  // A note given goes with every event; NomeDocumento names the file.
  const TNotaDANFeNFe dada(n->NFe);
  danfe.SetNomeDocumento(QStringLiteral("evento"));
  // Without this the two earlier events would be printed again with the new one, and ArquivoPDF
  // would not be a single name.
  nfe.EventoNFe()->Evento.Clear();
  evento(outra, TpcnTpEvento::teCCe, QStringLiteral("OUTRA CORRECAO"));
  danfe.ImprimirEVENTOPDF(&dada);
  EXPECT_EQ(danfe.ArquivoPDF(), QDir(dir.path()).filePath(QStringLiteral("evento.pdf")));
  EXPECT_TRUE(textoDoPdf(danfe.ArquivoPDF()).contains(QStringLiteral("000.000.123")));

  // With no event to print the call throws instead of leaving an empty file or an old name.
  nfe.EventoNFe()->Evento.Clear();
  EXPECT_THROW(danfe.ImprimirEVENTOPDF(), EFxNFeException);
}

TEST_F(EventosPdf, InutilizacaoPeloIdDaFaixa) {
  // A reference to the component's own request, since ImprimirINUTILIZACAOPDF takes no argument.
  // Model 65 makes the form say NFC-e, and the range 15 to 17 is printed in nine digits, as
  // 000.000.015 and 000.000.017.
  TinutNFe& i = *nfe.InutNFe();
  i.tpAmb = TpcnTipoAmbiente::taHomologacao;
  i.cUF = 35;
  i.ano = 26;
  i.CNPJ = QStringLiteral("11222333000181");
  i.modelo = 65;
  i.serie = 1;
  i.nNFIni = 15;
  i.nNFFin = 17;
  i.xJust = QStringLiteral("NUMERACAO PULADA POR FALHA DO SISTEMA");
  // Built last because it is made of the fields above; changing one afterwards would leave the id
  // out of step. The file name uses it without its first two letters, hence mid(2).
  i.ID = TinutNFe::MontarID(i.cUF, i.ano, i.CNPJ, i.modelo, i.serie, i.nNFIni, i.nNFFin);
  i.RetInutNFe.cStat = 102;
  i.RetInutNFe.xMotivo = QStringLiteral("Inutilizacao de numero homologado");
  i.RetInutNFe.nProt = QStringLiteral("135260000000077");
  danfe.ImprimirINUTILIZACAOPDF();
  EXPECT_EQ(danfe.ArquivoPDF(), QDir(dir.path()).filePath(i.ID.mid(2) + QStringLiteral("-procInutNFe.pdf")));
  const QString t = textoDoPdf(danfe.ArquivoPDF());
  for (const QString& s : {QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO"), QStringLiteral("NFC-e"), QStringLiteral("11.222.333/0001-81"),
                           QStringLiteral("000.000.015"), QStringLiteral("000.000.017"), QStringLiteral("102 - Inutilizacao de numero homologado"),
                           QStringLiteral("135260000000077"), QStringLiteral("NUMERACAO PULADA POR FALHA DO SISTEMA")})
    EXPECT_TRUE(t.contains(s)) << s.toStdString() << "\n" << t.toStdString();
}

}  // namespace
