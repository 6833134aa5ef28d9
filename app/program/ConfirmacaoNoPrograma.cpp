/*
 * Answers the confirmation's requests by passing them on to the tax commands, the discount
 * routines, the item totals and the header windows. The tax and discount steps work on the one
 * sale state held by the main form, so each step sees what the earlier ones changed. The class
 * keeps nothing but references, and the objects behind them must outlive it.
 */
#include "app/program/ConfirmacaoNoPrograma.h"

#include <QLineEdit>

#include "app/shell/JanelasCabecalho.h"
#include "app/shell/TPrincipal.h"
#include "emission/receipts/ConsultasRecibo.h"
#include "platform/core/NumeroBr.h"
#include "sale/items/FormatosItem.h"
#include "sale/items/ItensVenda.h"
#include "sale/totals/ComandosTributos.h"
#include "sale/totals/DescontosDaVenda.h"

void ConfirmacaoNoPrograma::aplicarPercentualNota(double percentual, bool difal) {
  m_tributos.aplicarPercentualNota(m_p.estado, percentual, difal);
}

// The box is looked up by its name and its text parsed as a Brazilian number, with 0.0 handed over
// as the fallback.
double ConfirmacaoNoPrograma::valorDoCampo(const QString& campo) const {
  return lerNumeroBr(m_p.textoDoCampo(campo), 0.0);
}

void ConfirmacaoNoPrograma::arredondarCampo(const QString& campo) {
  m_p.definirTextoDoCampo(campo, itens::FormatarEditDecimal(m_p.textoDoCampo(campo), 2, true));
}

void ConfirmacaoNoPrograma::distribuirTotaisNotaComplementar() { m_tributos.distribuirTotaisNotaComplementar(m_p.estado); }
void ConfirmacaoNoPrograma::prepararItensCreditoICMS() { m_tributos.prepararItensCreditoICMS(m_p.estado); }

QString ConfirmacaoNoPrograma::codigoENomeVendedor(int codigo) { return CodigoENomeCliente(m_c, codigo); }

bool ConfirmacaoNoPrograma::escolherOutroVendedor() { return m_cabecalho.escolherOutroVendedor(); }

void ConfirmacaoNoPrograma::focarCodigoNFC() {
  // With the whole code selected, the next key typed replaces it instead of adding to it.
  m_p.edtCodigoC->selectAll();
  m_p.edtCodigoC->setFocus();
}

void ConfirmacaoNoPrograma::aplicarDescontoConsumidorPadrao() { m_p.descontos().aplicarDescontoConsumidorPadrao(m_p.estado); }
void ConfirmacaoNoPrograma::aplicarDescontoAVistaCliente() { m_p.descontos().aplicarDescontoAVistaCliente(m_p.estado); }
void ConfirmacaoNoPrograma::ajustarDiferencaDescontoItens() { m_p.descontos().ajustarDiferencaDescontoItens(m_p.estado); }
// The recalculation is started by reporting the EdtIcmsSub box as left, so it follows the totals'
// own field-exit handling.
void ConfirmacaoNoPrograma::recalcularIcmsST() { m_p.itens().totais.saiuDoCampo(QStringLiteral("EdtIcmsSub")); }
