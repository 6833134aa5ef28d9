#pragma once
// The note's header groups from the snapshot of the main form: identification with its references,
// emitter, recipient, delivery place, export and authorised download. Query failures raise; the
// assembly reports them.
#include "emission/assembly/TelaDaNota.h"

namespace db {
class Connection;
}

class MontagemCabecalho {
 public:
  explicit MontagemCabecalho(const TelaDaNota& tela) : m_t(tela) {}

  QString getDataEmissao() const;
  QString getNaturezaOperacao() const;
  nota::Ref<nota::Tidentificador202006> getIdentificadorFD() const;
  nota::Ref<QList<nota::Ref<nota::TNFreferenciada>>> getReferenciamentoFD() const;
  nota::Ref<nota::TEmitente2G> getEmitenteFD() const;
  nota::Ref<TDestinatario2G> getDestinatarioFD() const;
  nota::Ref<nota::TEnderecoEntregaFD> getEnderecoEntregaFD() const;
  nota::Ref<nota::TExporta> getExporta() const;
  nota::Ref<nota::TautXML> getAutXmlFD() const;
  QString getIESubstitutoTributario() const;

 private:
  QString agoraNoEstado(const QDate& data) const;
  QString textoDoPrimeiroCfop() const;
  const TelaDaNota& m_t;
};

// The NFC-e CSC identifier of the configuration, six digits; "1" on any failure.
QString getidToken(db::Connection& conexao);
// The note text of the CFOP; empty when the table has no row for it.
QString textoDoCfop(db::Connection& conexao, const QString& cfop);
// The issuer's ST-substitute registration in that state, digits only.
QString ieSubstitutoNaUF(db::Connection& conexao, const QString& uf);
