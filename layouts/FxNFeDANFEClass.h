/*
 * Keeps the print options as plain public fields that callers set directly, and declares const
 * builders that turn a note, or one item of it chosen by index, into printable text or values. The
 * detail enums are the element types of the sets declared with the options, so single fields of a
 * detail block can be selected. Only the tax percentage and its custom value go through setters.
 * The builders marked virtual can be overridden by a derived layout.
 */
#pragma once
// The A4 DANFE printer base: the options only the A4 layouts have and the texts they print, built
// from the note's model (item additional text, item discount, tax percentages, additional data).
#include "dfe/report/TFxDFeDANFeReport.h"
#include "nfe/model/TNFe.h"

#include <set>

// Scoped, like the enums after it, so a field of one detail kind can't be put into the set of
// another by mistake.
enum class TDetVeiculo : quint8 {
  dv_tpOp, dv_chassi, dv_cCor, dv_xCor, dv_pot, dv_cilin, dv_pesoL, dv_pesoB, dv_nSerie, dv_tpComb, dv_nMotor, dv_CMT,
  dv_dist, dv_anoMod, dv_anoFab, dv_tpPint, dv_tpVeic, dv_espVeic, dv_VIN, dv_condVeic, dv_cMod, dv_cCorDENATRAN,
  dv_lota, dv_tpRest
};
enum class TDetMedicamento : quint8 { dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC };
enum class TDetArmamento : quint8 { da_tpArma, da_nSerie, da_nCano, da_descr };
enum class TDetCombustivel : quint8 {
  dc_cProdANP, dc_CODIF, dc_qTemp, dc_UFCons, dc_CIDE, dc_qBCProd, dc_vAliqProd, dc_vCIDE
};
enum class TDetRastro : quint8 { dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg };

class TFxNFeDANFEClass : public TFxDFeDANFeReport {
  Q_OBJECT
public:
  explicit TFxNFeDANFEClass(QObject* owner = nullptr);

  TImprimirUnidQtdeValor ImprimeValor = TImprimirUnidQtdeValor::iuComercial;
  bool ImprimeDescPorPercentual = false;
  bool ImprimeDetalhamentoEspecifico = true;
  TpcnImprimeDescAcrescItem ImprimeDescAcrescItem = TpcnImprimeDescAcrescItem::idaiSempre;
  TPosRecibo PosCanhoto = TPosRecibo::prCabecalho;
  TPosReciboLayout PosCanhotoLayout = TPosReciboLayout::prlPadrao;
  bool ExibeResumoCanhoto = true;
  QString TextoResumoCanhoto;
  bool ExibeCampoFatura = true;
  bool ExibeDadosISSQN = false;
  bool ExibeDadosDocReferenciados = true;
  // Starts empty, like the four sets after it. A std::set drops duplicates and iterates in enum
  // order, so the order in which a caller inserts the fields has no effect.
  std::set<TDetVeiculo> DetVeiculos;
  std::set<TDetMedicamento> DetMedicamentos;
  std::set<TDetArmamento> DetArmamentos;
  std::set<TDetCombustivel> DetCombustiveis;
  std::set<TDetRastro> DetRastros;
  bool ExpandirDadosAdicionaisAuto = false;
  TpcnInformacoesDePagamento ExibeCampoDePagamento = TpcnInformacoesDePagamento::eipNunca;

  TpcnPercentualTributos TributosPercentual() const { return FTributosPercentual; }
  void SetTributosPercentual(TpcnPercentualTributos valor);
  double TributosPercentualPersonalizado() const { return FTributosPercentualPersonalizado; }
  void SetTributosPercentualPersonalizado(double valor);

  using TFxDFeDANFeReport::ManterinfAdProd;
  // The using declaration above keeps the base class overloads of this name visible; without it
  // this signature would hide them.
  virtual QString ManterinfAdProd(const TNFe& nfe, int item) const;
  virtual QString ManterVeiculos(const TNFe& nfe, int item) const;
  virtual QString ManterMedicamentos(const TNFe& nfe, int item) const;
  virtual QString ManterArma(const TNFe& nfe, int item) const;
  virtual QString ManterCombustivel(const TNFe& nfe, int item) const;
  virtual QString ManterRastro(const TNFe& nfe, int item) const;
  virtual double ManterVDesc(double quantidade, double valorUnitario, Currency desconto) const;
  virtual QString ManterDocreferenciados(const TNFe& nfe) const;
  virtual QString ManterContingencia(const TNFe& nfe) const;
  virtual double ManterVTribPerc(double vNF, double vProd, double vTotTrib) const;
  virtual QString ManterValAprox(const TNFe& nfe, int item) const;
  bool ManterColunaDesconto(double totalDesconto) const;
  QString ManterProtocolo(const TNFe& nfe) const;
  QString ManterSuframa(const TNFe& nfe) const;
  QString ManterInformacoesDadosAdicionais(const TNFe& nfe) const;
  QString ManterPagamentos(const TNFe& nfe) const;
  // The product description with its additional text.
  QString ManterXProd(const TNFe& nfe, int item) const;

private:
  // Starts at ptValorProdutos with a custom percentage of 0; code outside the class changes both
  // through the setters.
  TpcnPercentualTributos FTributosPercentual = TpcnPercentualTributos::ptValorProdutos;
  double FTributosPercentualPersonalizado = 0;
};

// "1.234,56": thousands '.', decimal ',', two decimals.
QString dinheiro(double valor);
// Converts to double and formats through the overload above, so both types print alike.
inline QString dinheiro(Currency valor) { return dinheiro(valor.toDouble()); }
