#include "emission/services/ServicosEmissaoNota.h"

#include "domain/model/ChavesInstalacao.h"
#include "emission/assembly/RegrasIdentificacao.h"
#include "emission/classification/ClassificacaoDaTela.h"
#include "emission/saving/NumeracaoNotas.h"
#include "platform/ui/MessageService.h"
#include "sale/state/EstadoPrincipal.h"

ServicosEmissaoNota::ServicosEmissaoNota(ServicosEmissao& restante, const Servicos& servicos,
                                         const IPagamentoEmissao* pagamento)
    : m_restante(restante), m_servicos(servicos), m_pagamento(pagamento) {}

ServicosEmissaoNota::~ServicosEmissaoNota() { liberarJanelasDaNota(); }

void ServicosEmissaoNota::definirJanela(QWidget* principal, db::Connection& conexao, CodigoDoItem codigoDoItem,
                                        std::function<int()> abaAtiva) {
  m_abaAtiva = std::move(abaAtiva);
  m_principal = principal;
  m_conexao = &conexao;
  m_codigoDoItem = std::move(codigoDoItem);
}

bool ServicosEmissaoNota::lancamentoSemFinanceiro(const EstadoPrincipal& estado) {
  const bool abaNFC = m_abaAtiva ? m_abaAtiva() == EstadoPrincipal::AbaNFC : estado.isNFC;
  return ClassificacaoVenda(telaClassificacao(estado, abaNFC, *m_servicos.dialogos, m_pagamento))
      .lancamentoSemFinanceiro();
}

void ServicosEmissaoNota::abrirVeiculoNovo() {
  if (!m_conexao) {
    m_restante.abrirVeiculoNovo();
    return;
  }
  if (!m_veiculo) m_veiculo = new TFormInfoCarro(m_principal, *m_conexao, m_codigoDoItem);
  try {
    ui::messages().runModal(*m_veiculo);
  } catch (...) {
    liberarJanelasDaNota();
    throw;
  }
}

void ServicosEmissaoNota::liberarJanelasDaNota() { delete m_veiculo.data(); }

void ServicosEmissaoNota::mostrarProximoNumero(EstadoPrincipal& estado) {
  if (!m_conexao) {
    m_restante.mostrarProximoNumero(estado);
    return;
  }
  TelaIdentificacao t;
  t.isNFC = true;
  t.cnpjEmitente = estado.cnpjEmitente;
  t.series = SeriesConfiguradas::de(TChavesInstalacao::instancia());
  mostrarNumeroProximasNotas(*m_conexao, getSerieNF(t));
}
