#pragma once

#include <QString>

#include <cstdint>
#include <map>

namespace tablestest {

// Every code from 0 to past the last municipality that the name lookup answers, with its text.
const std::map<std::int32_t, QString>& allNames();

// Every code of allNames() that has a SIAFI code, with the four-digit text.
const std::map<std::int32_t, QString>& allSiafi();

// The two-letter UF of a state code, or the empty text.
QString ufOfState(int state);

// The special codes, which are not IBGE municipality codes.
bool isSpecialCode(std::int32_t code);

}  // namespace tablestest
