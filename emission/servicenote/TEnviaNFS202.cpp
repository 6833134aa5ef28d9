/*
 * Issues one service note through the NFS-e component and saves the sale around it. executarEnvio
 * clears the flags and catches what enviarNFSe throws; enviarNFSe reserves the number, reads the
 * screen, sends, and then follows the result kept in m_envio. An issued NFS-e is written to files
 * and saved in two phases, a pending one goes through gravarPendente, and a refused one is only
 * reported. The reservation must come before the screen is turned into the RPS, because the batch
 * number names the note, the RPS and its files.
 */
#include "emission/servicenote/TEnviaNFS202.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

#include "emission/servicenote/EnvioServico.h"
#include "emission/state/EstadoEmissao.h"
#include "emission/state/IJanelaEmissao.h"
#include "platform/ui/MessageService.h"

void TEnviaNFS202::gravar(const QString& relativo, const QString& texto) const {
  // Only the literal %1 is replaced, by the month's folder; a path without it, such as the one of
  // xml_temp.xml, passes unchanged.
  const QString caminho = QDir(m_a.pastaDoPrograma).filePath(QString(relativo).replace(QStringLiteral("%1"), m_a.estado->pastaDoMes()));
  gravarArquivoServico(caminho, texto);
}

void TEnviaNFS202::falhar(const QString& linha) {
  if (!m_a.janela) return;
  m_a.janela->informar(QStringLiteral("Processo interrompido"));
  m_a.janela->adicionarErro(linha);
  m_a.janela->mostrarRelatorio();
}

bool TEnviaNFS202::executarEnvio() {
  EstadoEmissao& e = *m_a.estado;
  e.notaAutorizada = false;
  e.notaPendente = false;
  bool emitida = false;
  try {
    emitida = enviarNFSe();
  } catch (const std::exception& ex) {
    // An exception after the component has answered does not undo the issue, so the result in
    // m_envio decides, and the caller still gets true when a file or the save failed.
    emitida = m_envio.resultado == ResultadoEnvioNFSe::Emitido;
    falhar(QString::fromUtf8(ex.what()));
    if (!m_envio.xmlRps.isEmpty()) {
      // A second failure is swallowed here: let out of this handler, it would skip the message
      // below and leave notaAutorizada false.
      try {
        gravar(QStringLiteral("Nota Fiscal de Servico/xml_temp.xml"), m_envio.xmlRps);
      } catch (const std::exception&) {
      }
    }
    if (emitida)
      ui::error(QStringLiteral("A NFS-e número %1 (código de verificação %2) foi emitida, mas não foi salva: %3")
                    .arg(m_envio.numero, m_envio.codigoVerificacao, QString::fromUtf8(ex.what())),
                ui::captions::erro());
  }
  e.notaAutorizada = emitida;
  return emitida;
}

bool TEnviaNFS202::enviarNFSe() {
  EstadoEmissao& e = *m_a.estado;
  const int lote = m_a.gravacao->reservarNumeroRps();
  if (lote <= 0) {
    falhar(QStringLiteral("Não foi possível reservar o número do RPS."));
    return false;
  }
  *m_a.numeroDaNota = QStringLiteral("%1").arg(lote, 5, 10, QLatin1Char('0'));
  e.numeroLoteRPS = lote;
  RpsServicoTela tela = m_a.tela();
  tela.numeroLoteRPS = lote;
  // Batch 42 is note 00042; five digits are a minimum, so 123456 stays whole.
  tela.nota.numeroDaNota = *m_a.numeroDaNota;
  if (m_a.janela) {
    m_a.janela->marcarEtapa(EtapaEmissao::Validacao);
    m_a.janela->marcarEtapa(EtapaEmissao::Assinatura);
  }
  m_envio = m_a.componente->EnviarSincrono([&](quelvar::nfse::TNFSe& rps) { preencherRpsServico(tela, rps); },
                                           QString::number(lote));
  if (!m_envio.xmlRps.isEmpty()) gravar(QStringLiteral("Nota Fiscal de Servico/xml_temp.xml"), m_envio.xmlRps);
  if (m_envio.resultado != ResultadoEnvioNFSe::Emitido) {
    falhar(m_envio.mensagem);
    if (m_envio.resultado == ResultadoEnvioNFSe::Pendente) {
      // Set before gravarPendente, whose file writes stand outside its try: if one throws, the
      // note still counts as pending.
      e.notaPendente = true;
      const bool gravada = gravarPendente(lote);
      ui::warning(TEnviaNFs::mensagemPendente(*m_a.numeroDaNota, m_envio.protocolo, true) +
                      (gravada ? QStringLiteral(" A venda foi gravada; falta apenas o número da NFS-e.") : QString()),
                  ui::captions::aviso());
    }
    return false;
  }
  if (m_a.janela) {
    m_a.janela->marcarEtapa(EtapaEmissao::Transmissao);
    m_a.janela->marcarEtapa(EtapaEmissao::Retorno);
  }
  e.chaveAcessoNF = *m_a.numeroDaNota;
  e.protocoloNF = m_envio.codigoVerificacao;
  e.xmlAutorizadoNF = m_envio.xmlNFSe;
  // The municipality's answer is kept before the save; a file that cannot be written stops neither.
  QString erroArquivo;
  try {
    gravar(QStringLiteral("Nota Fiscal de Servico/Lote/%1/") + *m_a.numeroDaNota + QStringLiteral(".xml"), m_envio.xmlNFSe);
    gravar(QStringLiteral("Nota Fiscal de Servico/RPS/%1/") + *m_a.numeroDaNota + QStringLiteral(".xml"), m_envio.xmlNFSe);
  } catch (const std::exception& ex) {
    erroArquivo = QString::fromUtf8(ex.what());
  }
  // No phase 1 means no saved sale, so it throws and executarEnvio names the issued NFS-e; a false
  // from phase 2 only leaves out the final step, and the note still counts as issued.
  if (!m_a.gravacao->salvarNotaFiscal_Fase1())
    throw std::runtime_error("a fase 1 da gravação não foi concluída");
  if (m_a.gravacao->salvarNotaFiscal_Fase2() && m_a.janela) {
    m_a.janela->informar(QStringLiteral("Processo finalizado"));
    m_a.janela->marcarEtapa(EtapaEmissao::GravacaoBanco);
  }
  if (!erroArquivo.isEmpty()) throw std::runtime_error(erroArquivo.toStdString());
  return true;
}

// The municipality may issue the RPS: the sale is saved as a whole, without the verification code, and
// the RPS kept for the consultation by its number that completes it.
bool TEnviaNFS202::gravarPendente(int lote) {
  EstadoEmissao& e = *m_a.estado;
  const QString base = pastaPendentesProvedor(m_a.pastaDoPrograma) + QLatin1Char('/') + *m_a.numeroDaNota;
  const auto registro = [&](bool gravada) {
    gravarArquivoServico(base + QStringLiteral(".txt"),
                         QStringLiteral("Protocolo=") + m_envio.protocolo + QStringLiteral("\r\nLote=") + QString::number(lote) +
                             QStringLiteral("\r\nRps=") + QString::number(lote) + QStringLiteral("\r\nSerie=1\r\nMes=") +
                             e.pastaDoMes() + QStringLiteral("\r\nVendaGravada=") + (gravada ? QStringLiteral("S") : QStringLiteral("N")) +
                             QStringLiteral("\r\n"));
  };
  // RPS and record are on disk before the save, with VendaGravada=N; only after both phases is the
  // record rewritten with S. A save that fails or throws thus leaves N behind.
  gravarArquivoServico(base + QStringLiteral(".xml"), m_envio.xmlRps);
  registro(false);
  e.chaveAcessoNF = *m_a.numeroDaNota;
  e.protocoloNF.clear();
  e.xmlAutorizadoNF = m_envio.xmlRps;
  try {
    if (!m_a.gravacao->salvarNotaFiscal_Fase1() || !m_a.gravacao->salvarNotaFiscal_Fase2()) return false;
  } catch (const std::exception& ex) {
    falhar(QString::fromUtf8(ex.what()));
    return false;
  }
  registro(true);
  return true;
}
