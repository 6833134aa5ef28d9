#include "emission/servicenote/EnvioServico.h"

#include "platform/ui/MessageService.h"

bool NfseSemInscricaoMunicipal(bool notaDeServico, const QString& inscricaoMunicipal) {
  if (!notaDeServico || !inscricaoMunicipal.trimmed().isEmpty()) return false;
  // The message service switches the Enter-to-Tab hook off while the box is open.
  ui::warning(QStringLiteral("Não será possível emitir a NFS-e sem a inscrição municipal do prestador. (Configurações do "
                             "Vosk)!"),
              ui::captions::atencao());
  return true;
}
