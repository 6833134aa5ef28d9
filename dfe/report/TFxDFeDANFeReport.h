/*
 * Declares the DANFE printer interface: print settings in public fields, one virtual print
 * operation for each output kind, and virtual helpers that turn note data into printed text. A
 * layout derives from this class and overrides the operations and texts it needs to change, while
 * page, file and number-format settings come from TFxDFeReport. The print operations and
 * note-based helpers read the note through INotaDANFe, so layouts do not depend on a concrete note
 * class. The linked component is held through a guarded, non-owning pointer.
 */
#pragma once

#include "dfe/enums/ConversaoImpostos.h"
#include "dfe/report/FxNFeDANFe.h"
#include "dfe/report/TFxDFeReport.h"

#include <QPointer>

enum class TpcnTributos : quint8 { trbNenhum, trbNormal, trbSeparadamente };
enum class TinfAdcProd : quint8 { infNenhum, infDescricao, infSeparadamente };

// The abstract DANFE / DANFC-e printer: the link to the NF-e component, the print operations the
// layouts override and the texts of the item grid and of the additional-information box.
class TFxDFeDANFeReport : public TFxDFeReport {
    Q_OBJECT
public:
    explicit TFxDFeDANFeReport(QObject* owner = nullptr) : TFxDFeReport(owner) {}

    // Gives null when nothing is linked, and also after the linked object has been destroyed,
    // because QPointer clears itself. Check the result before each use.
    QObject* FxNFe() const { return FFxNFe.data(); }
    // The component must be an NF-e component (IFxNFeDANFe); the link is kept mutual.
    void SetFxNFe(QObject* valor);

    TpcnTipoImpressao TipoDANFE() const { return FTipoDANFE; }
    // FTipoDANFE is private, so an override that restricts or reacts to the type must still call
    // this version, or TipoDANFE() keeps returning the old value.
    virtual void SetTipoDANFE(TpcnTipoImpressao valor) { FTipoDANFE = valor; }
    bool ImprimeTotalLiquido = true;
    QString Protocolo;
    bool Cancelada() const { return FCancelada; }
    bool ImprimeCodigoEan = false;
    bool ImprimeInfContr = true;
    bool ExibeICMSDesoneradoComoDesconto = false;
    double vTribFed = 0, vTribEst = 0, vTribMun = 0;
    QString FonteTributos, ChaveTributos;
    TpcnTributos ImprimeTributos = TpcnTributos::trbNormal;
    bool QuebraLinhaEmDetalhamentos = true;
    bool ExibeTotalTributosItem = false;
    TinfAdcProd ExibeInforAdicProduto = TinfAdcProd::infDescricao;
    bool ImprimeNomeFantasia = false;

    // Default arguments are bound to the static type of the caller: an override that declares
    // another default has no effect when called through this base class, so keep nullptr in the
    // layouts.
    virtual void ImprimirDANFE(const INotaDANFe* nota = nullptr);
    virtual void ImprimirDANFECancelado(const INotaDANFe* nota = nullptr);
    virtual void ImprimirDANFEResumido(const INotaDANFe* nota = nullptr);
    virtual void ImprimirDANFEPDF(const INotaDANFe* nota = nullptr);
    virtual void ImprimirDANFEResumidoPDF(const INotaDANFe* nota = nullptr);
    virtual void ImprimirEVENTO(const INotaDANFe* nota = nullptr);
    virtual void ImprimirEVENTOPDF(const INotaDANFe* nota = nullptr);
    virtual void ImprimirINUTILIZACAO(const INotaDANFe* nota = nullptr);
    virtual void ImprimirINUTILIZACAOPDF(const INotaDANFe* nota = nullptr);

    virtual QString SeparadorDetalhamentos() const;
    virtual QString ManterCodigo(const QString& scEAN, const QString& scProd) const;
    virtual QString ManterNomeImpresso(const QString& sXNome, const QString& sXFant) const;
    virtual QString ManterUnidades(const QString& sUCom, const QString& sUTrib) const;
    virtual QString ManterQuantidades(double dQCom, double dQTrib);
    virtual QString ManterValoresUnitarios(double dVCom, double dVTrib);
    virtual QString ManterInfAdFisco(const INotaDANFe& nota) const;
    virtual QString TrataDocumento(const QString& sCNPJCPF) const;
    virtual QString ManterinfAdProd(const INotaDANFe& nota, int item) const;
    virtual QString ManterInfCompl(const INotaDANFe& nota) const { return nota.infCpl(); }
    virtual QString ManterInfContr(const INotaDANFe& nota) const;
    virtual QString ManterObsFisco(const INotaDANFe& nota) const;
    virtual QString ManterProcreferenciado(const INotaDANFe& nota) const;
    virtual QString ManterVprod(double dVProd, double dvDesc) const;
    virtual QString ManterCst(TpcnCRT dCRT, TpcnCSOSNIcms dCSOSN, TpcnCSTIcms dCST) const;
    virtual QString ManterdvTotTrib(double dvTotTrib) const;
    QString ManterXProd(const INotaDANFe& nota, int item) const;

    // Reached through PathPDF() of the base, and only when UsaSeparadorPathPDF is set; the result
    // is then closed with a separator there.
    QString MontarPathPDF(const QString& caminho) override;

protected:
    // Because of noreturn, the body has to leave by an exception or end the program; returning
    // normally would be undefined behaviour.
    [[noreturn]] void NaoImplementado(const QString& operacao) const;

private:
    QPointer<QObject> FFxNFe;
    TpcnTipoImpressao FTipoDANFE = TpcnTipoImpressao::tiRetrato;
    bool FCancelada = false;
};
