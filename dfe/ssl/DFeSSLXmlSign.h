#pragma once

#include "dfe/ssl/DFeSSLTipos.h"

#include <QString>

class TDFeSSL;

// Base of the XML-signing back-ends.
class TDFeSSLXmlSignClass {
public:
    explicit TDFeSSLXmlSignClass(TDFeSSL* ssl) : FpDFeSSL(ssl) {}
    virtual ~TDFeSSLXmlSignClass() = default;
    virtual QString NomeClasse() const { return QStringLiteral("TDFeSSLXmlSignClass"); }

    virtual QString Assinar(const QString& conteudoXML, const QString& docElement, const QString& infElement,
                            const QString& signatureNode, const QString& selectionNamespaces,
                            const QString& idSignature, const QString& idAttr);
    virtual bool Validar(const QString& conteudoXML, const QString& arqSchema, QString& msgErro);
    virtual bool VerificarAssinatura(const QString& conteudoXML, QString& msgErro, const QString& infElement,
                                     const QString& signatureNode, const QString& selectionNamespaces,
                                     const QString& idSignature, const QString& idAttr);

    // Helpers of signers that work on the text: the empty template before the element's last
    // closing tag, the signed text tidied up, and the digest named in a signed text.
    QString InserirModeloAssinatura(const QString& conteudoXML, bool comCertificado, const QString& idAttr,
                                    const QString& idSignature, const QString& docElement) const;
    static QString AjustarXMLAssinado(const QString& conteudoXML, const QString& certificadoBase64);
    static TSSLDgst DigestDoXMLAssinado(const QString& conteudoXML);

protected:
    TDFeSSL* FpDFeSSL;
};

// The one signer of this platform: xmlsec on libxml2 (inclusive C14N, enveloped signature,
// reference by Id, the certificate in X509Data) and libxml2's schema validator.
class TDFeXmlSecSign : public TDFeSSLXmlSignClass {
public:
    using TDFeSSLXmlSignClass::TDFeSSLXmlSignClass;
    QString NomeClasse() const override { return QStringLiteral("TDFeXmlSecSign"); }
    QString Assinar(const QString& conteudoXML, const QString& docElement, const QString& infElement,
                    const QString& signatureNode, const QString& selectionNamespaces, const QString& idSignature,
                    const QString& idAttr) override;
    bool Validar(const QString& conteudoXML, const QString& arqSchema, QString& msgErro) override;
    bool VerificarAssinatura(const QString& conteudoXML, QString& msgErro, const QString& infElement,
                             const QString& signatureNode, const QString& selectionNamespaces,
                             const QString& idSignature, const QString& idAttr) override;
};

// The document's bytes for the XML libraries: UTF-8, and a declaration of another encoding is
// dropped since the text is no longer in that encoding.
QByteArray XmlParaBytesUTF8(const QString& xml);
