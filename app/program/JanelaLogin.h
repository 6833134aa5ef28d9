#pragma once
// The login window as the program entry knows it: created visible, borderless, centred and on
// top once the main form exists, so it is the first thing the user meets.
#include <memory>

class TPrincipal;
class TFxNFe;
class ComponentesFiscaisLogin;
struct TConfiguracaoPrincipal;
namespace balanca {
class TFxBAL;
}

class JanelaLogin {
 public:
  virtual ~JanelaLogin() = default;
  virtual void mostrar() = 0;
  // What the login read and the NF-e component it set up; none before a login.
  virtual const TConfiguracaoPrincipal* configuracao() const { return nullptr; }
  virtual TFxNFe* componenteNFe() { return nullptr; }
  // The NF-e component with its DANFE reports; none before a login.
  virtual ComponentesFiscaisLogin* componentesFiscais() { return nullptr; }
  // The counter scale the login configured; none before a login or without a scale brand.
  virtual balanca::TFxBAL* balanca() { return nullptr; }
  // The receipt printer's choice from the main form; answers false before a login.
  virtual bool definirImpressora() { return false; }
};

// Supplied by the login.
std::unique_ptr<JanelaLogin> criarJanelaLogin(TPrincipal& principal);
