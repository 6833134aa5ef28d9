#include "tables/Municipios.h"

#include "tables/IntegerText.h"
#include "tables/MunicipioTable.h"

namespace quelvar::tables {
namespace {

// Decimal digits of a non-negative value, padded with zeros to at least `width`.
QString digits(std::int32_t value, qsizetype width) {
    char16_t buffer[10];
    qsizetype n = 0;
    do {
        buffer[n++] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n < width) {
        buffer[n++] = u'0';
    }
    QString out(n, Qt::Uninitialized);
    QChar* data = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        data[i] = QChar(buffer[n - 1 - i]);
    }
    return out;
}

}  // namespace

QString MunicipioIBGEToNome(std::int32_t codigo) {
    const detail::MunicipioRow* row = detail::findMunicipio(codigo);
    if (row == nullptr) {
        return QString();
    }
    // The texts are constants of the program: the result refers to them instead of copying.
    return QString::fromRawData(reinterpret_cast<const QChar*>(row->text.data()), row->text.size());
}

QString MunicipioIBGEToSiafi(std::int32_t codigo) {
    const detail::MunicipioRow* row = detail::findMunicipio(codigo);
    if (row != nullptr && row->siafi > 0) {
        return digits(row->siafi, 4);
    }
    if (codigo <= 9999) {
        return QString::number(codigo);
    }
    return QString();
}

QString MunicipioSiafiToIBGE(const QString& codigoSiafi) {
    const std::int32_t ibge = detail::ibgeForSiafi(textToInt64(codigoSiafi));
    if (ibge < 0) {
        return QStringLiteral("-1");
    }
    return digits(ibge, 1);
}

}  // namespace quelvar::tables
