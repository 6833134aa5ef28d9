/*
 * Describes the item editor's controls as data and turns a control's text into a value of the
 * item. A caller walks campos() or finds one row with campo(), decides from noSalvar or naSaida
 * whether the moment is right, and passes the row's propriedade with the text to escrever(). That
 * function picks the conversion from the type of the item member, using numero() for the numeric
 * ones. The table is shared and read-only, so the only thing changed here is the item the caller
 * passes in.
 */
#include "sale/dialogs/CamposEditorItem.h"

#include "sale/items/FormatosItem.h"

namespace editor {

namespace {
using E = Entrada;
// Stands for "not on leaving" in the naSaida column. It has to stay apart from 0, which means the
// opposite: written each time the box is left, whatever its length.
constexpr int kNao = -1;
// Marks a row without an item member behind it. escrever() does nothing for such a row, so its
// text reaches the item only through code written for that control. Where noSalvar is also true,
// as for edtCSTICMS or edtDescontoItem, walking the table is not enough to save the value.
constexpr std::monostate kRegra{};
}  // namespace

// Returns the same table on each call. Its rows are never changed or moved after they are built,
// so references and pointers to them stay valid until the program's static objects are destroyed.
const std::vector<Campo>& campos() {
  // Built on the first call, and once only even if threads race for it. Values are positional and
  // follow Campo: name, caption, tab, filter, maximum length, property, noSalvar, naSaida. For
  // example, edtNCMItem takes up to 8 digits and is written on Save, but on leaving only with
  // exactly 8 characters, so 7 digits wait for Save. edtUnidadeItem is the reverse case: 0 in the
  // last column acts on each leaving, while noSalvar is false. A property must be a double,
  // Currency or QString member; one of another type, such as int, does not compile.
  static const std::vector<Campo> t = {
      // DADOS DO ITEM
      {"edtNumeroItem", "Número do item", Dados, E::Desabilitado, 0, kRegra, false, kNao},
      {"edtCodigoItem", "Código", Dados, E::Desabilitado, 0, kRegra, false, kNao},
      {"EdtCodigoBarras", "Código Barras", Dados, E::Valor, 14, kRegra, false, 0},
      {"edtDescricaoItem", "Descrição", Dados, E::Desabilitado, 0, kRegra, false, kNao},
      {"edtUnidadeItem", "Unidade", Dados, E::Livre, 3, kRegra, false, 0},
      {"edtCFOPItem", "CFOP", Dados, E::Digitos, 4, &TItemNF::_CFOP, true, 4},
      {"edtNCMItem", "NCM", Dados, E::Digitos, 8, &TItemNF::_NCM, true, 8},
      {"edtCest", "CEST", Dados, E::Digitos, 7, &TItemNF::_CEST_Opc, true, 7},
      {"edtQuantidadeItem", "Quantidade", Dados, E::Desabilitado, 0, kRegra, false, kNao},
      {"edtCodigoFCIItem", "Código FCI", Dados, E::Livre, 36, &TItemNF::_codigoFCI, true, 0},
      {"edtPrecoItem", "Preço unitário", Dados, E::Valor, 0, &TItemNF::_precoUnitario, true, kNao},
      {"edtDescontoItem", "Desconto", Dados, E::Valor, 0, kRegra, true, kNao},
      {"edtNumeroItemPedido", "Tag <nItemPed>", Dados, E::SomenteLeitura, 0, kRegra, false, kNao},
      {"edtPrecoTotalItem", "Preço total", Dados, E::Valor, 0, &TItemNF::_precoTotal, true, kNao},
      {"edtLocalEntrega", "Entregar", Dados, E::SomenteLeitura, 0, kRegra, false, kNao},
      {"chkPromocao", "Item em promoção", Dados, E::CaixaDesabilitada, 0, kRegra, false, kNao},
      {"chkPrevenda", "Item de pré-venda", Dados, E::CaixaDesabilitada, 0, kRegra, false, kNao},
      {"chkFidelidade", "Item de fidelidade", Dados, E::CaixaDesabilitada, 0, kRegra, false, kNao},
      {"chkCupomTroca", "Imprimir Cupom de Troca", Dados, E::Caixa, 0, kRegra, false, kNao},
      // ICMS
      {"edtOrigemICMS", "Origem do ICMS", Icms, E::Digitos, 1, &TItemNF::_Orig_ICMS, true, kNao},
      {"edtCSTICMS", "CST do ICMS", Icms, E::Digitos, 3, kRegra, true, kNao},
      {"edtReducaoBaseICMS", "Redução na base de cálculo (%)", Icms, E::Valor, 10, &TItemNF::_pRedBC_ICMS, true, kNao},
      {"edtDescontoConvenioICMS", "Desconto convênio ICMS", Icms, E::Valor, 0, &TItemNF::_vDescontoConvenioICMS, true, kNao},
      {"edtBaseICMS", "Base de cálculo", Icms, E::Valor, 0, &TItemNF::_vBC_ICMS, true, kNao},
      {"edtAliquotaICMS", "Alíquota (%)", Icms, E::Valor, 10, &TItemNF::_pAliquota_ICMS, true, kNao},
      {"edtValorICMS", "Valor do ICMS", Icms, E::Valor, 0, &TItemNF::_vICMS, true, kNao},
      {"EdtIcmsDesonerado", "ICMS desonerado | Motivo", Icms, E::Valor, 0, &TItemNF::_vICMSDeson, true, kNao},
      {"EdtMotDesoneracao", "", Icms, E::Digitos, 1, kRegra, true, kNao},
      {"edtAliquotaCreditoSimples", "Crédito do Simples Nacional (%)", Icms, E::Valor, 0, &TItemNF::_pCredSN, true, kNao},
      {"edtCreditoSimplesNacional", "Crédito de ICMS do S. Nacional", Icms, E::Valor, 0, &TItemNF::_vCredICMSSN, true, kNao},
      {"edtMVAST", "MVAST (%)", Icms, E::Valor, 10, &TItemNF::_pMVAST, true, kNao},
      {"edtReducaoBaseSubstituto", "Redução base de cálculo do substituto (%)", Icms, E::Valor, 10, &TItemNF::_pRedBC_ST, true, kNao},
      {"edtBaseSubstituto", "Base de cálculo do ICMS ST", Icms, E::Valor, 0, &TItemNF::_vBC_ST, true, kNao},
      {"edtValorSubstituto", "Valor do ICMS ST", Icms, E::Valor, 0, &TItemNF::_vICMS_ST, true, kNao},
      {"EdtValorOutrasDesp", "Valor Outras Despesas", Icms, E::Valor, 0, &TItemNF::_vOutro, true, kNao},
      {"EdtBaseICMSOutrasDesp", "Base de cálculo Outras Despesas", Icms, E::Valor, 0, &TItemNF::_vBC_ICMS_Outro, true, kNao},
      {"EdtAliquotaICMSOutrasDesp", "Alíquota (%)", Icms, E::Valor, 10, &TItemNF::_pICMS_Outro, true, kNao},
      {"EdtValorICMSOutrasDesp", "Valor ICMS Outras Despesas", Icms, E::Valor, 0, &TItemNF::_vICMS_Outro, true, kNao},
      {"EdtAliqFCP", "Alíq. Fundo de Combate a Pobreza (%)", Icms, E::Valor, 0, kRegra, true, kNao},
      {"edtFcp", "Valor ICMS FCP", Icms, E::Valor, 0, kRegra, true, kNao},
      {"EdtValorFrete", "Valor do Frete", Icms, E::Valor, 0, &TItemNF::_vFrete, true, kNao},
      {"edtBaseICMSFrete", "Base de cálculo", Icms, E::Valor, 0, &TItemNF::_vBC_ICMS_Frete, true, kNao},
      {"edtAliquotaICMSFrete", "Alíquota (%)", Icms, E::Valor, 10, &TItemNF::_pICMS_Frete, true, kNao},
      {"edtValorICMSFrete", "Valor ICMS Frete", Icms, E::Valor, 0, &TItemNF::_vICMS_Frete, true, kNao},
      // Shown and typed, but Save leaves the item's insurance share as the spread made it.
      {"EdtValorDespAces", "Valor da Desp. A.", Icms, E::Valor, 0, kRegra, false, kNao},
      {"edtBaseICMSAcessoria", "Base de cálculo Desp. A.", Icms, E::Valor, 0, &TItemNF::_vBC_ICMS_Seg, true, kNao},
      {"edtAliquotaICMSAcessoria", "Alíquota (%)", Icms, E::Valor, 10, &TItemNF::_pICMS_Seg, true, kNao},
      {"edtValorICMSAcessoria", "Valor ICMS Desp. A.", Icms, E::Valor, 0, &TItemNF::_vICMS_Seg, true, kNao},
      {"edtDifalOrigem", "DIFAL ICMS UF Origem", Icms, E::Valor, 0, &TItemNF::_vICMSUFRemet, true, kNao},
      {"edtDifalDestino", "DIFAL ICMS UF Destino", Icms, E::Valor, 0, &TItemNF::_vICMSUFDest, true, kNao},
      {"EdtValorFCPST", "Valor do FCP do ICMS ST", Icms, E::Valor, 0, &TItemNF::_vFCPST, true, kNao},
      // ICMS ST Retido
      {"edtBaseSubstitutoDestinatario", "Base de cálculo ST do destinatário", IcmsRetido, E::Valor, 0, &TItemNF::_vBCSTDest, true, kNao},
      {"edtICMSSTDestinatario", "ICMS ST do destinatário", IcmsRetido, E::Valor, 0, &TItemNF::_vICMS_STDest, true, kNao},
      {"edtICMSSubstitutoRetido", "ICMS ST retido", IcmsRetido, E::Valor, 0, &TItemNF::_vICMS_STRet, true, kNao},
      {"edtBaseSubstitutoRetido", "Base de cálculo do ICMS ST retido", IcmsRetido, E::Valor, 0, &TItemNF::_vBC_STRet, true, kNao},
      {"edtAliquotaSubstituto", "ICMS ST (%)", IcmsRetido, E::Valor, 0, &TItemNF::_pICMS_ST, true, kNao},
      {"edtUFSubstituto", "UF ST", IcmsRetido, E::Livre, 2, &TItemNF::_UF_ST, true, kNao},
      // PIS / COFINS
      {"edtCSTPIS", "CST", PisCofins, E::Digitos, 2, &TItemNF::_CST_PIS, true, kNao},
      {"edtBasePIS", "Base de cálculo", PisCofins, E::Valor, 14, &TItemNF::_vBC_PIS, true, kNao},
      {"edtAliquotaPIS", "Alíquota (%)", PisCofins, E::Valor, 5, &TItemNF::_pPIS, true, kNao},
      {"edtValorPIS", "Valor PIS", PisCofins, E::Valor, 14, &TItemNF::_vPIS, true, kNao},
      {"edtCSTCOFINS", "CST", PisCofins, E::Digitos, 2, &TItemNF::_CST_COFINS, true, kNao},
      {"edtBaseCOFINS", "Base de cálculo", PisCofins, E::Valor, 14, &TItemNF::_vBC_COFINS, true, kNao},
      {"edtAliquotaCOFINS", "Alíquota (%)", PisCofins, E::Valor, 5, &TItemNF::_pCOFINS, true, kNao},
      {"edtValorCOFINS", "Valor COFINS", PisCofins, E::Valor, 14, &TItemNF::_vCOFINS, true, kNao},
      // IPI / II / ISSQN
      {"edtCSTIPI", "CST", IpiIIssqn, E::Digitos, 0, &TItemNF::_CST_IPI, true, kNao},
      {"edtBaseIPI", "Base de cálculo", IpiIIssqn, E::Valor, 0, &TItemNF::_vBC_IPI, true, kNao},
      {"edtcEnq_IPI", "cEnq", IpiIIssqn, E::Digitos, 0, &TItemNF::_cEnq_IPI, true, kNao},
      {"edtAliquotaIPI", "Alíquota", IpiIIssqn, E::Valor, 10, &TItemNF::_pIPI, true, kNao},
      {"edtValorIPI", "Valor do IPI", IpiIIssqn, E::Valor, 0, &TItemNF::_vIPI, true, kNao},
      {"edtBaseII", "Base de cálculo", IpiIIssqn, E::Valor, 0, &TItemNF::_vBC_II, true, kNao},
      {"edtIOF", "IOF", IpiIIssqn, E::Valor, 0, &TItemNF::_vIOF_II, true, kNao},
      {"edtDespesaAduaneira", "Desp. aduaneira", IpiIIssqn, E::Valor, 0, &TItemNF::_vAduaneiro, true, kNao},
      {"EdtAliquotaII", "Alíquota", IpiIIssqn, E::Valor, 10, &TItemNF::_pII, true, kNao},
      {"edtValorII", "Valor II", IpiIIssqn, E::Valor, 0, &TItemNF::_vII, true, kNao},
      {"edtBaseISSQN", "Base de cálculo", IpiIIssqn, E::Valor, 0, &TItemNF::_vBC_ISSQN, true, kNao},
      {"edtCodigoMunicipio", "Código município", IpiIIssqn, E::SomenteLeitura, 0, kRegra, false, kNao},
      {"edtAliquotaISSQN", "Alíquota ISSQN", IpiIIssqn, E::Valor, 0, &TItemNF::_vAliq_ISSQN, true, kNao},
      {"edtValorISSQN", "Valor ISSQN", IpiIIssqn, E::Valor, 0, &TItemNF::_vISSQN, true, kNao},
      {"edtAliqIR_ISSQN", "Alíquota IR", IpiIIssqn, E::Valor, 0, &TItemNF::_pIR, true, kNao},
      {"edtAliqCSSL_ISSQN", "Alíquota CSSL", IpiIIssqn, E::Valor, 0, &TItemNF::_pCSLL, true, kNao},
      {"edtAliqINSS_ISSQN", "Alíquota INSS", IpiIIssqn, E::Valor, 0, &TItemNF::_pINSS, true, kNao},
      // Informação Adicional
      {"mmoInfAdicional", "Informação Adicional", InfoAdicional, E::Memo, 0, kRegra, false, kNao},
      {"edtCodigoItemOrigem", "Código Item na Nota de Origem", InfoAdicional, E::Livre, 20, kRegra, false, kNao},
      {"edtNotaOrigem", "Número da Nota Fiscal de Origem", InfoAdicional, E::Digitos, 10, kRegra, false, kNao},
      {"edtSerieNotaOrigem", "Série da Nota Fiscal de Origem", InfoAdicional, E::Digitos, 3, kRegra, false, kNao},
      {"edtNumItemNotaOrigem", "Número do Item na Nota Fiscal de Ogrigem", InfoAdicional, E::Digitos, 4, kRegra, false, kNao},
      {"edtDescontoEmValor", "Desconto total em valor da Nota Fiscal", InfoAdicional, E::Digitos, 4, kRegra, false, kNao},
      // Consignação
      {"EdtNotaFiscalConsignada", "Nota fiscal de origem", Consignacao, E::Livre, 20, kRegra, true, kNao},
      {"edtQtdConsignada", "Quantidade devolvida", Consignacao, E::Digitos, 10, kRegra, true, kNao},
  };
  return t;
}

// Finds a row by control name, with an exact, case-sensitive comparison: "EdtAliqFCP" is found and
// "edtAliqFCP" is not. The name is the key because captions repeat, "Base de cálculo" among them.
// An unknown name gives a null pointer, which the caller has to check before using the row.
const Campo* campo(const QString& nome) {
  // The loop variable must stay a reference, since its address is returned; a copy would be gone
  // when the function ends. Latin-1 suits the names because they are plain ASCII, unlike the
  // accented captions.
  for (const Campo& c : campos())
    if (nome == QLatin1String(c.nome)) return &c;
  return nullptr;
}

// Uses the item text parser shared with the rest of the sale, so a number typed in the editor is
// read by the same rules. Clearing a numeric box therefore sets its value to 0 instead of keeping
// the old one.
double numero(const QString& texto) { return itens::valorDoTexto(texto); }

// Writes without asking whether it should: noSalvar, naSaida, the key filter and the maximum
// length are not looked at here, so the caller must have applied them. Nothing is recalculated
// either; changing a base or a rate through this function leaves the tax value that depends on it
// as it was.
void escrever(TItemNF& item, const Propriedade& p, const QString& texto) {
  // The variant holds a pointer to a member, and get_if gives a pointer to that, hence the two
  // stars: one reads the member pointer, the other applies it to the item. At most one branch
  // matches, and none does for monostate. A typed value of 1.23456 stays as it is in a double
  // member but becomes 1.2346 in a Currency one, while a QString member takes the text untrimmed,
  // even when empty.
  if (auto d = std::get_if<double TItemNF::*>(&p)) item.**d = numero(texto);
  else if (auto c = std::get_if<Currency TItemNF::*>(&p)) item.**c = Currency::fromDouble(numero(texto));
  else if (auto s = std::get_if<QString TItemNF::*>(&p)) item.**s = texto;
}

}  // namespace editor
