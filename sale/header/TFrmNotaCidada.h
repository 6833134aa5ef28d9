#pragma once
// "Identificação do destinatário": the counter sale's consumer by a checked CPF or CNPJ, a pick from
// the register or the store's generic consumer, with seller, observation and e-mail; or handed to the
// NF-e header for a home delivery. It writes nothing to the database; only its own buttons close it.
#include <QDialog>

#include <functional>

#include "platform/core/Currency.h"

class BuscaPessoaCabecalho;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ServicosTelaVenda;
struct EstadoPrincipal;
struct PessoaEncontrada;
namespace db {
class Connection;
}

class TFrmNotaCidada : public QDialog {
  Q_OBJECT
 public:
  // `selecionarDestinatario` opens the NF-e header for a home delivery (code, seller, delivery fee).
  using SelecionarDestinatario = std::function<bool(int codigo, int vendedor, Currency taxa)>;
  TFrmNotaCidada(db::Connection& conexao, ServicosTelaVenda& tela, BuscaPessoaCabecalho& busca,
                 SelecionarDestinatario selecionarDestinatario, QWidget* pai = nullptr);

  QLineEdit *EdtNome, *edtCodCliente, *EdtCpfCnpj, *edtEmail, *Edit3, *MaskEdit1, *MaskEdit2;
  QComboBox* cbbVendedor;
  QCheckBox* chkEmail;
  QPushButton *BtnConfirmar, *btnEntregarDomicilio, *BtnCancelar;
  QPlainTextEdit* memo1;
  QLabel *lblCaracteresRestantes, *Label4, *Label10, *lblFabricacao;
  bool fechaForm = false;
  QString ufDestinatario;

  void carregarConsumidorPadrao();
  QString getEndereco(int codigoCliente);  // empty unless the store shows addresses
  bool inserirVendedorCombo(int codigoVendedor);
  int getCodigoVendedor(const QString& parametro);
  bool clienteDeOutroEstado(const QString& uf);
  bool recusarNaoContribuinte();
  bool vendedorSelecionado();
  // The person search's pick: code, document, name and state, then the customer's seller.
  void definirConsumidor(const PessoaEncontrada& p);

  void BtnConfirmarClick();
  void btnEntregarDomicilioClick();
  void BtnCancelarClick();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void done(int r) override;

 private:
  void montar();
  void buscarPorDocumento();
  void abrirBusca(const QString& documento);
  void chkEmailClick();
  bool lojaNaRegra(const char* regra) const;
  void getDestinatario(int codigo, int vendedor, const QString& observacao);
  QString observacao() const;

  db::Connection& m_c;
  ServicosTelaVenda& m_tela;
  EstadoPrincipal& m_estado;
  BuscaPessoaCabecalho& m_busca;
  SelecionarDestinatario m_selecionar;
};
