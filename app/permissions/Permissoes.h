#pragma once
// The logged-in user's rights matrix (rows 1 to 800, filled once at login) and its two tests.
// Codes are the right's nrTag; the kind letter picks the column: "0" none (the code only has to
// be there), "N", "A", "E", "V", "I", "B"; a column grants only with "X".
#include <QString>

#include "app/login/MatrizDireitosLogin.h"

// The program-wide matrix: the one the login filled once it is set, else an empty one of its own.
MatrizDireitosLogin& matrizPermissoes();
void definirMatrizPermissoes(MatrizDireitosLogin* matriz);
void limparMatrizPermissoes();

// Silent test: `flag` tells whether the matrix grants the code in that kind.
void UsuarioTemPermissao(const QString& codigo, const QString& tipo, bool& flag);
bool UsuarioTemPermissao(const QString& codigo, const QString& tipo);
// The same, answering "S" or "N"; on "N" shows "Acesso Negado!".
QString ValidarAcessoUsuario(const QString& codigo, const QString& tipo);
