// "Gerar xml NFC-e contingência off line" from the issued-note list, by keys and clicks on both
// databases: an off-line NFC-e whose XML is empty is made again from its sale rows on a recording
// counter, its earlier keys consulted first at the authority double over loopback HTTPS. A key the
// double holds, or sale rows the note cannot be made from, stop it with nothing written.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include "documents/issued/TFrmConsultaNFe.h"
#include "documents_issued/NotasEmitidasFixture.h"
#include "emission/saving/DiarioEmissao.h"
#include "emission/sending/TransmissorFxNFe.h"
#include "emission/state/EstadoEmissao.h"
#include "platform/nfeutil/NFeUtil.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "platform_nfeutil/InstalacaoUtil.h"
#include "windows/Operador.h"

namespace {

using namespace quelvar::testsupport;
using ui::Button;

// The main form's counter as the regeneration drives it, recorded; the note it "builds" is one signed
// with the shop's certificate.
class BalcaoGravado : public BalcaoRegeracao {
 public:
  bool livre() const override { return vazio; }
  void iniciarNFCe(const DestinatarioRegerado& d) override {
    passos << QStringLiteral("NFC-e %1 %2 %3 %4").arg(d.codigo).arg(d.nome, d.cpfCnpj, d.vendedor);
  }
  bool adicionarItem(const ItemRegerado& i) override {
    passos << QStringLiteral("item %1 %2 %3 %4 %5 %6 %7 %8")
                  .arg(i.codigoProduto, i.descricao, i.unidade, i.quantidade, i.precoUnitario, i.CFOP, i.cstIcms, i.NCM);
    return aceitarItens;
  }
  void definirPagamentos(const PagamentosRegerados& p) override {
    auto t = [](const std::optional<Currency>& v) { return v ? v->toString(2, false) : QStringLiteral("-"); };
    passos << QStringLiteral("pagamento %1 %2 %3").arg(t(p.dinheiro), t(p.cheque), t(p.credito));
  }
  NotaRegerada montar(const QString& numero) override {
    passos << QStringLiteral("montar ") + numero;
    if (aoMontar) aoMontar();
    return nota;
  }
  void abandonar() override { passos << QStringLiteral("abandonar"); }

  bool vazio = true, aceitarItens = true;
  std::function<void()> aoMontar;
  NotaRegerada nota;
  QStringList passos;
};

class RegeracaoNFCeTest : public notasemitidas::Base {
 protected:
  void SetUp() override {
    notasemitidas::Base::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    configurar(nfe, i.pasta.path(), i.e.server->url());
    inserirNotas();  // 120/65 off-line, its XML empty
    exec(QStringLiteral("UPDATE xml_emitidos SET chaveacesso = :c WHERE dsLancamento = '120' AND dsModelo = '65'"), kAnterior);
    exec(QStringLiteral("INSERT INTO Cliente (cdPessoa) VALUES (1)"));
    exec(QStringLiteral("INSERT INTO P_Fisica (cdPessoa, dsCPF) VALUES (1, '52998224725')"));
    exec(QStringLiteral("INSERT INTO ClFiscal (cdCodigo, cdClassificacao) VALUES (7, '09012100')"));
    exec(QStringLiteral("INSERT INTO Produto (cdProduto, nmProduto, dsProdutoNota, dsUnidade, cdClassificacaoFiscal) VALUES "
                        "(101, 'CAFE', 'CAFE 500G', 'UN', 7)"));
    exec(QStringLiteral("INSERT INTO Produto (cdProduto, nmProduto, dsProdutoNota, dsUnidade, cdClassificacaoFiscal) VALUES "
                        "(102, 'ACUCAR', 'ACUCAR 1KG', 'KG', 7)"));
    exec(QStringLiteral("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dsModelo, dsSerie, NRCHVACESSO) VALUES "
                        "('120', 1, 'E', '65', '1', :c)"), kAnterior);
    item(101, 2, 5.25);
    item(102, 1.5, 6.67);
    for (const auto& [texto, valor] : {std::pair{"Cartão Crédito", "12.00"}, std::pair{"Dinheiro", "8.50"}, std::pair{"Crediário", "0.00"}})
      exec(QStringLiteral("INSERT INTO Caixa (dsLancamento, cdPessoa, dsStatus, dsExtenso, vlValor) VALUES ('120', 1, 'E', :t, %1)")
               .arg(QLatin1String(valor)),
           QString::fromUtf8(texto));
    balcao.nota = {i.assinada(121), chave(121), QString()};
    a.conexao = &conn();
    a.pastaPrograma = pasta.path();
    a.hoje = [] { return QDate(2024, 5, 31); };
    a.balcao = [this] { return &balcao; };
    a.consultarChave = [this](const QString& ch) {
      consultadas << ch;
      TransmissorFxNFe t(nfe, pasta.path());
      EstadoEmissao e;
      const RespostaConsulta r = t.consultarChave(e, QStringLiteral("SP"), ch);
      return SituacaoChave{r.respondeu, r.cStat, r.motivo};
    };
    // The stored note to the double, as the off-line resend transmits it.
    a.carregarNFCeOffLine = [this](const QString& xml, const QString& ch, int pessoa) {
      enviados << ch + QLatin1Char(' ') + QString::number(pessoa);
      // What a crash right now would leave: the journal and the rows under the key being sent.
      antesDoEnvio = conn().query(QStringLiteral("SELECT dsEstado FROM DiarioEmissao WHERE nrChave = :c")).bind(QStringLiteral("c"), ch)
                         .scalar().toString() + QLatin1Char(' ') + gravado().chave;
      QString msg, motivo, protocolo, dh, enviado, autorizado;
      return CoUtil::Create()->EnviaNFeSinc2G(QStringLiteral("SP"), xml, pki().cliente.serial, QStringLiteral("4.00"), {}, {}, {}, msg,
                                              motivo, protocolo, dh, enviado, autorizado) == 100;
    };
  }
  void exec(const QString& sql, const QString& valor) {
    db::Query q(conn(), sql);
    if (sql.contains(QLatin1String(":c"))) q.bind(QStringLiteral("c"), valor);
    if (sql.contains(QLatin1String(":t"))) q.bind(QStringLiteral("t"), valor);
    q.exec();
  }
  using notasemitidas::Base::exec;
  void item(int produto, double quantidade, double preco) {
    db::Query q(conn(), QStringLiteral("INSERT INTO IteLcto (dsLancamento, cdPessoa, dsStatus, cdProduto, nrQtd, vlUnitario, dsCfop, dsCST) "
                                       "VALUES ('120', 1, 'E', :p, :q, :v, '5102', '0102')"));
    q.bind(QStringLiteral("p"), produto).bind(QStringLiteral("q"), quantidade).bind(QStringLiteral("v"), preco).exec();
  }
  // The note of that number authorised at the double; its key.
  QString autorizada(int n) {
    QString msg, motivo, protocolo, dh, enviado, autorizado;
    EXPECT_EQ(CoUtil::Create()->EnviaNFeSinc2G(QStringLiteral("SP"), i.assinada(n), pki().cliente.serial, QStringLiteral("4.00"), {}, {},
                                               {}, msg, motivo, protocolo, dh, enviado, autorizado),
              100)
        << msg.toStdString();
    return chave(n);
  }
  // The list of May, the off-line NFC-e 120 selected, then the entry chosen from the quick menu by the keys.
  void gerar() {
    auto j = std::make_unique<TFrmConsultaNFe>(nullptr, a);
    operador::mostrar(*j);
    operador::clicar(j->EdtPesquisa);
    operador::digitar(QStringLiteral("120"));
    operador::teclar(Qt::Key_Return);
    int linha = -1;
    for (size_t k = 0; k < j->linhas().size(); ++k)
      if (j->linhas()[k].modelo == QLatin1String("65")) linha = static_cast<int>(k);
    ASSERT_GE(linha, 0);
    const QRect r = j->DBGrid1->visualRect(j->DBGrid1->model()->index(linha, 0));
    QTest::mouseClick(j->DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(j->GerarxmlNFCecongingnciaoffline1->text(), "Gerar xml NFC-e contingência off line");
    EXPECT_EQ(j->GerarxmlNFCecongingnciaoffline1->toolTip(),
              "Utilizar quando o xml da NFC-e em congingencia offline estiver em branco. Será gerado um novo XML e a nota será "
              "reenviada para a SEFAZ.");
    operador::clicar(j->SpeedButton2);
    ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 60000));
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    const int n = static_cast<int>(popup->actions().indexOf(j->GerarxmlNFCecongingnciaoffline1));
    ASSERT_GE(n, 0);
    for (int k = 0; k <= n; ++k) QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    roteiro.verify();
  }
  struct Gravado {
    QString chave, arquivo, chaveLancto;
    int diario = 0;
  };
  Gravado gravado() {
    Gravado g;
    db::Query x(conn(), QStringLiteral("SELECT chaveacesso, arquivo FROM xml_emitidos WHERE dsLancamento = '120' AND dsModelo = '65'"));
    x.exec();
    if (x.next()) {
      g.chave = x.text(QStringLiteral("chaveacesso"));
      g.arquivo = x.text(QStringLiteral("arquivo"));
    }
    db::Query l(conn(), QStringLiteral("SELECT NRCHVACESSO FROM Lancto WHERE dsLancamento = '120'"));
    l.exec();
    if (l.next()) g.chaveLancto = l.text(QStringLiteral("NRCHVACESSO"));
    db::Query d(conn(), QStringLiteral("SELECT COUNT(*) FROM DiarioEmissao"));
    g.diario = d.scalar().toInt();
    return g;
  }
  void nadaGravado() {
    const Gravado g = gravado();
    EXPECT_EQ(g.chave, kAnterior);
    EXPECT_TRUE(g.arquivo.isEmpty());
    EXPECT_EQ(g.chaveLancto, kAnterior);
    EXPECT_EQ(g.diario, 0);
    EXPECT_TRUE(enviados.isEmpty());
  }

  // An earlier key of the number that never reached the double.
  const QString kAnterior = chave(500);
  Instalacao i;
  TFxNFe nfe;
  QTemporaryDir pasta;
  AmbienteConsultaNFe a;
  BalcaoGravado balcao;
  ui::testing::ScriptedMessageService roteiro;
  QStringList consultadas, enviados;
  QString antesDoEnvio;
};

// Never at the authority: the sale's items and payments go on the counter (the card and the cash rows
// as one cash part of the later value), the note built under number 120 is stored with its new key and
// journalled, then sent; the double holds it authorised and the counter is cleared.
TEST_P(RegeracaoNFCeTest, AKeyTheAuthorityLacksGivesTheNumberANewKeyThatIsSent) {
  roteiro.expectMessage(Button::Ok).text("Nfc-e enviada com sucesso.").caption("Aviso").icon(ui::Icon::Information);
  gerar();
  if (HasFatalFailure()) return;
  EXPECT_EQ(consultadas, QStringList{kAnterior});
  EXPECT_EQ(balcao.passos, (QStringList{"NFC-e 1 MARIA SILVA 52998224725 1", "item 101 CAFE 500G UN 2,0000 5,2500 5102 0102 09012100",
                                        "item 102 ACUCAR 1KG KG 1,5000 6,6700 5102 0102 09012100", "pagamento 8,50 - 0,00",
                                        "montar 120", "abandonar"}))
      << balcao.passos.join(" | ").toStdString();
  const QString nova = chave(121);
  EXPECT_EQ(enviados, QStringList{nova + " 1"});
  EXPECT_EQ(antesDoEnvio, "contingencia " + nova);
  const Gravado g = gravado();
  EXPECT_EQ(g.chave, nova);
  EXPECT_EQ(g.arquivo, balcao.nota.xml);
  EXPECT_EQ(g.chaveLancto, nova);
  bool naSefaz = false;
  for (const SefazSimulada::Nota& n : i.e.sefaz.notas()) naSefaz = naSefaz || (n.chave == nova && n.cStat == 100);
  EXPECT_TRUE(naSefaz);
  EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DiarioEmissao")), 1);
  const qint64 id = conn().query(QStringLiteral("SELECT MAX(cdDiario) FROM DiarioEmissao WHERE dsModelo = '65' AND nrNota = '120'"))
                        .scalar().toLongLong();
  const std::optional<LinhaDiario> diario = DiarioEmissao(conn(), DiarioEmissao::estacaoDaPasta(pasta.path())).linha(id);
  ASSERT_TRUE(diario);
  EXPECT_EQ(diario->estado, EstadoDiario::Gravado);
  EXPECT_EQ(diario->chave, nova);
  EXPECT_EQ(diario->modoEmissao, 9);
  EXPECT_EQ(diario->xmlAssinado, balcao.nota.xml);

  // Its XML is there now: a second time the guard refuses.
  roteiro.expectMessage(Button::Ok).text("Esse lancamento já possui xml, ou modelo diferente de 65").caption("Atenção");
  gerar();
}

// The number's earlier key stands authorised at the double: the number keeps it, nothing is made again.
TEST_P(RegeracaoNFCeTest, AnEarlierKeyAuthorisedAtTheAuthorityStopsIt) {
  const QString anterior = autorizada(500);
  ASSERT_EQ(anterior, kAnterior);
  roteiro.expectMessage(Button::Ok).text("Esse lancamento já possui xml, ou modelo diferente de 65").caption("Atenção").icon(ui::Icon::Warning);
  gerar();
  if (HasFatalFailure()) return;
  EXPECT_EQ(consultadas, QStringList{kAnterior});
  EXPECT_TRUE(balcao.passos.isEmpty()) << balcao.passos.join(" | ").toStdString();
  nadaGravado();
}

// Sale rows the note cannot be made from, or a number that cannot be proven free: the Portuguese
// message, no counter touched, nothing stored or journalled, nothing sent. Each case changes the rows
// and puts them back.
struct CasoRecusa {
  const char* nome;
  QStringList fazer, desfazer;
  const char* mensagem;  // its start
  bool consulta;         // the authority is asked before the refusal
  bool balcaoOcupado = false;
};

TEST_P(RegeracaoNFCeTest, RowsTheNoteCannotBeMadeFromWriteNothing) {
  const std::vector<CasoRecusa> casos = {
      {"XML presente", {"UPDATE xml_emitidos SET arquivo = '<NFe/>' WHERE dsLancamento = '120' AND dsModelo = '65'"},
       {"UPDATE xml_emitidos SET arquivo = '' WHERE dsLancamento = '120' AND dsModelo = '65'"}, "Esse lancamento já possui xml, ou", false},
      {"cliente sem cadastro", {"DELETE FROM Cliente WHERE cdPessoa = 1"}, {"INSERT INTO Cliente (cdPessoa) VALUES (1)"},
       "Esse lancamento já possui xml.", false},
      {"sem itens", {"UPDATE IteLcto SET dsLancamento = '121'"}, {"UPDATE IteLcto SET dsLancamento = '120'"}, "Lancamento não encontrado", false},
      {"produto apagado", {"UPDATE IteLcto SET cdProduto = 999 WHERE cdProduto = 102"}, {"UPDATE IteLcto SET cdProduto = 102 WHERE cdProduto = 999"},
       "O lançamento 120 tem 2 itens gravados, mas só 1 com produto e classificação fiscal cadastrados.", false},
      {"quantidade zero", {"UPDATE IteLcto SET nrQtd = 0 WHERE cdProduto = 102"}, {"UPDATE IteLcto SET nrQtd = 1.5 WHERE cdProduto = 102"},
       "O lançamento 120 tem um item do produto 102 com quantidade ou preço inválido.", false},
      {"sem chave", {"UPDATE xml_emitidos SET chaveacesso = '' WHERE dsLancamento = '120'", "UPDATE Lancto SET NRCHVACESSO = NULL"},
       {"UPDATE xml_emitidos SET chaveacesso = '" + chave(500) + "' WHERE dsLancamento = '120'",
        "UPDATE Lancto SET NRCHVACESSO = '" + chave(500) + "'"},
       "A NFC-e 120 não tem chave de acesso gravada", false},
      {"diário em andamento",
       {"INSERT INTO DiarioEmissao (dsEstacao, dsModelo, dsSerie, nrNota, tpAmb, nrModoEmissao, dsEstado, nrChave) VALUES "
        "('outra', '65', '1', '120', 2, 1, 'enviando', '" + chave(500) + "')"},
       {"DELETE FROM DiarioEmissao"}, "A NFC-e 120 ainda está em andamento no diário de emissão (enviando).", false},
      {"número inutilizado",
       {"INSERT INTO DiarioEmissao (dsEstacao, dsModelo, dsSerie, nrNota, tpAmb, nrModoEmissao, dsEstado) VALUES "
        "('outra', '65', '1', '120', 2, 1, 'inutilizado')"},
       {"DELETE FROM DiarioEmissao"}, "O número da NFC-e 120 foi inutilizado na SEFAZ, ou será.", false},
      {"venda na tela", {}, {}, "Há uma venda em andamento na tela principal.", false, true},
  };
  for (const CasoRecusa& c : casos) {
    SCOPED_TRACE(c.nome);
    for (const QString& sql : c.fazer) exec(sql);
    balcao.vazio = !c.balcaoOcupado;
    roteiro.expectMessage(Button::Ok).textContains(QString::fromUtf8(c.mensagem)).caption("Atenção");
    gerar();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(balcao.passos.isEmpty()) << balcao.passos.join(" | ").toStdString();
    EXPECT_EQ(consultadas.isEmpty(), !c.consulta);
    for (const QString& sql : c.desfazer) exec(sql);
    nadaGravado();
  }
  balcao.vazio = true;

  // The authority answers something else than "not found": nothing is proven, nothing is made.
  i.e.sefaz.roteirizar(SefazSimulada::Servico::Consulta, 656);
  roteiro.expectMessage(Button::Ok).textContains("Não foi possível confirmar na SEFAZ que a chave " + chave(500) +
                                                 " não foi autorizada: 656").caption("Atenção");
  gerar();
  if (HasFatalFailure()) return;
  EXPECT_EQ(consultadas, QStringList{chave(500)});
  EXPECT_TRUE(balcao.passos.isEmpty());
  nadaGravado();
  // An item the counter's entry refuses: the counter is cleared again, nothing stored.
  consultadas.clear();
  balcao.aceitarItens = false;
  gerar();
  if (HasFatalFailure()) return;
  EXPECT_EQ(balcao.passos.size(), 3) << balcao.passos.join(" | ").toStdString();
  EXPECT_EQ(balcao.passos.last(), "abandonar");
  nadaGravado();
}

// The sale header refuses the new key: the issued-XML row and the journal row of the same commit are
// rolled back with it, nothing is sent and the counter is cleared.
TEST_P(RegeracaoNFCeTest, AFailedStoreRollsTheJournalBackAndSendsNothing) {
  if (GetParam() == db::Driver::SQLite) {
    exec(QStringLiteral("CREATE TRIGGER falhaLancto BEFORE UPDATE ON Lancto BEGIN SELECT RAISE(ABORT, 'falha de teste'); END"));
  } else {
    exec(QStringLiteral("CREATE FUNCTION falha_lancto() RETURNS trigger AS $f$ BEGIN RAISE EXCEPTION 'falha de teste'; END $f$ "
                        "LANGUAGE plpgsql"));
    exec(QStringLiteral("CREATE TRIGGER falhaLancto BEFORE UPDATE ON Lancto FOR EACH ROW EXECUTE FUNCTION falha_lancto()"));
  }
  roteiro.expectMessage(Button::Ok).text("Ocorreu algum erro ao enviar essa Nfc-e.").caption("Aviso").icon(ui::Icon::Warning);
  gerar();
  if (HasFatalFailure()) return;
  EXPECT_EQ(balcao.passos.last(), "abandonar");
  nadaGravado();
}

// Another station stored the note again while this one was building it: under the lock the row is no
// longer empty, so the guard refuses and this note is neither stored, journalled nor sent.
TEST_P(RegeracaoNFCeTest, ANoteMadeMeanwhileByAnotherStationIsNotStoredAgain) {
  balcao.aoMontar = [this] { exec(QStringLiteral("UPDATE xml_emitidos SET arquivo = '<NFe/>' WHERE dsLancamento = '120' AND dsModelo = '65'")); };
  roteiro.expectMessage(Button::Ok).text("Esse lancamento já possui xml, ou modelo diferente de 65").caption("Atenção");
  gerar();
  if (HasFatalFailure()) return;
  EXPECT_EQ(balcao.passos.last(), "abandonar");
  EXPECT_EQ(gravado().chave, kAnterior);
  EXPECT_EQ(gravado().arquivo, "<NFe/>");
  EXPECT_EQ(gravado().diario, 0);
  EXPECT_TRUE(enviados.isEmpty());
}

QUELVAR_BOTH_DATABASES(RegeracaoNFCeTest);

}  // namespace
