#pragma once
// The cancellation of an issued document, apart from its window: the look-up and its checks, the
// event at the authority through the back-end, its answer table, the copies of the answer, the
// database undo with its audit row, the remittance files and the buyer's e-mail. Prompts go
// through ui::messages(). No database change happens before the authority accepted; a failure after
// the commit never undoes it and says what was left undone.
#include <QDate>
#include <QString>

#include <functional>
#include <optional>

#include "documents/events/BackendEventos.h"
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
  };
  bool chave(const QStringList& chaves) const;
  std::optional<Evento> solicitarCancelamento(const DocumentoCancelavel& d, const QString& textoTipo, const QString& just);
  Evento enviarEventoCancelamento(const DocumentoCancelavel& d, const QString& textoTipo, const QString& just);
  void salvarCopias(const DocumentoCancelavel& d, const QString& xml);
  QString arquivoCancelamento(const DocumentoCancelavel& d) const;
  bool registrarAuditoria(const DocumentoCancelavel& d, const QString& justificativa);
  QStringList arquivosRemessa(const QString& numero) const;
  void excluirArquivosRemessa(const QStringList& arquivos);
  void enviarEmailCancelamento(const DocumentoCancelavel& d, const QString& arquivo);
  std::vector<NotaMaeConsignacao> m_consignacao;
  AmbienteCancelamento m_a;
};

// Digits only: the one form of a typed or stored number that goes into a file name.
QString numeroParaArquivo(const QString& numero);
