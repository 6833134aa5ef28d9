/*
 * Answers the shell's questions about the note on screen and opens the new-vehicle window, passing
 * what it does not handle to m_restante. dadosDaNota joins two sources: the identification, which
 * gives series, model and emission form, and a ClassificacaoVenda built afresh from the screen on
 * each call. definirJanela supplies the connection; until it is called, the vehicle window and the
 * next-number display go to m_restante, and dadosDaNota leaves the note number at its default.
 */
#include "emission/services/ServicosEmissaoNota.h"

#include <exception>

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
  // Only the address is kept, so the connection must outlive this object's use of it.
  m_conexao = &conexao;
  m_codigoDoItem = std::move(codigoDoItem);
}

namespace {

// The counter's identification when the login's settings are not at hand.
TelaIdentificacao identificacaoDoBalcao(const EstadoPrincipal& estado) {
  TelaIdentificacao t;
  t.isNFC = true;
  t.cnpjEmitente = estado.cnpjEmitente;
  t.series = SeriesConfiguradas::de(TChavesInstalacao::instancia());
  return t;
}

}  // namespace

ClassificacaoVenda ServicosEmissaoNota::classificacao(const EstadoPrincipal& estado) const {
  // The active tab wins over estado.isNFC, which is used only while no abaAtiva is set.
  const bool abaNFC = m_abaAtiva ? m_abaAtiva() == EstadoPrincipal::AbaNFC : estado.isNFC;
  return ClassificacaoVenda(telaClassificacao(estado, abaNFC, *m_servicos.dialogos, m_pagamento));
}

bool ServicosEmissaoNota::lancamentoSemFinanceiro(const EstadoPrincipal& estado) {
  return classificacao(estado).lancamentoSemFinanceiro();
}

ServicosEmissao::DadosDaNota ServicosEmissaoNota::dadosDaNota(EstadoPrincipal& estado) {
  // The counter's values are filled in first: if m_identificacao throws, the assignment does not
  // happen and t keeps them.
  TelaIdentificacao t = identificacaoDoBalcao(estado);
  t.isNFC = estado.isNFC;
  try {
    if (m_identificacao) t = m_identificacao(estado);
  } catch (const std::exception&) {
    // Before the login's settings: the defaults of the tab on screen.
  }
  const ClassificacaoVenda c = classificacao(estado);
  DadosDaNota d;
  d.serie = getSerieNF(t);
  d.modelo = getModeloNF(t);
  d.tpEmis = getTpEmis(t);
  d.statusLancto = c.getStatusLancto();
  d.tipoEmissaoVenda = c.getTipoEmissaoVenda();
  d.centroDeCusto = c.getCentroDeCusto();
  d.qtdParcelas = c.getQtdParcelas();
  if (m_conexao) {
    const NumeracaoNotas::Proximas p = NumeracaoNotas::proximasNotas(*m_conexao, d.serie);
    // isNFC is tested first, so it wins even when notaIsServico is also set.
    d.numeroNotaFiscal = t.isNFC ? p.nfce : t.notaIsServico ? p.rps : p.nfe;
  }
  return d;
}

void ServicosEmissaoNota::abrirVeiculoNovo() {
  if (!m_conexao) {
    m_restante.abrirVeiculoNovo();
    return;
  }
  // m_veiculo is a QPointer and turns null when the window is destroyed, so a window deleted
  // elsewhere is built again here.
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
  mostrarNumeroProximasNotas(*m_conexao, getSerieNF(identificacaoDoBalcao(estado)));
}
