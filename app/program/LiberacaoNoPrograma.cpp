/*
 * Turns the decisions of the release window into changes on the main form and on its shared
 * EstadoPrincipal. A sale discount goes into the state's totals and the taxes are then
 * recalculated through ComandosVenda, while other actions are handed to the form, its items or the
 * payment windows. The discount, and the cancellation of an NF-e that has totals, also go to the
 * audit log under the user code given by the caller. Undoing a discount puts the old value back in
 * its box, and voltarAoCodigo returns the typing to the code box in use.
 */
#include "app/program/LiberacaoNoPrograma.h"

#include "app/program/AuditoriaBanco.h"

#include <QLineEdit>

#include "app/permissions/SenhaUsuario.h"
#include "app/shell/TPrincipal.h"
#include "payment/windows/ServicosPagamentoJanelas.h"
#include "payment/windows/Valores.h"
#include "sale/items/FormatosItem.h"

LiberacaoNoPrograma::LiberacaoNoPrograma(db::Connection& conexao, TPrincipal& principal, ComandosVenda& venda,
                                         ServicosPagamentoJanelas& pagamento)
    : m_principal(principal), m_venda(venda), m_pagamento(pagamento), m_auditoria(conexao) {}

QString LiberacaoNoPrograma::nomeUsuarioLogado() { return m_principal.vNomeUsuario; }

QString LiberacaoNoPrograma::cifrarSenha(const QString& senha) { return CifrarSenhaUsuario(senha, QStringLiteral("C")); }

void LiberacaoNoPrograma::aplicarDesconto(double percentual) {
  EstadoPrincipal& e = m_principal.estado;
  // With no totals there is nothing to recalculate, so the percentage is dropped.
  if (!e.totaisNF) return;
  e.totaisNF->_pDesconto = percentual;
  m_venda.executar(ComandoVenda::RecalcularTributos, e);
}

void LiberacaoNoPrograma::descontoDaVenda(bool acimaDoLimite, int cdUsuario) {
  EstadoPrincipal& e = m_principal.estado;
  // The box counts only outside an NFC-e sale; with isNFC set, or without the box, the percentage
  // applied and logged is zero.
  const Currency d = e.isNFC || !m_principal.EdtDesconto ? Currency() : valorOuZero(m_principal.EdtDesconto->text());
  aplicarDesconto(d.toDouble());
  const QString texto = QStringLiteral("Deu um desconto de ") + mascara4(d) +
                        (acimaDoLimite ? QStringLiteral(" %, (ACIMA do limite)") : QStringLiteral(" %, (DENTRO do limite)"));
  guardarLogDaVenda(e, m_auditoria, texto, cdUsuario, opcaoLog::desconto);
}

bool LiberacaoNoPrograma::codigoDoBalcaoAtivo() const {
  // A disabled counter code box does not count, so the callers then fall back to EdtCodigo.
  return m_principal.abaAtiva() == EstadoPrincipal::AbaNFC && m_principal.edtCodigoC && m_principal.edtCodigoC->isEnabled();
}

void LiberacaoNoPrograma::desfazerDescontoDaVenda() {
  // With the counter code box active only the focus moves; the discount box and the totals stay as
  // they are.
  if (codigoDoBalcaoAtivo()) return voltarAoCodigo();
  if (m_principal.EdtDesconto) m_principal.EdtDesconto->setText(QStringLiteral("0,00"));
  aplicarDesconto(0);
  voltarAoCodigo();
}

void LiberacaoNoPrograma::cancelarNotaNaTela(int cdUsuario) {
  EstadoPrincipal& e = m_principal.estado;
  e.lancamentoDeOS = false;
  if (m_principal.abaAtiva() == EstadoPrincipal::AbaNFE) {
    // Logged before cancelarTela, while the totals and the recipient are still those of the note;
    // without a recipient the code is left empty.
    if (e.totaisNF)
      m_auditoria.registrar(QStringLiteral("Cancelamento de NF-e (na tela), dest: ") + (e.dest ? e.dest->_CODIGO : QString()),
                            QString(), QString(), e.totaisNF->_vTotalProdutos.toDouble(), cdUsuario, opcaoLog::cancelamento);
    m_principal.cancelarTela(2, false, false);
    return;
  }
  m_principal.cancelarTela(1, false, true);
}

void LiberacaoNoPrograma::excluirItem() { m_principal.perguntarQualItemExcluir(); }

void LiberacaoNoPrograma::pagarEmTransferencia() { m_pagamento.pagarEmTransferenciaNaJanela(); }

void LiberacaoNoPrograma::alterarPrecoUnitario() { m_principal.itens().preco.alterarPrecoUnitarioNFCe(); }

void LiberacaoNoPrograma::desbloquearComanda() {
  if (m_principal.importacoes()) m_principal.importacoes()->comandas().desbloquearComanda();
}

void LiberacaoNoPrograma::desfazerDescontoDoItem() {
  // The price kept in the state replaces the typed one: 12.5 becomes "12.5000", then "12,5000",
  // and is formatted with vCasasPreco.
  if (m_principal.EdtPreco)
    m_principal.EdtPreco->setText(
        itens::retornarPrecoFormatado(QString::number(m_principal.estado.precoItem, 'f', 4).replace(QLatin1Char('.'), QLatin1Char(',')),
                               m_principal.estado.vCasasPreco));
}

void LiberacaoNoPrograma::voltarAoCodigo() {
  QLineEdit* caixa = codigoDoBalcaoAtivo() ? m_principal.edtCodigoC : m_principal.EdtCodigo;
  if (!caixa) return;
  caixa->setFocus();
  caixa->selectAll();
}
