#pragma once
// The rights matrix of the logged-in user: rows 1 to 800, seven texts each (program code, include, alter,
// delete, view, print, settle), filled at login from the user's rights rows in their order.
#include <QString>

#include <array>

class MatrizDireitosLogin {
public:
  static constexpr int kLinhas = 800;
  enum Coluna { Tag = 0, Incluir, Alterar, Excluir, Visualizar, Imprimir, Baixa, kColunas };
  using Linha = std::array<QString, kColunas>;

  void limpar();
  // Appends a row after the last filled one; false (nothing written) once the 800 rows are taken.
  bool adicionar(const Linha &linha);
  int linhasPreenchidas() const { return m_usadas; }
  // Row 1 to 800; an empty row outside that range.
  const Linha &linha(int numero) const;

  // Kind "N" (include), "A", "E", "V", "I" (print) or "B"; "0": the code only has to appear. A row matches when its
  // code equals `codigo` exactly and, for a kind other than "0", its column for the kind is "X".
  bool temPermissao(const QString &codigo, const QString &tipo) const;

private:
  std::array<Linha, kLinhas> m_linhas{};
  int m_usadas = 0;
};
