/*
 * Declares the bank 748 variant of TFxBancoClass, which has its own check digit, bar code and file
 * naming besides the record generators of both layouts. The nosso número methods depend on one
 * another: the printed form and the full form both call CalcularDigitoVerificador.
 */
#pragma once

#include "boleto/engine/FxBancoClass.h"

// Sicredi (748): 9-digit nosso número (year, generation code, sequence, digit).
class TFxBancoSicredi : public TFxBancoClass {
public:
    explicit TFxBancoSicredi(TFxBanco *AOwner);

    QString GetLocalPagamento() override;
    QString CalcularDigitoVerificador(const TFxTitulo &titulo) override;
    // Defers to the base class in the 240 layout and returns letters otherwise.
    QString TipoDescontoToString(TFxTipoDesconto valor) override;
    QString CompOcorrenciaOutrosDadosToCodigo(TFxComplementoOcorrenciaOutrosDados valor) override;
    QString MontarCodigoBarras(TFxTitulo &titulo) override;
    QString MontarCampoNossoNumero(TFxTitulo &titulo) override;
    QString MontarCampoCodigoCedente(const TFxTitulo &titulo) override;
    QString CalcularNomeArquivoRemessa() override;

    void GerarRegistroHeader400(int numeroRemessa, QStringList &remessa) override;
    void GerarRegistroTransacao400(TFxTitulo &titulo, QStringList &remessa) override;
    void GerarRegistroTrailler400(QStringList &remessa) override;
    QString GerarRegistroHeader240(int numeroRemessa) override;
    QString GerarRegistroTransacao240(TFxTitulo &titulo) override;
    // Reads the lines generated so far for its counts, so it has to run after the transactions.
    QString GerarRegistroTrailler240(QStringList &remessa) override;


    // Year, generation code, sequence and check digit: the 9 digits.
    QString NossoNumeroCompleto(const TFxTitulo &titulo);
};
