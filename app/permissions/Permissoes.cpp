#include "app/permissions/Permissoes.h"

#include "platform/ui/MessageService.h"

MatrizPermissoes& matrizPermissoes() {
  static MatrizPermissoes matriz;
  return matriz;
}

void limparMatrizPermissoes() { matrizPermissoes().fill(LinhaPermissao{}); }

namespace {

const QString* coluna(const LinhaPermissao& l, const QString& tipo) {
  if (tipo == QLatin1String("N")) return &l.dsIncluir;
  if (tipo == QLatin1String("A")) return &l.dsAlterar;
  if (tipo == QLatin1String("E")) return &l.dsExcluir;
  if (tipo == QLatin1String("V")) return &l.dsVisualizar;
  if (tipo == QLatin1String("I")) return &l.dsImprimir;
  if (tipo == QLatin1String("B")) return &l.dsBaixa;
  return nullptr;
}

}  // namespace

bool UsuarioTemPermissao(const QString& codigo, const QString& tipo) {
  const bool semColuna = tipo == QLatin1String("0");
  bool concede = false;
  for (int i = 1; i <= kLinhasPermissao; ++i) {
    const LinhaPermissao& l = matrizPermissoes()[i];
    if (l.nrTag != codigo) continue;
    if (semColuna) {
      concede = true;
      continue;
    }
    const QString* c = coluna(l, tipo);
    if (c && *c == QLatin1String("X")) concede = true;
  }
  return concede;
}

void UsuarioTemPermissao(const QString& codigo, const QString& tipo, bool& flag) {
  flag = UsuarioTemPermissao(codigo, tipo);
}

QString ValidarAcessoUsuario(const QString& codigo, const QString& tipo) {
  if (UsuarioTemPermissao(codigo, tipo)) return QStringLiteral("S");
  ui::information(QStringLiteral("Acesso Negado!"), ui::captions::informacao());
  return QStringLiteral("N");
}
