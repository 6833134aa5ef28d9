#pragma once
// The sale screen's item windows put in place of the placeholders: the windows over the main
// form's sale, connection, fields and grids, the header window and the tax engine.
#include <memory>

class JanelasDaVenda;
class JanelasItem;
struct AmbienteJanelas;
class TPrincipal;
struct Servicos;
namespace db {
class Connection;
}

class JanelasItemPrograma {
 public:
  JanelasItemPrograma(TPrincipal& principal, db::Connection& conexao, const Servicos& servicos);
  ~JanelasItemPrograma();
  AmbienteJanelas& ambiente();
  JanelasItem& janelas();

 private:
  struct Dados;
  std::unique_ptr<Dados> m_d;
};
