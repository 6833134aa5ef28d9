/*
 * Declares the bank 33 variant of TFxBancoClass, whose overrides supply field texts and generate
 * the header, transaction and trailer records of the 240 and 400 layouts. The 400 generators
 * append their records to the list they receive, while the 240 ones return text with the lines
 * already joined.
 */
#pragma once

#include "boleto/engine/FxBancoClass.h"

// Santander (033-7).
class TFxBancoSantander : public TFxBancoClass {
public:
    explicit TFxBancoSantander(TFxBanco *AOwner);

    QString MontarTextoDigitoNossoNumero(const TFxTitulo &titulo) override;
    QString MontarCampoLivre(TFxTitulo &titulo) override;
    QString CodigoEspecieDocumento(const TFxTitulo &titulo) override;
    // Takes a modifiable title because it normalises and fills in the two instructions.
    QString MontarInstrucoesCobranca(TFxTitulo &titulo) override;
    QString CodigoCaracteristicaTitulo(const TFxTitulo &titulo) override;
    QString CodigoTipoDiasProtesto(const TFxTitulo &titulo) override;
    QString TipoOcorrenciaToCodRemessa(TFxTipoOcorrencia tipo) override;
    // May replace the wallet stored in the title with its three-digit form.
    QString MontarCampoNossoNumero(TFxTitulo &titulo) override;
    QString MontarCampoCodigoCedente(const TFxTitulo &titulo) override;


    void GerarRegistroHeader400(int numeroRemessa, QStringList &remessa) override;
    void GerarRegistroTransacao400(TFxTitulo &titulo, QStringList &remessa) override;
    void GerarRegistroTrailler400(QStringList &remessa) override;
    QString GerarRegistroHeader240(int numeroRemessa) override;
    QString GerarRegistroTransacao240(TFxTitulo &titulo) override;
    QString GerarRegistroTrailler240(QStringList &remessa) override;

    QString CodigoTipoCarteira();
    // Static because the result depends on the argument alone, not on the beneficiary or the
    // layout.
    static QString CodigoCarteira(const QString &carteira);
    QString CodigoTipoDocumento();
    static QString MontarMensagemSegmentoR(const TFxTitulo &titulo);
    static QString MontarMensagemSegmentoS(const TFxTitulo &titulo);
};
