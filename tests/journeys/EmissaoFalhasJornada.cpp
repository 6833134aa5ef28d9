// Journey: a counter sale whose note the authority does not simply authorise. Refused, the sale stays on
// screen and the next confirmation takes the same number. Never confirmed (processed, then no answer and
// no consultation), the sale is saved with its note pending and the operator told. With the authority out
// of reach, the NFC-e goes off-line. Either way the next start's login sends that same note, and the
// sale's rows get its protocol; the next sale takes the next number. The operator may also set the counter
// off-line from the other options, and send its notes from there. A shop in security-form contingency
// keeps its NF-e signed and unsent in the contingency folder.
#include "journeys/LojaJornada.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QFile>

namespace {

using namespace jornada;
using Falha = SefazSimulada::Falha;
using Servico = SefazSimulada::Servico;

const QString kEmissao = QStringLiteral("Monitoração do status da NF-e");

class EmissaoFalhasJornada : public LojaJornada {
public:
  // A counter sale paid in cash whose final F2 meets what `antes` scripts into the double.
  void venderCom(const QString &janela, const std::function<void()> &antes, const std::function<void(Programa &)> &depois) {
    venderNoBalcao(janela, [&](Programa &p) {
      informarDinheiro(p);
      if (HasFatalFailure()) return;
      antes();
      p.tecla(kPagamento, QStringLiteral("F2"));
      depois(p);
    });
  }

  struct Linha {
    QString numero, chave, protocolo, xml;
  };
  // The rows of that model the program saved, by number.
  QList<Linha> linhas(const QString &modelo = QStringLiteral("65")) {
    db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
    c.open();
    db::Query q(c, QStringLiteral("SELECT l.dsLancamento, l.NRCHVACESSO, l.NRPROTOCOLO, x.arquivo FROM Lancto l "
                                  "LEFT JOIN xml_emitidos x ON x.chaveacesso = l.NRCHVACESSO WHERE l.dsModelo = :modelo "
                                  "ORDER BY l.dsLancamento"));
    q.bind(QStringLiteral("modelo"), modelo).exec();
    QList<Linha> r;
    while (q.next())
      r.append({q.text(QStringLiteral("dsLancamento")), q.text(QStringLiteral("NRCHVACESSO")), q.text(QStringLiteral("NRPROTOCOLO")),
                q.text(QStringLiteral("arquivo"))});
    return r;
  }

  // The sale screen back cleared once the one sale row is saved.
  void esperarVendaGravada(const QString &modelo = QStringLiteral("65")) {
    // Saved is not finished: the emission may still ask or print after the row is written, so the main
    // window has to be the only one left.
    if (!ate(*m_programa, [&](const QJsonObject &o) {
          return vendaPronta(o) && linhas(modelo).size() == 1 && m_programa->janelas().size() == 1;
        }, true).isEmpty())
      return;
    // What the emission window shows, when it is still up.
    FAIL() << m_programa->texto(kEmissao, QStringLiteral("lblInfo")).toStdString() << " / "
           << m_programa->texto(kEmissao, QStringLiteral("memoErro")).toStdString() << " / " << m_avisos.join(QStringLiteral(" | ")).toStdString();
  }

  // The one saved NFC-e kept without a protocol: its signed note stored, not yet an authorised document.
  Linha pendenteGuardada() {
    const QList<Linha> l = linhas();
    EXPECT_EQ(l.size(), 1);
    if (l.size() != 1) return {};
    EXPECT_EQ(l[0].numero.toInt(), 1);
    EXPECT_TRUE(l[0].protocolo.isEmpty()) << l[0].protocolo.toStdString();
    EXPECT_TRUE(l[0].xml.contains(QStringLiteral("<Signature"))) << l[0].xml.left(300).toStdString();
    EXPECT_FALSE(l[0].xml.contains(QStringLiteral("<nfeProc"))) << l[0].xml.left(300).toStdString();
    return l[0];
  }

  // The program closed and started again: its login sends the kept note, and the double's one note, under
  // that key, is the sale's, with its protocol on the row and the authorised document stored. A second sale
  // then takes number 2.
  void reenviadaNoProximoInicio(const Linha &guardada) {
    m_programa.reset();
    m_respondidas.clear();  // the new process numbers its boxes afresh
    m_programa = std::make_unique<Programa>(m_dados);
    Programa &p = *m_programa;
    p.esperarJanela(kLogin);
    const QString janela = entrar(p)[QStringLiteral("titulo")].toString();
    ASSERT_FALSE(janela.isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
    ASSERT_EQ(m_sefaz->notas().size(), 1) << m_avisos.join(QStringLiteral(" | ")).toStdString();
    const SefazSimulada::Nota nota = m_sefaz->notas().first();
    EXPECT_EQ(nota.chave, guardada.chave);
    EXPECT_EQ(nota.cStat, 100);
    const QList<Linha> l = linhas();
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].protocolo, nota.nProt);
    EXPECT_TRUE(l[0].xml.contains(QStringLiteral("<nfeProc"))) << l[0].xml.left(300).toStdString();
    EXPECT_TRUE(l[0].xml.contains(nota.nProt));
    conferirDocumentoAutorizado(l[0].xml.toUtf8());

    venderNoBalcao(janela);
    if (HasFatalFailure()) return;
    ASSERT_FALSE(ate(p, [&](const QJsonObject &o) { return vendaPronta(o) && m_sefaz->notas().size() == 2; }, true).isEmpty());
    const QList<Linha> depois = linhas();
    ASSERT_EQ(depois.size(), 2);
    EXPECT_EQ(depois[1].numero.toInt(), 2);
    EXPECT_NE(depois[1].chave, guardada.chave);
  }
};

TEST_P(EmissaoFalhasJornada, RefusedNoteLeavesTheSaleOnScreenAndItsNumberIsUsedAgain) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  venderCom(
      janela, [this] { m_sefaz->roteirizar(Servico::Autorizacao, 225); },
      [&](Programa &p) {
        ASSERT_FALSE(p.esperarJanela(kEmissao).isEmpty());  // up before its texts are read
        ASSERT_TRUE(p.esperarTexto(kEmissao, QStringLiteral("lblInfo"), QStringLiteral("Processo interrompido. Tente novamente!")));
        EXPECT_TRUE(p.texto(kEmissao, QStringLiteral("memoErro")).startsWith(QStringLiteral("225 - "))) << p.texto(kEmissao, QStringLiteral("memoErro")).toStdString();
        EXPECT_TRUE(linhas().isEmpty());
        p.esperarJanela(kEmissao);
        p.tecla(kEmissao, QStringLiteral("F2"));
      });
  if (HasFatalFailure()) return;
  // The sale is still there: F2 confirms it again, and this time the note is authorised under number 1.
  ASSERT_TRUE(!ate(*m_programa, [&](const QJsonObject &o) { return o[QStringLiteral("titulo")].toString() == janela; }).isEmpty());
  EXPECT_EQ(m_programa->texto(janela, QStringLiteral("edtSubTotalC")), QStringLiteral("R$ 27,90"));
  m_programa->tecla(janela, QStringLiteral("F2"));
  pagar(*m_programa);
  if (HasFatalFailure()) return;
  conferirNota(QStringLiteral("65"), 1);
  EXPECT_EQ(m_sefaz->notas().first().numero, 1);
  EXPECT_EQ(linhas().size(), 1);
}

TEST_P(EmissaoFalhasJornada, UnconfirmedNoteIsKeptPendingAndSentAtTheNextStart) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  venderCom(
      janela,
      [this] {
        m_sefaz->falhar(Falha::SemResposta);
        for (int i = 0; i < 3; ++i) m_sefaz->falhar(Falha::Http500SoapFault);
      },
      [this](Programa &) { esperarVendaGravada(); });
  if (HasFatalFailure()) return;
  const QString aviso = QStringLiteral("A SEFAZ não confirmou a autorização da nota fiscal de número 001. A venda foi gravada e a "
                                       "nota ficou pendente; ela será consultada e reenviada, sem gerar outra.");
  EXPECT_EQ(m_avisos.count(aviso), 1) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  const Linha guardada = pendenteGuardada();
  EXPECT_EQ(guardada.chave.mid(34, 1), QStringLiteral("1")) << "kept under its normal key";
  reenviadaNoProximoInicio(guardada);
}

TEST_P(EmissaoFalhasJornada, UnreachableAuthorityTurnsTheNoteOffLineAndItIsSentAtTheNextStart) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  venderCom(janela, [this] { m_sefaz->falhar(Falha::Http500SoapFault); }, [this](Programa &) { esperarVendaGravada(); });
  if (HasFatalFailure()) return;
  EXPECT_TRUE(m_sefaz->notas().isEmpty());
  const Linha guardada = pendenteGuardada();
  EXPECT_EQ(guardada.chave.mid(34, 1), QStringLiteral("9")) << "the off-line form of emission";
  reenviadaNoProximoInicio(guardada);
}

// The first administrator may set the counter off-line (right 628).
class OffLineDoOperadorJornada : public EmissaoFalhasJornada {};

TEST_P(OffLineDoOperadorJornada, CounterSetOffLineKeepsTheNoteAndTheOptionsSendIt) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  balcaoOffLine(janela);
  if (HasFatalFailure()) return;
  const int pedidos = m_sefaz->pedidosRecebidos();
  venderCom(janela, [] {}, [this](Programa &) { esperarVendaGravada(); });
  if (HasFatalFailure()) return;
  EXPECT_EQ(m_sefaz->pedidosRecebidos(), pedidos) << "nothing goes to the authority off-line";
  const Linha guardada = pendenteGuardada();
  EXPECT_EQ(guardada.chave.mid(34, 1), QStringLiteral("9"));

  nasOpcoes(janela, QStringLiteral("btnEnviarNFCOffLine"), QStringLiteral("Método de envio de NFC-e finalizado com sucesso!"));
  if (HasFatalFailure()) return;
  ASSERT_EQ(m_sefaz->notas().size(), 1);
  EXPECT_EQ(m_sefaz->notas().first().chave, guardada.chave);
  const QList<Linha> l = linhas();
  ASSERT_EQ(l.size(), 1);
  EXPECT_EQ(l[0].protocolo, m_sefaz->notas().first().nProt);
  EXPECT_TRUE(l[0].xml.contains(QStringLiteral("<nfeProc")));
  conferirDocumentoAutorizado(l[0].xml.toUtf8());
}

// Stopped while the saved off-line sale still shows its last box: the next login sends its note and
// never offers the sale again (it would be sold twice).
TEST_P(OffLineDoOperadorJornada, StoppedAfterTheOffLineSaleIsSavedTheSaleIsNotOfferedAgain) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  balcaoOffLine(janela);
  if (HasFatalFailure()) return;
  // The last box of the sale, its note saved, left unanswered.
  venderCom(janela, [] {}, [this](Programa &p) {
    ASSERT_FALSE(ate(p, [](const QJsonObject &o) {
                   return o[QStringLiteral("texto")].toString().startsWith(QStringLiteral("NFC-e emitida em contingencia off-line."));
                 }).isEmpty());
  });
  if (HasFatalFailure()) return;
  const Linha guardada = pendenteGuardada();
  EXPECT_FALSE(QFile::exists(QDir(m_dados).filePath(QStringLiteral("EspelhoNF.txt"))));
  EXPECT_FALSE(QFile::exists(QDir(m_dados).filePath(QStringLiteral("EspelhoNFDest.txt"))));
  m_avisos.clear();
  reenviadaNoProximoInicio(guardada);
  for (const QString &a : std::as_const(m_avisos))
    EXPECT_FALSE(a.startsWith(QStringLiteral("Existe uma venda em aberto"))) << a.toStdString();
}

// A shop whose emission mode is the security form (FS-DA, mode 4).
class FormularioSegurancaJornada : public EmissaoFalhasJornada {
public:
  void depoisDoPrimeiroAcesso(const QString &conexao) override {
    db::Connection c(conexao);
    c.open();
    c.exec(QStringLiteral("UPDATE configuracao SET Campo_17 = '4'"));
  }
};

TEST_P(FormularioSegurancaJornada, NFeIsSignedAndKeptUnsentInTheContingencyFolder) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  const int pedidos = m_sefaz->pedidosRecebidos();
  confirmarNFeAoCliente(janela);
  if (HasFatalFailure()) return;
  pagarNFe(*m_programa);
  if (HasFatalFailure()) return;
  esperarVendaGravada(QStringLiteral("55"));
  if (HasFatalFailure()) return;
  EXPECT_EQ(m_sefaz->pedidosRecebidos(), pedidos) << "nothing goes to the authority";
  const QList<Linha> l = linhas(QStringLiteral("55"));
  ASSERT_EQ(l.size(), 1);
  const QString chave = l[0].chave;
  EXPECT_EQ(chave.mid(34, 1), QStringLiteral("5")) << chave.toStdString();
  EXPECT_TRUE(l[0].protocolo.isEmpty());
  EXPECT_TRUE(l[0].xml.contains(QStringLiteral("<Signature"))) << l[0].xml.left(300).toStdString();
  const QString mes = QDate::currentDate().toString(QStringLiteral("MM-yyyy"));
  QFile guardado(QDir(m_dados).filePath(QStringLiteral("Nota Fiscal Eletrônica/Contingência/XML/%1/%2.xml").arg(mes, chave)));
  ASSERT_TRUE(guardado.open(QIODevice::ReadOnly)) << guardado.fileName().toStdString();
  EXPECT_TRUE(guardado.readAll().contains("<tpEmis>5</tpEmis>"));
}

} // namespace

QUELVAR_BOTH_DATABASES(FormularioSegurancaJornada);
QUELVAR_BOTH_DATABASES(OffLineDoOperadorJornada);
QUELVAR_BOTH_DATABASES(EmissaoFalhasJornada);
