/*
 * Declares the points where Bradesco departs from the base class, which calls them through the
 * virtual methods while building slips and remittances.
 */
#pragma once

#include "boleto/engine/FxBancoClass.h"

// Bradesco (237-2): the base layout with weights 2 to 7 and its own free field.
class TFxBancoBradesco : public TFxBancoClass {
public:
    explicit TFxBancoBradesco(TFxBanco *AOwner);

    QString DigitoNossoNumeroTexto() override;
    QString MontarCampoLivre(TFxTitulo &titulo) override;
    void DefinirNossoNumeroEDigito(QString &nossoNumero, QString &digito, TFxTitulo &titulo) override;
    QString TipoOcorrenciaToCodRemessa(TFxTipoOcorrencia tipo) override;
    QString MontarCampoNossoNumero(TFxTitulo &titulo) override;
    void GerarRegistroTransacao400(TFxTitulo &titulo, QStringList &remessa) override;
    QString GerarRegistroTransacao240(TFxTitulo &titulo) override;
    // Static because it reads only the title; it needs no bank or assignor data.
    static double CalcularPercentualMulta(const TFxTitulo &titulo);
};
