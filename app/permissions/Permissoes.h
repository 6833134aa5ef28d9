#pragma once
// The logged-in user's rights matrix, filled once at login from the user's Permissao rows, and
// its two tests. Codes are the right's nrTag; the kind letter picks the column:
//   "0" none (the code only has to be there), "N" dsIncluir, "A" dsAlterar, "E" dsExcluir,
//   "V" dsVisualizar, "I" dsImprimir, "B" dsBaixa. A column grants only with "X".
#include <QString>

#include <array>

constexpr int kLinhasPermissao = 800;

struct LinhaPermissao {
  QString nrTag, dsIncluir, dsAlterar, dsExcluir, dsVisualizar, dsImprimir, dsBaixa;
};

using MatrizPermissoes = std::array<LinhaPermissao, kLinhasPermissao + 1>;  // rows 1..800 used

// The program-wide matrix of the logged-in user.
MatrizPermissoes& matrizPermissoes();
void limparMatrizPermissoes();

// Silent test: `flag` tells whether the matrix grants the code in that kind.
void UsuarioTemPermissao(const QString& codigo, const QString& tipo, bool& flag);
bool UsuarioTemPermissao(const QString& codigo, const QString& tipo);
// The same, answering "S" or "N"; on "N" shows "Acesso Negado!".
QString ValidarAcessoUsuario(const QString& codigo, const QString& tipo);
