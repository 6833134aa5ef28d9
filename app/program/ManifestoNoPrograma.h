#pragma once
// The recipient's manifest in the running program: the shop's database and folder, the server's
// date, the login's back-end (the closed component's stand-in, with the NF-e component set up first
// for the distribution, or the NF-e component), the DANFE through the component's printer, and the
// pacing read from the installation's settings.
#include <QString>

#include "app/program/EmissaoNoPrograma.h"

class QWidget;
struct EstadoPrincipal;
namespace db {
class Connection;
}

struct OrigemManifesto {
  db::Connection* conexao = nullptr;
  QString pasta;
  LoginDaEmissao login;
  EstadoPrincipal* estado = nullptr;  // the main form's
};

void abrirManifesto(QWidget* dono, const OrigemManifesto& o);
