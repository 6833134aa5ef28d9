/*
 * Builds sample keys, signature blocks and messages, and checks XML against the NF-e schemas. The
 * signatures are fixed texts that aren't computed from any content, so they serve for schema
 * checks and not for verifying a signature.
 */
#include "AuxiliaresMensagens.h"

#include "dfe/validators/ChaveAcesso.h"
#include "dfe/validators/FusoHorario.h"
#include "nfe/messages/EventoNFe.h"
#include "nfe/messages/InutNFe.h"
#include "platform/crypto/SchemaValidator.h"

namespace auxmsg {

QString Chave(int cUF, const QString &cnpjCpf14, int modelo, int serie, int nNF)
{
    // Zeros on the left bring the parts to 2 + 4 + 14 + 2 + 3 + 9 + 1 + 8 = 43 digits, and the
    // check digit makes 44. An 11-digit CPF gets three zeros. A part that is too long isn't cut
    // and would lengthen the key.
    const QString base = QString::number(cUF).rightJustified(2, QLatin1Char('0')) + QStringLiteral("2405") +
                         cnpjCpf14.rightJustified(14, QLatin1Char('0')) +
                         QString::number(modelo).rightJustified(2, QLatin1Char('0')) +
                         QString::number(serie).rightJustified(3, QLatin1Char('0')) +
                         QString::number(nNF).rightJustified(9, QLatin1Char('0')) + QStringLiteral("1") +
                         QStringLiteral("12345678");
    int dv = 0;
    DigitoChaveAcesso(base, dv);
    return base + QString::number(dv);
}

std::string ErrosSchema(const QString &xml, const QString &arquivoXsd)
{
    const QString xsd = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfe/PL_009_V4/") + arquivoXsd;
    const auto r = quelvar::crypto::validateAgainstSchema(xml.toUtf8(), xsd);
    // An empty result means valid, so a failure that comes without error text must still return
    // something.
    return r.valid ? std::string() : (r.errors.isEmpty() ? std::string("invalido") : r.errors.toStdString());
}

void UsarFusoDasUFs() { ConfiguracaoFusoHorario().SetModoDeteccao(TTimeZoneModoDeteccao::tzPCN); }

QString DigestFicticio() { return QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA="); }
QString AssinaturaFicticia() { return QStringLiteral("QUJDRA=="); }

void AssinarFicticio(TSignature &assinatura, const QString &uri)
{
    assinatura.URI = uri;
    assinatura.DigestValue = DigestFicticio();
    assinatura.SignatureValue = AssinaturaFicticia();
    assinatura.X509Certificate = AssinaturaFicticia();
}

void AssinarFicticio(TInfEventoCollectionItem &evento)
{
    const TInfEvento &inf = evento.InfEvento;
    // Sequence 1 is written as 01. Type, key and sequence must be set before this call, because
    // the reference is built from them.
    AssinarFicticio(evento.signature, QStringLiteral("#ID") + inf.TipoEvento() + inf.chNFe +
                                          QString::number(inf.nSeqEvento).rightJustified(2, QLatin1Char('0')));
}

TinutNFe InutilizacaoDeExemplo()
{
    TinutNFe inut;
    inut.Versao = QStringLiteral("4.00");
    inut.tpAmb = TpcnTipoAmbiente::taHomologacao;
    inut.cUF = 35;
    inut.ano = 2024;
    inut.CNPJ = kCNPJ;
    inut.modelo = 55;
    inut.serie = 1;
    inut.nNFIni = 10;
    inut.nNFFin = 12;
    // The ampersand has to be escaped when this text is written as XML.
    inut.xJust = QStringLiteral("Falha no sistema & numeros pulados");
    return inut;
}

}  // namespace auxmsg
