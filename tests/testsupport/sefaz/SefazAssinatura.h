#pragma once

#include <QByteArray>
#include <QString>

namespace quelvar::testsupport {

// Checks the XML signatures of a request the way the authority does, independently of the client's own
// signing code: every signed part (each NFe of a batch, each event, the inutilização request) must carry
// exactly one signature, whose reference points at its own Id, and `xmlsec1 --verify` must accept it with
// a certificate issued by caPem. Empty when all is well, the reason otherwise.
QString erroDeAssinatura(const QString &raiz, const QString &msg, const QByteArray &caPem);

}  // namespace quelvar::testsupport
