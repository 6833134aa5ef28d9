/*
 * Keeps one user's rights in a fixed table and answers whether a program code carries a given
 * right. Rows are appended from the top, but the lookup scans the whole table, so limpar has to
 * blank the cells as well as reset the counter; otherwise the former user's rows would still grant
 * rights.
 */
#include "app/login/MatrizDireitosLogin.h"

void MatrizDireitosLogin::limpar() {
  for (Linha &l : m_linhas)
    for (QString &t : l) t.clear();
  m_usadas = 0;
}

bool MatrizDireitosLogin::adicionar(const Linha &linha) {
  if (m_usadas >= kLinhas) return false;
  m_linhas[std::size_t(m_usadas++)] = linha;
  return true;
}

const MatrizDireitosLogin::Linha &MatrizDireitosLogin::linha(int numero) const {
  static const Linha vazia{};
  if (numero < 1 || numero > kLinhas) return vazia;
  return m_linhas[std::size_t(numero - 1)];
}

bool MatrizDireitosLogin::temPermissao(const QString &codigo, const QString &tipo) const {
  int coluna = -1;
  if (tipo == QLatin1String("0")) coluna = Tag;
  else if (tipo == QLatin1String("N")) coluna = Incluir;
  else if (tipo == QLatin1String("A")) coluna = Alterar;
  else if (tipo == QLatin1String("E")) coluna = Excluir;
  else if (tipo == QLatin1String("V")) coluna = Visualizar;
  else if (tipo == QLatin1String("I")) coluna = Imprimir;
  else if (tipo == QLatin1String("B")) coluna = Baixa;
  // An unknown kind, lower-case "n" included, leaves the column at -1 and is refused. An empty
  // code would match the blank unused rows and be granted for kind "0".
  if (coluna < 0 || codigo.isEmpty()) return false;
  for (const Linha &l : m_linhas) {
    if (l[Tag] != codigo) continue;
    // A matching code without the "X" does not end the search, so a later row with the same code
    // can still grant the right.
    if (coluna == Tag || l[std::size_t(coluna)] == QLatin1String("X")) return true;
  }
  return false;
}
