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

// The company's tax settings of the start-up.
void lerImpostosLoja(db::Connection& c, EstadoPrincipal& estado);
