#pragma once
// The slip printer of one print action: the report printer of the layout chosen on the form, linked
// to the component being set up, with the bank logos from the program's "Imagens" folder. It lives as
// long as the action; the preview it shows may be closed without printing.
#include <QString>

#include <memory>

#include "boleto/app/NEGBoleto.h"

class TFxBoletoFCFortes;

class ImpressoraBoleto {
 public:
  explicit ImpressoraBoleto(const QString& pastaDoPrograma);
  ~ImpressoraBoleto();

  AnexarImpressora anexar();
  ImpressaoBoleto impressao();
  TFxBoletoFCFortes* impressora() const { return m_fc.get(); }

 private:
  QString m_pasta;
  std::unique_ptr<TFxBoletoFCFortes> m_fc;
};
