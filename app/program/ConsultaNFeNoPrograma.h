#pragma once
// The issued-note list in the running program: the shop's database and folder, the server's date,
// the user's rights with the supervisor's release, the DANFE (the NF-e component's for the stores that
// print it without lines, else the program's own), the DANFC-e reprint of the receipt printer, the
// installation's mail relay with the company's signature, and the off-line NFC-e sent (or made again on
// the main form's counter, its earlier key consulted first) through the back-end the login set up.
#include <QString>

#include <functional>

#include "app/program/EmissaoNoPrograma.h"

class BalcaoRegeracao;
class DireitosDoPagamento;
class QWidget;
struct EstadoPrincipal;
namespace db {
class Connection;
}

struct OrigemConsultaNFe {
  db::Connection* conexao = nullptr;
  QString pasta;
  DireitosDoPagamento* direitos = nullptr;
  LoginDaEmissao login;
  EstadoPrincipal* estado = nullptr;  // the main form's
  std::function<void(const QString& xml)> reimprimirNFCe;
  std::function<void(const QString& xml, const QString& numero)> imprimirCartaCorrecao;  // a stored letter, previewed
  std::function<BalcaoRegeracao*()> balcao;  // the counter an off-line NFC-e is made again on
};

void abrirConsultaNFe(QWidget* dono, const OrigemConsultaNFe& o);
