// A card module for the tests: watches the exchange folders under the folder given (standing for "C:\"),
// answers by the script file beside them and keeps a ledger of every transaction's money.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <cstdio>
#include <functional>

#include <unistd.h>
#include <memory>
#include <vector>

namespace {

QString g_raiz;
// The ledger in memory is the one that counts: the file is rewritten from it after a change and is
// not read back here.
QJsonObject g_livro;
// Requests seen so far by kind, which is also the index of the next behaviour in that kind's
// script list.
QHash<QString, int> g_usados;
QElapsedTimer g_relogio;
// An action and the moment it falls due, in milliseconds of `g_relogio`. The main loop runs it on
// the same thread as the request handlers, so the shared state needs no lock.
struct Agendado {
  qint64 quando;
  std::function<void()> acao;
};
std::vector<Agendado> g_agenda;

// The content is written under a ".sim" name and then renamed, so a program polling for the final
// name does not open a half-written file. The remove is needed because QFile::rename does not
// overwrite.
void gravar(const QString &arquivo, const QByteArray &conteudo) {
  QDir().mkpath(QFileInfo(arquivo).absolutePath());
  QFile f(arquivo + ".sim");
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  f.write(conteudo);
  f.close();
  QFile::remove(arquivo);
  QFile::rename(arquivo + ".sim", arquivo);
}

void gravarLivro() { gravar(g_raiz + "/simulador.livro", QJsonDocument(g_livro).toJson()); }

// Merges into the entry already there: going from "pendente" to "confirmada" keeps its `valor` and
// `rede`. The JSON objects are copies, so each level has to be inserted back into the one above
// before the ledger is written.
void marcar(const QString &id, const QString &estado, const QJsonObject &extra = {}) {
  QJsonObject t = g_livro.value("transacoes").toObject();
  QJsonObject e = t.value(id).toObject();
  for (auto it = extra.begin(); it != extra.end(); ++it) e.insert(it.key(), it.value());
  e.insert("estado", estado);
  t.insert(id, e);
  g_livro.insert("transacoes", t);
  gravarLivro();
}

QString estado(const QString &id) {
  return g_livro.value("transacoes").toObject().value(id).toObject().value("estado").toString();
}

// Each call uses up one entry of the kind's list. With two "CRT" entries the third sale gets an
// empty object, whose defaults mean acknowledge and approve. The script is read again on each
// call, so it can be replaced during a run, but the count goes on: after one sale, a new list is
// used from its second entry.
QJsonObject comportamento(const QString &tipo) {
  QFile f(g_raiz + "/simulador.roteiro");
  QJsonObject roteiro;
  if (f.open(QIODevice::ReadOnly)) roteiro = QJsonDocument::fromJson(f.readAll()).object();
  const QJsonArray lista = roteiro.value(tipo).toArray();
  const int i = g_usados[tipo]++;
  return i < lista.size() ? lista.at(i).toObject() : QJsonObject();
}

QStringList lerLinhas(const QString &arquivo) {
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
}

QString campo(const QStringList &linhas, const QString &c) {
  for (const QString &l : linhas)
    if (l.startsWith(c + "-")) return l.mid(10);
  return {};
}

// Even with a delay of 0 the action waits for the main loop to reach the agenda, after the caller
// has returned. Callbacks therefore capture by value, since the caller's locals are gone by then.
void depois(int ms, std::function<void()> acao) { g_agenda.push_back({g_relogio.elapsed() + ms, std::move(acao)}); }

QByteArray juntar(const QStringList &l) { return (l.join("\r\n") + "\r\n").toLatin1(); }

// `antes` settles the ledger before the acknowledgement, so what the program sees is already booked.
void reconhecer(const QJsonObject &b, const QString &resp, const QString &cabecalho, std::function<void()> depoisDoStatus,
                std::function<void()> antes = nullptr) {
  // Without an acknowledgement nothing else happens either: `antes` does not run and no answer is
  // scheduled.
  if (!b.value("ack").toBool(true)) return;
  depois(b.value("ackAtrasoMs").toInt(0), [=] {
    if (antes) antes();
    gravar(resp + "IntPos.STS", juntar({"000-000 = " + cabecalho, "999-999 = 0"}));
    if (depoisDoStatus) depoisDoStatus();
  });
}

void respostaVenda(const QJsonObject &b, const QStringList &pedido, const QString &resp) {
  // A scripted `id` replaces the request's own in the answer and is also the key the ledger entry
  // is booked under.
  const QString id = b.value("id").toString(campo(pedido, "001"));
  const QString status = b.value("status").toString("0");
  const bool ncn = b.value("ncn").toBool(false);
  // The NCN header outweighs the status: a behaviour with `ncn` and status "0" is still booked as
  // refused.
  const bool aprova = !ncn && (status == "0" || status == "P1");
  const QString valor = b.value("valor").toString(campo(pedido, "003"));
  const QString rede = b.value("rede").toString("REDECARD");
  // The value is padded to twelve digits, so "1500" goes out as "000000001500"; the ledger keeps
  // it unpadded.
  QStringList l{QString("000-000 = ") + (ncn ? "NCN" : "CRT"), "001-000 = " + id, "002-000 = " + campo(pedido, "002"),
                "003-000 = " + valor.rightJustified(12, '0'), "009-000 = " + status, "010-000 = " + rede};
  if (b.contains("codigoRede")) l << "010-003 = " + b.value("codigoRede").toString();
  l << "011-000 = " + b.value("tipo").toString("10") << "012-000 = NSU" + id << "013-000 = AUT" + id.right(3)
    << "023-000 = 101500" << "027-000 = FIN" + id
    << "600-000 = 01425787000104";  // the acquirer's CNPJ, as the modules answer it for the note's card group
  if (b.contains("parcelas")) l << "018-000 = " + b.value("parcelas").toString();
  if (aprova) {
    if (b.value("comprovante").toString("029") == "029") {
      l << "028-000 = 3" << "029-001 = \"COMPROVANTE " + rede + "\"" << "029-002 = \"VALOR " + valor + "\""
        << "029-003 = \"NSU" + id + "\"";
    } else {
      l << "712-000 = 2" << "713-001 = \"VIA CLIENTE\"" << "713-002 = \"VALOR " + valor + "\"" << "714-000 = 2"
        << "715-001 = \"VIA LOJA\"" << "715-002 = \"VALOR " + valor + "\"";
    }
  }
  l << "030-000 = " + b.value("mensagem").toString(aprova ? "TRANSACAO APROVADA" : "TRANSACAO NEGADA")
    << "031-000 = " + b.value("mensagemCliente").toString() << "999-999 = 0";
  // Booked before the answer appears, so that a confirmation sent the moment the file is read
  // already finds the sale pending.
  if (aprova) marcar(id, "pendente", {{"valor", valor}, {"rede", rede}});
  else marcar(id, "recusada", {{"valor", valor}});
  gravar(resp + "IntPos.001", juntar(l));
}

void tratarDial() {
  const QString req = g_raiz + "/TEF_DIAL/Req/", resp = g_raiz + "/TEF_DIAL/Resp/";
  if (!QFile::exists(req + "IntPos.001")) return;
  const QStringList pedido = lerLinhas(req + "IntPos.001");
  // A request counts as complete once its last line is the 999-999 trailer; until then it stays
  // for a later pass.
  if (pedido.isEmpty() || !pedido.last().startsWith("999-999")) return;
  static QStringList ignorado;
  // The unacknowledged file stays in the folder and is met again on each pass. Without this
  // comparison it would use up one scripted behaviour every few milliseconds.
  if (pedido == ignorado) return;
  const QString tipo = campo(pedido, "000");
  const QString id = campo(pedido, "001");
  const QJsonObject b = comportamento(tipo);
  if (!b.value("ack").toBool(true)) {  // a module not running leaves the request where it is
    ignorado = pedido;
    return;
  }
  ignorado.clear();
  // Taken away before anything is scheduled, or the next pass would handle the same request again.
  QFile::remove(req + "IntPos.001");
  QJsonArray pedidos = g_livro.value("pedidos").toArray();
  pedidos.append(QJsonArray::fromStringList(pedido));
  g_livro.insert("pedidos", pedidos);
  gravarLivro();
  if (tipo == "CRT") {
    reconhecer(b, resp, tipo, [=] {
      if (!b.value("responde").toBool(true)) return;
      const int atraso = b.value("respostaAtrasoMs").toInt(0);
      if (b.contains("alheia")) {
        // first an answer of another request, then, once that is gone, the awaited one
        QJsonObject outra = b;
        // The foreign answer goes through the same path as a real one, so it also gets a ledger
        // entry under its own identification.
        outra.insert("id", b.value("alheia").toString());
        depois(atraso, [=] { respostaVenda(outra, pedido, resp); });
        auto quandoLivre = std::make_shared<std::function<void()>>();
        *quandoLivre = [=] {
          // With a delay of 100 ms the foreign answer comes at 100 and the first look at 120, then
          // another every 20 ms until the program has removed the file. The function schedules
          // itself again, so it lives behind a shared pointer that outlasts this callback.
          if (QFile::exists(resp + "IntPos.001")) return depois(20, *quandoLivre);
          respostaVenda(b, pedido, resp);
        };
        depois(atraso + 20, *quandoLivre);
      } else {
        depois(atraso, [=] { respostaVenda(b, pedido, resp); });
      }
    });
  } else if (tipo == "CNF") {
    // One confirmation serves two cases: it settles a pending sale, or completes a cancellation
    // already approved. In other states the ledger stays as it is, so a repeated CNF does no harm.
    reconhecer(b, resp, tipo, nullptr, [=] {
      const QString e = estado(id);
      if (e == "pendente") marcar(id, "confirmada");
      else if (e == "cancelando") marcar(id, "cancelada");
    });
  } else if (tipo == "NCN") {
    reconhecer(b, resp, tipo, nullptr, [=] {
      // Only a pending transaction can be undone; one already confirmed keeps its state.
      if (estado(id) == "pendente") marcar(id, "desfeita");
    });
  } else if (tipo == "CNC") {
    reconhecer(b, resp, tipo, [=] {
      if (!b.value("responde").toBool(true)) return;
      const QString status = b.value("status").toString("0");
      const bool aprova = !b.value("ncn").toBool(false) && (status == "0" || status == "P1");
      const int linhas = b.value("linhas").toInt(3);
      QStringList l{QString("000-000 = ") + (b.value("ncn").toBool(false) ? "NCN" : "CNC"), "001-000 = " + id,
                    "009-000 = " + status, "027-000 = CANC" + id, "028-000 = " + QString::number(linhas),
                    "030-000 = " + b.value("mensagem").toString(aprova ? "CANCELAMENTO APROVADO" : "CANCELAMENTO NEGADO"),
                    "031-000 = " + b.value("mensagemCliente").toString(), "999-999 = 0"};
      // A cancellation takes two steps: the approved answer with receipt lines moves a confirmed
      // sale to "cancelando", and the CNF that follows makes it "cancelada".
      if (aprova && linhas > 0 && estado(id) == "confirmada") marcar(id, "cancelando");
      gravar(resp + "IntPos.001", juntar(l));
    });
  } else if (tipo == "ADM" || tipo == "CEL") {
    // the module's own menu or a phone top-up: an answer with its receipt, confirmed by CNF like a sale
    reconhecer(b, resp, tipo, [=] {
      if (!b.value("responde").toBool(true)) return;
      const QString rid = b.value("id").toString(id), status = b.value("status").toString("0");
      const int linhas = b.value("linhas").toInt(2);
      QStringList l{QString("000-000 = ") + (b.value("ncn").toBool(false) ? "NCN" : tipo), "001-000 = " + rid,
                    "002-000 = DOC" + rid, "003-000 = " + b.value("valor").toString("0").rightJustified(12, '0'),
                    "009-000 = " + status, "010-000 = " + b.value("rede").toString("REDECARD"),
                    "011-000 = " + b.value("tipo").toString(tipo == "CEL" ? "99" : "80"), "012-000 = NSU" + rid,
                    "027-000 = FIN" + rid, "028-000 = " + QString::number(linhas)};
      // For an ADM request the second line reads 029-002 = "ADM 2", quotes included.
      for (int i = 1; i <= linhas; ++i) l << QString("029-%1 = \"%2 %3\"").arg(i, 3, 10, QChar('0')).arg(tipo).arg(i);
      l << "030-000 = " + b.value("mensagem").toString("APROVADA") << "999-999 = 0";
      if (!b.value("ncn").toBool(false)) marcar(rid, "pendente", {{"tipo", tipo}});
      gravar(resp + "IntPos.001", juntar(l));
    });
  } else {
    // Other kinds get the status file alone, with no answer and no transaction in the ledger.
    reconhecer(b, resp, tipo, nullptr);
  }
}

void tratarBanese() {
  const QString req = g_raiz + "/Bcard/Req/", resp = g_raiz + "/Bcard/Resp/";
  const QStringList pedido = lerLinhas(req + "pergunta.txt");
  // a request left unacknowledged is looked at once, until it is taken back
  static QStringList ignorado;
  if (pedido.isEmpty()) ignorado.clear();
  if (pedido.isEmpty() || pedido == ignorado) return;
  // Remembers a request scripted to go unacknowledged and tells the caller to leave its file in
  // place.
  auto silencioso = [&](const QJsonObject &b) {
    if (b.value("ack").toBool(true)) return false;
    ignorado = pedido;
    return true;
  };
  const QString linha = pedido.first();
  // The request taken and acknowledged; the answer comes at once: approved with the receipt text in lines of
  // 40, or refused with the operator's message.
  auto responder = [&](const QJsonObject &b, const QStringList &texto, const QString &recusa, std::function<void(bool)> livro) {
    QFile::remove(req + "pergunta.txt");
    QJsonArray pedidos = g_livro.value("pedidos").toArray();
    pedidos.append(QJsonArray::fromStringList(pedido));
    g_livro.insert("pedidos", pedidos);
    gravarLivro();
    gravar(resp + "status.txt", "00\r\n");
    // Everything is captured by copy, because the strings and lists belong to a call that has
    // ended when the answer is written.
    depois(0, [=] {
      const bool aprova = b.value("status").toString("00") == "00";
      QString r = QString("BANESE000000000000") + (aprova ? "00" : b.value("status").toString());
      if (aprova) {
        QString corpo;
        for (const QString &t : texto) corpo += t.leftJustified(40, ' ');
        // The length is counted after padding: the four lines of an approved sale make 160
        // characters, so "0160" precedes the text. A refusal carries "0000" and then its message.
        r += QString::number(corpo.size()).rightJustified(4, '0') + corpo;
      } else {
        r += "0000" + b.value("texto").toString(recusa);
      }
      livro(aprova);
      gravar(resp + "resposta.txt", (r + "\r\n").toLatin1());
    });
  };
  if (linha.startsWith("SP0001TTTTC")) {
    const QJsonObject b = comportamento("BANESE");
    if (silencioso(b)) return;
    // The prefix takes eleven characters, so the value is the twelve that follow, kept with its
    // leading zeros.
    const QString valor = linha.mid(11, 12);
    responder(b, {"BANESECARD", "VENDA CREDITO A VISTA", "NSU: 000000123456", "VALOR " + valor}, "CARTAO RECUSADO",
              [valor](bool aprova) {
                // Banese transactions share the one key "1111", so a new sale takes over the entry
                // of the one before, and the cancellation and confirmation below act on the
                // latest.
                if (aprova) marcar("1111", "pendente", {{"valor", valor}, {"rede", "BANESECARD"}});
                else marcar("1111", "recusada", {{"valor", valor}});
              });
  } else if (linha.startsWith("SP0001TTTTL") || linha.startsWith("SP0001TTTTM")) {
    // the administration: a cancellation of the Banese transaction, or the menu
    const QJsonObject b = comportamento("BANESEADM");
    if (silencioso(b)) return;
    const bool cancelamento = linha.at(10) == 'L';
    responder(b, {"BANESECARD", cancelamento ? "CANCELAMENTO" : "MENU ADMINISTRATIVO"}, "CANCELAMENTO NAO EFETUADO",
              [cancelamento](bool aprova) {
                const QString e = estado("1111");
                // The menu request is answered like a cancellation but leaves the ledger
                // untouched.
                if (aprova && cancelamento && (e == "pendente" || e == "confirmada")) marcar("1111", "cancelada");
              });
  } else if (linha.startsWith("CF0001TTTT")) {
    // A confirmation consults no script and gets no status or answer file. It is counted even when
    // no sale is pending.
    QFile::remove(req + "pergunta.txt");
    g_livro.insert("confirmacoesBanese", g_livro.value("confirmacoesBanese").toInt() + 1);
    gravarLivro();
    if (estado("1111") == "pendente") marcar("1111", "confirmada");
  }
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) return 2;
  g_raiz = QString::fromLocal8Bit(argv[1]);
  // a module makes its own exchange folders
  for (const char *pasta : {"/TEF_DIAL/Req", "/TEF_DIAL/Resp", "/Bcard/Req", "/Bcard/Resp"}) QDir().mkpath(g_raiz + pasta);
  // Must start before the first request is handled, since due times are measured on this clock.
  g_relogio.start();
  g_livro.insert("transacoes", QJsonObject());
  g_livro.insert("pedidos", QJsonArray());
  gravarLivro();
  // Written after the ledger, because the starting side takes this file as the sign that both the
  // ledger and the folders are there.
  gravar(g_raiz + "/simulador.pronto", "1");
  std::printf("Módulo TEF simulado em %s\n", qPrintable(QDir::toNativeSeparators(g_raiz)));
  std::fflush(stdout);
  // A test killed on its time-out leaves no module behind: the simulator ends with its parent.
  const pid_t pai = ::getppid();
  for (;;) {
    if (::getppid() != pai) return 0;
    tratarDial();
    tratarBanese();
    for (std::size_t i = 0; i < g_agenda.size();) {
      if (g_agenda[i].quando <= g_relogio.elapsed()) {
        // An action may schedule others and so make the vector reallocate. It is moved out and its
        // entry erased before it runs, and the index stays put because the next entry has slid
        // into its place.
        auto acao = std::move(g_agenda[i].acao);
        g_agenda.erase(g_agenda.begin() + std::ptrdiff_t(i));
        acao();
      } else {
        ++i;
      }
    }
    QThread::msleep(3);
  }
}
