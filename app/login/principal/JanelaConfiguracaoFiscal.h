#pragma once
// The station's certificate, NFC-e CSC, environment, service addresses and NFS-e portal login, opened from the login's menu
// ("Certificado, CSC e serviços..."). F2 stores the choice (EstacaoFiscal), F4 leaves without storing.
#include "app/login/principal/EstacaoFiscal.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class JanelaConfiguracaoFiscal : public QDialog {
  Q_OBJECT
public:
  JanelaConfiguracaoFiscal(db::Connection &conexao, EstacaoFiscal &estacao, QWidget *parent = nullptr);

  static QString titulo() { return QStringLiteral("Certificado, CSC e serviços da estação"); }
  void btnGravarClick();

  QRadioButton *rbA1 = nullptr, *rbA3 = nullptr;
  QLineEdit *edtArquivoPFX = nullptr, *edtSenhaPFX = nullptr, *edtModuloA3 = nullptr, *edtSerieA3 = nullptr;
  QLineEdit *edtIdCSC = nullptr, *edtCSC = nullptr, *edtArquivoServicos = nullptr, *edtArquivoCAs = nullptr;
  QLineEdit *edtUsuarioNFSe = nullptr, *edtSenhaNFSe = nullptr;
  QComboBox *cbxAmbiente = nullptr;
  QLabel *lblDemonstracao = nullptr;
  QPushButton *btnGravar = nullptr, *btnSair = nullptr;

private:
  void mostrarTipo();
  db::Connection &m_conexao;
  EstacaoFiscal &m_estacao;
};
