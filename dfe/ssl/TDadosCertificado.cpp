/*
 * Derives readable fields from the distinguished names of a certificate. Storing a subject or
 * issuer name recomputes the fields that depend on it, so they stay in step with it. The parsers
 * are static, work on plain text and return an empty string when there is no "CN=".
 */
#include "dfe/ssl/TDadosCertificado.h"

#include "dfe/util/FxTexto.h"
#include "dfe/validators/FxValidador.h"

void TDadosCertificado::SetIssuerName(const QString& valor)
{
    if (valor == FIssuerName)
        return;
    FIssuerName = valor;
    FCertificadora = GetCertificadoraFromIssuerName(valor);
}

void TDadosCertificado::SetSubjectName(const QString& valor)
{
    if (valor == FSubjectName)
        return;
    FSubjectName = valor;
    FRazaoSocial = GetRazaoSocialFromSubjectName(valor);
    FCNPJ = GetCNPJFromSubjectName(valor);
}

void TDadosCertificado::Clear()
{
    NumeroSerie.clear();
    DataVenc = QDateTime();
    Tipo = TSSLTipoCertificado::tpcDesconhecido;
    DERBase64.clear();
    ThumbPrint.clear();
    FIssuerName.clear();
    FCertificadora.clear();
    FSubjectName.clear();
    FRazaoSocial.clear();
    FCNPJ.clear();
}

QString TDadosCertificado::GetRazaoSocialFromSubjectName(const QString& subject)
{
    const qsizetype cn = subject.indexOf(QStringLiteral("CN="));
    if (cn < 0)
        return {};
    const qsizetype inicio = cn + 3;
    // "CN=EMPRESA LTDA:12345678000195,OU=X" gives "EMPRESA LTDA": the text starts at 3 and stops
    // at the colon at 15. Without a colon the comma ends it, and without either the rest is taken.
    qsizetype fim = subject.indexOf(QLatin1Char(':'), cn);
    if (fim < 0)
        fim = subject.indexOf(QLatin1Char(','), cn);
    return fim < 0 ? subject.mid(inicio) : subject.mid(inicio, fim - inicio);
}

QString TDadosCertificado::GetCNPJFromSubjectName(const QString& subject)
{
    const qsizetype cn = subject.indexOf(QStringLiteral("CN="));
    if (cn < 0)
        return {};
    const qsizetype doisPontos = subject.indexOf(QLatin1Char(':'), cn);
    if (doisPontos < 0)
        return {};
    // Takes up to 14 characters after the colon and keeps the digits, so an 11-digit CPF followed
    // by a comma also fits. A number that passes neither check yields an empty string.
    const QString numero = ExtrairDigitos(subject.mid(doisPontos + 1, 14));
    if (ValidarNumeroCNPJ(numero).isEmpty() || ValidarNumeroCPF(numero).isEmpty())
        return numero;
    return {};
}

QString TDadosCertificado::GetCertificadoraFromIssuerName(const QString& issuer)
{
    const qsizetype cn = issuer.indexOf(QStringLiteral("CN="));
    if (cn < 0)
        return {};
    const qsizetype inicio = cn + 3;
    // "CN=AC EXEMPLO RFB G5,O=X" is cut before "RFB" and trimmed to "AC EXEMPLO"; without that
    // mark the comma is the end.
    qsizetype fim = issuer.indexOf(QStringLiteral("RFB"), cn);
    if (fim < 0)
        fim = issuer.indexOf(QLatin1Char(','), cn);
    return (fim < 0 ? issuer.mid(inicio) : issuer.mid(inicio, fim - inicio)).trimmed();
}
