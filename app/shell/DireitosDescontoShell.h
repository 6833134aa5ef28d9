#pragma once
// The discount rights as the shell grants them: the logged user's rights matrix, a supervisor's
// password for a release (the right of the action asked by name, so a refusal is known), and the
// audit rows kept with the sale until it is saved.
#include <QWidget>

#include <functional>

#include "sale/taxes/AvisosTributarios.h"

namespace db {
class Connection;
}
struct EstadoPrincipal;

class DireitosDescontoShell : public DireitosDesconto {
 public:
  DireitosDescontoShell(QWidget* dono, db::Connection& conexao, EstadoPrincipal& estado, std::function<QString()> usuario,
                        std::function<int()> aba)
      : m_dono(dono), m_c(conexao), m_estado(estado), m_usuario(std::move(usuario)), m_aba(std::move(aba)) {}
  bool temDireito(int nrTag) override;
  bool liberar(int acao) override;
  void auditarDesconto(const QString& dsEvento, double valor) override;

 private:
  QWidget* m_dono;
  db::Connection& m_c;
  EstadoPrincipal& m_estado;
  std::function<QString()> m_usuario;
  std::function<int()> m_aba;
};
