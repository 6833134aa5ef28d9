/*
 * Describes the product of one note item, with the extra groups that imports, exports, vehicles,
 * medicines, weapons and fuels need. TProd gathers them: repeated groups sit in owning lists,
 * while the vehicle and fuel groups are single members. The lists make TProd movable but not
 * copyable. Values are kept as given, with no check between them.
 */
#pragma once

#include "dfe/enums/ConversaoPagamento.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/ListaNFe.h"
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>

class TNVECollectionItem {
public:
    QString NVE;
};
using TNVECollection = TListaNFe<TNVECollectionItem>;

class TAdiCollectionItem {
public:
    int nAdicao = 0;
    int nSeqAdi = 0;
    QString cFabricante;
    Currency vDescDI;
    QString nDraw;
};
using TAdiCollection = TListaNFe<TAdiCollectionItem>;

// Two levels of ownership: the product's DI list owns the declarations and each declaration owns
// its additions in adi. Removing a declaration frees its additions, so pointers to them must not
// be kept.
class TDICollectionItem {
public:
    QString nDi;
    QDateTime dDi;
    QString xLocDesemb;
    QString UFDesemb;
    QDateTime dDesemb;
    TpcnTipoViaTransp tpViaTransp = TpcnTipoViaTransp::tvMaritima;
    Currency vAFRMM;
    TpcnTipoIntermedio tpIntermedio = TpcnTipoIntermedio::tiContaPropria;
    QString CNPJ;
    QString UFTerceiro;
    QString cExportador;
    TAdiCollection adi;
};
using TDICollection = TListaNFe<TDICollectionItem>;

class TdetExportCollectionItem {
public:
    QString nDraw;
    QString nRE;
    QString chNFe;
    Currency qExport;
};
using TdetExportCollection = TListaNFe<TdetExportCollectionItem>;

// dFab and dVal are invalid dates until set; test isValid() before printing them.
class TRastroCollectionItem {
public:
    QString nLote;
    Currency qLote;
    QDateTime dFab;
    QDateTime dVal;
    QString cAgreg;
};
using TRastroCollection = TListaNFe<TRastroCollectionItem>;

class TveicProd {
public:
    TpcnTipoOperacao tpOP = TpcnTipoOperacao::toVendaConcessionaria;
    QString chassi;
    QString cCor;
    QString xCor;
    QString pot;
    QString Cilin;
    // Both weights are text here, while those of a transport volume are Currency, so copying
    // between the two needs a conversion.
    QString pesoL;
    QString pesoB;
    QString nSerie;
    QString tpComb;
    QString nMotor;
    QString CMT;
    QString dist;
    int anoMod = 0;
    int anoFab = 0;
    QString tpPint;
    int tpVeic = 0;
    int espVeic = 0;
    QString VIN;
    TpcnCondicaoVeiculo condVeic = TpcnCondicaoVeiculo::cvAcabado;
    QString cMod;
    QString cCorDENATRAN;
    int lota = 0;
    int tpRest = 0;

    // Printed description of the fuel code.
    QString CombDescricao() const;
};

class TmedCollectionItem {
public:
    QString cProdANVISA;
    QString xMotivoIsencao;
    QString nLote;
    Currency qLote;
    QDateTime dFab;
    QDateTime dVal;
    Currency vPMC;
};
using TmedCollection = TListaNFe<TmedCollectionItem>;

class TarmaCollectionItem {
public:
    TpcnTipoArma tpArma = TpcnTipoArma::taUsoPermitido;
    QString nSerie;
    QString nCano;
    QString descr;
};
using TarmaCollection = TListaNFe<TarmaCollectionItem>;

class TCIDE {
public:
    Currency qBCProd;
    Currency vAliqProd;
    Currency vCIDE;
};

class TICMSComb {
public:
    Currency vBCICMS;
    Currency vICMS;
    Currency vBCICMSST;
    Currency vICMSST;
};

class TICMSInter {
public:
    Currency vBCICMSSTDest;
    Currency vICMSSTDest;
};

class TICMSCons {
public:
    Currency vBCICMSSTCons;
    Currency vICMSSTCons;
    QString UFcons;
};

class Tencerrante {
public:
    int nBico = 0;
    int nBomba = 0;
    int nTanque = 0;
    Currency vEncIni;
    Currency vEncFin;
};

// The nested groups are members and exist even when unused, so an empty one shows only in its
// values.
class TComb {
public:
    int cProdANP = 0;
    Currency pMixGN;
    QString descANP;
    Currency pGLP;
    Currency pGNn;
    Currency pGNi;
    Currency vPart;
    QString CODIF;
    Currency qTemp;
    QString UFcons;
    TCIDE CIDE;
    TICMSComb ICMS;
    TICMSInter ICMSInter;
    TICMSCons ICMSCons;
    Tencerrante encerrante;
};

class TProd {
public:
    QString cProd;
    int nItem = 0;
    QString cEAN;
    QString cBarra;
    QString xProd;
    QString NCM;
    TNVECollection NVE;
    QString EXTIPI;
    QString CFOP;
    QString uCom;
    Currency qCom;
    // The two unit prices are double while quantities and totals are Currency. Multiplying price
    // by quantity therefore mixes two number types, and vProd is not recalculated when either
    // changes.
    double vUnCom = 0;
    Currency vProd;
    QString cEANTrib;
    QString cBarraTrib;
    QString uTrib;
    Currency qTrib;
    double vUnTrib = 0;
    Currency vFrete;
    Currency vSeg;
    Currency vDesc;
    Currency vOutro;
    TpcnIndicadorTotal IndTot = TpcnIndicadorTotal::itSomaTotalNFe;
    TDICollection DI;
    QString xPed;
    QString nItemPed;
    TdetExportCollection detExport;
    TRastroCollection rastro;
    // Present in each product, vehicle or not. med and arma next to it are lists, where zero items
    // means the group is absent.
    TveicProd veicProd;
    TmedCollection med;
    TarmaCollection arma;
    TComb comb;
    QString nRECOPI;
    QString nFCI;
    QString CEST;
    TpcnIndEscala indEscala = TpcnIndEscala::ieNenhum;
    QString CNPJFab;
    QString cBenef;

    // Stores the text as received, the same as assigning the field.
    void AtribuirCFOP(const QString &valor) { CFOP = valor; }
};
