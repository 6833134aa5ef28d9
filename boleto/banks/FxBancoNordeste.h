/*
 * Declares the Banco do Nordeste class. Its overrides replace the check digit, barcode, printed
 * fields and CNAB 400 records of the base class.
 */
#pragma once

#include "boleto/engine/FxBancoClass.h"

// Banco do Nordeste (004-3); remittance in CNAB 400 only.
class TFxBancoNordeste : public TFxBancoClass {
public:
    explicit TFxBancoNordeste(TFxBanco *AOwner);

    QString CalcularDigitoVerificador(const TFxTitulo &titulo) override;
    QString MontarCodigoBarras(TFxTitulo &titulo) override;
    QString MontarCampoNossoNumero(TFxTitulo &titulo) override;
    QString MontarCampoCodigoCedente(const TFxTitulo &titulo) override;
    QString MontarCampoCarteira(const TFxTitulo &titulo) override;
    // Static because the mapping depends on the wallet text alone, not on the bank object.
    static QString CarteiraToTipoOperacao(const QString &carteira);

    void GerarRegistroHeader400(int numeroRemessa, QStringList &remessa) override;
    void GerarRegistroTransacao400(TFxTitulo &titulo, QStringList &remessa) override;

};
