/*
 * Gives the rest of the program one stable object per slip component while the layout object
 * behind it changes with the charging type. Calls go straight to the current layout, so results
 * depend on the type selected at that moment. The adjustable settings are stored in the layout,
 * not here, and a type change replaces them with the new layout's own values. Select the type
 * first, then adjust sizes, versions and texts. Only the type and the payment-place text are kept
 * in the facade itself.
 */
#pragma once

// Bank facade: holds the one layout object of the selected charging type and forwards every bank
// question to it. Bank classes register their factories (the banks library does so through
// RegistrarBancosBoleto); an unregistered type gets the base layout.

#include "boleto/engine/FxBancoClass.h"

#include <functional>
#include <memory>

class TFxBoleto;

using TFxFabricaBancoClass = std::function<std::unique_ptr<TFxBancoClass>(TFxBanco *)>;
// Takes effect at the next SetTipoCobranca that changes the type; a layout already created is not
// rebuilt.
void RegistrarClasseBanco(TFxTipoCobranca tipo, TFxFabricaBancoClass fabrica);

// Copying is disabled because the layout object keeps a pointer back to this facade, and a copy
// would need a layout pointing at itself.
class TFxBanco {
public:
    explicit TFxBanco(TFxBoleto *AOwner);
    TFxBanco(const TFxBanco &) = delete;
    TFxBanco &operator=(const TFxBanco &) = delete;

    TFxBoleto *FxBoleto() const { return m_boleto; }
    // The facade keeps ownership. The pointer dies when SetTipoCobranca changes the type, so fetch
    // it again instead of storing it.
    TFxBancoClass *BancoClass() const { return m_classe.get(); }

    int TamanhoAgencia() const { return m_classe->TamanhoAgencia; }
    int TamanhoConta() const { return m_classe->TamanhoConta; }
    int TamanhoCarteira() const { return m_classe->TamanhoCarteira; }
    // This and the other getters returning references point into the current layout, so a
    // reference must not be held across a type change.
    const QString &CodigosMoraAceitos() const { return m_classe->CodigosMoraAceitos; }
    const QString &CodigosGeracaoAceitos() const { return m_classe->CodigosGeracaoAceitos; }
    int TamanhoNumeroDocumento() const { return m_classe->TamanhoNumeroDocumento; }
    int Numero() const { return m_classe->Numero; }
    // Accepted and ignored: number, check digit, name and correspondent number come from the
    // layout class, so assigning them has no effect.
    void SetNumero(int) {}
    int Digito() const { return m_classe->Digito; }
    void SetDigito(int) {}
    const QString &Nome() const { return m_classe->Nome; }
    void SetNome(const QString &) {}
    int NumeroCorrespondente() const { return m_classe->NumeroCorrespondente; }
    void SetNumeroCorrespondente(int) {}
    int TamanhoMaximoNossoNum() const { return m_classe->TamanhoMaximoNossoNum; }
    // Written into the current layout, and read back by the base CalcularTamMaximoNossoNumero. A
    // later type change discards it.
    void SetTamanhoMaximoNossoNum(int v) { m_classe->TamanhoMaximoNossoNum = v; }
    int LayoutVersaoArquivo() const { return m_classe->LayoutVersaoArquivo; }
    void SetLayoutVersaoArquivo(int v) { m_classe->LayoutVersaoArquivo = v; }
    int LayoutVersaoLote() const { return m_classe->LayoutVersaoLote; }
    void SetLayoutVersaoLote(int v) { m_classe->LayoutVersaoLote = v; }
    int CasasDecimaisMoraJuros() const { return m_classe->CasasDecimaisMoraJuros; }
    void SetCasasDecimaisMoraJuros(int v) { m_classe->CasasDecimaisMoraJuros = v; }
    const QString &DensidadeGravacao() const { return m_classe->DensidadeGravacao; }
    void SetDensidadeGravacao(const QString &v) { m_classe->DensidadeGravacao = v; }
    const QStringList &OrientacoesBanco() const { return m_classe->OrientacoesBanco; }
    void SetOrientacoesBanco(const QStringList &v) { m_classe->OrientacoesBanco = v; }

    TFxTipoCobranca TipoCobranca() const { return m_tipo; }
    // The bank factory: replaces the layout object by the one of the new type.
    void SetTipoCobranca(TFxTipoCobranca tipo);
    // Not const, because the first read stores the layout's default text in m_localPagamento.
    QString LocalPagamento();
    void SetLocalPagamento(const QString &texto);

    int CalcularTamMaximoNossoNumero(const QString &carteira, const QString &nossoNumero, const QString &convenio)
    {
        return m_classe->CalcularTamMaximoNossoNumero(carteira, nossoNumero, convenio);
    }
    QString MontarCampoCarteira(const TFxTitulo &t) { return m_classe->MontarCampoCarteira(t); }
    QString MontarCampoNossoNumero(TFxTitulo &t) { return m_classe->MontarCampoNossoNumero(t); }
    QString MontarCampoCodigoCedente(const TFxTitulo &t) { return m_classe->MontarCampoCodigoCedente(t); }
    QString MontarCodigoBarras(TFxTitulo &t) { return m_classe->MontarCodigoBarras(t); }
    QString MontarLinhaDigitavel(const QString &cb, const TFxTitulo &t) { return m_classe->MontarLinhaDigitavel(cb, t); }
    // The generators share counters inside the layout, so a file is built in the order header,
    // titles, trailer.
    void GerarRegistroHeader400(int n, QStringList &r) { m_classe->GerarRegistroHeader400(n, r); }
    QString GerarRegistroHeader240(int n) { return m_classe->GerarRegistroHeader240(n); }
    void GerarRegistroTransacao400(TFxTitulo &t, QStringList &r) { m_classe->GerarRegistroTransacao400(t, r); }
    QString GerarRegistroTransacao240(TFxTitulo &t) { return m_classe->GerarRegistroTransacao240(t); }
    void GerarRegistroTrailler400(QStringList &r) { m_classe->GerarRegistroTrailler400(r); }
    QString GerarRegistroTrailler240(QStringList &r) { return m_classe->GerarRegistroTrailler240(r); }
    QString CalcularNomeArquivoRemessa() { return m_classe->CalcularNomeArquivoRemessa(); }

private:
    TFxBoleto *m_boleto;
    TFxTipoCobranca m_tipo = TFxTipoCobranca::cobNenhum;
    // Non-null from construction on: it starts as the base layout, matching cobNenhum, which lets
    // the forwarding methods skip a null test.
    std::unique_ptr<TFxBancoClass> m_classe;
    QString m_localPagamento;
};
