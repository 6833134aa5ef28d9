/*
 * Declares the Banco do Brasil rules on top of TFxBancoClass: number and barcode composition, plus
 * the remittance records in the 240 and 400 layouts. FormatarNossoNumero supplies the number to
 * both sides. In a 240 batch the header comes first and the trailer last, as each of them calls
 * IniciarLote.
 */
#pragma once

#include "boleto/engine/FxBancoClass.h"

// Banco do Brasil (001-9): the agreement's length selects the whole numbering scheme.
class TFxBancoBrasil : public TFxBancoClass {
public:
    explicit TFxBancoBrasil(TFxBanco *AOwner);

    QString CalcularDigitoVerificador(const TFxTitulo &titulo) override;
    int CalcularTamMaximoNossoNumero(const QString &carteira, const QString &nossoNumero, const QString &convenio) override;
    QString MontarCodigoBarras(TFxTitulo &titulo) override;
    QString MontarCampoNossoNumero(TFxTitulo &titulo) override;
    QString MontarCampoCodigoCedente(const TFxTitulo &titulo) override;
    QString MontarCampoCarteira(const TFxTitulo &titulo) override;
    QString FormatarNossoNumero(const TFxTitulo &titulo);

    void GerarRegistroHeader400(int numeroRemessa, QStringList &remessa) override;
    void GerarRegistroTransacao400(TFxTitulo &titulo, QStringList &remessa) override;
    QString GerarRegistroHeader240(int numeroRemessa) override;
    QString GerarRegistroTransacao240(TFxTitulo &titulo) override;
    QString GerarRegistroTrailler240(QStringList &remessa) override;
    int VersaoArquivo240() const;


private:
    // True when the typed number goes out as 17 digits without the agreement in front.
    bool NumeroLivre17(const TFxTitulo &titulo);
    QString CampoNossoNumero240(const TFxTitulo &titulo);
    int fQtMsg = 0;
};
