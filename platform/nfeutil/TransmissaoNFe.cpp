// Sending and consulting through the NF-e component's services (ConexaoNFeUtil: the failure codes).
#include <stdexcept>

#include "dfe/validators/ChaveAcesso.h"
#include "dfe/validators/UFs.h"
#include "platform/nfeutil/ConexaoNFeUtil.h"
#include "nfe/component/NotasFiscais.h"
#include "nfe/component/WebServicesNFe.h"
#include "nfe/model/ProcNFe.h"
#include "platform/nfeutil/NFeUtil.h"

namespace {

using nfeutil::Conexao;
using nfeutil::textoDoCodigo;

// The three facts a connection needs from a note: state, environment and model.
struct Nota {
  QString uf;
  int tpAmb = 2;
  TpcnModeloDF modelo = TpcnModeloDF::moNFe;
};

// Picks the fields by plain text search, without parsing the XML, because the connection must
// exist before the component can load the note. Only the first exact "<tag>" counts, so an opening
// tag with attributes is not found. A missing tag gives an empty text, and any model other than 65
// is treated as an NF-e.
Nota lerNota(const QString& xml) {
  auto valor = [&](const char* tag) {
    const QString t = QString::fromLatin1(tag);
    const qsizetype a = xml.indexOf(QLatin1Char('<') + t + QLatin1Char('>'));
    // For "<mod>65</mod>" at a = 0 the text starts at 0 + 3 + 2 = 5, the next "<" is at 7, and the
    // length is 7 - 0 - 3 - 2 = 2, giving "65". Searching from a + 1 skips the tag's own "<".
    return a < 0 ? QString() : xml.mid(a + t.size() + 2, xml.indexOf(QLatin1Char('<'), a + 1) - a - t.size() - 2);
  };
  Nota n;
  n.uf = CodigoUFParaSigla(valor("cUF").toInt());
  n.tpAmb = valor("tpAmb").toInt();
  n.modelo = valor("mod") == QLatin1String("65") ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe;
  return n;
}

QString dataHora(const QDateTime& dh) { return dh.isValid() ? dh.toString(Qt::ISODate) : QString(); }

// The signed note followed by its protocol.
QString nfeProc(const QString& assinado, const QString& protocolo) {
  TProcNFe proc;
  proc.XML_NFe = assinado;
  proc.XML_prot = protocolo;
  proc.Versao = QStringLiteral("4.00");
  // Empty when the joined document cannot be generated, so callers must not take a result for
  // granted.
  return proc.GerarXML() ? proc.Gerador().ArquivoFormatoXML : QString();
}

}  // namespace

int NFe_Util_2G_Interface::EnviaNFeSinc2G(const QString& siglaWS, const QString& xml, const QString& certificado,
                                          const QString& versao, const QString& proxy, const QString& usuario,
                                          const QString& senha, QString& msgResultado, QString& motivo,
                                          QString& protocolo, QString& dhRecbto, QString& xmlEnviado,
                                          QString& xmlAutorizado) const {
  return enviar(true, siglaWS, xml, certificado, versao, proxy, usuario, senha, msgResultado, motivo, protocolo,
                dhRecbto, xmlEnviado, xmlAutorizado);
}

int NFe_Util_2G_Interface::EnviaLoteNFe2G(const QString& siglaWS, const QString& xml, const QString& certificado,
                                          const QString& versao, const QString& proxy, const QString& usuario,
                                          const QString& senha, QString& msgResultado, QString& recibo,
                                          QString& xmlEnviado) const {
  QString motivo, protocolo, dh, autorizado;
  const int cStat = enviar(false, siglaWS, xml, certificado, versao, proxy, usuario, senha, msgResultado, motivo,
                           protocolo, dh, xmlEnviado, autorizado);
  // In batch mode enviar hands the receipt number back through its protocolo argument; the reason,
  // date-time and authorised XML are dropped here.
  recibo = protocolo;
  return cStat;
}

// Shared path of the synchronous and batch sendings: check the version, connect, load the note,
// send, then read the answer. The result is either a transmission code or the authority's cStat,
// and a refusal by the authority is an ordinary return, not an exception.
int NFe_Util_2G_Interface::enviar(bool sincrono, const QString& siglaWS, const QString& xml,
                                  const QString& certificado, const QString& versao, const QString& proxy,
                                  const QString& usuario, const QString& senha, QString& msgResultado,
                                  QString& motivo, QString& protocolo, QString& dhRecbto, QString& xmlEnviado,
                                  QString& xmlAutorizado) const {
  // The outputs are reset before any early return, so a failure cannot leave values of a previous
  // note. xmlEnviado is set even when nothing goes out.
  motivo.clear();
  protocolo.clear();
  dhRecbto.clear();
  xmlAutorizado.clear();
  xmlEnviado = xml;
  if (versao.trimmed() != QLatin1String("4.00")) {
    msgResultado = QStringLiteral("5006 - Versão do leiaute não atendida: ") + versao;
    return 5006;
  }
  const Nota n = lerNota(xml);
  std::unique_ptr<Conexao> c;
  try {
    // A failure to build the connection happens before Executar, so 5006 can be reported: the note
    // was not sent.
    c = std::make_unique<Conexao>(siglaWS, n.uf, n.tpAmb, n.modelo, certificado, proxy, usuario, senha);
  } catch (const std::exception& e) {
    msgResultado = Conexao::naoConectou(e);
    return 5006;
  }
  // Both references point into objects reached through c, so c must outlive every use of them.
  TNotasFiscais& notas = *c->nfe().NotasFiscais();
  TWebServices& ws = *c->nfe().WebServices();
  try {
    // A note that does not load is raised as an exception, so that falha picks the code and the
    // message for it as for a failed exchange.
    if (!notas.LoadFromString(xml)) throw std::runtime_error("nota ilegível");
    ws.Enviar.Clear();
    ws.Enviar.Lote = QStringLiteral("1");
    // Selects the mode, and with it which answer is filled: the protocol when synchronous, the
    // receipt in a batch. It must be set before Executar.
    ws.Enviar.Sincrono = sincrono;
    ws.Enviar.Executar();
  } catch (const std::exception& e) {
    return c->falha(e, msgResultado);
  }
  const int cStat = ws.Enviar.cStat;
  motivo = ws.Enviar.xMotivo;
  msgResultado = QString::number(cStat) + QStringLiteral(" - ") + motivo;
  // A batch answer has no protocol yet, only the receipt that BuscaReciboNFe2G later takes.
  if (!sincrono) {
    protocolo = ws.Enviar.Recibo;
    return cStat;
  }
  protocolo = ws.Enviar.Protocolo;
  const TRetConsSitNFe& r = ws.Enviar.NFeRetornoSincrono();
  dhRecbto = dataHora(r.protNFe.dhRecbto);
  // Filled only when the component marks the note as confirmed; otherwise the caller gets the
  // cStat and an empty text.
  if (notas.Count() > 0 && notas.Items(0)->Confirmada()) xmlAutorizado = notas.Items(0)->XMLOriginal();
  return cStat;
}

int NFe_Util_2G_Interface::BuscaReciboNFe2G(const QString& siglaWS, int tpEmis, const QString& xml,
                                            const QString& recibo, const QString& certificado, const QString& versao,
                                            const QString& proxy, QString& msgResultado, QString& motivo,
                                            QString& protocolo, QString& xmlAutorizado) const {
  Q_UNUSED(tpEmis);
  motivo.clear();
  protocolo.clear();
  xmlAutorizado.clear();
  // Without a receipt there is nothing to query, so a blank one is refused before connecting.
  if (versao.trimmed() != QLatin1String("4.00") || recibo.trimmed().isEmpty()) {
    msgResultado = QStringLiteral("5006 - Recibo ou versão do leiaute não atendidos");
    return 5006;
  }
  // The XML is not sent again: it chooses the connection here and is later joined to the protocol,
  // so it must be the same signed note that was sent.
  const Nota n = lerNota(xml);
  std::unique_ptr<Conexao> c;
  try {
    c = std::make_unique<Conexao>(siglaWS, n.uf, n.tpAmb, n.modelo, certificado, proxy, QString(), QString());
  } catch (const std::exception& e) {
    msgResultado = QString::fromUtf8(textoDoCodigo(5006)) + QStringLiteral(": ") + QString::fromUtf8(e.what());
    return 5006;
  }
  // One query per call: the caller decides when to ask again.
  TNFeRecibo consulta(&c->nfe(), c->nfe().NotasFiscais());
  try {
    consulta.Recibo = recibo.trimmed();
    consulta.Executar();
  } catch (const std::exception& e) {
    return c->falha(e, msgResultado);
  }
  int cStat = consulta.cStat;
  motivo = consulta.xMotivo;
  const auto& prots = consulta.NFeRetorno().ProtDFe;
  // 104 speaks for the batch, so the note's own answer replaces it: a batch 104 whose first
  // protocol says 100 returns 100. Other batch codes, such as 105 while processing, are returned
  // as they are with an empty protocolo. Only the first protocol is read, which fits batches of
  // one note.
  if (cStat == 104 && prots.Count() > 0) {
    cStat = prots[0]->cStat;
    motivo = prots[0]->xMotivo;
    protocolo = prots[0]->nProt;
    // Other note codes still return their reason and protocol number, but leave xmlAutorizado
    // empty.
    if (cStat == 100 || cStat == 150) xmlAutorizado = nfeProc(xml, prots[0]->XMLprotDFe);
  }
  msgResultado = QString::number(cStat) + QStringLiteral(" - ") + motivo;
  return cStat;
}

int NFe_Util_2G_Interface::ConsultaNFe2G(const QString& siglaWS, int tpEmis, const QString& certificado,
                                         const QString& versao, const QString& chave, const QString& proxy,
                                         QString& msgResultado, QString& motivo, QString& xmlResposta) const {
  Q_UNUSED(tpEmis);
  motivo.clear();
  xmlResposta.clear();
  const QString k = chave.trimmed();
  // Must come first, because the state and the model below are cut out of the key; the check also
  // writes the message for the refusal.
  if (!nfeutil::chaveEVersaoValidas(versao, k, msgResultado)) return 5006;
  std::unique_ptr<Conexao> c;
  try {
    // The key states the issuer's state and the model, as in a key beginning with 35 for SP, but
    // not the environment, which therefore comes from the installation's settings.
    c = std::make_unique<Conexao>(siglaWS, CodigoUFParaSigla(CodigoUFDaChave(k)), ConfiguracaoNFeUtil::instancia().tpAmb,
                                  ModeloDaChave(k) == QLatin1String("65") ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe,
                                  certificado, proxy, QString(), QString());
  } catch (const std::exception& e) {
    msgResultado = QString::fromUtf8(textoDoCodigo(5006)) + QStringLiteral(": ") + QString::fromUtf8(e.what());
    return 5006;
  }
  TNFeConsulta consulta(&c->nfe(), c->nfe().NotasFiscais());
  try {
    consulta.SetNFeChave(k);
    consulta.Executar();
  } catch (const std::exception& e) {
    return c->falha(e, msgResultado);
  }
  motivo = consulta.XMotivo;
  // The answer is handed over whatever the cStat, so the caller can also examine a refusal; after
  // a failed exchange it stays empty.
  xmlResposta = consulta.RetWS;
  msgResultado = QString::number(consulta.cStat) + QStringLiteral(" - ") + motivo;
  return consulta.cStat;
}
