// The export of the listed period's authorised XML, each cancelled note with its cancellation and
// the period's correction letters: to a folder beside the program, or packed as a ZIP, uploaded to
// the company's FTP folder and its download address e-mailed to the accountant.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QHash>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <deque>
#include <limits>

#include "documents/issued/NFeEmitidas.h"
#include "documents/issued/TFrmConsultaNFe.h"
#include "domain/neg/NEGFtp.h"
#include "nfe/model/NoXml.h"
#include "platform/archive/ArquivoZip.h"
#include "platform/core/GravacaoArquivo.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageService.h"

namespace {

// Keeps only the digits, so a formatted number can serve in a file name: "1.234" gives "1234".
// Leading zeros stay.
QString soDigitos(const QString& t) {
  QString r;
  for (const QChar c : t)
    if (c.isDigit()) r += c;
  return r;
}

void simples(const QString& texto) { ui::showMessage(texto, QCoreApplication::applicationName()); }

// Only tests that the text parses; the parsed document is dropped and the original text is what
// gets written. The argument qual completes the message, as in "XML da nota 12 ilegível".
bool legivel(const QString& xml, const QString& qual) {
  QString erro;
  if (TDocumentoXml::Ler(xml, erro)) return true;
  ui::error(QStringLiteral("XML %1 ilegível: %2").arg(qual, erro), ui::captions::erro());
  return false;
}

// A letter's file beside its note's: "0000001-cce-2.xml" for the second letter of note 0000001.
QString nomeDaCarta(const NotaEmitida& carta, const QHash<QString, QString>& nomeDaChave) {
  // The name the note got in this same export comes first, so that letter and note sort together.
  // It is missing when the note itself was not exported.
  QString nota = nomeDaChave.value(carta.chave);
  // Positions 26 to 34 of the access key hold the note's number. "000000123" becomes 123 and then
  // "0000123"; a number longer than seven digits is kept whole.
  if (nota.isEmpty()) nota = QString::number(carta.chave.mid(25, 9).toLongLong()).rightJustified(7, QLatin1Char('0'));
  // The sequence is read from the letter's own XML, so "<nSeqEvento>2" ends in "-cce-2"; without
  // that tag the digits of the row's number take its place.
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("<nSeqEvento>\\s*(\\d+)")).match(carta.xml);
  return nota + QStringLiteral("-cce-") + (m.hasMatch() ? m.captured(1) : soDigitos(carta.numero));
}

}  // namespace

QString TFrmConsultaNFe::pastaExportacao() const { return QDir(m_a.pastaPrograma).filePath(QStringLiteral("Envio de XML")); }

// From 1 to 31 January 2024 this gives "01a31-01-2024". Only the last date shows month and year.
// The text names the ZIP and is also passed to the upload, so it must stay valid in a file name.
QString TFrmConsultaNFe::textoPeriodo() const {
  return DateTimePicker1->date().toString(QStringLiteral("dd")) + QLatin1Char('a') +
         DateTimePicker2->date().toString(QStringLiteral("dd-MM-yyyy"));
}

// What counts is that the folder is gone, not what removeRecursively returned. After one second it
// looks up to five times with four seconds between, so a folder that stays is reported after about
// 17 seconds.
bool TFrmConsultaNFe::excluirPastaExportacao() {
  const QString pasta = pastaExportacao();
  const auto esperar = m_a.esperar ? m_a.esperar : [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
  QDir(pasta).removeRecursively();
  esperar(1000);
  for (int i = 0; i < 5; ++i) {
    if (!QDir(pasta).exists()) return true;
    if (i < 4) esperar(4000);
  }
  ui::warning(QStringLiteral("Não foi possível apagar a pasta: ") + pasta, ui::captions::atencao());
  return false;
}

// Queries the database again with the window's current filters instead of using the listed rows,
// so a filter changed since the listing counts here. Names and texts are gathered first and
// written last; the folder must already exist, which both callers see to.
bool TFrmConsultaNFe::salvarXmlsDoPeriodo() {
  NotasEmitidas r;
  try {
    r = Vnd_NFeEmitidas(*m_a.conexao, filtroAtual());
  } catch (const db::DbError& e) {
    ui::error(e.databaseText(), ui::captions::erro());
    return false;
  }
  // The off-line box counts only when the model combo is not on its first entry.
  const bool offLine = CkbOffLIne->isChecked() && cbxModeloNota->currentIndex() != 0;
  // Every note read before any is written: an unreadable one names itself and nothing is written.
  std::vector<std::pair<QString, const NotaEmitida*>> arquivos;
  QSet<QString> nomes;
  // A cancelled note goes with its cancellation, and the period's letters with them: the accountant
  // must not book a cancelled note as valid.
  std::deque<NotaEmitida> cancelamentos;
  QHash<QString, QString> nomeDaChave;
  for (const NotaEmitida& n : r.linhas) {
    // A note without protocol is not authorised, and one without XML has nothing to write; both
    // are passed over without a message.
    if (n.protocolo.isEmpty() || n.xml.isEmpty()) continue;
    if (offLine && n.tipoEmissao != QStringLiteral("Contingência off-line")) continue;
    if (!legivel(n.xml, QStringLiteral("da nota ") + n.numero)) return false;
    // One number in both models: the second keeps its own file.
    QString nome = soDigitos(n.numero);
    // If note 12 exists in both models and the NFC-e comes second, the files are "12.xml" and
    // "12-65.xml".
    if (nomes.contains(nome)) nome += QLatin1Char('-') + soDigitos(n.modelo);
    nomes.insert(nome);
    arquivos.emplace_back(nome + QStringLiteral(".xml"), &n);
    // The final name is stored, suffix included, so the letters of the second note follow "12-65"
    // and not "12".
    nomeDaChave.insert(n.chave.trimmed(), nome);
    // A cancelled note whose cancellation XML is empty is still exported, just without the second
    // file.
    if (!n.cancelada() || n.xmlCancelamento.trimmed().isEmpty()) continue;
    if (!legivel(n.xmlCancelamento, QStringLiteral("do cancelamento da nota ") + n.numero)) return false;
    // The write loop reads only the xml field, so the cancellation travels as a copy of the note
    // with that field replaced. The deque matters: adding at its end leaves earlier elements in
    // place, while a growing vector would break the pointers kept in arquivos.
    NotaEmitida& evento = cancelamentos.emplace_back(n);
    evento.xml = n.xmlCancelamento;
    arquivos.emplace_back(nome + QStringLiteral("-cancelamento.xml"), &evento);
  }
  std::vector<NotaEmitida> cartas;
  try {
    // Letters are left out when only off-line notes are exported.
    if (!offLine) cartas = cartasCorrecaoDaExportacao(*m_a.conexao, filtroAtual());
  } catch (const db::DbError& e) {
    ui::error(e.databaseText(), ui::captions::erro());
    return false;
  }
  for (const NotaEmitida& c : cartas) {
    if (!legivel(c.xml, QStringLiteral("da carta de correção ") + c.numero)) return false;
    QString nome = nomeDaCarta(c, nomeDaChave);
    if (nomes.contains(nome)) nome += QLatin1Char('-') + soDigitos(c.numero);
    nomes.insert(nome);
    arquivos.emplace_back(nome + QStringLiteral(".xml"), &c);
  }
  // The pointers lead into r, cancelamentos and cartas, which must stay unchanged until this loop
  // ends. A failed write stops it, and the files written before stay in the folder.
  for (const auto& [nome, n] : arquivos) {
    if (const QString erro = gravarArquivoInteiro(QDir(pastaExportacao()).filePath(nome), n->xml.toUtf8()); !erro.isEmpty()) {
      ui::error(erro, ui::captions::erro());
      return false;
    }
  }
  return true;
}

void TFrmConsultaNFe::SalvarosXMLdasnotasfiscaislistadasviaemail1Click() {
  const QString pasta = pastaExportacao();
  // The removal runs only after a Yes. With No the old files stay and the new ones are written
  // among them; if the removal fails, nothing is exported.
  if (QDir(pasta).exists() &&
      ui::ask(QStringLiteral("Deseja excluir o conteúdo da pasta recipiente?"), ui::captions::confirmacao(), ui::Icon::Confirmation,
              {ui::Button::Yes, ui::Button::No}) == ui::Button::Yes &&
      !excluirPastaExportacao())
    return;
  QDir().mkpath(pasta);
  Label43->setText(QStringLiteral("Lendo os arquivos XML. Aguarde!"));
  const bool salvos = salvarXmlsDoPeriodo();
  // Set back before the result is tested, so the label is right after a failure too.
  Label43->setText(QStringLiteral("Status do serviço"));
  if (!salvos) return;
  if (ui::ask(QStringLiteral("Arquivo salvo com sucesso!\nDeseja abrir a pasta recipiente?"), ui::captions::confirmacao(),
              ui::Icon::Confirmation, {ui::Button::Yes, ui::Button::No}) == ui::Button::Yes)
    m_a.abrirUrl(QUrl::fromLocalFile(pasta + QLatin1Char('/')));
}

// Runs in strict order: folder removed, address asked, XML written, ZIP packed, upload, then the
// e-mail with the link. Each step needs the one before, and a failure up to the upload ends the
// method.
void TFrmConsultaNFe::EnviarXMLemitidosparaosetorfidscal1Click() {
  const QString pasta = pastaExportacao();
  // No question here, unlike the plain saving: the folder is what gets packed, and old files in it
  // would go to the accountant as well.
  if (QDir(pasta).exists() && !excluirPastaExportacao()) return;
  QString contador;
  try {
    contador = emailContabilista(*m_a.conexao);
  } catch (const db::DbError& e) {
    return ui::error(e.databaseText(), ui::captions::erro());
  }
  // The accountant's registered address is only the prompt's first value, and the user may type
  // another. No value at all means the prompt was cancelled.
  const std::optional<QString> destino =
      ui::inputQuery(QStringLiteral("Exportação de XML via E-mail"),
                     QStringLiteral("Digite o email para o qual deseja enviar os arquivos.\nExemplo: ") + m_a.emailExemplo, contador);
  if (!destino) return simples(QStringLiteral("Operação Cancelada !"));
  if (linhas().empty()) return;
  Label43->setText(QStringLiteral("Excluindo arquivos antigos. Aguarde!"));
  QDir().mkpath(pasta);
  Label43->setText(QStringLiteral("Lendo os arquivos XML. Aguarde!"));
  // Its destructor sets the label back on whichever return ends the method, so the later exits
  // need not do it.
  struct Status {
    QLabel* l;
    ~Status() { l->setText(QStringLiteral("Status do serviço")); }
  } status{Label43};
  if (!salvarXmlsDoPeriodo()) return;
  Label43->setText(QStringLiteral("Compactando os arquivos. Aguarde!"));
  const QString periodo = textoPeriodo();
  // The ZIP lies in the same folder as the XML, so opening that folder at the end shows both.
  const QString arquivo = QDir(pasta).filePath(periodo + QStringLiteral(".zip"));
  try {
    compactarPastaZip(pasta, arquivo);
  } catch (const std::exception& e) {
    return simples(QStringLiteral("Erro na operação\r") + QString::fromUtf8(e.what()));
  }
  ui::information(QStringLiteral("Arquivos compactados com sucesso, clique no botão OK para enviar via email."), ui::captions::aviso());
  if (!QFile::exists(arquivo)) return simples(QStringLiteral("Ocorreu algum erro ao gerar o arquivo compactado!"));
  Label43->setText(QStringLiteral("Enviando os arquivos para o ftp. Aguarde!"));
  QString link;
  try {
    TClienteFtp ftp(m_a.ftp);
    ftp.progresso = [this](qint64 enviados, qint64 total) {
      constexpr qint64 kMaximo = std::numeric_limits<int>::max();
      // QProgressBar takes int. For 5,000,000,000 bytes the division gives 2, the scale is 3 and
      // the maximum 1,666,666,666; up to 2,147,483,647 bytes the scale is 1. Both values are
      // divided alike, so the proportion holds.
      const qint64 escala = total > kMaximo ? total / kMaximo + 1 : 1;  // a file past 2 GB in larger steps
      Gauge1->setMaximum(int(total / escala));
      Gauge1->setValue(int(enviados / escala));
      // Draws at once instead of waiting for the event loop to come round.
      Gauge1->repaint();
    };
    link = TNegFtp::UploadXml(*m_a.conexao, ftp, arquivo, soDigitos(m_a.cnpjEmitente), periodo, m_a.enderecoDownload);
  } catch (const ErroFtp& e) {
    // The folder stays for another try; nothing is e-mailed.
    return ui::error(e.texto(), ui::captions::erro());
  } catch (const db::DbError& e) {
    return ui::error(e.databaseText(), ui::captions::erro());
  }
  Gauge1->setValue(0);
  // Without a link there is nothing to send, and the method goes straight to the question about
  // the folder.
  if (!link.isEmpty()) {
    Label43->setText(QStringLiteral("Enviando o email. Aguarde!"));
    if (enviarEmailXML(TipoEmailXML::Periodo, arquivo, link, *destino))
      ui::information(QStringLiteral("Arquivo(s) enviado(s) com sucesso."), ui::captions::aviso());
    else
      ui::information(QStringLiteral("Ocorreu algum problema ao enviar o(s) arquivo(s) via email."), ui::captions::aviso());
  }
  if (ui::ask(QStringLiteral("Deseja abrir a pasta recipiente?"), ui::captions::confirmacao(), ui::Icon::Confirmation,
              {ui::Button::Yes, ui::Button::No}) == ui::Button::Yes)
    m_a.abrirUrl(QUrl::fromLocalFile(pasta + QLatin1Char('/')));
}
