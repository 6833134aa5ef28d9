#pragma once

#include "platform/crypto/Certificate.h"

#include <libxml/tree.h>

namespace quelvar::crypto {

// Fills an enveloped-signature template for keys that stay on a token: xmlsec only takes keys
// whose private part it can see, so digest and canonicalisation are done here with libxml2's
// inclusive C14N and the signature by the token through OpenSSL. Only the template shape we
// produce (enveloped-signature and C14N 1.0 transforms) is accepted.
void signTemplateWithExternalKey(xmlDocPtr doc, xmlNodePtr signature, const Certificate& certificate);

}  // namespace quelvar::crypto
