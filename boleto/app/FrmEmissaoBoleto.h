#pragma once
// "Emissão de boleto bancário": the operator picks one of the company's accounts and a printed layout,
// ticks the customer's open instalments by double-click, Space or Enter and presses F2; one slip for the
// ticked balances is numbered and saved in one transaction, then previewed, kept as PDF, e-mailed and written to the bank's remittance file.
// A failure before the commit saves nothing and is shown with the caption "Erro"; one after it leaves
// the slip issued and tells the operator what did not happen.
#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

#include "boleto/app/DOMBanco.h"
#include "boleto/app/DOMBoleto.h"
#include "boleto/app/DOMParcela.h"
#include "boleto/app/ServicosEmissaoBoleto.h"
#include "domain/model/Lista.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class ImpressoraBoleto;
class TFxBoleto;

class TFormEmissaoBoleto : public QDialog {
  Q_OBJECT
 public:
  // `listaParcelas` is not owned; its order is the grid's.
  TFormEmissaoBoleto(QWidget* AOwner, Lista<TParcela>* listaParcelas, const QString& cdOperador,
                     ServicosEmissaoBoleto servicos);
  ~TFormEmissaoBoleto() override;

  QComboBox* CBXBanco = nullptr;
  QGroupBox* rgLayout = nullptr;
  QButtonGroup* rgLayoutItens = nullptr;
  QTableWidget* SGConsulta = nullptr;
  QLabel *Lblqtdnrdoc = nullptr, *LblListados = nullptr;
  QDateEdit *DtDocumento = nullptr, *DtVencimento = nullptr, *DtProcessamento = nullptr;
  QLineEdit *edtNumDoc = nullptr, *edtValor = nullptr, *edtDesconto = nullptr, *EdtNumLancamento = nullptr, *edtEmail = nullptr;
  QCheckBox *CbxGeraArquivoRemessa = nullptr, *cbxEnviarEmail = nullptr;
  QPushButton *btnImprimir = nullptr, *BtnCancelar = nullptr;

  const TBanco* bancoSelecionado() const { return m_banco.get(); }

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void montarTela();
  void CBXBancoChange();
  void CBXBancoExit();
  void SGConsultaDblClick(int linha);
  void btnImprimirClick();
  void BtnCancelarClick();
  void FormClose();
  void PreencheBancos();
  void LeBancoPadrao();
  void CarregaBancoSelecionado(bool comLayout = false);
  void GravaBancoPadrao();
  void PreencheParcelas();
  void LimpaGrid();
  void LimpaCampos();
  QDate DataVencimentoSugerida() const;
  int parcelas() const { return _listaParcelas ? int(_listaParcelas->size()) : 0; }
  TParcela& parcela(int i) { return *(*_listaParcelas)[std::size_t(i)]; }
  void emitir();
  QStringList depoisDaGravacao(TFxBoleto& boleto, ImpressoraBoleto& impressora);

  Lista<TParcela>* _listaParcelas;
  QString _cdOperador;
  ServicosEmissaoBoleto m_servicos;
  std::unique_ptr<TBanco> m_banco;
};
