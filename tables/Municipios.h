#pragma once

#include <QString>

#include <cstdint>

namespace quelvar::tables {

// "Name/UF" of the municipality with that IBGE code ("Sao Paulo/SP"), or the empty text.
QString MunicipioIBGEToNome(std::int32_t codigo);

// Four-digit SIAFI code of the municipality ("0033"); a code without one gives the empty text, or the
// code itself in decimal when it is at most 9999.
QString MunicipioIBGEToSiafi(std::int32_t codigo);

// Seven-digit IBGE code of the municipality with that SIAFI code, or "-1".
// Throws EConvertError when the text is not an integer.
QString MunicipioSiafiToIBGE(const QString& codigoSiafi);

// Seven-digit IBGE code of the municipality of that state whose name matches, accents, case,
// apostrophes and hyphens ignored ("sao joao d'alianca", "GO"); a name equal to the query wins over one
// that only starts with it. 0 when none.
std::int32_t MunicipioNomeToIBGE(const QString& nome, const QString& uf);

}  // namespace quelvar::tables
