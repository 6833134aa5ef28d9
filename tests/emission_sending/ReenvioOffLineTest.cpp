// NFC-e kept off-line sent later, against the authority double over loopback HTTPS on both databases:
// the stored signed note goes as it is, the protocol lands in the header and the issued-XML row, and a
// note the authority refuses stays pending; the runs' messages as the operator sees them.
#include "../domain_schema/EsquemaTestSupport.h"
#include "AmbienteEmissao.h"
#include "emission/sending/ReenvioOffLine.h"
#include "nfe/component/NotasFiscais.h"
#include "platform/ui/testing/ScriptedMessageService.h"

using namespace quelvar::testsupport;
using emissaoteste::Estacao;

namespace {

class ReenvioOffLineTest : public testdominio::BancoMigrado {
 protected:
  void SetUp() override {
    BancoMigrado::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    VendaSimulada::criarTabelas(conn());
  }

  // One NFC-e issued off-line by the sending job, stored as the save keeps it.
  QString guardarOffLine(Estacao& s, int cdPessoa) {
    s.estado.nfceOffline = true;
    EXPECT_TRUE(s.confirmar());
    auto q = conn().query(QStringLiteral(
        "INSERT INTO xml_emitidos (dsLancamento, cdPessoa, dsStatus, dsModelo, dtemissao, chaveacesso, nrCod_Sit, arquivo) "
        "VALUES (:l, :p, 'E', '65', :d, :k, 0, :x)"));
    q.bind(QStringLiteral("l"), s.numero).bind(QStringLiteral("p"), cdPessoa).bind(QStringLiteral("d"), QDateTime::currentDateTime());
    q.bind(QStringLiteral("k"), s.estado.chaveAcessoNF).bind(QStringLiteral("x"), s.estado.xmlAutorizadoNF).exec();
    auto l = conn().query(QStringLiteral("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dsModelo) VALUES (:l, :p, 'E', '65')"));
    l.bind(QStringLiteral("l"), s.numero).bind(QStringLiteral("p"), cdPessoa).exec();
    return s.estado.chaveAcessoNF;
  }
  QString protocolo(const QString& tabela, const QString& lancamento) {
    return conn()
        .query(QStringLiteral("SELECT nrProtocolo FROM %1 WHERE dsLancamento = :l").arg(tabela))
        .bind(QStringLiteral("l"), lancamento)
        .scalar()
        .toString();
  }

  EmissaoComponente e;
  ui::testing::ScriptedMessageService mensagens;
};

TEST_P(ReenvioOffLineTest, SemPendentesSoAvisaNoManual) {
  Estacao s(conn(), e, 65);
  ReenvioOffLine r(conn(), s.estado, s.cfg, s.transmissor, s.programa.path(), QStringLiteral("SP"));
  r.ReenviarNFCeOffLine(false);
  mensagens.expectMessage(ui::Button::Ok)
      .text(QStringLiteral("Não foi encontrado nenhuma nota off-line na base de dados!"))
      .caption(QStringLiteral("Aviso"));
  r.ReenviarNFCeOffLine(true);
  EXPECT_EQ(e.sefaz.pedidosRecebidos(), 0);
}

TEST_P(ReenvioOffLineTest, AutorizadaComOsBytesGuardadosERejeitadaContinuaPendente) {
  Estacao s(conn(), e, 65);
  const QString primeira = guardarOffLine(s, 7);
  s.estado.cancelarTela();
  const QString segunda = guardarOffLine(s, 7);
  ASSERT_EQ(primeira.mid(34, 1), QStringLiteral("9"));
  const QString guardada = conn().query(QStringLiteral("SELECT arquivo FROM xml_emitidos WHERE dsLancamento = '1'")).scalar().toString();

  // Automatic run with two pending notes: only pointed at the menu command.
  ReenvioOffLine r(conn(), s.estado, s.cfg, s.transmissor, s.programa.path(), QStringLiteral("SP"));
  mensagens.expectMessage(ui::Button::Ok).textContains(QStringLiteral("Reenviar NFC-e off-line."));
  r.ReenviarNFCeOffLine(false);
  EXPECT_EQ(e.sefaz.pedidosRecebidos(), 0);

  // Manual run: the first goes, the second is refused and stays pending; no success message.
  e.sefaz.roteirizar(SefazSimulada::Servico::Autorizacao, 100);
  e.sefaz.roteirizar(SefazSimulada::Servico::Autorizacao, 539);
  mensagens.expectMessage(ui::Button::Ok).textContains(QStringLiteral("NFC-e: 2"));
  mensagens.expectMessage(ui::Button::Ok).textContains(QStringLiteral("continuam pendentes"));
  r.ReenviarNFCeOffLine(true);
  ASSERT_EQ(e.sefaz.notas().size(), 1);
  const SefazSimulada::Nota n = e.sefaz.notas().first();
  EXPECT_EQ(n.chave, primeira);
  EXPECT_EQ(protocolo(QStringLiteral("Lancto"), QStringLiteral("1")), n.nProt);
  EXPECT_EQ(protocolo(QStringLiteral("xml_emitidos"), QStringLiteral("1")), n.nProt);
  EXPECT_TRUE(protocolo(QStringLiteral("xml_emitidos"), QStringLiteral("2")).isEmpty());
  EXPECT_TRUE(protocolo(QStringLiteral("Lancto"), QStringLiteral("2")).isEmpty());
  // The stored bytes went: the digest the printed QR code carries is the authorised one.
  const auto digest = [](const QString& xml) {
    const qsizetype i = xml.indexOf(QStringLiteral("<DigestValue>"));
    return xml.mid(i, xml.indexOf(QStringLiteral("</DigestValue>"), i) - i);
  };
  EXPECT_EQ(digest(QString::fromUtf8(n.xml)), digest(guardada));
  const QString arquivo = conn().query(QStringLiteral("SELECT arquivo FROM xml_emitidos WHERE dsLancamento = '1'")).scalar().toString();
  EXPECT_TRUE(arquivo.contains(QStringLiteral("<nfeProc")));
  EXPECT_FALSE(arquivo.contains(QStringLiteral("<?xml")));
  EXPECT_EQ(conn().query(QStringLiteral("SELECT nrCod_Sit FROM xml_emitidos WHERE dsLancamento = '1'")).scalar().toInt(), 0);
  (void)segunda;
}

// An off-line NFC-e from the issued documents, rebuilt with today's product: through the closed component
// the rebuilt note is signed again and sent; through the NF-e component the stored bytes go. A product
// no longer registered stops it before anything is sent.
TEST_P(ReenvioOffLineTest, RecarregadaComOProdutoDeHojeEEnviadaPorCadaComponente) {
  RegrasRecarga regras;
  bool registrado = false;
  regras.produto = [&](const QString&) -> std::optional<ProdutoRecarga> {
    if (!registrado) return std::nullopt;
    return ProdutoRecarga{QStringLiteral("SEM GTIN"), QStringLiteral("PRODUTO DE HOJE"), QStringLiteral("10063021"),
                          QStringLiteral("5102"), QString(), QStringLiteral("UN")};
  };
  for (const int dll : {1, 2}) {
    SCOPED_TRACE(dll);
    Estacao s(conn(), e, 65, dll);
    const QString chave = guardarOffLine(s, 7);
    // The sale saves its number with at least three digits.
    const QString numero = s.numero.rightJustified(3, QLatin1Char('0'));
    for (const char* tabela : {"Lancto", "xml_emitidos"})
      conn().query(QStringLiteral("UPDATE %1 SET dsLancamento = :n WHERE dsLancamento = :l").arg(QLatin1String(tabela)))
          .bind(QStringLiteral("n"), numero).bind(QStringLiteral("l"), s.numero).exec();
    const QString guardada =
        conn().query(QStringLiteral("SELECT arquivo FROM xml_emitidos WHERE chaveacesso = :k")).bind(QStringLiteral("k"), chave).scalar().toString();
    ReenvioOffLine r(conn(), s.estado, s.cfg, s.transmissor, s.programa.path(), QStringLiteral("SP"));

    registrado = false;
    const int antes = e.sefaz.pedidosRecebidos();
    mensagens.expectMessage(ui::Button::Ok).text(QStringLiteral("Ocorreu um erro ao enviar a NFC-e off-line.")).caption(QStringLiteral("Erro"));
    EXPECT_FALSE(r.carregarNFCeOffLine(guardada, chave, 7, regras, dll == 2));
    mensagens.verify();
    EXPECT_EQ(e.sefaz.pedidosRecebidos(), antes);

    registrado = true;
    ASSERT_TRUE(r.carregarNFCeOffLine(guardada, chave, 7, regras, dll == 2));
    SefazSimulada::Nota n;
    for (const auto& x : e.sefaz.notas())
      if (x.chave == chave) n = x;
    ASSERT_FALSE(n.nProt.isEmpty()) << "the double never authorised the note";
    EXPECT_EQ(protocolo(QStringLiteral("Lancto"), numero), n.nProt);
    EXPECT_EQ(protocolo(QStringLiteral("xml_emitidos"), numero), n.nProt);
    EXPECT_EQ(QString::fromUtf8(n.xml).contains(QStringLiteral("PRODUTO DE HOJE")), dll == 1) << n.xml.left(600).toStdString();
    if (dll == 2) {
      EXPECT_TRUE(guardada.contains(QString::fromUtf8(n.xml).section(QStringLiteral("<DigestValue>"), 1, 1).section(u'<', 0, 0)));
    }
    s.estado.cancelarTela();
  }
}

QUELVAR_BOTH_DATABASES(ReenvioOffLineTest);

}  // namespace
