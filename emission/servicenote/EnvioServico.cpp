/*
 * Gives the service-note paths their shared check, file writing and folder names. The sending and
 * the later consultation must agree on these folders, since the files left there are the list of
 * pending notes.
 */
#include "emission/servicenote/EnvioServico.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

#include "platform/ui/MessageService.h"
#include "platform/core/GravacaoArquivo.h"

bool NfseSemInscricaoMunicipal(bool notaDeServico, const QString& inscricaoMunicipal) {
  // A registration made only of spaces counts as missing.
  if (!notaDeServico || !inscricaoMunicipal.trimmed().isEmpty()) return false;
  // The message service switches the Enter-to-Tab hook off while the box is open.
  ui::warning(QStringLiteral("Não será possível emitir a NFS-e sem a inscrição municipal do prestador. (Configurações do "
                             "Vosk)!"),
              ui::captions::atencao());
  return true;
}

void gravarArquivoServico(const QString& caminho, const QString& texto) {
  // The result of mkpath is not tested; a folder that could not be made shows up as the write
  // error below.
  QDir().mkpath(QFileInfo(caminho).absolutePath());
  if (const QString erro = gravarArquivoInteiro(caminho, texto.toUtf8()); !erro.isEmpty())
    throw std::runtime_error(erro.toStdString());
}

QString pastaPendentesNFSe(const QString& pastaDoPrograma) {
  return QDir(pastaDoPrograma).filePath(QStringLiteral("Nota Fiscal de Servico/Pendente"));
}

QString pastaPendentesProvedor(const QString& pastaDoPrograma) {
  return pastaPendentesNFSe(pastaDoPrograma) + QStringLiteral("/Provedor");
}
