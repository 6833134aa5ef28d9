#pragma once
// The person search: the operator finds a customer, supplier or carrier and picks it for the
// document being entered; the choice goes to the NF-e recipient or the NFC-e consumer through
// DestinoBuscaPessoa, which the forms of the sale dialogs implement.
#include "domain/registrations/BuscaPessoa.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QFrame;
class ServicoCadastros;

class DestinoBuscaPessoa {
 public:
  virtual ~DestinoBuscaPessoa() = default;
  virtual bool isNFC() = 0;
  // NF-e: the recipient code, then the recipient form's code-exit routine (clearing the items).
  virtual void definirDestinatarioNFe(int codigo) = 0;
  // NFC-e: the consumer's code, document, name and state, then the customer's salesman.
  virtual void definirConsumidorNFCe(const PessoaEncontrada& pessoa) = 0;
};

class TfrmCdPessoa : public QDialog {
  Q_OBJECT
 public:
  TfrmCdPessoa(db::Connection& conexao, DestinoBuscaPessoa& destino, ServicoCadastros* cadastros = nullptr,
               QWidget* parent = nullptr);

  QRadioButton* RgTipo[4];
  QLineEdit* Edit1;
  QLabel *LblTipo, *LblListados;
  QTableWidget* DBGrid1;
  QFrame* ShpDestaque;
  QPushButton* BtnCadastro;
  QTimer Timer1;

  // kinds: person kinds already as a list ("C", "F" ...); cpf_cnpj longer than 10 fixes the filter.
  void executaAdoDestinatario(const QStringList& ser_, const QString& cpf_cnpj);
  void escolherPessoa();
  const QList<PessoaEncontrada>& resultado() const { return m_resultado; }

 protected:
  bool eventFilter(QObject* alvo, QEvent* evento) override;

 private:
  void pesquisar();
  void escolherTipo(int tipo);
  void moverLinha();
  db::Connection& m_c;
  DestinoBuscaPessoa& m_destino;
  ServicoCadastros* m_cadastros;
  FiltroBuscaPessoa m_filtro;
  QList<PessoaEncontrada> m_resultado;
  bool seta_cima = false;
};
