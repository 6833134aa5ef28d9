#include "emission/venda/VendaNoEnvio.h"

#include "emission/saving/NumeracaoNotas.h"
#include "sale/state/EstadoPrincipal.h"

VendaNoEnvio::VendaNoEnvio(VendaNaTela venda) : m_v(std::move(venda)), m_gravacao(*m_v.conexao, contextoDaVenda(m_v)) {}

QString VendaNoEnvio::getNumeroNotaFiscal() { return m_gravacao.sortearNumero(); }

void VendaNoEnvio::salvarTabSequecial() { m_gravacao.avancarNumero(); }

void VendaNoEnvio::pularNumero(const QString& serie) { NumeracaoNotas::PularNumeroNFCe(*m_v.conexao, serie); }

Currency VendaNoEnvio::calcularComissaoItens() { return Currency::fromDouble(m_gravacao.calcularComissaoItens()); }

void VendaNoEnvio::salvarTabLancto(Currency comissao) { m_gravacao.salvarTabLancto(comissao.toDouble(), QStringLiteral("N")); }

bool VendaNoEnvio::salvarNotaFiscal_Fase2(bool denegada) {
  return m_gravacao.salvarNotaFiscal_Fase2(denegada ? QStringLiteral("S") : QStringLiteral("N"));
}

bool VendaNoEnvio::notaEletronicaFlexDocs() {
  // The snapshot is taken now: the number drawn a moment ago is part of the key.
  NotaDaTela tela = notaDaVenda(m_v);
  MontagemNota montagem(m_v.estado->emissao, tela);
  const bool ok = montagem.notaEletronicaFlexDocs();
  m_erroMontagem = montagem.erro();
  return ok;
}

QString VendaNoEnvio::serieDaNota() const { return getSerieNF(identificacaoDaVenda(m_v)); }
