#pragma once

#include <QByteArray>
#include <QString>

#include <libxml/tree.h>

namespace quelvar::crypto {

// A parsed document that is freed with the object. Parsing never touches the network, loads no
// DTD and expands no entity.
class XmlDocument {
public:
    explicit XmlDocument(const QByteArray& xml);
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    xmlDocPtr get() const { return doc_; }
    bool ok() const { return doc_ != nullptr; }
    const QString& error() const { return error_; }

private:
    xmlDocPtr doc_ = nullptr;
    QString error_;
};

// Marks every attribute of that name as an XML ID so that "#value" references resolve.
void registerIds(xmlDocPtr doc, const QByteArray& attribute);

// Drains the messages xmlsec reported on this thread.
QString takeXmlSecErrors();

}  // namespace quelvar::crypto
