/*
 * Sends the recipient's manifest events and fetches the documents addressed to the company,
 * through one of two back-ends with the same interface. Each operation makes its request and
 * copies the answer into a plain struct, so callers never touch the component's own objects. The
 * second back-end derives from the first and replaces the event and the download by key, while the
 * distribution query stays common to both. The TFxNFe component is held by reference and its state
 * changes with the calls made on it, so it must outlive the object the factories return.
 */
#include "documents/manifest/ServicosManifesto.h"

#include <QDateTime>

#include "documents/events/BackendEventos.h"
#include "nfe/component/FxNFe.h"
#include "nfe/component/NotasFiscais.h"
#include "nfe/component/WebServicesNFe.h"
#include "platform/nfeutil/ConexaoNFeUtil.h"
#include "platform/nfeutil/NFeUtil.h"

namespace {

// Indexed by the same number as kCodigos and the indice of manifestar, so the order of both tables
// must change together. Index 2 is the unknown operation, "210220". No range test is made: indice
// must be 0 to 3.
const TpcnTpEvento kEventos[] = {TpcnTpEvento::teManifDestConfirmacao, TpcnTpEvento::teManifDestCiencia,
                                 TpcnTpEvento::teManifDestDesconhecimento, TpcnTpEvento::teManifDestOperNaoRealizada};
const char* const kCodigos[] = {"210200", "210210", "210220", "210240"};

// The NSU comes as text, often padded: "000000000000123" gives 123. Empty or non-numeric text
// gives 0, the same as a field never filled.
std::int64_t numeroNSU(const QString& t) {
  bool ok = false;
  const std::int64_t n = t.trimmed().toLongLong(&ok);
  return ok ? n : 0;
}

// A situation outside these three gives an empty text.
QString situacao(TSituacaoDFe s) {
  switch (s) {
    case TSituacaoDFe::snAutorizado: return QStringLiteral("Autorizada");
    case TSituacaoDFe::snDenegado: return QStringLiteral("Denegada");
    case TSituacaoDFe::snCancelado: return QStringLiteral("Cancelada");
    default: return {};
  }
}

// Does everything through the shared component: set the document model, call, then read the result
// from its WebServices objects. The settings are copied at construction, so later changes to the
// caller's do not reach it.
class PeloComponenteNFe : public ServicosManifesto {
 public:
  PeloComponenteNFe(TFxNFe& nfe, ConfiguracaoManifesto cfg) : m_nfe(nfe), m_cfg(std::move(cfg)) {}
  bool componenteFechado() const override { return false; }

  RespostaDistribuicao consultar(const QString& ultNSU) override {
    // The component is shared and may have been left on another model, so each operation sets it
    // to NF-e before its request.
    m_nfe.Configuracoes()->Geral()->SetModeloDF(TpcnModeloDF::moNFe);
    TDistribuicaoDFe& d = m_nfe.WebServices()->DistribuicaoDFe;
    RespostaDistribuicao r;
    try {
      m_nfe.DistribuicaoDFePorUltNSU(m_cfg.cUF, m_cfg.cnpj, ultNSU);
    } catch (...) {
      r.retornoWS = d.RetornoWS;
      throw;
    }
    const TRetDistDFeInt& ret = d.retDistDFeInt();
    r.cStat = ret.cStat;
    r.ultNSU = numeroNSU(ret.ultNSU);
    r.maxNSU = numeroNSU(ret.maxNSU);
    r.xml = d.RetWS;
    r.retornoWS = d.RetornoWS;
    // Each item of the answer becomes an entry, even one that is no note, so its NSU is not lost
    // to the caller.
    for (qsizetype i = 0; i < ret.docZip.Count(); ++i) {
      const TdocZipCollectionItem& z = *ret.docZip[i];
      DocumentoDistribuido doc;
      doc.nsu = numeroNSU(z.NSU);
      // Only the summary and the full note fill the fields below; an entry of another schema keeps
      // its NSU and an empty key.
      if (z.schema == TSchemaDFe::schresNFe || z.schema == TSchemaDFe::schprocNFe) {
        doc.chave = z.resDFe.chDFe;
        doc.emitente = z.resDFe.xNome;
        doc.cnpjCpf = z.resDFe.CNPJCPF;
        doc.emissao = z.resDFe.dhEmi.date();
        doc.valor = z.resDFe.vNF;
        doc.saida = z.resDFe.tpNF == TpcnTipoNFe::tnSaida;
        doc.situacao = situacao(z.resDFe.cSitDFe);
      }
      r.documentos << doc;
    }
    // Items(0) needs at least one loaded note; with none, empresa stays empty.
    if (m_nfe.NotasFiscais()->Count() > 0) r.empresa = m_nfe.NotasFiscais()->Items(0)->NFe.Emit.xNome;
    return r;
  }

  RespostaManifesto manifestar(const QString& chave, int indice, const QString& justificativa) override {
    m_nfe.Configuracoes()->Geral()->SetModeloDF(TpcnModeloDF::moNFe);
    // prepararEvento returns a reference to the event inside the component, so the CNPJ and the
    // organ set below go into what EnviarEvento sends. The justification is passed on only for
    // index 3, operation not performed; for the others it is dropped. The time is this machine's
    // clock.
    TInfEvento& inf = nfeutil::prepararEvento(
        m_nfe, {kEventos[indice], chave, QDateTime::currentDateTime(), 1, {}, indice == 3 ? justificativa : QString(), {}});
    inf.CNPJ = m_cfg.cnpj;
    inf.setCOrgao(91);  // the national environment registers the recipient's events
    m_nfe.EnviarEvento(1);
    TNFeEnvEvento& envio = m_nfe.WebServices()->EnvEvento;
    RespostaManifesto r;
    r.retornoWS = envio.RetornoWS;
    // Without an event in the answer the status stays 0 and the raw return is all the caller gets;
    // the test also guards the index below.
    if (envio.EventoRetorno().retEvento.Count() == 0) return r;
    const TRetInfEvento& e = envio.EventoRetorno().retEvento[0]->RetInfEvento;
    r.cStat = e.cStat;
    // The environment and the event code come from the settings and the index, the other values
    // from the answer.
    const QStringList linhas = {
        QStringLiteral("Id: ") + e.Id, QStringLiteral("tpAmb: ") + QString::number(m_cfg.tpAmb),
        QStringLiteral("verAplic: ") + e.verAplic, QStringLiteral("cOrgao: ") + QString::number(e.cOrgao),
        QStringLiteral("cStat: ") + QString::number(e.cStat), QStringLiteral("xMotivo: ") + e.xMotivo,
        QStringLiteral("chNFe: ") + e.chNFe, QStringLiteral("tpEvento: ") + QString::fromLatin1(kCodigos[indice]),
        QStringLiteral("xEvento: ") + e.xEvento, QStringLiteral("nSeqEvento: ") + QString::number(e.nSeqEvento),
        QStringLiteral("CNPJDest: ") + e.CNPJDest, QStringLiteral("emailDest: ") + e.emailDest,
        QStringLiteral("dhRegEvento: ") + e.dhRegEvento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
        QStringLiteral("nProt: ") + e.nProt};
    r.texto = linhas.join(QLatin1Char('\r'));
    return r;
  }

  RespostaDownload baixar(const QString& chave) override {
    // Events left from an earlier manifest are removed before the component is used again.
    m_nfe.EventoNFe()->Evento.Clear();
    m_nfe.Configuracoes()->Geral()->SetModeloDF(TpcnModeloDF::moNFe);
    m_nfe.DistribuicaoDFePorChaveNFe(m_cfg.cUF, m_cfg.cnpj, chave);
    TDistribuicaoDFe& d = m_nfe.WebServices()->DistribuicaoDFe;
    RespostaDownload r;
    r.cStat = d.retDistDFeInt().cStat;
    r.texto = d.retDistDFeInt().xMotivo;
    r.retornoWS = d.RetornoWS;
    // Only the full authorised note is taken. If the answer brings just a summary, xmlNota stays
    // empty, and the status and reason are what the caller has to go on.
    for (qsizetype i = 0; i < d.retDistDFeInt().docZip.Count(); ++i)
      if (d.retDistDFeInt().docZip[i]->schema == TSchemaDFe::schprocNFe) r.xmlNota = d.retDistDFeInt().docZip[i]->XML;
    return r;
  }

 protected:
  TFxNFe& m_nfe;
  ConfiguracaoManifesto m_cfg;
};

// The event and the download by key through the closed component; the distribution still through
// the NF-e component.
class PeloComponenteFechado : public PeloComponenteNFe {
 public:
  using PeloComponenteNFe::PeloComponenteNFe;
  bool componenteFechado() const override { return true; }

  RespostaManifesto manifestar(const QString& chave, int indice, const QString& justificativa) override {
    RespostaManifesto r;
    // A fresh object serves each call. The status is the return value, while texto and retornoWS
    // are filled through the last two arguments. Unlike the other back-end, the time follows the
    // state in vEstado, and the justification is passed whatever the index.
    r.cStat = CoUtil::Create()->ManifestarDestinatario(QStringLiteral("AN"), m_cfg.tpAmb, m_cfg.certificado, QStringLiteral("4.00"),
                                                       chave, m_cfg.cnpj, dataHoraDoEvento(m_cfg.vEstado),
                                                       indice, justificativa, m_cfg.proxyHost, m_cfg.proxyUsuario,
                                                       m_cfg.proxySenha, r.texto, r.retornoWS);
    return r;
  }

  RespostaDownload baixar(const QString& chave) override {
    RespostaDownload r;
    r.cStat = CoUtil::Create()->BaixarNFePorChave(QStringLiteral("AN"), m_cfg.tpAmb, m_cfg.certificado, QStringLiteral("4.00"),
                                                  m_cfg.cnpj, chave, m_cfg.proxyHost, m_cfg.proxyUsuario, m_cfg.proxySenha,
                                                  r.texto, r.xmlNota);
    // The call has no separate raw return, so the note's XML stands for it too.
    r.retornoWS = r.xmlNota;
    return r;
  }
};

}  // namespace

std::unique_ptr<ServicosManifesto> manifestoPeloComponenteNFe(TFxNFe& nfe, const ConfiguracaoManifesto& cfg) {
  return std::make_unique<PeloComponenteNFe>(nfe, cfg);
}

std::unique_ptr<ServicosManifesto> manifestoPeloComponenteFechado(TFxNFe& nfe, const ConfiguracaoManifesto& cfg) {
  // The component is needed here as well, because the inherited consultar works through it.
  return std::make_unique<PeloComponenteFechado>(nfe, cfg);
}
