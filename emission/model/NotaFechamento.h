/*
 * Declares the closing groups as aggregates with a factory and a getXML each. Transport and
 * billing refer to child groups through shared pointers that start null, whereas payment is joined
 * as text: the TdetPag groups are rendered first and their string goes into Tpagamento400. Payment
 * amounts are Currency; the other amounts and the quantities are double.
 */
#pragma once
// The closing groups of the note model: totals, transport, billing, payment and additional data.
#include <QDateTime>
#include <QList>
#include <QString>

#include "emission/model/NotaBase.h"
#include "platform/core/Currency.h"

namespace nota {

// A total the caller leaves out is 0, and the type cannot tell it from one computed as 0.
struct TtotalICMS400 {
  double _vBC = 0, _vICMS = 0, _vBCST = 0, _vST = 0, _vProd = 0, _vFrete = 0, _vSeg = 0,
         _vDesc = 0 /*two decimals*/, _vII = 0, _vIPI = 0, _vPIS = 0, _vCOFINS = 0, _vOutro = 0, _vNF = 0,
         _vTotTrib = 0, _vICMSDeson = 0, _vICMSUFDest_Opc = 0, _vICMSUFRemet_Opc = 0, _vFCPUFDest_Opc = 0,
         _vFCP = 0, _vFCPST = 0, _vFCPSTRet = 0, _vIPIDevol = 0;
  static Ref<TtotalICMS400> Novo(TtotalICMS400 c);
  QString getXML() const;
};

struct TTransporta {
  QString _CNPJ /*digits*/, _CPF /*digits*/, _xNome /*plain*/, _IE /*digits*/, _xEnder, _xMun /*plain*/, _UF;
  static Ref<TTransporta> Novo(TTransporta c);
  QString getXML() const;
};

struct TVeicTransp {
  QString _placa, _UF, _RNTC;
  static Ref<TVeicTransp> Novo(TVeicTransp c) { return std::make_shared<TVeicTransp>(std::move(c)); }
  QString getXML() const;
};

struct TVol {
  double _qVol = 0;
  QString _esp, _marca, _nVol;
  double _pesoL = 0, _pesoB = 0;
  QString _lacres;
  static Ref<TVol> Novo(TVol c) { return std::make_shared<TVol>(std::move(c)); }
  QString getXML() const;
};

// Carrier, vehicle and volume are pointers, null until set; the remaining parts are strings, empty
// until set. There is room for one volume group only.
struct TTransportador2G {
  QString _modFrete;
  Ref<TTransporta> _transporta;
  QString _retTransp;
  Ref<TVeicTransp> _veicTransp;
  QString _reboque, _vagao, _balsa;
  Ref<TVol> _vol;
  static Ref<TTransportador2G> Novo(TTransportador2G c) { return std::make_shared<TTransportador2G>(std::move(c)); }
  QString getXML() const;
};

struct TDup {
  QString _nDup;
  // A default QDateTime is invalid and formats to an empty string, so the due date has to be set.
  QDateTime _dVenc;
  double _vDup = 0;
  static Ref<TDup> Novo(TDup c) { return std::make_shared<TDup>(std::move(c)); }
  QString getXML() const;
};

struct TCobr {
  QString _nFat;
  double _vOrig = 0, _vDesc = 0, _vLiq = 0;
  Ref<QList<Ref<TDup>>> _dup;
  static Ref<TCobr> Novo(TCobr c) { return std::make_shared<TCobr>(std::move(c)); }
  QString getXML() const;
};

struct TdetPag {
  QString _indPag_Opc, _tPag, _xPag_Opc;
  Currency _vPag;
  QString _tpIntegra_Opc, _CNPJ_Opc, _tBand_Opc, _cAut_Opc;
  static Ref<TdetPag> Novo(const QString& indPag_Opc, const QString& tPag, const QString& xPag, Currency vpag,
                           const QString& CNPJ_Opc, const QString& tBand_Opc, const QString& cAut_Opc,
                           const QString& tpIntegra_Opc) {
    // The brace list follows the fields, not the parameters: tpIntegra_Opc comes last in the call
    // but is the fifth field, ahead of the CNPJ. Since these are all strings, a wrong order would
    // compile unnoticed.
    return std::make_shared<TdetPag>(
        TdetPag{indPag_Opc, tPag, xPag, vpag, tpIntegra_Opc, CNPJ_Opc, tBand_Opc, cAut_Opc});
  }
  QString getXML() const;
};

// TNota keeps the payment as finished text in _pag and has no pointer to this type, so a change
// made here after rendering does not reach the note.
struct Tpagamento400 {
  QString _detPag;  // the joined detPag groups
  Currency _vTroco_Opc;
  static Ref<Tpagamento400> Novo(const QString& detPag, Currency vTroco) {
    return std::make_shared<Tpagamento400>(Tpagamento400{detPag, vTroco});
  }
  QString getXML() const;
};

// The single pass over pairs turns five blanks into three, so _infCpl can still hold doubled
// blanks after Novo.
struct TInfAdic2G {
  QString _infAdFisco, _infCpl, _obsCont, _obsFisco, _procRef;
  // infCpl made plain, its doubled blanks collapsed once, trimmed and cut to 5000 characters.
  static Ref<TInfAdic2G> Novo(const QString& infAdFisco, const QString& infCpl, const QString& obsCont,
                              const QString& obsFisco, const QString& procRef);
  // Each pair of adjacent blanks becomes one, in a single left-to-right pass (three become two).
  static QString TrimPalavra(const QString& texto);
  QString getXML() const;
};

}  // namespace nota
