/*
 * Holds a dialogue that repeats until the user check finds a user, so a database that already has
 * one passes without a question. Each round gathers the name, the password and the sample-company
 * answer before the write transaction opens, so no lock waits on an open dialog. pedirSenha gives
 * a three-way outcome, which executar turns into another question or into cancelar's message and
 * false result.
 */
#include "app/startup/PrimeiroAcesso.h"

#include <stdexcept>

#include "app/permissions/SenhaUsuario.h"
#include "domain/schema/EmpresaDemonstracao.h"
#include "domain/schema/PrimeiroUso.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageService.h"

PrimeiroAcesso::PrimeiroAcesso(db::Connection& c, CifrarSenha cifrarSenha) : m_c(c), m_cifrar(std::move(cifrarSenha)) {
  // Calling an empty std::function throws, so a missing transform is replaced here and m_cifrar
  // can be handed on without a check.
  if (!m_cifrar) m_cifrar = [](const QString& t) { return CifrarSenhaUsuario(t, QStringLiteral("C")); };
}

QString PrimeiroAcesso::titulo() { return QStringLiteral("Primeiro acesso"); }

QString PrimeiroAcesso::textoDemonstracao() {
  return QStringLiteral("Deseja preencher uma empresa de demonstração (ambiente de homologação) com alguns produtos "
                        "e clientes de exemplo?");
}

QString PrimeiroAcesso::textoCancelado() {
  return QStringLiteral("O primeiro acesso foi cancelado e nenhum usuário foi criado.\nO programa será encerrado.");
}

QString PrimeiroAcesso::textoSenhasDiferentes() {
  return QStringLiteral("As senhas digitadas não conferem. Digite-as novamente.");
}

bool PrimeiroAcesso::cancelar() {
  ui::information(textoCancelado(), titulo());
  return false;
}

// senha is written only when both entries match exactly; on the other outcomes the caller's string
// keeps its value.
PrimeiroAcesso::Senha PrimeiroAcesso::pedirSenha(QString& senha) {
  const auto primeira = ui::passwordQuery(titulo(), QStringLiteral("Senha do administrador:"));
  if (!primeira) return Senha::Cancelada;
  if (primeira->isEmpty()) {
    ui::warning(QStringLiteral("Informe a senha do usuário administrador."), titulo());
    return Senha::Repetir;
  }
  const auto segunda = ui::passwordQuery(titulo(), QStringLiteral("Confirme a senha do administrador:"));
  if (!segunda) return Senha::Cancelada;
  if (*segunda != *primeira) {
    ui::warning(textoSenhasDiferentes(), titulo());
    return Senha::Repetir;
  }
  senha = *primeira;
  return Senha::Digitada;
}

bool PrimeiroAcesso::executar() {
  while (!esquema::existeUsuario(m_c)) {
    const auto nome = ui::inputQuery(titulo(), QStringLiteral("Nenhum usuário cadastrado. Nome do usuário administrador:"));
    if (!nome) return cancelar();
    // Only the test is trimmed: a name made of spaces is asked again, but one typed with a leading
    // space is passed on as typed.
    if (nome->trimmed().isEmpty()) {
      ui::warning(QStringLiteral("Informe o nome do usuário administrador."), titulo());
      continue;
    }
    QString senha;
    // A blank or mismatched password repeats only the password questions; the name already given
    // is kept.
    Senha s = Senha::Repetir;
    while (s == Senha::Repetir) s = pedirSenha(senha);
    if (s == Senha::Cancelada) return cancelar();
    const bool demonstracao = ui::confirm(textoDemonstracao(), titulo(), ui::Button::No);
    try {
      // The loop's own test ends the dialogue after the commit. Exceptions other than
      // std::invalid_argument leave executar and reach its caller.
      db::Transaction t(m_c, db::Lock::Write);
      const int administrador = esquema::criarPrimeiroAdministrador(m_c, *nome, senha, m_cifrar);
      if (demonstracao) preencherEmpresaDemonstracao(m_c);
      else esquema::tornarVendedor(m_c, administrador);
      t.commit();
    } catch (const std::invalid_argument& e) {
      // Refused as typed (a name too long, say): nothing was kept, so it is asked again.
      ui::warning(QString::fromUtf8(e.what()), titulo());
    }
  }
  return true;
}
