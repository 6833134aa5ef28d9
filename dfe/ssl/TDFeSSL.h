#pragma once

#include "dfe/ssl/DFeSSLCrypt.h"
#include "dfe/ssl/DFeSSLHttp.h"
#include "dfe/ssl/DFeSSLTipos.h"
#include "dfe/ssl/DFeSSLXmlSign.h"
#include "dfe/ssl/SenhaEmbaralhada.h"
#include "platform/crypto/Pkcs11Token.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

// Called before signing with a copy of the XML; a handler that changes it returns the signed text.
using TDFeSSLAntesDeAssinar = std::function<void(QString& conteudoXML, const QString& docElement,
                                                 const QString& infElement, const QString& signatureNode,
                                                 const QString& selectionNamespaces, const QString& idSignature)>;
// Lets the user pick one certificate of the list; returns its serial number (empty: cancelled).
using TDFeSSLSelecionarCertificado = std::function<QString(const TListaCertificados& lista)>;

// The one object through which a fiscal component reaches its certificate, signs and validates
// XML, computes digests and talks HTTPS to the tax authorities.
class TDFeSSL {
public:
    TDFeSSL();
    virtual ~TDFeSSL();
    TDFeSSL(const TDFeSSL&) = delete;
    TDFeSSL& operator=(const TDFeSSL&) = delete;

    void Clear();

    // Settings.
    TDFeSSLAntesDeAssinar AntesDeAssinar;
    QString NameSpaceURI;
    QString ProxyHost, ProxyPass, ProxyPort, ProxyUser;
    TSSLType SSLType = TSSLType::LT_all;
    TSSLStoreLocation StoreLocation = TSSLStoreLocation::slCurrentUser;
    QString StoreName = QStringLiteral("My");
    int TimeOut = 5000;
    bool TimeOutPorThread = false;
    bool UseCertificateHTTP = true;
    TSSLDgst SSLDgst = TSSLDgst::dgstSHA1;
    // This platform's certificate store and trust: a folder of PFX files, the PKCS#11 modules of
    // A3 cards and tokens, the callback that asks a token's PIN and the trusted CA bundle (empty:
    // the system's).
    QString PastaCertificados;
    QStringList ModulosPKCS11;
    quelvar::crypto::PinCallback PedirPIN;
    QString ArquivoCAs;
    // CNPJ of the company: a certificate downloaded from URLPFX must belong to it.
    QString CNPJEmpresa;
    TDFeSSLSelecionarCertificado OnSelecionarCertificado;

    const QString& URLPFX() const { return FURLPFX; }
    void SetURLPFX(const QString& valor);
    const QString& ArquivoPFX() const { return FArquivoPFX; }
    void SetArquivoPFX(const QString& valor);
    const QByteArray& DadosPFX() const { return FDadosPFX; }
    void SetDadosPFX(const QByteArray& valor);
    const QString& NumeroSerie() const { return FNumeroSerie; }
    void SetNumeroSerie(const QString& valor);
    QByteArray Senha() const;
    void SetSenha(const QByteArray& valor);

    TSSLCryptLib SSLCryptLib() const { return FSSLCryptLib; }
    void SetSSLCryptLib(TSSLCryptLib valor);
    TSSLHttpLib SSLHttpLib() const { return FSSLHttpLib; }
    void SetSSLHttpLib(TSSLHttpLib valor);
    TSSLXmlSignLib SSLXmlSignLib() const { return FSSLXmlSignLib; }
    void SetSSLXmlSignLib(TSSLXmlSignLib valor);

    // Certificate data (loads the certificate first when needed).
    bool CertificadoLido() const;
    QString CertNumeroSerie();
    QDateTime CertDataVenc();
    QString CertCertificadora();
    QString CertIssuerName();
    QString CertSubjectName();
    QString CertRazaoSocial();
    QString CertCNPJ();
    TSSLTipoCertificado CertTipo();
    TDadosCertificado& DadosCertificado() { return FSSLCryptClass->DadosCertificado(); }
    TListaCertificados& ListaCertificados() { return FSSLCryptClass->ListaCertificados(); }
    int HTTPResultCode() const { return FSSLHttpClass->HTTPResultCode; }
    int InternalErrorCode() const { return FSSLHttpClass->InternalErrorCode; }
    bool PedidoEnviado() const { return FSSLHttpClass->PedidoEnviado; }
    TDFeSSLCryptClass* SSLCryptClass() const { return FSSLCryptClass.get(); }
    TDFeSSLHttpClass* SSLHttpClass() const { return FSSLHttpClass.get(); }
    TDFeSSLXmlSignClass* SSLXmlSignClass() const { return FSSLXmlSignClass.get(); }

    QString Assinar(const QString& conteudoXML, const QString& docElement, const QString& infElement,
                    const QString& signatureNode = QString(), const QString& selectionNamespaces = QString(),
                    const QString& idSignature = QString(), const QString& idAttr = QString());
    QString Enviar(const QString& conteudoXML, const QString& url, const QString& soapAction,
                   const QString& mimeType = QString(), const QString& authorizationHeader = QString());
    QByteArray HTTPGet(const QString& url);
    bool Validar(const QString& conteudoXML, const QString& arqSchema, QString& msgErro);
    bool VerificarAssinatura(const QString& conteudoXML, QString& msgErro, const QString& infElement = QString(),
                             const QString& signatureNode = QString(), const QString& selectionNamespaces = QString(),
                             const QString& idSignature = QString(), const QString& idAttr = QString());
    QByteArray CalcHash(const QByteArray& dados, TSSLDgst digest, TSSLHashOutput modoSaida = TSSLHashOutput::outHexa,
                        bool assina = false);
    bool ValidarHash(const QByteArray& dados, TSSLDgst digest, const QByteArray& hash, bool assinado = false);
    void CarregarCertificado();
    void CarregarCertificadoSeNecessario();
    void DescarregarCertificado();
    QString SelecionarCertificado();
    virtual bool CarregarCertificadoPublico(const QByteArray& dadosX509Base64);
    void ValidarCNPJCertificado(const QString& cnpjDocumento);

private:
    QString EnviarPorThread(const QString& conteudoXML, const QString& url, const QString& soapAction,
                            const QString& mimeType);
    void DescarregarSeLido();

    QString FURLPFX, FArquivoPFX, FNumeroSerie;
    QByteArray FDadosPFX;
    TSenhaEmbaralhada FSenha;
    TSSLCryptLib FSSLCryptLib = TSSLCryptLib::cryNone;
    TSSLHttpLib FSSLHttpLib = TSSLHttpLib::httpNone;
    TSSLXmlSignLib FSSLXmlSignLib = TSSLXmlSignLib::xsNone;
    std::unique_ptr<TDFeSSLCryptClass> FSSLCryptClass;
    std::unique_ptr<TDFeSSLHttpClass> FSSLHttpClass;
    std::unique_ptr<TDFeSSLXmlSignClass> FSSLXmlSignClass;
    // Shared with send threads, which may outlive a call that gave up waiting.
    std::shared_ptr<std::mutex> FSendLock;
};
