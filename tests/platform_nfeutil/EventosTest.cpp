// The stand-in's cancellation, its follow-up, the correction letter and the voiding against the
// authority double over loopback HTTPS with the client certificate required.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform_nfeutil/InstalacaoUtil.h"

using namespace quelvar::testsupport;
using S = SefazSimulada::Servico;

namespace {

// The note of that number authorised at the double: its protocol.
QString autorizada(const Instalacao& i, int n, QString* nfeProc = nullptr) {
  QString msg, motivo, protocolo, dh, enviado, autorizado;
  // ASSERT_EQ needs a function returning void, so a refusal is recorded here and the test goes on
  // with whatever protocol came back.
  EXPECT_EQ(CoUtil::Create()->EnviaNFeSinc2G(QStringLiteral("SP"), i.assinada(n), pki().cliente.serial, QStringLiteral("4.00"),
                                             {}, {}, {}, msg, motivo, protocolo, dh, enviado, autorizado),
            100)
      << msg.toStdString();
  // The authorised document is handed out on request; the download test publishes it later.
  if (nfeProc) *nfeProc = autorizado;
  return protocolo;
}

// Holds the outputs of one cancellation. enviado is kept because the later query takes the request
// text as its input.
struct Cancelamento {
  int cStat = 0;
  QString enviado, retorno, msg, protocolo, xml;
};

const QString kJust = QStringLiteral("VENDA DIGITADA EM DUPLICIDADE");

// Reason and event time are fixed, so two calls for the same key and protocol ask for the same
// cancellation, which the repeat test relies on.
Cancelamento cancelar(const QString& chaveNFe, const QString& protocolo, const QString& sigla = QStringLiteral("SP")) {
  Cancelamento r;
  r.cStat = CoUtil::Create()->EnviarEventoCancelamento(sigla, 2, pki().cliente.serial, QStringLiteral("4.00"), chaveNFe,
                                                       protocolo, kJust, QStringLiteral("2026-12-19T10:00:00-03:00"), {}, {},
                                                       {}, r.enviado, r.retorno, r.msg, r.protocolo, r.xml);
  return r;
}

}  // namespace

// Follows one note through its life: authorised, cancelled with 135, then refused with 573 when
// the same event comes again. The query at the end must lead back to the first registration.
TEST(EventosComponenteFechado, CancelamentoRegistradoRepetidoEConsultado) {
  Instalacao i;
  const QString protocolo = autorizada(i, 301);
  const Cancelamento r = cancelar(chave(301), protocolo);
  ASSERT_EQ(r.cStat, 135) << r.msg.toStdString();
  EXPECT_FALSE(r.protocolo.isEmpty());
  EXPECT_TRUE(r.xml.contains(QStringLiteral("<procEventoNFe"))) << r.xml.left(200).toStdString();
  // The request must carry the cancellation's event type and the protocol of the authorisation,
  // which ties it to the note being cancelled.
  EXPECT_TRUE(r.enviado.contains(QStringLiteral("<tpEvento>110111</tpEvento>")));
  EXPECT_TRUE(r.enviado.contains(QStringLiteral("<nProt>") + protocolo));
  EXPECT_TRUE(r.retorno.contains(QStringLiteral("retEnvEvento")));
  const QList<SefazSimulada::Nota> notas = i.e.sefaz.notas();
  ASSERT_EQ(notas.size(), 1);
  // Looks at the double's own record as well: the note itself has moved to cancelled, so 135 was
  // not merely an answer.
  EXPECT_EQ(notas[0].cStat, 101);

  const Cancelamento outra = cancelar(chave(301), protocolo);
  EXPECT_EQ(outra.cStat, 573) << outra.msg.toStdString();
  QString msg, prot, xml;
  // The text sent in the refused second attempt is enough to find the event, and the protocol
  // returned is that of the first one. This is how a caller recovers a cancellation whose answer
  // was lost.
  EXPECT_EQ(CoUtil::Create()->ConsultarCancelamento(QStringLiteral("SP"), outra.enviado, pki().cliente.serial, {}, {}, {},
                                                    msg, prot, xml),
            135)
      << msg.toStdString();
  EXPECT_EQ(prot, r.protocolo);
  EXPECT_TRUE(xml.contains(QStringLiteral("110111")));
}

// Separates a refusal by the authority, whose code is passed on as it is, from failures on this
// side, which share the code 5006.
TEST(EventosComponenteFechado, RecusaEFalhaDeTransmissao) {
  Instalacao i;
  const QString protocolo = autorizada(i, 302);
  // Scripts the answer to the next event, so the refusal does not depend on the state of the note.
  i.e.sefaz.roteirizar(S::Evento, 420);
  EXPECT_EQ(cancelar(chave(302), protocolo).cStat, 420);
  EXPECT_EQ(cancelar(QStringLiteral("123"), protocolo).cStat, 5006) << "an invalid key is not sent";
  // Taking the server away has to come last, since the earlier calls need it. The short limit
  // keeps the test from waiting the usual time for an answer that cannot come.
  i.e.server.reset();
  ConfiguracaoNFeUtil::instancia().tempoLimiteMs = kTempoCurto;
  EXPECT_EQ(cancelar(chave(302), protocolo).cStat, 5006);
}

TEST(EventosComponenteFechado, CartaDeCorrecaoESequencia) {
  Instalacao i;
  autorizada(i, 303);
  // Corrections of one note are told apart by their sequence number. Sending 1 and then 2 must
  // register two events, where a repeated number would be the same event again.
  for (int seq : {1, 2}) {
    QString msg, prot, dh, xml;
    EXPECT_EQ(CoUtil::Create()->EnviarEventoCCe(QStringLiteral("SP"), 2, pki().cliente.serial, QStringLiteral("4.00"),
                                                chave(303), QStringLiteral("ENDERECO DO DESTINATARIO CORRIGIDO"), 0, seq,
                                                QStringLiteral("2026-12-19T10:00:00-03:00"), {}, {}, {}, msg, prot, dh, xml),
              135)
        << msg.toStdString();
    EXPECT_FALSE(prot.isEmpty());
    EXPECT_FALSE(dh.isEmpty());
    EXPECT_TRUE(xml.contains(QStringLiteral("<nSeqEvento>%1</nSeqEvento>").arg(seq)));
  }
  // Both corrections are stored on the single note authorised above, next to each other and not
  // one in place of the other.
  EXPECT_EQ(i.e.sefaz.notas()[0].eventos.size(), 2);
}

TEST(EventosComponenteFechado, InutilizacaoEFaixaRepetida) {
  Instalacao i;
  // The range always starts at 15; the end is a parameter, so one helper serves the valid range,
  // its repetition and the malformed end.
  const auto inutilizar = [](const QString& fim, QString& xml) {
    QString msg;
    return CoUtil::Create()->InutilizarNumeracao(QStringLiteral("SP"), 2, pki().cliente.serial, QStringLiteral("4.00"), 35,
                                                 QStringLiteral("26"), QStringLiteral("11222333000181"), QStringLiteral("55"),
                                                 QStringLiteral("1"), QStringLiteral("15"), fim,
                                                 QStringLiteral("NUMERACAO PULADA POR FALHA NO SISTEMA"), {}, {}, {}, msg, xml);
  };
  QString xml;
  // 15 to 17 is voided with 102, and the same range again gives 563 because those numbers are
  // already taken out. An end that is not a number fails with 5006.
  EXPECT_EQ(inutilizar(QStringLiteral("17"), xml), 102);
  EXPECT_TRUE(xml.contains(QStringLiteral("nProt")));
  EXPECT_EQ(inutilizar(QStringLiteral("17"), xml), 563);
  EXPECT_EQ(inutilizar(QStringLiteral("x"), xml), 5006);
}

// The recipient's manifest and the download by key go to the national environment.
TEST(EventosComponenteFechado, ManifestoEDownloadPelaChave) {
  Instalacao i;
  QString proc;
  autorizada(i, 304, &proc);
  // The services file is edited before the first call that needs the national address. It is read
  // whole and closed, because a QFile must be closed before it is opened again in another mode.
  QFile enderecos(ConfiguracaoNFeUtil::instancia().arquivoServicos);
  ASSERT_TRUE(enderecos.open(QIODevice::ReadOnly));
  QByteArray ini = enderecos.readAll();
  enderecos.close();
  // Placing the entry right below the section header makes it part of that section. Were the
  // header missing, replace would change nothing and the manifest would not find the double.
  ini.replace("[NFe_AN_H]\n", ("[NFe_AN_H]\nRecepcaoEvento_1.00=" + i.e.server->url() + "\n").toUtf8());
  ASSERT_TRUE(enderecos.open(QIODevice::WriteOnly | QIODevice::Truncate));
  enderecos.write(ini);
  enderecos.close();
  QString msg, xml;
  EXPECT_EQ(CoUtil::Create()->ManifestarDestinatario(QStringLiteral("AN"), 2, pki().cliente.serial, QStringLiteral("4.00"),
                                                     chave(304), QStringLiteral("11222333000181"),
                                                     QStringLiteral("2026-12-19T10:00:00-03:00"), 1, {}, {}, {}, {}, msg, xml),
            135)
      << msg.toStdString();
  // The event is looked for on the note at the double, which shows that it was attached to the
  // right key.
  EXPECT_TRUE(i.e.sefaz.notas()[0].eventos.join(QString()).contains(QStringLiteral("<tpEvento>210210</tpEvento>")));
  // The same call with the same sequence number: the first registration stands and the second is
  // answered with 573.
  EXPECT_EQ(CoUtil::Create()->ManifestarDestinatario(QStringLiteral("AN"), 2, pki().cliente.serial, QStringLiteral("4.00"),
                                                     chave(304), QStringLiteral("11222333000181"),
                                                     QStringLiteral("2026-12-19T10:00:00-03:00"), 1, {}, {}, {}, {}, msg, xml),
            573)
      << msg.toStdString();
  // The double has nothing to download until a document is published, so this must come before
  // BaixarNFePorChave. The content is the one autorizada handed out.
  i.e.sefaz.publicarDocumento(QStringLiteral("procNFe_v4.00.xsd"), proc.toUtf8());
  QString nota;
  EXPECT_EQ(CoUtil::Create()->BaixarNFePorChave(QStringLiteral("AN"), 2, pki().cliente.serial, QStringLiteral("4.00"),
                                                QStringLiteral("11222333000181"), chave(304), {}, {}, {}, msg, nota),
            138)
      << msg.toStdString();
  EXPECT_TRUE(nota.contains(chave(304))) << nota.left(200).toStdString();
}
