#pragma once
// The FTP client of the archive upload, over libcurl: explicit TLS on the control and data channels,
// the server's certificate and name verified (a private CA may be given). A server without TLS is
// refused, so the password and the fiscal files never go in clear, unless the station's setting
// allows plain FTP on purpose. Every operation throws ErroFtp with the reason.
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class ErroFtp : public std::runtime_error {
 public:
  explicit ErroFtp(const QString& texto) : std::runtime_error(texto.toStdString()), m_texto(texto) {}
  const QString& texto() const { return m_texto; }

 private:
  QString m_texto;
};

struct TConfiguracaoFtp {
  QString servidor;  // host name or address
  int porta = 21;
  QString usuario;
  QString senha;
  bool permitirSemTls = false;  // plain FTP on purpose ([FTP] PermitirSemTLS of the station): off by default
  QString arquivoCA;       // extra CA bundle for the server's certificate (empty: the system's)
  int tempoLimiteSegundos = 60;
};

class TClienteFtp {
 public:
  explicit TClienteFtp(TConfiguracaoFtp configuracao);

  // Names of the plain files in a folder (relative to the login folder).
  QStringList listar(const QString& pasta);
  // Stores the local file in the folder, creating missing folders; replaces a file of that name.
  void enviar(const QString& arquivoLocal, const QString& pasta, const QString& nomeRemoto);
  // Size in bytes of a remote file; -1 when the server does not tell it.
  qint64 tamanho(const QString& pasta, const QString& nome);
  void renomear(const QString& pasta, const QString& de, const QString& para);
  void excluir(const QString& pasta, const QString& nome);
  // Told while a file travels: the bytes sent so far and the file's size (0 first, the size once stored).
  std::function<void(qint64 enviados, qint64 total)> progresso;
  // Whether the last transfer ran under TLS.
  bool usouTls() const { return m_usouTls; }

 private:
  QString url(const QString& pasta, const QString& nome = QString()) const;
  void comandos(const QString& pasta, const QStringList& lista);

  TConfiguracaoFtp m_cfg;
  bool m_usouTls = false;
};
