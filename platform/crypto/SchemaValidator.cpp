/*
 * Validates XML bytes against a schema file with libxml2. The document is parsed first, then the
 * compiled schema is taken from a cache or built, and a validation context made for this one call
 * runs the check. Messages from the schema compiler and from the validator reach the result
 * through the same collecting callback.
 */
#include "platform/crypto/SchemaValidator.h"

#include "platform/crypto/XmlDocument.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <libxml/xmlschemas.h>

#include <map>
#include <memory>
#include <mutex>

namespace quelvar::crypto {

namespace {

// xmlSchema comes from libxml2's allocator, so the shared pointer must release it with
// xmlSchemaFree and not with delete.
struct SchemaDeleter {
    void operator()(xmlSchemaPtr schema) const { xmlSchemaFree(schema); }
};

// The time and size are those the file had when compiled; a difference in either makes
// compiledSchema build it again.
struct CachedSchema {
    std::shared_ptr<xmlSchema> schema;
    QDateTime modified;
    qint64 size = 0;
};

void collect(void* context, const xmlError* error)
{
    // The context is the QString registered along with the handler. libxml2 ends its messages with
    // a line feed, so each is trimmed and the separator is added here.
    auto* out = static_cast<QString*>(context);
    if (!error || !error->message)
        return;
    if (!out->isEmpty())
        out->append(QLatin1Char('\n'));
    out->append(QString::fromUtf8(error->message).trimmed());
}

void collectStructured(void* context, xmlErrorPtr error) { collect(context, error); }

// The lock is held while compiling, so two threads do not build the same schema twice. Callers get
// a shared pointer: replacing a cache entry does not free a schema another thread is still
// validating with.
std::shared_ptr<xmlSchema> compiledSchema(const QString& path, QString* errors)
{
    static std::mutex mutex;
    static std::map<QString, CachedSchema> cache;
    const QFileInfo info(path);
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(info.absoluteFilePath());
    if (it != cache.end() && it->second.modified == info.lastModified() && it->second.size == info.size())
        return it->second.schema;

    const QByteArray file = QFile::encodeName(info.absoluteFilePath());
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(file.constData());
    if (!parser)
        return {};
    xmlSchemaSetParserStructuredErrors(parser, collectStructured, errors);
    std::shared_ptr<xmlSchema> schema(xmlSchemaParse(parser), SchemaDeleter());
    xmlSchemaFreeParserCtxt(parser);
    // A failed compilation is not cached, so the next call compiles again and reports its errors
    // again.
    if (!schema || !schema.get())
        return {};
    cache[info.absoluteFilePath()] = CachedSchema{schema, info.lastModified(), info.size()};
    return schema;
}

}  // namespace

SchemaResult validateAgainstSchema(const QByteArray& xml, const QString& xsdPath)
{
    SchemaResult result;
    XmlDocument doc(xml);  // also starts the library runtime
    if (!doc.ok()) {
        result.errors = doc.error();
        return result;
    }
    if (!QFileInfo::exists(xsdPath)) {
        result.errors = QStringLiteral("Arquivo de schema não encontrado: ") + xsdPath;
        return result;
    }
    QString schemaErrors;
    std::shared_ptr<xmlSchema> schema = compiledSchema(xsdPath, &schemaErrors);
    if (!schema) {
        result.errors = QStringLiteral("Schema inválido: ") + xsdPath
                        + (schemaErrors.isEmpty() ? QString() : QStringLiteral("\n") + schemaErrors);
        return result;
    }
    xmlSchemaValidCtxtPtr ctx = xmlSchemaNewValidCtxt(schema.get());
    xmlSchemaSetValidStructuredErrors(ctx, collectStructured, &result.errors);
    const int status = xmlSchemaValidateDoc(ctx, doc.get());
    xmlSchemaFreeValidCtxt(ctx);
    // libxml2 returns 0 for a valid document, a positive code for an invalid one and -1 for an
    // internal error; the last two both count as not valid.
    result.valid = status == 0;
    if (!result.valid && result.errors.isEmpty())
        result.errors = QStringLiteral("Documento não confere com o schema");
    return result;
}

}  // namespace quelvar::crypto
