#pragma once

#include <QString>

#include <exception>

// Base of the framework's errors; the message is Portuguese text for the user.
class EFxException : public std::exception {
public:
    explicit EFxException(QString mensagem) : m_mensagem(std::move(mensagem)), m_utf8(m_mensagem.toUtf8()) {}
    const QString &Message() const noexcept { return m_mensagem; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_mensagem;
    QByteArray m_utf8;
};

// Errors of the fiscal document framework.
class EFxDFeException : public EFxException {
public:
    using EFxException::EFxException;
};

// Text that is not a number, a date or hexadecimal.
class EFxErroConversao : public EFxException {
public:
    using EFxException::EFxException;
};

// Impossible date or time (month 13, hour 25).
class EFxErroDataHora : public EFxException {
public:
    using EFxException::EFxException;
};

// Index outside a list.
class EFxErroIndice : public EFxException {
public:
    using EFxException::EFxException;
};

// A file that cannot be opened, read or written.
class EFxErroArquivo : public EFxException {
public:
    using EFxException::EFxException;
};
