/*
 * Builds the texts and figures a DANFE prints from an NF-e's values. One group of methods
 * describes a single item: ManterXProd joins the product name to ManterinfAdProd, which in turn
 * appends the approximate taxes and the vehicle, medicine, batch, weapon and fuel details. Another
 * group describes the whole note and is joined by ManterInformacoesDadosAdicionais. A part that
 * doesn't apply returns an empty text, so the parts can be concatenated without checks. The Det
 * sets filled in the constructor choose which detail fields appear.
 */
#include "layouts/FxNFeDANFEClass.h"

#include "dfe/signature/FxDFeUtil.h"
#include "dfe/util/FxDatas.h"
#include "dfe/util/FxNumeros.h"
#include "dfe/validators/Mascaras.h"
#include "nfe/component/NotaDANFeNFe.h"

#include <functional>

namespace {

// Builds the set of all values from 0 up to the one given. It relies on the enumerators being
// numbered without gaps and on the caller passing the last one, so an enumerator added after it
// stays out of the default set until the constructor call changes.
template <class E>
std::set<E> todos(E ultimo) {
  std::set<E> r;
  for (int i = 0; i <= static_cast<int>(ultimo); ++i) r.insert(static_cast<E>(i));
  return r;
}

QString mascara(double valor, int casas) { return FormatarNumeroBrasileiro(valor, MascaraDecimais(casas, true)); }
QString data(const QDateTime& d) { return FormatarData(d.date()); }
// Guards every per-item method: a negative index, or one equal to the item count or above it,
// yields an empty text instead of an access outside the collection.
bool itemValido(const TNFe& nfe, int item) { return item >= 0 && item < nfe.Det.Count(); }

// One printable vehicle field: the option that selects it, its label, and the function that reads
// its value from the item as text.
struct PecaVeiculo {
  TDetVeiculo elemento;
  const char* rotulo;
  std::function<QString(const TveicProd&)> valor;
};

const std::vector<PecaVeiculo>& pecasVeiculo() {
  // Built once, on first use. The order of the rows is the order of printing, whatever the order
  // in DetVeiculos; a new vehicle option prints nothing until it has a row here.
  static const std::vector<PecaVeiculo> t = {
      {TDetVeiculo::dv_tpOp, "TIPO DA OPERAÇÃO: ", [](const TveicProd& v) { return DescricaoTipoOperacaoVeiculo(v.tpOP); }},
      {TDetVeiculo::dv_chassi, "CHASSI: ", [](const TveicProd& v) { return v.chassi; }},
      {TDetVeiculo::dv_cCor, "CÓDIGO DA COR: ", [](const TveicProd& v) { return v.cCor; }},
      {TDetVeiculo::dv_xCor, "NOME DA COR: ", [](const TveicProd& v) { return v.xCor; }},
      {TDetVeiculo::dv_pot, "POTÊNCIA DO MOTOR: ", [](const TveicProd& v) { return v.pot; }},
      {TDetVeiculo::dv_cilin, "CILINDRADAS: ", [](const TveicProd& v) { return v.Cilin; }},
      {TDetVeiculo::dv_pesoL, "PESO LÍQUIDO: ", [](const TveicProd& v) { return v.pesoL; }},
      {TDetVeiculo::dv_pesoB, "PESO BRUTO: ", [](const TveicProd& v) { return v.pesoB; }},
      {TDetVeiculo::dv_nSerie, "NÚMERO DE SÉRIE: ", [](const TveicProd& v) { return v.nSerie; }},
      {TDetVeiculo::dv_tpComb, "COMBUSTÍVEL: ", [](const TveicProd& v) { return DescricaoCombustivelVeiculo(v.tpComb); }},
      {TDetVeiculo::dv_nMotor, "NÚMERO DO MOTOR: ", [](const TveicProd& v) { return v.nMotor; }},
      {TDetVeiculo::dv_CMT, "CAP. MÁX. TRAÇÃO: ", [](const TveicProd& v) { return v.CMT; }},
      {TDetVeiculo::dv_dist, "DISTÂNCIA ENTRE EIXOS: ", [](const TveicProd& v) { return v.dist; }},
      {TDetVeiculo::dv_anoMod, "ANO DO MODELO: ", [](const TveicProd& v) { return QString::number(v.anoMod); }},
      {TDetVeiculo::dv_anoFab, "ANO DE FABRICAÇÃO: ", [](const TveicProd& v) { return QString::number(v.anoFab); }},
      {TDetVeiculo::dv_tpPint, "TIPO DE PINTURA: ", [](const TveicProd& v) { return v.tpPint; }},
      {TDetVeiculo::dv_tpVeic, "TIPO DE VEÍCULO: ", [](const TveicProd& v) { return DescricaoTipoVeiculo(v.tpVeic); }},
      {TDetVeiculo::dv_espVeic, "ESPÉCIE DO VEÍCULO: ", [](const TveicProd& v) { return DescricaoEspecieVeiculo(v.espVeic); }},
      {TDetVeiculo::dv_VIN, "VIN (CHASSI): ", [](const TveicProd& v) { return DescricaoVINVeiculo(v.VIN); }},
      {TDetVeiculo::dv_condVeic, "CONDIÇÃO DO VEÍCULO: ", [](const TveicProd& v) { return DescricaoCondicaoVeiculo(v.condVeic); }},
      {TDetVeiculo::dv_cMod, "CÓDIGO MARCA MODELO: ", [](const TveicProd& v) { return v.cMod; }},
      {TDetVeiculo::dv_cCorDENATRAN, "CÓDIGO COR DENATRAN: ", [](const TveicProd& v) { return DescricaoCorVeiculo(v.cCorDENATRAN); }},
      {TDetVeiculo::dv_lota, "CAPACIDADE MÁXIMA DE LOTAÇÃO: ", [](const TveicProd& v) { return QString::number(v.lota); }},
      {TDetVeiculo::dv_tpRest, "RESTRIÇÃO: ", [](const TveicProd& v) { return DescricaoRestricaoVeiculo(v.tpRest); }},
  };
  return t;
}

// The labelled-entry rule of the referenced documents.
void acrescentarRotulado(QString& texto, const QString& rotulo, const QString& valor) {
  // The label is written only the first time it occurs; later values add just a comma and their
  // brackets. Two NF-e references A and B followed by a CT-e reference C give "NFe Ref.:(A), (B),
  // CTe Ref.:(C)".
  if (texto.isEmpty())
    texto = rotulo;
  else if (texto.contains(rotulo))
    texto += QStringLiteral(", ");
  else
    texto += QStringLiteral(", ") + rotulo;
  texto += QLatin1Char('(') + valor + QLatin1Char(')');
}

}  // namespace

QString dinheiro(double valor) { return FormatarNumeroBrasileiro(valor); }

TFxNFeDANFEClass::TFxNFeDANFEClass(QObject* owner) : TFxDFeDANFeReport(owner) {
  // Vehicles start with a selection of fields, while the four other detail groups start with every
  // field switched on.
  DetVeiculos = {TDetVeiculo::dv_chassi, TDetVeiculo::dv_xCor,   TDetVeiculo::dv_nSerie, TDetVeiculo::dv_tpComb,
                 TDetVeiculo::dv_nMotor, TDetVeiculo::dv_anoMod, TDetVeiculo::dv_anoFab};
  DetMedicamentos = todos(TDetMedicamento::dm_vPMC);
  DetArmamentos = todos(TDetArmamento::da_descr);
  DetCombustiveis = todos(TDetCombustivel::dc_vCIDE);
  DetRastros = todos(TDetRastro::dr_cAgreg);
}

void TFxNFeDANFEClass::SetTributosPercentual(TpcnPercentualTributos valor) {
  FTributosPercentual = valor;
  // Leaving the custom mode discards the custom percentage, so returning to it later starts again
  // from zero.
  if (valor != TpcnPercentualTributos::ptPersonalizado) FTributosPercentualPersonalizado = 0;
}

void TFxNFeDANFEClass::SetTributosPercentualPersonalizado(double valor) {
  // The value is kept only in custom mode, so the mode must be set first: passing 12.5 while the
  // mode is ptValorNF stores 0, and switching to ptPersonalizado afterwards doesn't bring the 12.5
  // back.
  FTributosPercentualPersonalizado = FTributosPercentual == TpcnPercentualTributos::ptPersonalizado ? valor : 0;
}

QString TFxNFeDANFEClass::ManterinfAdProd(const TNFe& nfe, int item) const {
  if (!itemValido(nfe, item)) return {};
  // The base class works on the wrapped note and supplies the item's own additional information.
  // The approximate taxes follow it whatever ImprimeDetalhamentoEspecifico says, as they have
  // their own switch.
  QString texto = TFxDFeDANFeReport::ManterinfAdProd(TNotaDANFeNFe(nfe), item) + ManterValAprox(nfe, item);
  if (ImprimeDetalhamentoEspecifico)
    texto += ManterVeiculos(nfe, item) + ManterMedicamentos(nfe, item) + ManterRastro(nfe, item) +
             ManterArma(nfe, item) + ManterCombustivel(nfe, item);
  return texto;
}

QString TFxNFeDANFEClass::ManterXProd(const TNFe& nfe, int item) const {
  if (!itemValido(nfe, item)) return {};
  return nfe.Det.Items(item)->Prod.xProd + ManterinfAdProd(nfe, item);
}

QString TFxNFeDANFEClass::ManterValAprox(const TNFe& nfe, int item) const {
  if (!itemValido(nfe, item) || !ExibeTotalTributosItem) return {};
  const TDetCollectionItem& d = *nfe.Det.Items(item);
  if (d.Imposto.vTotTrib.isZero()) return {};
  QString r = SeparadorDetalhamentos() + QStringLiteral("Val Aprox Tributos: ") + dinheiro(d.Imposto.vTotTrib);
  // The percentage is taken over the product value, or in ptValorNF mode over the item's share of
  // the note total. Taxes of 30 on a product of 200 give 15%; with freight of 50 the ptValorNF
  // base is 250 and the result 12%. Item discounts don't enter the base.
  Currency base = d.Prod.vProd;
  if (FTributosPercentual == TpcnPercentualTributos::ptValorNF)
    base = base + d.Prod.vFrete + d.Prod.vOutro + d.Prod.vSeg + d.Imposto.IPI.vIPI + d.Imposto.ICMS.vICMSST;
  // With a zero base the amount is printed without a percentage, which avoids the division by
  // zero.
  if (!base.isZero())
    r += QStringLiteral(" (") + dinheiro(d.Imposto.vTotTrib.toDouble() * 100 / base.toDouble()) + QStringLiteral("%)");
  return r;
}

QString TFxNFeDANFEClass::ManterVeiculos(const TNFe& nfe, int item) const {
  if (!itemValido(nfe, item)) return {};
  const TveicProd& v = nfe.Det.Items(item)->Prod.veicProd;
  // The chassis number marks an item as a vehicle; without it no other vehicle field is printed,
  // even if filled in.
  if (v.chassi.isEmpty()) return {};
  const QString sep = SeparadorDetalhamentos();
  QString r = sep;
  for (const PecaVeiculo& p : pecasVeiculo())
    if (DetVeiculos.count(p.elemento)) r += QString::fromUtf8(p.rotulo) + p.valor(v) + sep;
  return r;
}

QString TFxNFeDANFEClass::ManterMedicamentos(const TNFe& nfe, int item) const {
  if (!itemValido(nfe, item)) return {};
  const TmedCollection& meds = nfe.Det.Items(item)->Prod.med;
  if (meds.Count() == 0) return {};
  const QString sep = SeparadorDetalhamentos();
  auto tem = [this](TDetMedicamento e) { return DetMedicamentos.count(e) > 0; };
  QString r = sep;
  for (qsizetype i = 0; i < meds.Count(); ++i) {
    const TmedCollectionItem& m = *meds.Items(i);
    // Layouts before 4.0 carry batch, quantity and dates in the medicine group itself. From 4.0 on
    // the ANVISA product code is printed instead, regardless of DetMedicamentos, and batch data
    // comes from ManterRastro.
    if (nfe.infNFe.ObterVersao() < 4.0) {
      if (tem(TDetMedicamento::dm_nLote)) r += QStringLiteral("LOTE: ") + m.nLote + sep;
      if (tem(TDetMedicamento::dm_qLote)) r += QStringLiteral("QTD: ") + mascara(m.qLote.toDouble(), 3) + sep;
      if (tem(TDetMedicamento::dm_dFab)) r += QStringLiteral("FAB: ") + data(m.dFab) + sep;
      if (tem(TDetMedicamento::dm_dVal)) r += QStringLiteral("VAL: ") + data(m.dVal) + sep;
    } else {
      r += QStringLiteral("C.P. ANVISA ") + m.cProdANVISA + sep;
    }
    // The maximum consumer price applies to both layouts and is left out when it isn't positive.
    if (tem(TDetMedicamento::dm_vPMC) && m.vPMC > Currency())
      r += QStringLiteral("PMC: R$") + dinheiro(m.vPMC) + sep;
  }
  return r;
}

QString TFxNFeDANFEClass::ManterRastro(const TNFe& nfe, int item) const {
  // With no field selected the result is empty, rather than the lone separator that would
  // otherwise open the block.
  if (!itemValido(nfe, item) || DetRastros.empty()) return {};
  const TRastroCollection& rastros = nfe.Det.Items(item)->Prod.rastro;
  if (rastros.Count() == 0) return {};
  const QString sep = SeparadorDetalhamentos();
  auto tem = [this](TDetRastro e) { return DetRastros.count(e) > 0; };
  QString r = sep;
  for (qsizetype i = 0; i < rastros.Count(); ++i) {
    const TRastroCollectionItem& x = *rastros.Items(i);
    if (tem(TDetRastro::dr_nLote)) r += QStringLiteral("LOTE: ") + x.nLote + sep;
    if (tem(TDetRastro::dr_qLote)) r += QStringLiteral("QTD: ") + dinheiro(x.qLote) + sep;
    if (tem(TDetRastro::dr_dFab)) r += QStringLiteral("FAB: ") + data(x.dFab) + sep;
    if (tem(TDetRastro::dr_dVal)) r += QStringLiteral("VAL: ") + data(x.dVal) + sep;
    // The aggregation code is the one batch field also tested for content, so an empty one doesn't
    // leave a bare label.
    if (tem(TDetRastro::dr_cAgreg) && !x.cAgreg.isEmpty()) r += QStringLiteral("C.AGREGAÇÃO: ") + x.cAgreg + sep;
  }
  return r;
}

QString TFxNFeDANFEClass::ManterArma(const TNFe& nfe, int item) const {
  if (!itemValido(nfe, item)) return {};
  const TarmaCollection& armas = nfe.Det.Items(item)->Prod.arma;
  if (armas.Count() == 0) return {};
  const QString sep = SeparadorDetalhamentos();
  auto tem = [this](TDetArmamento e) { return DetArmamentos.count(e) > 0; };
  // The separator opens the block once, setting it off from the text before it; after that each
  // field closes with its own, so several weapons run on without a further break between them.
  QString r = sep;
  for (qsizetype i = 0; i < armas.Count(); ++i) {
    const TarmaCollectionItem& a = *armas.Items(i);
    if (tem(TDetArmamento::da_tpArma)) r += QStringLiteral("TIPO DE ARMA: ") + TipoArmaParaTexto(a.tpArma) + sep;
    if (tem(TDetArmamento::da_nSerie)) r += QStringLiteral("No. SÉRIE ARMA: ") + a.nSerie + sep;
    if (tem(TDetArmamento::da_nCano)) r += QStringLiteral("No. SÉRIE CANO: ") + a.nCano + sep;
    if (tem(TDetArmamento::da_descr)) r += QStringLiteral("DESCRIÇÃO ARMA: ") + a.descr + sep;
  }
  return r;
}

QString TFxNFeDANFEClass::ManterCombustivel(const TNFe& nfe, int item) const {
  if (!itemValido(nfe, item)) return {};
  const TComb& c = nfe.Det.Items(item)->Prod.comb;
  // A positive ANP product code marks the item as fuel; otherwise the whole block, pump readings
  // included, is left out.
  if (c.cProdANP <= 0) return {};
  const QString sep = SeparadorDetalhamentos();
  auto tem = [this](TDetCombustivel e) { return DetCombustiveis.count(e) > 0; };
  QString r = sep;
  if (tem(TDetCombustivel::dc_cProdANP)) r += QStringLiteral("CÓD. PRODUTO ANP: ") + QString::number(c.cProdANP) + sep;
  if (tem(TDetCombustivel::dc_CODIF) && !c.CODIF.isEmpty()) r += QStringLiteral("AUTORIZAÇÃO/CODIF: ") + c.CODIF + sep;
  if (tem(TDetCombustivel::dc_qTemp) && c.qTemp > Currency())
    r += QStringLiteral("QTD. FATURADA TEMP. AMBIENTE: ") + mascara(c.qTemp.toDouble(), 4) + sep;
  if (tem(TDetCombustivel::dc_UFCons)) r += QStringLiteral("UF DE CONSUMO: ") + c.UFcons + sep;
  // The three CIDE fields depend on a positive taxed quantity as well as on their own options.
  if (c.CIDE.qBCProd > Currency()) {
    if (tem(TDetCombustivel::dc_qBCProd))
      r += QStringLiteral("BASE DE CÁLCULO CIDE: ") + mascara(c.CIDE.qBCProd.toDouble(), 4) + sep;
    if (tem(TDetCombustivel::dc_vAliqProd))
      r += QStringLiteral("ALÍQUOTA CIDE: ") + mascara(c.CIDE.vAliqProd.toDouble(), 4) + sep;
    if (tem(TDetCombustivel::dc_vCIDE)) r += QStringLiteral("VALOR CIDE: ") + dinheiro(c.CIDE.vCIDE) + sep;
  }
  const Tencerrante& e = c.encerrante;
  // Pump readings hang on a nozzle number above zero and have no option in DetCombustiveis. The
  // pump number is left out when it is zero, while the tank and both readings are printed whatever
  // their value.
  if (e.nBico > 0) {
    r += QStringLiteral("ENCERRANTE") + sep + QStringLiteral("BICO: ") + QString::number(e.nBico) + sep;
    if (e.nBomba > 0) r += QStringLiteral("BOMBA: ") + QString::number(e.nBomba) + sep;
    r += QStringLiteral("TANQUE: ") + QString::number(e.nTanque) + sep;
    r += QStringLiteral("NO INÍCIO: ") + mascara(e.vEncIni.toDouble(), 3) + sep;
    r += QStringLiteral("NO FINAL: ") + mascara(e.vEncFin.toDouble(), 3) + sep;
  }
  return r;
}

double TFxNFeDANFEClass::ManterVDesc(double quantidade, double valorUnitario, Currency desconto) const {
  // Returns either an amount or a percentage, depending on the option, so the caller must label
  // the figure to match. A discount of 10 on 2 units at 50 gives 10 in both modes; on 4 units at
  // 50 the percentage is 5.
  if (!ImprimeDescPorPercentual) return desconto.toDouble();
  if (!(desconto > Currency())) return 0;
  // A percentage needs a positive gross value; without a positive price and quantity it falls back
  // to 0.
  if (valorUnitario > 0 && quantidade > 0) return desconto.toDouble() * 100 / (valorUnitario * quantidade);
  return 0;
}

double TFxNFeDANFEClass::ManterVTribPerc(double vNF, double vProd, double vTotTrib) const {
  // The calculated modes return 0 for a total that isn't positive. For taxes of 30, a note of 250
  // and products of 200, ptValorProdutos gives 15 and ptValorNF gives 12; the custom mode ignores
  // all three arguments.
  switch (FTributosPercentual) {
  case TpcnPercentualTributos::ptValorProdutos: return vProd > 0 ? vTotTrib * 100 / vProd : 0;
  case TpcnPercentualTributos::ptValorNF: return vNF > 0 ? vTotTrib * 100 / vNF : 0;
  case TpcnPercentualTributos::ptPersonalizado: return FTributosPercentualPersonalizado;
  }
  return 0;
}

bool TFxNFeDANFEClass::ManterColunaDesconto(double totalDesconto) const {
  switch (ImprimeDescAcrescItem) {
  case TpcnImprimeDescAcrescItem::idaiNunca: return false;
  // The column depends on the total discount, so one discounted item is enough to show it for the
  // whole note.
  case TpcnImprimeDescAcrescItem::idaiComValor: return totalDesconto > 0;
  case TpcnImprimeDescAcrescItem::idaiSempre: return true;
  }
  return true;
}

QString TFxNFeDANFEClass::ManterProtocolo(const TNFe& nfe) const {
  const TpcnTipoEmissao t = nfe.Ide.tpEmis;
  // The protocol line is meant for notes issued in these two contingency modes and authorised
  // later, status 100 being the authority's code for an authorised note. Any other emission type
  // or status gives an empty text.
  if ((t != TpcnTipoEmissao::teContingencia && t != TpcnTipoEmissao::teFSDA) || nfe.procNFe.cStat != 100) return {};
  return QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO: ") + nfe.procNFe.nProt + QLatin1Char(' ') +
         FormatarDataHora(nfe.procNFe.dhRecbto) + QLatin1Char(';');
}

QString TFxNFeDANFEClass::ManterSuframa(const TNFe& nfe) const {
  return nfe.Dest.ISUF.isEmpty() ? QString() : QStringLiteral("INSCRIÇÃO SUFRAMA: ") + nfe.Dest.ISUF + QLatin1Char(';');
}

QString TFxNFeDANFEClass::ManterPagamentos(const TNFe& nfe) const {
  // Payments go into the additional information only when that place is chosen for them. All share
  // one pair of brackets: the first entry opens it, the others follow after commas, and the return
  // line closes it.
  if (ExibeCampoDePagamento != TpcnInformacoesDePagamento::eipAdicionais || nfe.pag.Count() == 0) return {};
  QString r;
  for (qsizetype i = 0; i < nfe.pag.Count(); ++i) {
    const TpagCollectionItem& p = *nfe.pag.Items(i);
    r += (i == 0 ? QStringLiteral("Pagamento(s): (") : QStringLiteral(", ")) + FormaPagamentoParaDescricao(p.tPag, p.xPag) +
         QStringLiteral(" R$") + dinheiro(p.vPag);
  }
  return r + QLatin1Char(')') + SeparadorDetalhamentos();
}

QString TFxNFeDANFEClass::ManterDocreferenciados(const TNFe& nfe) const {
  if (!ExibeDadosDocReferenciados || nfe.Ide.NFref.Count() == 0) return {};
  QString r;
  for (qsizetype i = 0; i < nfe.Ide.NFref.Count(); ++i) {
    const TNFrefCollectionItem& ref = *nfe.Ide.NFref.Items(i);
    if (!ref.refNFe.isEmpty()) {
      // Characters 21 and 22 of an access key hold the document model, after the state (2), year
      // and month (4) and CNPJ (14). 59 is a CF-e SAT, 65 an NFC-e, and anything else is labelled
      // as an NF-e.
      const QString modelo = ref.refNFe.mid(20, 2);
      const QString rotulo = modelo == QLatin1String("59")   ? QStringLiteral("CFe-SAT Ref.:")
                             : modelo == QLatin1String("65") ? QStringLiteral("NFCe Ref.:")
                                                             : QStringLiteral("NFe Ref.:");
      acrescentarRotulado(r, rotulo, FormatarChaveEmBlocos(ref.refNFe));
    }
    // The kinds are tested independently, not as alternatives, so an entry with more than one of
    // them filled prints each.
    if (!ref.refCTe.isEmpty()) acrescentarRotulado(r, QStringLiteral("CTe Ref.:"), FormatarChaveEmBlocos(ref.refCTe));
    if (ref.RefECF.modelo != TpcnECFModRef::ECFModRefVazio)
      acrescentarRotulado(r, QStringLiteral("ECF Ref.:"),
                          QStringLiteral("modelo: ") + ECFModRefParaTexto(ref.RefECF.modelo) + QStringLiteral(" ECF: ") +
                              ref.RefECF.nECF + QStringLiteral(" COO: ") + ref.RefECF.nCOO);
    if (!ref.RefNF.CNPJ.isEmpty())
      acrescentarRotulado(r, QStringLiteral("NF Ref.:"),
                          QStringLiteral("série: %1 número: %2 emit: %3 modelo: %4")
                              .arg(ref.RefNF.serie)
                              .arg(ref.RefNF.nNF)
                              .arg(MascararCNPJouCPF(ref.RefNF.CNPJ))
                              .arg(ref.RefNF.modelo));
    // The single arg calls fill %1 and %2; the last call then fills %3 to %6 in one pass, so a
    // percent sign inside one of those texts isn't taken for a place marker.
    if (ref.RefNFP.nNF > 0)
      acrescentarRotulado(r, QStringLiteral("NFP Ref.:"),
                          QStringLiteral("série: %1 número: %2 modelo: %3 emit: %4 IE: %5 UF: %6")
                              .arg(ref.RefNFP.serie)
                              .arg(ref.RefNFP.nNF)
                              .arg(ref.RefNFP.modelo, MascararCNPJouCPF(ref.RefNFP.CNPJCPF), ref.RefNFP.IE,
                                   CodigoIBGEParaSiglaUF(ref.RefNFP.cUF)));
  }
  // The closing separator is added only when some reference was printed, so entries with no
  // recognised content leave nothing behind.
  return r.isEmpty() ? r : r + SeparadorDetalhamentos();
}

QString TFxNFeDANFEClass::ManterContingencia(const TNFe& nfe) const {
  // Normal emission prints nothing, DPEC prints its start time and reason, and every other type
  // shares the general contingency sentence. A missing time or reason is printed as a blank after
  // its label.
  switch (nfe.Ide.tpEmis) {
  case TpcnTipoEmissao::teNormal: return {};
  case TpcnTipoEmissao::teDPEC:
    return QStringLiteral("DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO BRASIL;") +
           QStringLiteral("DATA/HORA INÍCIO: ") +
           (nfe.Ide.dhCont.isValid() ? FormatarDataHora(nfe.Ide.dhCont) : QStringLiteral(" ")) +
           QStringLiteral(";MOTIVO CONTINGÊNCIA: ") + (nfe.Ide.xJust.isEmpty() ? QStringLiteral(" ") : nfe.Ide.xJust) +
           QLatin1Char(';');
  default: return QStringLiteral("DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS;");
  }
}

QString TFxNFeDANFEClass::ManterInformacoesDadosAdicionais(const TNFe& nfe) const {
  const TNotaDANFeNFe nota(nfe);
  // The order of the calls is the order on paper, ending with the contingency notice. Methods that
  // take the NF-e directly belong to this class's own set, while those given the wrapped note work
  // through the common note interface.
  QString r = ManterProtocolo(nfe) + ManterSuframa(nfe) + ManterPagamentos(nfe) + ManterDocreferenciados(nfe) +
              ManterInfAdFisco(nota) + ManterObsFisco(nota) + ManterProcreferenciado(nota) + ManterInfContr(nota) +
              ManterInfCompl(nota) + ManterContingencia(nfe);
  // Semicolons act as line breaks in this block. The replacement runs over the joined text, so it
  // also breaks lines at semicolons typed in the taxpayer's or tax authority's information: "A;B"
  // prints on two lines.
  return r.replace(QLatin1Char(';'), QStringLiteral("\r\n"));
}
