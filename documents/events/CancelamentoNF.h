#pragma once
// The cancellation of an issued document, apart from its window: the look-up and its checks, the
// event at the authority through the back-end, its answer table, the copies of the answer, the
// database undo with its audit row, the remittance files and the buyer's e-mail. Prompts go
// through ui::messages(). No database change happens before the authority accepted; the request is
// journalled before it leaves and its answer as it comes, and the undo, its audit row and the journal
// row closed are one commit, so a stop at any moment is completed, once, at the next login.
#include <QDate>
#include <QString>

#include <functional>
#include <optional>

#include "documents/events/BackendEventos.h"
#include "documents/events/DiarioEventos.h"
#include "documents/events/DocumentoCancelavel.h"
#include "documents/nfse/TfrmConsultaNFs.h"
#include "platform/mail/MensagemEmail.h"

struct AmbienteCancelamento {
  db::Connection* conexao = nullptr;
  QString pastaPrograma;
  std::function<BackendEventos*()> backend;  // the login's back-end (null: none configured)
  // The NFS-e cancelled at the municipality; absent where its web service has no cancellation.
  std::function<CancelamentoNFSe(const QString& numero)> cancelarNFSe;
  std::function<QDate()> dataServidor;
  std::function<bool()> nfceOffLine;
  int cdOperadorCancelamento = 0;
  QString estacao;  // this workstation's name in the events journal
  int ambienteEmissao = 2;
  bool livraria = false;
  // Customer keys: the issuer's CNPJ or the company name in upper case.
  QString cnpjEmitente, empresa;
  QStringList chavesConsignacao, chavesFecharAposCancelar, chavesLiberarPrevenda, chavesQuantidadeConvertida;
  // The fiscal printer's open coupon subtotal ("0.00"; empty without a fiscal printer).
  std::function<QString()> subtotalECF;
  // The buyer's e-mail: the sender of the installation (none: no e-mail), its sender and texts.
  std::function<void(const MensagemEmail&)> enviarEmail;
  QString remetenteEmail, destinatarioTeste, copiaEmail, linhaPortal, linhaFabricante;
  QString razaoSocial, endereco, numero, bairro, cidade, uf, fone, emailEmitente, homePage;
};

class CancelamentoNF {
 public:
  explicit CancelamentoNF(AmbienteCancelamento a) : m_a(std::move(a)) {}

  // The document of that kind and number, checked: messages shown, empty when it cannot be cancelled.
  std::optional<DocumentoCancelavel> localizar(int tipo, const QString& numero, const QString& textoTipo);
  // The whole confirmation on the document found; true once committed with its audit row.
  // `progresso` shows the step's line.
  bool cancelar(const DocumentoCancelavel& d, const QString& textoTipo, const QString& justificativa,
                const std::function<void(const QString&)>& progresso);
  bool fecharAposCancelar() const;
  const AmbienteCancelamento& ambiente() const { return m_a; }

 private:
  struct Evento {
    bool aceito = false;
    QString protocolo, xml;
    qint64 diario = 0;  // its journal row; 0 when none was sent
    bool respondeu = false;  // the authority answered (else it may hold the event unseen)
  };
  bool chave(const QStringList& chaves) const;
  std::optional<Evento> solicitarCancelamento(const DocumentoCancelavel& d, const QString& textoTipo, const QString& just,
                                              const QJsonObject& dados);
  Evento enviarEventoCancelamento(const DocumentoCancelavel& d, const QString& textoTipo, const QString& just);
  double valorAuditoria(const DocumentoCancelavel& d) const;
  QStringList arquivosRemessa(const DocumentoCancelavel& d) const;
  void excluirArquivosRemessa(const QStringList& arquivos);
  void enviarEmailCancelamento(const DocumentoCancelavel& d, const QString& arquivo);
  std::vector<NotaMaeConsignacao> m_consignacao;
  AmbienteCancelamento m_a;
};

// Digits only: the one form of a typed or stored number that goes into a file name.
QString numeroParaArquivo(const QString& numero);

struct Desfazimento;
// The undo, its audit row and the journal row closed (`diario` > 0), in one transaction; throws and
// leaves nothing on a failure.
void gravarCancelamento(db::Connection& c, const Desfazimento& u, double valorAuditoria, int operador, qint64 diario);
// The cancellation answer's copies in the month's Cancelamentos and Distribuição folders; `porCima`:
// a fresh answer replaces what is there, else only a missing file is written. The files not written.
QStringList salvarCopiasCancelamento(const QString& pastaPrograma, const QDate& dia, const QString& numero, const QString& xml,
                                     bool porCima);
QString arquivoDoCancelamento(const QString& pastaPrograma, const QDate& dia, const QString& numero);
// A journalled cancellation the authority accepted, completed in the books from its row (the login's
// way): the operator's line.
QString concluirCancelamentoDoDiario(db::Connection& c, const LinhaEvento& l, const QString& pastaPrograma, const QDate& dia);
