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

// A file that is a note but cannot be trusted (another issuer, a signature that does not verify or
// is not the issuer's, a protocol of another note, too large); `what()` is the whole sentence shown.
class RecusaConfianca : public RecusaXml {
 public:
  using RecusaXml::RecusaXml;
};

namespace restauracao {
// Larger files are refused before they are read.
inline constexpr qint64 kTamanhoMaximoXml = 10 * 1024 * 1024;
// "Ocorreu um erro ao importar o XML, ..." as the operator reads it for any file that is refused.
QString mensagemErroImportacao();
// What the operator reads for a refused file: the trust refusal's own sentence, or the message
// above followed by the cause.
QString mensagemRecusa(const RecusaXml& recusa);
// "O arquivo tem ... bytes; só é restaurado um XML de até 10 MB."
QString mensagemTamanho(qint64 bytes);
// Throws `RecusaConfianca` for a file over the size limit, another issuer, a missing or broken
// signature, a signature not over infNFe or by a certificate of another CNPJ root, or a protocol of
// another key; `RecusaXml` for text that is no XML, a file without infNFe, or a PIS or COFINS
// group of no known kind.
NotaDoXml lerNotaDoXml(const QByteArray& xml, const QString& cnpjEmpresa);
}  // namespace restauracao
