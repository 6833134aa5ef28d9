#pragma once
// "Meios de Pagamento": the period's sales totals by means, printed on the station's receipt
// printer in its model's form or saved as a text file. Printer errors are told, nothing is lost.
#include <QDialog>

#include <functional>

#include "payment/cash/MeiosPagamento.h"

class QButtonGroup;
class QDateEdit;
class QPushButton;

// The station's receipt printer as the report uses it.
class ImpressoraMeios {
 public:
  virtual ~ImpressoraMeios() = default;
  virtual void abrirPorta(const QString& modelo) = 0;
  virtual void fecharPorta(const QString& modelo) = 0;
  virtual QString cabecalhoEmpresa(const QString& modelo) = 0;
  virtual EmitenteMeios emitente() = 0;
  virtual FormatosMeios formatos() = 0;
  // The library's result code of the call (1 for success).
  virtual int executar(const ChamadaMeios& chamada, const QString& modelo) = 0;
  virtual bool verificarRetorno(int codigo, const QString& modelo, const QString& nome) = 0;
};

struct ContextoMeios {
  QDate dataServidor;
  QString operador, nomeUsuario, caixa, modeloImpressora;
  QString linhaContato, telefoneSuporte;  // the maker's credit line
};

class TFrmMeiosPagamento : public QDialog {
  Q_OBJECT
 public:
  TFrmMeiosPagamento(QWidget* owner, db::Connection& conexao, ImpressoraMeios& impressora, ContextoMeios ctx);

  QDateEdit *dtpInicial = nullptr, *dtpFinal = nullptr;
  QButtonGroup *rgModelo = nullptr, *rgCaixa = nullptr, *rgOperador = nullptr;
  QPushButton *btnImprimir = nullptr, *btnSalvar = nullptr, *btnSair = nullptr;
  // The save dialog's answer ("Salvar Arquivo Texto"); tests put their own.
  std::function<QString()> pedirArquivo;

 private:
  void gerar(const QString& modelo);
  FiltroMeios filtro() const;
  db::Connection& m_conexao;
  ImpressoraMeios& m_impressora;
  ContextoMeios m_ctx;
};
