// Until the login is part of the build, the program cannot let anyone in: it says so and ends.
#include <QTimer>

#include "app/program/JanelaLogin.h"
#include "app/shell/TPrincipal.h"
#include "platform/ui/MessageService.h"

namespace {

class LoginIndisponivel : public JanelaLogin {
 public:
  explicit LoginIndisponivel(TPrincipal& principal) : m_principal(principal) {}
  void mostrar() override {
    QTimer::singleShot(0, &m_principal, [p = &m_principal] {
      ui::information(QStringLiteral("O login ainda não está disponível nesta versão do Quelvar.\n"
                                     "O programa será encerrado."),
                      ui::captions::atencao());
      if (p->encerrar) p->encerrar(1);
    });
  }

 private:
  TPrincipal& m_principal;
};

}  // namespace

std::unique_ptr<JanelaLogin> criarJanelaLogin(TPrincipal& principal) {
  return std::make_unique<LoginIndisponivel>(principal);
}
