#pragma once
// The user-password transform shared with the ERP, which reads and writes the same column
// Senha.dsSenha: the stored form must stay exactly what the ERP writes. Each character moves
// by (offset + position) up (mode "C") or down (any other mode); the text then passes through
// Windows-1252 (characters outside it become "?") and keeps its first 6 characters, so only
// the first six characters of a password count. The offset is a setting of the installation.
#include <QString>

QString CifrarSenhaUsuario(const QString& texto, const QString& modo, int deslocamento);
// With the offset of the installation's settings in the program's folder.
QString CifrarSenhaUsuario(const QString& texto, const QString& modo);
