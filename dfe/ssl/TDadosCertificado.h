/*
 * Holds the data of one certificate and a list of such records. Serial, expiry, type and encoded
 * form are plain fields for the loader to fill, while the names go through setters that also
 * update what is derived from them. The derived values therefore have getters but no setters.
 */
#pragma once

#include "dfe/ssl/DFeSSLTipos.h"
#include "dfe/util/FxBase.h"

#include <QDateTime>
#include <QString>

// The data of one certificate; the holder name, CNPJ and authority are derived from the subject
// and issuer names.
class TDadosCertificado {
public:
    QString NumeroSerie;
    QDateTime DataVenc;  // local time
    TSSLTipoCertificado Tipo = TSSLTipoCertificado::tpcDesconhecido;
    QString DERBase64;
    QString ThumbPrint;

    const QString& IssuerName() const { return FIssuerName; }
    void SetIssuerName(const QString& valor);
    const QString& Certificadora() const { return FCertificadora; }
    const QString& SubjectName() const { return FSubjectName; }
    void SetSubjectName(const QString& valor);
    const QString& RazaoSocial() const { return FRazaoSocial; }
    // May hold an 11-digit CPF instead of a CNPJ, or be empty when the subject carries no valid
    // number.
    const QString& CNPJ() const { return FCNPJ; }

    void Clear();

    static QString GetRazaoSocialFromSubjectName(const QString& subject);
    static QString GetCNPJFromSubjectName(const QString& subject);
    static QString GetCertificadoraFromIssuerName(const QString& issuer);

private:
    QString FIssuerName;
    QString FCertificadora;
    QString FSubjectName;
    QString FRazaoSocial;
    QString FCNPJ;
};

class TListaCertificados : public TFxObjectList<TDadosCertificado> {
public:
    // Adds an empty record first and returns that same object, so the caller fills it in place.
    TDadosCertificado* New()
    {
        auto* item = new TDadosCertificado;
        Add(item);
        return item;
    }
    TDadosCertificado* Objects(qsizetype indice) const { return Items(indice); }
};
