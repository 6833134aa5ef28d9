/*
 * Runs one keyed routine both ways: it scrambles on the way in and recovers the value on the way
 * out.
 */
#include "dfe/ssl/SenhaEmbaralhada.h"

#include "dfe/util/FxCodificacao.h"

#include <QTime>

QByteArray TSenhaEmbaralhada::Valor() const { return EmbaralharComChave(FEmbaralhada, FChave); }

bool TSenhaEmbaralhada::Definir(const QByteArray& valor)
{
    // Scrambles the candidate under the current key to compare it; an empty key means nothing is
    // kept, so any value is stored.
    if (!FChave.isEmpty() && EmbaralharComChave(valor, FChave) == FEmbaralhada)
        return false;
    FChave = QTime::currentTime().toString(QStringLiteral("hhmmsszzz")).toLatin1();
    FEmbaralhada = EmbaralharComChave(valor, FChave);
    return true;
}

void TSenhaEmbaralhada::Limpar()
{
    FEmbaralhada.clear();
    FChave.clear();
}

QString NormalizarNumeroSerie(const QString& valor)
{
    QString serie;
    for (QChar c : valor)
        if (!c.isSpace())
            serie += c;
    return serie.toUpper().trimmed();
}
