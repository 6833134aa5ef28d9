#pragma once
// The FTP client of the archive upload, over libcurl. TLS is used whenever the server offers it
// (the server's certificate is verified; a private CA may be given), plain FTP otherwise unless
// TLS is required. Every operation throws ErroFtp with the reason.
#include <QString>
#include <QStringList>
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
  bool exigirTls = false;  // refuse a server without TLS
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
  // Whether the last transfer ran under TLS.
  bool usouTls() const { return m_usouTls; }

 private:
  QString url(const QString& pasta, const QString& nome = QString()) const;
  void comandos(const QString& pasta, const QStringList& lista);

  TConfiguracaoFtp m_cfg;
  bool m_usouTls = false;
};
