/*
 * Holds the parties of a note: issuer, recipient, the pick-up and delivery places and those
 * allowed to fetch the file. They are field holders without methods, and the issuer and recipient
 * share one address class, so a change to it reaches both.
 */
#pragma once

#include "dfe/enums/Conversao.h"
#include "dfe/enums/ConversaoImpostos.h"
#include "nfe/model/ListaNFe.h"
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>

class TenderEmit {
public:
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    QString UF;
    int CEP = 0;
    // A new address is already Brazilian; for a foreign one, replace cPais and xPais together.
    int cPais = 1058;
    QString xPais = QStringLiteral("BRASIL");
    QString fone;
};
using TenderDest = TenderEmit;

class TEmit {
public:
    QString CNPJCPF;
    QString xNome;
    QString xFant;
    TenderEmit EnderEmit;
    QString IE;
    QString IEST;
    QString IM;
    QString CNAE;
    TpcnCRT CRT = TpcnCRT::crtRegimeNormal;
};

class TAvulsa {
public:
    QString CNPJ;
    QString xOrgao;
    QString matr;
    QString xAgente;
    QString fone;
    QString UF;
    QString nDAR;
    QDateTime dEmi;
    Currency vDAR;
    QString repEmi;
    QDateTime dPag;
};

class TDest {
public:
    QString CNPJCPF;
    QString idEstrangeiro;
    QString xNome;
    TenderDest EnderDest;
    TpcnindIEDest indIEDest = TpcnindIEDest::inContribuinte;
    QString IE;
    QString ISUF;
    QString IM;
    QString Email;
};

// Pick-up and delivery places share their fields.
class TLocal {
public:
    QString CNPJCPF;
    QString xNome;
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    QString UF;
    int CEP = 0;
    // Unlike TenderEmit, a place starts without a country, so code that needs one must fill it.
    int cPais = 0;
    QString xPais;
    QString fone;
    QString Email;
    QString IE;
};
// Separate types with equal fields, so the compiler keeps a pick-up place from being passed where
// a delivery place is expected.
class TRetirada : public TLocal {};
class TEntrega : public TLocal {};

class TautXMLCollectionItem {
public:
    QString CNPJCPF;
};
using TautXMLCollection = TListaNFe<TautXMLCollectionItem>;
