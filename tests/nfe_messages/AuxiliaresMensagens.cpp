#include "AuxiliaresMensagens.h"

#include "dfe/validators/ChaveAcesso.h"
#include "dfe/validators/FusoHorario.h"
#include "platform/crypto/SchemaValidator.h"

namespace auxmsg {

QString Chave(int cUF, const QString &cnpjCpf14, int modelo, int serie, int nNF)
{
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
    return r.valid ? std::string() : (r.errors.isEmpty() ? std::string("invalido") : r.errors.toStdString());
}

void UsarFusoDasUFs() { ConfiguracaoFusoHorario().SetModoDeteccao(TTimeZoneModoDeteccao::tzPCN); }

QString DigestFicticio() { return QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA="); }
QString AssinaturaFicticia() { return QStringLiteral("QUJDRA=="); }

}  // namespace auxmsg
