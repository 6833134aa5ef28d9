// NF-e issued at the authority double, then cancelled through each back-end over loopback HTTPS with
// the client certificate required: the event in the double's store, both copies of its answer, the
// sale's rows cancelled with the event's protocol and XML, the stock back, the audit row; a repeat
// of an already cancelled note (573) is settled from the note's events at the authority, its copies kept.
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>

#include "documents/events/CancelamentoNF.h"
#include "documents/events/DiarioEventos.h"
#include "documents/events/RecuperacaoEventos.h"
#include "documents_events/FixtureVendas.h"
#include "documents_events/JanelaCancelamento.h"
#include "testsupport/ServidorSmtp.h"
#include "platform/mail/TFxMail.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "platform_nfeutil/InstalacaoUtil.h"
#include "platform_ui/TestApp.h"

namespace {

using namespace quelvar::testsupport;
using quelvar::testsupport::ServidorSmtp;
using ui::Button;
using vendas::Venda;

// Runs cancellation, recovery and voiding against a simulated authority, then compares what that
// authority holds with what the database, the folders and the mail server received. A case first
// issues its notes through autorizada, which registers them at the authority and writes the sale,
// and then goes through the CancelamentoNF object, the cancellation window or the back-end itself.
// The two back-ends take turns inside one case on the same database and authority, so note numbers
// keep rising and totals such as stock add up over both passes. Message boxes are answered by a
// script, which has to be filled before the action that shows them.
const QString kJustificativaSefaz = QStringLiteral("NOTA EMITIDA COM VALOR ERRADO");

class CancelamentoNFeSefaz : public testdominio::BancoMigrado {
 protected:
  void SetUp() override {
    testsupport::testApp();  // the program's application is a widgets one, whichever case runs first
    testdominio::BancoMigrado::SetUp();
    // A skip or fatal failure in the base SetUp returns from that function alone, so without this
    // check the lines below would go on to use a database that may not be there.
    if (IsSkipped() || HasFatalFailure()) return;
    vendas::produto(conn());
    smtp = std::make_unique<ServidorSmtp>();
    ASSERT_GT(smtp->porta, 0);
    configurar(nfe, i.pasta.path(), i.e.server->url());
    // 2 is the homologation environment of the NF-e standard; it is also why the mail checks
    // expect the test recipient and not the address stored for the buyer.
    cfg.ambienteEmissao = 2;
    cfg.ufWebService = cfg.vEstado = QStringLiteral("SP");
    cfg.certificado = pki().cliente.serial;
    // 35 is the IBGE code of São Paulo and has to agree with the SP set above. The CNPJ below
    // comes back in the authority's list of voided ranges, where the voiding case compares it.
    cfg.cUF = 35;
    cfg.cnpjEmitente = QStringLiteral("11222333000181");
  }
  // The note of that number authorised at the double and saved as the emission leaves it.
  Venda autorizada(int n) {
    // Out-parameters of the issuing call. The protocol is the one kept, since cancelling a note
    // means quoting its authorisation protocol; 100 is the authority's code for an authorised
    // note. The check is an EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    QString msg, motivo, protocolo, dh, enviado, autorizado;
    EXPECT_EQ(CoUtil::Create()->EnviaNFeSinc2G(QStringLiteral("SP"), i.assinada(n), pki().cliente.serial, QStringLiteral("4.00"),
                                               {}, {}, {}, msg, motivo, protocolo, dh, enviado, autorizado),
              100)
        << msg.toStdString();
    Venda v;
    // Pads the number to seven digits, so 601 is saved as "0000601". Later searches, file names
    // and mail texts use v.numero, the padded form, while the authority is asked by key.
    v.numero = QString::number(n).rightJustified(7, QLatin1Char('0'));
    v.chave = chave(n);
    v.protocolo = protocolo;
    vendas::venda(conn(), v);
    exec("UPDATE Pessoa SET dsEmailNfe = 'cliente@cliente.test' WHERE cdPessoa = 501");
    return v;
  }
  // Builds the surroundings for the window or for CancelamentoNF. The back-end is captured by
  // reference and not owned, so it must outlive whatever receives this environment; the mail
  // callback likewise uses the fixture's SMTP server and leaves its result in erroEmail.
  AmbienteCancelamento ambiente(BackendEventos& b) {
    AmbienteCancelamento a;
    a.conexao = &conn();
    a.pastaPrograma = i.pasta.path();
    a.backend = [&b] { return &b; };
    // A fixed server date makes the folder predictable: 19 December 2026 files the stored copies
    // under "12-2026", the path the cases open.
    a.dataServidor = [] { return QDate(2026, 12, 19); };
    a.cdOperadorCancelamento = 42;
    a.enviarEmail = [this](const MensagemEmail& m) { erroEmail = TFxMail::enviarAgora(smtp->conta(), m); };
    a.remetenteEmail = QStringLiteral("nfe@loja.test");
    a.destinatarioTeste = QStringLiteral("teste@loja.test");  // homologation: never the buyer
    a.razaoSocial = QStringLiteral("LOJA EXEMPLO LTDA");
    return a;
  }
  // Cancels without a window. The note is located afresh on each call, so a repeat sees the rows
  // as the database has them now. The caller passes the first message, which tells a new
  // cancellation from one the authority already had; the success message must follow it.
  bool cancelar(BackendEventos& b, const Venda& v, const char* resposta) {
    CancelamentoNF c(ambiente(b));
    const auto d = c.localizar(kNFe, v.numero, QStringLiteral("NF-e"));
    EXPECT_TRUE(d.has_value());
    if (!d) return false;
    roteiro.expectMessage(Button::Ok).text(QString::fromUtf8(resposta));
    roteiro.expectMessage(Button::Ok).text("Nota fiscal cancelada com sucesso!");
    return c.cancelar(*d, QStringLiteral("NF-e"), kJustificativaSefaz, {});
  }
  QString um(const QString& sql) { return conn().query(sql).scalar().toString(); }

  Instalacao i;
  std::unique_ptr<ServidorSmtp> smtp;  // made once the application exists: its start waits on the event loop
  QString erroEmail;
  TFxNFe nfe;
  ConfiguracaoEventos cfg;
  ui::testing::ScriptedMessageService roteiro;
};

TEST_P(CancelamentoNFeSefaz, NotesIssuedAtTheDoubleAreCancelledThroughEitherBackEnd) {
  int n = 600;
  for (bool fechado : {true, false}) {
    SCOPED_TRACE(fechado ? "closed component" : "NF-e component");
    const Venda v = autorizada(++n);
    // Both back-ends get the same settings, the NF-e component also the configured nfe object. The
    // expectations below make no difference between them, apart from the index of the mail.
    const std::unique_ptr<BackendEventos> b = fechado ? backendComponenteFechado(cfg) : backendComponenteNFe(nfe, cfg);
    ASSERT_TRUE(cancelar(*b, v, "Cancelamento homologado com sucesso na SEFAZ."));
    SefazSimulada::Nota nota;
    // The authority keeps the notes of both passes, so this pass's note is picked by its access
    // key and not by position.
    for (const SefazSimulada::Nota& x : i.e.sefaz.notas())
      if (x.chave == v.chave) nota = x;
    EXPECT_EQ(nota.cStat, 101);
    ASSERT_EQ(nota.eventos.size(), 1);
    EXPECT_TRUE(nota.eventos[0].contains(QStringLiteral("<tpEvento>110111</tpEvento>")));
    // Takes the text after the last <nProt> up to its closing tag. The last one matters because a
    // cancellation request itself quotes the authorisation's protocol in the same tag: from
    // "<nProt>A</nProt>…<nProt>B</nProt>" this reads B.
    const QString protocolo = nota.eventos[0].section(QStringLiteral("<nProt>"), -1).section(QStringLiteral("</nProt>"), 0, 0);
    // Starts with a space because it is appended straight to the SELECT and UPDATE texts below.
    const QString onde = QStringLiteral(" WHERE dsLancamento = '%1'").arg(v.numero);
    EXPECT_EQ(um(QStringLiteral("SELECT dsCancelado || '|' || NRCOD_SIT FROM Lancto") + onde), "S|2");
    EXPECT_EQ(um(QStringLiteral("SELECT dsCancelado || '|' || nrCod_Sit || '|' || nrProtocoloCanc FROM xml_emitidos") + onde),
              "S|2|" + protocolo);
    EXPECT_TRUE(um(QStringLiteral("SELECT arquivoCanc FROM xml_emitidos") + onde).contains(protocolo));
    EXPECT_EQ(um(QStringLiteral("SELECT COUNT(*) FROM LogEventos WHERE cdOpcao = '9' AND cdUsuario = 42 AND dsLancamento = '%1'")
                     .arg(v.numero)),
              "1");
    // The same XML is expected in both folders, named after the padded note number. fromUtf8 is
    // needed since "Distribuição" is not plain ASCII.
    for (const char* pasta : {"Cancelamentos", "Distribuição"}) {
      QFile f(QDir(i.pasta.path()).filePath(QStringLiteral("Nota Fiscal Eletrônica/%1/12-2026/%2.xml").arg(QString::fromUtf8(pasta), v.numero)));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << pasta;
      EXPECT_TRUE(f.readAll().contains(protocolo.toUtf8()));
    }
    // The buyer's mail (in homologation, the test recipient's) with the cancellation's XML.
    EXPECT_EQ(erroEmail, QString());
    // Each pass cancels twice and each cancellation mails once, so the first pass produces mails 0
    // and 1, and the second pass's first mail is number 2.
    const QJsonObject m = smtp->recebida(fechado ? 0 : 2);
    EXPECT_EQ(m.value(QStringLiteral("subject")).toString(), QStringLiteral("Envio de XML de cancelamento de NF-e"));
    EXPECT_EQ(m.value(QStringLiteral("to")).toString(), QStringLiteral("teste@loja.test"));
    EXPECT_TRUE(m.value(QStringLiteral("body")).toString().startsWith(
        QStringLiteral("Esta mensagem refere-se ao cancelamento da Nota Fiscal Eletronica Nacional de serie 01, numero ") + v.numero));
    const QJsonArray anexos = m.value(QStringLiteral("anexos")).toArray();
    ASSERT_EQ(anexos.size(), 1);
    EXPECT_EQ(anexos[0].toObject().value(QStringLiteral("nome")).toString(), v.chave + QStringLiteral(".xml"));
    // The undo failed after the event: confirmed again, the authority's 573 is accepted and undone.
    exec(QStringLiteral("UPDATE Lancto SET dsCancelado = NULL, NRCOD_SIT = 0") + onde);
    // Puts the sale's flags back without touching the stock the first undo returned. The repeat
    // therefore returns it a second time, which the total at the end of the case counts on.
    exec(QStringLiteral("UPDATE xml_emitidos SET dsCancelado = 'N', nrProtocoloCanc = NULL") + onde);
    ASSERT_TRUE(cancelar(*b, v, "Cancelamento já fora homologado anteriormente na SEFAZ."));
    EXPECT_EQ(um(QStringLiteral("SELECT dsCancelado FROM Lancto") + onde), "S");
    EXPECT_EQ(um(QStringLiteral("SELECT nrProtocoloCanc FROM xml_emitidos") + onde), protocolo) << "the registered one, from the note's events";
    EXPECT_TRUE(um(QStringLiteral("SELECT arquivoCanc FROM xml_emitidos") + onde).contains(QStringLiteral("<procEventoNFe")));
    // The 573 answer is no cancellation: the stored copies stay the registered event's.
    for (const char* pasta : {"Cancelamentos", "Distribuição"}) {
      QFile f(QDir(i.pasta.path()).filePath(QStringLiteral("Nota Fiscal Eletrônica/%1/12-2026/%2.xml").arg(QString::fromUtf8(pasta), v.numero)));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << pasta;
      const QByteArray copia = f.readAll();
      EXPECT_TRUE(copia.contains(protocolo.toUtf8())) << pasta;
      EXPECT_FALSE(copia.contains("<cStat>573</cStat>")) << pasta;
    }
  }
  // Starts at 10 and gains 2 units per undo, with 2 undos for each of 2 back-ends: 10 + 8 = 18.
  // Saving a sale in the fixture does not itself take stock out.
  EXPECT_DOUBLE_EQ(vendas::estoque(conn()), 10 + 2 * 2 * 2) << "each undo gives the stock back";
}

// The program stopped once the authority registered the cancellation, before its answer came: the journal
// row asked is settled by the login's recovery from the note's events, the books cancelled once; a request
// the authority never got is closed as refused and the note stays sold.
TEST_P(CancelamentoNFeSefaz, TheLoginCompletesACancellationTheAuthorityRegistered) {
  // Two notes per pass, 701 and 702 and then 703 and 704: the first reaches the authority, the
  // second is written to the journal and never sent.
  int n = 700;
  for (bool fechado : {true, false}) {
    SCOPED_TRACE(fechado ? "closed component" : "NF-e component");
    const Venda v = autorizada(++n);
    const Venda nunca = autorizada(++n);
    const std::unique_ptr<BackendEventos> b = fechado ? backendComponenteFechado(cfg) : backendComponenteNFe(nfe, cfg);
    DiarioEventos diario(conn(), QStringLiteral("estacao"));
    // What the recovery has to work from, as no window or operator is present then. The operator
    // 42 given here is the user the audit row is later searched by.
    const QJsonObject dados{{QStringLiteral("tipo"), kNFe}, {QStringLiteral("justificativa"), kJustificativaSefaz},
                            {QStringLiteral("operador"), 42}, {QStringLiteral("valor"), 10.0}};
    // The request is journalled before anything is sent, in the same order as the real risk: a row
    // left open means the outcome is unknown and the authority has to be asked.
    diario.pedir(TipoEvento::Cancelamento, QStringLiteral("55"), v.numero, v.chave, 1, dados);
    diario.pedir(TipoEvento::Cancelamento, QStringLiteral("55"), nunca.numero, nunca.chave, 1, dados);
    // Calls the back-end directly, so the event is registered at the authority (135) while the
    // journal row stays open and the sale's rows stay as they were. That is the state of a program
    // stopped between sending and recording.
    const RespostaEvento r = b->cancelar(false, v.chave, v.protocolo, kJustificativaSefaz);  // its answer never seen
    ASSERT_EQ(r.cStat, 135) << r.mensagem.toStdString();
    AmbienteRecuperacaoEventos a;
    a.conexao = &conn();
    a.backend = b.get();
    // The same station name as the journal was opened with, so that the recovery looks at the rows
    // this case wrote.
    a.estacao = QStringLiteral("estacao");
    a.pastaPrograma = i.pasta.path();
    a.dia = QDate(2026, 12, 19);
    const QStringList linhas = recuperarEventos(a);
    // One line for each open request, in the order they were asked. In the second pass a count of
    // 2 also shows that the first pass's rows did not come up again.
    ASSERT_EQ(linhas.size(), 2) << linhas.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(linhas[0], QStringLiteral("NF-e %1 cancelada na SEFAZ (protocolo %2) e cancelada no banco de dados na recuperação "
                                        "(estoque, caixa e parcelas desfeitos).").arg(v.numero, r.protocolo));
    EXPECT_EQ(linhas[1], QStringLiteral("O cancelamento da NF-e %1 não chegou à SEFAZ; a nota continua autorizada.").arg(nunca.numero));
    // The sale's cancelled flag, the cancellation protocol and the number of audit rows. COALESCE
    // turns NULL into "-", which keeps a value never written apart from an empty string.
    const auto livros = [this](const Venda& x) {
      const QString onde = QStringLiteral(" WHERE dsLancamento = '%1'").arg(x.numero);
      return QStringList{um(QStringLiteral("SELECT COALESCE(dsCancelado, '-') FROM Lancto") + onde),
                         um(QStringLiteral("SELECT COALESCE(nrProtocoloCanc, '-') FROM xml_emitidos") + onde),
                         um(QStringLiteral("SELECT COUNT(*) FROM LogEventos WHERE cdOpcao = '9' AND cdUsuario = 42 AND "
                                           "dsLancamento = '%1'").arg(x.numero))};
    };
    // The parentheses around the list are required: the preprocessor would otherwise split the
    // braces at their commas and hand the macro too many arguments.
    EXPECT_EQ(livros(v), (QStringList{QStringLiteral("S"), r.protocolo, QStringLiteral("1")}));
    EXPECT_EQ(livros(nunca), (QStringList{QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("0")}));
    QFile f(QDir(i.pasta.path()).filePath(QStringLiteral("Nota Fiscal Eletrônica/Cancelamentos/12-2026/%1.xml").arg(v.numero)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains(r.protocolo.toUtf8()));
    // Settled once: the next login finds nothing open.
    EXPECT_TRUE(recuperarEventos(a).isEmpty());
    EXPECT_EQ(livros(v).last(), QStringLiteral("1"));
  }
}

// Each back-end gives the voiding's answer as it came: a range holding an authorised number refused (241,
// where the NF-e component raises), a free one voided with its protocol, the same again held voided (563).
TEST_P(CancelamentoNFeSefaz, VoidingAnswersComeBackAsTheyCameOnEitherBackEnd) {
  int n = 800;
  const QString ano = QDate::currentDate().toString(QStringLiteral("yy"));
  for (bool fechado : {true, false}) {
    SCOPED_TRACE(fechado ? "closed component" : "NF-e component");
    // Issuing the note is what makes its number taken: 801 and 802 are refused below, while 851
    // and 852, fifty higher, are free.
    const Venda v = autorizada(++n);
    const std::unique_ptr<BackendEventos> b = fechado ? backendComponenteFechado(cfg) : backendComponenteNFe(nfe, cfg);
    const QString usado = QString::number(n), livre = QString::number(n + 50);
    // First and last number are equal, so the range asked for holds a single number.
    EXPECT_EQ(b->inutilizar(ano, QStringLiteral("55"), QStringLiteral("1"), usado, usado, kJustificativaSefaz).cStat, 241);
    const RespostaEvento r = b->inutilizar(ano, QStringLiteral("55"), QStringLiteral("1"), livre, livre, kJustificativaSefaz);
    EXPECT_EQ(r.cStat, 102) << r.mensagem.toStdString();
    EXPECT_FALSE(r.protocolo.isEmpty());
    EXPECT_EQ(b->inutilizar(ano, QStringLiteral("55"), QStringLiteral("1"), livre, livre, kJustificativaSefaz).cStat, 563);
  }
  // Six requests leave two entries, one per back-end: neither the refused 801 and 802 nor the
  // repeated voiding of 851 and 852 adds anything at the authority.
  EXPECT_EQ(i.e.sefaz.inutilizadas(), (QStringList{QStringLiteral("11222333000181|55|1|851|851"), QStringLiteral("11222333000181|55|1|852|852")}));
}

// The audit row's insert fails inside the cancellation's commit: nothing of the undo stays and the window
// says so; confirmed again, the event the authority accepted is completed from the journal without a second
// request, and stock and store credit come back once.
TEST_P(CancelamentoNFeSefaz, AFailingAuditRowUndoesTheWholeAndTheRepeatSendsNothingAgain) {
  // Switches a trigger that rejects inserts into LogEventos on and off. SQLite can raise the error
  // inside the trigger body, while PostgreSQL needs a function for it. The function outlives the
  // dropped trigger, hence CREATE OR REPLACE for the second pass; the trigger must be dropped each
  // time or creating it again would fail.
  const auto falhar = [this](bool sim) {
    if (sqlite()) {
      exec(sim ? "CREATE TRIGGER auditoria_falha BEFORE INSERT ON LogEventos BEGIN SELECT RAISE(ABORT, 'auditoria recusada'); END"
               : "DROP TRIGGER auditoria_falha");
      return;
    }
    if (sim) {
      exec("CREATE OR REPLACE FUNCTION auditoria_falha() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'auditoria recusada'; END $$ "
           "LANGUAGE plpgsql");
      exec("CREATE TRIGGER auditoria_falha BEFORE INSERT ON LogEventos FOR EACH ROW EXECUTE FUNCTION auditoria_falha()");
    } else {
      exec("DROP TRIGGER auditoria_falha ON LogEventos");
    }
  };
  int n = 800;
  for (bool fechado : {true, false}) {
    SCOPED_TRACE(fechado ? "closed component" : "NF-e component");
    const Venda v = autorizada(++n);
    // The credit launch gets its own number, such as "Y801", so that its instalment can be queried
    // apart from the sale's rows.
    const QString credito = QStringLiteral("Y%1").arg(n);
    // 20,00 of the sale paid with the customer's store credit, taken from one credit instalment.
    exec(QStringLiteral("INSERT INTO Caixa (dsLancamento, cdPessoa, dsStatus, vlValor, dsExtenso) VALUES ('%1', 501, 'E', 20, "
                        "'Credito')").arg(v.numero));
    Venda lancamentoCredito;
    lancamentoCredito.numero = credito;
    lancamentoCredito.status = QStringLiteral("Y");
    lancamentoCredito.modelo = QString();
    vendas::lancto(conn(), lancamentoCredito);
    exec(QStringLiteral("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, vlValor, vlAmortizado, dtPagamento) VALUES "
                        "('%1', 501, 'Y', 100, 20, '2026-12-18')").arg(credito));
    const QString onde = QStringLiteral(" WHERE dsLancamento = '%1'").arg(v.numero);
    // Cancelled flag, stock, amortised credit and audit count in one list, so that a partial undo
    // shows up in a single comparison. For note 801 it starts as "-", "10", "20", "0".
    const auto livros = [&] {
      return QStringList{um(QStringLiteral("SELECT COALESCE(dsCancelado, '-') FROM Lancto") + onde),
                         QString::number(vendas::estoque(conn())),
                         QString::number(conn().query(QStringLiteral("SELECT vlAmortizado FROM Parcela WHERE dsLancamento = '%1'")
                                                          .arg(credito)).scalar().toDouble()),
                         um(QStringLiteral("SELECT COUNT(*) FROM LogEventos WHERE cdOpcao = '9' AND cdUsuario = 42") +
                            QStringLiteral(" AND dsLancamento = '%1'").arg(v.numero))};
    };
    // Number of events the authority holds for this note, or -1 when it does not know the note.
    // The cast gives both returns the same type, which a lambda without a declared return type
    // requires.
    const auto eventos = [&] {
      for (const SefazSimulada::Nota& x : i.e.sefaz.notas())
        if (x.chave == v.chave) return x.eventos.size();
      return qsizetype(-1);
    };
    const QStringList antes = livros();
    const std::unique_ptr<BackendEventos> b = fechado ? backendComponenteFechado(cfg) : backendComponenteNFe(nfe, cfg);
    // The window is declared after the back-end it refers to and is therefore destroyed before it.
    TFrmCancelamentoNF j(nullptr, ambiente(*b), QStringLiteral("1"));
    operador::mostrar(j);
    janela_cancelamento::buscar(j, 1, v.numero);
    janela_cancelamento::justificar(j, kJustificativaSefaz);
    falhar(true);
    // The authority accepts the event before the database commit fails, so the operator sees its
    // success message first and the failure second. Both must be scripted before F2, because the
    // confirmation runs while the key is handled.
    roteiro.expectMessage(Button::Ok).text("Cancelamento homologado com sucesso na SEFAZ.");
    roteiro.expectMessage(Button::Ok).text("Não foi possível cancelar esta nota fiscal!\n\nA SEFAZ já registrou o cancelamento desta "
                                           "nota. Confirme o cancelamento outra vez para concluí-lo no banco de dados.");
    operador::teclar(Qt::Key_F2);
    roteiro.verify();
    EXPECT_EQ(livros(), antes) << "the undo went with its audit row";
    EXPECT_EQ(eventos(), 1);
    EXPECT_EQ(j.edtJustificativa->text(), kJustificativaSefaz) << "the window keeps the note";
    EXPECT_TRUE(j.btnConfirmar->isEnabled());
    falhar(false);
    roteiro.expectMessage(Button::Ok).text("Cancelamento já fora homologado anteriormente na SEFAZ.");
    roteiro.expectMessage(Button::Ok).text("Nota fiscal cancelada com sucesso!");
    // F2 alone is enough the second time: the note and its justification are still in the window,
    // and the failing trigger is gone.
    operador::teclar(Qt::Key_F2);
    roteiro.verify();
    EXPECT_EQ(eventos(), 1) << "nothing sent again";
    // The stock is taken relative to the start of this pass, as the first pass has already raised
    // it: 10 becomes 12, then 12 becomes 14. The amortised 20 goes down to 0 and there is one
    // audit row, although the confirmation ran twice.
    const double estoque = antes[1].toDouble() + 2;
    EXPECT_EQ(livros(), (QStringList{QStringLiteral("S"), QString::number(estoque), QStringLiteral("0"), QStringLiteral("1")}));
    // Giving the credit back also clears the instalment's payment date, so that it is open again.
    EXPECT_EQ(um(QStringLiteral("SELECT COUNT(*) FROM Parcela WHERE dtPagamento IS NULL AND dsLancamento = '%1'").arg(credito)), "1");
    const QString protocolo = um(QStringLiteral("SELECT nrProtocoloCanc FROM xml_emitidos") + onde);
    // An NF-e protocol has 15 digits. It was received at the first confirmation and still has to
    // reach the row and the XML at the second, which sends nothing.
    EXPECT_EQ(protocolo.size(), 15);
    EXPECT_TRUE(um(QStringLiteral("SELECT arquivoCanc FROM xml_emitidos") + onde).contains(protocolo));
    // After a success the window is emptied for the next note, unlike after the failure above.
    EXPECT_TRUE(j.edtNumeroNota->text().isEmpty());
  }
}

// TEST_P cases do not run until their suite is instantiated; a case added to this fixture is
// picked up here without further registration.
QUELVAR_BOTH_DATABASES(CancelamentoNFeSefaz);

}  // namespace
