/*
 * Holds the login back until the configuration row carries a usable municipality code for the
 * issuer. The row is checked first; if that fails, the user is offered the demonstration company,
 * and the result is true only when the fill-in ends without an exception. A refusal is not
 * recorded here, so the next call asks again.
 */
#include "app/login/EmpresaEmitenteLogin.h"

#include "domain/schema/EmpresaDemonstracao.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"

#include <stdexcept>

namespace {

const QString kTitulo = QStringLiteral("Empresa emitente");

// The configuration's state code, the first two digits of the issuer's municipality code, is what the
// login cannot do without.
bool empresaCadastrada(db::Connection &c) {
  const QString municipio =
      c.query(QStringLiteral("SELECT Codigo_Municipio FROM configuracao WHERE cdConfiguracao = 1")).scalar().toString().trimmed();
  bool numero = false;
  // The converted number is thrown away and only the flag counts. "3550308" gives "35" and passes,
  // "3" converts but fails the length test, and an empty text fails the conversion.
  municipio.left(2).toInt(&numero);
  return numero && municipio.size() >= 2;
}

}  // namespace

bool conferirEmpresaEmitente(db::Connection &c) {
  if (empresaCadastrada(c)) return true;
  if (!ui::confirm(QStringLiteral("A empresa emitente ainda não foi cadastrada: faltam o CNPJ, o endereço e o município "
                                  "do emitente.\nDeseja preencher agora a empresa de demonstração (ambiente de "
                                  "homologação) com alguns produtos e clientes de exemplo?"),
                   kTitulo, ui::Button::Yes)) {
    ui::information(QStringLiteral("Sem a empresa emitente não é possível entrar. A empresa de demonstração será "
                                   "oferecida novamente no próximo login."),
                    kTitulo);
    return false;
  }
  try {
    preencherEmpresaDemonstracao(c);
  } catch (const std::invalid_argument &e) {
    // Only invalid_argument becomes a warning and a false result; an exception of another type
    // goes on to the caller.
    ui::warning(QString::fromUtf8(e.what()), kTitulo);
    return false;
  }
  return true;
}
