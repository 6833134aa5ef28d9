/*
 * Exposes a note's model through the queries the DANFE printers make. The accessors read the model
 * at the moment of the call, lists are copied into Qt containers, and item indexes are checked
 * before an item is touched.
 */
#include "nfe/component/NotaDANFeNFe.h"

namespace {
// One template serves both obsCont and obsFisco, whose entries share the fields xCampo and xTexto;
// an empty list gives an empty result.
template <class Lista>
QList<QPair<QString, QString>> pares(const Lista &lista)
{
    QList<QPair<QString, QString>> r;
    for (qsizetype i = 0; i < lista.Count(); ++i)
        r.append({lista.Items(i)->xCampo, lista.Items(i)->xTexto});
    return r;
}

// Indexes start at 0: with 3 items, 0 to 2 are valid, while -1 and 3 make the callers return an
// empty string.
bool itemValido(const TNFe &n, int item) { return item >= 0 && item < n.Det.Count(); }
} // namespace

int TNotaDANFeNFe::QuantidadeItens() const { return static_cast<int>(FNFe.Det.Count()); }

QString TNotaDANFeNFe::xProd(int item) const
{
    return itemValido(FNFe, item) ? FNFe.Det.Items(item)->Prod.xProd : QString();
}

QString TNotaDANFeNFe::infAdProd(int item) const
{
    return itemValido(FNFe, item) ? FNFe.Det.Items(item)->infAdProd : QString();
}

QString TNotaDANFeNFe::infCpl() const { return FNFe.InfAdic.infCpl; }
QString TNotaDANFeNFe::infAdFisco() const { return FNFe.InfAdic.infAdFisco; }
QList<QPair<QString, QString>> TNotaDANFeNFe::obsCont() const { return pares(FNFe.InfAdic.obsCont); }
QList<QPair<QString, QString>> TNotaDANFeNFe::obsFisco() const { return pares(FNFe.InfAdic.obsFisco); }

QList<TProcessoReferenciado> TNotaDANFeNFe::procRef() const
{
    QList<TProcessoReferenciado> r;
    for (qsizetype i = 0; i < FNFe.InfAdic.procRef.Count(); ++i)
        r.append({FNFe.InfAdic.procRef.Items(i)->nProc, FNFe.InfAdic.procRef.Items(i)->indProc});
    return r;
}

QDateTime TNotaDANFeNFe::dEmi() const { return FNFe.Ide.dEmi; }
int TNotaDANFeNFe::modelo() const { return FNFe.Ide.modelo; }
QString TNotaDANFeNFe::EmitCNPJCPF() const { return FNFe.Emit.CNPJCPF; }
QString TNotaDANFeNFe::EmitIE() const { return FNFe.Emit.IE; }
