#pragma once
// The widgets the clearing of the sale screen and the NF-e options box touch.
#include <QString>

// The boxes of the NF-e tab's options box.
enum class Opcao {
  DataSaida, GerarFinanceiro, HabilitarIPI, Fatura, AlterarEstoque, Importacao, ComprasNet, GNRE,
  LoteValidade, BcIcmsSoItens, RetIssTomador, CalcularIcmsSubst, Editar, Especificacao, IcmsDesonerado,
  AgregarIpiIcms, AgregarFreteIpi, IsentarIcms, ZerarIpiIcmsSt,
};

class VisaoLimpeza {
 public:
  virtual ~VisaoLimpeza() = default;
  virtual int abaAtiva() const = 0;

  // Counter side: grid emptied, free counter shown, pre-sale box emptied, "[F2]" and "[F3]" enabled.
  virtual void limparBalcao() = 0;
  virtual bool preVendaHabilitada() const = 0;
  virtual void focarPreVenda() = 0;
  virtual bool codigoNFCHabilitado() const = 0;
  virtual void focarCodigoNFC() = 0;

  // NF-e side: grid, item boxes, rates, totals and volumes back to their empty values.
  virtual void limparLadoNFE() = 0;
  virtual void focarCodigoNFE(bool selecionarTexto) = 0;
  virtual double freteNFE() const = 0;
  virtual void zerarFreteNFE() = 0;

  // Options box. Setting a box from code runs its handler as a click does, only when it changes.
  virtual bool marcada(Opcao o) const = 0;
  virtual void marcar(Opcao o, bool marcada) = 0;
  virtual void habilitar(Opcao o, bool habilitada) = 0;
  virtual void habilitaPainel(bool habilitar) = 0;
  virtual void recolherOpcoes() = 0;
  virtual void abrirPrecoNFE(bool aberto) = 0;  // enabled with the window colour, or the info colour
  virtual void precoNFESomenteLeitura() = 0;   // read-only with the window colour
  virtual void mostrarCamposAnvisa() = 0;
  virtual void mostrarComissao() = 0;
  virtual void mostrarVeiculoNovo(bool visivel) = 0;
  virtual void habilitarConcatenarTexto(bool habilitado) = 0;
  // A box of the NF-e entry by name: enabled with the window colour or locked with the info colour;
  // a label's or a box's text; shown or hidden.
  virtual void habilitarCampo(const QString& nome, bool habilitado) = 0;
  virtual void definirTextoDoCampo(const QString& nome, const QString& texto) = 0;
  virtual void mostrarCampo(const QString& nome, bool visivel) = 0;
};
