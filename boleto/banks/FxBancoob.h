/*
 * Declares the Sicoob bank class, whose overrides build check digits, display values, barcodes and
 * the CNAB 240 and 400 records. The 240 methods return their lines as text, while the 400 methods
 * add records to the caller's list.
 */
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

    QString GerarRegistroHeader240(int numeroRemessa) override;
    QString GerarRegistroTransacao240(TFxTitulo &titulo) override;
    QString GerarRegistroTrailler240(QStringList &remessa) override;
    void GerarRegistroHeader400(int numeroRemessa, QStringList &remessa) override;
    void GerarRegistroTransacao400(TFxTitulo &titulo, QStringList &remessa) override;

    // Values both layouts share.
    QString NossoNumeroRemessa(TFxTitulo &titulo);
    // These codes serve the 240 segments; the 400 detail uses separate tables with different
    // numbers.
    static QString CodigoMovimento(TFxTipoOcorrencia tipo);
    static QString CodigoEspecie(const QString &especie);
    // Sets the interest code the records carry (the title keeps it).
    void AjustarCodigoMora(TFxTitulo &titulo);

};
