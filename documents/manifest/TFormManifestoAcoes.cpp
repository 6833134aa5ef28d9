// The window's work: the query series, the manifest and download of one key, the ciência series and
// the downloaded notes' tab.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

#include <libxml/tree.h>

#include "documents/manifest/TFormManifesto.h"
#include "platform/core/GravacaoArquivo.h"
#include "platform/crypto/XmlDocument.h"
#include "platform/ui/GridHelpers.h"
#include "platform/ui/MessageService.h"

namespace {

// Only an explicit Yes counts; whatever else the dialog returns is taken as a refusal.
bool perguntar(const QString& texto) {
  return ui::ask(texto, ui::captions::aviso(), ui::Icon::Confirmation, {ui::Button::Yes, ui::Button::No}, ui::Button::No) ==
         ui::Button::Yes;
}

void informar(const QString& texto) { ui::showMessage(texto, ui::captions::atencao(), ui::Icon::Information); }

// Works on a copy because remove changes the string in place. "12.345.678/0001-90" becomes
// "12345678000190".
QString digitos(const QString& t) { return QString(t).remove(QRegularExpression(QStringLiteral("\\D"))); }

// The XML indented for the answer view; as received when it cannot be read.
QString indentado(const QString& xml) {
  const quelvar::crypto::XmlDocument doc(xml.toUtf8());
  if (!doc.ok()) return xml;
  xmlChar* texto = nullptr;
  int tamanho = 0;
  // libxml2 allocates the buffer and reports its length in bytes. The text is copied into a
  // QString before xmlFree releases it, and the final 1 asks for indentation.
  xmlDocDumpFormatMemoryEnc(doc.get(), &texto, &tamanho, "UTF-8", 1);
  const QString r = QString::fromUtf8(reinterpret_cast<const char*>(texto), tamanho);
  xmlFree(texto);
  return r;
}

}  // namespace

// An answer without an XML declaration gets one naming UTF-8, the encoding it is then written in.
// temp.xml is overwritten by each answer, and a failure to write it is deliberately ignored so
// that the answer still appears on screen. The company line is appended to MemoResp, so callers
// set that box's text first.
void TFormManifesto::exibirXMLResposta(const QString& xml, const QString& empresa) {
  const QString comDeclaracao = xml.startsWith(QLatin1String("<?xml"))
                                    ? xml
                                    : QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + xml;
  (void)gravarArquivoInteiro(QDir(m_a.pastaPrograma).filePath(QStringLiteral("temp.xml")), comDeclaracao.toUtf8());
  WBResposta->setPlainText(indentado(comDeclaracao));
  if (!empresa.isEmpty()) MemoResp->appendPlainText(QStringLiteral("Empresa: ") + empresa);
}

void TFormManifesto::adicionarDocumento(const DocumentoDistribuido& d) {
  const int l = sGrid->rowCount();
  sGrid->insertRow(l);
  const QStringList c = {QString::number(l + 1), d.chave, d.emitente, d.cnpjCpf, d.chave.mid(25, 9),
                         d.emissao.toString(QStringLiteral("dd/MM/yyyy")), QString::number(d.nsu),
                         QString::number(d.valor.toDouble(), 'f', 2), d.saida ? QStringLiteral("Saída") : QStringLiteral("Entrada"),
                         d.situacao};
  for (int i = 0; i < c.size(); ++i) sGrid->setItem(l, i, new QTableWidgetItem(c[i]));
  // Making the new row current scrolls to it and, through currentCellChanged, updates linha. The
  // repaint shows it before the next blocking call.
  sGrid->setCurrentCell(l, 1);
  sGrid->repaint();
}

// Asks the distribution service for documents from the last NSU onwards, repeating until an answer
// has no more, the NSU stops advancing or the user declines to go on. EdtUltimaNSU carries the
// position from one query to the next, and found documents become rows of sGrid for
// btnCienciaClick to process. An exception ends the routine after its message, leaving the rows
// already added.
void TFormManifesto::BitBtn2Click() {
  if (!perguntar(QStringLiteral("A rotina de donwload de vários XML é demorada. Deseja prosseguir?"))) return;
  ServicosManifesto* s = m_a.servicos ? m_a.servicos() : nullptr;
  if (!s) return ui::warning(QStringLiteral("O envio de documentos fiscais não está configurado."), ui::captions::atencao());
  // The steps run in order and the first that fails stops everything with its own message, before
  // the grid is cleared, so earlier results survive a failed setup.
  if (s->componenteFechado())
    for (const PassoComponente& p : m_a.prepararComponente)
      if (!p.configurar()) return ui::error(p.erro, QStringLiteral("Entre en contato com a Vandrel Informática"));
  LimparStringGrid(sGrid);
  sGrid->setRowCount(0);
  btnCiencia->setEnabled(false);
  const bool automatico = tgsAutomatico->isChecked();
  int consultas = 0;
  try {
    for (;;) {
      ++consultas;
      // Kept from before the query, because the field is overwritten with the answer's NSU and the
      // loop needs both to see whether it advanced.
      const std::int64_t anterior = EdtUltimaNSU->text().toLongLong();
      const RespostaDistribuicao r = s->consultar(EdtUltimaNSU->text());
      // MemoResp is replaced first, since exibirXMLResposta appends the company to it.
      MemoResp->setPlainText(r.xml);
      memoRespWS->setPlainText(r.retornoWS);
      exibirXMLResposta(r.xml, r.empresa);
      // This field is the argument of the next query, so writing it back is what moves the series
      // forward. It also lets a later click resume from where this one stopped.
      EdtUltimaNSU->setText(QString::number(r.ultNSU));
      EdtMaximaNSU->setText(QString::number(r.maxNSU));
      EdtUltimaNSU->repaint();
      EdtMaximaNSU->repaint();
      // 138 is the service's status for documents found; any other status ends the series.
      const bool temMais = r.cStat == 138;
      if (temMais) {
        for (const QString& t : {QStringLiteral("Documento Localizado para o Destinatário"),
                                 QStringLiteral("Utilizar o número Último NSU: ") + QString::number(r.ultNSU),
                                 QStringLiteral("Para uma nova pesquisa."), QStringLiteral(" ")})
          mmRetorno->appendPlainText(t);
        for (int i = 0; i < r.documentos.size(); ++i) {
          ProgressBar1->setValue(i);
          // Documents without an access key get no row, as there would be nothing to manifest, but
          // the pause below still applies to them.
          if (!r.documentos[i].chave.isEmpty()) adicionarDocumento(r.documentos[i]);
          esperar(m_a.pausas.documento);
        }
      } else {
        for (const QString& t : {QStringLiteral("Nenhum Documento Localizado para o Destinatário"),
                                 QStringLiteral("Utilizar o número que esta no campo: Último NSU"),
                                 QStringLiteral("Para uma nova pesquisa (") + QString::number(r.ultNSU) + QStringLiteral(")."),
                                 QStringLiteral(" ")})
          mmRetorno->appendPlainText(t);
      }
      // An answer with more that does not move the last NSU would be asked again forever.
      if (!temMais || r.ultNSU <= anterior) {
        mmRetorno->setPlainText(QString::number(consultas) + QStringLiteral("Consultas Realizadas e não tem mais Documentos."));
        break;
      }
      mmRetorno->setPlainText(QStringLiteral("Faltam ") + QString::number(r.maxNSU - r.ultNSU) + QStringLiteral(" a serem baixados."));
      // With maxNSU 1000 and ultNSU 900, 100 remain and the user is asked before the next query;
      // with ultNSU 960 only 40 remain and the loop goes on without asking. Automatic mode
      // replaces the question with a short pause.
      if (r.maxNSU - r.ultNSU > 50) {
        const QString anote = QString::number(consultas) +
                              QStringLiteral("Consultas Realizadas e tem mais Documentos. Anote o numero da última NSU para a próxima vez.");
        if (automatico) {
          mmRetorno->setPlainText(anote);
          esperar(m_a.pausas.automatica);
        } else if (!perguntar(QStringLiteral("Baixados 50 documentos, deseja prosseguir e baixar mais 50?"))) {
          mmRetorno->setPlainText(anote);
          break;
        }
      }
      mmRetorno->setPlainText(QString::number(consultas) + QStringLiteral("Consultas Realizadas e tem mais Documentos."));
    }
  } catch (const std::exception& e) {
    ProgressBar1->setValue(0);
    return ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
  }
  ProgressBar1->setValue(0);
  // btnCienciaClick looks at the same checkbox and skips its own question, so automatic mode runs
  // from query to download unattended. In manual mode the button is enabled instead and the user
  // starts that step.
  if (automatico) return btnCienciaClick();
  btnCiencia->setEnabled(true);
  if (sGrid->rowCount() > 0)
    informar(QStringLiteral("Pesquisas das notas emitidas e retornadas pela SEFAZ realizada com sucesso. Click no botão Manifestar "
                            "Ciência para iniciar o download do(s) XML desses documentos encontrados."));
}

// The text is parsed only as a test, so an unreadable answer leaves no file. What gets written is
// the received text, not a reserialised copy, so the signed content is not reformatted. The key is
// reduced to digits for the file name.
bool TFormManifesto::salvarXmlBaixado(const QString& chave, const QString& xml) {
  const quelvar::crypto::XmlDocument doc(xml.toUtf8());
  if (!doc.ok()) return false;
  const QString arquivo = QDir(pastaDownload()).filePath(digitos(chave) + QStringLiteral(".xml"));
  // gravarArquivoInteiro returns an empty string on success and an error text otherwise. With the
  // default pauses, five failed attempts take about 1.5 seconds before false is returned.
  for (int i = 0; i < m_a.pausas.tentativasArquivo; ++i) {
    if (gravarArquivoInteiro(arquivo, xml.toUtf8()).isEmpty()) return true;
    esperar(m_a.pausas.arquivo);
  }
  return false;
}

// Sends the event, downloads the note, records the row and then saves the file, stopping at the
// first step that does not succeed. Recusado covers a negative answer or a file that could not be
// saved; Falhou is reserved for exceptions, and btnCienciaClick chooses its pause by that
// difference. With mensagens false no dialog opens and the outcome is left in mmRetorno for the
// caller to collect.
TFormManifesto::Resultado TFormManifesto::manifestarEBaixarXML(const QString& chave, int evento, const QString& justificativa, bool mensagens,
                                          const QString& nsu, const QString& cnpjCpf, const QString& numero, Currency valor,
                                          const QDate& emissao) {
  mmRetorno->clear();
  btnEnviar->setEnabled(false);
  QDir().mkpath(pastaManifesto());
  QDir().mkpath(pastaDownload());
  ServicosManifesto* s = m_a.servicos ? m_a.servicos() : nullptr;
  // Holds the authority's answer once it has arrived, so that if a later step raises, the catch
  // shows that answer rather than the exception's text.
  QString recebido;
  const auto erro = [&](const QString& texto) {
    if (mensagens) ui::error(texto, ui::captions::erro());
  };
  try {
    // Raised inside the try so that a missing service is reported by the same path as any other
    // failure and returns Falhou.
    if (!s) throw std::runtime_error("O envio de documentos fiscais não está configurado.");
    const RespostaManifesto m = s->manifestar(chave, evento, justificativa);
    recebido = m.texto;
    MemoResp->setPlainText(m.texto);
    memoRespWS->setPlainText(m.retornoWS);
    // 135 means the event was registered. 573 means it had been registered before, which is no
    // obstacle to the download, so a key already manifested can be fetched again.
    if (m.cStat != 135 && m.cStat != 573) {
      mmRetorno->setPlainText(m.texto);
      erro(QStringLiteral("Erro ao realizar o manifesto."));
      return Resultado::Recusado;
    }
    if (!s->componenteFechado() && m.cStat == 135 && mensagens)
      informar(QStringLiteral("Manifesto realizado com sucesso. Click no botão para fazer o download do XML."));
    const RespostaDownload d = s->baixar(chave);
    MemoResp->setPlainText(d.texto);
    memoRespWS->setPlainText(d.retornoWS);
    if (d.cStat != 138 || d.xmlNota.isEmpty()) {
      // the NF-e component's "nothing found" (137) is not reported
      if (s->componenteFechado() || d.cStat != 137) erro(QStringLiteral("Erro ao fazer o download do XML."));
      return Resultado::Recusado;
    }
    // An empty nsu, as sent for a key typed by hand, means no row is recorded. The row goes in
    // before the file: if the database raises, no file is written, and if the file fails, the row
    // is already there.
    if (!nsu.isEmpty())
      gravarXmlDownload(*m_a.conexao, {nsu.toLongLong(), digitos(cnpjCpf), chave, numero, valor, emissao, d.xmlNota, {}});
    if (!salvarXmlBaixado(chave, d.xmlNota)) {
      mmRetorno->setPlainText(QStringLiteral("Não foi possível gravar o XML da chave ") + chave + QStringLiteral(" em ") + pastaDownload());
      erro(QStringLiteral("Erro ao fazer o download do XML."));
      return Resultado::Recusado;
    }
    if (mensagens) {
      informar(QStringLiteral("Manifesto e download realizados com sucesso. Click no botão para abrir a pasta de destino."));
      m_a.abrirUrl(QUrl::fromLocalFile(pastaDownload()));
    } else {
      // Counts only the downloads of a silent series; the series resets it at its start.
      ++contadorDownload;
      mmRetorno->appendPlainText(QStringLiteral("Contador: ") + QString::number(contadorDownload) +
                                 QStringLiteral(". Download da chave: ") + chave + QStringLiteral(" realizado."));
    }
    return Resultado::Baixado;
  } catch (const std::exception& e) {
    mmRetorno->setPlainText(recebido.isEmpty() ? QString::fromUtf8(e.what()) : recebido);
    erro(QStringLiteral("Erro ao realizar o manifesto."));
    return Resultado::Falhou;
  }
}

// Walks the rows of sGrid, sending ciência and downloading each note, with a pause after each one
// to respect the authority's pacing. The note's data is read back from the cell texts, so the
// formats here must match those adicionarDocumento writes.
void TFormManifesto::btnCienciaClick() {
  const bool automatico = tgsAutomatico->isChecked();
  if (!automatico && !perguntar(QStringLiteral("A rotina de manifesto de ciência de vários XML é demorada. Deseja prosseguir?")))
    return;
  contadorDownload = 0;
  if (sGrid->rowCount() == 0) return;
  ProgressBar1->setRange(0, sGrid->rowCount());
  ProgressBar1->setValue(0);
  QString resumo;
  for (int l = 0; l < sGrid->rowCount(); ++l) {
    ProgressBar1->setValue(l + 1);
    const auto celula = [&](int c) { return sGrid->item(l, c) ? sGrid->item(l, c)->text() : QString(); };
    // A row without a key is passed over at once, without the pause.
    if (celula(1).isEmpty()) continue;
    sGrid->setCurrentCell(l, 1);
    const QDate emissao = QDate::fromString(celula(5), QStringLiteral("dd/MM/yyyy"));
    bool valorOk = false;
    const double valor = celula(7).toDouble(&valorOk);
    // The && order matters: a row whose date or value cannot be read is not manifested at all. It
    // then takes the error pause, as does a row that raised, while a refused one counts as
    // processed and takes the normal pause.
    const bool ok = emissao.isValid() && valorOk &&
                    manifestarEBaixarXML(celula(1), 1, QStringLiteral("Download do xml pelo erp"), false, celula(6), celula(3),
                                         celula(4), Currency::fromDouble(valor), emissao) != Resultado::Falhou;
    // Gathered row by row because manifestarEBaixarXML clears mmRetorno on each call.
    resumo += mmRetorno->toPlainText() + QLatin1Char('\n');
    esperar(ok ? m_a.pausas.ciencia : m_a.pausas.erro);
  }
  mmRetorno->setPlainText(resumo.trimmed());
  if (!automatico)
    informar(QStringLiteral("Manifesto e download realizados com sucesso. Click no botão Download XML para abrir a pasta de destino."));
  ProgressBar1->setValue(0);
  // Reloads the third tab's list so that the rows just recorded appear, within its current
  // filters.
  filtrarNotasBaixadas();
}

// Does for one row what the series does for all, but with dialogs. The range check is needed
// because linha is 0 even when the grid is empty. Event 1 is ciência.
void TFormManifesto::Fazerdownloaddachaveselecionada1Click() {
  contadorDownload = 0;
  if (linha < 0 || linha >= sGrid->rowCount()) return;
  const auto celula = [&](int c) { return sGrid->item(linha, c) ? sGrid->item(linha, c)->text() : QString(); };
  if (celula(1).isEmpty()) return;
  const QDate emissao = QDate::fromString(celula(5), QStringLiteral("dd/MM/yyyy"));
  // Success is told only for a note downloaded and saved; a refusal has said so already.
  if (manifestarEBaixarXML(celula(1), 1, QStringLiteral("Download do xml pelo erp"), true, celula(6), celula(3), celula(4),
                           Currency::fromDouble(celula(7).toDouble()), emissao) != Resultado::Baixado)
    return;
  informar(QStringLiteral("Manifesto e download realizados com sucesso. Aguarde pelo menos um minuto para baixar o próximo XML para "
                          "não correr o risco da SEFAZ bloquear seu acesso por uma hora."));
}

// Sends the chosen event for a typed key. Nothing goes out without an event and a full key, and
// entry 3 of the list also needs a justification; one made only of spaces counts as missing.
void TFormManifesto::btnEnviarClick() {
  const int evento = cbxEvento->currentIndex();
  if (evento < 0 || EdtChaveAcesso->text().size() < 44)
    return ui::warning(QStringLiteral("O campo tipo de evento e chave de acesso são obrigatórios para fazer o manifesto."),
                       ui::captions::atencao());
  if (evento == 3 && EdtJustificativa->text().trimmed().isEmpty())
    return ui::warning(QStringLiteral("O campo justificativa é obrigatório para esse evento."), ui::captions::atencao());
  contadorDownload = 0;
  manifestarEBaixarXML(EdtChaveAcesso->text(), evento, EdtJustificativa->text(), true, {}, {}, {}, Currency(),
                       m_a.dataServidor ? m_a.dataServidor() : QDate::currentDate());
  // manifestarEBaixarXML disables this button when it starts and does not enable it on return, so
  // the caller does so here whatever the result.
  btnEnviar->setEnabled(true);
}

void TFormManifesto::filtrarNotasBaixadas() {
  try {
    // The leading :: selects the free function; without it the name would resolve to this method,
    // which takes no arguments. If the query raises, the assignment does not happen and the
    // previous list and grid stay as they were.
    m_baixadas = ::filtrarNotasBaixadas(*m_a.conexao, dtInicial->date(), dtFinal->date(), EdtPesquisa->text());
  } catch (const std::exception& e) {
    return ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
  }
  DBGrid1->setRowCount(int(m_baixadas.size()));
  for (int l = 0; l < int(m_baixadas.size()); ++l) {
    const NotaBaixada& n = m_baixadas[size_t(l)];
    // The last column shows only the first 60 characters of the XML; the full text stays in
    // m_baixadas, where the popup actions read it. setItem hands each item to the grid, which
    // deletes the one it replaces.
    const QStringList c = {QString::number(n.nsu), n.numero, n.chave, QString::number(n.valor.toDouble(), 'f', 2),
                           n.emissao.toString(QStringLiteral("dd/MM/yyyy")), n.emitente, n.cnpjCpf, n.arquivo.left(60)};
    for (int i = 0; i < c.size(); ++i) DBGrid1->setItem(l, i, new QTableWidgetItem(c[i]));
  }
  // Gives the popup actions a current row right after loading, so they work before the user has
  // clicked one.
  if (!m_baixadas.empty()) DBGrid1->setCurrentCell(0, 0);
  lblTotal->setText(QStringLiteral("Listados -> ") + QString::number(m_baixadas.size()));
}

// currentRow is -1 when no row is current, so the index is checked before m_baixadas is read; the
// two actions below do the same.
void TFormManifesto::ReimprimirDanfe1Click() {
  const int l = DBGrid1->currentRow();
  if (l < 0 || l >= int(m_baixadas.size())) return;
  if (!m_a.imprimirDanfe) return ui::warning(QStringLiteral("A impressão do DANFE não está disponível."), ui::captions::atencao());
  m_a.imprimirDanfe(m_baixadas[size_t(l)].arquivo);
}

void TFormManifesto::CopiarachavedeAcesso1Click() {
  const int l = DBGrid1->currentRow();
  if (l >= 0 && l < int(m_baixadas.size())) m_a.copiar(m_baixadas[size_t(l)].chave);
}

// The stored XML is parsed before anything is written, so an unreadable one gives a message naming
// its key and leaves the temporary file alone. Each opening overwrites the same xml_temp.xml, so
// that file holds only the last note opened.
void TFormManifesto::AbrirXML1Click() {
  const int l = DBGrid1->currentRow();
  if (l < 0 || l >= int(m_baixadas.size())) return;
  const NotaBaixada& n = m_baixadas[size_t(l)];
  const quelvar::crypto::XmlDocument doc(n.arquivo.toUtf8());
  if (!doc.ok())
    return ui::error(QStringLiteral("O XML da chave ") + n.chave + QStringLiteral(" não pôde ser lido: ") + doc.error(),
                     ui::captions::erro());
  const QString pasta = QDir(m_a.pastaPrograma).filePath(QStringLiteral("Nota Fiscal Eletrônica/XML"));
  QDir().mkpath(pasta);
  const QString arquivo = QDir(pasta).filePath(QStringLiteral("xml_temp.xml"));
  if (const QString erro = gravarArquivoInteiro(arquivo, n.arquivo.toUtf8()); !erro.isEmpty())
    return ui::error(erro, ui::captions::erro());
  m_a.abrirUrl(QUrl::fromLocalFile(arquivo));
}
