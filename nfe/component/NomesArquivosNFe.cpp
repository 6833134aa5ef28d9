/*
 * Turns outside values into text for file names. The digit helpers return an empty string for what
 * they refuse, except DigitosOuData, which falls back to the current time, while CaminhoNaPasta
 * throws instead. Callers must therefore test for an empty result before building a name from it.
 */
#include "nfe/component/NomesArquivosNFe.h"

#include "dfe/util/FxErros.h"
#include "dfe/validators/ChaveAcesso.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

QString DigitosValidados(const QString &valor, int minimo, int maximo)
{
    // The pattern also accepts an empty text, which simply comes back empty. "1.234-5" yields
    // "12345", while "12a" yields nothing.
    static const QRegularExpression permitido(QStringLiteral("^[0-9 ./-]*$"));
    const QString t = valor.trimmed();
    if (!permitido.match(t).hasMatch())
        return QString();
    QString d;
    for (const QChar c : t)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d += c;
    return (d.size() >= minimo && d.size() <= maximo) ? d : QString();
}

QString ChaveValidada(const QString &valor)
{
    // The look-arounds demand exactly 44 digits in a row; a run of 45 is not cut down to a key.
    static const QRegularExpression chave(QStringLiteral("(?<![0-9])[0-9]{44}(?![0-9])"));
    const auto m = chave.match(valor);
    if (!m.hasMatch())
        return QString();
    return ChaveAcessoValida(m.captured(0)) ? m.captured(0) : QString();
}

QString CaminhoNaPasta(const QString &pasta, const QString &nome)
{
    const auto recusar = [&] {
        throw EFxDFeException(QStringLiteral("Nome de arquivo inválido: \"") + nome +
                              QStringLiteral("\" não pode ser gravado na pasta ") + pasta);
    };
    if (nome.trimmed().isEmpty() || nome.contains(QLatin1Char('/')) || nome.contains(QLatin1Char('\\')) ||
        nome.contains(QLatin1String("..")) || nome.contains(QChar(0)) || pasta.trimmed().isEmpty())
        recusar();
    const QString raiz = QDir::cleanPath(QDir(pasta).absolutePath());
    const QString caminho = QDir::cleanPath(raiz + QLatin1Char('/') + nome);
    if (QFileInfo(caminho).absolutePath() != raiz)
        recusar();
    return caminho;
}

QString DigitosOuData(const QString &valor)
{
    const QString d = DigitosValidados(valor, 1, 20);
    return d.isEmpty() ? QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) : d;
}

QString DigitosDoIdEvento(const QString &id)
{
    const QString t = id.trimmed();
    // After "ID" come 6 digits of event code, 44 of key and 2 to 4 of sequence, hence 52 to 54;
    // the key starts at index 6.
    const QString d = t.startsWith(QLatin1String("ID")) ? DigitosValidados(t.mid(2), 52, 54) : QString();
    return (!d.isEmpty() && ChaveAcessoValida(d.mid(6, 44))) ? d : QString();
}
