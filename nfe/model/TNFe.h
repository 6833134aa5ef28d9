#pragma once

#include "dfe/signature/TSignature.h"
#include "nfe/model/NFeFechamento.h"
#include "nfe/model/NFeIdentificacao.h"
#include "nfe/model/NFeImposto.h"
#include "nfe/model/NFePartes.h"
#include "nfe/model/NFeProduto.h"
#include "nfe/model/ProcNFe.h"

class TDetCollectionItem {
public:
    TProd Prod;
    TImposto Imposto;
    Currency pDevol;
    Currency vIPIDevol;
    QString infAdProd;
};
using TDetCollection = TListaNFe<TDetCollectionItem>;

// One NF-e or NFC-e of layout 4.00 (and the older layouts) in memory, group by group. Every group
// exists from creation; an absent element is an empty text, a zero number or a null date.
class TNFe {
public:
    TNFe() = default;
    TNFe(const TNFe &) = delete;
    TNFe &operator=(const TNFe &) = delete;
    TNFe(TNFe &&) = default;
    TNFe &operator=(TNFe &&) = default;

    TInfNFe infNFe;
    TIde Ide;
    TEmit Emit;
    TAvulsa Avulsa;
    TDest Dest;
    TRetirada Retirada;
    TEntrega Entrega;
    TautXMLCollection autXML;
    TDetCollection Det;
    TTotal Total;
    TTransp Transp;
    TCobr Cobr;
    TpagCollection pag;
    TinfIntermed infIntermed;
    TInfAdic InfAdic;
    TExporta exporta;
    TCompra compra;
    TCana cana;
    TinfNFeSupl infNFeSupl;
    TSignature signature;
    TProcNFe procNFe;
    TinfRespTec infRespTec;
};
