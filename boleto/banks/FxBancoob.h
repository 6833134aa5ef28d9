#pragma once

#include "boleto/engine/FxBancoClass.h"

// Sicoob / Bancoob (756-0).
class TFxBancoob : public TFxBancoClass {
public:
    explicit TFxBancoob(TFxBanco *AOwner);

    QString CalcularDigitoVerificador(const TFxTitulo &titulo) override;
    QString MontarCodigoBarras(TFxTitulo &titulo) override;
    QString MontarCampoNossoNumero(TFxTitulo &titulo) override;
    QString MontarCampoCodigoCedente(const TFxTitulo &titulo) override;

};
