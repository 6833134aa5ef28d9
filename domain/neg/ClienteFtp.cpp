/*
 * Runs FTP operations over libcurl, each on a fresh handle that lives for one call. Every
 * operation fills the handle through preparar, adds its own options, performs it and turns a
 * failure into ErroFtp with the text built by falha. Renaming and deleting share comandos, which
 * sends raw FTP commands instead of a transfer. The TLS flag is noticed by a debug callback during
 * the call and copied to the client only after success, so a failed call leaves the previous
 * answer in place.
 */
#include "domain/neg/ClienteFtp.h"

#include <QFile>
#include <QUrl>
#include <curl/curl.h>
#include <memory>

namespace {

// Owns one libcurl handle with the command list and error buffer it points to. It cannot be
// copied, since two owners would free the same handle and libcurl keeps the address of this very
// object.
struct Curl {
  Curl() : h(curl_easy_init()) {
    if (!h) throw ErroFtp(QStringLiteral("Não foi possível iniciar o cliente FTP."));
  }
  ~Curl() {
    // The handle goes first, because it may still refer to the list freed after it.
    curl_easy_cleanup(h);
    curl_slist_free_all(lista);
  }
  Curl(const Curl&) = delete;
  Curl& operator=(const Curl&) = delete;
  CURL* h;
  curl_slist* lista = nullptr;
  char erro[CURL_ERROR_SIZE] = {};
  bool tls = false;  // the server accepted AUTH TLS (answer 234)
};

// libcurl passes the server's reply lines here as incoming headers. Four characters are compared,
// so the length is checked first; the return value must be 0.
int observar(CURL*, curl_infotype tipo, char* dados, size_t n, void* curl) {
  if (tipo == CURLINFO_HEADER_IN && n >= 4 && QByteArray(dados, 4) == "234 ") static_cast<Curl*>(curl)->tls = true;
  return 0;
}

size_t guardar(char* dados, size_t tamanho, size_t n, void* destino) {
  static_cast<QByteArray*>(destino)->append(dados, static_cast<qsizetype>(tamanho * n));
  // Any other count than the one received makes libcurl abort the transfer.
  return tamanho * n;
}

struct Leitura {
  QFile* arquivo;
  const std::function<void(qint64, qint64)>* progresso;
};

// Feeds the upload from the file; 0 tells libcurl that the data has ended. Progress counts bytes
// handed to libcurl, which the server may not have stored yet.
size_t ler(char* buffer, size_t tamanho, size_t n, void* origem) {
  const Leitura& l = *static_cast<Leitura*>(origem);
  const qint64 lidos = l.arquivo->read(buffer, static_cast<qint64>(tamanho * n));
  if (lidos > 0 && *l.progresso) (*l.progresso)(l.arquivo->pos(), l.arquivo->size());
  // A read error must become the abort code: cast to size_t, -1 would be a huge byte count.
  return lidos < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(lidos);
}

// Without a write callback libcurl would print received data on standard output.
size_t descartar(char*, size_t tamanho, size_t n, void*) { return tamanho * n; }

// A remote name is one path component without control characters (they would end an FTP command).
void conferirNome(const QString& nome) {
  for (QChar c : nome)
    if (c.unicode() < 0x20 || c == QLatin1Char('/') || c == QLatin1Char('\\'))
      throw ErroFtp(QStringLiteral("Nome de arquivo inválido para o servidor FTP: \"%1\"").arg(nome));
}

}  // namespace

TClienteFtp::TClienteFtp(TConfiguracaoFtp configuracao) : m_cfg(std::move(configuracao)) {
  // Global start-up runs once per process, at the first client built; its result is kept, so after
  // a failure each later construction throws too.
  static const bool iniciado = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!iniciado) throw ErroFtp(QStringLiteral("Não foi possível iniciar o cliente FTP."));
  if (m_cfg.servidor.trimmed().isEmpty()) throw ErroFtp(QStringLiteral("Servidor FTP não configurado."));
}

// Encodes each component on its own, so the slashes between them survive. Folder "/x//y" with name
// "a b.zip" gives the path "x/y/a%20b.zip", relative to the login folder; without a name the path
// ends in a slash, which libcurl takes as a folder.
QString TClienteFtp::url(const QString& pasta, const QString& nome) const {
  QString caminho;
  for (const QString& parte : pasta.split(QLatin1Char('/'), Qt::SkipEmptyParts))
    caminho += QString::fromLatin1(QUrl::toPercentEncoding(parte)) + QLatin1Char('/');
  if (!nome.isEmpty()) caminho += QString::fromLatin1(QUrl::toPercentEncoding(nome));
  // The path is filled in last because its percent sequences, such as "%20", would be taken for
  // placeholders by a following arg().
  return QStringLiteral("ftp://%1:%2/%3").arg(m_cfg.servidor.trimmed()).arg(m_cfg.porta).arg(caminho);
}

namespace {

void preparar(Curl& c, const TConfiguracaoFtp& cfg, const QString& url, QByteArray& urlUtf8, QByteArray& usuario,
              QByteArray& senha, QByteArray& ca) {
  urlUtf8 = url.toUtf8();
  usuario = cfg.usuario.toUtf8();
  senha = cfg.senha.toUtf8();
  curl_easy_setopt(c.h, CURLOPT_URL, urlUtf8.constData());
  curl_easy_setopt(c.h, CURLOPT_USERNAME, usuario.constData());
  curl_easy_setopt(c.h, CURLOPT_PASSWORD, senha.constData());
  // libcurl keeps this address rather than a copy, so the buffer has to live as long as the
  // handle.
  curl_easy_setopt(c.h, CURLOPT_ERRORBUFFER, c.erro);
  curl_easy_setopt(c.h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c.h, CURLOPT_CONNECTTIMEOUT, 20L);
  // Limits the whole operation, transfer included, and not just the time without traffic.
  curl_easy_setopt(c.h, CURLOPT_TIMEOUT, static_cast<long>(cfg.tempoLimiteSegundos));
  curl_easy_setopt(c.h, CURLOPT_USE_SSL, static_cast<long>(cfg.permitirSemTls ? CURLUSESSL_TRY : CURLUSESSL_ALL));
  curl_easy_setopt(c.h, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
  curl_easy_setopt(c.h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c.h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!cfg.arquivoCA.isEmpty()) {
    ca = cfg.arquivoCA.toLocal8Bit();
    curl_easy_setopt(c.h, CURLOPT_CAINFO, ca.constData());
  }
  curl_easy_setopt(c.h, CURLOPT_WRITEFUNCTION, descartar);
  curl_easy_setopt(c.h, CURLOPT_DEBUGFUNCTION, observar);
  curl_easy_setopt(c.h, CURLOPT_DEBUGDATA, &c);
  // The debug callback is called only in verbose mode; without this line the TLS flag would stay
  // false.
  curl_easy_setopt(c.h, CURLOPT_VERBOSE, 1L);
}

// Prefers the detailed text in the error buffer and falls back to libcurl's general one when the
// buffer is empty. The reply code is added only if the server answered at all.
QString falha(const Curl& c, CURLcode r) {
  if (r == CURLE_USE_SSL_FAILED)
    return QStringLiteral("o servidor FTP não aceita conexão segura (TLS) e a estação não permite FTP sem TLS; "
                          "nada foi enviado");
  const QString detalhe = QString::fromUtf8(c.erro[0] ? c.erro : curl_easy_strerror(r));
  long resposta = 0;
  curl_easy_getinfo(c.h, CURLINFO_RESPONSE_CODE, &resposta);
  return resposta > 0 ? QStringLiteral("%1 (resposta %2 do servidor)").arg(detalhe).arg(resposta) : detalhe;
}

bool tls(const Curl& c) { return c.tls; }

}  // namespace

QStringList TClienteFtp::listar(const QString& pasta) {
  Curl c;
  QByteArray u, us, se, ca, saida;
  preparar(c, m_cfg, url(pasta), u, us, se, ca);
  curl_easy_setopt(c.h, CURLOPT_DIRLISTONLY, 1L);
  // Replaces the discarding callback set by preparar, so this must come after it.
  curl_easy_setopt(c.h, CURLOPT_WRITEFUNCTION, guardar);
  curl_easy_setopt(c.h, CURLOPT_WRITEDATA, &saida);
  const CURLcode r = curl_easy_perform(c.h);
  if (r != CURLE_OK) throw ErroFtp(QStringLiteral("Erro ao listar a pasta %1 do FTP: %2").arg(pasta, falha(c, r)));
  m_usouTls = tls(c);
  QStringList nomes;
  for (const QByteArray& linha : saida.split('\n')) {
    const QString nome = QString::fromUtf8(linha).trimmed();
    // Drops the carriage return and any folder the server puts in front: "x/a.zip\r" becomes
    // "a.zip".
    if (!nome.isEmpty()) nomes << nome.section(QLatin1Char('/'), -1);
  }
  return nomes;
}

void TClienteFtp::enviar(const QString& arquivoLocal, const QString& pasta, const QString& nomeRemoto) {
  conferirNome(nomeRemoto);
  QFile arquivo(arquivoLocal);
  if (!arquivo.open(QIODevice::ReadOnly))
    throw ErroFtp(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(arquivoLocal, arquivo.errorString()));
  Curl c;
  QByteArray u, us, se, ca;
  preparar(c, m_cfg, url(pasta, nomeRemoto), u, us, se, ca);
  curl_easy_setopt(c.h, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c.h, CURLOPT_READFUNCTION, ler);
  // Lives on this stack frame, which is enough because the transfer ends before the method
  // returns.
  Leitura leitura{&arquivo, &progresso};
  curl_easy_setopt(c.h, CURLOPT_READDATA, &leitura);
  // With the size announced, libcurl reports an error if fewer bytes are sent, for example when
  // the file shrinks meanwhile.
  curl_easy_setopt(c.h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(arquivo.size()));
  curl_easy_setopt(c.h, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR));
  if (progresso) progresso(0, arquivo.size());
  const CURLcode r = curl_easy_perform(c.h);
  if (r != CURLE_OK) throw ErroFtp(QStringLiteral("Erro ao enviar o arquivo ao FTP: %1").arg(falha(c, r)));
  m_usouTls = tls(c);
  if (progresso) progresso(arquivo.size(), arquivo.size());
}

qint64 TClienteFtp::tamanho(const QString& pasta, const QString& nome) {
  conferirNome(nome);
  Curl c;
  QByteArray u, us, se, ca;
  preparar(c, m_cfg, url(pasta, nome), u, us, se, ca);
  // Asks for the file's details without downloading it.
  curl_easy_setopt(c.h, CURLOPT_NOBODY, 1L);
  const CURLcode r = curl_easy_perform(c.h);
  if (r != CURLE_OK) throw ErroFtp(QStringLiteral("Erro ao conferir o arquivo %1 no FTP: %2").arg(nome, falha(c, r)));
  m_usouTls = tls(c);
  curl_off_t t = -1;
  curl_easy_getinfo(c.h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &t);
  return static_cast<qint64>(t);
}

namespace {
// Path for a raw FTP command, so unlike url() it is not percent-encoded: "x//y" and "a b.zip" give
// "x/y/a b.zip".
QString caminho(const QString& pasta, const QString& nome) {
  QStringList partes = pasta.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  partes << nome;
  return partes.join(QLatin1Char('/'));
}
}  // namespace

void TClienteFtp::comandos(const QString& pasta, const QStringList& lista) {
  (void)pasta;
  Curl c;
  QByteArray u, us, se, ca;
  // Quote commands run before any change of folder, so they carry the whole path.
  preparar(c, m_cfg, url(QString()), u, us, se, ca);
  std::vector<QByteArray> textos;
  for (const QString& l : lista) {
    textos.push_back(l.toUtf8());
    // libcurl copies the text and returns the head of the list, which the Curl object frees.
    c.lista = curl_slist_append(c.lista, textos.back().constData());
  }
  // The address names the login folder, and without this option its listing would be fetched after
  // the commands.
  curl_easy_setopt(c.h, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(c.h, CURLOPT_QUOTE, c.lista);
  const CURLcode r = curl_easy_perform(c.h);
  if (r != CURLE_OK) throw ErroFtp(QStringLiteral("Erro no comando FTP (%1): %2").arg(lista.join(QStringLiteral("; ")), falha(c, r)));
  m_usouTls = tls(c);
}

void TClienteFtp::renomear(const QString& pasta, const QString& de, const QString& para) {
  conferirNome(de);
  conferirNome(para);
  // RNTO refers to the RNFR just before it on the same connection, so both travel in one call and
  // in this order.
  comandos(pasta, {QStringLiteral("RNFR ") + caminho(pasta, de), QStringLiteral("RNTO ") + caminho(pasta, para)});
}

void TClienteFtp::excluir(const QString& pasta, const QString& nome) {
  conferirNome(nome);
  comandos(pasta, {QStringLiteral("DELE ") + caminho(pasta, nome)});
}
