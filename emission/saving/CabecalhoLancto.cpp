/*
 * Writes the header row of a sale in Lancto and later adjusts it. salvarTabLancto derives the row
 * from the view's totals, items, classification and payment, inserts it, and leaves its status in
 * the shared state. salvarChaveTabLancto updates that same row with situation, protocol and key,
 * so it has to come after the insert. salvarPessoaNFCeTransformada moves the rows of imported
 * coupons to the customer of the new note. Nothing here opens or commits a transaction.
 */
#include "emission/saving/CabecalhoLancto.h"

#include "emission/saving/ItensLancto.h"
#include "platform/db/Query.h"

namespace {

// Columns and values pair up by position, so a new column needs its parameter at the same place in
// the second list and a bind in salvarTabLancto. dsEmitente is the only fixed value.
const char kInsertLancto[] =
    "INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, cdTipo, dtMaterial, dtEmissao, Dt_Efefiva_E_S, nrParcelas, "
    "vlValor, dsUf, vlDesconto, vlAcrescimo, dsCFOP, nrBaseCalculoIcms, nrValorIcms, nrBaseIcmsSub, nrIcmsSub, vlFrete, "
    "nrFrete, vlvalorProd, dsSerie, dsModelo, vlIpi_Nota, Codigo_Municipio, vlDesPAcessorias, vlSeguro, dsCancelado, "
    "cdComissao, vlComissao, AIDF, dsEmitente, CDCOBRANCA, CDCONVENIO, cdTipoCartao, cdMedico, cdConvenio_H, cdPaciente, "
    "IND_PGTO, vlPIS, vlCOFINS, NRCHVACESSO, dsFlag, VL_FCP_UF_DEST, VL_ICMS_UF_DEST, VL_ICMS_UF_REM, vlIcmsDesonerado, "
    "pesoLiquido) VALUES (:N_NOTA, :COD_CLIENTE, :FL_STATUS, :FL_CENTRO_CUSTO, :DT_MATERIAL, :DT_EMISSAO, :DT_SAIDA, "
    ":QTD_PARCELAS, :VALOR_TOTAL, :ESTADO, :DESCONTO, :ACRESCIMO, :CFOP, :BASE_C_ICMS, :VALOR_ICMS, :BASE_C_ICMSSUB, "
    ":ICMS_SUBSTITUTO, :VALOR_FRETE, :FL_FRETE, :VALOR_PRODUTOS, :SERIE_NOTA, :MODELO_NOTA, :VALOR_IPI, :CODIGO_MUNICIPIO, "
    ":VALOR_DESP_ACESSORIAS, :VLSEGURO, :FL_CANCELADO, :COD_COMISSAO, :VALOR_COMISSAO, :AIDF, 'P', :CDCOBRANCA, "
    ":CDCONVENIO, :cdTipoCartao, :CDMEDICO, :CDCONVENIO_H, :CDPACIENTE, :IND_PGTO, :vlPIS, :vlCOFINS, :chaveacesso, "
    ":dsFlag, :VL_FCP_UF_DEST, :VL_ICMS_UF_DEST, :VL_ICMS_UF_REM, :vlIcmsDesonerado, :pesoLiquido)";

// Stores NULL instead of an empty string.
void bindOuNulo(db::Query& q, const QString& nome, const QString& texto) {
  if (texto.isEmpty()) q.bind(nome, db::NullOf::Text);
  else q.bind(nome, texto);
}

}  // namespace

// Gives the dsCancelado mark of a note that isn't cancelled; an empty result is saved as NULL.
// NFC-e is settled first, so the note type matters only for the other models.
QString CabecalhoLancto::getFlagCanceladoLancto() const {
  if (m_v.isNFC()) return m_v.pedidoImportado() ? QStringLiteral("D") : QString();
  switch (m_v.tipo()) {
    case tipo_nota::NFeDeNFCe: return QStringLiteral("C");
    case tipo_nota::PedidoProdutos:
    case tipo_nota::PedidoServicos: return QStringLiteral("D");
    case tipo_nota::Natureza: return m_v.contexto().regraLanctoPedidoD ? QStringLiteral("D") : QString();
    default: return QString();
  }
}

// Finds the discount given by lowering item prices rather than by entering one. Two units with an
// original price of 10.00 and a products total of 18.00 give 2.00. It is zero when a discount was
// entered, when the note isn't a sale, or when the context is set to show item discounts.
Currency CabecalhoLancto::descontoOculto() const {
  const TImpostosNF& t = m_v.totais();
  if (m_v.contexto().mostrarDescontoItemPrevenda || !t._vDesconto.isZero() || !m_v.isNotaDeVenda()) return Currency();
  Currency original;
  for (const auto& item : m_v.itens()) original += Currency::fromDouble(item->_quantidade * item->_precoOriginal);
  const Currency oculto = original - t._vTotalProdutos;
  // Prices raised above the original make the difference negative, and that is no discount.
  return oculto.isNegative() ? Currency() : oculto;
}

QString CabecalhoLancto::getMunicipioDoDestinatario(db::Connection& c, int codigo) {
  auto q = c.query(QStringLiteral("SELECT cdMunicipio FROM Endereco WHERE cdPessoa = :codigo"));
  q.bind(QStringLiteral("codigo"), codigo);
  const QVariant v = q.scalar();
  return v.isValid() ? v.toString() : QString();
}

QString CabecalhoLancto::salvarTabLancto(double comissao, const QString& cancelado) {
  EstadoPrincipal& e = m_v.estado();
  const TImpostosNF& t = m_v.totais();
  const ClassificacaoVenda cls = m_v.classificacao();
  // Put into the shared state before the insert, so it stays there even if the insert fails.
  e.emissao.statusLancto = cls.getStatusLancto();
  const QString status = e.emissao.statusLancto;

  auto q = m_c.query(QString::fromLatin1(kInsertLancto));
  q.bind(QStringLiteral("N_NOTA"), e.numeroDaNota).bind(QStringLiteral("COD_CLIENTE"), m_v.codigoPessoa());
  q.bind(QStringLiteral("FL_STATUS"), status).bind(QStringLiteral("FL_CENTRO_CUSTO"), cls.getCentroDeCusto());
  if (e.hospitalar && e.hospitalar->_dataUsoMaterial.isValid()) q.bind(QStringLiteral("DT_MATERIAL"), e.hospitalar->_dataUsoMaterial);
  else q.bind(QStringLiteral("DT_MATERIAL"), db::NullOf::DateTime);
  QDate emissao, saida;
  // An NFC-e has one date for issue and exit: the restored one if valid, otherwise the server's.
  // Other notes use the two dates of the header.
  if (m_v.isNFC()) {
    const QDate restaurada = m_v.dataRestaurada();
    emissao = saida = restaurada.isValid() ? restaurada : m_v.dataServidor();
  } else {
    emissao = e.cabecalho.emissao;
    saida = e.cabecalho.saida;
  }
  q.bind(QStringLiteral("DT_EMISSAO"), emissao).bind(QStringLiteral("DT_SAIDA"), saida);
  q.bind(QStringLiteral("QTD_PARCELAS"), cls.getQtdParcelas());
  const Currency oculto = descontoOculto();
  // Stores the value before discount and surcharge, so that value less discount plus surcharge
  // gives the note's total again. With a total of 95, a discount of 10 and a surcharge of 5, it
  // saves 100. A hidden discount is treated the same way and also goes to the DESCONTO column
  // below.
  q.bind(QStringLiteral("VALOR_TOTAL"), t._vTotalNF + (oculto.isZero() ? t._vDesconto : oculto) - t._vAcrescimo);
  q.bind(QStringLiteral("ESTADO"), e.dest ? e.dest->_UF : QString());
  q.bind(QStringLiteral("DESCONTO"), oculto.isZero() ? t._vDesconto : oculto);
  q.bind(QStringLiteral("ACRESCIMO"), t._vAcrescimo);
  const auto& itens = m_v.itens();
  // The header carries the CFOP of the first item only, cut to four characters, with "5102" for a
  // note without items.
  q.bind(QStringLiteral("CFOP"), itens.empty() ? QStringLiteral("5102") : itens.front()->_CFOP.left(4));
  q.bind(QStringLiteral("BASE_C_ICMS"), t._vBcIcmsProdutos).bind(QStringLiteral("VALOR_ICMS"), t._vIcmsProdutos);
  q.bind(QStringLiteral("BASE_C_ICMSSUB"), t._vBcIcmsSTProdutos);
  // The column holds ICMS-ST and FCP-ST together; the latter is summed from the items.
  Currency fcpst;
  for (const auto& item : itens) fcpst += item->_vFCPST;
  q.bind(QStringLiteral("ICMS_SUBSTITUTO"), t._vIcmsSTProdutos + fcpst);
  q.bind(QStringLiteral("VALOR_FRETE"), t._vFrete);
  const int frete = m_v.contexto().indiceFrete;
  // Only an index from 0 to 4 on a note other than NFC-e is kept; everything else is saved as 9.
  q.bind(QStringLiteral("FL_FRETE"), !m_v.isNFC() && frete >= 0 && frete <= 4 ? frete : 9);
  q.bind(QStringLiteral("VALOR_PRODUTOS"), t._vTotalProdutos);
  q.bind(QStringLiteral("SERIE_NOTA"), getSerieNF(m_v.contexto().identificacao));
  q.bind(QStringLiteral("MODELO_NOTA"), getModeloNF(m_v.contexto().identificacao));
  q.bind(QStringLiteral("VALOR_IPI"), t._vIpiProdutos);
  // The recipient's data comes first; the registered address is queried only when it has no
  // municipality code.
  QString municipio = e.dest ? e.dest->_cMun : QString();
  if (municipio.isEmpty()) municipio = getMunicipioDoDestinatario(m_c, m_v.codigoPessoa());
  q.bind(QStringLiteral("CODIGO_MUNICIPIO"), municipio.left(10));
  q.bind(QStringLiteral("VALOR_DESP_ACESSORIAS"), t._vOutrasDespAcessoria).bind(QStringLiteral("VLSEGURO"), t._vSeg);
  // A cancelled note gets "S" whatever its type.
  bindOuNulo(q, QStringLiteral("FL_CANCELADO"), cancelado == QLatin1String("S") ? QStringLiteral("S") : getFlagCanceladoLancto());
  q.bind(QStringLiteral("COD_COMISSAO"), m_v.codigoVendedor());
  q.bind(QStringLiteral("VALOR_COMISSAO"), comissao);
  const int tipoEmissao = m_v.tipoEmissao();
  bindOuNulo(q, QStringLiteral("AIDF"),
             (tipoEmissao == 4 || tipoEmissao == 5) && !m_v.devolucaoListada() ? QStringLiteral("0.00") : QString());
  // Payment columns.
  q.bind(QStringLiteral("CDCOBRANCA"), db::NullOf::Integer);
  q.bind(QStringLiteral("CDCONVENIO"), db::NullOf::Integer);
  q.bind(QStringLiteral("cdTipoCartao"), db::NullOf::Integer);
  // "2" stays when there is no payment data, when the entry has no financial side, or when neither
  // store credit nor cash was used. Store credit wins over cash: with both, the result is "1".
  QString indPgto = QStringLiteral("2");
  if (m_v.temPagamento() && !cls.lancamentoSemFinanceiro()) {
    const IPagamentoEmissao& p = m_v.pagamento();
    const bool crediario = p.valorCrediario() > Currency();
    if (crediario) q.bind(QStringLiteral("CDCOBRANCA"), p.codigoTipoCobranca());
    const auto cartoes = p.cartoes();
    // Card columns are filled only without store credit, and from the first card alone, even if
    // several were used.
    if (p.valorCartao() > Currency() && !crediario && !cartoes.isEmpty() && cartoes.front().codigo >= 1) {
      q.bind(QStringLiteral("CDCONVENIO"), cartoes.front().codigo);
      q.bind(QStringLiteral("cdTipoCartao"), codigoTipoCartao(cartoes.front().tipoTransacao));
    }
    if (crediario) indPgto = QStringLiteral("1");
    else if (p.valorDinheiro() > Currency()) indPgto = QStringLiteral("0");
  }
  // The hospital data's person codes, each when a number above 0.
  const auto pessoa = [&](const char* coluna, QString THospitalar::*campo) {
    // The member pointer selects which hospital field to read. A missing record, or text that
    // isn't a number, gives 0 and is saved as NULL.
    const int codigo = e.hospitalar ? ((*e.hospitalar).*campo).trimmed().toInt() : 0;
    if (codigo > 0) q.bind(QString::fromLatin1(coluna), codigo);
    else q.bind(QString::fromLatin1(coluna), db::NullOf::Integer);
  };
  pessoa("CDMEDICO", &THospitalar::_codigoMedico);
  pessoa("CDCONVENIO_H", &THospitalar::_codigoConvenio);
  pessoa("CDPACIENTE", &THospitalar::_codigoPaciente);
  q.bind(QStringLiteral("IND_PGTO"), indPgto);
  q.bind(QStringLiteral("vlPIS"), t._vPisDescICMS).bind(QStringLiteral("vlCOFINS"), t._vCofinsDescICMS);
  q.bind(QStringLiteral("chaveacesso"), e.emissao.chaveAcessoNF.left(50));
  // The stock flag of the whole sale is taken from its first item, or 0 without items.
  q.bind(QStringLiteral("dsFlag"), itens.empty() ? 0 : ItensLancto(m_c, m_v).getTipoBaixaEstoque(itens.front()->_alterarEstoque));
  q.bind(QStringLiteral("VL_FCP_UF_DEST"), t._vFCPUFDest_Opc).bind(QStringLiteral("VL_ICMS_UF_DEST"), t._vICMSUFDest_Opc);
  q.bind(QStringLiteral("VL_ICMS_UF_REM"), t._vICMSUFRemet_Opc);
  q.bind(QStringLiteral("vlIcmsDesonerado"), t._vIcmsDesonerado).bind(QStringLiteral("pesoLiquido"), t._vPesoLiquido);
  q.exec();
  return status;
}

void CabecalhoLancto::salvarChaveTabLancto() {
  // The first matching case wins: denied gives 4 even for an imported coupon, and NFC-e is tested
  // before the complementary nature, so it keeps 0.
  int codSit = 0;
  if (m_v.notaDenegada()) codSit = 4;
  else if (m_v.cupomImportado()) codSit = 8;
  else if (m_v.isNFC()) codSit = 0;
  else if (m_v.natureza() == natureza_nota::Complementar) codSit = 6;
  // The key too: an NFC-e that went off-line while being sent carries a new one.
  QString sql = QStringLiteral("UPDATE Lancto SET NRCOD_SIT = :sit, NRPROTOCOLO = :protocolo, AIDF = :aidf");
  // Without a key the column is left out of the UPDATE, so a key saved earlier isn't erased. The
  // bind below repeats the same test, because the parameter exists only then.
  if (!m_v.estado().emissao.chaveAcessoNF.isEmpty()) sql += QStringLiteral(", NRCHVACESSO = :chave");
  if (m_v.notaDenegada()) sql += QStringLiteral(", DSCANCELADO = 'S', DSOBS = 'Nota fiscal denegada'");
  sql += QStringLiteral(" WHERE dsLancamento = :numero AND cdPessoa = :pessoa AND dsStatus = :status");
  auto q = m_c.query(sql);
  q.bind(QStringLiteral("sit"), codSit).bind(QStringLiteral("protocolo"), m_v.estado().emissao.protocoloNF);
  if (!m_v.estado().emissao.chaveAcessoNF.isEmpty()) q.bind(QStringLiteral("chave"), m_v.estado().emissao.chaveAcessoNF.left(50));
  // Narrower than the insert: only emission type 4 keeps "0.00", and for type 5 the column goes
  // back to NULL.
  bindOuNulo(q, QStringLiteral("aidf"), m_v.tipoEmissao() == 4 && !m_v.devolucaoListada() ? QStringLiteral("0.00") : QString());
  // Number, person and status must be those the row was inserted with, or the UPDATE matches
  // nothing.
  q.bind(QStringLiteral("numero"), m_v.numero()).bind(QStringLiteral("pessoa"), m_v.codigoPessoa());
  q.bind(QStringLiteral("status"), m_v.status()).exec();
}

void CabecalhoLancto::salvarPessoaNFCeTransformada() {
  if (!m_v.cupomImportado()) return;
  auto q = m_c.query(QStringLiteral("UPDATE Lancto SET cdPessoa = :destino WHERE dsLancamento = :numero AND "
                                    "cdPessoa = :pessoa AND dsStatus = 'E' AND dsModelo = '65'"));
  // One statement is run again for each coupon with new values. The row is found by the coupon's
  // own customer, and since cdPessoa is what changes, a moved row no longer matches the old
  // customer.
  for (const auto& cupom : *m_v.estado().listas.listaDeCupons) {
    q.bind(QStringLiteral("destino"), m_v.codigoPessoa()).bind(QStringLiteral("numero"), cupom->_numero);
    q.bind(QStringLiteral("pessoa"), cupom->_codigoCliente).exec();
  }
}
