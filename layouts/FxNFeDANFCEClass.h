#pragma once
// The DANFC-e printer base: the options the NFC-e layouts share (change given, discount and
// surcharge lines, item forms, payment descriptions) over the DANFE printer base.
#include "dfe/report/TFxDFeDANFeReport.h"
#include "platform/core/Currency.h"

class TNFe;
class TpagCollectionItem;

enum class TDescricaoPagamento : quint8 { icaTipo = 1, icaBandeira = 2, icaAutorizacao = 4 };

class TFxNFeDANFCEClass : public TFxDFeDANFeReport {
  Q_OBJECT
public:
  explicit TFxNFeDANFCEClass(QObject* owner = nullptr) : TFxDFeDANFeReport(owner) {}

  Currency vTroco;
  bool ImprimeDescAcrescItem = true;
  bool ImprimeItens = true;
  bool ImprimeQRCodeLateral = false;
  bool ImprimeLogoLateral = false;
  bool ViaConsumidor = false;
  int DescricaoPagamentos = int(TDescricaoPagamento::icaTipo) | int(TDescricaoPagamento::icaBandeira);

  // One of the two item forms at most; clearing one leaves the other as it is.
  bool ImprimeEmUmaLinha() const { return FUmaLinha; }
  void SetImprimeEmUmaLinha(bool v) {
    if (v) FDuasLinhas = false;
    FUmaLinha = v;
  }
  bool ImprimeEmDuasLinhas() const { return FDuasLinhas; }
  void SetImprimeEmDuasLinhas(bool v) {
    if (v) FUmaLinha = false;
    FDuasLinhas = v;
  }

  virtual QString ManterDescricaoPagamentos(const TpagCollectionItem& pagamento) const;
  // The QR text: the note's own signed one when it has it, else the component's.
  QString TextoQRCode(const TNFe& nfe) const;
  // The note's consultation address, else the state's for its environment.
  QString URLConsulta(const TNFe& nfe) const;

protected:
  // The note given, else the first of the linked NF-e component's collection; `semNotas` is the
  // text for a component with an empty collection.
  const TNFe& Documento(const INotaDANFe* nota, const QString& semNotas) const;

private:
  bool FUmaLinha = false, FDuasLinhas = false;
};
