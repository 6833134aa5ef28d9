/*
 * Hands what() the message as UTF-8 and keeps the QStrings.
 */
#include "platform/db/DbError.h"

namespace db {

DbError::DbError(const QString& databaseText, const QString& sql)
    : std::runtime_error(databaseText.toStdString()), m_text(databaseText), m_sql(sql) {}

}  // namespace db
