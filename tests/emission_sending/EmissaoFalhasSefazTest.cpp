// Every way a send can end, as one table: the authority's answers and the transport's faults, for the
// NFC-e and the NF-e, on both databases, to what the operator sees, the rows, the files and the counter;
// then a second sale, and the double's store against ours: every note it authorised or denied is ours
// with its protocol, or pending with its key; no number has two keys.
#include "AmbienteEmissao.h"
#include "emission/sending/ArquivosEmissao.h"
#include "emission/sending/TEnviaNFe.h"
#include "nfe/component/ConfiguracoesNFe.h"
#include "nfe/component/NotasFiscais.h"
#include "platform/nfeutil/NFeUtil.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "platform_db/DbTestSupport.h"
#include "testsupport/TempoLimite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <functional>
#include <memory>

using namespace quelvar::testsupport;
using emissaoteste::Estacao;
using Falha = SefazSimulada::Falha;
using Servico = SefazSimulada::Servico;

namespace {

// Where a number can end up, told apart by row, counter and journal together. Recusada leaves no
// row and the counter still at 1, so the number is reused; Pulada leaves no row either but moves
// the counter to 2. OffLine and Pendente both store a signed note without protocol and differ in
// the emission digit of the key.
enum class Fim { Autorizada, Denegada, Recusada, OffLine, Pendente, Pulada };

// The name is more than a label: the test reads the prefixes "demora" and "duplicada," from it to
// choose the time limit and the file checks, so renaming a case can change what it verifies.
struct Caso {
  const char* nome;
  std::function<void(Estacao&)> preparar;
  // Expected end per model, since the same fault may part them: with the server unreachable the
  // NFC-e goes off-line, while the NF-e is refused and its number kept.
  Fim nfce, nfe;
};

// The note of number 1 sent beforehand through the same back-end (the same bytes the sale will build).
void jaEnviada(Estacao& s, int cStat) {
  // A state of its own keeps this earlier send out of the sale's state. Only the server date is
  // shared, so that the sale arrives at the same key.
  EstadoEmissao previa;
  previa.dataServidorTexto = s.estado.dataServidorTexto;
  previa.xmlNotaGerada = VendaSimulada::nota(s.modelo, 1, 1);
  s.e.nfe.NotasFiscais()->Clear();
  // A failed ASSERT returns from this helper alone, and it needs a function returning void.
  ASSERT_TRUE(s.e.nfe.NotasFiscais()->LoadFromString(previa.xmlNotaGerada));
  previa.chaveAcessoNF = s.e.nfe.NotasFiscais()->Items(0)->NumID();
  ASSERT_TRUE(s.transmissor.ValidarXML(previa, nullptr));
  // A script serves a single answer: it is spent on this send, and the sale's own send then meets
  // a double that already holds the note. Code 100 needs no script.
  if (cStat != 100) s.e.sefaz.roteirizar(Servico::Autorizacao, cStat);
  const RespostaEnvio r = s.transmissor.enviar(previa, QStringLiteral("SP"), true);
  ASSERT_EQ(r.codigo, cStat) << r.motivo.toStdString();
}

// What the month's folders hold after the first sale, with note number 1.
struct Arquivos {
  QString enviada, distribuicao, log, temporaria, duplicidade;
  // File names found in the contingency folder; the other fields hold file contents.
  QStringList contingencia;
};

// A missing file, an unreadable one and an empty path all give an empty string, which is why the
// checks below use isEmpty() for "not written".
QString lido(const QString& caminho) {
  QFile f(caminho);
  return !caminho.isEmpty() && f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Key and protocol come from the station's state, so this has to run before the second sale
// replaces them.
Arquivos arquivosDaNota(const Estacao& s) {
  const ArquivosEmissao arq(s.programa.path(), s.estado.pastaDoMes());
  Arquivos a;
  a.enviada = lido(arq.xmlDoMes(QStringLiteral("1")));
  a.distribuicao = lido(arq.distribuicao(QStringLiteral("1")));
  a.log = lido(arq.log(s.estado.chaveAcessoNF));
  a.temporaria = lido(arq.xmlTemp());
  a.duplicidade = lido(arq.duplicidade(s.estado.protocoloNF));
  // The 44 digits only fill the key's place in the path; absolutePath() drops the file name and
  // the whole folder is listed. A folder that was never created lists as empty.
  a.contingencia = QDir(QFileInfo(arq.contingencia(QString(44, QLatin1Char('0')))).absolutePath()).entryList(QDir::Files);
  return a;
}

// No outcome in the table may leave a file in the contingency folder, not even the off-line NFC-e,
// whose signed note goes to the month's file instead.
void conferirArquivos(const Estacao& s, Fim fim, bool duplicada) {
  const Arquivos a = arquivosDaNota(s);
  const QString chave = s.estado.chaveAcessoNF;
  EXPECT_TRUE(a.contingencia.isEmpty()) << a.contingencia.join(QLatin1Char(' ')).toStdString();
  switch (fim) {
    case Fim::Autorizada:
    case Fim::Denegada:
      // The note as sent, its log, and the authorised document with this note's protocol.
      EXPECT_TRUE(a.enviada.contains(QStringLiteral("<Signature"))) << a.enviada.left(200).toStdString();
      EXPECT_TRUE(a.enviada.contains(chave));
      EXPECT_FALSE(a.log.isEmpty());
      EXPECT_TRUE(a.distribuicao.contains(QStringLiteral("<nfeProc"))) << a.distribuicao.left(200).toStdString();
      EXPECT_TRUE(a.distribuicao.contains(QStringLiteral("<nProt>%1</nProt>").arg(s.estado.protocoloNF)));
      EXPECT_TRUE(a.distribuicao.contains(chave));
      // A duplicate settled by the consultation keeps the authority's document under its protocol.
      EXPECT_EQ(a.duplicidade.contains(QStringLiteral("<nProt>%1</nProt>").arg(s.estado.protocoloNF)), duplicada);
      break;
    case Fim::OffLine:
    case Fim::Pendente:
      // The signed note alone, to be sent later; no authorised document yet.
      EXPECT_TRUE(a.enviada.contains(QStringLiteral("<Signature"))) << a.enviada.left(200).toStdString();
      EXPECT_TRUE(a.enviada.contains(chave));
      EXPECT_FALSE(a.enviada.contains(QStringLiteral("<nfeProc")));
      EXPECT_TRUE(a.distribuicao.isEmpty()) << a.distribuicao.left(200).toStdString();
      EXPECT_TRUE(a.duplicidade.isEmpty());
      break;
    case Fim::Recusada:
    case Fim::Pulada:
      // Nothing under the number, which is used again or skipped; the refused note kept aside.
      EXPECT_TRUE(a.enviada.isEmpty()) << a.enviada.left(200).toStdString();
      EXPECT_TRUE(a.distribuicao.isEmpty()) << a.distribuicao.left(200).toStdString();
      EXPECT_TRUE(a.temporaria.contains(QStringLiteral("<infNFe"))) << a.temporaria.left(200).toStdString();
      break;
  }
}

// Reaches the component's own setting only. Back-end 1 takes its limit from the
// ConfiguracaoNFeUtil singleton, which the test sets from the case name.
void prazoCurto(Estacao& s) { s.e.nfe.Configuracoes()->WebServices()->SetTimeOut(kTempoCurto); }

// Built once and shared by every model, back-end and database; the lambdas capture nothing and act
// only on the station they are given.
const std::vector<Caso>& casos() {
  static const std::vector<Caso> c{
      {"autorizada", [](Estacao&) {}, Fim::Autorizada, Fim::Autorizada},
      {"denegada 110", [](Estacao& s) { s.e.sefaz.roteirizar(Servico::Autorizacao, 110); }, Fim::Denegada, Fim::Denegada},
      {"denegada 301", [](Estacao& s) { s.e.sefaz.roteirizar(Servico::Autorizacao, 301); }, Fim::Denegada, Fim::Denegada},
      {"duplicada, consulta autorizada", [](Estacao& s) { jaEnviada(s, 100); }, Fim::Autorizada, Fim::Autorizada},
      {"duplicada, consulta denegada", [](Estacao& s) { jaEnviada(s, 110); }, Fim::Denegada, Fim::Denegada},
      {"duplicada de outra nota", [](Estacao& s) { s.e.sefaz.roteirizar(Servico::Autorizacao, 204); }, Fim::Pulada,
       Fim::Pulada},
      {"duplicada, consulta cancelada",
       [](Estacao& s) {
         // One script per service: the send is answered 204, then the consultation of the key
         // answers 101, so the number cannot be kept for this sale.
         s.e.sefaz.roteirizar(Servico::Autorizacao, 204);
         s.e.sefaz.roteirizar(Servico::Consulta, 101);
       },
       Fim::Pulada, Fim::Pulada},
      {"rejeitada 225", [](Estacao& s) { s.e.sefaz.roteirizar(Servico::Autorizacao, 225); }, Fim::Recusada, Fim::Recusada},
      // Another key holds the number: never an ordinary refusal, the number is spent.
      {"rejeitada 539", [](Estacao& s) { s.e.sefaz.roteirizar(Servico::Autorizacao, 539); }, Fim::Pulada, Fim::Pulada},
      {"servidor fora", [](Estacao& s) { s.enderecos(QStringLiteral("https://127.0.0.1:1/ws")); }, Fim::OffLine,
       Fim::Recusada},
      {"demora antes de processar",
       [](Estacao& s) {
         prazoCurto(s);
         // Four times the client's limit, so the client gives up first. The double has not
         // processed the note by then, hence no authorisation to find.
         s.e.sefaz.falhar(Falha::DemoraAntes, 4 * kTempoCurto);
       },
       Fim::OffLine, Fim::Recusada},
      {"demora depois de processar",
       [](Estacao& s) {
         prazoCurto(s);
         // Same delay, but the note is already processed when the client gives up, so the outcome
         // is authorised rather than off-line or refused.
         s.e.sefaz.falhar(Falha::DemoraDepois, 4 * kTempoCurto);
       },
       Fim::Autorizada, Fim::Autorizada},
      {"HTTP 500", [](Estacao& s) { s.e.sefaz.falhar(Falha::Http500SoapFault); }, Fim::OffLine, Fim::Recusada},
      {"resposta vazia", [](Estacao& s) { s.e.sefaz.falhar(Falha::RespostaVazia); }, Fim::Autorizada, Fim::Autorizada},
      {"resposta truncada", [](Estacao& s) { s.e.sefaz.falhar(Falha::RespostaTruncada); }, Fim::Autorizada,
       Fim::Autorizada},
      {"conexão cortada", [](Estacao& s) { s.e.sefaz.falhar(Falha::CorteNoTamanho); }, Fim::Autorizada, Fim::Autorizada},
      {"fechada sem resposta", [](Estacao& s) { s.e.sefaz.falhar(Falha::SemResposta); }, Fim::Autorizada,
       Fim::Autorizada},
      {"gota a gota", [](Estacao& s) { s.e.sefaz.falhar(Falha::Gotejamento, 20); }, Fim::Autorizada, Fim::Autorizada},
      {"nunca confirmada",
       [](Estacao& s) {
         // The order matters. The lost answer leaves the send in doubt, and the three HTTP 500
         // that follow keep it from being settled; SemResposta alone ends authorised, and a 500 on
         // the send itself ends off-line or refused.
         s.e.sefaz.falhar(Falha::SemResposta);
         for (int i = 0; i < 3; ++i) s.e.sefaz.falhar(Falha::Http500SoapFault);
       },
       Fim::Pendente, Fim::Pendente},
  };
  return c;
}

class EmissaoFalhasSefaz : public testdb::BothDatabases {
 protected:
  void SetUp() override {
    BothDatabases::SetUp();
    // A skip raised in the base SetUp only leaves that function, so without this check the tables
    // would be created on a database that is not available.
    if (IsSkipped()) return;
    VendaSimulada::criarTabelas(conn());
  }
  // All cases of one test run share the database, and the checks name number 1 literally, so rows,
  // journal and both models' counters go back to the start before each case.
  void limpar() {
    conn().exec(QStringLiteral("DELETE FROM LanctoTeste"));
    conn().exec(QStringLiteral("DELETE FROM DiarioEmissao"));
    conn().exec(QStringLiteral("UPDATE SeqTeste SET proximo = 1"));
  }
};

TEST_P(EmissaoFalhasSefaz, CadaDesfechoNaTelaNasLinhasNosArquivosENoContador) {
  // Pairs of model and back-end: 4 pairs by 19 cases make 76 runs per database.
  for (const auto& [modelo, dll] : {std::pair{65, 2}, std::pair{55, 2}, std::pair{65, 1}, std::pair{55, 1}}) {
    for (const Caso& caso : casos()) {
      SCOPED_TRACE(std::string(caso.nome) + (modelo == 65 ? " NFC-e" : " NF-e") + " back-end " + std::to_string(dll));
      limpar();
      ui::testing::ScriptedMessageService mensagens;
      // A new component per case brings a new double, so stored notes and unused faults cannot
      // leak into the next case. It is declared before the station that refers to it and so
      // outlives it.
      auto e = std::make_unique<EmissaoComponente>();
      Estacao s(conn(), *e, modelo, dll);
      // The singleton keeps its value between cases, so it is set each time, to the short or the
      // normal limit. rfind(..., 0) == 0 tests for a prefix.
      if (dll == 1) ConfiguracaoNFeUtil::instancia().tempoLimiteMs = std::string(caso.nome).rfind("demora", 0) == 0 ? kTempoCurto : kTempoResposta;
      const Fim fim = modelo == 65 ? caso.nfce : caso.nfe;
      caso.preparar(s);
      // Expected messages have to be registered before confirmar(), which is when they are shown
      // and answered.
      if (fim == Fim::Denegada)
        mensagens.expectMessage(ui::Button::Ok).text(QStringLiteral("Esta nota fiscal foi denegada pela Sefaz."));
      if (fim == Fim::Pendente) mensagens.expectMessage(ui::Button::Ok).text(TEnviaNFe::mensagemPendente(QStringLiteral("1")));

      const bool tratada = s.confirmar();
      mensagens.verify();
      const QStringList linhas = cabecalhos(conn());
      const QString chave = s.estado.chaveAcessoNF;
      const bool gravada = fim != Fim::Recusada && fim != Fim::Pulada;
      EXPECT_EQ(tratada, gravada) << s.janela.erros.join(QLatin1Char('|')).toStdString();
      EXPECT_TRUE(s.janela.continuar);
      // Only a plain refusal gives the number back; a skipped one is spent although it has no row.
      EXPECT_EQ(proximoNumero(conn(), modelo), fim == Fim::Recusada ? 1 : 2);
      // The journal's row of number 1: what became of it, committed.
      const QMap<Fim, QString> noDiario{{Fim::Autorizada, QStringLiteral("gravado")}, {Fim::Denegada, QStringLiteral("gravado")},
                                       {Fim::OffLine, QStringLiteral("gravado")},    {Fim::Pendente, QStringLiteral("enviando")},
                                       {Fim::Recusada, QStringLiteral("rejeitado")}, {Fim::Pulada, QStringLiteral("rejeitado")}};
      const QStringList linhasDiario = diario(conn());
      ASSERT_EQ(linhasDiario.size(), 1) << linhasDiario.join(QLatin1Char(' ')).toStdString();
      // Only the first two fields are compared, for example "1|gravado". Recusada and Pulada both
      // read "1|rejeitado"; the counter above tells them apart.
      EXPECT_EQ(linhasDiario.first().section(QLatin1Char('|'), 0, 1), QStringLiteral("1|") + noDiario.value(fim));
      const QString protocolo = s.estado.protocoloNF;
      switch (fim) {
        case Fim::Autorizada:
        case Fim::Denegada:
          EXPECT_EQ(linhas, QStringList{QStringLiteral("1|%1|%2|%3|nfeProc")
                                            .arg(chave, protocolo, fim == Fim::Denegada ? QStringLiteral("S") : QStringLiteral("N"))});
          EXPECT_EQ(protocolo.size(), 15);
          break;
        case Fim::OffLine:
        case Fim::Pendente:
          EXPECT_EQ(linhas, QStringList{QStringLiteral("1|%1||N|assinada").arg(chave)});
          // Index 34 is the 35th digit of the key, the emission type, after state (2), year and
          // month (4), CNPJ (14), model (2), series (3) and number (9). A pending note keeps 1,
          // because the authority may already hold it under that key.
          EXPECT_EQ(chave.mid(34, 1), fim == Fim::OffLine ? QStringLiteral("9") : QStringLiteral("1"));
          EXPECT_EQ(s.estado.nfceOffline, fim == Fim::OffLine);
          // The off-line note carries the moment the contingency began.
          if (fim == Fim::OffLine) {
            EXPECT_TRUE(s.estado.dataEntradaContingencia.isValid());
          }
          break;
        case Fim::Recusada:
        case Fim::Pulada:
          EXPECT_TRUE(linhas.isEmpty()) << linhas.join(QLatin1Char(' ')).toStdString();
          EXPECT_EQ(s.janela.info.last(), QStringLiteral("Processo interrompido. Tente novamente!"));
          EXPECT_TRUE(s.janela.relatorio);
          EXPECT_FALSE(s.janela.erros.isEmpty());
          break;
      }

      // The comma counts: "duplicada de outra nota" does not match. The cancelled duplicate does,
      // but ends as Pulada, where the flag is not read.
      conferirArquivos(s, fim, std::string(caso.nome).rfind("duplicada,", 0) == 0);

      // A second sale once the authority is back: the next number in the sequence.
      s.enderecos(e->server->url());
      // Undoes prazoCurto, as the line above undoes the unreachable address; otherwise the second
      // sale would run under the first one's fault.
      s.e.nfe.Configuracoes()->WebServices()->SetTimeOut(kTempoResposta);
      if (dll == 1) ConfiguracaoNFeUtil::instancia().tempoLimiteMs = kTempoResposta;
      s.estado.cancelarTela();
      // A pending note is consulted before the next one and found authorised.
      if (fim == Fim::Pendente)
        mensagens.expectMessage(ui::Button::Ok)
            .text(QStringLiteral("%1 1 autorizada e gravada na recuperação.").arg(modelo == 65 ? QStringLiteral("NFC-e") : QStringLiteral("NF-e")));
      const bool segunda = s.confirmar();
      mensagens.verify();
      EXPECT_TRUE(segunda) << s.janela.erros.join(QLatin1Char('|')).toStdString();
      // After a refusal the second sale takes number 1 again; after any other end, Pulada
      // included, it takes 2.
      EXPECT_EQ(s.numero, fim == Fim::Recusada ? QStringLiteral("1") : QStringLiteral("2"));

      // Ours against the double's store.
      QMap<QString, QString> nossas;  // key -> protocol
      // Number to key. A number seen twice among the rows means two notes were stored under it.
      QMap<QString, QString> porNumero;
      for (const QString& l : cabecalhos(conn())) {
        const QStringList f = l.split(QLatin1Char('|'));
        EXPECT_FALSE(porNumero.contains(f[0])) << "number " << f[0].toStdString() << " has two keys";
        porNumero.insert(f[0], f[1]);
        nossas.insert(f[1], f[2]);
      }
      // Checked from the double's side only: an off-line note of ours may be unknown to it, but a
      // note it holds must be in our rows.
      for (const auto& n : e->sefaz.notas()) {
        ASSERT_TRUE(nossas.contains(n.chave)) << "the double holds a note we do not: " << n.chave.toStdString();
        // An empty protocol passes, since a note stored without one can still be settled later; a
        // different protocol does not.
        EXPECT_TRUE(nossas.value(n.chave) == n.nProt || nossas.value(n.chave).isEmpty()) << n.chave.toStdString();
      }
    }
  }
}

QUELVAR_BOTH_DATABASES(EmissaoFalhasSefaz);

}  // namespace
