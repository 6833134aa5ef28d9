/*
 * Declares the Itaú bank class, whose overrides supply the texts, codes and records that differ
 * from the common TFxBancoClass behaviour. The record writers keep data of the current title in
 * members, so one object should process one title at a time.
 */
#pragma once

#include "boleto/engine/FxBancoClass.h"

// Itaú (341-7): modulo-10 DAC and its own code tables.
class TFxBancoItau : public TFxBancoClass {
public:
    explicit TFxBancoItau(TFxBanco *AOwner);

    QString MontarTextoDigitoNossoNumero(const TFxTitulo &titulo) override;
    QString MontarCampoLivre(TFxTitulo &titulo) override;
    QString CodigoEspecieDocumento(const TFxTitulo &titulo) override;
    QString CodigoTipoInscricaoSacado(const TFxTitulo &titulo) override;
    QString MontarInstrucoesCobranca(TFxTitulo &titulo) override;
    QString ConvenioComZeros(int largura) override;
    QString DigitoAgenciaComZero() override;
    QString DigitoContaComZero() override;
    QString DigitoAgenciaContaComBranco() override;
    QString TextoReservadoHeader() override;
    QString TipoOcorrenciaToCodRemessa(TFxTipoOcorrencia tipo) override;
    QString MontarCampoNossoNumero(TFxTitulo &titulo) override;
    QString MontarCampoCodigoCedente(const TFxTitulo &titulo) override;
    QString MontarRegistroMensagem(TFxTitulo &titulo, int sequencia) override;
    void GerarRegistroHeader400(int numeroRemessa, QStringList &remessa) override;
    void GerarRegistroTransacao400(TFxTitulo &titulo, QStringList &remessa) override;
    QString GerarRegistroTransacao240(TFxTitulo &titulo) override;


    // Call this for each title before using the two getters below. Until then they return the
    // previous title's values or, on a new object, an invalid date and empty text.
    void AtribuirProtestoNegativacao(const TFxTitulo &titulo);
    const QDate &DataProtestoNegativacao() const { return fDataProtestoNegativacao; }
    const QString &DiasProtestoNegativacao() const { return fDiasProtestoNegativacao; }

private:
    QString NossoNumero8(const TFxTitulo &titulo) const;
    // Set anew by GerarRegistroTransacao240 for each title; the CNAB 400 writer keeps its code in
    // a local variable instead.
    QString fTipoOcorrenciaRemessa = QStringLiteral("01");
    QDate fDataProtestoNegativacao;
    QString fDiasProtestoNegativacao;
};
