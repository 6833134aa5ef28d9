#pragma once

// Pieces every fiscal document shares: the access key and its random code, the empty signature
// template, and small checks and extractions on document texts.

#include "dfe/ssl/DFeSSLTipos.h"
#include "dfe/util/FxErros.h"
// The key in blocks is plain text work: the printed documents take it from there without the crypto.
#include "dfe/util/FxTexto.h"

#include <QDateTime>
#include <QString>

// Raised when a certificate's private key cannot be used.
class EFxDFeExceptionNoPrivateKey : public EFxDFeException {
public:
    EFxDFeExceptionNoPrivateKey() : EFxDFeException(QStringLiteral("Certificado não permite Exportar Chave Privada.")) {}
    using EFxDFeException::EFxDFeException;
};

QString MontarChaveAcesso(int codigoUF, const QDateTime& dataEmissao, const QString& cnpjCpf, int serie, int numero,
                          int tipoEmissao, int codigoNumerico, int modelo);
// A random numeric code (secure generator) that is none of the forbidden codes nor the number.
int GerarCodigoAleatorio(qint64 numeroDocumento);
bool XmlAssinado(const QString& xml);
QString MontarModeloAssinatura(const QString& uri, bool comCertificado, const QString& atributosExtras, TSSLDgst digest);
QString ExtrairURI(const QString& xml, const QString& docElement, const QString& idAttr);
QString ExtrairElementoComNamespace(const QString& xml, const QString& tag, const QString& nameSpace);
QString ResumoCSRT(const QString& csrt, const QString& chave);
bool NumeroRegistroExportacaoValido(const QString& numero);
bool AtoDrawbackValido(const QString& numero);
bool NumeroRECOPIValido(const QString& numero);
bool CodigoNVEValido(const QString& codigo);
// Municipality look-ups over the built-in IBGE tables; the cache folder of the old catalogue file is
// accepted and not needed. The name without its "/UF", empty when the code is unknown.
QString NomeDoMunicipio(int codigo, const QString& pastaCache = QString());
// The IBGE code of the state's municipality with that name (accents and case ignored), 0 when none.
int CodigoDoMunicipio(const QString& nome, const QString& uf, const QString& pastaCache = QString());
