// The actions of the issued-note list on its selected row.
#include <QDateEdit>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include "documents/issued/TFrmConsultaNFe.h"
#include "nfe/model/NoXml.h"
#include "platform/core/GravacaoArquivo.h"
#include "platform/mail/TFxMail.h"
#include "platform/ui/MessageService.h"

namespace {

const QString kNaoReimprime = QStringLiteral("A opção de reimpressão não funciona para notas fiscais canceladas ou denegadas.");

}  // namespace

// Reprints the selected row by its kind: the correction letter's report or the DANFE for model 55,
// the DANFCE for the other model. The right is asked before the note's state is looked at, so a
// refused user is told nothing here about the note.
void TFrmConsultaNFe::ReimprimirDanfe1Click() {
  const NotaEmitida* n = atual();
  if (!n) return;
  if (m_a.liberar && !m_a.liberar(QStringLiteral("513"), QStringLiteral("Reimpressão de DANF"))) return;
  const bool bloqueada = n->situacao == QLatin1String("Denegada") || n->cancelada();
  // The print callbacks may throw; what they throw ends here as an error message instead of
  // leaving the method.
  try {
    if (n->modelo == QLatin1String("55")) {
      if (bloqueada) return ui::warning(kNaoReimprime, ui::captions::atencao());
      // With vCCe set, the row's xml is handed over as an event document, so it must go to the
      // letter's report and never on to imprimirDanfe, which expects a note.
      if (vCCe) {
        if (!m_a.imprimirCartaCorrecao)
          return ui::information(QStringLiteral("A impressão da carta de correção não está disponível nesta versão do Quelvar.\n"
                                                "Nada foi feito."),
                                 ui::captions::aviso());
        return m_a.imprimirCartaCorrecao(n->xml, n->numero);
      }
      if (m_a.imprimirDanfe) m_a.imprimirDanfe(n->xml, n->cdPessoa);
      return;
    }
    // Here the empty XML is tested before the blocked state, so a cancelled NFC-e without XML ends
    // silently, while one with XML gets the warning.
    if (n->xml.isEmpty()) return;
    if (bloqueada) return ui::warning(kNaoReimprime, ui::captions::atencao());
    if (m_a.imprimirDanfce) m_a.imprimirDanfce(n->xml);
  } catch (const std::exception& e) {
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
  }
}

void TFrmConsultaNFe::CopiarChavedeAcesso1Click() {
  if (const NotaEmitida* n = atual()) m_a.copiar(n->chave);
}

// The text is parsed first, so an unreadable document never replaces the file on disk. The name is
// fixed: each call writes over the file of the one before, and a caller must use the path before
// another row is saved. The caller only tests for an empty path, since the error has already been
// shown here.
QString TFrmConsultaNFe::salvarXmlTemp(const NotaEmitida& n) {
  QString erro;
  if (!TDocumentoXml::Ler(n.xml, erro)) {
    if (n.xml.trimmed().isEmpty()) erro = QStringLiteral("documento vazio");
    ui::error(QStringLiteral("XML da nota %1 ilegível: %2").arg(n.numero, erro), ui::captions::erro());
    return {};
  }
  const QString pasta = QDir(m_a.pastaPrograma).filePath(QStringLiteral("Nota Fiscal Eletrônica/XML"));
  const QString caminho = QDir(pasta).filePath(QStringLiteral("xml_temp.xml"));
  QDir().mkpath(pasta);
  // An empty string from gravarArquivoInteiro means success; otherwise it is the message to show.
  if (const QString erro = gravarArquivoInteiro(caminho, n.xml.toUtf8()); !erro.isEmpty()) {
    ui::error(erro, ui::captions::erro());
    return {};
  }
  return caminho;
}

void TFrmConsultaNFe::AbrirXML1Click() {
  const NotaEmitida* n = atual();
  if (!n) return;
  const QString caminho = salvarXmlTemp(*n);
  // fromLocalFile turns the plain path, which has spaces and an accent in its folder name, into a
  // proper file URL.
  if (!caminho.isEmpty()) m_a.abrirUrl(QUrl::fromLocalFile(caminho));
}

void TFrmConsultaNFe::ReenviarXMLporEmail1Click() {
  const NotaEmitida* n = atual();
  if (!n) return;
  const QString caminho = salvarXmlTemp(*n);
  if (caminho.isEmpty()) return;
  QString destino;
  try {
    // The row's own note: an NF-e and an NFC-e may share the number.
    destino = emailDestinatarioDaNota(*m_a.conexao, n->numero, n->modelo);
  } catch (const std::exception& e) {
    return ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
  }
  // A note without a registered address still comes this far; enviarEmailXML is where an empty one
  // is refused with a message.
  enviarEmailXML(TipoEmailXML::Nota, caminho, QString(), destino);
}

// Turns the mailer's signals into a plain true or false: the message is composed, handed to
// m_mail, and a local event loop runs until enviado or falhou quits it. Both the single note and
// the period's export come through here.
bool TFrmConsultaNFe::enviarEmailXML(TipoEmailXML tipo, const QString& arquivo, const QString& link, const QString& emailDestinatario) {
  if (emailDestinatario.trimmed().isEmpty()) {
    ui::information(QStringLiteral("Email não cadastrado ou não informado."), ui::captions::aviso());
    return false;
  }
  const NotaEmitida* n = atual();
  MensagemEmail m;
  try {
    // The selected row gives only the note's number, and the period's export may run with no row
    // selected, hence the empty string.
    m = mensagemEmailXML(m_a.email, tipo, arquivo, link, emailDestinatario.trimmed(), n ? n->numero : QString(), DateTimePicker1->date());
  } catch (const std::exception& e) {
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
    return false;
  }
  // The window stays painted while the message travels; success is told once the server took it.
  QEventLoop espera;
  QString motivo;
  bool enviado = false;
  const auto ok = connect(m_mail, &TFxMail::enviado, &espera, [&] {
    enviado = true;
    espera.quit();
  });
  const auto falha = connect(m_mail, &TFxMail::falhou, &espera, [&](const QString& t) {
    motivo = t;
    espera.quit();
  });
  setCursor(Qt::WaitCursor);
  m_mail->enviar(m_a.conta, m);
  espera.exec();
  unsetCursor();
  // The lambdas hold references to this call's locals, so both connections go before it ends and
  // the next send meets only its own pair.
  disconnect(ok);
  disconnect(falha);
  if (enviado) ui::information(QStringLiteral("Email enviado com sucesso."), ui::captions::aviso());
  else ui::error(QStringLiteral("Não foi possível enviar o e-mail: ") + motivo, ui::captions::erro());
  return enviado;
}

void TFrmConsultaNFe::ReenviarSEFAZClick() {
  // The rows copied first: the sending changes what a refresh would list.
  const std::vector<NotaEmitida> notas = linhas();
  for (const NotaEmitida& n : notas) {
    // Only model 65 rows without a protocol are sent; one that has it was already taken.
    if (!n.protocolo.isEmpty() || n.modelo != QLatin1String("65")) continue;
    if (m_a.carregarNFCeOffLine) m_a.carregarNFCeOffLine(n.xml, n.chave, n.cdPessoa);
  }
  consultarNotas();
  if (m_a.limparNotaAtual) m_a.limparNotaAtual();
  // The message says that the pass ended, not that each note was accepted; the refreshed list
  // shows that.
  ui::showMessage(QStringLiteral("Processo de envio de NFC-e finalizado."), ui::captions::atencao(), ui::Icon::Information);
}

void TFrmConsultaNFe::GerarxmlNFCecongingnciaoffline1Click() {
  const NotaEmitida* atualNaLista = atual();
  if (!atualNaLista) return;
  const NotaEmitida n = *atualNaLista;  // the refresh below replaces the rows
  // Without a counter a null pointer is passed on. The list is read again whatever gerar did,
  // because the regeneration may have changed the row.
  RegeracaoNFCe({m_a.conexao, m_a.pastaPrograma, m_a.balcao ? m_a.balcao() : nullptr, m_a.consultarChave, m_a.carregarNFCeOffLine})
      .gerar(n);
  consultarNotas();
}
