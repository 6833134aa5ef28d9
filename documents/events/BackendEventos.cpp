/*
 * Sends fiscal-document events (cancellation, correction letter, voiding of a number range) and
 * consults a note's state, through either of two components behind the BackendEventos interface.
 * Fechado calls a CoUtil object with everything passed as arguments; ComponenteNFe drives a TFxNFe
 * that it shares with its owner, so it switches the document model for each call and restores it
 * afterwards. Both reduce their answers to RespostaEvento or SituacaoNota, and both consultations
 * go through lerSituacao. The factories near the end choose the implementation.
 */
#include "documents/events/BackendEventos.h"

#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

#include "dfe/validators/FusoHorario.h"
#include "documents/events/DestinoEvento.h"
#include "nfe/component/FxNFe.h"
#include "nfe/component/NotasFiscais.h"
#include "nfe/component/WebServicesNFe.h"
#include "platform/nfeutil/ConexaoNFeUtil.h"
#include "platform/nfeutil/NFeUtil.h"

namespace {

// Returns the text of the first <nome> element, trimmed. The element must have no attributes or
// children, and entities are left undecoded. Absent and empty elements both give empty text. nome
// goes into the pattern unescaped, so pass plain tag names only.
QString campo(const QString& xml, const QString& nome) {
  const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(nome));
  const QRegularExpressionMatch m = re.match(xml);
  return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// The consultation's answer read: the note's own protocol and every event it lists as registered.
SituacaoNota lerSituacao(int cStat, const QString& mensagem, const QString& resposta) {
  SituacaoNota s;
  s.cStat = cStat;
  s.mensagem = mensagem;
  const qsizetype prot = resposta.indexOf(QStringLiteral("<protNFe"));
  // The search is confined to the protNFe block, because events in the same answer carry an nProt
  // of their own.
  if (prot >= 0) s.protocoloAutorizacao = campo(resposta.mid(prot, resposta.indexOf(QStringLiteral("</protNFe>"), prot) - prot),
                                               QStringLiteral("nProt"));
  for (qsizetype de = resposta.indexOf(QStringLiteral("<procEventoNFe")); de >= 0;
       de = resposta.indexOf(QStringLiteral("<procEventoNFe"), de + 1)) {
    const QString fim = QStringLiteral("</procEventoNFe>");
    const qsizetype ate = resposta.indexOf(fim, de);
    // A block without its end stops the scan; the events read before it are kept.
    if (ate < 0) break;
    const QString proc = resposta.mid(de, ate + fim.size() - de);
    const qsizetype ret = proc.indexOf(QStringLiteral("<retEvento"));
    if (ret < 0) continue;
    // campo takes the first match, so reading starts at retEvento; otherwise the fields of the
    // event as sent, which come earlier, would be taken for the authority's answer.
    const QString r = proc.mid(ret);
    EventoDaNota e;
    e.tipo = campo(r, QStringLiteral("tpEvento"));
    e.sequencia = campo(r, QStringLiteral("nSeqEvento")).toInt();
    e.cStat = campo(r, QStringLiteral("cStat")).toInt();
    // Only these statuses count as registered. enviar tests the same three, so keep the two lists
    // in step.
    if (e.cStat != 135 && e.cStat != 136 && e.cStat != 155) continue;
    e.protocolo = campo(r, QStringLiteral("nProt"));
    e.dhRegistro = campo(r, QStringLiteral("dhRegEvento"));
    e.xml = proc;
    // The cancellation is also copied to fields of its own. If several are listed, the last one
    // stays.
    if (e.tipo == QLatin1String("110111")) {
      s.protocoloCancelamento = e.protocolo;
      s.xmlCancelamento = proc;
    }
    s.eventos.push_back(e);
  }
  return s;
}

int numero(const QString& texto) {
  bool ok = false;
  const int n = texto.trimmed().toInt(&ok);
  // Raises instead of defaulting to 0, so a mistyped year or number never reaches the service as a
  // valid-looking range.
  if (!ok) throw std::runtime_error("valor não numérico: " + texto.toStdString());
  return n;
}

// Characters 21 and 22 of the access key hold the document model, after state (2), year and month
// (4) and CNPJ (14). A key too short for them counts as not 65.
bool nfceDaChave(const QString& chave) { return chave.mid(20, 2) == QLatin1String("65"); }

// Backend over the closed component. It keeps only the configuration: each call creates its own
// CoUtil object and passes the certificate and proxy again, so no state carries over from one call
// to the next.
class Fechado : public BackendEventos {
 public:
  explicit Fechado(ConfiguracaoEventos cfg) : m_cfg(std::move(cfg)) {}
  bool componenteFechado() const override { return true; }

  RespostaEvento cancelar(bool nfce, const QString& chave, const QString& protocolo, const QString& justificativa) override {
    const DestinoEvento d = destino(EventoFiscal::Cancelamento, nfce);
    RespostaEvento r;
    QString enviado, retorno;
    const auto util = CoUtil::Create();
    r.cStat = util->EnviarEventoCancelamento(d.sigla, d.ambiente, m_cfg.certificado, QStringLiteral("4.00"), chave, protocolo,
                                             justificativa, dataHoraDoEvento(m_cfg.vEstado), m_cfg.proxyHost,
                                             m_cfg.proxyUsuario, m_cfg.proxySenha, enviado, retorno, r.mensagem, r.protocolo,
                                             r.xml);
    // For these two statuses the cancellation is looked up with the text filled in by the first
    // call. If the lookup answers 135, its protocol and XML replace those of r, while cStat and
    // the message stay as first received, so callers still see 573 or 420.
    if (r.cStat == 573 || r.cStat == 420) {
      QString msg, prot, xml;
      if (CoUtil::Create()->ConsultarCancelamento(d.sigla, enviado, m_cfg.certificado, m_cfg.proxyHost, m_cfg.proxyUsuario,
                                                  m_cfg.proxySenha, msg, prot, xml) == 135) {
        r.protocolo = prot;
        r.xml = xml;
      }
    }
    return r;
  }

  SituacaoNota consultar(const QString& chave) override {
    // No model is passed in, so it is read from the key, and the destination is the one used for
    // cancellation.
    const DestinoEvento d = destino(EventoFiscal::Cancelamento, nfceDaChave(chave));
    QString msg, motivo, resposta;
    const int c = CoUtil::Create()->ConsultaNFe2G(d.sigla, 1, m_cfg.certificado, QStringLiteral("4.00"), chave,
                                                  m_cfg.proxyHost, msg, motivo, resposta);
    return lerSituacao(c, msg, resposta);
  }

  RespostaEvento inutilizar(const QString& ano, const QString& modelo, const QString& serie, const QString& inicial,
                            const QString& final, const QString& justificativa) override {
    const DestinoEvento d = destino(EventoFiscal::Inutilizacao, modelo.trimmed() == QLatin1String("65"));
    RespostaEvento r;
    r.cStat = CoUtil::Create()->InutilizarNumeracao(d.sigla, d.ambiente, m_cfg.certificado, QStringLiteral("4.00"), m_cfg.cUF,
                                                    ano, m_cfg.cnpjEmitente, modelo, serie, inicial, final, justificativa,
                                                    m_cfg.proxyHost, m_cfg.proxyUsuario, m_cfg.proxySenha, r.mensagem, r.xml);
    // This call hands back no protocol of its own, so it is read from the returned XML and is
    // empty when the XML has none.
    r.protocolo = campo(r.xml, QStringLiteral("nProt"));
    return r;
  }

  RespostaEvento cartaCorrecao(const QString& chave, const QString& correcao, int indicadorAcentos, int sequencia) override {
    // A correction letter is sent with nfce false whatever the key says; ComponenteNFe does the
    // same.
    const DestinoEvento d = destino(EventoFiscal::CartaCorrecao, false);
    RespostaEvento r;
    r.cStat = CoUtil::Create()->EnviarEventoCCe(d.sigla, d.ambiente, m_cfg.certificado, QStringLiteral("4.00"), chave, correcao,
                                                indicadorAcentos, sequencia, dataHoraDoEvento(m_cfg.vEstado), m_cfg.proxyHost,
                                                m_cfg.proxyUsuario, m_cfg.proxySenha, r.mensagem, r.protocolo, r.dhRegistro,
                                                r.xml);
    return r;
  }

 private:
  // Single place where the configured environment, web-service state and issuer's state enter the
  // choice of destination.
  DestinoEvento destino(EventoFiscal e, bool nfce) const {
    return destinoDoEvento(e, nfce, m_cfg.ambienteEmissao, m_cfg.ufWebService, m_cfg.vEstado);
  }
  ConfiguracaoEventos m_cfg;
};

// The login's NF-e component, set to the key's model for the call and back afterwards.
class ComponenteNFe : public BackendEventos {
 public:
  // Keeps a reference to nfe, which must outlive this object; the configuration is its own copy.
  ComponenteNFe(TFxNFe& nfe, ConfiguracaoEventos cfg) : m_nfe(nfe), m_cfg(std::move(cfg)) {}
  bool componenteFechado() const override { return false; }

  RespostaEvento cancelar(bool nfce, const QString& chave, const QString& protocolo, const QString& justificativa) override {
    // A cancellation goes out with sequence 1; only correction letters carry a sequence from the
    // caller.
    return enviar(nfce, chave, TpcnTpEvento::teCancelamento, 1, protocolo, justificativa, {});
  }

  SituacaoNota consultar(const QString& chave) override {
    // The guard lives until the function returns, so the answer is read under the key's model and
    // the former model comes back even if Executar raises.
    Modelo m(m_nfe, nfceDaChave(chave));
    TNFeConsulta& c = m_nfe.WebServices()->Consulta;
    c.Clear();
    c.SetNFeChave(chave);
    c.Executar();
    return lerSituacao(c.cStat, QString::number(c.cStat) + QStringLiteral(" - ") + c.XMotivo, c.RetWS);
  }

  RespostaEvento inutilizar(const QString& ano, const QString& modelo, const QString& serie, const QString& inicial,
                            const QString& final, const QString& justificativa) override {
    Modelo m(m_nfe, modelo.trimmed() == QLatin1String("65"));
    TWebServices& ws = *m_nfe.WebServices();
    // Cleared first because the catch below judges by cStat, which has to come from this exchange
    // and not from an earlier one.
    ws.Inutilizacao.Clear();
    try {
      // The conversions run inside the try as well, so text that is no number ends in the same
      // catch and is raised again when there is no status.
      ws.Inutiliza(m_cfg.cnpjEmitente, justificativa, numero(ano), numero(modelo), numero(serie), numero(inicial),
                   numero(final));
    } catch (const std::exception&) {
      // The component raises on all but 102: a refusal, or the range voided already (563), is the
      // authority's answer like any other; only an exchange that brought no status is a failure.
      if (ws.Inutilizacao.cStat <= 0) throw;
    }
    RespostaEvento r;
    r.cStat = ws.Inutilizacao.cStat;
    r.mensagem = ws.Inutilizacao.xMotivo;
    r.protocolo = ws.Inutilizacao.Protocolo;
    r.xml = ws.Inutilizacao.XML_ProcInutNFe;
    return r;
  }

  // The accent indicator has no counterpart here, so the parameter is left unnamed and ignored.
  RespostaEvento cartaCorrecao(const QString& chave, const QString& correcao, int, int sequencia) override {
    return enviar(false, chave, TpcnTpEvento::teCCe, sequencia, {}, {}, correcao);
  }

 private:
  // Scope guard for the shared component's document model: the constructor saves and sets it, the
  // destructor puts it back, on exceptions too.
  struct Modelo {
    Modelo(TFxNFe& nfe, bool nfce) : g(*nfe.Configuracoes()->Geral()), antes(g.ModeloDF()) {
      g.SetModeloDF(nfce ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe);
    }
    ~Modelo() { g.SetModeloDF(antes); }
    // g has to be declared before antes: members are initialised in this order, and antes is read
    // through g.
    TGeralConfNFe& g;
    TpcnModeloDF antes;
  };

  // Common path of cancellation and correction letter. Prepares one event, sends it and reads the
  // answer from the component's EnvEvento, which is overwritten by the next sending, so everything
  // needed is copied into r before returning.
  RespostaEvento enviar(bool nfce, const QString& chave, TpcnTpEvento tipo, int sequencia, const QString& protocolo,
                        const QString& justificativa, const QString& correcao) {
    Modelo m(m_nfe, nfce);
    nfeutil::prepararEvento(m_nfe, {tipo, chave, QDateTime::currentDateTime(), sequencia, protocolo, justificativa, correcao});
    m_nfe.EnviarEvento(1);
    TNFeEnvEvento& envio = m_nfe.WebServices()->EnvEvento;
    RespostaEvento r;
    r.mensagem = envio.EventoRetorno().xMotivo;
    r.xml = envio.RetornoWS;
    // Without an event in the answer, r keeps the batch's message and raw return, and cStat stays
    // at its initial value.
    if (envio.EventoRetorno().retEvento.Count() > 0) {
      // One event is sent per call, so the first return is the one that belongs to it.
      const TRetInfEvento& ret = envio.EventoRetorno().retEvento[0]->RetInfEvento;
      r.cStat = ret.cStat;
      r.protocolo = ret.nProt;
      r.dhRegistro = ret.dhRegEvento.isValid() ? ret.dhRegEvento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
      const TEventoNFe& lote = *m_nfe.EventoNFe();
      // The event's own XML is preferred to the raw service return whenever the component has
      // filled it in.
      if (lote.Evento.Count() > 0 && !lote.Evento[0]->XML.isEmpty()) r.xml = lote.Evento[0]->XML;
      // For a registered event the batch's message stays. Otherwise the event's own reason
      // replaces it, unless that is empty, since a batch may be accepted while its event is
      // refused.
      if (ret.cStat != 135 && ret.cStat != 136 && ret.cStat != 155) r.mensagem = ret.xMotivo.isEmpty() ? r.mensagem : ret.xMotivo;
    }
    return r;
  }

  TFxNFe& m_nfe;
  ConfiguracaoEventos m_cfg;
};

}  // namespace

// The pointer leads into eventos and is valid only while that list is neither changed nor
// destroyed. nullptr means no such event; with duplicates the first one is returned.
const EventoDaNota* SituacaoNota::evento(const QString& tipo, int sequencia) const {
  for (const EventoDaNota& e : eventos)
    if (e.tipo == tipo && e.sequencia == sequencia) return &e;
  return nullptr;
}

// Takes the highest sequence whatever the order of the list: 1, 3, 2 gives 3. Returns 0 when there
// is no event of that type, so adding 1 gives a valid first sequence.
int SituacaoNota::ultimaSequencia(const QString& tipo) const {
  int n = 0;
  for (const EventoDaNota& e : eventos)
    if (e.tipo == tipo) n = std::max(n, e.sequencia);
  return n;
}

std::unique_ptr<BackendEventos> backendComponenteFechado(const ConfiguracaoEventos& cfg) {
  return std::make_unique<Fechado>(cfg);
}

// The caller keeps ownership of nfe and must not destroy it before the returned backend.
std::unique_ptr<BackendEventos> backendComponenteNFe(TFxNFe& nfe, const ConfiguracaoEventos& cfg) {
  return std::make_unique<ComponenteNFe>(nfe, cfg);
}

// Writes the instant as the clock time of the given state followed by its offset, whatever zone
// the machine or agora is in.
QString dataHoraDoEvento(const QString& uf, const QDateTime& agora) {
  const QDateTime utc = agora.toUTC();
  const QString fuso = FusoHorarioDoEstado(uf.trimmed().toUpper(), utc.toLocalTime());
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^([+-])(\\d\\d):(\\d\\d)$")).match(fuso);
  // "-04:00" gives -(4 * 3600 + 0) = -14400 seconds, so 15:00 UTC is written as 11:00:00-04:00. An
  // offset not of the form +hh:mm or -hh:mm falls back to three hours behind UTC.
  const int segundos = m.hasMatch() ? (m.captured(1) == QLatin1String("-") ? -1 : 1) *
                                          (m.captured(2).toInt() * 3600 + m.captured(3).toInt() * 60)
                                    : -3 * 3600;
  // The shifted value is still marked as UTC, so the suffix is added by hand. Shift and suffix
  // must come from the same offset, or the text would name another instant; hence the same
  // m.hasMatch() test in both.
  return utc.addSecs(segundos).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (m.hasMatch() ? fuso : QStringLiteral("-03:00"));
}
