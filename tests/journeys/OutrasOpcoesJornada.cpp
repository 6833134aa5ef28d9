// Journey: the other-options window from the counter's F9. The sample customer owes one instalment of
// 100,00 (put in the shop's data while the login waits, as the ERP would leave it); the operator opens
// the settlement window from the options, takes the customer, ticks every line and pays it in cash,
// then supplies the cash with 50,00. Both land in the database: receipt, instalment, cash and movements.
#include "journeys/JornadaComCertificado.h"

#include "platform/core/ArquivoIni.h"
#include "platform/db/Query.h"
#include "testsupport/impressora/DecodificadorEscPos.h"
#include "testsupport/impressora/ImpressoraDeTeste.h"

namespace {

using namespace jornada;

// Settles instalments, supplies the till and closes it through the other-options window, then
// reads the database and the printed roll to see what was recorded. Each test starts the program
// on its own folder, completes the first access, adds any data it needs before the login and then
// opens the options with F9. The static helpers hand over to one another through that window:
// baixarTudo and suprir start from it, and responderAte answers boxes until it is ready again. The
// boxes answered are collected in `vistos`, which explains failures and is itself checked in one
// test.
const QString kOpcoes = QStringLiteral("Outras opções");
const QString kBaixa = QStringLiteral("Baixa de documentos");
const QString kSuprimento = QStringLiteral("Suprimento de caixa");

class OutrasOpcoesJornada : public PastaNova {
protected:
  // An open entry of the sample customer with one instalment of 100,00 due yesterday.
  static int parcelaDeExemplo(db::Connection &c) {
    // The customer's code is looked up by name and returned, because the settlement window is
    // given the code.
    const int cliente =
        c.query(QStringLiteral("SELECT cdPessoa FROM Pessoa WHERE nmPessoa = 'MARIA DA SILVA (EXEMPLO)'")).scalar().toInt();
    parcela(c, cliente, QStringLiteral("9001"), QStringLiteral("100,00"));
    return cliente;
  }
  // The entry and its instalment share number, customer and status 'N', the three columns that tie
  // an instalment to its entry. Callers must pass a different number for each entry.
  static void parcela(db::Connection &c, int cliente, const QString &lancamento, const QString &valor) {
    // Inserted only when missing, since a test may call this more than once, as the one with two
    // customers does.
    c.exec(QStringLiteral("INSERT INTO TpLancto (cdTipo, dsTipo, dsStatus) SELECT 901, 'VENDA A PRAZO', 'C' "
                          "WHERE NOT EXISTS (SELECT 1 FROM TpLancto WHERE cdTipo = 901)"));
    // Midnight of the day before serves as both issue and due date, so the instalment is already
    // overdue when the program reads it.
    const QDateTime ontem(QDate::currentDate().addDays(-1), QTime(0, 0));
    c.query(QStringLiteral("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, cdTipo, dtEmissao) "
                           "VALUES (:l, :p, 'N', 901, :d)"))
        .bind(QStringLiteral("l"), lancamento).bind(QStringLiteral("p"), cliente).bind(QStringLiteral("d"), ontem).exec();
    // The document is the entry's number with "/1", so entry 9001 gives 9001/1, which the printed
    // receipt must show. The amount has to be valid currency text, as the parsed result is
    // dereferenced directly.
    c.query(QStringLiteral("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, dsDocumento, vlValor, dtVencimento) "
                           "VALUES (:l, :p, 'N', :doc, :v, :d)"))
        .bind(QStringLiteral("l"), lancamento).bind(QStringLiteral("p"), cliente)
        .bind(QStringLiteral("doc"), lancamento + QStringLiteral("/1"))
        .bind(QStringLiteral("v"), *Currency::fromString(valor)).bind(QStringLiteral("d"), ontem).exec();
  }
  // From the options, "Baixar Crediário…", the customer by code, every line ticked and paid in cash (and
  // by card) with F2.
  static void baixarTudo(Programa &p, int cliente, const QString &valor, const QString &dinheiro, const QString &cartao = {},
                         const QString &cheque = {}) {
    ASSERT_EQ(tabularAte(p, kOpcoes, QStringLiteral("BitBtn2"))[QStringLiteral("foco")].toString(), QStringLiteral("BitBtn2"));
    p.tecla(kOpcoes, QStringLiteral("Space"));
    p.esperarJanela(kBaixa);
    // The code goes into whichever field has the focus when the window opens. Leaving it with Tab
    // brings up the customer's instalments, and the total tells when they are there, so the
    // ticking shortcut is not sent to an empty list.
    p.teclas(kBaixa, QString::number(cliente));
    p.tecla(kBaixa, QStringLiteral("Tab"));
    EXPECT_TRUE(p.esperarTexto(kBaixa, QStringLiteral("EdtTotal"), valor));
    p.tecla(kBaixa, QStringLiteral("Alt+S"));  // "Selecionar todas"
    // The amount to settle equals the total only once every line is ticked.
    EXPECT_TRUE(p.esperarTexto(kBaixa, QStringLiteral("EdtBaixa"), valor));
    // Field and amount pairs, in the order they are filled. An empty amount leaves its field
    // alone, while "0,00" is typed like any other: the cheque test uses it to overwrite the cash
    // field.
    const std::pair<QString, QString> meios[] = {{QStringLiteral("EdtDinheiro"), dinheiro},
                                                 {QStringLiteral("edtCartao"), cartao},
                                                 {QStringLiteral("EdtChequeV"), cheque}};
    for (const auto &[campo, quanto] : meios) {
      if (quanto.isEmpty()) continue;
      tabularAte(p, kBaixa, campo);
      // Selecting the field's content first makes the typed amount replace it instead of being
      // added to it.
      p.tecla(kBaixa, QStringLiteral("Ctrl+A"));
      p.teclas(kBaixa, quanto);
      p.tecla(kBaixa, QStringLiteral("Tab"));
    }
    // Returns without waiting, because what comes next depends on the means of payment: the card
    // window, the cheque window or the question about the receipt. The caller deals with it.
    p.tecla(kBaixa, QStringLiteral("F2"));
  }
  // "Suprimento..." from the options with the amount, its reason and notices answered.
  static void suprir(Programa &p, const QString &valor, QStringList &vistos) {
    ASSERT_EQ(tabularAte(p, kOpcoes, QStringLiteral("btnSuprimento"))[QStringLiteral("foco")].toString(),
              QStringLiteral("btnSuprimento"));
    p.tecla(kOpcoes, QStringLiteral("Space"));
    p.esperarJanela(kSuprimento);
    p.tecla(kSuprimento, QStringLiteral("Ctrl+A"));
    p.teclas(kSuprimento, valor);
    p.tecla(kSuprimento, QStringLiteral("Return"));
    // With no special answers every box gets Return, so the reason is accepted as the program
    // proposes it. On success the options window is ready for the next step.
    responderAte(p, kOpcoes, {}, vistos);
  }
  // Answers the boxes a step raises (each once) and closes a voucher's preview, until the window of that
  // title is ready again.
  static void responderAte(Programa &p, const QString &titulo, const QMap<QString, QString> &respostas, QStringList &vistos) {
    // Serial numbers of the windows already answered. A box can still be listed on the next poll
    // after its key was sent, and a second key could land on whatever follows it.
    QSet<int> respondidas;
    // Both the deadline and the program's end leave the loop and reach the failure at the bottom;
    // the only successful way out is the return inside.
    const QDeadlineTimer prazo(kLimiteMs);
    while (!prazo.hasExpired() && !p.terminou()) {
      for (const auto &v : p.janelas()) {
        const QJsonObject o = v.toObject();
        // Only the window that is active and enabled can take a key; one lying under a modal box
        // is passed over.
        if (!o[QStringLiteral("ativa")].toBool() || !o[QStringLiteral("habilitada")].toBool()) continue;
        const QString t = o[QStringLiteral("titulo")].toString();
        // Tested before anything is answered, so the awaited window never receives a key itself.
        if (t == titulo) return;
        const QString classe = o[QStringLiteral("classe")].toString();
        const bool caixa = classe == QStringLiteral("QMessageBox") || classe == QStringLiteral("QInputDialog");
        // the voucher's and the receipt's previews are modal: each is closed as it comes
        const bool previa = t == QStringLiteral("Comprovante") || t == QStringLiteral("Recibo");
        if (!caixa && !previa) continue;  // a window still at work
        const int serie = o[QStringLiteral("serie")].toInt();
        if (respondidas.contains(serie)) continue;
        respondidas.insert(serie);
        const QString texto = o[QStringLiteral("texto")].toString();
        // Kept as "title: text", the form the tests filter on; a preview titled "Recibo" is found
        // by "Recibo: ".
        vistos << t + QStringLiteral(": ") + texto;
        QString tecla = caixa ? QStringLiteral("Return") : QStringLiteral("Escape");  // Escape closes a preview
        // A fragment found in the text replaces the default key. The map is walked in key order,
        // so if several fragments match, the last one in that order decides.
        for (auto r = respostas.begin(); r != respostas.end(); ++r)
          if (texto.contains(r.key())) tecla = r.value();
        p.tecla(t, tecla);
      }
      QThread::msleep(50);
    }
    ADD_FAILURE() << titulo.toStdString() << " never came back; seen: " << vistos.join(" | ").toStdString();
  }
};

TEST_P(OutrasOpcoesJornada, InstalmentSettledAndCashSuppliedFromTheOtherOptions) {
  Programa p(m_dados);
  conectar(p, GetParam(), *m_banco);
  primeiroAcesso(p);
  int cliente = 0;
  {
    // The braces end this connection before the login goes on. The instalment has to be in place
    // before the settlement window looks for it.
    db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
    c.open();
    cliente = parcelaDeExemplo(c);
  }
  const QJsonObject principal = login(p);
  ASSERT_FALSE(principal.isEmpty());
  const QString janela = principal[QStringLiteral("titulo")].toString();
  QStringList vistos;

  p.tecla(janela, QStringLiteral("F9"));
  p.esperarJanela(kOpcoes);
  baixarTudo(p, cliente, QStringLiteral("100,00"), QStringLiteral("100,00"));
  // The receipt is refused because this test connects no printer; the other boxes take Return.
  responderAte(p, kOpcoes, {{QStringLiteral("imprimir o recibo"), QStringLiteral("N")}}, vistos);

  suprir(p, QStringLiteral("50,00"), vistos);
  p.tecla(kOpcoes, QStringLiteral("F4"));  // closes the options (offscreen, nothing activates the main window again)

  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  const Currency cem = *Currency::fromString(QStringLiteral("100,00"));
  auto parcela = c.query(QStringLiteral("SELECT vlAmortizado, dtPagamento FROM Parcela WHERE dsLancamento = '9001'"));
  parcela.exec();
  ASSERT_TRUE(parcela.next());
  // The paid amount equals the full 100,00 and a payment date is set, so the instalment is settled
  // and not merely reduced.
  EXPECT_EQ(parcela.currency(QStringLiteral("vlAmortizado")), cem);
  EXPECT_FALSE(parcela.qt().value(QStringLiteral("dtPagamento")).isNull());
  // The result is released before the next query on the same connection, as some database drivers
  // allow only one open at a time.
  parcela.finish();
  auto recibo = c.query(QStringLiteral("SELECT vlValor FROM Recibo WHERE cdPessoa = :p"));
  recibo.bind(QStringLiteral("p"), cliente).exec();
  ASSERT_TRUE(recibo.next()) << vistos.join(" | ").toStdString();
  EXPECT_EQ(recibo.currency(QStringLiteral("vlValor")), cem);
  recibo.finish();
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM IteRecibo")).scalar().toInt(), 1);
  auto caixa = c.query(QStringLiteral("SELECT dsCaixa, dsExtenso, dsDeb_Cred, vlValor FROM Caixa ORDER BY dsCaixa"));
  caixa.exec();
  // Each row becomes one text, such as "Suprimento|Dinheiro|C|50,00". Comparing the whole list
  // also catches an extra or missing row, and ORDER BY dsCaixa fixes the order the comparison
  // relies on.
  QStringList linhas;
  while (caixa.next())
    linhas << QStringList{caixa.text(QStringLiteral("dsCaixa")), caixa.text(QStringLiteral("dsExtenso")),
                          caixa.text(QStringLiteral("dsDeb_Cred")), caixa.currency(QStringLiteral("vlValor")).toString()}
                  .join(QLatin1Char('|'));
  caixa.finish();
  EXPECT_EQ(linhas, (QStringList{QStringLiteral("Recebimento de Contas|Dinheiro|C|100,00"),
                                 QStringLiteral("Suprimento|Dinheiro|C|50,00")}))
      << vistos.join(" | ").toStdString();
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM MovCaixa WHERE vlValor = 50")).scalar().toInt(), 1);
}

// Two customers settle their instalments: MARIA pays part by card, which becomes the card network's
// receivable, and her receipt goes to the receipt printer in 40 columns; JOSE's goes to the
// half-page report, whose preview the operator closes.
TEST_P(OutrasOpcoesJornada, SettlementReceiptsOnTheReceiptPrinterAndOnHalfAPage) {
  // Declared before the program so that it outlives it, and connected in the folder before the
  // program starts.
  testsupport::ImpressoraDeTeste impressora;
  jornada::ligarImpressoraDeRede(m_dados, impressora);
  Programa p(m_dados);
  conectar(p, GetParam(), *m_banco);
  primeiroAcesso(p);
  int maria = 0;
  // Chosen here rather than looked up; it must stay equal to the code in the INSERT below.
  const int jose = 9100;
  {
    db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
    c.open();
    maria = parcelaDeExemplo(c);
    c.exec(QStringLiteral("INSERT INTO Pessoa (cdPessoa, nmPessoa, Ser, Existir) VALUES (9100, 'JOSE PEREIRA', 'C', 'F')"));
    parcela(c, jose, QStringLiteral("9002"), QStringLiteral("40,00"));
    // the shop's card administrator and its network card at a 2 % fee, in place of the sample ones
    c.exec(QStringLiteral("DELETE FROM Cartao"));
    // Cards are deleted before administrators because idADM names one; the inserts go the other
    // way round, administrator first.
    c.exec(QStringLiteral("DELETE FROM admCartao"));
    c.exec(QStringLiteral("INSERT INTO Pessoa (cdPessoa, nmPessoa, dsAtivo) VALUES (9050, 'ADM CARTOES', 'S')"));
    c.exec(QStringLiteral("INSERT INTO admCartao (cdPessoa, Prioridade) VALUES (9050, 1)"));
    c.exec(QStringLiteral("INSERT INTO Pessoa (cdPessoa, nmPessoa, dsAtivo) VALUES (9010, 'REDECARD', 'S')"));
    c.exec(QStringLiteral("INSERT INTO Cartao (cdPessoa, nmCartao, idADM, nrTaxa) VALUES (9010, 'REDECARD', 9050, 2)"));
  }
  const QJsonObject principal = login(p);
  ASSERT_FALSE(principal.isEmpty());
  const QString janela = principal[QStringLiteral("titulo")].toString();
  QStringList vistos;
  // Drops anything printed so far, so the paper cut awaited below belongs to the receipt.
  impressora.limpar();

  p.tecla(janela, QStringLiteral("F9"));
  p.esperarJanela(kOpcoes);
  // 40,00 in cash and 60,00 by card make up the 100,00 owed.
  baixarTudo(p, maria, QStringLiteral("100,00"), QStringLiteral("40,00"), QStringLiteral("60,00"));
  const QString cartao = QStringLiteral("Recebimento em cartão");
  // The first Down must land in the card list, hence the check on the focus.
  EXPECT_EQ(p.esperarJanela(cartao)[QStringLiteral("foco")].toString(), QStringLiteral("CbxPessoa"));
  p.tecla(cartao, QStringLiteral("Down"));  // the network's card
  p.tecla(cartao, QStringLiteral("Tab"));
  p.tecla(cartao, QStringLiteral("Down"));  // "Crédito Vencimento"
  p.tecla(cartao, QStringLiteral("F2"));
  responderAte(p, kOpcoes, {}, vistos);  // the card's success, Yes to the receipt, Yes to 40 columns
  // The options window can be ready before the printer has received everything. The wait is for GS
  // V, the ESC/POS paper cut, which ends the receipt.
  QDeadlineTimer prazo(kLimiteMs);
  while (!impressora.impresso().contains("\x1dV") && !prazo.hasExpired()) QThread::msleep(50);
  const QStringList linhas = testsupport::decodificarEscPos(impressora.impresso()).linhas();
  const QString texto = linhas.join(QLatin1Char('\n'));
  EXPECT_TRUE(texto.contains(QStringLiteral("RECIBO      n:  "))) << texto.toStdString() << vistos.join(" | ").toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("Recebi(emos) de(a) MARIA DA SILVA (EXEMPLO)"))) << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("Dinheiro.........: 40,00"))) << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("Cartao...........: 60,00"))) << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("9001/1"))) << texto.toStdString();

  // Cleared again so that the last check of this test sees only what the second settlement prints.
  impressora.limpar();
  baixarTudo(p, jose, QStringLiteral("40,00"), QStringLiteral("40,00"));
  // Only the 40-column question is refused. The half-page question then takes Return, and the
  // preview it opens is closed with Escape.
  responderAte(p, kOpcoes, {{QStringLiteral("40 colunas"), QStringLiteral("N")}}, vistos);
  // `vistos` still holds the boxes of the first settlement, so a count of one also shows that
  // MARIA's receipt raised neither this question nor a preview.
  EXPECT_TRUE(vistos.filter(QStringLiteral("Imprimir em meia folha?")).size() == 1) << vistos.join(" | ").toStdString();
  EXPECT_TRUE(vistos.filter(QStringLiteral("Recibo: ")).size() == 1) << vistos.join(" | ").toStdString();
  p.tecla(kOpcoes, QStringLiteral("F4"));

  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM Recibo")).scalar().toInt(), 2);
  // Status 'N' limits the count to the customers' instalments; the card network's new one is still
  // open but carries 'B'.
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM Parcela WHERE dtPagamento IS NULL AND dsStatus = 'N'")).scalar().toInt(), 0);
  // the card part: the network's entry of 60,00 with its 2 % fee and one instalment due in 30 days
  auto rede = c.query(QStringLiteral("SELECT L.vlValor, L.vlDesconto, L.cdTipoCartao, P.dtVencimento FROM Lancto L INNER JOIN "
                                     "Parcela P ON P.dsLancamento = L.dsLancamento AND P.cdPessoa = L.cdPessoa AND "
                                     "P.dsStatus = L.dsStatus WHERE L.dsStatus = 'B' AND L.cdPessoa = 9010"));
  rede.exec();
  ASSERT_TRUE(rede.next()) << vistos.join(" | ").toStdString();
  EXPECT_EQ(rede.currency(QStringLiteral("vlValor")), *Currency::fromString(QStringLiteral("60,00")));
  // 2 % of 60,00 is 1,20.
  EXPECT_EQ(rede.currency(QStringLiteral("vlDesconto")), *Currency::fromString(QStringLiteral("1,20")));
  EXPECT_EQ(rede.qt().value(QStringLiteral("cdTipoCartao")).toInt(), 1);
  // thirty days after the server's date (a day either side of this machine's)
  EXPECT_LE(qAbs(rede.date(QStringLiteral("dtVencimento")).addDays(-30).daysTo(QDate::currentDate())), 1);
  // A second row would mean more than one entry or instalment for the card part.
  EXPECT_FALSE(rede.next());
  rede.finish();
  EXPECT_FALSE(QString::fromLatin1(impressora.impresso()).contains(QStringLiteral("RECIBO")));  // the A4 one stays off the roll
}

// With cheque registration on, a settlement paid by cheque opens "Cadastro de Cheques": the cheque
// read from the CMC-7 line and its amount typed become the `Cheque` row of the customer.
TEST_P(OutrasOpcoesJornada, SettlementByChequeRegistersTheChequeReadFromTheReader) {
  Programa p(m_dados);
  conectar(p, GetParam(), *m_banco);
  primeiroAcesso(p);
  int cliente = 0;
  {
    db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
    c.open();
    cliente = parcelaDeExemplo(c);
    // Switched on before the login, together with the bank that the cheque's row will name.
    c.exec(QStringLiteral("UPDATE configuracao SET Campo_4 = 'S'"));
    c.exec(QStringLiteral("INSERT INTO Banco (cdBanco, nmBanco) SELECT '237', 'Bradesco' WHERE NOT EXISTS "
                          "(SELECT 1 FROM Banco WHERE cdBanco = '237')"));  // the sample slip account's bank may be there
  }
  const QJsonObject principal = login(p);
  ASSERT_FALSE(principal.isEmpty());
  const QString janela = principal[QStringLiteral("titulo")].toString();
  QStringList vistos;
  p.tecla(janela, QStringLiteral("F9"));
  p.esperarJanela(kOpcoes);
  // Cash is overwritten with 0,00, the card field is skipped and the cheque covers the whole
  // 100,00.
  baixarTudo(p, cliente, QStringLiteral("100,00"), QStringLiteral("0,00"), {}, QStringLiteral("100,00"));
  // Has to come before responderAte, which answers only message boxes, input dialogs and the two
  // previews, and would wait on the cheque window until its deadline.
  chequeLido(p, QStringLiteral("100,00"));
  responderAte(p, kOpcoes, {{QStringLiteral("imprimir o recibo"), QStringLiteral("N")}}, vistos);
  p.tecla(kOpcoes, QStringLiteral("F4"));

  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  auto q = c.query(QStringLiteral("SELECT dsCheque, cdBanco, dsAgencia, dscomp, nrConta, vlCheque, dsstatus, dsDeb_Cred "
                                  "FROM Cheque WHERE cdPessoa = :p"));
  q.bind(QStringLiteral("p"), cliente).exec();
  ASSERT_TRUE(q.next()) << vistos.join(" | ").toStdString();
  // These values come from the line that chequeLido feeds in and must change with it. They are
  // compared as text, so leading zeros count.
  EXPECT_EQ(q.text(QStringLiteral("dsCheque")), QStringLiteral("000456"));
  EXPECT_EQ(q.text(QStringLiteral("cdBanco")), QStringLiteral("237"));
  EXPECT_EQ(q.text(QStringLiteral("dsAgencia")), QStringLiteral("1234"));
  EXPECT_EQ(q.text(QStringLiteral("dscomp")), QStringLiteral("018"));
  EXPECT_EQ(q.text(QStringLiteral("nrConta")), QStringLiteral("0000055501"));
  EXPECT_EQ(q.currency(QStringLiteral("vlCheque")), *Currency::fromString(QStringLiteral("100,00")));
  // Two columns in one comparison: status A, then C as in the credit rows of the till.
  EXPECT_EQ(q.text(QStringLiteral("dsstatus")) + q.text(QStringLiteral("dsDeb_Cred")), QStringLiteral("AC"));
  EXPECT_FALSE(q.next());
}

// The till opened at login with 150,00, supplied with 50,00 from F9, then closed partially: the closing
// receipt reaches the receipt printer, the opening is marked closed and the program ends by itself.
TEST_P(OutrasOpcoesJornada, PartialCloseAfterASupplyPrintsItsReceiptAndEndsTheProgram) {
  testsupport::ImpressoraDeTeste impressora;
  jornada::ligarImpressoraDeRede(m_dados, impressora);
  Programa p(m_dados);
  conectar(p, GetParam(), *m_banco);
  primeiroAcesso(p);
  // The login is keyed in here step by step because the question about opening the till must be
  // accepted and its fund typed.
  p.teclas(kLogin, QStringLiteral("admin"));
  p.tecla(kLogin, QStringLiteral("Tab"));
  p.teclas(kLogin, QStringLiteral("abc123"));
  p.tecla(kLogin, QStringLiteral("Return"));
  QStringList vistos;
  QString janela;
  QSet<int> respondidas;
  // Polls until the main window shows up, the time runs out or the program ends; the assertion
  // after the loop tells success from the other two.
  for (const QDeadlineTimer prazo(kLimiteMs); janela.isEmpty() && !prazo.hasExpired() && !p.terminou(); QThread::msleep(50))
    for (const auto &v : p.janelas()) {
      const QJsonObject o = v.toObject();
      const QString t = o[QStringLiteral("titulo")].toString();
      if (!o[QStringLiteral("ativa")].toBool() || !o[QStringLiteral("habilitada")].toBool()) continue;
      if (t.startsWith(QStringLiteral("Software:  Quelvar"))) janela = t;
      // Once the main window is found nothing more is answered, and each earlier window is handled
      // a single time. One that is neither the opening window nor a message box, such as the login
      // itself, is only noted.
      if (!janela.isEmpty() || respondidas.contains(o[QStringLiteral("serie")].toInt())) continue;
      respondidas.insert(o[QStringLiteral("serie")].toInt());
      vistos << t + QStringLiteral(": ") + o[QStringLiteral("texto")].toString();
      if (t == QStringLiteral("Abertura de caixa")) {  // the change fund
        p.tecla(t, QStringLiteral("Ctrl+A"));
        p.teclas(t, QStringLiteral("150,00"));
        p.tecla(t, QStringLiteral("Return"));
      } else if (o[QStringLiteral("classe")].toString() == QStringLiteral("QMessageBox")) {
        // Only the question that mentions opening the till gets S; any other box takes Return.
        p.tecla(t, o[QStringLiteral("texto")].toString().contains(QStringLiteral("abertura de caixa")) ? QStringLiteral("S")
                                                                                                     : QStringLiteral("Return"));
      }
    }
  ASSERT_FALSE(janela.isEmpty()) << vistos.join(" | ").toStdString();

  p.tecla(janela, QStringLiteral("F9"));
  p.esperarJanela(kOpcoes);
  suprir(p, QStringLiteral("50,00"), vistos);
  // Leaves out whatever was printed up to the supply, so the text read at the end comes from the
  // closing.
  impressora.limpar();

  ASSERT_EQ(tabularAte(p, kOpcoes, QStringLiteral("BitBtn1"))[QStringLiteral("foco")].toString(), QStringLiteral("BitBtn1"));
  p.tecla(kOpcoes, QStringLiteral("Space"));
  const QString confirmacao = QStringLiteral("Confirmação");
  EXPECT_TRUE(p.esperarJanela(confirmacao)[QStringLiteral("texto")].toString().contains(QStringLiteral("fechar o caixa parcialmente")));
  p.tecla(confirmacao, QStringLiteral("S"));
  // After the confirmation no window is awaited: the program has to end on its own, and exit code
  // 0 then tells a normal end from a crash.
  const QDeadlineTimer fim(kLimiteMs);
  while (!p.terminou() && !fim.hasExpired()) QThread::msleep(50);
  ASSERT_TRUE(p.terminou()) << vistos.join(" | ").toStdString();
  EXPECT_EQ(p.codigoSaida(), 0);

  const QString texto = testsupport::decodificarEscPos(impressora.impresso()).linhas().join(QLatin1Char('\n'));
  EXPECT_TRUE(texto.contains(QStringLiteral("FECHAMENTO PARCIAL DE CAIXA"))) << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("Abertura:            150,00"))) << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("Suprimento:          50,00"))) << texto.toStdString();
  // The cash line is looked for only from this heading on, so a similar line further up cannot
  // satisfy the check. The position must be valid first, as mid() with -1 would return the whole
  // text.
  const qsizetype resultado = texto.indexOf(QStringLiteral("RESULTADO"));
  ASSERT_GE(resultado, 0) << texto.toStdString();
  // The opening fund of 150,00 plus the supply of 50,00 gives 200,00.
  EXPECT_TRUE(texto.mid(resultado).contains(QStringLiteral("Dinheiro:            200,00"))) << texto.toStdString();
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  EXPECT_EQ(c.query(QStringLiteral("SELECT dsStatus FROM AbreCupom")).scalar().toString(), QStringLiteral("F"));
}

} // namespace

// Without this the four tests would be compiled but not run; the parameter it supplies reaches
// conectar and bancoDoPrograma through GetParam().
QUELVAR_BOTH_DATABASES(OutrasOpcoesJornada);
