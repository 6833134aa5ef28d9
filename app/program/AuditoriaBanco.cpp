/*
 * Writes audit rows at once through the domain's audit class, queues others in the sale's state,
 * and loads the store's tax settings into that state. The queued path uses the audit object only
 * for the server's clock and writes nothing to the database itself.
 */
#include "app/program/AuditoriaBanco.h"

#include "sale/state/EstadoPrincipal.h"
#include "domain/neg/NEGLoja.h"
#include "platform/ui/MessageService.h"

AuditoriaBanco::AuditoriaBanco(db::Connection& conexao) : m_auditoria(conexao) {
  // Failure texts reported by the audit object appear in an error box.
  m_auditoria.setAoFalhar([](const QString& texto) { ui::error(texto, ui::captions::erro()); });
}

bool AuditoriaBanco::registrar(const QString& dsEvento, const QString& dsLancamento, const QString& dsDocumento,
                               double valor, int cdUsuario, const QString& cdOpcao) {
  return m_auditoria.registrar(dsEvento, dsLancamento, dsDocumento, valor, cdUsuario, cdOpcao, true, true);
}

void guardarLogDaVenda(EstadoPrincipal& estado, TAuditoria& auditoria, const QString& dsEvento, int cdUsuario,
                       const QString& cdOpcao) {
  TLogEvento l;
  try {
    l.dtEvento = auditoria.PegarDataHoraServidor();
  } catch (const std::exception&) {
    // A server that cannot be asked does not stop the sale: the row is stamped with the station's
    // clock instead.
    l.dtEvento = QDateTime::currentDateTime();
  }
  l.hrEvento = l.dtEvento.time().toString(QStringLiteral("HH:mm:ss"));
  l.dsEvento = dsEvento;
  // The discount as it stands now; a sale without totals yet records 0.
  l.vlValor = estado.totaisNF ? estado.totaisNF->_vDesconto.toDouble() : 0.0;
  l.cdUsuario = cdUsuario;
  l.cdOpcao = cdOpcao;
  // The list owns its own copy of the row, so the local one may go out of scope.
  TListasVenda::garantir(estado.listas.listaDeLogEventos).push_back(std::make_unique<TLogEvento>(l));
}

// The fields are filled one after another; an exception from a later read leaves the earlier ones
// already replaced.
void lerImpostosLoja(db::Connection& c, EstadoPrincipal& estado) {
  estado.impostosFederais = TNEGLoja::getConfiguracaoImpostosFederais(c);
  estado.custoFixoVariavel = TNEGLoja::getConfiguracaoCustoFixo(c);
  estado.AliquotaIcmsSimples = Currency::fromDouble(TNEGLoja::getConfiguracaoAliqIcmsSimples(c));
  estado.aliquotaCreditoSimplesNacional = TNEGLoja::getConfiguracaoAliqCreditoSimples(c);
}
