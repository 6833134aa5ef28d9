/*
 * Declares the older Caixa charging variant, which overrides the engine's hooks for slip fields,
 * barcode and remittance records. Number formatting and check digits feed both the printed slip
 * and the 240 records, so a change to them reaches both.
 */
#pragma once

#include "boleto/engine/FxBancoClass.h"

// Caixa Econômica Federal (104), older SICOB charging: 10-digit nosso número, or 15 digits in the
// electronic "870" agreements.
class TFxCaixaEconomicaSICOB : public TFxBancoClass {
public:
    explicit TFxCaixaEconomicaSICOB(TFxBanco *AOwner);

    QString GetLocalPagamento() override;
    QString CalcularDigitoVerificador(const TFxTitulo &titulo) override;
    int CalcularTamMaximoNossoNumero(const QString &carteira, const QString &nossoNumero, const QString &convenio) override;
    QString MontarCodigoBarras(TFxTitulo &titulo) override;
    QString MontarCampoNossoNumero(TFxTitulo &titulo) override;
    QString MontarCampoCodigoCedente(const TFxTitulo &titulo) override;
    // Not interchangeable with the method of the same name in TFxCaixaEconomica: the flag decides
    // whether the agency goes in front of the code.
    QString CalcularDVCedente(const TFxTitulo &titulo, bool usaAgencia);
    QString FormatarNossoNumero(const TFxTitulo &titulo) const;
    QString CalcularDVAgenciaConta(bool contaCurta);
    static int NumeroCarteira(const QString &carteira);

    void GerarRegistroHeader400(int numeroRemessa, QStringList &remessa) override;
    void GerarRegistroTransacao400(TFxTitulo &titulo, QStringList &remessa) override;
    QString GerarRegistroHeader240(int numeroRemessa) override;
    QString GerarRegistroTransacao240(TFxTitulo &titulo) override;
    QString GerarRegistroTrailler240(QStringList &remessa) override;
    // Command code of the remittance detail.
    static QString CodigoMovimento(TFxTipoOcorrencia tipo);


private:
    bool Convenio870() const;
    QString ModuloPadrao(const QString &texto);
};
