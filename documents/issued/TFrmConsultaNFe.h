#pragma once
// "Consulta de NF-e e NFC-e emitidas pelo sistema": the NF-e and NFC-e of a period (or of one number)
// with their counters; from the selected row the summary tab, the reprint, the access key copied, the
// XML opened or e-mailed to its recipient, the off-line NFC-e still without protocol sent again, and one
// whose XML is empty made again from its sale. Nothing here writes to the database but those two.
#include <QDate>
#include <QDialog>
#include <QUrl>

#include <functional>
#include <map>

#include "documents/issued/EmailXML.h"
#include "documents/issued/NFeEmitidas.h"
#include "documents/issued/RegeracaoNFCe.h"
#include "domain/neg/ClienteFtp.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class ModeloNotasEmitidas;
class TFxMail;

struct AmbienteConsultaNFe {
  db::Connection* conexao = nullptr;
  QString pastaPrograma;
  std::function<QDate()> hoje;
  // The silent right test, then the supervisor's release with that caption; true when granted.
  std::function<bool(const QString& codigo, const QString& titulo)> liberar;
  // An NF-e's DANFE, its PDF kept in the recipient's (cdPessoa) folder.
  std::function<void(const QString& xml, int cdPessoa)> imprimirDanfe;
  std::function<void(const QString& xml)> imprimirDanfce;  // asks receipt printer or A4
  // The correction letter's report of that event document; unset: not available in this version.
  std::function<void(const QString& xml, const QString& numero)> imprimirCartaCorrecao;
  std::function<void(const QString& texto)> copiar;  // the clipboard by default
  std::function<void(const QUrl&)> abrirUrl;         // the desktop's opener by default
  QString hostPortalNFe = QStringLiteral("www.nfe.fazenda.gov.br");
  ContaEmail conta;
  DadosEmailXML email;
  // The stored off-line NFC-e sent again; true when the authority took it.
  std::function<bool(const QString& xml, const QString& chave, int cdPessoa)> carregarNFCeOffLine;
  std::function<void()> limparNotaAtual;  // the main form's number, key and protocol cleared
  // The regeneration of an off-line NFC-e from its sale: the main form's counter (none: not available)
  // and what the authority says of a key.
  std::function<BalcaoRegeracao*()> balcao;
  std::function<SituacaoChave(const QString& chave)> consultarChave;
  // The period's export: the company's FTP account, the issuer's CNPJ, the download server's address
  // ("http://host/Arquivos/XML/"), the prompt's example address, and the pauses while the old
  // folder goes (real ones unless replaced).
  TConfiguracaoFtp ftp;
  QString cnpjEmitente, enderecoDownload, emailExemplo;
  std::function<void(int ms)> esperar;
};

class TFrmConsultaNFe : public QDialog {
  Q_OBJECT
 public:
  TFrmConsultaNFe(QWidget* owner, AmbienteConsultaNFe a);
  ~TFrmConsultaNFe() override;

  QTabWidget* PageControl1 = nullptr;
  QLineEdit* EdtPesquisa = nullptr;
  QPushButton *BtnPesquisar = nullptr, *SpeedButton2 = nullptr, *Label5 = nullptr;
  QDateEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
  QComboBox* cbxModeloNota = nullptr;
  QCheckBox *ckCanceladas = nullptr, *ckbCCe = nullptr, *CkbOffLIne = nullptr, *ckbProtocolo = nullptr;
  QLabel *LblNota = nullptr, *LblAutorizadas = nullptr, *LblTotal = nullptr, *Label43 = nullptr;
  QTableView* DBGrid1 = nullptr;
  QProgressBar* Gauge1 = nullptr;  // the export's upload
  QMenu* PopupMenu1 = nullptr;
  QAction *ReimprimirDanfe1 = nullptr, *CopiarChavedeAcesso1 = nullptr, *AbrirXML1 = nullptr,
          *ReenviarXMLporEmail1 = nullptr, *ReenviarSEFAZ = nullptr,
          *GerarxmlNFCecongingnciaoffline1 = nullptr, *EnviarXMLemitidosparaosetorfidscal1 = nullptr,
          *SalvarosXMLdasnotasfiscaislistadasviaemail1 = nullptr;
  std::map<QString, QLineEdit*> resumo;  // the summary's boxes by name

  int vCCe = 0;
  void consultarNotas();
  void carregarResumoDaNota();
  void ReimprimirDanfe1Click();
  void CopiarChavedeAcesso1Click();
  void AbrirXML1Click();
  void ReenviarXMLporEmail1Click();
  void ReenviarSEFAZClick();
  void GerarxmlNFCecongingnciaoffline1Click();
  void SalvarosXMLdasnotasfiscaislistadasviaemail1Click();
  void EnviarXMLemitidosparaosetorfidscal1Click();
  QString pastaExportacao() const;
  // True only once the server took the message.
  bool enviarEmailXML(TipoEmailXML tipo, const QString& arquivo, const QString& link, const QString& emailDestinatario);
  const std::vector<NotaEmitida>& linhas() const;

 private:
  void montarFiltros(QWidget* aba);
  void montarResumo(QWidget* aba);
  void montarMenu();
  const NotaEmitida* atual() const;
  // The row's XML written as "xml_temp.xml" in the XML folder; empty path when it could not be.
  QString salvarXmlTemp(const NotaEmitida& n);
  void aoMudarData(QDateEdit* d);
  void aoMudarCaixas();
  FiltroNFeEmitidas filtroAtual() const;
  // The old export folder gone, its absence checked a few times; false (said) when it stays.
  bool excluirPastaExportacao();
  // The listed period's authorised XML written into the export folder; false (said) when one cannot be read.
  bool salvarXmlsDoPeriodo();
  QString textoPeriodo() const;
  AmbienteConsultaNFe m_a;
  ModeloNotasEmitidas* m_modelo = nullptr;
  TFxMail* m_mail = nullptr;
};
