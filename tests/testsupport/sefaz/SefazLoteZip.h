#pragma once

#include <QString>

namespace quelvar::testsupport {

// A SOAP body with a zipped batch (nfeDadosMsgZip: Base64 of the gzip of the message) turned into the
// plain nfeDadosMsg form the authority reads; any other body is returned as it is. A zipped body that
// does not decode gives an empty message, which the authority refuses.
QString desempacotarLoteZip(const QString &corpo);

}  // namespace quelvar::testsupport
