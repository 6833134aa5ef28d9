#pragma once

#include <QString>

#include <stdexcept>

namespace quelvar::tables {

// A text that should hold an integer does not; the message quotes the whole text.
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

}  // namespace quelvar::tables
