/*
 * Holds the data of one note item as plain structs: a caller fills one, hands it to Novo and gets
 * a shared Ref, and getXML renders that group's fragment. A product keeps its import declaration,
 * specific group and traceability as finished XML text, so those groups must be built and rendered
 * before the product that carries them. TProduto joins product, tax and text and has no getXML of
 * its own, because the item number comes from its position in the note's list.
 */
#pragma once
// The item groups of the note model: product, its specific groups (vehicle, fuel, medicine),
// traceability, import declaration and the item's additional text.
#include <QDateTime>
#include <QString>

#include "emission/model/NotaBase.h"

namespace nota {

struct TProduto400 {
  QString _cProd, _cEAN, _xProd /*plain*/, _NCM /*digits*/, _NVE_Opc, _CEST_opc, _indEscala_Opc, _CNPJFab_Opc,
      _cBenef_Opc, _EXTIPI;
  int _CFOP = 0;
  QString _uCOM, _qCOM, _vUnCOM;  // quantity and unit price as formatted texts
  double _vProd = 0;
  QString _cEANTrib, _uTrib, _qTrib, _vUnTrib;
  double _vFrete = 0, _vSeg = 0, _vDesc = 0 /*two decimals*/, _vOutro = 0;
  int _indTot = 0;
  QString _DI, _detExport_Opc, _DetEspecifico, _xPed, _nItemPed, _nFCI_Opc, _rastro_Opc;  // fragments
  static Ref<TProduto400> Novo(TProduto400 c);
  QString getXML() const;
};

struct TVeicProd2G {
  int _tpOp = 0;
  QString _chassi, _cCor, _xCor, _pot, _cilin, _pesoL, _pesoB, _nSerie, _tpComb, _nMotor, _CMT, _dist, _anoMod,
      _anoFab, _tpPint, _tpVeic, _espVeic, _VIN, _condVeic, _Cmod, _cCorDENATRAN, _lota, _tpRest;
  static Ref<TVeicProd2G> Novo(TVeicProd2G c) { return std::make_shared<TVeicProd2G>(std::move(c)); }
  QString getXML() const;
};

struct TComb {
  QString _cProdANP, _descANP;
  // Novo takes no argument for these four or for _encerrante_Opc; they stay zero and empty unless
  // set on the object it returns.
  double _pGLP_Opc = 0, _pGNn_Opc = 0, _pGNi_Opc = 0, _vPart_Opc = 0;
  QString _CODIF;
  double _qTemp = 0;
  QString _UFCons;
  double _qBCprod = 0, _vAliqProd = 0, _vCIDE = 0;
  QString _encerrante_Opc;
  static Ref<TComb> Novo(const QString& cProdANP, const QString& descANP, const QString& CODIF, double qTemp,
                         const QString& UFCons, double qBCprod, double vAliqProd, double vCIDE);
  QString getXML() const;
};

struct TmedNT201805 {
  QString _cProdANVISA, _xMotivoIsencao_Opc;
  double _vPMC = 0;
  static Ref<TmedNT201805> Novo(const QString& cProdANVISA, const QString& xMotivoIsencao, double vPMC) {
    // The braces fill the fields by position, so a field added or moved in the struct has to be
    // matched here.
    return std::make_shared<TmedNT201805>(TmedNT201805{cProdANVISA, xMotivoIsencao, vPMC});
  }
  QString getXML() const;
};

struct TRastro {
  QString _nLote;
  double _qLote = 0;
  QDateTime _dFab, _dVal;
  QString _cAgreg_Opc;
  static Ref<TRastro> Novo(TRastro c) { return std::make_shared<TRastro>(std::move(c)); }
  QString getXML() const;
};

struct Tadi {
  int _nAdicao = 0, _nSeqAdic = 0;
  QString _cFabricante;
  double _vDescDI = 0;
  static Ref<Tadi> Novo(Tadi c) { return std::make_shared<Tadi>(std::move(c)); }
  QString getXML() const;
};

struct TDI {
  QString _nDI, _dDI, _xLocDesemb, _UFDesmb, _dDesemb;
  int _tpViaTransp = 0;
  double _vAFRMM_Opc = 0;
  int _tpIntermedio = 0;
  QString _CNPJ_Opc, _UFTerceiro_Opc, _cExportador;
  // One addition per declaration; when null, the declaration is written with an empty text in its
  // place.
  Ref<Tadi> _adi;
  static Ref<TDI> Novo(TDI c) { return std::make_shared<TDI>(std::move(c)); }
  QString getXML() const;
};

struct TInfAdProd {
  QString _infAdProd;  // plain
  static Ref<TInfAdProd> Novo(const QString& infAdProd) {
    // Cleans the text on entry, which keeps the field plain for getXML. Filling the struct
    // directly would bypass this.
    return std::make_shared<TInfAdProd>(TInfAdProd{plano(infAdProd)});
  }
  QString getXML() const;
};

// A forward declaration is enough to hold the tax group by Ref; code that creates or renders it
// needs the full type.
struct TimpostoNT2015003;

// One item: its product, tax and text groups; the note numbers and builds it.
struct TProduto {
  Ref<TProduto400> _detalhe;
  Ref<TimpostoNT2015003> _imposto;
  Ref<TInfAdProd> _infAdProd;
  double _pDevol_Opc = 0, _vIPIDevol_Opc = 0;
  static Ref<TProduto> Novo(Ref<TProduto400> detalhe, Ref<TimpostoNT2015003> imposto, Ref<TInfAdProd> infAdProd,
                            double pDevol_Opc, double vIPIDevol_Opc) {
    return std::make_shared<TProduto>(
        TProduto{std::move(detalhe), std::move(imposto), std::move(infAdProd), pDevol_Opc, vIPIDevol_Opc});
  }
};

}  // namespace nota
