/*
 * Runs the Banese administration through four scripted exchanges of text files and checks its
 * result, the messages shown, the lines printed and the files left. In each, a timer stands for
 * the module: it takes pergunta.txt, writes status.txt, and writes resposta.txt after the status
 * file is gone. The cases share one pair of folders, so each must leave no answer behind for the
 * next.
 */
#include <QDir>
#include <QFile>
#include <QTimer>

#include "TefTestSupport.h"
#include "payment/tef/CodecTEF.h"
#include "payment/tef/FuncoesAdmTefBanese.h"
#include "payment/tef/TrocaBanese.h"

namespace {

// The Banese module played on its own folders by a timer: the question taken and acknowledged with the
// case's status, then, once the acknowledgement was read, the case's answer.
struct CasoBanese {
  const char* nome;
  // An empty resposta makes the module stop after its status, so the administration has to end on
  // the status alone.
  QString status, resposta;
  bool aprovada;
  QStringList mostrados, impressos;
};

QString linhas(std::initializer_list<const char*> l) {
  QString t;
  for (const char* x : l) t += QString::fromLatin1(x).leftJustified(40);
  return t;
}
QString aspas(const char* t) { return "029-000 = \"" + QString::fromLatin1(t).leftJustified(48) + "\""; }

class FuncoesAdmTefBaneseTest : public teftest::TefBase {};

TEST_P(FuncoesAdmTefBaneseTest, TheReceiptIsWholeLinesTwiceAndARefusedStatusShowsItsText) {
  // Three lines of 40 plus 15 characters make 135, sent as 0135. The last 15 do not fill a line,
  // so they are not expected in print, nor is the blank second line.
  const QString corpo = linhas({"BANESECARD", "  ", "MENU ADMINISTRATIVO"}) + "RESTO DE 15 CAR";  // 135 characters
  const CasoBanese casos[] = {
      {"Aprovada", "00", "BANESE00000000000000" + QString::number(corpo.size()).rightJustified(4, '0') + corpo, true,
       {"i: Final do processo."}, {aspas("BANESECARD"), aspas("MENU ADMINISTRATIVO"), aspas("BANESECARD"),
                                   aspas("MENU ADMINISTRATIVO")}},
      {"NoventaECinco", "00", "BANESE00000000000000" "0095" + linhas({"LINHA UM", "LINHA DOIS"}) + "RESTO DE 15 CAR", true,
       {"i: Final do processo."}, {aspas("LINHA UM"), aspas("LINHA DOIS"), aspas("LINHA UM"), aspas("LINHA DOIS")}},
      {"StatusRecusado", "05" + QString(22, '.') + "CARTAO NAO PERMITIDO", {}, false,
       {"w: CARTAO NAO PERMITIDO", "i: Final do processo."}, {}},
      {"RespostaRecusada", "00", "BANESE00000000000005" "0000TRANSACAO NAO ENCONTRADA", false,
       {"w: TRANSACAO NAO ENCONTRADA", "i: Final do processo."}, {}},
  };
  const QString unidade = pasta.path() + "/D";
  const QString req = banese::pastaRequisicao(unidade), resp = banese::pastaResposta(unidade);
  for (const CasoBanese& c : casos) {
    SCOPED_TRACE(c.nome);
    bool reconhecido = false;
    QTimer modulo;
    QObject::connect(&modulo, &QTimer::timeout, [&] {
      if (QFile::exists(req + "pergunta.txt")) {
        QFile::remove(req + "pergunta.txt");
        tef::gravarLinhasTEF(resp + "status.txt", {c.status});
        // Lets one answer through per question: it is cleared once resposta.txt is written, or the
        // next tick would write the file again after the administration removed it and fail the
        // check on leftovers.
        reconhecido = true;
      } else if (reconhecido && !QFile::exists(resp + "status.txt") && !c.resposta.isEmpty()) {
        tef::gravarLinhasTEF(resp + "resposta.txt", {c.resposta});
        reconhecido = false;
      }
    });
    // Ticks are delivered only while events are processed on this thread, so the wait inside
    // funcoesAdmTefBanese has to run them.
    modulo.start(5);
    QStringList mostrados, impressos;
    FuncoesAdmTefBanese adm(espera, {cfg, unidade,
                                     [&](const QString& t, bool informacao) { mostrados << (informacao ? "i: " : "w: ") + t; },
                                     [&](const QString& arquivo) { impressos = tef::lerLinhasTEF(arquivo); }});
    EXPECT_EQ(adm.funcoesAdmTefBanese(false, true), c.aprovada);
    EXPECT_EQ(mostrados, c.mostrados);
    EXPECT_EQ(impressos, c.impressos);
    EXPECT_FALSE(QFile::exists(resp + "resposta.txt"));
    if (c.aprovada) EXPECT_EQ(adm.arquivoComprovante(), QDir(unidade).filePath("Bcard/Resposta.txt"));
  }
}

}  // namespace

QUELVAR_BOTH_DATABASES(FuncoesAdmTefBaneseTest);
