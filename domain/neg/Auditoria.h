#pragma once
// Audit rows of LogEventos and the server's date and time, for the main form. The date and the
// time are read from the server at each use. An audit row that cannot be written is reported
// (never dropped in silence), and every deferred row is kept until the sale's save writes them.
//   auditoria.registrar("Cancelamento item ", numero, "", valor, usuario, "9");
#include "domain/model/ImpostosNF.h"
#include "domain/model/LogEvento.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

// Kinds of audit event (cdOpcao).
namespace opcaoLog {
inline const QString cadastroCliente = QStringLiteral("1");      // customers and delivery addresses
inline const QString recebimento = QStringLiteral("3");          // instalment receipts
inline const QString cancelamento = QStringLiteral("9");         // cancellations, price changes, inutilização
inline const QString impressoraNFCe = QStringLiteral("14");      // receipt-printer brand changed
inline const QString desconto = QStringLiteral("18");            // discounts and release of blocked sales
inline const QString nfceOffline = QStringLiteral("25");         // NFC-e off-line switch
}  // namespace opcaoLog

class TAuditoria {
 public:
  explicit TAuditoria(db::Connection& conexao) : m_conexao(conexao) {}

  QString pegaHoraBanco();            // "hh:mm:ss"
  QDate PegaDatabanco();              // the server's current date
  QString PegarDataServidorTexto();   // "dd/mm/yyyy"
  QDateTime PegarDataHoraServidor();

  // salvarAgora: write now, in a transaction of its own when `transacao`, else inside the caller's
  // open transaction (a failure then throws DbError, the caller's transaction being spoilt).
  // Not salvarAgora: the row is kept, with the note's discount total as its value, for the save.
  // Answers false when the row could not be written; the failure went to the failure handler.
  bool SalvarLogEventos(const QString& dsEvento, const QDateTime& dtEvento, const QString& hrEvento,
                        const QString& dsLancamento, const QString& dsDocumento, double vlvalor, int cdUsuario,
                        const QString& cdOpcao, bool salvarAgora, bool transacao);
  // The same, stamped with the server's current date and time.
  bool registrar(const QString& dsEvento, const QString& dsLancamento, const QString& dsDocumento, double vlvalor,
                 int cdUsuario, const QString& cdOpcao, bool salvarAgora = true, bool transacao = true);

  // Writes every kept row inside the sale save's transaction (the save clears them once it has
  // committed); throws DbError on a failure and keeps them all. Alone, it commits and clears.
  void gravarEventosPendentes();
  const QList<TLogEvento>& eventosPendentes() const { return m_pendentes; }
  void limparEventosPendentes() { m_pendentes.clear(); }

  // Date of a note restored from an XML file ("dd/mm/yyyy"; empty when none): audit rows take it.
  void setDataXmlRestaurado(const QString& data) { m_dataXmlRestaurado = data; }
  void setTotaisNF(const TImpostosNF* totais) { m_totais = totais; }
  // Shows a write failure to the operator (the main form passes its message box).
  void setAoFalhar(std::function<void(const QString&)> aoFalhar) { m_aoFalhar = std::move(aoFalhar); }
  const QString& ultimoErro() const { return m_ultimoErro; }

 private:
  void gravar(const TLogEvento& e);
  void falhou(const QString& texto);

  db::Connection& m_conexao;
  QList<TLogEvento> m_pendentes;
  QString m_dataXmlRestaurado;
  const TImpostosNF* m_totais = nullptr;
  std::function<void(const QString&)> m_aoFalhar;
  QString m_ultimoErro;
};
