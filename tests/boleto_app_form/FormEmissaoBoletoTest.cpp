// The slip emission form shown offscreen and worked by double-clicks, keys and clicks on both databases:
// ticking, the stored default account, a refused account, a whole F2 checked in the rows it leaves, the
// PDF and remittance folders, and the e-mail as the loopback SMTP server received it (or refused it).
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "boleto/app/BuscaObjetos.h"
#include "boleto/app/DAOBanco.h"
#include "boleto/app/FrmEmissaoBoleto.h"
#include "domain/neg/NEGPessoa.h"
#include "domain_schema/EsquemaTestSupport.h"
#include "platform/core/ConfiguracaoVandrel.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "platform_ui/TestApp.h"
#include "testsupport/ServidorSmtp.h"

namespace {

using ui::testing::ScriptedMessageService;

// The SQL in SetUp, lancto and parcela writes this code as the literal 50, so a change here has to
// be made there too.
const int kCliente = 50;

// Closes every print preview shown meanwhile, unprinted, as a clerk who only looks at it.
class FechaPrevias {
 public:
  // A preview runs its own event loop and holds up the key press that opened it; the timer still
  // fires inside that loop. The object therefore has to exist before F2 is sent. The connection
  // ends with m_t, a member, so the captured this stays valid.
  FechaPrevias() {
    QObject::connect(&m_t, &QTimer::timeout, [this] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QPrintPreviewDialog*>(w); d && d->isVisible()) {
          // The visibility check keeps a dialog already rejected but not yet destroyed from being
          // counted again on the next tick, 20 ms later.
          ++fechadas;
          d->reject();
        }
    });
    m_t.start(20);
  }
  int fechadas = 0;

 private:
  QTimer m_t;
};

// Waits up to two minutes and returns standard output alone. A program that cannot start gives an
// empty string, which the callers' checks on the number of codes and printed lines turn into a
// failure.
QString rodar(const QString& programa, const QStringList& argumentos) {
  QProcess p;
  p.start(programa, argumentos);
  p.waitForFinished(120000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Weighs the digits 2, 1, 2... from the right and adds the digits of each product. For "47": 7 x 2
// = 14 gives 5, 4 x 1 gives 4, the sum is 9 and the check digit 1. For "19" the sum is 10, and the
// outer remainder turns 10 into 0.
int modulo10(const QString& digitos) {
  int soma = 0, peso = 2;
  // 3 - peso swaps 2 and 1 on each step. The index is signed so that it can pass below zero and
  // end the loop.
  for (qsizetype i = digitos.size() - 1; i >= 0; --i, peso = 3 - peso) {
    const int v = digitos.at(i).digitValue() * peso;
    soma += v / 10 + v % 10;
  }
  return (10 - soma % 10) % 10;
}

// The digitable line a bar code of 44 digits reads as, by the bankers' rule: three fields with their
// check digits, the code's own check digit, due factor and value.
QString linhaDoCodigo(const QString& c) {
  // The code splits into 4 leading digits, its check digit at position 4, 14 digits of factor and
  // value, and 25 remaining digits. The fields take 4 + 5, 10 and 10 digits; with three check
  // digits, the code's own digit and the last 14, the line has 47. The input must have all 44
  // digits, as mid() would quietly return less.
  const QString a = c.mid(0, 4) + c.mid(19, 5), b = c.mid(24, 10), d = c.mid(34, 10);
  return a + QString::number(modulo10(a)) + b + QString::number(modulo10(b)) + d + QString::number(modulo10(d)) + c.mid(4, 1) + c.mid(5, 14);
}

// Gives each test a migrated database with three slip accounts, one customer and two open
// instalments, plus a temporary folder that stands for the program's folder. The form works on
// m_parcelas through a pointer, so a test can read a tick both on the screen and in the
// instalment. Tests open the form with abrir() after preparing the database, files and mail server
// it should find.
class TFormEmissaoBoletoTela : public testdominio::BancoMigrado {
 protected:
  void SetUp() override {
    // Qt needs its application object before any widget is built, so this comes before everything
    // else.
    testsupport::testApp();
    BancoMigrado::SetUp();
    // The base may skip or fail without stopping this function, and the inserts below need its
    // connection.
    if (IsSkipped() || HasFatalFailure()) return;
    // The form warns on opening when Imagens is absent, so the folder is made here and the one
    // test about that warning removes it.
    QDir(m_raiz.path()).mkpath(QStringLiteral("programa/Imagens"));
    m_programa = m_raiz.filePath(QStringLiteral("programa"));
    exec(QStringLiteral("UPDATE configuracao SET dsCGC = '11.222.333/0001-81', dsRazaoSocial = 'EMPRESA TESTE LTDA', "
                        "dsEmail = 'loja@empresa.test', dsLogradouro = 'Rua A', dsNumero = '10', dsBairro = 'Centro', "
                        "dsCEP = '69000-000', dsCidade = 'Manaus', dsUF = 'AM'"));
    // The three differ on purpose. Itau is the one stored with semRegistro false, which the form
    // refuses, and each has its own layout number, so a test can tell whose layout was taken.
    conta(QStringLiteral("Bradesco"), 237, QStringLiteral("123456"), 1, true, 0);
    conta(QStringLiteral("Itau"), 341, QStringLiteral("543210"), 1, false, 2);
    conta(QStringLiteral("Sicoob"), 756, QStringLiteral("777777"), 1, true, 1);
    exec(QStringLiteral("INSERT INTO Pessoa (cdPessoa, nmPessoa, Existir, Ser, dsAtivo, dsEmailNfe) "
                        "VALUES (50, 'MARIA DA SILVA', 'F', 'C', 'S', 'maria@cliente.test')"));
    exec(QStringLiteral("INSERT INTO P_Fisica (cdPessoa, dsCPF) VALUES (50, '529.982.247-25')"));
    exec(QStringLiteral("INSERT INTO Endereco (cdEndereco, cdPessoa, nmLogradouro, nrNumero, dsBairro, dsCidade, dsUF, dsCEP) "
                        "VALUES (1, 50, 'Rua das Flores', '100', 'Centro', 'Manaus', 'AM', '69005-010')"));
    // Loaded after its person, document and address rows are in place, so that the object read
    // back can carry them.
    m_cliente = TNEGPEssoa::getPessoa(conn(), kCliente);
    exec(QStringLiteral("INSERT INTO TpLancto (cdTipo, dsTipo, dsStatus) VALUES (901, 'VENDA A PRAZO', 'C')"));
    // This is the folder conta() stored as caminhoRemessaBanco; the copy of the remittance file is
    // looked for here.
    QDir(m_raiz.path()).mkpath(QStringLiteral("banco"));
    lancto(QStringLiteral("9001"));
    // Due in 10 and 40 days, both inside the 60-day search below. By due date 9001/1 becomes grid
    // row 0 and 9001/2 row 1, which the tests rely on.
    parcela(QStringLiteral("9001"), 1, QStringLiteral("9001/1"), QStringLiteral("100.00"), 10);
    parcela(QStringLiteral("9001"), 2, QStringLiteral("9001/2"), QStringLiteral("50.50"), 40);
    m_parcelas = TNegParcela::getParcelas(conn(), *m_cliente, QDate::currentDate(), QDate::currentDate().addDays(60),
                                          TTipoParcela::tpReceber, QStringLiteral("9001"), QString());
    // Fatal because the tests index m_parcelas[0] and [1] directly.
    ASSERT_EQ(m_parcelas.size(), 2u);
  }

  // Writes the bank and then its slip account. sequencialRemessa starts at 3 and NossoNumero at
  // nosso, so after one slip with remittance the tests expect 4 and nosso + 1. The check digits
  // are part of the stored text, as in '1234-5'.
  void conta(const QString& nome, int banco, const QString& conta, int nosso, bool semRegistro, int layout) {
    conn().query(QStringLiteral("INSERT INTO Banco (cdBanco, nmBanco) VALUES (:b, :n)")).bind(QStringLiteral("b"), QString::number(banco))
        .bind(QStringLiteral("n"), nome).exec();
    conn()
        .query(QStringLiteral("INSERT INTO BancoBoleto (cdBanco, ContaCorrente, cdAgencia, NossoNumero, Carteira, Especie, Aceite, "
                              "cdCodigoBanco, sequencialRemessa, nmCliente, LocalPgt, Instrucoes, vlJuros, vlMulta, semRegistro, "
                              "nrLayoutBoleto, diasBaixa, tipoNomeClienteBoleto, caminhoRemessaBanco) VALUES (:b, :c, '1234-5', :nn, "
                              "'09', 'DM', 'N', '4455667', 3, 'EMPRESA TESTE LTDA', 'PAGAVEL EM QUALQUER BANCO', "
                              "'NAO RECEBER APOS 30 DIAS', 1, 2, :sr, :l, 30, 0, :copia)"))
        .bind(QStringLiteral("b"), QString::number(banco))
        .bind(QStringLiteral("c"), conta)
        .bind(QStringLiteral("nn"), nosso)
        .bind(QStringLiteral("sr"), semRegistro ? 1 : 0)
        .bind(QStringLiteral("l"), layout)
        .bind(QStringLiteral("copia"), m_raiz.filePath(QStringLiteral("banco")))
        .exec();
  }
  void lancto(const QString& n) {
    conn()
        .query(QStringLiteral("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dtEmissao, vlAcrescimo, cdTipo) "
                              "VALUES (:n, 50, 'F', :d, 0, 901)"))
        .bind(QStringLiteral("n"), n)
        .bind(QStringLiteral("d"), QDateTime(QDate::currentDate(), QTime(10, 0)))
        .exec();
  }
  // The amount comes with a point and is changed to a comma before it is parsed, "50.50" to
  // "50,50". The result is dereferenced unchecked, so valor must be a well-formed amount. The due
  // date counts from today, which keeps the rows inside the search range on whatever day the tests
  // run.
  void parcela(const QString& l, int nr, const QString& doc, const QString& valor, int dias) {
    conn()
        .query(QStringLiteral("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, nrParcelas, dsDocumento, vlValor, vlAcrescimo, "
                              "vlAmortizado, vlDesconto, dtVencimento) VALUES (:l, 50, 'F', :nr, :doc, :v, 0, 0, 0, :d)"))
        .bind(QStringLiteral("l"), l)
        .bind(QStringLiteral("nr"), nr)
        .bind(QStringLiteral("doc"), doc)
        .bind(QStringLiteral("v"), *Currency::fromString(QString(valor).replace(QLatin1Char('.'), QLatin1Char(','))))
        .bind(QStringLiteral("d"), QDateTime(QDate::currentDate().addDays(dias), QTime(0, 0)))
        .exec();
  }

  // The relay is filled in only when the test has started a mail server. m_smtp must therefore be
  // created before abrir(), which hands these services to the form's constructor.
  ServicosEmissaoBoleto servicos() {
    ServicosEmissaoBoleto s;
    s.conexao = &conn();
    s.pastaDoPrograma = m_programa;
    s.email.remetente = QStringLiteral("boletos@empresa.test");
    if (m_smtp) s.email.relay = m_smtp->conta();
    return s;
  }
  // Uses EXPECT because the ASSERT macros return nothing and cannot stand in a function with a
  // result. "7" is the user that the audit row is later looked up by.
  std::unique_ptr<TFormEmissaoBoleto> abrir() {
    auto f = std::make_unique<TFormEmissaoBoleto>(nullptr, &m_parcelas, QStringLiteral("7"), servicos());
    f->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    // Focus, and the keys that follow it, depend on the form being the active window.
    f->activateWindow();
    return f;
  }
  static void duploClique(TFormEmissaoBoleto& f, int linha) {
    QTableWidgetItem* i = f.SGConsulta->item(linha, 1);
    // A row without an item in this column has no item rectangle, so the cell is found through the
    // model index. Both rectangles are in viewport coordinates, hence the mapping to the form
    // before the click.
    const QRect r = i ? f.SGConsulta->visualItemRect(i) : f.SGConsulta->visualRect(f.SGConsulta->model()->index(linha, 1));
    // Through the window, as a mouse's press, release, press and release; a second apart from the last.
    QTest::mouseDClick(f.windowHandle(), Qt::LeftButton, Qt::NoModifier, f.SGConsulta->viewport()->mapTo(&f, r.center()), 1000);
  }
  // By the keys of a closed list: each line passed on the way is picked, so the last comes by End.
  static void escolherConta(TFormEmissaoBoleto& f, int linha) {
    f.CBXBanco->setFocus();
    // Stepping down to the last row would pass row 1, the account that is refused with a message.
    // End jumps over it, so choosing row 2 raises no message.
    if (linha == f.CBXBanco->count() - 1) return QTest::keyClick(f.CBXBanco, Qt::Key_End);
    QTest::keyClick(f.CBXBanco, Qt::Key_Home);
    for (int i = 0; i < linha; ++i) QTest::keyClick(f.CBXBanco, Qt::Key_Down);
  }
  // Opens the file anew on each call, so it shows what the form really stored and not a value held
  // in memory.
  QString vandrel(const QString& chave) {
    return ConfiguracaoVandrel(QDir(m_programa).filePath(QStringLiteral("Vandrel.ini"))).ler(QStringLiteral("BANCOPADRAO"), chave);
  }
  int contar(const QString& sql) { return conn().query(sql).scalar().toInt(); }
  // The folder takes the month of the latest ticked due date, so this fits a slip that includes
  // the second instalment. On 10 December 2026, 40 days ahead is 19 January 2027 and the folder is
  // 01-2027.
  QString pastaPdf() const {
    return QDir::cleanPath(m_programa + QStringLiteral("/Boletos/PDF/") + QDate::currentDate().addDays(40).toString(QStringLiteral("MM-yyyy")));
  }

  // Expectations are queued before the action that raises the message, because the answer is
  // needed while that action is still running.
  ScriptedMessageService m_msgs;
  QTemporaryDir m_raiz;
  QString m_programa;
  // Declared before m_parcelas and so destroyed after it: the instalments keep a pointer to this
  // customer.
  std::unique_ptr<TPessoa> m_cliente;
  Lista<TParcela> m_parcelas;
  std::unique_ptr<quelvar::testsupport::ServidorSmtp> m_smtp;
};

TEST_P(TFormEmissaoBoletoTela, TickingTwoInstalmentsSumsTheirBalancesAndUntickingTakesOneOut) {
  auto f = abrir();
  EXPECT_EQ(f->windowTitle(), QStringLiteral("Emissão de boleto bancário"));
  EXPECT_EQ(f->SGConsulta->rowCount(), 3);  // the empty row stays at the bottom
  EXPECT_EQ(f->edtEmail->text(), QStringLiteral("maria@cliente.test"));
  // With nothing ticked the due date proposed is tomorrow.
  EXPECT_EQ(f->DtVencimento->date(), QDate::currentDate().addDays(1));
  duploClique(*f, 2);  // the empty bottom row
  EXPECT_EQ(f->edtValor->text(), QStringLiteral("0,00"));
  // 100,00 + 50,50 gives 150,50, and the due date moves to the later of the two, 40 days ahead.
  duploClique(*f, 0);
  duploClique(*f, 1);
  EXPECT_EQ(f->edtValor->text(), QStringLiteral("150,50"));
  EXPECT_EQ(f->Lblqtdnrdoc->text(), QStringLiteral("Selecionados--> 2"));
  EXPECT_EQ(f->edtNumDoc->text(), QStringLiteral("9001/2"));
  EXPECT_EQ(f->EdtNumLancamento->text(), QStringLiteral("9001"));
  EXPECT_EQ(f->DtVencimento->date(), QDate::currentDate().addDays(40));
  // Column 0 shows S or N for each row; joining the two texts checks both at once.
  EXPECT_EQ(f->SGConsulta->item(0, 0)->text() + f->SGConsulta->item(1, 0)->text(), QStringLiteral("SS"));
  duploClique(*f, 0);
  EXPECT_EQ(f->edtValor->text(), QStringLiteral("50,50"));
  EXPECT_EQ(f->Lblqtdnrdoc->text(), QStringLiteral("Selecionados--> 1"));
  // The ticks are checked in the instalments as well, since the grid and the list the slip is made
  // from must agree.
  EXPECT_FALSE(m_parcelas[0]->selecionadaParaBoleto);
  EXPECT_TRUE(m_parcelas[1]->selecionadaParaBoleto);
}

TEST_P(TFormEmissaoBoletoTela, PrintWithNothingTickedAsksForAnInstalment) {
  auto f = abrir();
  m_msgs.expectMessage(ui::Button::Ok).text(QStringLiteral("Selecione uma parcela para impressão do boleto")).caption(QStringLiteral("Aviso"));
  // The key goes to the form itself, so F2 has to work whichever field has the focus.
  QTest::keyClick(f.get(), Qt::Key_F2);
  EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM boleto")), 0);
}

// A stored line beyond the accounts selects none; a refused account leaves none: F2 says so, saves nothing.
TEST_P(TFormEmissaoBoletoTela, WithoutAUsableAccountPrintStopsAndSavesNothing) {
  // Written before the form opens, so the form finds it there. The valid positions are 0 to 2, and
  // 5 must neither select an account nor fall back to another.
  ConfiguracaoVandrel(QDir(m_programa).filePath(QStringLiteral("Vandrel.ini"))).gravar(QStringLiteral("BANCOPADRAO"), QStringLiteral("INDICE"), QStringLiteral("5"));
  auto f = abrir();
  EXPECT_EQ(f->CBXBanco->currentIndex(), -1);
  // An instalment is ticked so that the missing account is the one reason left to stop the
  // printing.
  duploClique(*f, 0);
  m_msgs.expectMessage(ui::Button::Ok).text(QStringLiteral("Selecione um banco!")).caption(QStringLiteral("Erro"));
  QTest::mouseClick(f->btnImprimir, Qt::LeftButton);
  // The accounts are in bank-name order: Bradesco, Itau, Sicoob; Itau issues registered slips only.
  m_msgs.expectMessage(ui::Button::Ok).text(QStringLiteral("Não é possível gerar boletos com registro para esse banco!")).caption(QStringLiteral("Atenção"));
  escolherConta(*f, 1);
  EXPECT_EQ(f->CBXBanco->currentIndex(), -1);
  EXPECT_EQ(f->bancoSelecionado(), nullptr);
  m_msgs.expectMessage(ui::Button::Ok).text(QStringLiteral("Selecione um banco!"));
  // The same refusal is tried through the button above and through F2 here, so both ways in are
  // covered.
  QTest::keyClick(f.get(), Qt::Key_F2);
  EXPECT_TRUE(f->btnImprimir->isEnabled());
  EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM boleto")), 0);
  // An unmarked instalment may hold null or an empty text, and the condition treats the two alike.
  EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Parcela WHERE dsBoleto IS NOT NULL AND dsBoleto <> ''")), 0);
}

// An account whose branch, account or portfolio has more digits than the bank's fields is refused with its
// reason, never cut into another account: nothing is saved and the ticked instalments stay.
TEST_P(TFormEmissaoBoletoTela, AnAccountLongerThanTheBanksFieldsIsRefusedWithItsReason) {
  struct Caso {
    const char *coluna, *valor, *original, *texto;
  };
  // The texts show what is counted. "12345-6" is reported as 12345, five digits, without the one
  // after the dash. "123456789" is reported as 12345678, because the last digit of the account is
  // split off as its check digit, just as "123456" is saved as 12345 when a slip is issued.
  const Caso casos[] = {
      {"cdAgencia", "12345-6", "1234-5", "A agência 12345 tem 5 dígitos, e este banco aceita no máximo 4. Corrija a agência na conta de "
                                         "cobrança: cortada, ela seria outra agência."},
      {"ContaCorrente", "123456789", "123456", "A conta 12345678 tem 8 dígitos, e este banco aceita no máximo 7. Corrija a conta na "
                                               "conta de cobrança: cortada, ela seria outra conta."},
      {"Carteira", "123", "09", "A carteira 123 tem 3 dígitos, e este banco aceita no máximo 2. Corrija a carteira na conta de "
                                "cobrança: cortada, ela seria outra carteira."}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.coluna);
    // A column name cannot be bound as a parameter, so it is placed in the text from the fixed
    // table above, while the value is bound.
    const auto trocar = [this, &c](const char* valor) {
      conn().query(QStringLiteral("UPDATE BancoBoleto SET %1 = :v WHERE cdBanco = '237'").arg(QString::fromLatin1(c.coluna)))
          .bind(QStringLiteral("v"), QString::fromLatin1(valor)).exec();
    };
    trocar(c.valor);
    auto f = abrir();
    escolherConta(*f, 0);
    // The instalments are shared by the three forms in turn, yet one double-click must give 100,00
    // each time: a tick must not carry over from the form before.
    duploClique(*f, 0);
    m_msgs.expectMessage(ui::Button::Ok).textContains(QString::fromUtf8(c.texto)).caption(QStringLiteral("Erro"));
    QTest::keyClick(f.get(), Qt::Key_F2);
    // Verified inside the loop, so a message that did not come is reported under its own column
    // and not met by a later case.
    m_msgs.verify();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM boleto")), 0);
    // The counter still at 1 shows that the refusal came before a slip number was used up.
    EXPECT_EQ(contar(QStringLiteral("SELECT NossoNumero FROM BancoBoleto WHERE cdBanco = '237'")), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Parcela WHERE dsBoleto IS NOT NULL AND dsBoleto <> ''")), 0);
    EXPECT_EQ(f->edtValor->text(), QStringLiteral("100,00"));
    EXPECT_TRUE(f->btnImprimir->isEnabled());
    // Restores the good value, so the next case has a single column that is too long.
    trocar(c.original);
  }
}

TEST_P(TFormEmissaoBoletoTela, PickingAnAccountTakesItsLayoutAndLeavingTheListStoresIt) {
  auto f = abrir();
  escolherConta(*f, 2);
  // Sicoob was stored with layout 1, which differs from its row in the list, 2, so the two cannot
  // be confused.
  EXPECT_EQ(f->rgLayoutItens->checkedId(), 1);
  ASSERT_NE(f->bancoSelecionado(), nullptr);
  EXPECT_EQ(f->bancoSelecionado()->numeroBanco, QStringLiteral("756"));
  QTest::mouseClick(f->CbxGeraArquivoRemessa, Qt::LeftButton);
  // By now the focus has left the account list, which is what makes the form store the choice.
  f->edtEmail->setFocus();
  // What is stored is the row in the list counted from zero, not the bank's number 756.
  EXPECT_EQ(vandrel(QStringLiteral("INDICE")), QStringLiteral("2"));
}

// A whole F2: one slip for both balances, numbered from the account's counter, saved with its audit row,
// the instalments marked, the PDF in the due month's folder, the remittance file written and counted, the
// e-mail as the server received it; the form is ready for the next slip.
TEST_P(TFormEmissaoBoletoTela, F2IssuesOneSlipForTheTickedBalances) {
  testdb::ensureApplication();
  // Started before abrir(), because the form receives the relay's account when it is built.
  m_smtp = std::make_unique<quelvar::testsupport::ServidorSmtp>();
  auto f = abrir();
  escolherConta(*f, 0);
  QTest::mouseClick(f->CbxGeraArquivoRemessa, Qt::LeftButton);
  duploClique(*f, 0);
  duploClique(*f, 1);
  // Yes is what leads to the second copy, rem4.rem, in the bank's folder; the file in the
  // program's folder is checked separately.
  m_msgs.expectMessage(ui::Button::Yes).textContains(QStringLiteral("Deseja copiar o arquivo")).caption(QStringLiteral("Confirmação"));
  FechaPrevias previas;
  QTest::keyClick(f.get(), Qt::Key_F2);
  EXPECT_EQ(previas.fechadas, 1);

  auto b = conn().query(QStringLiteral("SELECT NUMBOLETO, CDPESSOA, VALOR, DSLANCAMENTO, NUMDOCUMENTO, cdBanco, ContaCorrente, "
                                       "docsSelecionados, gerouArquivoRemessa FROM boleto"));
  b.exec();
  ASSERT_TRUE(b.next());
  // Read from the saved row and used again below to find the marked instalments and the PDF, so
  // the test does not fix how the number is composed.
  const QString numero = b.text(QStringLiteral("NUMBOLETO"));
  EXPECT_EQ(b.integer(QStringLiteral("CDPESSOA")), kCliente);
  EXPECT_EQ(b.currency(QStringLiteral("VALOR")).toString(), QStringLiteral("150,50"));
  EXPECT_EQ(b.text(QStringLiteral("DSLANCAMENTO")), QStringLiteral("9001"));
  EXPECT_EQ(b.text(QStringLiteral("NUMDOCUMENTO")), QStringLiteral("9001/2"));
  EXPECT_EQ(b.text(QStringLiteral("ContaCorrente")), QStringLiteral("12345"));  // as the bank class takes it
  EXPECT_EQ(b.text(QStringLiteral("docsSelecionados")), QStringLiteral("9001/1, 9001/2"));
  // A second row would mean one slip for each instalment instead of one for both.
  EXPECT_FALSE(b.next());
  // Ends this read before the counts below use the same connection.
  b.finish();
  EXPECT_EQ(contar(QStringLiteral("SELECT NossoNumero FROM BancoBoleto WHERE cdBanco = '237'")), 2);
  // The account started at 3, so this remittance is number 4, and both file names checked below
  // carry that 4.
  EXPECT_EQ(contar(QStringLiteral("SELECT sequencialRemessa FROM BancoBoleto WHERE cdBanco = '237'")), 4);
  EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Parcela WHERE dsLancamento = '9001' AND dsBoleto = '") + numero + "'"), 2);
  // User 7 is the one abrir() passed to the form.
  EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM LogEventos WHERE cdOpcao = '14' AND cdUsuario = 7")), 1);
  EXPECT_EQ(vandrel(QStringLiteral("GERAR_ARQUIVO_REMESSA")), QStringLiteral("1"));

  const QString pdf = QDir(pastaPdf()).filePath(QStringLiteral("MARIA DA SILVA ") + numero + QStringLiteral(".pdf"));
  EXPECT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
  EXPECT_TRUE(QFile::exists(QDir::cleanPath(m_programa + QStringLiteral("/Boletos/Remessa/Banco-237/4.rem"))));
  EXPECT_TRUE(QFile::exists(m_raiz.filePath(QStringLiteral("banco/rem4.rem"))));  // the copy asked for

  // Index 0 is the first message the server took in.
  const QJsonObject m = m_smtp->recebida(0);
  EXPECT_EQ(m[QStringLiteral("subject")].toString(), QStringLiteral("Envio de Boleto"));
  EXPECT_TRUE(m[QStringLiteral("from")].toString().contains(QStringLiteral("boletos@empresa.test")));
  EXPECT_TRUE(m[QStringLiteral("to")].toString().contains(QStringLiteral("maria@cliente.test")));
  const QStringList corpo = m[QStringLiteral("body")].toString().split(QLatin1Char('\n'));
  ASSERT_GE(corpo.size(), 14);
  EXPECT_EQ(corpo.mid(0, 8), QStringList({QStringLiteral("Esta mensagem refere-se ao envio de boleto emitido para:"),
                                          QStringLiteral("MARIA DA SILVA"), QStringLiteral(" "), QStringLiteral(" "),
                                          QStringLiteral("Emitente:"), QStringLiteral("EMPRESA TESTE LTDA"),
                                          QStringLiteral("11.222.333/0001-81"), QStringLiteral("email: loja@empresa.test")}));
  EXPECT_EQ(corpo[13], QStringLiteral("E-mail enviado automaticamente, favor nao responder. "));
  const QJsonArray anexos = m[QStringLiteral("anexos")].toArray();
  ASSERT_EQ(anexos.size(), 1);
  EXPECT_EQ(anexos[0].toObject()[QStringLiteral("nome")].toString(), QFileInfo(pdf).fileName());
  // The same size as the file on disk shows that the PDF was complete when it was attached.
  EXPECT_EQ(anexos[0].toObject()[QStringLiteral("tamanho")].toInt(), QFileInfo(pdf).size());

  // The total at zero and the row back to N show that the ticks were cleared, so a second F2
  // cannot issue the same instalments again by accident.
  EXPECT_EQ(f->edtValor->text(), QStringLiteral("0,00"));
  EXPECT_EQ(f->SGConsulta->item(0, 0)->text(), QStringLiteral("N"));
  EXPECT_TRUE(f->btnImprimir->isEnabled());
}

// After the commit a refused e-mail leaves the slip issued and the clerk is told why; an empty address
// sends nothing and says nothing.
TEST_P(TFormEmissaoBoletoTela, ARefusedEmailLeavesTheSlipIssuedAndTellsTheClerk) {
  testdb::ensureApplication();
  m_smtp = std::make_unique<quelvar::testsupport::ServidorSmtp>();
  auto f = abrir();
  escolherConta(*f, 0);
  f->edtEmail->setFocus();
  // Selects the customer's own address, already in the field, so that the typing replaces it
  // instead of adding to it.
  f->edtEmail->selectAll();
  QTest::keyClicks(f->edtEmail, QStringLiteral("maria@recusa.test"));
  duploClique(*f, 0);
  FechaPrevias previas;
  m_msgs.expectMessage(ui::Button::Ok).textContains(QStringLiteral("foi emitido e gravado, mas:")).textContains(QStringLiteral("maria@recusa.test"))
      .caption(QStringLiteral("Atenção"));
  QTest::keyClick(f.get(), Qt::Key_F2);
  EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM boleto")), 1);
  // The number stays used although the e-mail failed: the counter went from 1 to 2 with the
  // committed slip.
  EXPECT_EQ(contar(QStringLiteral("SELECT NossoNumero FROM BancoBoleto WHERE cdBanco = '237'")), 2);

  f->edtEmail->clear();
  duploClique(*f, 1);
  // 50,50 alone shows that the first instalment lost its tick even though its e-mail was refused.
  EXPECT_EQ(f->edtValor->text(), QStringLiteral("50,50"));
  // The offscreen platform leaves no window active once the preview closed; a clerk's form is in front again.
  f->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
  QTest::keyClick(f.get(), Qt::Key_F2);  // nothing asked
  EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM boleto")), 2);
  // Covers both slips: the first message was refused and the second never sent, so the server
  // holds none.
  EXPECT_TRUE(m_smtp->recebida(0).isEmpty());
  // One closer lives through both prints, so it counts two previews.
  EXPECT_EQ(previas.fechadas, 2);
}

// A PDF that cannot be written (a file stands where its folder goes): the slip stays issued and numbered,
// and the clerk is told that neither the PDF nor the e-mail that would carry it went out.
TEST_P(TFormEmissaoBoletoTela, APdfThatCannotBeWrittenLeavesTheSlipIssuedAndSaysTheEmailWasNotSent) {
  // An ordinary file named Boletos keeps the folders below it from being made, and every PDF path
  // of the form goes through that name.
  QFile bloqueio(QDir(m_programa).filePath(QStringLiteral("Boletos")));
  ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
  bloqueio.close();
  // No mail server is started here, because the e-mail must be given up for lack of its attachment
  // before any sending.
  auto f = abrir();
  escolherConta(*f, 0);
  duploClique(*f, 0);
  FechaPrevias previas;
  m_msgs.expectMessage(ui::Button::Ok)
      .textContains(QStringLiteral("foi emitido e gravado, mas:"))
      .textContains(QStringLiteral("a impressão ou o PDF não foram concluídos"))
      .textContains(QStringLiteral("o e-mail para maria@cliente.test não foi enviado: o PDF não foi gerado."))
      .caption(QStringLiteral("Atenção"));
  QTest::keyClick(f.get(), Qt::Key_F2);
  // The preview still came up, so the failure lies in writing the PDF and not in drawing the slip.
  EXPECT_EQ(previas.fechadas, 1);
  EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM boleto")), 1);
  EXPECT_EQ(contar(QStringLiteral("SELECT NossoNumero FROM BancoBoleto WHERE cdBanco = '237'")), 2);
  // The form clears itself as after a full success, because the slip is already saved and must not
  // be issued twice.
  EXPECT_EQ(f->edtValor->text(), QStringLiteral("0,00"));
}

TEST_P(TFormEmissaoBoletoTela, WithoutTheImagesFolderTheFormWarnsAndOpens) {
  // Removed before the form is built, and the answer is queued before abrir() as well, since the
  // warning comes while the form is opening.
  QDir(QDir(m_programa).filePath(QStringLiteral("Imagens"))).removeRecursively();
  m_msgs.expectMessage(ui::Button::Ok)
      .textContains(QStringLiteral("Pasta com as imagens necessárias para a impressão do boleto não encontrada."))
      .caption(QStringLiteral("Aviso"));
  auto f = abrir();
  EXPECT_TRUE(f->isVisible());
}

// Through the window by keys only: Tab from the account list to the layouts, the arrows to a layout,
// Tab into the grid, Space ticks and unticks the current row, Enter ticks too, Tab leaves the grid for
// the dates and the check boxes.
TEST_P(TFormEmissaoBoletoTela, TheGridIsTickedAndLeftByKeys) {
  auto f = abrir();
  f->CBXBanco->setFocus();
  QTest::keyClick(f->CBXBanco, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), f->rgLayoutItens->button(0));
  // One Tab leaves the whole group of layouts: inside it the arrows move, not Tab.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), f->SGConsulta);
  // Space and Enter act on the current row, so one has to be set first.
  f->SGConsulta->setCurrentCell(0, 1);
  QTest::keyClick(f->SGConsulta, Qt::Key_Space);
  EXPECT_EQ(f->edtValor->text(), QStringLiteral("100,00"));
  QTest::keyClick(f->SGConsulta, Qt::Key_Down);
  QTest::keyClick(f->SGConsulta, Qt::Key_Space);
  EXPECT_EQ(f->edtValor->text(), QStringLiteral("150,50"));
  EXPECT_EQ(f->Lblqtdnrdoc->text(), QStringLiteral("Selecionados--> 2"));
  // The current row is still the second, so Space takes its 50,50 out again, and Enter below puts
  // it back.
  QTest::keyClick(f->SGConsulta, Qt::Key_Space);
  EXPECT_EQ(f->edtValor->text(), QStringLiteral("100,00"));
  QTest::keyClick(f->SGConsulta, Qt::Key_Return);
  EXPECT_EQ(f->edtValor->text(), QStringLiteral("150,50"));
  EXPECT_EQ(f->SGConsulta->item(0, 0)->text() + f->SGConsulta->item(1, 0)->text(), QStringLiteral("SS"));
  EXPECT_TRUE(m_parcelas[1]->selecionadaParaBoleto);
  f->SGConsulta->setFocus();
  QList<QWidget*> passou;
  // The limit of 20 ends the walk if the tab order never reaches the check box; the assertion
  // after it then fails with the list of widgets passed.
  for (int i = 0; i < 20; ++i) {  // a date's Tab walks its day, month and year first
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    passou << QApplication::focusWidget();
    if (passou.last() == f->CbxGeraArquivoRemessa) break;
  }
  // The first Tab has to leave the grid instead of moving on to the next cell.
  EXPECT_NE(passou.first(), f->SGConsulta);
  EXPECT_EQ(passou.first(), f->DtDocumento);
  for (QWidget* data : {f->DtVencimento, f->DtProcessamento}) EXPECT_TRUE(passou.contains(data)) << data->objectName().toStdString();
  // Built for the failure text alone; a dash stands for a moment when no widget had the focus.
  QStringList nomes;
  for (QWidget* w : passou) nomes << (w ? w->objectName() + QLatin1Char(':') + QString::fromLatin1(w->metaObject()->className()) : QStringLiteral("-"));
  ASSERT_EQ(passou.last(), f->CbxGeraArquivoRemessa) << nomes.join(QLatin1Char(' ')).toStdString();
  QTest::keyClick(f->CbxGeraArquivoRemessa, Qt::Key_Space);
  EXPECT_TRUE(f->CbxGeraArquivoRemessa->isChecked());
}

// Each layout the printer draws, chosen by the arrows in the form; F2's PDF carries a bar code that
// zbarimg reads and whose digitable line is the one printed on it.
TEST_P(TFormEmissaoBoletoTela, EachLayoutChosenByKeysPrintsABarCodeThatReadsAsItsDigitableLine) {
  struct Caso {
    int layout;
    const char* nome;
  };
  const Caso casos[] = {{0, "Padrão"},         {1, "Carne"},          {2, "Fatura"},           {3, "Entrega"},
                        {4, "Recibo no topo"}, {5, "Entrega 2"},      {6, "Fatura detalhada"}, {7, "Térmica 80mm"}};
  // Groups of 5.5, 5.6 and 5.6 digits, then 1 and 14, which makes 47, the length linhaDoCodigo()
  // returns.
  const QRegularExpression linhaImpressa(QStringLiteral("\\d{5}\\.\\d{5}\\s+\\d{5}\\.\\d{6}\\s+\\d{5}\\.\\d{6}\\s+\\d\\s+\\d{14}"));
  // Just the first instalment is ticked here, so the folder follows its due date, 10 days ahead,
  // and pastaPdf() would not fit.
  const QString pasta = QDir::cleanPath(m_programa + QStringLiteral("/Boletos/PDF/") +
                                        QDate::currentDate().addDays(10).toString(QStringLiteral("MM-yyyy")));
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto f = abrir();
    escolherConta(*f, 0);
    QTest::keyClick(f->CBXBanco, Qt::Key_Tab);
    // The layouts stand in rows of four, and Bradesco starts at layout 0. Layout 6 is reached by 6
    // % 4 = 2 steps right and one down, which adds 4.
    for (int i = 0; i < c.layout % 4; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    if (c.layout >= 4) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(f->rgLayoutItens->checkedId(), c.layout);
    EXPECT_EQ(f->rgLayoutItens->checkedButton()->text(), QString::fromUtf8(c.nome));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    f->SGConsulta->setCurrentCell(0, 1);
    QTest::keyClick(f->SGConsulta, Qt::Key_Space);
    // No server runs in this test and the e-mail is not its subject, so sending is switched off.
    f->cbxEnviarEmail->setChecked(false);
    FechaPrevias previas;
    QTest::keyClick(f.get(), Qt::Key_F2);
    EXPECT_EQ(previas.fechadas, 1);
    // Numbers grow with the account's counter, so the highest belongs to the slip just issued.
    const QString numero = conn().query(QStringLiteral("SELECT MAX(NUMBOLETO) FROM boleto")).scalar().toString();
    const QString pdf = QDir(pasta).filePath(QStringLiteral("MARIA DA SILVA ") + numero + QStringLiteral(".pdf"));
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();

    // A new folder for each layout keeps the pages of one PDF from being read together with those
    // of another.
    QTemporaryDir imagens;
    // Writes one PNG per page at 300 dots per inch, each name starting with p, which the filter
    // below relies on.
    rodar(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf, imagens.filePath(QStringLiteral("p"))});
    QStringList codigos;
    // Every symbology is switched off and Interleaved 2 of 5 alone switched on, so no other
    // pattern on the page can be read as a code. Raw output leaves just the digits, one code per
    // line.
    for (const QString& png : QDir(imagens.path()).entryList({QStringLiteral("p*.png")}, QDir::Files, QDir::Name))
      codigos << rodar(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"), QStringLiteral("-Si25.enable"),
                                                   imagens.filePath(png)})
                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Exactly one code over all pages: none means it could not be read, two that it was drawn
    // twice.
    ASSERT_EQ(codigos.size(), 1) << codigos.join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(codigos.first().size(), 44);
    QStringList impressas;
    const QString texto = rodar(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // Dropping everything but digits leaves 47 to compare, whatever dots and spaces the layout
    // prints between them.
    for (auto m = linhaImpressa.globalMatch(texto); m.hasNext();) impressas << m.next().captured().remove(QRegularExpression(QStringLiteral("\\D")));
    ASSERT_FALSE(impressas.isEmpty()) << texto.toStdString();
    // A layout may print the line more than once, and each copy has to match the code.
    for (const QString& l : impressas) EXPECT_EQ(l, linhaDoCodigo(codigos.first()));
  }
  // Eight layouts with one F2 each.
  EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM boleto")), 8);
}

// The opener shows nothing without instalments; with them the form, modal over the application.
TEST_P(TFormEmissaoBoletoTela, TheOpenerShowsTheFormOnlyForInstalments) {
  Lista<TParcela> vazia;
  // No message or dialog is expected for the empty list or for null, so the opener has to return
  // quietly on both.
  TBuscaObjeto::EmiteBoletoBancario(&vazia, QStringLiteral("7"), servicos());
  TBuscaObjeto::EmiteBoletoBancario(nullptr, QStringLiteral("7"), servicos());
  // The script stands in for the modal loop, so it shows and activates the dialog itself before
  // sending keys. F4 must close the form, and the value returned is the result the opener gets.
  m_msgs.expectModal([](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Emissão de boleto bancário"));
    d.show();
    d.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    QTest::keyClick(&d, Qt::Key_F4);
    EXPECT_FALSE(d.isVisible());
    return int(QDialog::Rejected);
  });
  TBuscaObjeto::EmiteBoletoBancario(&m_parcelas, QStringLiteral("7"), servicos());
}

// Without a slip account the instalments stay as saved and the operator is told that no slip was issued.
TEST_P(TFormEmissaoBoletoTela, WithoutASlipAccountTheOpenerSaysNoSlipWasIssued) {
  // Deleted after SetUp has loaded the instalments, so the missing account is the one thing that
  // differs from the test before.
  exec(QStringLiteral("DELETE FROM BancoBoleto"));
  m_msgs.expectMessage(ui::Button::Ok).text(TBuscaObjeto::textoSemConta()).caption(QStringLiteral("Aviso"));
  TBuscaObjeto::EmiteBoletoBancario(&m_parcelas, QStringLiteral("7"), servicos());
  m_msgs.verify();
  // The message was compared with the same function that produces it, so its opening words are
  // checked here on their own.
  EXPECT_TRUE(TBuscaObjeto::textoSemConta().startsWith(QStringLiteral("Nenhum boleto foi emitido")));
  EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM boleto")), 0);
}

}  // namespace

// TEST_P cases do not run until they are instantiated; this runs each of them on both databases.
QUELVAR_BOTH_DATABASES(TFormEmissaoBoletoTela);
