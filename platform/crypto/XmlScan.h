#pragma once

#include <QByteArray>
#include <QHash>

#include <functional>
#include <vector>

namespace quelvar::crypto {

// What one pass over a document canonicalises and notes.
struct ScanRequest {
    QByteArray idAttribute = "Id";
    // The element canonicalised: the one starting at targetAt, else the first whose idAttribute is
    // id, else the root when root is set, else the first carrying idAttribute at all when
    // firstWithId is set; none when nothing is set.
    qsizetype targetAt = -1;
    QByteArray id;
    bool root = false;
    bool firstWithId = false;
    qsizetype skipAt = -1;     // an element inside the target left out (the enveloped signature)...
    qsizetype skipEnd = -1;    // ...and the offset just past it
    qsizetype closingAt = -1;  // the end tag whose element's namespaces in scope are wanted
    bool collectIds = false;
    std::function<void(const char*, qsizetype)> sink;  // the canonical bytes, in pieces
};

struct ScanResult {
    bool ok = false;  // false: malformed, or of a shape the pass leaves to the parser
    bool targetFound = false;
    qsizetype targetBegin = -1;  // where the canonicalised element starts...
    qsizetype targetEnd = -1;    // ...and just past its end
    qsizetype rootAt = -1;
    bool closingFound = false;
    QByteArray closingScope;  // the namespaces in scope there, as declarations (` xmlns="…"`)
    struct Signature {
        qsizetype begin = -1;
        qsizetype end = -1;
        QByteArray scope;  // the namespaces in scope around it
    };
    std::vector<Signature> signatures;  // the outermost XML-DSig Signature elements, in document order
    QHash<QByteArray, qsizetype> ids;   // the first element carrying each id value (collectIds)
};

// One pass over the bytes of a document of the plain shape the program writes and receives
// (UTF-8; no DTD, comments, processing instructions, CDATA or carriage returns; no prefixed names
// but namespace declarations), checked as the parser would, and the target element canonicalised
// while it is read with inclusive C14N 1.0 exactly as libxml2 writes it. A large note is signed or
// checked without building its tree, which costs several times more than the rest of the work.
// Anything else gives ok false, and the caller parses the document instead.
ScanResult scanXml(const QByteArray& xml, const ScanRequest& request);

}  // namespace quelvar::crypto
