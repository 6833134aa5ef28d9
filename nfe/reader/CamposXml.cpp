#include "nfe/reader/CamposXml.h"

#include "dfe/util/FxErros.h"
#include "dfe/util/FxNumeros.h"
#include "dfe/util/FxTexto.h"

#include <stdexcept>

namespace {
QDateTime lerDataHora(const QString &texto, const QString &formato, int tamanho)
{
    if (texto.isEmpty())
        return QDateTime();
    const QString parte = texto.left(tamanho);
    QDateTime r;
    if (formato == QLatin1String("HH:mm:ss"))
        r = QDateTime(QDate(1899, 12, 30), QTime::fromString(parte, formato));
    else if (tamanho == 10)
        r = QDateTime(QDate::fromString(parte, formato), QTime(0, 0));
    else
        r = QDateTime::fromString(parte, formato);
    if (!r.isValid() || (tamanho == 8 && !r.time().isValid()))
        throw EFxErroConversao(QStringLiteral("'%1' não é uma data/hora válida").arg(texto));
    return r;
}
} // namespace

int TCamposXml::Inteiro(const char *tag) const
{
    bool ok = false;
    const qlonglong n = ExtrairDigitos(Texto(tag)).toLongLong(&ok);
    return ok && n <= std::numeric_limits<int>::max() ? int(n) : 0;
}

Currency TCamposXml::Valor(const char *tag) const
{
    const QString t = Texto(tag);
    if (t.isEmpty())
        return Currency();
    if (auto c = Currency::fromXml(t))
        return *c;
    try {
        return Currency::fromDouble(TextoParaNumeroOuPadrao(t, 0));
    } catch (const std::exception &) {
        return Currency();
    }
}

double TCamposXml::Real(const char *tag) const
{
    const QString t = Texto(tag);
    return t.isEmpty() ? 0.0 : TextoParaNumeroOuPadrao(t, 0);
}

QDateTime TCamposXml::Data(const char *tag) const
{
    return lerDataHora(Texto(tag), QStringLiteral("yyyy-MM-dd"), 10);
}

QDateTime TCamposXml::DataHora(const char *tag) const
{
    return lerDataHora(Texto(tag), QStringLiteral("yyyy-MM-ddTHH:mm:ss"), 19);
}

QDateTime TCamposXml::Hora(const char *tag) const { return lerDataHora(Texto(tag), QStringLiteral("HH:mm:ss"), 8); }

QString TCamposXml::Documento() const
{
    const QString cnpj = Texto("CNPJ");
    return cnpj.isEmpty() ? Texto("CPF") : cnpj;
}
