#pragma once
// Upload of the XML archive of a period to the accounting office's FTP server; the e-mail to the
// office carries the download address instead of the file.
#include "domain/neg/ClienteFtp.h"
#include "platform/db/Connection.h"

#include <QString>

class TNegFtp {
 public:
  static QString getCodFtp(db::Connection& c);
  // "httpdocs/Arquivos/XML/" + the store's folder code (0 when the code is no number).
  static QString pastaRemota(const QString& codFtp);
  // cnpj-mesAno-<32 hexadecimal digits drawn from the system's secure generator>.extensao, new at every call.
  static QString nomeRemoto(const QString& cnpj, const QString& mesAno, const QString& extensao = QStringLiteral("rar"));

  // Uploads under a temporary name, checks the size, renames it to `nomeRemoto` with the archive's own
  // extension and only then removes the folder's earlier archives of that extension. Answers the download address; throws ErroFtp
  // when the archive did not arrive whole (the earlier archives are then left in place).
  static QString UploadXml(TClienteFtp& Ftp, const QString& caminhoArquivo, const QString& cnpj, const QString& mesAno,
                           const QString& codFtp, const QString& enderecoDownloadBase);
  static QString UploadXml(db::Connection& c, TClienteFtp& Ftp, const QString& caminhoArquivo, const QString& cnpj,
                           const QString& mesAno, const QString& enderecoDownloadBase);
};
