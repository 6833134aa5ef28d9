#pragma once

#include "dfe/ssl/TDadosCertificado.h"
#include "platform/crypto/Certificate.h"

#include <QByteArray>

class TDFeSSL;

// Base of the crypto back-ends: every operation that needs a real back-end fails with the
// operation's name and the class name.
class TDFeSSLCryptClass {
public:
    explicit TDFeSSLCryptClass(TDFeSSL* ssl);
    virtual ~TDFeSSLCryptClass() = default;
    virtual QString NomeClasse() const { return QStringLiteral("TDFeSSLCryptClass"); }

    virtual QByteArray CertPFXData() const;
    virtual void CarregarCertificadoDeArquivoPFX();
    virtual void CarregarCertificadoDeURLPFX();
    virtual void CarregarCertificadoDeDadosPFX();
    virtual void CarregarCertificadoDeNumeroSerie();
    virtual void LerInfoCertificadoCarregado() {}
    virtual void Clear();
    virtual QString Versao() const { return {}; }
    virtual QByteArray CalcHash(const QByteArray& dados, TSSLDgst digest, bool assina);
    virtual bool ValidarHash(const QByteArray& dados, TSSLDgst digest, const QByteArray& hash, bool assinado);
    virtual void DescarregarCertificado();
    virtual QString SelecionarCertificado();
    virtual void LerCertificadosStore();
    virtual bool CarregarCertificadoPublico(const QByteArray& dadosX509Base64);
    // The loaded certificate (with its key when it has one); null before loading.
    virtual quelvar::crypto::Certificate Certificado() const { return {}; }

    void CarregarCertificado();
    void CarregarCertificadoSeNecessario();
    bool CertificadoLido() const { return FCertificadoLido; }
    TDadosCertificado& DadosCertificado() { return FDadosCertificado; }
    TListaCertificados& ListaCertificados() { return FListaCertificados; }
    // Makes sure the certificate data is present (loads when needed).
    const TDadosCertificado& DadosCarregados();

protected:
    [[noreturn]] void NaoSuportado(const QString& operacao) const;
    TDFeSSL* FpDFeSSL;
    bool FCertificadoLido = false;
    TDadosCertificado FDadosCertificado;
    TListaCertificados FListaCertificados;
};

// The one crypto back-end of this platform: PKCS#12 through OpenSSL, A3 tokens through PKCS#11
// and our own certificate store (a folder of PFX files and the configured token modules).
class TDFeOpenSSLCrypt : public TDFeSSLCryptClass {
public:
    using TDFeSSLCryptClass::TDFeSSLCryptClass;
    QString NomeClasse() const override { return QStringLiteral("TDFeOpenSSLCrypt"); }
    void CarregarCertificadoDeDadosPFX() override;
    void CarregarCertificadoDeNumeroSerie() override;
    void LerInfoCertificadoCarregado() override;
    QString Versao() const override;
    QByteArray CalcHash(const QByteArray& dados, TSSLDgst digest, bool assina) override;
    bool ValidarHash(const QByteArray& dados, TSSLDgst digest, const QByteArray& hash, bool assinado) override;
    void DescarregarCertificado() override;
    QString SelecionarCertificado() override;
    void LerCertificadosStore() override;
    bool CarregarCertificadoPublico(const QByteArray& dadosX509Base64) override;
    quelvar::crypto::Certificate Certificado() const override { return FCertificado; }

private:
    quelvar::crypto::Certificate FCertificado;
};
