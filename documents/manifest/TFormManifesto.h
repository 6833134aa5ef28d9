#pragma once
// "Manifestação do Destinatário e Download do XML": the company as recipient of notes other companies
// issued to its CNPJ. One key manifested by hand; the documents addressed to it found through the
// distribution service and each given "ciência" and downloaded (files in the month's folder, rows in
// `xml_Download`); the downloaded notes listed, reprinted, their key copied and XML opened. The
// authority's pacing is kept (its waits keep the window painted); a refused query ends its series and
// keeps the rows found.
#include <QDate>
#include <QDialog>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <vector>

#include "documents/manifest/ServicosManifesto.h"
#include "documents/manifest/XmlDownload.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;

struct PausasManifesto {
  int documento = 2500;    // after each document of a distribution answer
  int ciencia = 10500;     // between the rows of a ciência series
  int erro = 9000;         // after a row that failed
  int automatica = 1000;   // between automatic queries
  int arquivo = 300;       // between the saving attempts of one file
  int tentativasArquivo = 5;
};

struct PassoComponente {
  QString erro;  // said when the step fails
  std::function<bool()> configurar;
};

struct AmbienteManifesto {
  db::Connection* conexao = nullptr;
  QString pastaPrograma;
  std::function<QDate()> dataServidor;
  // The back-end's services; none (nullptr) when the login set none up.
  std::function<ServicosManifesto*()> servicos;
  // On the closed component's back-end the NF-e component is set up before a query series.
  std::vector<PassoComponente> prepararComponente;
  std::function<void(const QString& xml)> imprimirDanfe;
  std::function<void(const QString& texto)> copiar;  // the clipboard by default
  std::function<void(const QUrl&)> abrirUrl;         // the desktop's opener by default
  std::function<void(int ms)> esperar;               // a pause that keeps the window painted by default
  PausasManifesto pausas;
};

class TFormManifesto : public QDialog {
  Q_OBJECT
 public:
  TFormManifesto(QWidget* owner, AmbienteManifesto a);

  QTabWidget *PageControl1 = nullptr, *PageControl2 = nullptr;
  QLineEdit *EdtChaveAcesso = nullptr, *EdtJustificativa = nullptr, *EdtUltimaNSU = nullptr, *EdtMaximaNSU = nullptr,
            *EdtPesquisa = nullptr;
  QComboBox* cbxEvento = nullptr;
  QPushButton *btnEnviar = nullptr, *BitBtn2 = nullptr, *btnCiencia = nullptr, *btnDownload = nullptr,
              *BtnPesquisar = nullptr, *SpeedButton1 = nullptr, *BitBtn1 = nullptr;
  QCheckBox* tgsAutomatico = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QTableWidget *sGrid = nullptr, *DBGrid1 = nullptr;
  QDateEdit *dtInicial = nullptr, *dtFinal = nullptr;
  QLabel* lblTotal = nullptr;
  QPlainTextEdit *mmRetorno = nullptr, *MemoResp = nullptr, *WBResposta = nullptr, *memoRespWS = nullptr;
  QMenu *PopupGrid = nullptr, *PopupBaixadas = nullptr;
  QAction *Fazerdownloaddachaveselecionada1 = nullptr, *ReimprimirDanfe1 = nullptr, *CopiarachavedeAcesso1 = nullptr,
          *AbrirXML1 = nullptr;

  int contadorDownload = 0;
  int linha = 0;

  void btnEnviarClick();
  void BitBtn2Click();
  void btnCienciaClick();
  void Fazerdownloaddachaveselecionada1Click();
  void btnDownloadClick();
  void filtrarNotasBaixadas();
  void ReimprimirDanfe1Click();
  void CopiarachavedeAcesso1Click();
  void AbrirXML1Click();
  const std::vector<NotaBaixada>& notasBaixadas() const { return m_baixadas; }
  QString pastaDownload() const;
  QString pastaManifesto() const;

 private:
  void montarManifesto(QWidget* aba);
  void montarDownload(QWidget* aba);
  void montarBaixadas(QWidget* aba);
  void PageControl1Change(int aba);
  // One manifest event and, once accepted, the note's download.
  enum class Resultado { Baixado, Recusado, Falhou };  // Falhou: a step raised
  Resultado manifestarEBaixarXML(const QString& chave, int evento, const QString& justificativa, bool mensagens,
                            const QString& nsu, const QString& cnpjCpf, const QString& numero, Currency valor,
                            const QDate& emissao);
  // The note's XML read (no DTD, no entity) and written as the key's file, its presence checked a few
  // times; false when it could not be read or written.
  bool salvarXmlBaixado(const QString& chave, const QString& xml);
  void exibirXMLResposta(const QString& xml, const QString& empresa);
  void adicionarDocumento(const DocumentoDistribuido& d);
  void esperar(int ms);
  QString mesAno() const;
  AmbienteManifesto m_a;
  std::vector<NotaBaixada> m_baixadas;
};
