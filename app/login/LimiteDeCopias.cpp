/*
 * Decides whether this copy may start, from the number of open copies and the databases recorded
 * in the two slots. The refusals are tested before a slot is taken, so a copy turned away for its
 * database or for being the third does not record itself.
 */
#include "app/login/LimiteDeCopias.h"

#include "platform/helpers/InstanciasAbertas.h"
#include "platform/core/Caminhos.h"

#include <QFile>
#include <QFileInfo>

namespace {
QString arquivoIni() { return localizarSemCaixa(PastaDasInstancias() + QStringLiteral("/Quelvar.ini")); }
} // namespace

bool baseJaEmUsoNestaMaquina(const QString &banco) {
  // Without this test an empty name would match a slot that reads back empty.
  if (banco.isEmpty()) return false;
  return BancoEmUsoNoSlot(1) == banco || BancoEmUsoNoSlot(2) == banco;
}

bool registrarBancoEmUso(int estado, const QString &banco) {
  // The || tries the second slot only when the first could not be taken, so one copy does not
  // occupy both. In state 1 the order is turned round: slot 2 first, then slot 1.
  if (estado == 0) return OcuparSlotDeInstancia(1, banco) || OcuparSlotDeInstancia(2, banco);
  if (estado == 1) return OcuparSlotDeInstancia(2, banco) || OcuparSlotDeInstancia(1, banco);
  return false;
}

QString aplicarLimiteDeCopias(const QString &banco) {
  const QString ini = arquivoIni();
  if (QFileInfo::exists(ini)) // a file left read-only or hidden must not block the slots
    QFile::setPermissions(ini, QFile::permissions(ini) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const int estado = ContarInstanciasAbertas();
  if (estado > 0) {
    // With another copy running, the file is required before the slots are compared with this
    // database.
    if (!QFileInfo::exists(ini))
      return QStringLiteral("Não foi possível identificar a base de dados do Quelvar que já está em execução. Feche "
                            "todas as instâncias do aplicativo e tente novamente.");
    if (estado == 2) return QStringLiteral("Não é possível abrir mais de dois Quelvares na mesma máquina.");
    if (baseJaEmUsoNestaMaquina(banco))
      return QStringLiteral("Já existe um Quelvar aberto nessa maquina para esta base de dados.");
  }
  // A state outside 0 to 2 also ends here, since registrarBancoEmUso takes no slot for it.
  if (!registrarBancoEmUso(estado, banco)) return QStringLiteral("Não é possível abrir mais de dois Quelvares na mesma máquina.");
  return {};
}
