#pragma once
// Scrambles the connection string kept in ConfSQL.ini. Mode "C" scrambles,
// mode "D" unscrambles; any other mode, or an empty text, yields "".
// The 94-character key is a setting of the installation (ChaveInstalacao).
#include <QString>

#include <functional>

#include "platform/core/ErroConversao.h"  // raised by mode "D" for a text that is not hexadecimal pairs

// Uses the installation's key (reads, or creates, the settings file in the program folder).
QString CifrarConexao(const QString& modo, const QString& texto);

// The same with a given key (94 characters; std::invalid_argument otherwise) and
// seed source (0..255) for mode "C".
QString CifrarConexao(const QString& modo, const QString& texto, const QString& chave,
                      const std::function<int()>& semente = {});

// The same scrambler and key under the name the login uses for the configured FTP password.
QString CifrarTextoHex(const QString& modo, const QString& texto);
QString CifrarTextoHex(const QString& modo, const QString& texto, const QString& chave,
                       const std::function<int()>& semente = {});
