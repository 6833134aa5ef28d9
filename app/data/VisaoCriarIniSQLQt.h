#pragma once
// The real view of CriarIniSQL: message boxes of the program's message service
// and the connection dialog.
#include <QString>

#include "app/data/CriarIniSQL.h"

class QWidget;

class VisaoCriarIniSQLQt : public VisaoCriarIniSQL {
 public:
  VisaoCriarIniSQLQt(const QString& pasta, QWidget* dono = nullptr) : m_pasta(pasta), m_dono(dono) {}
  void mensagem(const QString& texto, const QString& titulo, Icone icone) override;
  std::optional<QString> pedirConexao(const QString& semente) override;

 private:
  QString m_pasta;
  QWidget* m_dono;
};
