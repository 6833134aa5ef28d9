#pragma once
// The person search and the delivery addresses as the header and consumer windows open them. The shell opens the registrations'
// search; the chosen person comes back through the window's own routines
// (TFrmDestinatario::definirDestinatarioEscolhido, TFrmNotaCidada::definirConsumidor).
#include <QString>
#include <QStringList>

class BuscaPessoaCabecalho {
 public:
  virtual ~BuscaPessoaCabecalho() = default;
  // NF-e recipient: the kinds the nature allows; `cadastroClientes` enables the customer register button.
  virtual void buscarDestinatario(const QStringList& tipos, bool cadastroClientes) = 0;
  // NFC-e consumer: customers, filtered by the document when it is given.
  virtual void buscarConsumidor(const QString& cpfCnpj) = 0;
  // The recipient's delivery addresses, shown modally; the chosen one goes through
  // selecionarEnderecoEntrega (EscolhaEnderecoEntrega.h).
  virtual void abrirEnderecoEntrega(int codigoDestinatario, const QString& nomeDestinatario) = 0;
};
