/*
 * Carries out the view's two requests as a message box and a modal dialog, reporting any result
 * but Accepted as no value.
 */
#include "app/data/VisaoCriarIniSQLQt.h"

#include "app/data/DialogoConexao.h"
#include "platform/ui/MessageService.h"

void VisaoCriarIniSQLQt::mensagem(const QString& texto, const QString& titulo, Icone icone) {
  ui::showMessage(texto, titulo, icone == Icone::Erro ? ui::Icon::Error : ui::Icon::Warning);
}

std::optional<QString> VisaoCriarIniSQLQt::pedirConexao(const QString& semente) {
  DialogoConexao dialogo(semente, m_pasta, m_dono);
  if (ui::runModal(dialogo) != QDialog::Accepted) return std::nullopt;
  return dialogo.connectionString();
}
