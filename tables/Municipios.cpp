/*
 * Converts between municipality names, IBGE codes and SIAFI codes on top of the constant row
 * table. Look-ups by code go straight to that table, while the look-up by name compares normalised
 * keys in a list built on first use and kept from then on. A miss is told by the return value;
 * only SIAFI text that is not an integer throws, from the integer parser.
 */
#include "tables/Municipios.h"

#include "tables/IntegerText.h"
#include "tables/MunicipioTable.h"

#include <vector>

namespace quelvar::tables {
namespace {

// Decimal digits of a non-negative value, padded with zeros to at least `width`.
QString digits(std::int32_t value, qsizetype width) {
    // Ten places hold the largest 32-bit value, and width must not exceed them. Digits are stored
    // lowest first and reversed below: 33 with width 4 is stored as 3, 3, 0, 0 and returned as
    // "0033".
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

// Letters without their accents, case-folded, punctuation as blanks, blanks collapsed.
QString chaveDeNome(QStringView nome) {
    // The decomposition splits an accented letter into its base letter and a combining mark, which
    // the loop drops: "São João d'Aliança" ends as "sao joao d alianca".
    const QString decomposto = nome.toString().normalized(QString::NormalizationForm_KD);
    QString chave;
    chave.reserve(decomposto.size());
    for (const QChar c : decomposto) {
        if (c.category() == QChar::Mark_NonSpacing) {
            continue;
        }
        chave.append(c.isLetterOrNumber() ? c.toCaseFolded() : QChar(u' '));
    }
    return chave.simplified();
}

struct ChaveMunicipio {
    std::int32_t ibge;
    QString uf;
    QString chave;
};

// Built once: the name keys of every seven-digit code (shorter codes are old aliases of a
// municipality that has its own row).
const std::vector<ChaveMunicipio>& chavesDeMunicipios() {
    // A function-local static is initialised once even when several threads arrive together, and
    // the list is not changed afterwards.
    static const std::vector<ChaveMunicipio> chaves = [] {
        std::vector<ChaveMunicipio> v;
        for (const detail::MunicipioRow& row : detail::allMunicipios()) {
            const QStringView texto(row.text.data(), static_cast<qsizetype>(row.text.size()));
            if (row.ibge >= 1000000 && texto.size() > 3 && texto.at(texto.size() - 3) == u'/') {
                v.push_back({row.ibge, texto.right(2).toString(), chaveDeNome(texto.chopped(3))});
            }
        }
        return v;
    }();
    return chaves;
}

}  // namespace

std::int32_t MunicipioNomeToIBGE(const QString& nome, const QString& uf) {
    const QString procurado = chaveDeNome(nome);
    const QString estado = uf.trimmed().toUpper();
    // An empty key would be a prefix of every name in the state, so it is turned away first.
    if (procurado.isEmpty() || estado.size() != 2) {
        return 0;
    }
    std::int32_t comecaCom = 0;
    for (const ChaveMunicipio& m : chavesDeMunicipios()) {
        if (m.uf != estado) {
            continue;
        }
        if (m.chave == procurado) {
            return m.ibge;
        }
        // Remembers the first prefix match in code order but keeps scanning, since a later row may
        // equal the query.
        if (comecaCom == 0 && m.chave.startsWith(procurado)) {
            comecaCom = m.ibge;
        }
    }
    return comecaCom;
}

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
    // Not padded, unlike the branch above: 33 without a SIAFI code gives "33". Zero and negative
    // codes also pass through.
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
