// The stand-in's events (cancellation, correction letter) and number voiding, over the NF-e
// component's services on a component set up for the call. A refused batch or voiding still gives
// the authority's code; only a failed exchange becomes a transmission code.
#include <stdexcept>

#include "dfe/util/FxTexto.h"
#include "dfe/validators/ChaveAcesso.h"
#include "dfe/validators/UFs.h"
#include "nfe/component/NotasFiscais.h"
#include "nfe/component/WebServicesNFe.h"
#include "platform/nfeutil/ConexaoNFeUtil.h"
#include "platform/nfeutil/NFeUtil.h"

namespace {

using nfeutil::Conexao;

// Sends NF-e events, voids number ranges, looks up a registered cancellation and downloads a note
// by its key. The event methods fill an Evento, hand it to enviarEvento and copy the
// RespostaEvento into their output parameters. The other methods drive a component service
// themselves, in the same order: check the input, build a Conexao, execute, then read the result
// from the service object. An exception alone does not decide the outcome: a service cStat still
// at 0 means a failed exchange, any other value is treated as an answer. The Conexao is local to
// the call.
TpcnModeloDF modeloDaChave(const QString& chave) {
  // A model other than 65 falls to moNFe instead of being refused, so callers validate the key
  // first.
  return ModeloDaChave(chave) == QLatin1String("65") ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe;
}

// Conexao wants the state's letters while the key carries its number: a key starting with 35 gives
// SP.
QString ufDaChave(const QString& chave) { return CodigoUFParaSigla(CodigoUFDaChave(chave)); }

// The defaults describe a cancellation with sequence 1, which is why EnviarEventoCancelamento sets
// neither. Texts are held as the caller gave them; enviarEvento trims the key, the date and the
// author's CNPJ.
struct Evento {
  TpcnTpEvento tipo = TpcnTpEvento::teCancelamento;
  QString chave, dhEvento, cnpjAutor;  // the author's CNPJ when not the key's issuer
  int sequencia = 1;
  QString protocolo, justificativa, correcao;
  // Affects only the correction letter's conditions-of-use text; correcao itself is sent with its
  // accents.
  bool semAcentos = false;
};

// cStat holds either a local 5006, a transmission code or the authority's status. protocolo and
// dhRegistro are filled only when the batch was processed and its event has a result.
struct RespostaEvento {
  int cStat = 0;
  QString msg, xmlEnviado, retornoWS, protocolo, xmlResposta;
  QDateTime dhRegistro;
};

// Two statuses can come back: the batch's and, inside it, the event's. The event's wins when there
// is one, so a batch 128 whose event says 135 returns 135, while a batch refused with 215 returns
// 215 and no protocol.
RespostaEvento enviarEvento(const QString& siglaWS, int tpAmb, const QString& certificado, const QString& versao,
                            const Evento& e, const QString& proxy, const QString& usuario, const QString& senha) {
  RespostaEvento r;
  const QString chave = e.chave.trimmed();
  // An offset in the text, such as -03:00, is kept; without one Qt takes the time as local.
  // Unreadable text gives an invalid date, refused just below.
  const QDateTime dh = QDateTime::fromString(e.dhEvento.trimmed(), Qt::ISODate);
  // Must come before the connection is built, because state and model are both read out of the
  // key.
  if (versao.trimmed() != QLatin1String("4.00") || !ChaveAcessoValida(chave) || !dh.isValid()) {
    r.cStat = 5006;
    r.msg = QStringLiteral("5006 - Chave de acesso, data do evento ou versão do leiaute inválidas: ") + chave;
    return r;
  }
  // Declared outside the try because inf, lote and envio below refer into its component: it has to
  // live until the last field is copied into r.
  std::unique_ptr<Conexao> c;
  try {
    c = std::make_unique<Conexao>(siglaWS, ufDaChave(chave), tpAmb, modeloDaChave(chave), certificado, proxy, usuario,
                                  senha);
  } catch (const std::exception& ex) {
    r.cStat = 5006;
    r.msg = Conexao::naoConectou(ex);
    return r;
  }
  TFxNFe& nfe = c->nfe();
  TInfEvento& inf = nfeutil::prepararEvento(nfe, {e.tipo, chave, dh, e.sequencia, e.protocolo, e.justificativa, e.correcao});
  // Has to follow prepararEvento, which writes the issuer's CNPJ taken from the key and would
  // overwrite this one. A blank author leaves that CNPJ and the receiving body as prepared.
  if (!e.cnpjAutor.trimmed().isEmpty()) {
    inf.CNPJ = e.cnpjAutor.trimmed();
    inf.setCOrgao(91);  // the national environment registers the recipient's events
  }
  if (e.semAcentos) inf.detEvento.setXCondUso(TextoSemAcentos(TDetEvento::CondicoesCartaCorrecao()));
  TEventoNFe& lote = *nfe.EventoNFe();
  TNFeEnvEvento& envio = nfe.WebServices()->EnvEvento;
  try {
    nfe.EnviarEvento(1);
  } catch (const std::exception& ex) {
    // A batch the authority refused is its answer, not a transport failure.
    if (envio.cStat == 0) {
      // The component is new for this call, so 0 means no status was read. The request text is
      // still returned, letting the caller see what was being sent. With a status present the
      // exception is dropped and reading goes on below.
      r.cStat = c->falha(ex, r.msg);
      r.xmlEnviado = envio.DadosMsg;
      return r;
    }
  }
  r.xmlEnviado = envio.DadosMsg;
  r.retornoWS = envio.RetornoWS;
  r.cStat = envio.cStat;
  QString motivo = envio.xMotivo;
  // 128 says only that the batch was processed, not that the event was accepted, so the verdict is
  // taken from the event. The batch holds one event, hence index 0.
  if (envio.cStat == 128 && lote.Evento.Count() > 0) {
    TInfEventoCollectionItem& item = *lote.Evento[0];
    const TRetInfEvento& ret = item.RetInfEvento();
    r.cStat = ret.cStat;
    motivo = ret.xMotivo;
    r.protocolo = ret.nProt;
    r.dhRegistro = ret.dhRegEvento;
    r.xmlResposta = item.XML;
  }
  // Without an event document, as when the batch is refused, the caller gets the service's reply
  // instead.
  if (r.xmlResposta.isEmpty()) r.xmlResposta = envio.RetWS;
  r.msg = QString::number(r.cStat) + QStringLiteral(" - ") + motivo;
  return r;
}

// The text of the first element of that name inside xml, from its opening tag to its closing one.
QString elemento(const QString& xml, const QString& nome, qsizetype de = 0) {
  // The '>' is left out of the search so that tags with attributes match, as procEventoNFe with
  // its version. It is thus a prefix match: pass a name that no longer name starting the same way
  // can precede.
  const qsizetype a = xml.indexOf(QLatin1Char('<') + nome, de);
  if (a < 0) return {};
  const QString fim = QStringLiteral("</") + nome + QLatin1Char('>');
  const qsizetype b = xml.indexOf(fim, a);
  // b is where the closing tag starts, so its length is added to include it. An element that is
  // never closed counts as absent.
  return b < 0 ? QString() : xml.mid(a, b + fim.size() - a);
}

// Content between the tags, or empty when the element is missing. For cStat holding 135 the
// element has 18 characters and its first '>' is at 6, so mid(7, 18 - 6 - 5 - 4) takes the 3
// digits.
QString campo(const QString& xml, const QString& nome) {
  const QString t = elemento(xml, nome);
  const qsizetype a = t.indexOf(QLatin1Char('>'));
  return a < 0 ? QString() : t.mid(a + 1, t.size() - a - nome.size() - 4);
}

}  // namespace

// Returns the sent XML too, unlike the other event methods; ConsultarCancelamento can later find
// the note's key in it. It stays empty when the call ends in a local 5006.
int NFe_Util_2G_Interface::EnviarEventoCancelamento(const QString& siglaWS, int tpAmb, const QString& certificado,
                                                    const QString& versao, const QString& chave,
                                                    const QString& protocoloAutorizacao, const QString& justificativa,
                                                    const QString& dhEvento, const QString& proxy,
                                                    const QString& usuario, const QString& senha, QString& xmlEnviado,
                                                    QString& retornoWS, QString& msgResultado, QString& protocolo,
                                                    QString& xmlResposta) const {
  Evento e;
  e.chave = chave;
  e.dhEvento = dhEvento;
  e.protocolo = protocoloAutorizacao;
  e.justificativa = justificativa;
  const RespostaEvento r = enviarEvento(siglaWS, tpAmb, certificado, versao, e, proxy, usuario, senha);
  xmlEnviado = r.xmlEnviado;
  retornoWS = r.retornoWS;
  msgResultado = r.msg;
  protocolo = r.protocolo;
  xmlResposta = r.xmlResposta;
  return r.cStat;
}

// Finds out whether a cancellation was registered by querying the note named in chNFe of the sent
// request and searching the events in the reply. Returns 135 when one is found, otherwise the
// status of the query itself.
int NFe_Util_2G_Interface::ConsultarCancelamento(const QString& siglaWS, const QString& xmlEnviado,
                                                 const QString& certificado, const QString& proxy,
                                                 const QString& usuario, const QString& senha, QString& msgResultado,
                                                 QString& protocolo, QString& xmlResposta) const {
  // The early returns below do not set these, so a value left in the caller's variables would
  // otherwise look like a result.
  protocolo.clear();
  xmlResposta.clear();
  const QString chave = campo(xmlEnviado, QStringLiteral("chNFe")).trimmed();
  if (!ChaveAcessoValida(chave)) {
    msgResultado = QStringLiteral("5006 - O pedido de cancelamento não traz uma chave de acesso válida");
    return 5006;
  }
  std::unique_ptr<Conexao> c;
  try {
    // There is no environment parameter here, so the installation's setting decides which one is
    // queried.
    c = std::make_unique<Conexao>(siglaWS, ufDaChave(chave), ConfiguracaoNFeUtil::instancia().tpAmb, modeloDaChave(chave),
                                  certificado, proxy, usuario, senha);
  } catch (const std::exception& ex) {
    msgResultado = Conexao::naoConectou(ex);
    return 5006;
  }
  // Declared after c, so it is destroyed first, while the component it was given still exists.
  TNFeConsulta consulta(&c->nfe(), c->nfe().NotasFiscais());
  try {
    consulta.SetNFeChave(chave);
    consulta.Executar();
  } catch (const std::exception& ex) {
    if (consulta.cStat == 0) return c->falha(ex, msgResultado);
  }
  // The registered cancellation among the note's events.
  const QString resposta = consulta.RetWS;
  for (qsizetype de = 0;;) {
    const qsizetype a = resposta.indexOf(QStringLiteral("<procEventoNFe"), de);
    if (a < 0) break;
    const QString proc = elemento(resposta, QStringLiteral("procEventoNFe"), a);
    // Moving one past the match guarantees progress even when elemento returns nothing for an
    // unclosed event, which the type test then skips.
    de = a + 1;
    // Fields are read from the reply part only: the request beside it has its own tpEvento and, in
    // a cancellation, an nProt that is the authorisation's, not the event's.
    const QString ret = elemento(proc, QStringLiteral("retEvento"));
    if (campo(ret, QStringLiteral("tpEvento")) != QLatin1String("110111")) continue;
    const int cStat = campo(ret, QStringLiteral("cStat")).toInt();
    if (cStat != 135 && cStat != 155) continue;
    protocolo = campo(ret, QStringLiteral("nProt"));
    xmlResposta = proc;
    msgResultado = QString::number(cStat) + QStringLiteral(" - ") + campo(ret, QStringLiteral("xMotivo"));
    // Both accepted statuses return 135, so callers test one value; the message keeps the real
    // one. An event with 155 returns 135 with a text starting "155 - ".
    return 135;
  }
  // No cancellation found: protocolo stays empty, and the whole reply is handed over instead of an
  // event.
  msgResultado = QString::number(consulta.cStat) + QStringLiteral(" - ") + consulta.XMotivo;
  xmlResposta = resposta;
  return consulta.cStat;
}

int NFe_Util_2G_Interface::InutilizarNumeracao(const QString& siglaWS, int tpAmb, const QString& certificado,
                                               const QString& versao, int cUF, const QString& ano, const QString& cnpj,
                                               const QString& modelo, const QString& serie,
                                               const QString& numeroInicial, const QString& numeroFinal,
                                               const QString& justificativa, const QString& proxy,
                                               const QString& usuario, const QString& senha, QString& msgResultado,
                                               QString& xmlResposta) const {
  xmlResposta.clear();
  bool okAno = false, okModelo = false, okSerie = false, okInicial = false, okFinal = false;
  // The flags are needed because toInt gives 0 for bad text, and 0 is also a usable series.
  const int a = ano.trimmed().toInt(&okAno), m = modelo.trimmed().toInt(&okModelo), s = serie.trimmed().toInt(&okSerie);
  const int ini = numeroInicial.trimmed().toInt(&okInicial), fim = numeroFinal.trimmed().toInt(&okFinal);
  if (versao.trimmed() != QLatin1String("4.00") || !okAno || !okModelo || !okSerie || !okInicial || !okFinal ||
      (m != 55 && m != 65)) {
    msgResultado = QStringLiteral("5006 - Ano, modelo, série, números ou versão do leiaute inválidos");
    return 5006;
  }
  std::unique_ptr<Conexao> c;
  try {
    // Voiding has no access key, so the state comes from cUF and the model from the parameter.
    c = std::make_unique<Conexao>(siglaWS, CodigoUFParaSigla(cUF), tpAmb,
                                  m == 65 ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe, certificado, proxy, usuario, senha);
  } catch (const std::exception& ex) {
    msgResultado = Conexao::naoConectou(ex);
    return 5006;
  }
  TNFeInutilizacao& inut = c->nfe().WebServices()->Inutilizacao;
  try {
    // Clear must come before the assignments, or it would wipe them. The filling sits inside the
    // try as well, so an exception from SetJustificativa is handled like one from Executar.
    inut.Clear();
    inut.CNPJ = cnpj.trimmed();
    inut.Modelo = m;
    inut.Serie = s;
    inut.Ano = a;
    inut.NumeroInicial = ini;
    inut.NumeroFinal = fim;
    inut.SetJustificativa(justificativa);
    inut.Executar();
  } catch (const std::exception& ex) {
    if (inut.cStat == 0) return c->falha(ex, msgResultado);
  }
  // Prefers the document joining request and result; when the service built none, the plain reply
  // is returned.
  xmlResposta = inut.XML_ProcInutNFe.isEmpty() ? inut.RetWS : inut.XML_ProcInutNFe;
  msgResultado = QString::number(inut.cStat) + QStringLiteral(" - ") + inut.xMotivo;
  return inut.cStat;
}

int NFe_Util_2G_Interface::EnviarEventoCCe(const QString& siglaWS, int tpAmb, const QString& certificado,
                                           const QString& versao, const QString& chave, const QString& correcao,
                                           int indicadorAcentos, int sequencia, const QString& dhEvento,
                                           const QString& proxy, const QString& usuario, const QString& senha,
                                           QString& msgResultado, QString& protocolo, QString& dhRegistro,
                                           QString& xmlResposta) const {
  Evento e;
  e.tipo = TpcnTpEvento::teCCe;
  e.chave = chave;
  e.dhEvento = dhEvento;
  e.sequencia = sequencia;
  e.correcao = correcao;
  // Only 0 removes the accents; any other value keeps them.
  e.semAcentos = indicadorAcentos == 0;
  const RespostaEvento r = enviarEvento(siglaWS, tpAmb, certificado, versao, e, proxy, usuario, senha);
  msgResultado = r.msg;
  protocolo = r.protocolo;
  // Rewritten as day/month/year, such as 10/05/2024 14:30:00, without the offset. A refused event
  // has no date and gives an empty text.
  dhRegistro = r.dhRegistro.isValid() ? r.dhRegistro.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
  xmlResposta = r.xmlResposta;
  return r.cStat;
}

int NFe_Util_2G_Interface::ManifestarDestinatario(const QString& siglaWS, int tpAmb, const QString& certificado,
                                                  const QString& versao, const QString& chave, const QString& cnpj,
                                                  const QString& dhEvento, int indiceEvento, const QString& justificativa,
                                                  const QString& proxy, const QString& usuario, const QString& senha,
                                                  QString& msgResultado, QString& xmlResposta) const {
  // indiceEvento is the position in this table, so its order is part of the interface: reordering
  // would send a different event. The range test below must match its four entries.
  static const TpcnTpEvento kTipos[] = {TpcnTpEvento::teManifDestConfirmacao, TpcnTpEvento::teManifDestCiencia,
                                        TpcnTpEvento::teManifDestDesconhecimento, TpcnTpEvento::teManifDestOperNaoRealizada};
  if (indiceEvento < 0 || indiceEvento > 3) {
    msgResultado = QStringLiteral("5006 - Evento de manifestação inválido: ") + QString::number(indiceEvento);
    return 5006;
  }
  Evento e;
  e.tipo = kTipos[indiceEvento];
  e.chave = chave;
  e.dhEvento = dhEvento;
  e.cnpjAutor = cnpj;
  // Only the "operation not carried out" event takes a reason; text given with another index is
  // dropped.
  if (indiceEvento == 3) e.justificativa = justificativa;
  const RespostaEvento r = enviarEvento(siglaWS, tpAmb, certificado, versao, e, proxy, usuario, senha);
  msgResultado = r.msg;
  xmlResposta = r.xmlResposta;
  return r.cStat;
}

int NFe_Util_2G_Interface::BaixarNFePorChave(const QString& siglaWS, int tpAmb, const QString& certificado,
                                             const QString& versao, const QString& cnpj, const QString& chave,
                                             const QString& proxy, const QString& usuario, const QString& senha,
                                             QString& msgResultado, QString& xmlNota) const {
  xmlNota.clear();
  const QString k = chave.trimmed();
  if (!nfeutil::chaveEVersaoValidas(versao, k, msgResultado)) return 5006;
  std::unique_ptr<Conexao> c;
  try {
    c = std::make_unique<Conexao>(siglaWS, ufDaChave(k), tpAmb, TpcnModeloDF::moNFe, certificado, proxy, usuario, senha);
  } catch (const std::exception& ex) {
    msgResultado = Conexao::naoConectou(ex);
    return 5006;
  }
  TDistribuicaoDFe& d = c->nfe().WebServices()->DistribuicaoDFe;
  try {
    c->nfe().DistribuicaoDFePorChaveNFe(CodigoUFDaChave(k), cnpj.trimmed(), k);
  } catch (const std::exception& ex) {
    if (d.retDistDFeInt().cStat == 0) return c->falha(ex, msgResultado);
  }
  TRetDistDFeInt& r = d.retDistDFeInt();
  // Other kinds of document in the answer are ignored, and the last full note wins. With none,
  // xmlNota stays empty although the status is returned, so callers must look at both.
  for (qsizetype i = 0; i < r.docZip.Count(); ++i)
    if (r.docZip[i]->schema == TSchemaDFe::schprocNFe) xmlNota = r.docZip[i]->XML;
  msgResultado = QString::number(r.cStat) + QStringLiteral(" - ") + r.xMotivo;
  return r.cStat;
}
