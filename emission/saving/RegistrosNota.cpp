#include "emission/saving/RegistrosNota.h"

#include <QXmlStreamReader>

#include "domain/neg/NEGQuelvar.h"
#include "domain/schema/Codigos.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

bool RegistrosNota::xmlTemGrupoInfNFe(const QString& modelo, const QString& xml) {
  if (modelo != QLatin1String("55") && modelo != QLatin1String("65") && modelo != QLatin1String("04")) return true;
  // Qt's stream reader neither loads DTDs nor expands external entities.
  QXmlStreamReader r(xml);
  int nivel = 0;
  bool nfe = false, achou = false;
  while (!r.atEnd()) {
    const auto t = r.readNext();
    if (t == QXmlStreamReader::StartElement) {
      ++nivel;
      if (nivel == 2 && r.name() == QLatin1String("NFe")) nfe = true;
      if (nivel == 3 && nfe && r.name() == QLatin1String("infNFe")) achou = true;
    } else if (t == QXmlStreamReader::EndElement) {
      if (nivel == 2) nfe = false;
      --nivel;
    }
  }
  if (r.hasError()) throw db::DbError(QStringLiteral("XML da nota inválido: ") + r.errorString());
  return achou;
}

void RegistrosNota::salvarTabXML() {
  const ContextoGravacao& ctx = m_v.contexto();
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
  const QDate emissao = restaurada.isValid() ? restaurada : m_v.isNFC() ? m_v.dataServidor() : e.cabecalho.emissao;
  q.bind(QStringLiteral("dtemissao"), emissao).bind(QStringLiteral("chaveacesso"), e.emissao.chaveAcessoNF);
  const bool offline = m_v.isNFC() && e.emissao.nfceOffline;
  // Kept without an answer (off-line, security form, or never confirmed): the signed note as it will be
  // sent later, and no protocol, which is what the later sending looks for.
  const bool semResposta = offline || e.emissao.notaPendente || (!m_v.isNFC() && getTpEmis(ctx.identificacao) == 5);
  if (semResposta) q.bind(QStringLiteral("protocolo"), db::NullOf::Text);
  else q.bind(QStringLiteral("protocolo"), e.emissao.protocoloNF);
  int sit = 0;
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

void RegistrosNota::salvarReferenciamento() {
  const auto& lista = m_v.estado().listas.listaDeReferenciamento;
  if (!lista || lista->empty()) return;
  const TNotaReferenciada& r = *lista->front();
  db::Query& q = m_q(QStringLiteral(
      "INSERT INTO Doc_Referenciado (cdPessoa, dslancamento, dstatus, Ind_Oper, Ind_Emit, Cod_Part, Cod_Mod, Ser, Sub, "
      "Num_Doc, Dt_doc) VALUES (:pessoa, :lancamento, :status, :oper, :emit, :part, :modelo, :serie, '', :numero, :data)"));
  q.bind(QStringLiteral("pessoa"), m_v.codigoPessoa()).bind(QStringLiteral("lancamento"), m_v.numero());
  q.bind(QStringLiteral("status"), m_v.status()).bind(QStringLiteral("oper"), r._tipoOperacao);
  q.bind(QStringLiteral("emit"), r._tipoEmitente).bind(QStringLiteral("part"), r._codigoPessoa);
  q.bind(QStringLiteral("modelo"), r._modelo).bind(QStringLiteral("serie"), r._serie).bind(QStringLiteral("numero"), r._numero);
  QDate data = QDate::fromString(r._emissao.left(10), QStringLiteral("dd/MM/yyyy"));
  if (!data.isValid()) data = QDate::fromString(r._emissao.left(10), Qt::ISODate);
  q.bind(QStringLiteral("data"), data.isValid() ? data : QDate::currentDate()).exec();
}

void RegistrosNota::salvarInformacoesNF() {
  const ContextoGravacao& ctx = m_v.contexto();
  if (m_v.isNFC() || !ctx.dialogoObs) return;
  for (const QString& linha : ctx.memoAdicional) {
    const QString texto = linha.trimmed();
    if (texto.isEmpty()) continue;
    const int cod = esquema::proximoCodigo(m_c, QStringLiteral("TB_INFCOMPL_SPED"), QStringLiteral("COD_INF"));
    db::Query& i = m_q(QStringLiteral("INSERT INTO TB_INFCOMPL_SPED (COD_INF, TXT) VALUES (:cod, :txt)"));
    i.bind(QStringLiteral("cod"), cod).bind(QStringLiteral("txt"), texto).exec();
    db::Query& d = m_q(QStringLiteral("INSERT INTO TB_DADOS_COMP_SPED (dsLancamento, dsStatus, cdPessoa, COD_INF, TXT_COMPL) "
                                      "VALUES (:numero, :status, :pessoa, :cod, :txt)"));
    d.bind(QStringLiteral("numero"), m_v.numero()).bind(QStringLiteral("status"), m_v.status());
    d.bind(QStringLiteral("pessoa"), m_v.codigoPessoa()).bind(QStringLiteral("cod"), cod).bind(QStringLiteral("txt"), texto).exec();
  }
}

void RegistrosNota::ativarDestinatario() {
  db::Query& q = m_q(QStringLiteral("UPDATE Pessoa SET dsAtivo = 'S' WHERE cdPessoa = :pessoa AND "
                                    "(dsAtivo IS NULL OR dsAtivo <> 'S')"));
  q.bind(QStringLiteral("pessoa"), m_v.codigoPessoa()).exec();
}

void RegistrosNota::salvarIteTransportadora() {
  const EstadoPrincipal& e = m_v.estado();
  bool ok = false;
  const int codigo = e.cabecalho.transportador.codigo.section(QLatin1Char('|'), -1).trimmed().toInt(&ok);
  if (!m_v.contexto().classificacao.janelaDestinatario || m_v.status() != QLatin1String("E") || !ok || codigo == 0) return;
  db::Query& q = m_q(QStringLiteral(
      "INSERT INTO ITETRANSPORTADORA (DSLANCAMENTO, DSSTATUS, CDPESSOA, VEIC_ID, QTD_VOL, PESO_BRT, PESO_LIQ, UF_ID, CDCODIGO) "
      "VALUES (:numero, :status, :pessoa, :placa, :volumes, :bruto, :liquido, :uf, :codigo)"));
  q.bind(QStringLiteral("numero"), m_v.numero()).bind(QStringLiteral("status"), m_v.status());
  q.bind(QStringLiteral("pessoa"), m_v.codigoPessoa()).bind(QStringLiteral("placa"), e.cabecalho.placa.left(8));
  q.bind(QStringLiteral("volumes"), m_v.contexto().quantidadeVolumes);
  q.bind(QStringLiteral("bruto"), m_v.totais()._vPesoBruto).bind(QStringLiteral("liquido"), m_v.totais()._vPesoLiquido);
  q.bind(QStringLiteral("uf"), e.cabecalho.ufPlaca.left(2)).bind(QStringLiteral("codigo"), codigo).exec();
}
