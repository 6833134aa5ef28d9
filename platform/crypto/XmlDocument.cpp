/*
 * Wraps libxml2 parsing in an object that owns the document, and registers ID attributes in a
 * parsed tree. The constructor starts the crypto runtime before parsing; on malformed input it
 * leaves the document null and keeps a message with the line.
 */
#include "platform/crypto/XmlDocument.h"

#include "platform/crypto/OpenSslRuntime.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

namespace quelvar::crypto {

XmlDocument::XmlDocument(const QByteArray& xml)
{
    ensureOpenSslRuntime();
    // The last error belongs to the thread; clearing it keeps an older one out of the message
    // below.
    xmlResetLastError();
    // libxml2's normal limits (depth, text sizes) stay on: what is signed or verified may come from outside.
    doc_ = xmlReadMemory(xml.constData(), xml.size(), nullptr, nullptr,
                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT);
    if (!doc_) {
        const xmlError* err = xmlGetLastError();
        error_ = QStringLiteral("XML mal formado");
        if (err && err->message)
            error_ += QStringLiteral(": linha %1: %2").arg(err->line).arg(QString::fromUtf8(err->message).trimmed());
    }
}

XmlDocument::~XmlDocument()
{
    if (doc_)
        xmlFreeDoc(doc_);
}

void registerIds(xmlDocPtr doc, const QByteArray& attribute)
{
    const xmlChar* name = reinterpret_cast<const xmlChar*>(attribute.constData());
    xmlNodePtr node = xmlDocGetRootElement(doc);
    // Iterative walk: documents with thousands of items must not recurse deeply.
    while (node) {
        // Only elements carry attributes here, and only their children are entered.
        if (node->type == XML_ELEMENT_NODE) {
            for (xmlAttrPtr attr = node->properties; attr; attr = attr->next) {
                if (attr->ns == nullptr && xmlStrEqual(attr->name, name)) {
                    xmlChar* value = xmlNodeListGetString(doc, attr->children, 1);
                    // With duplicate values the first in document order keeps the ID; later ones
                    // are not added.
                    if (value && !xmlGetID(doc, value))
                        xmlAddID(nullptr, doc, value, attr);
                    xmlFree(value);
                }
            }
            if (node->children) {
                node = node->children;
                continue;
            }
        }
        // Climbs until a node has a next sibling, and ends when the parent is the document. For a
        // with children b and c the visits are a, b, c; then c leads up to a, and the walk is
        // over.
        while (node && !node->next)
            node = node->parent == reinterpret_cast<xmlNodePtr>(doc) ? nullptr : node->parent;
        if (node)
            node = node->next;
    }
}

}  // namespace quelvar::crypto
