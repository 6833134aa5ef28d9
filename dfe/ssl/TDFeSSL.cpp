/*
 * Gathers certificate, signing, hashing and HTTP work behind one object that forwards each job to
 * one of three replaceable back-ends. The back-ends start as neutral base classes and are swapped
 * when a library is chosen, each receiving a pointer to this object. The certificate sources
 * displace one another, and a change of source or password drops the loaded certificate so that
 * the next use loads the right one. Sends go out either directly or through a worker thread with a
 * time limit, and both ways take the same mutex.
 */
#include "dfe/ssl/TDFeSSL.h"

#include "dfe/ssl/TDFeSendThread.h"
#include "dfe/util/FxCodificacao.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"
#include "dfe/util/FxXmlTexto.h"
#include "dfe/validators/FxValidador.h"

#include <QFileInfo>
#include <QThread>
#include <QTime>

// The mutex is made once here and not in Clear, so a worker still sending after a Clear keeps
// excluding later sends.
TDFeSSL::TDFeSSL() : FSendLock(std::make_shared<std::mutex>()) { Clear(); }

TDFeSSL::~TDFeSSL()
{
    if (FSSLCryptClass)
        FSSLCryptClass->DescarregarCertificado();
}

// Returns the settings to the same defaults as the header and rebuilds the three back-ends as base
// classes, matching the "None" library values set just before. Pointers taken earlier from
// SSLCryptClass, SSLHttpClass or SSLXmlSignClass are dangling afterwards. The callbacks,
// PastaCertificados, ModulosPKCS11, ArquivoCAs and CNPJEmpresa keep their values.
void TDFeSSL::Clear()
{
    FURLPFX.clear();
    FArquivoPFX.clear();
    FDadosPFX.clear();
    FNumeroSerie.clear();
    FSenha.Limpar();
    NameSpaceURI.clear();
    ProxyHost.clear();
    ProxyPass.clear();
    ProxyPort.clear();
    ProxyUser.clear();
    SSLType = TSSLType::LT_all;
    StoreLocation = TSSLStoreLocation::slCurrentUser;
    StoreName = QStringLiteral("My");
    TimeOut = 5000;
    TimeOutPorThread = false;
    UseCertificateHTTP = true;
    SSLDgst = TSSLDgst::dgstSHA1;
    FSSLCryptLib = TSSLCryptLib::cryNone;
    FSSLHttpLib = TSSLHttpLib::httpNone;
    FSSLXmlSignLib = TSSLXmlSignLib::xsNone;
    FSSLCryptClass = std::make_unique<TDFeSSLCryptClass>(this);
    FSSLHttpClass = std::make_unique<TDFeSSLHttpClass>(this);
    FSSLXmlSignClass = std::make_unique<TDFeSSLXmlSignClass>(this);
}

// Shared by the source and password setters; it unloads only when a certificate has been read, so
// setting several properties in a row before the first use costs nothing.
void TDFeSSL::DescarregarSeLido()
{
    if (FSSLCryptClass && FSSLCryptClass->CertificadoLido())
        FSSLCryptClass->DescarregarCertificado();
}

void TDFeSSL::SetURLPFX(const QString& valor)
{
    if (valor == FURLPFX)
        return;
    FURLPFX = valor;
    // Only a non-empty value displaces the other sources; assigning an empty one just forgets the
    // URL and leaves the loaded certificate in place. FArquivoPFX is not cleared, so a URL and a
    // file path can be set together.
    if (!valor.isEmpty()) {
        FNumeroSerie.clear();
        FDadosPFX.clear();
        DescarregarSeLido();
    }
}

void TDFeSSL::SetArquivoPFX(const QString& valor)
{
    if (valor == FArquivoPFX)
        return;
    FArquivoPFX = valor;
    if (!valor.isEmpty()) {
        FNumeroSerie.clear();
        FDadosPFX.clear();
        DescarregarSeLido();
    }
}

void TDFeSSL::SetDadosPFX(const QByteArray& valor)
{
    if (valor == FDadosPFX)
        return;
    FDadosPFX = valor;
    // Bytes in memory exclude the file, the URL and the serial number, so all three are cleared,
    // whereas a URL or a file path leaves the other one alone.
    if (!valor.isEmpty()) {
        FArquivoPFX.clear();
        FURLPFX.clear();
        FNumeroSerie.clear();
        DescarregarSeLido();
    }
}

void TDFeSSL::SetNumeroSerie(const QString& valor)
{
    // Normalizing before the comparison makes "12 ab" and "12AB" the same serial, so retyping it
    // with blanks does not unload the certificate.
    const QString serie = NormalizarNumeroSerie(valor);
    if (serie == FNumeroSerie)
        return;
    FNumeroSerie = serie;
    if (!serie.isEmpty()) {
        FArquivoPFX.clear();
        FDadosPFX.clear();
        FURLPFX.clear();
        DescarregarSeLido();
    }
}

QByteArray TDFeSSL::Senha() const { return FSenha.Valor(); }

void TDFeSSL::SetSenha(const QByteArray& valor)
{
    // Definir returns false for the password already kept, which spares a reload of the
    // certificate.
    if (FSenha.Definir(valor))
        DescarregarSeLido();
}

void TDFeSSL::SetSSLCryptLib(TSSLCryptLib valor)
{
    if (valor == FSSLCryptLib)
        return;
    // The certificate belongs to the outgoing back-end, so it is unloaded before that object is
    // destroyed by the assignment below. Every value other than cryNone selects the OpenSSL class.
    if (FSSLCryptClass)
        FSSLCryptClass->DescarregarCertificado();
    if (valor == TSSLCryptLib::cryNone)
        FSSLCryptClass = std::make_unique<TDFeSSLCryptClass>(this);
    else
        FSSLCryptClass = std::make_unique<TDFeOpenSSLCrypt>(this);
    FSSLCryptLib = valor;
}

void TDFeSSL::SetSSLHttpLib(TSSLHttpLib valor)
{
    if (valor == FSSLHttpLib)
        return;
    // Replacing the back-end also discards the result codes of the last exchange, since
    // HTTPResultCode and InternalErrorCode read them from this object.
    if (valor == TSSLHttpLib::httpNone)
        FSSLHttpClass = std::make_unique<TDFeSSLHttpClass>(this);
    else
        FSSLHttpClass = std::make_unique<TDFeHttpCurl>(this);
    FSSLHttpLib = valor;
}

void TDFeSSL::SetSSLXmlSignLib(TSSLXmlSignLib valor)
{
    if (valor == FSSLXmlSignLib)
        return;
    if (valor == TSSLXmlSignLib::xsNone)
        FSSLXmlSignClass = std::make_unique<TDFeSSLXmlSignClass>(this);
    else
        FSSLXmlSignClass = std::make_unique<TDFeXmlSecSign>(this);
    FSSLXmlSignLib = valor;
}

bool TDFeSSL::CertificadoLido() const { return FSSLCryptClass->CertificadoLido(); }
QString TDFeSSL::CertNumeroSerie() { return FSSLCryptClass->DadosCarregados().NumeroSerie; }
QDateTime TDFeSSL::CertDataVenc() { return FSSLCryptClass->DadosCarregados().DataVenc; }
QString TDFeSSL::CertCertificadora() { return FSSLCryptClass->DadosCarregados().Certificadora(); }
QString TDFeSSL::CertIssuerName() { return FSSLCryptClass->DadosCarregados().IssuerName(); }
QString TDFeSSL::CertSubjectName() { return FSSLCryptClass->DadosCarregados().SubjectName(); }
QString TDFeSSL::CertRazaoSocial() { return FSSLCryptClass->DadosCarregados().RazaoSocial(); }
QString TDFeSSL::CertCNPJ() { return FSSLCryptClass->DadosCarregados().CNPJ(); }
TSSLTipoCertificado TDFeSSL::CertTipo() { return FSSLCryptClass->DadosCarregados().Tipo; }

QString TDFeSSL::Assinar(const QString& conteudoXML, const QString& docElement, const QString& infElement,
                         const QString& signatureNode, const QString& selectionNamespaces, const QString& idSignature,
                         const QString& idAttr)
{
    // The declaration is remembered only when the XML declares UTF-8; otherwise it stays empty and
    // the signed text is returned just as the back-end produced it.
    const QString declaracao = XmlDeclaraUTF8(conteudoXML) ? ObterDeclaracaoXml(conteudoXML) : QString();
    if (AntesDeAssinar) {
        QString copia = conteudoXML;
        AntesDeAssinar(copia, docElement, infElement, signatureNode, selectionNamespaces, idSignature);
        // A changed copy means the handler has signed the document itself, so neither the back-end
        // nor the declaration step below runs. An untouched copy falls through to normal signing.
        if (copia != conteudoXML)
            return copia;
    }
    QString assinado = FSSLXmlSignClass->Assinar(conteudoXML, docElement, infElement, signatureNode,
                                                 selectionNamespaces, idSignature, idAttr);
    // Puts the original declaration back when the signing back-end has dropped it or written it
    // differently, so the caller gets the same heading it passed in.
    if (!declaracao.isEmpty()) {
        const QString atual = ObterDeclaracaoXml(assinado);
        if (atual.isEmpty())
            assinado = declaracao + assinado;
        else if (atual != declaracao)
            assinado.replace(assinado.indexOf(atual), atual.size(), declaracao);
    }
    return assinado;
}

QString TDFeSSL::Enviar(const QString& conteudoXML, const QString& url, const QString& soapAction,
                        const QString& mimeType, const QString& authorizationHeader)
{
    // Loaded before the choice of path, so that in the threaded case the loading happens in the
    // caller's thread and outside the time limit.
    if (UseCertificateHTTP)
        CarregarCertificadoSeNecessario();
    const QString tipo = mimeType.isEmpty() ? QStringLiteral("application/soap+xml; charset=utf-8") : mimeType;
    if (TimeOutPorThread)
        return EnviarPorThread(conteudoXML, url, soapAction, tipo);
    // Worker threads hold this same mutex while transmitting, so a direct send waits for a worker
    // that was given up but has not ended yet.
    std::lock_guard<std::mutex> lock(*FSendLock);
    return FSSLHttpClass->Enviar(conteudoXML, url, soapAction, tipo, authorizationHeader);
}

QString TDFeSSL::EnviarPorThread(const QString& conteudoXML, const QString& url, const QString& soapAction,
                                 const QString& mimeType)
{
    // TimeOut is in milliseconds and the division drops the fraction: 5000 and 5999 both give a
    // limit of 5 seconds. The clock starts before the worker is prepared, so preparation counts
    // too.
    const QDateTime limite = QDateTime::currentDateTime().addSecs(TimeOut / 1000);
    // NovaInstancia supplies a separate HTTP object whose ownership passes to Iniciar, which frees
    // it even when it rejects the parameters.
    auto worker = TDFeSendThread::Iniciar(this, FSSLHttpClass->NovaInstancia(), FSendLock, conteudoXML, url,
                                          soapAction, mimeType);
    while (!worker->Done() && QDateTime::currentDateTime() <= limite)
        QThread::msleep(50);
    QString resposta;
    QString erro;
    // Done is asked again because the loop may have ended by the clock just as the answer came in;
    // such an answer is still used.
    if (worker->Done()) {
        resposta = worker->Response();
        erro = worker->ExceptMessage();
        worker->Aguardar();
    } else {
        // Both strings stay empty on this path, so the call ends in the time-out exception below.
        // An exchange that finishes without error but with an empty answer ends there too.
        worker->Abort();
    }
    if (!erro.isEmpty())
        throw EFxDFeException(QStringLiteral("Erro na thread de envio: ") + erro);
    if (resposta.isEmpty())
        throw EFxDFeException(QStringLiteral("Timeout - Não foi possível obter a resposta do servidor"));
    return resposta;
}

QByteArray TDFeSSL::HTTPGet(const QString& url)
{
    FSSLHttpClass->Clear();
    FSSLHttpClass->HTTPMethod(QStringLiteral("GET"), url);
    return FSSLHttpClass->DataResp;
}

bool TDFeSSL::Validar(const QString& conteudoXML, const QString& arqSchema, QString& msgErro)
{
    msgErro.clear();
    // A missing schema raises an exception, while the outcome of the validation itself comes back
    // through the result and msgErro.
    if (arqSchema.isEmpty())
        throw EFxDFeException(QStringLiteral("Arquivo de Schema não especificado"));
    if (!QFileInfo::exists(arqSchema))
        throw EFxDFeException(QStringLiteral("Arquivo ") + QStringLiteral("\r\n") + arqSchema + QStringLiteral("\r\n")
                              + QStringLiteral("Não encontrado"));
    return FSSLXmlSignClass->Validar(conteudoXML, arqSchema, msgErro);
}

bool TDFeSSL::VerificarAssinatura(const QString& conteudoXML, QString& msgErro, const QString& infElement,
                                  const QString& signatureNode, const QString& selectionNamespaces,
                                  const QString& idSignature, const QString& idAttr)
{
    msgErro.clear();
    return FSSLXmlSignClass->VerificarAssinatura(conteudoXML, msgErro, infElement, signatureNode, selectionNamespaces,
                                                 idSignature, idAttr);
}

QByteArray TDFeSSL::CalcHash(const QByteArray& dados, TSSLDgst digest, TSSLHashOutput modoSaida, bool assina)
{
    if (dados.isEmpty())
        throw EFxDFeException(QStringLiteral("Stream vazio"));
    const QByteArray binario = FSSLCryptClass->CalcHash(dados, digest, assina);
    // Only the text form changes here: a plain 20-byte SHA-1 digest becomes 40 hexadecimal
    // characters, 28 Base64 characters, or stays as 20 bytes.
    switch (modoSaida) {
    case TSSLHashOutput::outHexa: return BytesParaHexa(binario).toLatin1();
    case TSSLHashOutput::outBase64: return binario.toBase64().trimmed();
    case TSSLHashOutput::outBinary: break;
    }
    return binario;
}

bool TDFeSSL::ValidarHash(const QByteArray& dados, TSSLDgst digest, const QByteArray& hash, bool assinado)
{
    if (dados.isEmpty())
        throw EFxDFeException(QStringLiteral("Stream vazio"));
    if (hash.isEmpty())
        throw EFxDFeException(QStringLiteral("Hash vazio"));
    return FSSLCryptClass->ValidarHash(dados, digest, hash, assinado);
}

void TDFeSSL::CarregarCertificado() { FSSLCryptClass->CarregarCertificado(); }
void TDFeSSL::CarregarCertificadoSeNecessario() { FSSLCryptClass->CarregarCertificadoSeNecessario(); }

void TDFeSSL::DescarregarCertificado()
{
    if (FSSLCryptClass)
        FSSLCryptClass->DescarregarCertificado();
}

QString TDFeSSL::SelecionarCertificado()
{
    const QString serie = FSSLCryptClass->SelecionarCertificado();
    // An empty serial means the choice was cancelled, and then nothing is loaded.
    if (!serie.isEmpty())
        FSSLCryptClass->CarregarCertificado();
    return serie;
}

bool TDFeSSL::CarregarCertificadoPublico(const QByteArray& dadosX509Base64)
{
    // Unloading comes first, so an empty argument returns false and also leaves the previous
    // certificate unloaded.
    DescarregarCertificado();
    if (dadosX509Base64.isEmpty())
        return false;
    return FSSLCryptClass->CarregarCertificadoPublico(dadosX509Base64);
}

void TDFeSSL::ValidarCNPJCertificado(const QString& cnpjDocumento)
{
    // Punctuation is removed first: 12.345.678/0001-95 becomes 12345678000195. A document without
    // 14 digits, such as an 11-digit CPF, is accepted without any check, and so is a certificate
    // that carries no CNPJ.
    const QString documento = ExtrairDigitos(cnpjDocumento);
    if (documento.size() != 14)
        return;
    const QString certificado = ExtrairDigitos(CertCNPJ());
    if (certificado.size() != 14)
        return;
    const QString erro = ValidarNumeroCNPJ(documento);
    if (!erro.isEmpty())
        throw EFxDFeException(QStringLiteral("Erro CNPJ Documento: ") + erro);
    // Only the first 8 digits, the company root, must agree, so a certificate of the head office
    // 12345678/0001 serves a document of its branch 12345678/0002.
    if (documento.left(8) != certificado.left(8))
        throw EFxDFeException(QStringLiteral("O CNPJ do Documento é diferente do CNPJ do Certificado Digital"));
}
