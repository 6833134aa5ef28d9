/*
 * Adapts one sale to the interfaces the sending jobs call for numbering, saving, building and
 * transmitting its note. Numbering and saving go through the single m_gravacao, which lives as
 * long as this object, while note snapshots are rebuilt from m_v whenever a job asks for them.
 * Service notes take one of two routes, chosen by provedorProprio: TEnviaNFs, or TEnviaNFS202 with
 * the configured component. Building the electronic note must follow the drawing of its number.
 */
#include "emission/venda/VendaNoEnvio.h"

#include <stdexcept>

#include "emission/saving/NumeracaoNotas.h"
#include "emission/saving/VendaGravada.h"
#include "emission/servicenote/ConsultaPendentesNFSe.h"
#include "emission/servicenote/TEnviaNFS202.h"
#include "emission/state/ConfiguracaoEmissao.h"
#include "emission/venda/NotaPapelDaVenda.h"
#include "emission/venda/ServicoDaVenda.h"
#include "platform/db/Transaction.h"
#include "platform/report/Saida.h"
#include "sale/state/EstadoPrincipal.h"

// The argument is moved into m_v first, so the other members are built from m_v and not from the
// emptied parameter. This relies on m_v being declared before them in the class.
VendaNoEnvio::VendaNoEnvio(VendaNaTela venda)
    : m_v(std::move(venda)), m_gravacao(*m_v.conexao, contextoDaVenda(m_v)), m_registros(*m_v.conexao) {}

QString VendaNoEnvio::getNumeroNotaFiscal() { return m_gravacao.sortearNumero(); }

void VendaNoEnvio::salvarTabSequecial() { m_gravacao.avancarNumero(); }

// Takes the sale's context at this call, whereas m_gravacao received its own once, at
// construction.
int VendaNoEnvio::codigoPessoa() { return VendaGravada(contextoDaVenda(m_v)).codigoPessoa(); }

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
  // Copied out before montagem is destroyed, and replaced on every build, so it speaks only of the
  // latest one.
  m_erroMontagem = montagem.erro();
  return ok;
}

QString VendaNoEnvio::serieDaNota() const { return getSerieNF(identificacaoDaVenda(m_v)); }

bool VendaNoEnvio::aNotaIsServico() { return VendaGravada(contextoDaVenda(m_v)).aNotaIsServico(); }

// Blanks and case do not matter: " nenhum " becomes "NENHUM" and gives true, as does an empty
// setting. Other names select the component route.
bool VendaNoEnvio::provedorProprio() {
  const QString p = m_v.cfg->provedorNFSe.trimmed().toUpper();
  return p.isEmpty() || p == QLatin1String("NENHUM");
}

// Phase 1 answers with a text, and an empty one means that nothing was saved.
bool VendaNoEnvio::salvarNotaFiscal_Fase1() { return !m_gravacao.salvarNotaFiscal_Fase1(QStringLiteral("N")).isEmpty(); }

bool VendaNoEnvio::salvarNotaFiscal_Fase2() { return m_gravacao.salvarNotaFiscal_Fase2(QStringLiteral("N")); }

void VendaNoEnvio::Deletar_NF() {
  try {
    db::Transaction tx(*m_v.conexao, db::Lock::Write);
    m_gravacao.Deletar_NF(QString(), 0);
    tx.commit();
  } catch (const std::exception&) {
    // Rolled back by the transaction: the header stays, as after any failed undo.
  }
}

AmbienteNFs VendaNoEnvio::ambienteNFs(IJanelaEmissao* janela) {
  const ConfiguracaoEmissao& c = *m_v.cfg;
  EstadoPrincipal& e = *m_v.estado;
  AmbienteNFs a;
  a.estado = &e.emissao;
  a.janela = janela;
  a.gravacao = this;
  a.pastaDoPrograma = m_v.pastaPrograma;
  a.cfg = {c.certificadoDigital, e.cdMunicipioDoEmitente, e.cnpjEmitente, c.imEmitente, c.vAmbienteNFs,
           c.proxyHost, c.proxyUsuario, c.proxySenha, c.namespaceNFSe};
  a.numeroDaNota = e.numeroDaNota;
  a.numeroLoteRPS = e.emissao.numeroLoteRPS;
  // The numbers above are copied now, but the note is read when the job calls this. The lambda
  // holds this object's pointer, so the object must outlive the returned settings.
  a.nota = [this] { return notaServicoDaVenda(m_v); };
  a.esperar = m_v.esperar;
  return a;
}

bool VendaNoEnvio::salvarNasDuasFases() { return m_gravacao.salvarInteira(QStringLiteral("N")); }

void VendaNoEnvio::ImprimeNotaVinteItens() {
  auto mostrar = m_v.visualizar;
  if (!mostrar) mostrar = [](const std::vector<relatorio::Pagina>& p, const QString& legenda) { relatorio::visualizar(p, {}, legenda); };
  ::ImprimeNotaVinteItens(notaPapelDaVenda(m_v), mostrar);
}

void VendaNoEnvio::consultarPendentes() {
  try {
    // Only the cfg part is used here, so no window is needed. With another provider and no
    // component set, nothing is consulted.
    ConsultaPendentesNFSe consulta(*m_v.conexao, m_v.pastaPrograma, ambienteNFs(nullptr).cfg);
    if (provedorProprio()) consulta.consultar();
    else if (m_v.componenteNFSe) consulta.consultarProvedor(*m_v.componenteNFSe);
  } catch (const std::exception&) {
    // An unreachable municipality or database keeps them pending; the new note goes on.
  }
}

int VendaNoEnvio::reservarNumeroRps() { return NumeracaoNotas(*m_v.conexao).reservarLoteRps(); }

bool VendaNoEnvio::enviarNFSe(IJanelaEmissao& janela) {
  // Runs before the route is chosen, so both senders find the four field texts in the state.
  guardarCaixasServico(m_v);
  if (provedorProprio()) return TEnviaNFs(ambienteNFs(&janela)).executarEnvio();
  // A missing component raises an exception instead of returning false, so callers must expect
  // both outcomes.
  if (!m_v.componenteNFSe) throw std::runtime_error("componente de NFS-e não configurado no login");
  AmbienteNFS202 a;
  a.estado = &m_v.estado->emissao;
  a.janela = &janela;
  a.gravacao = this;
  a.componente = m_v.componenteNFSe;
  a.pastaDoPrograma = m_v.pastaPrograma;
  // Passed by address, unlike the copy in ambienteNFs, so this job works on the state's own
  // number.
  a.numeroDaNota = &m_v.estado->numeroDaNota;
  a.tela = [this] { return rpsServicoDaVenda(m_v); };
  return TEnviaNFS202(std::move(a)).executarEnvio();
}
