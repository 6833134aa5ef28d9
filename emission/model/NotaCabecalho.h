/*
 * Declares the header groups as aggregates, each made by a static factory and turned into text by
 * its own getXML. The identification group owns a list of referenced documents, while the other
 * groups hold plain values only. Designated initialisers must follow declaration order, so moving
 * a field can break the callers that use them.
 */
#pragma once
// The header groups of the note model: identification with its referenced documents, emitter,
// delivery place, export, authorised download and technical contact. The recipient is the sale's
// own TDestinatario2G.
#include <QList>
#include <QString>

#include "domain/model/Destinatario2G.h"
#include "emission/model/NotaBase.h"

namespace nota {

using ::TDestinatario2G;

struct TNFreferenciada {
  enum Tipo : int { NFe = 1, NotaPapel = 2, CupomECF = 3 };
  // Starts at 0, which is outside Tipo, so a group whose kind was never set differs from an NFe
  // one.
  int _tipo = 0;
  QString _refNFe;  // trimmed
  int _cUF = 0;
  QString _AAMM, _CNPJ;
  int _mode = 0, _serie = 0, _nNF = 0;
  QString _Cmod;
  int _nECF = 0, _nCOO = 0;
  static Ref<TNFreferenciada> Novo(TNFreferenciada c);
  QString getXML() const;
};

struct Tidentificador202006 {
  int _cUF = 0, _cNF = 0;
  QString _natOpe;  // plain
  int _mode = 0, _serie = 0, _nNF = 0;
  QString _dEmi, _dSaiEnt;
  int _tpNF = 0, _idDest = 0;
  QString _cMunFG;
  // The list and each of its entries are pointers, so either can be null.
  Ref<QList<Ref<TNFreferenciada>>> _NFRef;  // may be absent
  int _tpImp = 0, _tpEmis = 0, _cDV = 0, _tpAmb = 0, _finNFe = 0, _indFinal = 0, _indPres = 0, _procEmi = 0;
  QString _verProc, _dhCont, _xJust /*plain*/;
  // The mark is -1 because 0 is a real value of this field in the NF-e layout: a sale without an
  // intermediary.
  int _indIntermed = -1;  // -1: not written
  static Ref<Tidentificador202006> Novo(Tidentificador202006 c);
  QString getXML() const;
};

struct TEmitente2G {
  QString _CNPJ /*digits*/, _CPF /*digits*/, _xNome, _xFant, _xLgr /*plain*/, _nro, _xCpl, _xBairro /*plain*/,
      _cMun, _xMun /*plain*/, _UF, _CEP, _cPais, _xPais /*plain*/, _fone, _IE, _IEST, _IM /*digits*/, _CNAE, _CRT;
  static Ref<TEmitente2G> Novo(TEmitente2G c);
  QString getXML() const;
};

struct TEnderecoEntregaFD {
  QString _cnpj, _cpf, _ie, _nome, _logradouro, _numero, _cpl, _bairro, _cMunicipio, _cidade, _uf, _CEP, _cPais,
      _Pais, _fone, _email;
  // Takes sixteen strings in a row, so a swapped pair still compiles. Their order is not that of
  // the fields: IE is the tenth parameter but _ie the third field.
  static Ref<TEnderecoEntregaFD> novo(const QString& CNPJ, const QString& CPF, const QString& xLgr,
                                      const QString& nro, const QString& xCpl, const QString& xBairro,
                                      const QString& cMun, const QString& xMun, const QString& UF,
                                      const QString& IE, const QString& nome, const QString& CEP,
                                      const QString& cPais, const QString& Pais, const QString& Fone,
                                      const QString& email);
  QString getXML() const;
};

struct TExporta {
  QString _UFSaidaPais, _xLocEmbarq, _xLocDspacho;
  // Stores the texts exactly as given, without making them plain or digits-only; the factories of
  // the two groups below do the same.
  static Ref<TExporta> Novo(TExporta c) { return std::make_shared<TExporta>(std::move(c)); }
  QString getXML() const;
};

struct TautXML {
  QString _CNPJ, _CPF;
  static Ref<TautXML> Novo(TautXML c) { return std::make_shared<TautXML>(std::move(c)); }
  QString getXML() const;
};

struct TinfRespTec {
  QString _CNPJ, _xContato, _email, _fone, _idCSRT, _CSRT_Opc, _chaveNFe_Opc;
  static Ref<TinfRespTec> Novo(TinfRespTec c) { return std::make_shared<TinfRespTec>(std::move(c)); }
  QString getXML() const;
};

}  // namespace nota
