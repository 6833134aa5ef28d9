#pragma once
// Choice of the receipt (or fiscal) printer of this workstation: brand, port and protocol, stored in
// "Vandrel.ini". Changing it needs the installation's printer access code ("Instalacao.ini" [Impressora]
// ChaveAcesso); an installation without one defines it here the first time, with the printer.
#include "app/login/ConfiguracaoPrincipal.h"
#include "emission/receipts/EstacaoImpressao.h"
#include "platform/db/Connection.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormConfImpresNFCe : public QDialog {
  Q_OBJECT
public:
  // `loginAberto`: opened from the login window (reads "Vandrel.ini"); otherwise from the main form, which
  // writes an audit row on the main connection `conexao`. An empty access code is a first definition: the
  // code typed (at least kTamanhoMinimoChave characters) is stored with the choice.
  TFormConfImpresNFCe(TConfiguracaoPrincipal &cfg, QString chaveAcesso, bool loginAberto, db::Connection *conexao,
                      QWidget *parent = nullptr);

  static constexpr int kTamanhoMinimoChave = 4;
  static QString chaveDaInstalacao();
  // The code in force: the one given, or the one a first definition stored.
  const QString &chaveAcesso() const { return m_chave; }

  static QStringList protocolos();
  static QString marcaDaPosicao(int posicao);
  static int posicaoDaMarca(const QString &marca);

  void btSearchPortsClick();
  // The port typed or chosen, given to the receipt-printer component: the box shows it as the component
  // keeps it, or the component's previous port when it refuses the text.
  void cbxPortaChange();
  posprinter::TFxPosPrinter *componente = &estacaoImpressao().FxPosPrinter;
  // A key typed into the access-code box: the text as it stands before the key decides.
  void edtChaveKeyPress();
  void btnConfirmarCClick();

  QButtonGroup *rgImpressora = nullptr;
  QComboBox *cbxModelo = nullptr, *cbxPorta = nullptr;
  QPushButton *btSearchPorts = nullptr, *btnConfirmarC = nullptr, *btnSairC = nullptr;
  QLineEdit *edtChave = nullptr;
  QLabel *lblPrimeiraChave = nullptr;  // shown on a first definition

protected:
  bool eventFilter(QObject *o, QEvent *e) override;

private:
  TConfiguracaoPrincipal &m_cfg;
  QString m_chave;
  bool m_loginAberto;
  db::Connection *m_conexao;
};
