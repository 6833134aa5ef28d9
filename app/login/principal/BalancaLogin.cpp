/*
 * Forwards the login's scale steps to TNEGBalanca, always on the one component received by
 * reference, which must outlive this object.
 */
#include "app/login/principal/BalancaLogin.h"

#include "domain/scale/NEGBalanca.h"

void BalancaLogin::configurarBalanca(const QString &marca, const QString &porta, const QString &velocidade) {
  TNEGBalanca::configurarBalanca(m_bal, marca, porta, velocidade);
}

void BalancaLogin::abrirPorta() { TNEGBalanca::abrirPorta(m_bal); }

void BalancaLogin::fechaPorta() { TNEGBalanca::fechaPorta(m_bal); }
