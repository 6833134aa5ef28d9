/*
 * Goes through one workstation's open journal rows and brings each as far as it can go now. A
 * cancellation or letter still in state Pedido is first looked up at the authority; one already
 * Aceito goes straight to the function that writes the books. Voidings take their own path, since
 * concluirInutilizacaoDoDiario handles both the asking and the recording. What comes back is the
 * text the operator reads, in the journal's order.
 */
#include "documents/events/RecuperacaoEventos.h"

#include "documents/events/BackendEventos.h"
#include "documents/events/CancelamentoNF.h"
#include "documents/events/CartaCorrecao.h"
#include "documents/events/DiarioEventos.h"
#include "documents/events/InutilizacaoNF.h"

namespace {

using Q = QString;

// The model sits at offset 20 of the access key, after the state (2 digits), year and month (4)
// and CNPJ (14); "65" there gives NFC-e, anything else NF-e.
QString nomeDaChave(const QString& chave) { return chave.mid(20, 2) == QLatin1String("65") ? Q("NFC-e") : Q("NF-e"); }

// A note event whose answer never came, looked up among the note's events: true once accepted (the row
// then holds the authority's protocol and XML), false with the operator's line otherwise.
bool consultarEvento(const AmbienteRecuperacaoEventos& a, DiarioEventos& diario, LinhaEvento& l, QString& linha) {
  const bool cancelamento = l.tipo == TipoEvento::Cancelamento;
  const QString tipo = cancelamento ? Q("110111") : Q("110110");
  const QString oQue = cancelamento ? Q("O cancelamento da %1 %2").arg(nomeDaChave(l.chave), l.lancamento)
                                    : Q("A carta de correção %1 da NF-e %2").arg(l.sequencia).arg(l.lancamento);
  SituacaoNota s;
  try {
    s = a.backend->consultar(l.chave);
  } catch (const std::exception& e) {
    s.mensagem = QString::fromUtf8(e.what());
  }
  if (!s.respondeu()) {
    linha = Q("%1 não pôde ser conferido na SEFAZ (%2); ele será conferido no próximo login.").arg(oQue, s.mensagem);
    return false;
  }
  // A cancellation is looked up with sequence 1, a letter with its own: letter 3 is sought as
  // 110110, sequence 3.
  const EventoDaNota* e = s.evento(tipo, cancelamento ? 1 : l.sequencia);
  if (!e) {
    diario.recusar(l.id, Q("a SEFAZ não registrou o evento"));
    linha = cancelamento ? Q("%1 não chegou à SEFAZ; a nota continua autorizada.").arg(oQue)
                         : Q("%1 não chegou à SEFAZ; envie-a outra vez.").arg(oQue);
    return false;
  }
  // The journal takes the answer before the books are touched, so a row whose conclusion then
  // fails is already Aceito and needs no second lookup. The fields of l are set as well because
  // the concluding functions are handed this copy.
  diario.aceitar(l.id, e->protocolo, e->xml);
  l.estado = EstadoEvento::Aceito;
  l.protocolo = e->protocolo;
  l.xml = e->xml;
  return true;
}

}  // namespace

bool eventosAbertos(db::Connection& c, const QString& estacao) { return !DiarioEventos(c, estacao).abertos().empty(); }

QStringList recuperarEventos(const AmbienteRecuperacaoEventos& a) {
  QStringList linhas;
  DiarioEventos diario(*a.conexao, a.estacao);
  for (LinhaEvento l : diario.abertos()) {
    // The try sits inside the loop so that a row that throws gives its own line and the rows after
    // it still run.
    try {
      if (l.tipo == TipoEvento::Inutilizacao) {
        if (!a.backend && l.estado == EstadoEvento::Pedido) continue;
        const QString linha = concluirInutilizacaoDoDiario(*a.backend, *a.conexao, diario, l, a.dia, a.uf);
        if (!linha.isEmpty()) linhas << linha;
        continue;
      }
      if (l.estado == EstadoEvento::Pedido) {
        if (!a.backend) continue;
        QString linha;
        if (!consultarEvento(a, diario, l, linha)) {
          linhas << linha;
          continue;
        }
      }
      linhas << (l.tipo == TipoEvento::Cancelamento ? concluirCancelamentoDoDiario(*a.conexao, l, a.pastaPrograma, a.dia)
                                                    : concluirCartaDoDiario(*a.conexao, l, a.pastaPrograma, a.dia, a.tpEmis));
    } catch (const std::exception& e) {
      linhas << Q("O evento %1 do lançamento %2 não pôde ser concluído (%3); ele será conferido no próximo login.")
                    .arg(textoDoTipo(l.tipo), l.lancamento, QString::fromUtf8(e.what()));
    }
  }
  return linhas;
}
