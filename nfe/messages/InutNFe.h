#pragma once

#include "dfe/enums/Conversao.h"
#include "dfe/signature/TSignature.h"
#include "dfe/xml/TGerador.h"
#include "dfe/xml/TLeitor.h"
#include "nfe/messages/RetornosNFe.h"

#include <QString>

// The inutilização request (voiding a range of unused numbers); signed by the service.
class TinutNFe {
public:
    TGerador Gerador;
    TLeitor Leitor;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taProducao;
    int cUF = 0;
    int ano = 0;
    QString CNPJ;
    int modelo = 0;
    int serie = 0;
    int nNFIni = 0;
    int nNFFin = 0;
    QString xJust;
    QString ID;
    QString Versao;
    TRetInutNFe RetInutNFe;
    TSignature signature;
    QString XML;

    bool GerarXML();

    // "ID" + state, year, CNPJ digits, model, series and the two numbers at their fixed widths.
    static QString MontarID(int cUF, int ano, const QString &CNPJ, int modelo, int serie, int nNFIni, int nNFFin);
};
