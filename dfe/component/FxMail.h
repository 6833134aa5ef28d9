#pragma once

#include <QByteArray>
#include <QString>

// What the fiscal component needs of the mail component (the mail layer implements it).
class IFxMail {
public:
    virtual ~IFxMail() = default;
    virtual void Clear() = 0;
    virtual void AddAddress(const QString& endereco, const QString& nome = QString()) = 0;
    virtual void SetSubject(const QString& assunto) = 0;
    virtual void SetBody(const QString& corpo) = 0;
    virtual void SetAltBody(const QString& corpo) = 0;
    virtual void ClearAttachments() = 0;
    virtual void AddAttachment(const QByteArray& dados, const QString& nome) = 0;
    virtual void AddAttachmentFile(const QString& arquivo) = 0;
    virtual void AddCC(const QString& endereco) = 0;
    virtual void AddReplyTo(const QString& endereco) = 0;
    virtual void Send() = 0;  // with the mail component's own threading setting
};
