/*
 * Takes a service note whose header is already saved through writing, signing, validating, sending
 * and polling, and settles it in one of three ways. executarEnvio drives the run:
 * notaServicoFelxDocs builds the RPS and the component, enviarNFSe signs and sends the batch, and
 * acompanhar polls for the NFS-e. The outcome in m_fim chooses between completing the sale,
 * keeping it pending and deleting the header. m_protocolo is shared by these steps: once it is
 * filled, no failure may lead to the deletion.
 */
#include "emission/servicenote/TEnviaNFs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

#include "emission/servicenote/EnvioServico.h"
#include "emission/state/EstadoEmissao.h"
#include "emission/state/IJanelaEmissao.h"
#include "platform/nfseutil/NFSeUtil.h"
#include "platform/nfseutil/RespostaNFSe.h"
#include "platform/ui/MessageService.h"

namespace {

// Files are named after the note's number: digits only, or nothing is written.
void gravar(const QString& caminho, const QString& texto) { gravarArquivoServico(caminho, texto); }

}  // namespace

TEnviaNFs::TEnviaNFs(AmbienteNFs ambiente) : m_a(std::move(ambiente)) {
  if (!m_a.componente) m_a.componente = [] { return nfseutil::CoUtil::Create(); };
}

TEnviaNFs::~TEnviaNFs() = default;

QString TEnviaNFs::mensagemPendente(const QString& numero, const QString& protocolo, bool consultaNaProxima) {
  // All three values go into one arg call, so a percent sign inside the protocol is not taken for
  // a place marker. Without a protocol the bracketed part is left out whole.
  return QStringLiteral("O município recebeu o lote da NFS-e de número %1%2, mas não confirmou a emissão. O lançamento "
                        "ficou pendente com o lote assinado, %3; esse número não será usado em outra nota.")
      .arg(numero, protocolo.isEmpty() ? QString() : QStringLiteral(" (protocolo ") + protocolo + QLatin1Char(')'),
           consultaNaProxima ? QStringLiteral("e será consultado de novo no próximo login e antes da próxima NFS-e")
                             : QStringLiteral("para ser consultado depois"));
}

// The path given must hold %1, which becomes the month's folder; paths without a month are built
// from pastaDoPrograma directly.
QString TEnviaNFs::pasta(const QString& relativa) const {
  return QDir(m_a.pastaDoPrograma).filePath(relativa.arg(m_a.estado->pastaDoMes()));
}

QString TEnviaNFs::pendente() const {
  return QDir(pastaPendentesNFSe(m_a.pastaDoPrograma)).filePath(m_a.numeroDaNota);
}

bool TEnviaNFs::executarEnvio() {
  EstadoEmissao& e = *m_a.estado;
  e.notaAutorizada = false;
  e.notaPendente = false;
  e.totalErrosValidacao = 0;
  // Until the sending says otherwise the header may go: a bad number, or a false from
  // notaServicoFelxDocs, leaves Desfazer standing and ends in Deletar_NF.
  m_fim = Fim::Desfazer;
  try {
    // The number becomes part of file names, so only 1 to 15 digits pass: 000123 does, while an
    // empty text or 12/3 throws before a file is written.
    if (!QRegularExpression(QStringLiteral("^\\d{1,15}$")).match(m_a.numeroDaNota).hasMatch())
      throw std::runtime_error("número da nota inválido: " + m_a.numeroDaNota.toStdString());
    if (notaServicoFelxDocs()) m_fim = enviarNFSe();
  } catch (const std::exception& ex) {
    if (m_a.janela) {
      m_a.janela->informar(QStringLiteral("Processo interrompido"));
      m_a.janela->adicionarErro(QString::fromUtf8(ex.what()));
      m_a.janela->mostrarRelatorio();
    }
    // An exception after the batch was received still leaves the municipality holding it.
    if (m_fim != Fim::Pendente) m_fim = m_protocolo.isEmpty() ? Fim::Desfazer : Fim::Pendente;
  }
  m_stil.reset();
  if (m_fim == Fim::Emitida) {
    // Phase 2 runs outside the try above, so an exception from it goes to the caller, with
    // notaAutorizada already true.
    e.notaAutorizada = true;
    // A failed phase 2 tells its own message; the issued NFS-e still counts.
    if (m_a.gravacao->salvarNotaFiscal_Fase2() && m_a.janela) {
      m_a.janela->informar(QStringLiteral("Processo finalizado"));
      m_a.janela->marcarEtapa(EtapaEmissao::GravacaoBanco);
    }
    return true;
  }
  if (m_a.janela) m_a.janela->mostrarRelatorio();
  if (m_fim == Fim::Pendente) {
    e.notaPendente = true;
    const bool gravada = gravarPendente();
    ui::warning(mensagemPendente(m_a.numeroDaNota, m_protocolo, true) +
                    (gravada ? QStringLiteral(" A venda foi gravada; falta apenas o número da NFS-e.") : QString()),
                ui::captions::aviso());
  } else {
    m_a.gravacao->Deletar_NF();
  }
  return false;
}

bool TEnviaNFs::notaServicoFelxDocs() {
  EstadoEmissao& e = *m_a.estado;
  e.totalErrosValidacao = 0;
  try {
    NotaServicoTela nota = m_a.nota();
    nota.namespaceAbrasf = m_a.cfg.namespaceAbrasf;
    const QString documento = rpsProprio(nota);
    gravar(pasta(QStringLiteral("Nota Fiscal de Servico/RPS/%1/")) + m_a.numeroDaNota + QStringLiteral(".xml"), documento);
    gravar(QDir(m_a.pastaDoPrograma).filePath(QStringLiteral("Nota Fiscal Eletrônica/XML/xml_temp.xml")), documento);
    m_xmlRps = rpsParaLote(documento);
    m_stil = m_a.componente();
    // The factory may return null; it is asked once more before the run gives up.
    if (!m_stil) m_stil = m_a.componente();
    if (!m_stil) throw std::runtime_error("componente de NFS-e não criado");
  } catch (const std::exception&) {
    e.totalErrosValidacao = 1;
    ui::error(QStringLiteral("Erro ao criar o xml. Método: notaServicoFlexDocs"), ui::captions::erro());
    if (m_a.janela) m_a.janela->informar(QStringLiteral("Processo interrompido"));
    return false;
  }
  return true;
}

TEnviaNFs::Fim TEnviaNFs::falhar(const QString& informacao, const QString& linha, Fim fim) {
  if (m_a.janela) {
    m_a.janela->informar(informacao);
    m_a.janela->adicionarErro(linha);
    m_a.janela->mostrarRelatorio();
  }
  return fim;
}

TEnviaNFs::Fim TEnviaNFs::enviarNFSe() {
  if (m_a.janela)
    m_a.janela->legendaConsulta(
        QStringLiteral("Aguardando resposta do Web Service do município................................................"));
  const ConfiguracaoServico& c = m_a.cfg;
  NFSe_Util_Interface& util = *m_stil;
  const QString interrompido = QStringLiteral("Processo interrompido");
  // The batch wraps the RPS that notaServicoFelxDocs left in m_xmlRps; numeroLoteRPS goes into it
  // and into the pending record, so both name the same batch.
  const QString lote = loteRpsProprio(m_xmlRps, m_a.numeroLoteRPS, c.cnpjEmitente, c.imEmitente, c.namespaceAbrasf);
  gravar(pasta(QStringLiteral("Nota Fiscal de Servico/Lote/%1/")) + m_a.numeroDaNota + QStringLiteral(".xml"), lote);
  QDir().mkpath(pasta(QStringLiteral("Nota Fiscal de Servico/RespostaWS/%1")));
  QString msg, assinado;
  const int assinatura = util.AssinaXmlNFSe(lote, QStringLiteral("LoteRps"), QStringLiteral("id"), c.certificadoDigital, msg, assinado);
  if (!assinado.isEmpty())
    gravar(QDir(m_a.pastaDoPrograma).filePath(QStringLiteral("Nota Fiscal Eletrônica/XML/xml_temp.xml")), assinado);
  // The batch is sent only further down, so a signing result other than 5300 or a validation
  // result other than 5501 ends in Desfazer and the header is deleted.
  if (assinatura != 5300) return falhar(interrompido, msg, Fim::Desfazer);
  if (m_a.janela) m_a.janela->marcarEtapa(EtapaEmissao::Assinatura);
  int erros = 0;
  QString listaErros;
  if (util.ValidaXmlNFSe(assinado, c.cdMunicipioDoEmitente, msg, erros, listaErros) != 5501)
    return falhar(interrompido, msg + listaErros, Fim::Desfazer);
  if (m_a.janela) m_a.janela->marcarEtapa(EtapaEmissao::Validacao);
  QString protocolo, erro, enviado, resposta, recebimento;
  const int envio = util.EnviaLoteRps(c.cdMunicipioDoEmitente, c.certificadoDigital, c.vAmbienteNFs, 0, assinado,
                                      c.cnpjEmitente, c.proxyHost, c.proxyUsuario, c.proxySenha, msg, protocolo, erro,
                                      enviado, resposta, recebimento);
  // The protocol is stored before the files are written: if guardarPendente throws, the filled
  // m_protocolo makes executarEnvio choose Pendente instead of deleting a note the municipality
  // holds.
  if (envio == 5000 && !protocolo.isEmpty()) {
    m_protocolo = protocolo;
    guardarPendente(assinado);
  }
  if (envio != 5000 || !erro.trimmed().isEmpty()) {
    // Only a request that never left, or a refusal without protocol, is certainly not at the municipality.
    const bool talvez = envio == 5014 || !m_protocolo.isEmpty();
    // Result 5014 leaves m_protocolo empty, so the record is written now with an empty Protocolo
    // line. Result 5000 with a protocol and an error text was already recorded above and also ends
    // pending; everything else in this branch ends in Desfazer.
    if (talvez && m_protocolo.isEmpty()) guardarPendente(assinado);
    return falhar(interrompido, msg + QLatin1Char('\r') + erro, talvez ? Fim::Pendente : Fim::Desfazer);
  }
  if (m_a.janela) m_a.janela->marcarEtapa(EtapaEmissao::Transmissao);
  return acompanhar(util, assinado);
}

TEnviaNFs::Fim TEnviaNFs::acompanhar(NFSe_Util_Interface& util, const QString& assinado) {
  const ConfiguracaoServico& c = m_a.cfg;
  const QString finalizado = QStringLiteral("Processo finalizado");
  QString situacao, erro, msg, enviado, resposta;
  util.ConsultaSituacaoLoteRps(c.cdMunicipioDoEmitente, c.certificadoDigital, c.vAmbienteNFs, 0, assinado, c.cnpjEmitente,
                               c.imEmitente, m_protocolo, c.proxyHost, c.proxyUsuario, c.proxySenha, situacao, erro, msg,
                               enviado, resposta);
  // Only 2 and 4 lead to the polling. Any other situation, an empty one included, leaves the note
  // pending, because the batch has already been sent.
  if (situacao != QLatin1String("2") && situacao != QLatin1String("4"))
    return falhar(finalizado, erro.isEmpty() ? msg : erro, Fim::Pendente);
  int codigo = 0;
  // codigo starts at 0, so the query runs at least once unless tentativas is below 1. The wait
  // follows each failed query, the last included: 60 tries of 8000 ms make 480 seconds, or 8
  // minutes, besides the calls themselves. Without esperar the queries follow one another with no
  // pause.
  for (int tentativa = 1; codigo != 5000; ++tentativa) {
    if (tentativa > m_a.tentativas) {
      falhar(finalizado, msg + QLatin1Char(' ') + erro, Fim::Pendente);
      ui::warning(QStringLiteral("Após 60 tentativas, o servidor do município não confirmou o processamento dessa NFS-e."),
                  ui::captions::aviso());
      return Fim::Pendente;
    }
    codigo = util.ConsultaLoteRps(c.cdMunicipioDoEmitente, c.certificadoDigital, c.vAmbienteNFs, 0, assinado, c.cnpjEmitente,
                                  c.imEmitente, m_protocolo, c.proxyHost, c.proxyUsuario, c.proxySenha, msg, erro, resposta);
    if (codigo != 5000 && m_a.esperar) m_a.esperar(m_a.intervaloMs);
  }
  // Result 5000 ends the loop, but an error text beside it still keeps the note pending and its
  // files in place.
  if (!erro.trimmed().isEmpty()) return falhar(finalizado, erro, Fim::Pendente);
  if (m_a.janela) m_a.janela->marcarEtapa(EtapaEmissao::Retorno);
  EstadoEmissao& e = *m_a.estado;
  gravar(pasta(QStringLiteral("Nota Fiscal de Servico/RespostaWS/%1/")) + m_a.numeroDaNota + QStringLiteral(".xml"), resposta);
  e.chaveAcessoNF = nfseutil::campo(resposta, QStringLiteral("Numero"), QStringLiteral("InfNfse")).trimmed();
  e.protocoloNF = nfseutil::campo(resposta, QStringLiteral("CodigoVerificacao"), QStringLiteral("InfNfse")).trimmed();
  e.xmlAutorizadoNF = resposta;
  // The pending files go last: if writing the answer throws, they are still there for the later
  // consultation.
  QFile::remove(pendente() + QStringLiteral(".xml"));
  QFile::remove(pendente() + QStringLiteral(".txt"));
  return Fim::Emitida;
}

// The signed batch and its protocol, for the consultation that settles the note later.
void TEnviaNFs::guardarPendente(const QString& assinado) {
  // Kept in memory before the first write, so gravarPendente has the batch for xmlAutorizadoNF
  // even when that write throws.
  m_assinado = assinado;
  gravar(pendente() + QStringLiteral(".xml"), assinado);
  gravarRegistro(false);
}

void TEnviaNFs::gravarRegistro(bool vendaGravada) {
  // The whole file is rewritten each time, so the second call, after the sale is saved, turns
  // VendaGravada=N into S. Mes names the month's folder under which this run's files lie.
  gravar(pendente() + QStringLiteral(".txt"),
         QStringLiteral("Protocolo=") + m_protocolo + QStringLiteral("\r\nLote=") + QString::number(m_a.numeroLoteRPS) +
             QStringLiteral("\r\nMes=") + m_a.estado->pastaDoMes() + QStringLiteral("\r\nVendaGravada=") +
             (vendaGravada ? QStringLiteral("S") : QStringLiteral("N")) + QStringLiteral("\r\n"));
}

// The municipality holds the batch and nearly always issues it: the sale is saved as a normal one
// (items, receivables, cash), without the NFS-e number, which the consultation fills in later.
bool TEnviaNFs::gravarPendente() {
  EstadoEmissao& e = *m_a.estado;
  e.chaveAcessoNF.clear();
  e.protocoloNF.clear();
  e.xmlAutorizadoNF = m_assinado;
  try {
    // Phase 1 saved the header before the run, so only phase 2 is left. A false or an exception
    // from it leaves VendaGravada=N in the record.
    if (!m_a.gravacao->salvarNotaFiscal_Fase2()) return false;  // phase 2 told its own failure
    gravarRegistro(true);
    return true;
  } catch (const std::exception& ex) {
    // The record stays as it was: the header of phase 1 is settled alone.
    if (m_a.janela) m_a.janela->adicionarErro(QString::fromUtf8(ex.what()));
    return false;
  }
}
