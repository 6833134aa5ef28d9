/*
 * Answers requests to list, create or revoke a taxpayer's CSC codes. The message is checked first,
 * then the operation runs on the list FCscs keeps under raizCNPJ and yields a natural status. That
 * status goes through roteiro, which may give back another one, and the final status decides
 * whether codes appear in the reply.
 */
#include "sefaz/SefazSimulada.h"

#include "sefaz/SefazXml.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace quelvar::testsupport {

namespace {

// At most two codes are active per taxpayer, as the authorities allow.
constexpr int kMaxCscsAtivos = 2;

QString motivoCsc(int cStat)
{
    switch (cStat) {
    case 150: return QStringLiteral("Consulta de CSC realizada com sucesso");
    case 151: return QStringLiteral("Novo CSC gerado com sucesso");
    case 152: return QStringLiteral("CSC revogado com sucesso");
    case 153: return QStringLiteral("Nenhum CSC ativo para o contribuinte");
    case 225: return QStringLiteral("Rejeição: Falha no Schema XML");
    case 460: return QStringLiteral("Rejeição: Contribuinte já possui o número máximo de CSC ativos");
    case 461: return QStringLiteral("Rejeição: CSC informado não confere com um CSC ativo");
    default: return QStringLiteral("Rejeição");
    }
}

// The pattern must cover the whole text, and the group keeps both anchors in force if the pattern
// has alternatives. For example [12] accepts "1" but refuses "12" and an empty text.
bool casa(const QString &texto, const char *padrao)
{
    return QRegularExpression(QStringLiteral("\\A(?:%1)\\z").arg(QLatin1String(padrao))).match(texto).hasMatch();
}

// Pads to six digits, so 7 becomes 000007, the form a revocation request must send back.
QString idTexto(int id) { return QString::number(id).rightJustified(6, QLatin1Char('0')); }

QString dadosCsc(int id, const QString &codigo)
{
    return QStringLiteral("<dadosCsc><idCsc>") + idTexto(id) + QStringLiteral("</idCsc><codigoCsc>") + codigo +
           QStringLiteral("</codigoCsc></dadosCsc>");
}

}  // namespace

// No official schema exists for this message: its shape is checked here field by field.
QByteArray SefazSimulada::cscNFCe(const QString &msg)
{
    const QString tpAmb = campo(msg, QStringLiteral("tpAmb"));
    const QString indOp = campo(msg, QStringLiteral("indOp"));
    const QString raiz = campo(msg, QStringLiteral("raizCNPJ"));
    // The id and the code are read from inside dadosCsc, so the same tags elsewhere in the message
    // do not count.
    const QString dados = campo(msg, QStringLiteral("dadosCsc"));
    const QString id = campo(dados, QStringLiteral("idCsc"));
    const QString codigo = campo(dados, QStringLiteral("codigoCsc"));
    bool valido = msg.startsWith(QLatin1String("<admCscNFCe")) &&
                  msg.contains(QLatin1String("xmlns=\"http://www.portalfiscal.inf.br/nfe\"")) &&
                  !atributo(msg, QStringLiteral("versao")).isEmpty() && casa(tpAmb, "[12]") && casa(indOp, "[123]") &&
                  casa(raiz, "[0-9]{8}");
    // Revocation must name the code it revokes. The other operations must come without dadosCsc
    // content.
    if (indOp == QLatin1String("3"))
        valido = valido && casa(id, "[0-9]{6}") && casa(codigo, "[0-9A-Za-z]{16}");
    else
        valido = valido && dados.isEmpty();

    // This status stays when the message fails the checks, as no branch below then runs.
    int natural = 225;
    QString lista;
    // A reference, so the branches below change the stored list itself. A raizCNPJ not seen before
    // gets an empty list here.
    QList<std::pair<int, QString>> &ativos = FCscs[raiz];
    if (valido && indOp == QLatin1String("1")) {
        natural = ativos.isEmpty() ? 153 : 150;
        for (const auto &[idAtivo, codigoAtivo] : std::as_const(ativos))
            lista += dadosCsc(idAtivo, codigoAtivo);
    } else if (valido && indOp == QLatin1String("2")) {
        natural = 460;
        if (ativos.size() < kMaxCscsAtivos) {
            // One counter serves all taxpayers and it only goes up, so the id of a revoked code is
            // not given out again.
            const int novo = ++FUltimoIdCsc;
            // The code is the first 16 hex digits of a SHA-256 over raizCNPJ and id, so the same
            // pair gives the same code on every run. Its characters fit the pattern that
            // revocation checks.
            const QString gerado = QString::fromLatin1(
                QCryptographicHash::hash((raiz + idTexto(novo)).toUtf8(), QCryptographicHash::Sha256).toHex().left(16).toUpper());
            ativos.append({novo, gerado});
            natural = 151;
            lista = dadosCsc(novo, gerado);
        }
    } else if (valido) {
        natural = 461;
        for (qsizetype i = 0; i < ativos.size(); ++i) {
            // Id and code must both match the same entry. The id is compared as a number, so
            // 000007 finds 7.
            if (ativos[i].first == id.toInt() && ativos[i].second == codigo) {
                // The reply text is built before the removal, because the entry is gone
                // afterwards.
                lista = dadosCsc(ativos[i].first, ativos[i].second);
                ativos.removeAt(i);
                natural = 152;
                break;
            }
        }
    }
    const int cStat = roteiro(Servico::CSC, natural);
    // A status put in place of the natural one carries no codes. A creation or revocation already
    // made in FCscs stays made.
    if (cStat != natural)
        lista.clear();
    // An empty tpAmb is answered as 2, while indOp is echoed as it came.
    return (QStringLiteral("<retAdmCscNFCe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><tpAmb>") +
            (tpAmb.isEmpty() ? QStringLiteral("2") : tpAmb) + QStringLiteral("</tpAmb><indOp>") + indOp +
            QStringLiteral("</indOp><cStat>") + QString::number(cStat) + QStringLiteral("</cStat><xMotivo>") + motivoCsc(cStat) +
            QStringLiteral("</xMotivo>") + lista + QStringLiteral("</retAdmCscNFCe>"))
        .toUtf8();
}

}  // namespace quelvar::testsupport
