#pragma once

#include "platform/crypto/Certificate.h"

#include <libxml/tree.h>

namespace quelvar::crypto {

// Fills an enveloped-signature template: digest and canonicalisation with libxml2's inclusive
// C14N, the signature through OpenSSL with the certificate's key (from a file, or on a token,
// which xmlsec cannot use). Only the template shape we produce (enveloped-signature and C14N 1.0
// transforms, reference to the document or to an Id) is accepted.
void signTemplateWithExternalKey(xmlDocPtr doc, xmlNodePtr signature, const Certificate& certificate);

}  // namespace quelvar::crypto
