/*
 * Builds one SMTP message with libcurl and sends it, either blocking or on a thread of its own.
 * enviar copies the account and the message into a thread that runs enviarAgora; there an Envio
 * owns the curl handle and what montar attaches to it, and the outcome is posted back as a signal.
 * enviarEsperando wraps that same path in a local event loop. An empty string stands for success
 * along the whole path, so a failure must bring some text with it.
 */
#include "platform/mail/TFxMail.h"

#include <QEventLoop>
#include <QThread>

#include <curl/curl.h>

namespace {

// libcurl keeps plain pointers to the error buffer, the lists and the mime tree, so they must stay
// alive until curl_easy_perform returns. Holding them here also frees them on the early returns of
// enviarAgora.
struct Envio {
  CURL* curl = curl_easy_init();
  curl_mime* mime = nullptr;
  curl_slist* destinos = nullptr;
  curl_slist* cabecalhos = nullptr;
  std::vector<curl_slist*> partes;
  char erro[CURL_ERROR_SIZE] = {};
  ~Envio() {
    if (mime) curl_mime_free(mime);
    curl_slist_free_all(destinos);
    curl_slist_free_all(cabecalhos);
    for (curl_slist* p : partes) curl_slist_free_all(p);
    if (curl) curl_easy_cleanup(curl);
  }
  void cabecalho(const QByteArray& linha) { cabecalhos = curl_slist_append(cabecalhos, linha.constData()); }
};

// Backslashes become blanks because inside a quoted string they would escape the next character,
// even the closing quote. A blank name leaves just the address in angle brackets.
QByteArray caixa(const QString& nome, const QString& endereco) {
  const QString n = semQuebras(nome).trimmed();
  return (n.isEmpty() ? QByteArray() : "\"" + cabecalhoCodificado(n).replace('\\', ' ') + "\" ") + "<" + endereco.toLatin1() + ">";
}

void anexar(Envio& e, const AnexoEmail& a) {
  curl_mimepart* p = curl_mime_addpart(e.mime);
  if (a.dados.isEmpty() && !a.caminho.isEmpty())
    curl_mime_filedata(p, a.caminho.toUtf8().constData());
  else
    curl_mime_data(p, a.dados.constData(), static_cast<size_t>(a.dados.size()));
  // curl_mime_filedata also sets the part's file name, taken from the path, so the name meant for
  // the recipient has to be set after it.
  curl_mime_filename(p, semQuebras(a.nome).toUtf8().constData());
  curl_mime_type(p, "application/octet-stream");
  curl_mime_encoder(p, "base64");
  if (!a.descricao.isEmpty()) {
    curl_slist* h = curl_slist_append(nullptr, ("Content-Description: " + cabecalhoCodificado(a.descricao)).constData());
    e.partes.push_back(h);
    // The 0 leaves the list in the caller's ownership, which is why partes keeps it for Envio to
    // free.
    curl_mime_headers(p, h, 0);
  }
}

QString montar(Envio& e, const ContaEmail& c, const MensagemEmail& m) {
  // Both addresses are checked before use because they go into the envelope and the headers with
  // no further cleaning.
  if (!enderecoValido(m.remetente)) return QStringLiteral("Endereço do remetente inválido: ") + semQuebras(m.remetente);
  if (!enderecoValido(m.destinatario)) return QStringLiteral("Endereço do destinatário inválido: ") + semQuebras(m.destinatario);
  CURL* k = e.curl;
  curl_easy_setopt(k, CURLOPT_ERRORBUFFER, e.erro);
  // libcurl copies string options, so the temporary buffers here and below may die right after
  // each call.
  curl_easy_setopt(k, CURLOPT_URL, QStringLiteral("smtp://%1:%2").arg(c.host).arg(c.porta).toUtf8().constData());
  // An smtp address starts in plain text; this level makes the transfer fail, before the password
  // is sent, when the server offers no STARTTLS.
  curl_easy_setopt(k, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  curl_easy_setopt(k, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(k, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!c.arquivoCA.isEmpty()) curl_easy_setopt(k, CURLOPT_CAINFO, c.arquivoCA.toUtf8().constData());
  if (!c.usuario.isEmpty()) {
    curl_easy_setopt(k, CURLOPT_USERNAME, c.usuario.toUtf8().constData());
    curl_easy_setopt(k, CURLOPT_PASSWORD, c.senha.toUtf8().constData());
  }
  curl_easy_setopt(k, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(k, CURLOPT_TIMEOUT, static_cast<long>(c.tempoLimiteSegundos));
  // Transfers run on worker threads, where libcurl must not use signals for its time-outs.
  curl_easy_setopt(k, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(k, CURLOPT_MAIL_FROM, ("<" + m.remetente.toLatin1() + ">").constData());
  e.destinos = curl_slist_append(e.destinos, ("<" + m.destinatario.toLatin1() + ">").constData());
  QByteArray cc;
  for (const QString& copia : m.copias) {
    // An invalid copy address is left out and the message still goes to the others, unlike a bad
    // sender or recipient, which stops it.
    if (!enderecoValido(copia)) continue;
    e.destinos = curl_slist_append(e.destinos, ("<" + copia.toLatin1() + ">").constData());
    cc += (cc.isEmpty() ? "" : ", ") + ("<" + copia.toLatin1() + ">");
  }
  curl_easy_setopt(k, CURLOPT_MAIL_RCPT, e.destinos);
  e.cabecalho("From: " + caixa(m.nomeRemetente, m.remetente));
  e.cabecalho("To: " + caixa(m.nomeDestinatario, m.destinatario));
  if (!cc.isEmpty()) e.cabecalho("Cc: " + cc);
  e.cabecalho("Subject: " + cabecalhoCodificado(m.assunto));
  curl_easy_setopt(k, CURLOPT_HTTPHEADER, e.cabecalhos);
  e.mime = curl_mime_init(k);
  curl_mimepart* corpo = curl_mime_addpart(e.mime);
  const QByteArray texto = m.linhas.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
  curl_mime_data(corpo, texto.constData(), static_cast<size_t>(texto.size()));
  curl_mime_type(corpo, "text/plain; charset=UTF-8");
  curl_mime_encoder(corpo, "quoted-printable");
  for (const AnexoEmail& a : m.anexos) anexar(e, a);
  curl_easy_setopt(k, CURLOPT_MIMEPOST, e.mime);
  return {};
}

}  // namespace

TFxMail::TFxMail(QObject* pai) : QObject(pai) {
  // The static local runs the global initialisation once per process, before enviar can start a
  // thread that creates a handle.
  static const bool iniciado = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)iniciado;
}

TFxMail::~TFxMail() {
  // Finished threads stay in the list until here. The wait also keeps `this` valid for the lambda
  // still running in them.
  for (QThread* t : m_threads) {
    t->wait();
    delete t;
  }
}

QString TFxMail::enviarAgora(const ContaEmail& conta, const MensagemEmail& mensagem) {
  Envio e;
  if (!e.curl) return QStringLiteral("Não foi possível iniciar o envio do e-mail.");
  const QString invalido = montar(e, conta, mensagem);
  if (!invalido.isEmpty()) return invalido;
  const CURLcode r = curl_easy_perform(e.curl);
  if (r == CURLE_OK) return {};
  const QString detalhe = QString::fromUtf8(e.erro).trimmed();
  // libcurl may leave the error buffer empty; the generic text for the code then keeps the failure
  // from reading as success.
  return detalhe.isEmpty() ? QString::fromUtf8(curl_easy_strerror(r)) : detalhe;
}

void TFxMail::enviar(const ContaEmail& conta, const MensagemEmail& mensagem) {
  QThread* t = QThread::create([this, conta, mensagem] {
    const QString motivo = enviarAgora(conta, mensagem);
    QMetaObject::invokeMethod(
        this,
        [this, motivo] {
          if (motivo.isEmpty())
            emit enviado();
          else
            emit falhou(motivo);
        },
        Qt::QueuedConnection);
  });
  m_threads.push_back(t);
  t->start();
}

QString TFxMail::enviarEsperando(const ContaEmail& conta, const MensagemEmail& m) {
  TFxMail mail;
  QString motivo;
  bool fim = false;
  QEventLoop espera;
  QObject::connect(&mail, &TFxMail::enviado, &espera, [&] {
    fim = true;
    espera.quit();
  });
  QObject::connect(&mail, &TFxMail::falhou, &espera, [&](const QString& t) {
    // An empty reason would look like success to the caller, so it gets a text.
    motivo = t.isEmpty() ? QStringLiteral("falha sem descrição") : t;
    fim = true;
    espera.quit();
  });
  mail.enviar(conta, m);
  // The outcome is queued to this thread and delivered while exec runs. Had it already come, fim
  // skips the wait, since a quit before exec has no effect.
  if (!fim) espera.exec();
  return motivo;
}
