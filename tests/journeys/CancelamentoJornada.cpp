// Journey: an NFC-e sold at the counter and authorised by the double is cancelled from the other
// options (F9, "Cancelar NF, NFC, NFS...", right 616), on either back-end: the kind and number typed,
// F3, the justification, F2. The cancellation event lands in the double's store, the sale's rows are
// cancelled with the event's protocol and XML, the stock is back, both copies of the answer are in
// their month folders and the audit row is written.
#include "journeys/LojaJornada.h"

#include <QFile>

namespace {

using namespace jornada;

const QString kOpcoes = QStringLiteral("Outras opções");
const QString kCancelamento = QStringLiteral("Cancelamento de notas emitidas pelo sistema");
const QString kJustificativa = QStringLiteral("VENDA REGISTRADA EM DUPLICIDADE");

class CancelamentoJornada : public LojaJornada {
public:
  // From the sale screen: F9, the cancellation entry, the NFC-e of that number found and cancelled.
  void cancelar(const QString &janela, const QString &numero) {
    Programa &p = *m_programa;
    p.tecla(janela, QStringLiteral("F9"));
    p.esperarJanela(kOpcoes);
    ASSERT_EQ(tabularAte(p, kOpcoes, QStringLiteral("BitBtn4"))[QStringLiteral("foco")].toString(), QStringLiteral("BitBtn4"));
    p.tecla(kOpcoes, QStringLiteral("Space"));
    EXPECT_EQ(p.esperarJanela(kCancelamento)[QStringLiteral("foco")].toString(), QStringLiteral("cbbTipo"));
    p.tecla(kCancelamento, QStringLiteral("Home"));  // "NFC-e"
    p.tecla(kCancelamento, QStringLiteral("Tab"));
    p.teclas(kCancelamento, numero);
    p.tecla(kCancelamento, QStringLiteral("F3"));
    ASSERT_TRUE(esperarFoco(p, kCancelamento, QStringLiteral("edtJustificativa"))) << m_avisos.join(QStringLiteral(" | ")).toStdString();
    p.teclas(kCancelamento, kJustificativa);
    p.tecla(kCancelamento, QStringLiteral("F2"));
    // The cash sale's instalment was paid at once: the question is answered "Sim".
    const QJsonObject pergunta = ate(p, [](const QJsonObject &o) {
      return o[QStringLiteral("classe")].toString() == QStringLiteral("QMessageBox") &&
             o[QStringLiteral("texto")].toString().contains(QStringLiteral("parcelas quitadas"));
    });
    ASSERT_FALSE(pergunta.isEmpty());
    m_respondidas.insert(pergunta[QStringLiteral("serie")].toInt());
    p.tecla(pergunta[QStringLiteral("titulo")].toString(), QStringLiteral("S"));
    ASSERT_FALSE(ate(p, [this](const QJsonObject &o) {
                   return o[QStringLiteral("titulo")].toString() == kCancelamento &&
                          m_avisos.contains(QStringLiteral("Nota fiscal cancelada com sucesso!"));
                 }).isEmpty());
    EXPECT_TRUE(m_avisos.contains(QStringLiteral("Cancelamento homologado com sucesso na SEFAZ.")))
        << m_avisos.join(QStringLiteral(" | ")).toStdString();
  }

  void conferirCancelamento(const QString &numero) {
    const QList<SefazSimulada::Nota> notas = m_sefaz->notas();
    ASSERT_EQ(notas.size(), 1);
    const SefazSimulada::Nota &nota = notas.first();
    EXPECT_EQ(nota.cStat, 101);
    ASSERT_EQ(nota.eventos.size(), 1);
    EXPECT_TRUE(nota.eventos[0].contains(QStringLiteral("<tpEvento>110111</tpEvento>")));
    EXPECT_TRUE(nota.eventos[0].contains(QStringLiteral("<xJust>") + kJustificativa + QStringLiteral("</xJust>")));
    const QString protocolo = nota.eventos[0].section(QStringLiteral("<nProt>"), -1).section(QStringLiteral("</nProt>"), 0, 0);

    db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
    c.open();
    const auto um = [&c, &numero](const QString &sql) { return c.query(sql).bind(QStringLiteral("n"), numero).scalar().toString(); };
    EXPECT_EQ(um(QStringLiteral("SELECT dsCancelado || '|' || NRCOD_SIT || '|' || dsObs FROM Lancto WHERE dsLancamento = :n")),
              QStringLiteral("S|2|") + kJustificativa);
    EXPECT_EQ(um(QStringLiteral("SELECT dsCancelado || '|' || nrCod_Sit || '|' || nrProtocoloCanc FROM xml_emitidos WHERE "
                                "dsLancamento = :n")),
              QStringLiteral("S|2|") + protocolo);
    EXPECT_TRUE(um(QStringLiteral("SELECT arquivoCanc FROM xml_emitidos WHERE dsLancamento = :n")).contains(QStringLiteral("110111")));
    EXPECT_EQ(um(QStringLiteral("SELECT COUNT(*) FROM Caixa WHERE dsLancamento = :n")), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(c.query(QStringLiteral("SELECT nrQtdReal FROM Produto WHERE cdProduto = 1")).scalar().toDouble(), 100);
    EXPECT_EQ(um(QStringLiteral("SELECT COUNT(*) FROM LogEventos WHERE cdOpcao = '9' AND dsLancamento = :n AND dsEvento LIKE "
                                "'Cancelamento de NFC-e, dest. %'")),
              QStringLiteral("1"));
    // The administrator cancelled on their own right: the audit row names them.
    EXPECT_EQ(um(QStringLiteral("SELECT L.cdUsuario FROM LogEventos L, Senha S WHERE L.cdOpcao = '9' AND L.dsLancamento = :n AND "
                                "S.dsNome = 'ADMIN' AND S.cdPessoa = L.cdUsuario")),
              QStringLiteral("1"));
    const QString mes = QDate::currentDate().toString(QStringLiteral("MM-yyyy"));
    for (const char *pasta : {"Cancelamentos", "Distribuição"}) {
      QFile f(QDir(m_dados).filePath(QStringLiteral("Nota Fiscal Eletrônica/%1/%2/%3.xml").arg(QString::fromUtf8(pasta), mes, numero)));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
      EXPECT_TRUE(f.readAll().contains(protocolo.toUtf8()));
    }
  }

  void cancelarNoBalcao(int integrador) {
    const QString janela = entrarNaLoja(integrador);
    ASSERT_FALSE(janela.isEmpty());
    venderNoBalcao(janela);
    conferirNota(QStringLiteral("65"), 1);
    if (HasFatalFailure()) return;
    const QString numero = QStringLiteral("%1").arg(m_sefaz->notas().first().numero, 3, 10, QLatin1Char('0'));
    cancelar(janela, numero);
    if (HasFatalFailure()) return;
    conferirCancelamento(numero);
  }
};

TEST_P(CancelamentoJornada, NFCeSoldAtTheCounterIsCancelledFromTheOtherOptions) { cancelarNoBalcao(2); }

TEST_P(CancelamentoJornada, NFCeIsCancelledThroughTheClosedComponent) { cancelarNoBalcao(1); }

QUELVAR_BOTH_DATABASES(CancelamentoJornada);

}  // namespace
