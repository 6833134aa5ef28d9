/*
 * Adapts a TNFe to the printers' interface by holding a reference to it, with no data of its own.
 */
#pragma once

#include "dfe/report/FxNFeDANFe.h"
#include "nfe/model/TNFe.h"

// A note's model as the DANFE printers read it.
class TNotaDANFeNFe : public INotaDANFe {
public:
    explicit TNotaDANFeNFe(const TNFe &nfe) : FNFe(nfe) {}

    int QuantidadeItens() const override;
    QString xProd(int item) const override;
    QString infAdProd(int item) const override;
    QString infCpl() const override;
    QString infAdFisco() const override;
    QList<QPair<QString, QString>> obsCont() const override;
    QList<QPair<QString, QString>> obsFisco() const override;
    QList<TProcessoReferenciado> procRef() const override;
    QDateTime dEmi() const override;
    int modelo() const override;
    QString EmitCNPJCPF() const override;
    QString EmitIE() const override;

    const TNFe &NFe() const { return FNFe; }

private:
    // A reference, not a copy: the note must outlive this object, and later changes to the note
    // show in what it returns.
    const TNFe &FNFe;
};
