/*
 * Holds what identifies a note: its key and layout version, the documents it refers to and the
 * header fields. TIde owns the references through a TListaNFe, which makes it movable but not
 * copyable. Apart from the two version helpers the classes are bare fields.
 */
#pragma once

#include "dfe/enums/Conversao.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/ListaNFe.h"
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>

class TInfNFe {
public:
    QString ID;
    double Versao = 0;

    // The stored version when above 0, else 2.00.
    double ObterVersao() const { return Versao > 0 ? Versao : 2.0; }
    // versao="4.00" (two decimals, "." separator).
    QString VersaoStr() const;
};

class TRefNF {
public:
    int cUF = 0;
    QString AAMM;
    QString CNPJ;
    int modelo = 0;
    int serie = 0;
    int nNF = 0;
};

class TRefNFP {
public:
    int cUF = 0;
    QString AAMM;
    QString CNPJCPF;
    QString IE;
    QString modelo;
    int serie = 0;
    int nNF = 0;
};

class TRefECF {
public:
    TpcnECFModRef modelo = TpcnECFModRef::ECFModRefVazio;
    QString nECF;
    QString nCOO;
};

// All the kinds of reference exist side by side in each item and no field says which one is in
// use, so a reader has to test their contents.
class TNFrefCollectionItem {
public:
    QString refNFe;
    QString refCTe;
    TRefNF RefNF;
    TRefNFP RefNFP;
    TRefECF RefECF;
};
using TNFrefCollection = TListaNFe<TNFrefCollectionItem>;

class TIde {
public:
    int cUF = 0;
    int cNF = 0;
    QString natOp;
    // Starts at ipVista, whereas indPag of a payment item starts at ipNenhum.
    TpcnIndicadorPagamento indPag = TpcnIndicadorPagamento::ipVista;
    int modelo = 0;
    int serie = 0;
    int nNF = 0;
    QDateTime dEmi;
    QDateTime dSaiEnt;
    QDateTime hSaiEnt;
    TpcnTipoNFe tpNF = TpcnTipoNFe::tnEntrada;
    TpcnDestinoOperacao idDest = TpcnDestinoOperacao::doInterna;
    int cMunFG = 0;
    TNFrefCollection NFref;
    TpcnTipoImpressao tpImp = TpcnTipoImpressao::tiSemGeracao;
    TpcnTipoEmissao tpEmis = TpcnTipoEmissao::teNormal;
    int cDV = 0;
    // A fresh header is already set to production, so code preparing a test note must change this.
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taProducao;
    TpcnFinalidadeNFe finNFe = TpcnFinalidadeNFe::fnNormal;
    TpcnConsumidorFinal indFinal = TpcnConsumidorFinal::cfNao;
    TpcnPresencaComprador indPres = TpcnPresencaComprador::pcNao;
    TindIntermed indIntermed = TindIntermed::iiSemOperacao;
    TpcnProcessoEmissao procEmi = TpcnProcessoEmissao::peAplicativoContribuinte;
    QString verProc;
    QDateTime dhCont;
    QString xJust;
};
