/*
 * Answers its questions from Parametros and the address table in FEnderecos, without changing
 * either. The version of the note first settles the QR-code version, which then picks both the
 * table address and the layout of the query. That query is hashed together with the CSC, so the
 * CSC shapes the address without being written in it. The remaining rules are plain decisions on
 * status codes, versions and schema names.
 */
#include "nfe/component/RegrasNFe.h"

#include "dfe/util/FxTexto.h"
#include "dfe/validators/FusoHorario.h"
#include "dfe/validators/UFs.h"
#include "nfe/messages/MensagensNFe.h"
#include "nfe/model/TNFe.h"
#include "platform/crypto/Digest.h"

namespace {

QString hexa(const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

QString sha1Hexa(const QString &texto)
{
    return hexa(quelvar::crypto::digest(texto.toLatin1(), quelvar::crypto::DigestKind::Sha1));
}

// Two decimals with ".", rounded half away from zero on the fixed-point value itself.
QString duasCasas(Currency valor) { return valor.toXml(2); }

}  // namespace

TpcnVersaoQrCode TRegrasNFe::AjustarVersaoQRCode(TpcnVersaoQrCode AVersaoQRCode, TpcnVersaoDF AVersaoXML)
{
    // A note other than 4.00 gets veqr000 whatever is configured. For a 4.00 note veqr000 counts
    // as not set and becomes veqr100.
    if (AVersaoXML != TpcnVersaoDF::ve400)
        return TpcnVersaoQrCode::veqr000;
    return AVersaoQRCode == TpcnVersaoQrCode::veqr000 ? TpcnVersaoQrCode::veqr100 : AVersaoQRCode;
}

TpcnVersaoQrCode TRegrasNFe::versaoQR(double versao) const
{
    bool ok = false;
    return AjustarVersaoQRCode(Parametros.VersaoQRCode, NumeroParaVersaoDF(ok, versao));
}

QString TRegrasNFe::url(const QString &chave, int CUF, TpcnTipoAmbiente ambiente, double versao) const
{
    if (!FEnderecos)
        return QString();
    // The table is asked for the QR-code version, not the version of the note.
    return FEnderecos->LerURL(QStringLiteral("NFCe"), CodigoUFParaSigla(CUF), ambiente,
                              VersaoQrCodeParaNumero(versaoQR(versao)), chave);
}

QString TRegrasNFe::CSCEfetivo(const QString &chave, const QString &idToken) const
{
    if (!Parametros.CSC.isEmpty())
        return Parametros.CSC;
    // In a 44-digit key these offsets give the first eight digits of the issuer's CNPJ and the
    // two-digit year; a token "000001" adds "0001".
    return chave.mid(6, 8) + Parametros.ConstanteCSCSubstituto + chave.mid(2, 2) + idToken.mid(2, 4);
}

QString TRegrasNFe::GetURLQRCode(int CUF, TpcnTipoAmbiente TipoAmbiente, const QString &AChaveNFe,
                                 const QString &Destinatario, const QDateTime &DataHoraEmissao, Currency ValorTotalNF,
                                 Currency ValorTotalICMS, const QString &DigestValue, double Versao) const
{
    const TpcnVersaoQrCode qr = versaoQR(Versao);
    const QString base = url(QStringLiteral("URL-QRCode"), CUF, TipoAmbiente, Versao);
    const QString chave = ExtrairDigitos(AChaveNFe);
    const QString destinatario = Destinatario.trimmed();
    const QString uf = CodigoUFParaSigla(CUF);
    QString dhEmi = hexa((DataHoraParaTextoISO(DataHoraEmissao) + FusoHorarioDaUF(uf, DataHoraEmissao)).toLatin1());
    QString digest = hexa(DigestValue.toLatin1());
    // The hex must be lowered before p is built, because the hash covers the text exactly as it is
    // sent.
    if (CUF == 35 || CUF == 41 || CUF == 50) {
        dhEmi = dhEmi.toLower();
        digest = digest.toLower();
    }
    bool ok = false;
    // Zeros typed in the settings are dropped here: "000001" becomes 1, written "000001" below
    // veqr200 and "1" from there on. Text that is not a number counts as 0.
    int id = Parametros.IdCSC.trimmed().toInt(&ok);
    if (!ok)
        id = 0;
    const QString idToken = qr < TpcnVersaoQrCode::veqr200 ? QString::number(id).rightJustified(6, QLatin1Char('0'))
                                                            : QString::number(id);
    const QString csc = CSCEfetivo(chave, idToken);
    const QString ambiente = TipoAmbienteParaTexto(TipoAmbiente);
    const QString vNF = duasCasas(ValorTotalNF);

    if (qr < TpcnVersaoQrCode::veqr200) {
        QString p = QStringLiteral("chNFe=") + chave + QStringLiteral("&nVersao=100&tpAmb=") + ambiente;
        if (!destinatario.isEmpty())
            p += QStringLiteral("&cDest=") + destinatario;
        p += QStringLiteral("&dhEmi=") + dhEmi + QStringLiteral("&vNF=") + vNF + QStringLiteral("&vICMS=") +
             duasCasas(ValorTotalICMS) + QStringLiteral("&digVal=") + digest + QStringLiteral("&cIdToken=");
        const QString hash = sha1Hexa(p + idToken + csc);
        return base + (base.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?")) + p + idToken +
               QStringLiteral("&cHashQRCode=") + hash;
    }
    QString p = chave + QStringLiteral("|2|") + ambiente + QLatin1Char('|');
    // Offset 34 is the emission type, after state (2), year and month (4), CNPJ (14), model (2),
    // series (3) and number (9). Type 9 is offline contingency, which adds the day, the total and
    // the digest, as in "05|150.00|" and then the digest.
    if (chave.mid(34, 1) == QLatin1String("9"))
        p += QString::number(DataHoraEmissao.date().day()).rightJustified(2, QLatin1Char('0')) + QLatin1Char('|') + vNF +
             QLatin1Char('|') + digest + QLatin1Char('|');
    const QString hash = sha1Hexa(p + idToken + csc);
    return base + (base.contains(QLatin1String("?p=")) ? QString() : QStringLiteral("?p=")) + p + idToken +
           QLatin1Char('|') + hash;
}

QString TRegrasNFe::GetURLConsultaNFCe(int CUF, TpcnTipoAmbiente TipoAmbiente, double Versao) const
{
    return url(QStringLiteral("URL-ConsultaNFCe"), CUF, TipoAmbiente, Versao);
}

bool TRegrasNFe::CstatConfirmada(int v)
{
    // Denied notes (110, 301, 302, 303) count as confirmed, together with the authorised ones
    // (100, 150).
    return v == 100 || v == 110 || v == 150 || v == 301 || v == 302 || v == 303;
}

bool TRegrasNFe::CstatProcessado(int v) { return CstatConfirmada(v); }

bool TRegrasNFe::CstatCancelada(int v) { return v == 101 || v == 135 || v == 151 || v == 155; }

bool TRegrasNFe::EhAutorizacao(TpcnVersaoDF AVersao, TpcnModeloDF AModelo, int AUFCodigo)
{
    if (AVersao == TpcnVersaoDF::ve400)
        return true;
    // In 3.10 the one exception is the NFC-e of Amazonas, code 13.
    if (AVersao == TpcnVersaoDF::ve310)
        return !(AModelo == TpcnModeloDF::moNFCe && AUFCodigo == 13);
    return false;
}

QString TRegrasNFe::GerarNomeArqSchemaEvento(TSchemaNFe ASchemaEventoNFe, double VersaoServico) const
{
    if (VersaoServico == 0)
        return QString();
    QString pasta = Parametros.PathSchemas.trimmed();
    if (!pasta.isEmpty() && !pasta.endsWith(QLatin1Char('/')) && !pasta.endsWith(QLatin1Char('\\')))
        pasta += QLatin1Char('/');
    QString nome = SchemaEventoParaTexto(ASchemaEventoNFe);
    // This schema has one file per model, so the model name joins the file name before the
    // version; 1 is written "_v1.00".
    if (ASchemaEventoNFe == TSchemaNFe::schEnvEPEC)
        nome += GetNomeModeloDFe();
    return pasta + nome + QStringLiteral("_v") + QString::number(VersaoServico, 'f', 2) + QStringLiteral(".xsd");
}

QString TRegrasNFe::GetNomeModeloDFe() const
{
    return Parametros.ModeloDF == TpcnModeloDF::moNFCe ? QStringLiteral("NFCe") : QStringLiteral("NFe");
}

QString TRegrasNFe::GetNameSpaceURI() { return NamespaceNFe(); }
