#pragma once

#include "boleto/engine/FxBancoClass.h"

// Banese (047-7): the free field is the ASBACE key with its two check digits.
class TFxBancoBanese : public TFxBancoClass {
public:
    explicit TFxBancoBanese(TFxBanco *AOwner);

    QString CalcularDigitoVerificador(const TFxTitulo &titulo) override;
    QString MontarCodigoBarras(TFxTitulo &titulo) override;
    QString MontarCampoNossoNumero(TFxTitulo &titulo) override;
    QString MontarCampoCodigoCedente(const TFxTitulo &titulo) override;
    QString CalcularCampoASBACE(TFxTitulo &titulo);
    QString ASBACE() const;
    void SetASBACE(const QString &chave) { fASBACE = chave; }
    // The last seven digits of the printed number, as the remittance records carry it.
    QString NossoNumeroRemessa(TFxTitulo &titulo);

    void GerarRegistroHeader400(int numeroRemessa, QStringList &remessa) override;
    void GerarRegistroTransacao400(TFxTitulo &titulo, QStringList &remessa) override;
    QString GerarRegistroHeader240(int numeroRemessa) override;
    QString GerarRegistroTransacao240(TFxTitulo &titulo) override;
    QString GerarRegistroTrailler240(QStringList &remessa) override;


private:
    QString fASBACE;
};
