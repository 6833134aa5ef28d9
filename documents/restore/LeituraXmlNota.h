#pragma once
// The reader of one NF-e or NFC-e distribution file (nfeProc, or a bare NFe; layout 4.00 and the
// older dEmi / dSaiEnt dates): the text parsed without DTD or entities, the file refused unless
// its signature verifies and its issuer is the company, then every group read by name among the
// children of its parent into a `NotaDoXml`. Nothing is written anywhere.
#include <QByteArray>
#include <QString>

#include <stdexcept>

#include "documents/restore/NotaDoXml.h"

// The file cannot be restored; `what()` is the reason, for the log of the batch restore.
class RecusaXml : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace restauracao {
// "Ocorreu um erro ao importar o XML, ..." as the operator reads it for any file that is refused.
QString mensagemErroImportacao();
// Throws `RecusaXml` for text that is no XML, a file without infNFe, a broken or missing signature,
// another issuer, or a PIS or COFINS group of no known kind.
NotaDoXml lerNotaDoXml(const QByteArray& xml, const QString& cnpjEmpresa);
}  // namespace restauracao
