// Journey: an event that changes the books sent from the other options (F9) and the program killed the
// moment the authority double registered it (its answer held until the program is dead), then started
// again and logged in, on either back-end. The login settles it from the events journal: a cancellation
// has the sale cancelled with the registered event's protocol, the stock back, the cash row gone, one
// audit row and the answer's file; a correction letter has its row and file, and the next letter of the
// note takes the next sequence; a voided range has its launch and audit row. Nothing is sent twice, and
// another start changes nothing.
#include "journeys/LojaJornada.h"

#include <QFile>

namespace {

using namespace jornada;

const QString kOpcoes = QStringLiteral("Outras opções");
const QString kCancelamento = QStringLiteral("Cancelamento de notas emitidas pelo sistema");
const QString kCarta = QStringLiteral("Carta de Correção Eletrônica (Somente para NF-e)");
const QString kInutilizacao = QStringLiteral("Inutilização de NF");
const QString kJustificativa = QStringLiteral("VENDA REGISTRADA EM DUPLICIDADE");
const QString kCorrecao = QStringLiteral("ENDERECO DE ENTREGA NA RUA DOS TESTES");

class EventosMortosJornada : public LojaJornada {
public:
  // The request of that service (the message's root) held at the double once it acted, and the program killed.
  bool morrerNoPedido(const QString &servico, const std::function<void()> &enviar) {
    return morrerQuando([this, servico] { return m_sefaz->servicosChamados().value(m_sefaz->servicosChamados().size() - 1) == servico; },
                        enviar);
  }
  void voltar() {
    m_https->setHandler([this](const HttpsTestServer::Request &r) { return m_sefaz->responder(r); });
    m_programa = std::make_unique<Programa>(m_dados);
    m_respondidas.clear();
    m_avisos.clear();
    m_programa->esperarJanela(kLogin);
    ASSERT_FALSE(entrar(*m_programa).isEmpty());
  }
  bool avisou(const QString &texto) const {
    return std::any_of(m_avisos.cbegin(), m_avisos.cend(), [&](const QString &a) { return a.contains(texto); });
  }
  // From the sale screen: F9 and the entry of the other options, up to its window.
  void abrir(const QString &janela, const QString &botao, const QString &titulo) {
    Programa &p = *m_programa;
    p.tecla(janela, QStringLiteral("F9"));
    p.esperarJanela(kOpcoes);
    ASSERT_EQ(tabularAte(p, kOpcoes, botao)[QStringLiteral("foco")].toString(), botao);
    p.tecla(kOpcoes, QStringLiteral("Space"));
    p.esperarJanela(titulo);
  }
  QString um(const QString &sql, const QString &n = QString()) {
    db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
    c.open();
    return c.query(sql).bind(QStringLiteral("n"), n).scalar().toString();
  }
  QString arquivo(const QString &pasta, const QString &numero) {
    QFile f(QDir(m_dados).filePath(QStringLiteral("Nota Fiscal Eletrônica/%1/%2/%3.xml")
                                       .arg(pasta, QDate::currentDate().toString(QStringLiteral("MM-yyyy")), numero)));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // The books of a sale as the cancellation leaves them: launch, issued row, cash, stock, audit rows.
  QStringList livros(const QString &numero) {
    return {um(QStringLiteral("SELECT COALESCE(dsCancelado, '-') || '|' || NRCOD_SIT FROM Lancto WHERE dsLancamento = :n"), numero),
            um(QStringLiteral("SELECT COALESCE(dsCancelado, '-') || '|' || COALESCE(nrProtocoloCanc, '-') FROM xml_emitidos "
                              "WHERE dsLancamento = :n"), numero),
            um(QStringLiteral("SELECT COUNT(*) FROM Caixa WHERE dsLancamento = :n"), numero),
            QString::number(um(QStringLiteral("SELECT nrQtdReal FROM Produto WHERE cdProduto = 1")).toDouble()),
            um(QStringLiteral("SELECT COUNT(*) FROM LogEventos WHERE cdOpcao = '9' AND dsLancamento = :n AND dsEvento LIKE "
                              "'Cancelamento de NFC-e, dest. %'"), numero)};
  }

  void cancelamentoMorto(int integrador);
  void cartaMorta(int integrador);
  void inutilizacaoMorta(int integrador);
};

void EventosMortosJornada::cancelamentoMorto(int integrador) {
  const QString janela = entrarNaLoja(integrador);
  ASSERT_FALSE(janela.isEmpty());
  venderNoBalcao(janela);
  if (HasFatalFailure()) return;
  ASSERT_EQ(m_sefaz->notas().size(), 1);
  const QString numero = QStringLiteral("%1").arg(m_sefaz->notas().first().numero, 3, 10, QLatin1Char('0'));
  const QStringList vendida = livros(numero);
  ASSERT_EQ(vendida.value(2), QStringLiteral("1")) << vendida.join(QStringLiteral(" / ")).toStdString();

  // Kind, number, F3, the justification, F2 and "Sim" to the paid instalment: the event goes.
  ASSERT_TRUE(morrerNoPedido(QStringLiteral("envEvento"), [&] {
    abrir(janela, QStringLiteral("BitBtn4"), kCancelamento);
    if (HasFatalFailure()) return;
    Programa &p = *m_programa;
    p.tecla(kCancelamento, QStringLiteral("Home"));
    p.tecla(kCancelamento, QStringLiteral("Tab"));
    p.teclas(kCancelamento, numero);
    p.tecla(kCancelamento, QStringLiteral("F3"));
    ASSERT_TRUE(esperarFoco(p, kCancelamento, QStringLiteral("edtJustificativa")));
    p.teclas(kCancelamento, kJustificativa);
    p.tecla(kCancelamento, QStringLiteral("F2"));
    const QJsonObject pergunta = ate(p, [](const QJsonObject &o) {
      return o[QStringLiteral("texto")].toString().contains(QStringLiteral("parcelas quitadas"));
    });
    ASSERT_FALSE(pergunta.isEmpty());
    m_respondidas.insert(pergunta[QStringLiteral("serie")].toInt());
    p.tecla(pergunta[QStringLiteral("titulo")].toString(), QStringLiteral("S"));
  }));
  const SefazSimulada::Nota nota = m_sefaz->notas().first();
  ASSERT_EQ(nota.cStat, 101) << "the authority holds it cancelled";
  ASSERT_EQ(nota.eventos.size(), 1);
  const QString protocolo = nota.eventos[0].section(QStringLiteral("<nProt>"), -1).section(QStringLiteral("</nProt>"), 0, 0);
  EXPECT_EQ(livros(numero), vendida) << "nothing changed before the answer came";

  // The login finds the cancellation among the note's events and completes the books.
  voltar();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(avisou(QStringLiteral("NFC-e %1 cancelada na SEFAZ (protocolo %2) e cancelada no banco de dados na recuperação")
                         .arg(numero, protocolo)))
      << m_avisos.join(QStringLiteral(" | ")).toStdString();
  const QStringList cancelada = livros(numero);
  EXPECT_EQ(cancelada, (QStringList{QStringLiteral("S|2"), QStringLiteral("S|") + protocolo, QStringLiteral("0"),
                                    QStringLiteral("100"), QStringLiteral("1")}));
  EXPECT_TRUE(um(QStringLiteral("SELECT arquivoCanc FROM xml_emitidos WHERE dsLancamento = :n"), numero).contains(protocolo));
  EXPECT_TRUE(arquivo(QStringLiteral("Cancelamentos"), numero).contains(protocolo));
  EXPECT_EQ(m_sefaz->servicosChamados().count(QStringLiteral("envEvento")), 1) << "sent once";
  EXPECT_EQ(m_sefaz->notas().first().eventos.size(), 1);

  // Another start changes nothing.
  voltar();
  if (HasFatalFailure()) return;
  EXPECT_FALSE(avisou(QStringLiteral("cancelada na SEFAZ"))) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(livros(numero), cancelada);
  EXPECT_EQ(m_sefaz->servicosChamados().count(QStringLiteral("envEvento")), 1);
}

void EventosMortosJornada::cartaMorta(int integrador) {
  const QString janela = entrarNaLoja(integrador);
  ASSERT_FALSE(janela.isEmpty());
  venderNFeAoCliente(janela);
  if (HasFatalFailure()) return;
  ASSERT_EQ(m_sefaz->notas().size(), 1);
  const SefazSimulada::Nota nfe = m_sefaz->notas().first();
  const QString numero = um(QStringLiteral("SELECT dsLancamento FROM Lancto WHERE NRCHVACESSO = :n"), nfe.chave);
  ASSERT_FALSE(numero.isEmpty());
  ASSERT_FALSE(principalPronta(*m_programa).isEmpty());

  // The number, Enter (the key and the sequence looked up), the correction and F2.
  const auto escrever = [&](const QString &sequencia) {
    abrir(janela, QStringLiteral("btnCartaCorrecao"), kCarta);
    if (HasFatalFailure()) return;
    Programa &p = *m_programa;
    ASSERT_TRUE(esperarFoco(p, kCarta, QStringLiteral("EdtLancto")));
    p.teclas(kCarta, numero);
    p.tecla(kCarta, QStringLiteral("Return"));
    ASSERT_TRUE(p.esperarTexto(kCarta, QStringLiteral("edChaveNFe"), nfe.chave));
    EXPECT_EQ(p.texto(kCarta, QStringLiteral("cbNroCCe")), sequencia);
    ASSERT_TRUE(esperarFoco(p, kCarta, QStringLiteral("edTextoCorrecao")));
    p.teclas(kCarta, kCorrecao);
    p.tecla(kCarta, QStringLiteral("F2"));
  };
  ASSERT_TRUE(morrerNoPedido(QStringLiteral("envEvento"), [&] { escrever(QStringLiteral("1")); }));
  ASSERT_EQ(m_sefaz->notas().first().eventos.size(), 1);
  const QString protocolo =
      m_sefaz->notas().first().eventos[0].section(QStringLiteral("<nProt>"), -1).section(QStringLiteral("</nProt>"), 0, 0);
  const QString cartas = QStringLiteral("SELECT COUNT(*) || '|' || COALESCE(MAX(nrProtocolo), '-') FROM xml_emitidos WHERE "
                                        "dsCartaCorrecao = 'S' AND chaveacesso = :n");
  EXPECT_EQ(um(cartas, nfe.chave), QStringLiteral("0|-"));

  voltar();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(avisou(QStringLiteral("Carta de correção 1 da NF-e %1 registrada na SEFAZ (protocolo %2) e gravada na recuperação.")
                         .arg(numero, protocolo)))
      << m_avisos.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(um(cartas, nfe.chave), QStringLiteral("1|") + protocolo);
  EXPECT_TRUE(arquivo(QStringLiteral("CC-e"), numero).contains(protocolo));
  EXPECT_EQ(m_sefaz->servicosChamados().count(QStringLiteral("envEvento")), 1) << "sent once";
  voltar();
  if (HasFatalFailure()) return;
  EXPECT_EQ(um(cartas, nfe.chave), QStringLiteral("1|") + protocolo);

  // The next letter of the note takes sequence 2, from the authority's events, and is registered.
  escrever(QStringLiteral("2"));
  if (HasFatalFailure()) return;
  ASSERT_FALSE(ate(*m_programa, [&](const QJsonObject &) { return m_sefaz->notas().first().eventos.size() == 2; }).isEmpty());
  EXPECT_EQ(SefazSimulada::marcaDoEvento(m_sefaz->notas().first().eventos[1]), QStringLiteral("110110|2"));
}

void EventosMortosJornada::inutilizacaoMorta(int integrador) {
  const QString janela = entrarNaLoja(integrador);
  ASSERT_FALSE(janela.isEmpty());
  const QString ano = QDate::currentDate().toString(QStringLiteral("yy"));
  ASSERT_TRUE(morrerNoPedido(QStringLiteral("inutNFe"), [&] {
    abrir(janela, QStringLiteral("btnInulizar"), kInutilizacao);
    if (HasFatalFailure()) return;
    Programa &p = *m_programa;
    const auto em = [&](const char *campo, const QString &texto) {
      tabularAte(p, kInutilizacao, QString::fromLatin1(campo));
      p.teclas(kInutilizacao, texto);
    };
    em("EdtAno", ano);
    tabularAte(p, kInutilizacao, QStringLiteral("cbxModelo"));
    p.tecla(kInutilizacao, QStringLiteral("End"));  // "65"
    ASSERT_EQ(p.texto(kInutilizacao, QStringLiteral("cbxModelo")), QStringLiteral("65"));
    em("EdtInicial", QStringLiteral("5"));
    em("EdtFinal", QStringLiteral("5"));
    em("EdtJustificativa", QStringLiteral("NUMERO PULADO PELA ESTACAO"));
    p.tecla(kInutilizacao, QStringLiteral("F2"));
  }));
  const QString voidado = QStringLiteral("SELECT COUNT(*) || '|' || COALESCE(MAX(NRCOD_SIT), -1) FROM Lancto WHERE dsLancamento = '005' "
                                         "AND dsModelo = '65'");
  const QString auditoria = QStringLiteral("SELECT COUNT(*) FROM LogEventos WHERE dsEvento = 'Inutilização de NFC-e' AND dsLancamento = '5'");
  EXPECT_EQ(um(voidado), QStringLiteral("0|-1"));

  // No voiding consultation exists: the login asks the same again, which the authority answers 563 (voided).
  voltar();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(avisou(QStringLiteral("Inutilização da NFC-e 5 a 5 da série 1 confirmada pela SEFAZ e gravada na recuperação.")))
      << m_avisos.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(um(voidado), QStringLiteral("1|5"));
  EXPECT_EQ(um(auditoria), QStringLiteral("1"));
  EXPECT_EQ(m_sefaz->servicosChamados().count(QStringLiteral("inutNFe")), 2);
  voltar();
  if (HasFatalFailure()) return;
  EXPECT_FALSE(avisou(QStringLiteral("Inutilização da NFC-e"))) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(um(voidado), QStringLiteral("1|5"));
  EXPECT_EQ(um(auditoria), QStringLiteral("1"));
  EXPECT_EQ(m_sefaz->servicosChamados().count(QStringLiteral("inutNFe")), 2);
}

TEST_P(EventosMortosJornada, CancelamentoMortoConcluidoNoLoginPeloComponenteNFe) { cancelamentoMorto(2); }
TEST_P(EventosMortosJornada, CancelamentoMortoConcluidoNoLoginPeloComponenteFechado) { cancelamentoMorto(1); }
TEST_P(EventosMortosJornada, CartaDeCorrecaoMortaGravadaNoLoginPeloComponenteNFe) { cartaMorta(2); }
TEST_P(EventosMortosJornada, CartaDeCorrecaoMortaGravadaNoLoginPeloComponenteFechado) { cartaMorta(1); }
TEST_P(EventosMortosJornada, InutilizacaoMortaGravadaNoLoginPeloComponenteNFe) { inutilizacaoMorta(2); }
TEST_P(EventosMortosJornada, InutilizacaoMortaGravadaNoLoginPeloComponenteFechado) { inutilizacaoMorta(1); }

QUELVAR_BOTH_DATABASES(EventosMortosJornada);

}  // namespace
