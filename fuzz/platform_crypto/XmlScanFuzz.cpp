// Arbitrary bytes to the one-pass reader and to libxml2. Whatever the reader takes, libxml2 must
// parse, and the canonical form must be libxml2's byte for byte; a document libxml2 refuses must be
// refused. A difference is a finding.
#include "platform/crypto/XmlScan.h"

#include <libxml/c14n.h>
#include <libxml/parser.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QByteArray xml(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QByteArray own;
    quelvar::crypto::ScanRequest request;
    request.root = true;
    request.collectIds = true;
    request.sink = [&own](const char* bytes, qsizetype n) { own.append(bytes, n); };
    const quelvar::crypto::ScanResult scan = quelvar::crypto::scanXml(xml, request);
    if (!scan.ok)
        return 0;
    xmlDocPtr doc = xmlReadMemory(xml.constData(), static_cast<int>(xml.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT);
    if (!doc)
        std::abort();
    xmlChar* out = nullptr;
    const int length = xmlC14NDocDumpMemory(doc, nullptr, XML_C14N_1_0, nullptr, 0, &out);
    const bool same = length >= 0 && own == QByteArray(reinterpret_cast<const char*>(out), length);
    xmlFree(out);
    xmlFreeDoc(doc);
    if (!same)
        std::abort();
    return 0;
}
