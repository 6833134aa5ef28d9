#pragma once
// Audit rows written on the main connection through the domain's audit class.
#include "sale/state/Servicos.h"
#include "domain/neg/Auditoria.h"

class AuditoriaBanco : public ServicoAuditoria {
 public:
  explicit AuditoriaBanco(db::Connection& conexao);
  bool registrar(const QString& dsEvento, const QString& dsLancamento, const QString& dsDocumento, double valor,
                 int cdUsuario, const QString& cdOpcao) override;

 private:
  TAuditoria m_auditoria;
};

// An audit row kept for the sale's save (a discount given or released): the save writes it with the
// note's number and discount. Stamped now with the server's date and time.
void guardarLogDaVenda(EstadoPrincipal& estado, TAuditoria& auditoria, const QString& dsEvento, int cdUsuario,
                       const QString& cdOpcao);

// The company's tax settings of the start-up.
void lerImpostosLoja(db::Connection& c, EstadoPrincipal& estado);
