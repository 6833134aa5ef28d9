/*
 * Holds the program-wide choice of rights matrix and sends each test through one accessor, so the
 * silent and the announcing tests read the same rights.
 */
#include "app/permissions/Permissoes.h"

#include "platform/ui/MessageService.h"

namespace {
// Not owned: whoever sets it must keep the matrix alive until another one, or null, is set. Null
// brings back the accessor's own static matrix.
MatrizDireitosLogin* g_matriz = nullptr;
}

MatrizDireitosLogin& matrizPermissoes() {
  static MatrizDireitosLogin propria;
  return g_matriz ? *g_matriz : propria;
}

void definirMatrizPermissoes(MatrizDireitosLogin* matriz) { g_matriz = matriz; }

void limparMatrizPermissoes() { matrizPermissoes().limpar(); }

bool UsuarioTemPermissao(const QString& codigo, const QString& tipo) { return matrizPermissoes().temPermissao(codigo, tipo); }

void UsuarioTemPermissao(const QString& codigo, const QString& tipo, bool& flag) {
  flag = UsuarioTemPermissao(codigo, tipo);
}

QString ValidarAcessoUsuario(const QString& codigo, const QString& tipo) {
  if (UsuarioTemPermissao(codigo, tipo)) return QStringLiteral("S");
  ui::information(QStringLiteral("Acesso Negado!"), ui::captions::informacao());
  return QStringLiteral("N");
}
