/*
 * Turns the item behind a grid row into texts keyed by the editor's field names and opens the
 * editor window with them. abrirEdicaoItem checks the row, has
 * preencherFormEditarItemComItemSelecionado find the item and fill the data, then decides whether
 * the window may save. The window receives the filled texts and the item number, not the item
 * itself, and nothing is written back to the item here.
 */
#include "sale/items/PonteEditorItem.h"

#include "platform/helpers/RotinasTexto.h"
#include "platform/core/NumeroBr.h"
#include "sale/items/AmbienteItens.h"
#include "sale/items/FormatosItem.h"
#include "sale/items/GradeItens.h"
#include "sale/items/PrecoItem.h"

namespace {
// Fifteen significant digits hide binary noise: 0.1 + 0.2 gives 0,3. No thousands separator or
// padding is added, so 1234.50 becomes 1234,5 and 10.00 becomes 10.
QString numero(double v) { return QString::number(v, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(',')); }
QString numero(Currency v) { return numero(v.toDouble()); }
QString sn(bool b) { return b ? QStringLiteral("S") : QStringLiteral("N"); }
}  // namespace

// The item is found by the number in the row's Item cell, not by the row's position. A cancelled
// row, or a number that leads to no item, gives nullopt and the editor stays closed.
std::optional<DadosEditorItem> PonteEditorItem::preencherFormEditarItemComItemSelecionado(int aba, int linha) {
  if (m_a.visao.celula(aba, linha, GradeItens::Status) == QLatin1String("Cancelado")) return std::nullopt;
  const TItemNF* i = TItemNF::retonrarItemNF(m_a.estado.listas, m_a.visao.celula(aba, linha, GradeItens::Item).toInt());
  // When the row's own number matches no item, the row above is tried: row 3 falls back to row 2,
  // while row 1 has no item row above it.
  if (!i && linha > 1) i = TItemNF::retonrarItemNF(m_a.estado.listas, m_a.visao.celula(aba, linha - 1, GradeItens::Item).toInt());
  if (!i) return std::nullopt;
  DadosEditorItem d;
  // Taken from the item found, since after the fallback it can differ from the number in the
  // chosen row.
  d.numeroItem = i->_numeroItem;
  auto& c = d.campos;
  // This is the discount of the whole note, zero when there are no totals yet; the item's own
  // discount goes in edtDescontoItem.
  c[QStringLiteral("edtDescontoEmValor")] = numero(m_a.estado.totaisNF ? m_a.estado.totaisNF->_vDesconto : Currency());
  c[QStringLiteral("edtNumeroItem")] = QString::number(i->_numeroItem);
  c[QStringLiteral("edtCodigoItem")] = i->_codigo;
  c[QStringLiteral("EdtCodigoBarras")] = i->_codigoBarras;
  c[QStringLiteral("edtDescricaoItem")] = i->_descricao;
  c[QStringLiteral("edtUnidadeItem")] = i->_unidade;
  c[QStringLiteral("edtQuantidadeItem")] = numero(i->_quantidade);
  c[QStringLiteral("edtPrecoItem")] = numero(i->_precoUnitario);
  // The ICMS agreement discount has a field of its own, so it is taken out here: a discount of 10
  // that includes 3 of it shows 7.
  c[QStringLiteral("edtDescontoItem")] = numero(i->_vDesconto - i->_vDescontoConvenioICMS);
  c[QStringLiteral("edtPrecoTotalItem")] = numero(i->_precoTotal);
  c[QStringLiteral("edtNCMItem")] = i->_NCM;
  c[QStringLiteral("edtCest")] = i->_CEST_Opc;
  c[QStringLiteral("edtCFOPItem")] = i->_CFOP;
  c[QStringLiteral("edtCodigoFCIItem")] = i->_codigoFCI;
  c[QStringLiteral("edtNumeroItemPedido")] = i->_nItemPed;
  c[QStringLiteral("edtLocalEntrega")] = ExtrairCampoSeparado(i->_localEntrega, QStringLiteral("|"), 2).trimmed();
  // Asked of the price rules by product code when the editor opens, unlike the flags below, which
  // are read from the item. A code that is not a number is looked up as 0.
  c[QStringLiteral("chkPromocao")] = sn(m_preco.produtoEmPromocao(i->_codigo.toInt()));
  c[QStringLiteral("chkPrevenda")] = sn(i->_itemDePrevenda);
  c[QStringLiteral("chkFidelidade")] = sn(i->_itemFidelidade);
  c[QStringLiteral("chkCupomTroca")] = sn(i->_imprimeCupomTroca);
  c[QStringLiteral("edtOrigemICMS")] = i->_Orig_ICMS;
  // The first character is dropped because the origin has its own field: "060" shows as "60".
  c[QStringLiteral("edtCSTICMS")] = i->_CST_ICMS.mid(1);
  // Editor names and item members do not always match: EdtValorDespAces and the Acessoria fields
  // carry the _Seg amounts, while the OutrasDesp fields carry the _Outro ones.
  const QList<std::pair<const char*, double>> reais = {
      {"edtReducaoBaseICMS", i->_pRedBC_ICMS}, {"edtDescontoConvenioICMS", i->_vDescontoConvenioICMS},
      {"edtBaseICMS", i->_vBC_ICMS}, {"edtAliquotaICMS", i->_pAliquota_ICMS}, {"edtValorICMS", i->_vICMS},
      {"EdtIcmsDesonerado", i->_vICMSDeson}, {"edtMVAST", i->_pMVAST}, {"edtReducaoBaseSubstituto", i->_pRedBC_ST},
      {"edtBaseSubstituto", i->_vBC_ST}, {"edtAliquotaSubstituto", i->_pICMS_ST}, {"edtValorSubstituto", i->_vICMS_ST},
      {"edtBaseSubstitutoRetido", i->_vBC_STRet}, {"edtICMSSubstitutoRetido", i->_vICMS_STRet},
      {"edtBaseSubstitutoDestinatario", i->_vBCSTDest}, {"edtICMSSTDestinatario", i->_vICMS_STDest},
      {"edtAliquotaCreditoSimples", i->_pCredSN}, {"edtCreditoSimplesNacional", i->_vCredICMSSN},
      {"edtDifalOrigem", i->_vICMSUFRemet}, {"edtDifalDestino", i->_vICMSUFDest},
      {"EdtValorFrete", i->_vFrete}, {"edtBaseICMSFrete", i->_vBC_ICMS_Frete}, {"edtAliquotaICMSFrete", i->_pICMS_Frete},
      {"edtValorICMSFrete", i->_vICMS_Frete}, {"EdtValorDespAces", i->_vSeg}, {"edtBaseICMSAcessoria", i->_vBC_ICMS_Seg},
      {"edtAliquotaICMSAcessoria", i->_pICMS_Seg}, {"edtValorICMSAcessoria", i->_vICMS_Seg},
      {"EdtValorOutrasDesp", i->_vOutro}, {"EdtBaseICMSOutrasDesp", i->_vBC_ICMS_Outro},
      {"EdtAliquotaICMSOutrasDesp", i->_pICMS_Outro}, {"EdtValorICMSOutrasDesp", i->_vICMS_Outro},
      {"edtBasePIS", i->_vBC_PIS}, {"edtAliquotaPIS", i->_pPIS}, {"edtValorPIS", i->_vPIS},
      {"edtBaseCOFINS", i->_vBC_COFINS}, {"edtAliquotaCOFINS", i->_pCOFINS}, {"edtValorCOFINS", i->_vCOFINS},
      {"edtBaseIPI", i->_vBC_IPI}, {"edtAliquotaIPI", i->_pIPI}, {"edtValorIPI", i->_vIPI},
      {"edtBaseII", i->_vBC_II}, {"edtDespesaAduaneira", i->_vAduaneiro}, {"edtValorII", i->_vII},
      {"edtIOF", i->_vIOF_II}, {"EdtAliquotaII", i->_pII}, {"edtBaseISSQN", i->_vBC_ISSQN},
      {"edtAliquotaISSQN", i->_vAliq_ISSQN}, {"edtValorISSQN", i->_vISSQN}, {"edtAliqIR_ISSQN", i->_pIR},
      {"edtAliqCSSL_ISSQN", i->_pCSLL}, {"edtAliqINSS_ISSQN", i->_pINSS}};
  for (const auto& [nome, valor] : reais) c[QLatin1String(nome)] = numero(valor);
  c[QStringLiteral("EdtMotDesoneracao")] = QString::number(i->_motDesICMS);
  c[QStringLiteral("EdtValorFCPST")] = numero(i->_vFCPST);
  c[QStringLiteral("edtUFSubstituto")] = i->_UF_ST;
  // Chooses which FCP pair is shown. With vEstado "SP" and a recipient in "RJ" the UFDest rate and
  // value are used; with no recipient, or one whose state is blank, the item's ordinary pair is.
  const bool outroEstado = m_a.estado.dest && !m_a.estado.dest->_UF.isEmpty() && m_a.estado.dest->_UF != m_a.estado.vEstado;
  c[QStringLiteral("EdtAliqFCP")] = outroEstado ? numero(i->_pFCPUFDest) : numero(i->_pFCP);
  c[QStringLiteral("edtFcp")] = outroEstado ? numero(i->_vFCPUFDest) : numero(i->_vFCP);
  c[QStringLiteral("edtCSTPIS")] = i->_CST_PIS;
  c[QStringLiteral("edtCSTCOFINS")] = i->_CST_COFINS;
  c[QStringLiteral("edtCSTIPI")] = i->_CST_IPI;
  c[QStringLiteral("edtcEnq_IPI")] = i->_cEnq_IPI;
  c[QStringLiteral("mmoInfAdicional")] = i->_especificacao;
  // Without supplier return data these four keys are left out of the map, not set to empty text.
  if (const auto& dev = i->_dadosDevolucaoFornecedor) {
    c[QStringLiteral("edtCodigoItemOrigem")] = dev->_codigoItem();
    c[QStringLiteral("edtNotaOrigem")] = dev->_numeroNota();
    c[QStringLiteral("edtSerieNotaOrigem")] = dev->_serieNota();
    c[QStringLiteral("edtNumItemNotaOrigem")] = dev->_numeroItem();
  }
  for (const auto& l : i->_listaDeLoteValidade) {
    if (!l || l->_nLote.isEmpty()) continue;
    // Numbered by the rows already added, so skipped lots leave no gap: if the second of three has
    // no number, the rows are 001 and 002.
    d.lotes << QStringList{formatarMascara(QStringLiteral("000"), d.lotes.size() + 1), l->_nLote,
                           l->_dFab.toString(QStringLiteral("dd/MM/yyyy")), l->_dVal.toString(QStringLiteral("dd/MM/yyyy")),
                           formatarMascara(QStringLiteral("0.000"), l->_qLote)};
  }
  // The list ends with an empty row, even when the item has no lots. Adding it earlier would shift
  // the numbering, which counts the rows.
  d.lotes << QStringList();
  // Only the first consigned note is shown, its quantity with the decimals set in vCasasQtd.
  if (!i->_listaNotasConsignadas.empty() && i->_listaNotasConsignadas.front()) {
    c[QStringLiteral("edtQtdConsignada")] = itens::FormatarCasasDecimais(m_a.estado.vCasasQtd, i->_listaNotasConsignadas.front()->_quantidade);
    c[QStringLiteral("EdtNotaFiscalConsignada")] = i->_listaNotasConsignadas.front()->_numeroNota;
  }
  return d;
}

void PonteEditorItem::abrirEdicaoItem(int aba, int linha) {
  // Item rows start at 1. Totals must exist too, and a row with a blank item number is refused
  // before the search, so the fallback to the row above does not apply to it.
  if (m_a.estado.listaDeItensEstaVazia() || !m_a.estado.totaisNF || linha < 1 ||
      m_a.visao.celula(aba, linha, GradeItens::Item).trimmed().isEmpty())
    return;
  const auto dados = preencherFormEditarItemComItemSelecionado(aba, linha);
  if (!dados) return;
  bool podeSalvar = false;
  // On the NFC tab the editor opens without saving. Elsewhere one of the four note natures, an
  // import or the client key is enough; the key is asked last, when the others fail.
  if (aba != EstadoPrincipal::AbaNFC) {
    const int n = m_a.natureza();
    podeSalvar = n == natureza::DevolucaoCliente || n == natureza::DevolucaoFornecedor || n == natureza::Complementar ||
                 n == natureza::Entrada || m_a.visao.importacao() || m_a.chaveCliente(47);
  }
  // A std::exception from the window ends here without a message, and the caller carries on; other
  // exception types pass through.
  try {
    m_a.janelas.editarItem(*dados, podeSalvar);
  } catch (const std::exception&) {
  }
}
