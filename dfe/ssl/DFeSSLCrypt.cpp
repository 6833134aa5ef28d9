/*
 * Loads the certificate that signs and identifies the client from a URL, PFX bytes, a PFX file or
 * a serial number, and computes or checks digests and signatures with it. The base class chooses
 * the source and calls virtual methods; the OpenSSL class does the parsing and the cryptography.
 * After a load, LerInfoCertificadoCarregado copies the certificate's details into
 * FDadosCertificado, and FCertificadoLido is set last so that later calls reuse the result.
 * Settings are read through FpDFeSSL, which also receives the PFX bytes read from a file or
 * downloaded.
 */
#include "dfe/ssl/DFeSSLCrypt.h"

#include "dfe/signature/FxDFeUtil.h"
#include "dfe/ssl/TDFeSSL.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"
#include "platform/crypto/CertificateStore.h"
#include "platform/crypto/CryptoError.h"
#include "platform/crypto/PrivateFile.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/opensslv.h>

using quelvar::crypto::Certificate;
using quelvar::crypto::CryptoError;
using quelvar::crypto::DigestKind;

namespace {

DigestKind digestKind(TSSLDgst digest)
{
    switch (digest) {
    case TSSLDgst::dgstMD5: return DigestKind::Md5;
    case TSSLDgst::dgstSHA1: return DigestKind::Sha1;
    case TSSLDgst::dgstSHA256: return DigestKind::Sha256;
    case TSSLDgst::dgstSHA512: return DigestKind::Sha512;
    default: break;
    }
    throw EFxDFeException(QStringLiteral("Digest não suportado"));
}

// Accepts 200, 201 and 202, the same range as TDFeSSLHttpClass::ConcluirEnvio; a 204 or a redirect
// counts as a failure.
bool sucessoHttp(int codigo) { return codigo >= 200 && codigo <= 202; }

}  // namespace

TDFeSSLCryptClass::TDFeSSLCryptClass(TDFeSSL* ssl) : FpDFeSSL(ssl) {}

void TDFeSSLCryptClass::NaoSuportado(const QString& operacao) const
{
    // NomeClasse is virtual, so the message names the back-end in use. Since this method does not
    // return, the bool and QByteArray stubs that call it need no return statement.
    throw EFxDFeException(QLatin1Char('"') + operacao + QStringLiteral("\" não suportado em: ") + NomeClasse());
}

QByteArray TDFeSSLCryptClass::CertPFXData() const { return FpDFeSSL->DadosPFX(); }

void TDFeSSLCryptClass::CarregarCertificadoDeArquivoPFX()
{
    const QString arquivo = FpDFeSSL->ArquivoPFX();
    QFile file(arquivo);
    if (!QFileInfo::exists(arquivo) || !file.open(QIODevice::ReadOnly))
        throw EFxDFeException(QStringLiteral("Arquivo: ") + arquivo + QStringLiteral(" não encontrado"));
    FpDFeSSL->SetDadosPFX(file.readAll());
    CarregarCertificadoDeDadosPFX();
}

// Uses the file at ArquivoPFX as a cache for the download. A cached certificate is loaded first,
// and the method returns with it while it is fresh; otherwise the download has to pass the checks
// on status, content and CNPJ before it replaces the file.
void TDFeSSLCryptClass::CarregarCertificadoDeURLPFX()
{
    const QString url = FpDFeSSL->URLPFX();
    const QString cache = FpDFeSSL->ArquivoPFX();
    if (!url.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        throw EFxDFeException(QStringLiteral("Certificado só pode ser obtido por HTTPS: %1").arg(url));
    QString cnpjDoCache;
    if (!cache.isEmpty() && QFileInfo::exists(cache)) {
        CarregarCertificadoDeArquivoPFX();
        LerInfoCertificadoCarregado();
        // Download again when 15 days or fewer remain, but not if the file was already written
        // today. With 16 days left the cache is used; with 15 left and a file from yesterday the
        // download goes ahead; with 15 left and a file from today it does not.
        const qint64 dias = QDate::currentDate().daysTo(FDadosCertificado.DataVenc.date());
        cnpjDoCache = FDadosCertificado.CNPJ();
        if (dias > 15 || QFileInfo(cache).lastModified().date() >= QDate::currentDate())
            return;
    }
    // The HTTP back-end loads the client certificate when this flag is on, which would start this
    // same load again before it has finished. The earlier value is put back on both the normal and
    // the exception path.
    const bool usavaCertificado = FpDFeSSL->UseCertificateHTTP;
    FpDFeSSL->UseCertificateHTTP = false;
    QByteArray corpo;
    int status = 0;
    try {
        corpo = FpDFeSSL->HTTPGet(url);
        status = FpDFeSSL->HTTPResultCode();
    } catch (...) {
        FpDFeSSL->UseCertificateHTTP = usavaCertificado;
        throw;
    }
    FpDFeSSL->UseCertificateHTTP = usavaCertificado;
    if (!sucessoHttp(status))
        throw EFxDFeException(QStringLiteral("Http erro %1, baixando Certificado de %2").arg(status).arg(url));
    const QString invalido = QStringLiteral("Certificado obtido de %1 é inválido").arg(url);
    if (corpo.isEmpty())
        throw EFxDFeException(invalido);
    try {
        FpDFeSSL->SetDadosPFX(corpo);
        DescarregarCertificado();
        CarregarCertificadoDeDadosPFX();
        LerInfoCertificadoCarregado();
    } catch (const std::exception&) {
        throw EFxDFeException(invalido);
    }
    const QString cnpjBaixado = ExtrairDigitos(FDadosCertificado.CNPJ());
    if (!cnpjDoCache.isEmpty() && cnpjBaixado != cnpjDoCache)
        throw EFxDFeException(QStringLiteral("CNPJ do Certificado obtido de %1 é diferente do CNPJ atual").arg(url));
    // A downloaded certificate is used only for the company it belongs to.
    const QString empresa = ExtrairDigitos(FpDFeSSL->CNPJEmpresa);
    // The first eight digits of a CNPJ identify the company and the next four the branch, so a
    // certificate of another branch passes: 12345678000195 is accepted for an empresa of
    // 12345678000276. A number without 14 digits, such as an 11-digit CPF, is refused, and an
    // empty CNPJEmpresa skips the check.
    if (!empresa.isEmpty() && (cnpjBaixado.size() != 14 || cnpjBaixado.left(8) != empresa.left(8)))
        throw EFxDFeException(QStringLiteral("CNPJ do Certificado obtido de %1 é diferente do CNPJ da empresa").arg(url));
    // Reached after the checks, so a refused download leaves the cache file as it was. The new
    // file carries today's date, which stops another download today.
    if (!cache.isEmpty()) {
        QFile::remove(cache);
        const QString erro = quelvar::crypto::writePrivateFile(cache, corpo);
        if (!erro.isEmpty())
            throw EFxDFeException(QStringLiteral("Erro ao gravar o certificado em ") + cache + QStringLiteral(": ") + erro);
    }
}

void TDFeSSLCryptClass::CarregarCertificadoDeDadosPFX()
{
    throw EFxDFeException(QStringLiteral("\"CarregarCertificadoDeDadosPFX\" não implementado em: ") + NomeClasse());
}

void TDFeSSLCryptClass::CarregarCertificadoDeNumeroSerie() { NaoSuportado(QStringLiteral("CarregarCertificadoDeNumeroSerie")); }

void TDFeSSLCryptClass::Clear()
{
    FDadosCertificado.Clear();
    FListaCertificados.Clear();
}

QByteArray TDFeSSLCryptClass::CalcHash(const QByteArray&, TSSLDgst, bool) { NaoSuportado(QStringLiteral("CalcHash")); }

bool TDFeSSLCryptClass::ValidarHash(const QByteArray&, TSSLDgst, const QByteArray&, bool)
{
    NaoSuportado(QStringLiteral("ValidarHash"));
}

void TDFeSSLCryptClass::DescarregarCertificado()
{
    Clear();
    FCertificadoLido = false;
}

QString TDFeSSLCryptClass::SelecionarCertificado() { NaoSuportado(QStringLiteral("SelecionarCertificado")); }
void TDFeSSLCryptClass::LerCertificadosStore() { NaoSuportado(QStringLiteral("LerCertificadosStore")); }
bool TDFeSSLCryptClass::CarregarCertificadoPublico(const QByteArray&) { NaoSuportado(QStringLiteral("CarregarCertificadoPublico")); }

// The first source that is set wins, in the order URL, bytes, file, serial number: with both a URL
// and a serial number set, the serial number is ignored.
void TDFeSSLCryptClass::CarregarCertificado()
{
    DescarregarCertificado();
    Clear();
    if (!FpDFeSSL->URLPFX().isEmpty())
        CarregarCertificadoDeURLPFX();
    else if (!FpDFeSSL->DadosPFX().isEmpty())
        CarregarCertificadoDeDadosPFX();
    else if (!FpDFeSSL->ArquivoPFX().isEmpty())
        CarregarCertificadoDeArquivoPFX();
    else if (!FpDFeSSL->NumeroSerie().isEmpty())
        CarregarCertificadoDeNumeroSerie();
    else
        throw EFxDFeException(QStringLiteral("DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !"));
    LerInfoCertificadoCarregado();
    // Set after all steps have succeeded: a load that throws leaves the flag false, and the next
    // CarregarCertificadoSeNecessario tries again.
    FCertificadoLido = true;
}

void TDFeSSLCryptClass::CarregarCertificadoSeNecessario()
{
    if (!FCertificadoLido)
        CarregarCertificado();
}

const TDadosCertificado& TDFeSSLCryptClass::DadosCarregados()
{
    // A serial number already in FDadosCertificado is enough to skip the load, even with the flag
    // off. The caller gets a reference to the member, so a later unload or load changes what it
    // sees.
    if (FDadosCertificado.NumeroSerie.isEmpty() && !FCertificadoLido)
        CarregarCertificado();
    return FDadosCertificado;
}

// ---- OpenSSL back-end ----

void TDFeOpenSSLCrypt::CarregarCertificadoDeDadosPFX()
{
    try {
        FCertificado = Certificate::fromPkcs12(FpDFeSSL->DadosPFX(), FpDFeSSL->Senha());
    } catch (const CryptoError& e) {
        throw EFxDFeException(e.message());
    }
    if (!FCertificado.hasPrivateKey())
        throw EFxDFeExceptionNoPrivateKey();
}

void TDFeOpenSSLCrypt::CarregarCertificadoDeNumeroSerie()
{
    quelvar::crypto::CertificateStore::Config config;
    config.pfxFolder = FpDFeSSL->PastaCertificados;
    config.pfxPassword = FpDFeSSL->Senha();
    config.pkcs11Modules = FpDFeSSL->ModulosPKCS11;
    config.askPin = FpDFeSSL->PedirPIN;
    try {
        FCertificado = quelvar::crypto::CertificateStore(config).findBySerial(FpDFeSSL->NumeroSerie());
    } catch (const CryptoError& e) {
        throw EFxDFeException(e.message());
    }
}

void TDFeOpenSSLCrypt::LerInfoCertificadoCarregado()
{
    if (FCertificado.isNull())
        return;
    FDadosCertificado.NumeroSerie = FCertificado.serialNumber();
    FDadosCertificado.SetSubjectName(FCertificado.subjectName());
    FDadosCertificado.SetIssuerName(FCertificado.issuerName());
    // Local time, because the URL load compares this date with QDate::currentDate, which is local
    // too.
    FDadosCertificado.DataVenc = FCertificado.notAfter().toLocalTime();
    FDadosCertificado.DERBase64 = QString::fromLatin1(FCertificado.der().toBase64());
    FDadosCertificado.ThumbPrint = FCertificado.thumbprint();
    switch (FCertificado.kind()) {
    case quelvar::crypto::CertificateKind::A1: FDadosCertificado.Tipo = TSSLTipoCertificado::tpcA1; break;
    case quelvar::crypto::CertificateKind::A3: FDadosCertificado.Tipo = TSSLTipoCertificado::tpcA3; break;
    default: FDadosCertificado.Tipo = TSSLTipoCertificado::tpcDesconhecido; break;
    }
}

// The macro is fixed at build time, so this is the version of the headers, which can differ from
// the library loaded at run time.
QString TDFeOpenSSLCrypt::Versao() const { return QStringLiteral(OPENSSL_VERSION_TEXT); }

QByteArray TDFeOpenSSLCrypt::CalcHash(const QByteArray& dados, TSSLDgst digest, bool assina)
{
    const DigestKind kind = digestKind(digest);
    try {
        // A plain digest needs no key, so it works with no certificate configured.
        if (!assina)
            return quelvar::crypto::digest(dados, kind);
        CarregarCertificadoSeNecessario();
        return FCertificado.sign(dados, kind);
    } catch (const CryptoError& e) {
        throw EFxDFeException(e.message());
    }
}

// With assinado false, hash is a digest that is computed again and compared byte for byte; with it
// true, hash is a signature checked with the loaded certificate, which is loaded first if needed.
bool TDFeOpenSSLCrypt::ValidarHash(const QByteArray& dados, TSSLDgst digest, const QByteArray& hash, bool assinado)
{
    const DigestKind kind = digestKind(digest);
    if (!assinado)
        return quelvar::crypto::digest(dados, kind) == hash;
    CarregarCertificadoSeNecessario();
    return FCertificado.verify(dados, hash, kind);
}

void TDFeOpenSSLCrypt::DescarregarCertificado()
{
    TDFeSSLCryptClass::DescarregarCertificado();
    // The base resets the details and the flag, and the key object has to go with them, or
    // Certificado would still return the old one.
    FCertificado = Certificate();
}

void TDFeOpenSSLCrypt::LerCertificadosStore()
{
    FListaCertificados.Clear();
    quelvar::crypto::CertificateStore::Config config;
    config.pfxFolder = FpDFeSSL->PastaCertificados;
    config.pfxPassword = FpDFeSSL->Senha();
    config.pkcs11Modules = FpDFeSSL->ModulosPKCS11;
    try {
        for (const auto& entry : quelvar::crypto::CertificateStore(config).list()) {
            TDadosCertificado* item = FListaCertificados.New();
            item->NumeroSerie = entry.certificate.serialNumber();
            item->SetSubjectName(entry.certificate.subjectName());
            item->SetIssuerName(entry.certificate.issuerName());
            item->DataVenc = entry.certificate.notAfter().toLocalTime();
            item->DERBase64 = QString::fromLatin1(entry.certificate.der().toBase64());
            item->ThumbPrint = entry.certificate.thumbprint();
            // An entry that is not A3 is listed as A1, whereas LerInfoCertificadoCarregado can
            // also report tpcDesconhecido.
            item->Tipo = entry.kind == quelvar::crypto::CertificateKind::A3 ? TSSLTipoCertificado::tpcA3
                                                                             : TSSLTipoCertificado::tpcA1;
        }
    } catch (const CryptoError& e) {
        throw EFxDFeException(e.message());
    }
}

QString TDFeOpenSSLCrypt::SelecionarCertificado()
{
    if (!FpDFeSSL->OnSelecionarCertificado)
        NaoSuportado(QStringLiteral("SelecionarCertificado"));
    LerCertificadosStore();
    const QString serie = FpDFeSSL->OnSelecionarCertificado(FListaCertificados);
    if (!serie.isEmpty())
        FpDFeSSL->SetNumeroSerie(serie);
    // An empty choice keeps the serial number set earlier but still returns an empty string, so
    // the caller can tell that nothing was picked.
    return FpDFeSSL->NumeroSerie().isEmpty() ? QString() : serie;
}

bool TDFeOpenSSLCrypt::CarregarCertificadoPublico(const QByteArray& dadosX509Base64)
{
    try {
        FCertificado = Certificate::fromDer(QByteArray::fromBase64(dadosX509Base64.trimmed()));
    } catch (const CryptoError&) {
        return false;
    }
    LerInfoCertificadoCarregado();
    // Marks this certificate as the current one, so ValidarHash checks against it instead of
    // loading the configured source.
    FCertificadoLido = true;
    return true;
}
