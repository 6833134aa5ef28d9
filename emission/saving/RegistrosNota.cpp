/*
 * Writes the rows that go with a saved note. The XML row is built here, field by field from the
 * sale, and it is the only writer that decides values of its own: date, protocol, situation and
 * text. The other inserts and updates come as commands computed from the same sale by free
 * functions and are run by gravarComandos on the shared connection and statement cache.
 */
#include "emission/saving/RegistrosNota.h"

#include <QXmlStreamReader>

#include "domain/neg/NEGQuelvar.h"
#include "domain/schema/Codigos.h"
#include "emission/saving/ComplementoDaNota.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

bool RegistrosNota::xmlTemGrupoInfNFe(const QString& modelo, const QString& xml) {
  if (modelo != QLatin1String("55") && modelo != QLatin1String("65") && modelo != QLatin1String("04")) return true;
  // Qt's stream reader neither loads DTDs nor expands external entities.
  QXmlStreamReader r(xml);
  // Depth of the open element, the root being 1. In nfeProc/NFe/infNFe the levels are 1, 2 and 3,
  // so the group is found; a text whose root is NFe itself has it at level 1 and gives false.
  int nivel = 0;
  bool nfe = false, achou = false;
  while (!r.atEnd()) {
    const auto t = r.readNext();
    if (t == QXmlStreamReader::StartElement) {
      ++nivel;
      if (nivel == 2 && r.name() == QLatin1String("NFe")) nfe = true;
      if (nivel == 3 && nfe && r.name() == QLatin1String("infNFe")) achou = true;
    } else if (t == QXmlStreamReader::EndElement) {
      // Leaving the level 2 element drops the mark, so an infNFe under a later sibling of NFe does
      // not count.
      if (nivel == 2) nfe = false;
      --nivel;
    }
  }
  // The loop also ends on a parse error, so this has to come before the result: a text broken
  // after infNFe throws although the group was seen.
  if (r.hasError()) throw db::DbError(QStringLiteral("XML da nota inválido: ") + r.errorString());
  return achou;
}

void RegistrosNota::salvarTabXML() {
  const ContextoGravacao& ctx = m_v.contexto();
  // Type "0" leaves no row at all.
  if (ctx.vTipoNF == QLatin1String("0")) return;
  const EstadoPrincipal& e = m_v.estado();
  const QString modelo = getModeloNF(ctx.identificacao);
  db::Query& q = m_q(QStringLiteral(
      "INSERT INTO xml_emitidos (dsLancamento, cdPessoa, dsStatus, dsModelo, dtemissao, chaveacesso, nrProtocolo, "
      "nrCod_Sit, valor, arquivo, tpEmissao) VALUES (:dsLancamento, :cdPessoa, :dsStatus, :dsModelo, :dtemissao, "
      ":chaveacesso, :protocolo, :nrCod_Sit, :valor, :xml, :tpEmissao)"));
  q.bind(QStringLiteral("dsLancamento"), m_v.numero()).bind(QStringLiteral("cdPessoa"), m_v.codigoPessoa());
  q.bind(QStringLiteral("dsStatus"), m_v.status()).bind(QStringLiteral("dsModelo"), modelo);
  const QDate restaurada = m_v.dataRestaurada();
  // A restored note keeps the date of its XML; otherwise an NFC-e takes the server's date and
  // other notes the date in the header.
  const QDate emissao = restaurada.isValid() ? restaurada : m_v.isNFC() ? m_v.dataServidor() : e.cabecalho.emissao;
  q.bind(QStringLiteral("dtemissao"), emissao).bind(QStringLiteral("chaveacesso"), e.emissao.chaveAcessoNF);
  const bool offline = m_v.isNFC() && e.emissao.nfceOffline;
  // Kept without an answer (off-line, security form, or never confirmed): the signed note as it will be
  // sent later, and no protocol, which is what the later sending looks for.
  const bool semResposta = offline || e.emissao.notaPendente || (!m_v.isNFC() && getTpEmis(ctx.identificacao) == 5);
  if (semResposta) q.bind(QStringLiteral("protocolo"), db::NullOf::Text);
  else q.bind(QStringLiteral("protocolo"), e.emissao.protocoloNF);
  int sit = 0;
  // The first match wins: a denied note made from a coupon is stored as 4, not 8. With no match it
  // stays 0.
  if (m_v.notaDenegada()) sit = 4;
  else if (m_v.cupomImportado()) sit = 8;
  else if (!m_v.isNFC() && m_v.natureza() == natureza_nota::Complementar) sit = 6;
  q.bind(QStringLiteral("nrCod_Sit"), sit).bind(QStringLiteral("valor"), m_v.totais()._vTotalNF);
  QString xml;
  if (semResposta) xml = e.emissao.xmlAutorizadoNF.isEmpty() ? e.emissao.xmlNotaGerada : e.emissao.xmlAutorizadoNF;
  else if (xmlTemGrupoInfNFe(modelo, e.emissao.xmlAutorizadoNF)) xml = e.emissao.xmlAutorizadoNF;
  q.bind(QStringLiteral("xml"), xml.isNull() ? QStringLiteral("") : xml);
  q.bind(QStringLiteral("tpEmissao"), getTpEmis(ctx.identificacao)).exec();
}

void RegistrosNota::excluirXmlTemp() {
  TNEGQuelvar::excluirXmlTemp(m_c, m_v.numero(), QString::number(m_v.codigoPessoa()), m_v.status(),
                              getModeloNF(m_v.contexto().identificacao));
}

void RegistrosNota::salvarReferenciamento() { gravarComandos(m_c, m_q, referenciaDaNota(m_v)); }

void RegistrosNota::salvarInformacoesNF() { gravarComandos(m_c, m_q, informacoesDaNota(m_v)); }

void RegistrosNota::ativarDestinatario() { gravarComandos(m_c, m_q, ativacaoDaNota(m_v)); }

void RegistrosNota::salvarIteTransportadora() { gravarComandos(m_c, m_q, transportadoraDaNota(m_v)); }
