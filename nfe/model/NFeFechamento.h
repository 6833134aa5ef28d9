/*
 * Plain holders for the groups that close a note, from totals, transport and billing to payments,
 * remarks and the technical contact. Callers read and write the fields directly; nothing in these
 * classes adds up, checks or rounds an amount. Groups keep their parts by value and their repeated
 * parts in owning TListaNFe lists. Since such a list can be moved but not copied, a class holding
 * one is move-only too, while those made of plain fields can be copied.
 */
#pragma once

#include "dfe/enums/Conversao.h"
#include "dfe/enums/ConversaoImpostos.h"
#include "dfe/enums/ConversaoPagamento.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/ListaNFe.h"
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>

class TICMSTot {
public:
    Currency vBC, vICMS, vICMSDeson, vFCPUFDest, vICMSUFDest, vICMSUFRemet, vFCP, vBCST, vST, vFCPST, vFCPSTRet,
        vProd, vFrete, vSeg, vDesc, vII, vIPI, vIPIDevol, vPIS, vCOFINS, vOutro, vNF, vTotTrib;
};

// dCompet is an invalid QDateTime until it is set, so isValid() tells whether a date was given.
// cRegTrib has no such state: it starts at a real regime.
class TISSQNtot {
public:
    Currency vServ, vBC, vISS, vPIS, vCOFINS;
    QDateTime dCompet;
    Currency vDeducao, vOutro, vDescIncond, vDescCond, vISSRet;
    TpcnRegTribISSQN cRegTrib = TpcnRegTribISSQN::RTISSMicroempresaMunicipal;
};

class TretTrib {
public:
    Currency vRetPIS, vRetCOFINS, vRetCSLL, vBCIRRF, vIRRF, vBCRetPrev, vRetPrev;
};

class TTotal {
public:
    TICMSTot ICMSTot;
    TISSQNtot ISSQNtot;
    TretTrib retTrib;
};

class TTransporta {
public:
    QString CNPJCPF, xNome, IE, xEnder, xMun, UF;
};

class TretTransp {
public:
    Currency vServ, vBCRet, pICMSRet, vICMSRet;
    QString CFOP;
    int cMunFG = 0;
};

class TveicTransp {
public:
    QString placa, UF, RNTC;
};
// Adds no field, but being a type of its own keeps the trailer list distinct from any list of
// TveicTransp.
class TreboqueCollectionItem : public TveicTransp {};
using TreboqueCollection = TListaNFe<TreboqueCollectionItem>;

class TLacresCollectionItem {
public:
    QString nLacre;
};
using TLacresCollection = TListaNFe<TLacresCollectionItem>;

// Lacres belongs to the volume: deleting the volume frees its seals as well.
class TVolCollectionItem {
public:
    int qVol = 0;
    QString esp, marca, nVol;
    Currency pesoL, pesoB;
    TLacresCollection Lacres;
};
using TVolCollection = TListaNFe<TVolCollectionItem>;

class TTransp {
public:
    // An untouched mode cannot be told from one set to mfContaEmitente on purpose.
    TpcnModalidadeFrete modFrete = TpcnModalidadeFrete::mfContaEmitente;
    TTransporta Transporta;
    TretTransp retTransp;
    TveicTransp veicTransp;
    TVolCollection Vol;
    TreboqueCollection Reboque;
    QString vagao, balsa;
};

// vLiq is stored as given; changing vOrig or vDesc does not update it.
class TFat {
public:
    QString nFat;
    Currency vOrig, vDesc, vLiq;
};

class TDupCollectionItem {
public:
    QString nDup;
    QDateTime dVenc;
    Currency vDup;
};
using TDupCollection = TListaNFe<TDupCollectionItem>;

class TCobr {
public:
    TFat Fat;
    TDupCollection Dup;
};

class TpagCollectionItem {
public:
    TpcnIndicadorPagamento indPag = TpcnIndicadorPagamento::ipNenhum;
    TpcnFormaPagamento tPag = TpcnFormaPagamento::fpDinheiro;
    QString xPag;
    Currency vPag;
    TtpIntegra tpIntegra = TtpIntegra::tiNaoInformado;
    QString CNPJ;
    // 255: no card brand.
    TpcnBandeiraCartao tBand = static_cast<TpcnBandeiraCartao>(255);
    QString cAut;

    // A plain member-wise copy is enough because the item holds no list and no pointer.
    void Assign(const TpagCollectionItem &origem) { *this = origem; }
};

// vTroco belongs to the whole set of payments, not to one item. This Assign hides the one
// inherited from the list, so a call on a TpagCollection takes a const source.
class TpagCollection : public TListaNFe<TpagCollectionItem> {
public:
    Currency vTroco;
    void Assign(const TpagCollection &origem);
};

class TinfIntermed {
public:
    QString CNPJ, idCadIntTran;
};

class TobsContCollectionItem {
public:
    QString xCampo, xTexto;
};
using TobsContCollection = TListaNFe<TobsContCollectionItem>;
class TobsFiscoCollectionItem : public TobsContCollectionItem {};
using TobsFiscoCollection = TListaNFe<TobsFiscoCollectionItem>;

class TprocRefCollectionItem {
public:
    QString nProc;
    TpcnIndicadorProcesso indProc = TpcnIndicadorProcesso::ipSEFAZ;
};
using TprocRefCollection = TListaNFe<TprocRefCollectionItem>;

class TInfAdic {
public:
    QString infAdFisco, infCpl;
    TobsContCollection obsCont;
    TobsFiscoCollection obsFisco;
    TprocRefCollection procRef;
};

class TExporta {
public:
    QString UFembarq, xLocEmbarq, UFSaidaPais, xLocExporta, xLocDespacho;
};

class TCompra {
public:
    QString xNEmp, xPed, xCont;
};

class TForDiaCollectionItem {
public:
    int dia = 0;
    Currency qtde;
};
using TForDiaCollection = TListaNFe<TForDiaCollectionItem>;

class TDeducCollectionItem {
public:
    QString xDed;
    Currency vDed;
};
using TDeducCollection = TListaNFe<TDeducCollectionItem>;

class TCana {
public:
    QString safra, ref;
    TForDiaCollection fordia;
    // Separate from fordia: adding a day leaves these totals as they were, so whoever fills the
    // list sets them too.
    double qTotMes = 0, qTotAnt = 0, qTotGer = 0;
    TDeducCollection deduc;
    Currency vFor, vTotDed, vLiqFor;
};

class TinfNFeSupl {
public:
    QString qrCode, urlChave;
};

class TinfRespTec {
public:
    QString CNPJ, xContato, email, fone;
    int idCSRT = 0;
    QString hashCSRT;
};
