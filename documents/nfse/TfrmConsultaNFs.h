#pragma once
// "Consulta de NFS-e emitidas pelo sistema": the NFS-e issued in a month, filtered by number,
// cancelled ones or takers outside the company's municipality; from a row the stored XML is opened,
// the municipality's portal is opened, and (but for the SIAM customer) the NFS-e is cancelled at the
// municipality. Nothing here writes to the database.
#include <QDate>
#include <QDialog>
#include <QUrl>

#include <functional>

#include "documents/nfse/NFSeEmitidas.h"

class QAction;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

struct CancelamentoNFSe {
  int codigo = 0;  // 5000 when the municipality answered as asked
  QString mensagem, alerta, xmlResposta;
  QString protocolo;  // the municipality's protocol of the cancellation, where its answer gives one
};

// The cancellation at the municipality with its messages: the answer's XML kept in the month's
// "Cancelamentos" folder under the number's digits; true when the municipality cancelled it, its answer
// (protocol read from the XML when the caller gave none) in `resposta`.
bool cancelarNFSeNaPrefeitura(const std::function<CancelamentoNFSe(const QString&)>& cancelar, const QString& numero,
                              const QString& pastaPrograma, const QDate& hoje, CancelamentoNFSe* resposta = nullptr);
// The protocol an answer to a cancellation carries (empty when it has none).
QString protocoloDoCancelamentoNFSe(const QString& xml);

struct AmbienteConsultaNFs {
  db::Connection* conexao = nullptr;
  QString pastaPrograma;
  QString empresa;                      // the installation's company key
  QString clienteSiam;                  // the company key of the customer on the SIAM portal
  QString portalSiam, portalWebiss;     // the portals' addresses
  QString provedorNFSe;                 // "NENHUM": the program's own RPS path
  QString cdMunicipioDoEmitente;
  std::function<QDate()> dataServidor;
  // The system's handler by default; false when nothing on the machine opens it (no desktop launcher).
  std::function<bool(const QUrl&)> abrirUrl;
  // The cancellation at the municipality of that NFS-e number; a failing call throws.
  std::function<CancelamentoNFSe(const QString& numero)> cancelar;
};

class TfrmConsultaNFs : public QDialog {
  Q_OBJECT
 public:
  TfrmConsultaNFs(QWidget* owner, AmbienteConsultaNFs a);

  QDateEdit* DateTimePicker1 = nullptr;
  QLineEdit* edtNumero = nullptr;
  QPushButton *BtnPesquisar = nullptr, *Label5 = nullptr;
  QCheckBox *CkCanceladas = nullptr, *CkForaUF = nullptr;
  QLabel *lblTotal = nullptr, *lblPortal = nullptr;
  QTableWidget* SgDados = nullptr;
  QAction *AbrirXML1 = nullptr, *CancelamentodeNota1 = nullptr;

  void carregarNotas();
  void AbrirXML1Click();
  void CancelamentodeNota1Click();

 private:
  bool siam() const;
  void lerRegistro(const RegistroNFSeEmitida& r);
  void abrirPortal();
  void cancelarNFSe(const QString& numero);
  AmbienteConsultaNFs m_a;
};
