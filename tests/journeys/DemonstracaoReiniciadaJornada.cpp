// Journey: the demonstration of scripts/run survives its own restart. On a folder made by the script's
// steps, with its doubles started by scripts/demonstracao, the counter is set off-line from the other
// options and a counter sale's NFC-e is kept off-line, signed with the demonstration shop's certificate.
// The program and the doubles are stopped and started again on the folder: the next login sends that
// note, the demonstration's authority authorises it under its key, and the sale's row gets the protocol.
// The authority and the shop's certificate are the ones the folder kept from its first start, their
// private keys readable by their owner only.
#include "journeys/Demonstracao.h"
#include "journeys/LojaJornada.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using namespace jornada;

class DemonstracaoReiniciadaJornada : public LojaJornada {
protected:
  void TearDown() override {
    m_programa.reset();
    m_demonstracao.parar();
  }

  // The demonstration started by its script, then the program on the folder (the first time: its first
  // access with the sample company) and the login: the main window's title, empty when it never came.
  QString iniciar(bool primeiroInicio) {
    if (!m_demonstracao.iniciar(m_dados)) {
      ADD_FAILURE() << m_demonstracao.saida.toStdString();
      return {};
    }
    m_programa = std::make_unique<Programa>(m_dados);
    m_respondidas.clear();  // a new program numbers its boxes from one again
    if (primeiroInicio) {
      conectar(*m_programa, GetParam(), *m_banco);
      primeiroAcesso(*m_programa);
    } else {
      m_programa->esperarJanela(kLogin);
    }
    return entrar(*m_programa)[QStringLiteral("titulo")].toString();
  }

  void parar() {
    m_programa.reset();
    m_demonstracao.parar();
  }

  struct Nota {
    QString chave, protocolo, xml;
  };
  // The NFC-e rows the program saved.
  QList<Nota> notas() {
    db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
    c.open();
    db::Query q(c, QStringLiteral("SELECT l.NRCHVACESSO, l.NRPROTOCOLO, x.arquivo FROM Lancto l LEFT JOIN xml_emitidos x "
                                  "ON x.chaveacesso = l.NRCHVACESSO WHERE l.dsModelo = '65'"));
    q.exec();
    QList<Nota> r;
    while (q.next())
      r.append({q.text(QStringLiteral("NRCHVACESSO")), q.text(QStringLiteral("NRPROTOCOLO")), q.text(QStringLiteral("arquivo"))});
    return r;
  }

  // What the demonstration's authority keeps of the note of that key; empty when it has none.
  QJsonObject naAutoridade(const QString &chave) const {
    QFile f(QDir(m_dados).filePath(QStringLiteral("sefaz-simulada/notas/%1.json").arg(chave)));
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
  }

  QByteArray guardado(const QString &nome) const {
    QFile f(QDir(m_dados).filePath(QStringLiteral("sefaz-simulada/certificados/") + nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  DemonstracaoDoScript m_demonstracao;
};

TEST_P(DemonstracaoReiniciadaJornada, AnOffLineNoteSignedBeforeARestartIsAuthorisedAfterIt) {
  passosDoScriptsRun(m_dados);
  if (HasFatalFailure()) return;
  QString janela = iniciar(true);
  ASSERT_FALSE(janela.isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  const QByteArray autoridade = guardado(QStringLiteral("autoridade.pem"));
  const QByteArray pfx = guardado(QStringLiteral("loja.pfx"));
  balcaoOffLine(janela);
  if (HasFatalFailure()) return;
  venderEConfirmar(janela);
  if (HasFatalFailure()) return;
  ASSERT_FALSE(ate(*m_programa, [&](const QJsonObject &o) {
                 return vendaPronta(o) && notas().size() == 1 && m_programa->janelas().size() == 1;
               }, true).isEmpty());
  const Nota guardada = notas().first();
  EXPECT_EQ(guardada.chave.mid(34, 1), QStringLiteral("9")) << "the off-line form of emission";
  EXPECT_TRUE(guardada.protocolo.isEmpty());
  EXPECT_TRUE(guardada.xml.contains(QStringLiteral("<Signature")));
  EXPECT_TRUE(naAutoridade(guardada.chave).isEmpty()) << "nothing goes to the authority off-line";

  // The doubles and the program stopped, started again on the folder: the login sends the kept note.
  parar();
  janela = iniciar(false);
  ASSERT_FALSE(janela.isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  const QJsonObject nota = naAutoridade(guardada.chave);
  EXPECT_EQ(nota[QStringLiteral("cStat")].toInt(), 100) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  const QList<Nota> depois = notas();
  ASSERT_EQ(depois.size(), 1);
  EXPECT_EQ(depois[0].chave, guardada.chave);
  EXPECT_EQ(depois[0].protocolo, nota[QStringLiteral("nProt")].toString());
  EXPECT_TRUE(depois[0].xml.contains(QStringLiteral("<nfeProc"))) << depois[0].xml.left(300).toStdString();
  conferirDocumentoAutorizado(depois[0].xml.toUtf8(), autoridade);

  // The same authority and shop certificate as at the first start, the keys kept for their owner only.
  EXPECT_FALSE(autoridade.isEmpty());
  EXPECT_EQ(guardado(QStringLiteral("autoridade.pem")), autoridade);
  EXPECT_EQ(guardado(QStringLiteral("loja.pfx")), pfx);
  const auto alheios = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                       QFileDevice::WriteOther | QFileDevice::ExeOther;
  for (const QString &arquivo : {QStringLiteral("sefaz-simulada/certificados"), QStringLiteral("sefaz-simulada/certificados/autoridade.key"),
                                 QStringLiteral("sefaz-simulada/certificados/loja.pfx"), QStringLiteral("Certificados/a1.pfx")})
    EXPECT_FALSE(QFile::permissions(QDir(m_dados).filePath(arquivo)) & alheios) << arquivo.toStdString();
}

}  // namespace

QUELVAR_BOTH_DATABASES(DemonstracaoReiniciadaJornada);
