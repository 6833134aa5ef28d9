#pragma once

#include "dfe/util/FxBase.h"
#include "nfe/model/TNFe.h"

#include <QString>

class TFxNFe;

// One note of the component's collection: its model, the XML as loaded or built, and the signed XML.
class NotaFiscal {
public:
    explicit NotaFiscal(TFxNFe *dono) : FDono(dono) {}

    TNFe NFe;
    QString XMLOriginal;
    QString NomeArq;
    QString Msg;

    // Reads a note (or an authorised nfeProc) into the model; a signed note is kept as XMLAssinado.
    bool LerXML(const QString &xml);
    // The signed note, signing XMLOriginal with the component's certificate when not yet signed.
    QString XMLAssinado();
    void Assinar();

    QString NumID() const;
    bool Confirmada() const;
    bool Processada() const;
    int cStat() const { return NFe.procNFe.cStat; }

private:
    TFxNFe *FDono;
    QString FXMLAssinado;
};

class TNotasFiscais {
public:
    explicit TNotasFiscais(TFxNFe *dono) : FDono(dono) {}

    NotaFiscal *Add();
    NotaFiscal *Items(qsizetype i) const { return FNotas.Items(i); }
    qsizetype Count() const { return FNotas.Count(); }
    void Clear() { FNotas.Clear(); }
    bool LoadFromString(const QString &xml);

private:
    TFxNFe *FDono;
    TFxObjectList<NotaFiscal> FNotas{true};
};
