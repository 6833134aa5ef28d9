#pragma once

#include "boleto/engine/FxBancoClass.h"

// Caixa Econômica Federal (104), SIGCB charging: 17-digit nosso número, carteiras "RG" and "SR".
class TFxCaixaEconomica : public TFxBancoClass {
public:
    explicit TFxCaixaEconomica(TFxBanco *AOwner);

    QString GetLocalPagamento() override;
    QString CalcularDigitoVerificador(const TFxTitulo &titulo) override;
    QString TipoOcorrenciaToCodRemessa(TFxTipoOcorrencia tipo) override;
    QString MontarCodigoBarras(TFxTitulo &titulo) override;
    QString MontarCampoNossoNumero(TFxTitulo &titulo) override;
    QString MontarCampoCodigoCedente(const TFxTitulo &titulo) override;
    QString CalcularDVCedente(const TFxTitulo &titulo);
    QString FormatarModalidade(const TFxTitulo &titulo) const;
    int CodigoModalidade(const QString &carteira, const TFxTitulo &titulo) const;
    QString FormatarNossoNumero(const TFxTitulo &titulo) const;
    QString FormatarCodigoCedente() const;
    bool CodigoCedente7() const;

    void GerarRegistroHeader400(int numeroRemessa, QStringList &remessa) override;
    void GerarRegistroTransacao400(TFxTitulo &titulo, QStringList &remessa) override;
    QString GerarRegistroHeader240(int numeroRemessa) override;
    QString GerarRegistroTransacao240(TFxTitulo &titulo) override;
    QString GerarRegistroTrailler240(QStringList &remessa) override;
    // Message text of segment S; raises when the lines cannot all fit.
    static QString MontarMensagemSegmentoS(const TFxTitulo &titulo);


};

// Customer-service lines printed on Caixa slips.
QString OrientacaoAtendimentoCaixa(bool comSite);
QString LocalPagamentoCaixa();
// Modulo 11 with weights 9..2 from the right; the remainder is the digit, 10 gives 0.
QString ModuloCaixa(TFxCalcDigito &modulo, const QString &texto);
