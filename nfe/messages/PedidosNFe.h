#pragma once

#include "dfe/enums/Conversao.h"
#include "dfe/enums/ConversaoPagamento.h"
#include "dfe/xml/TGerador.h"

#include <QString>

// Request bodies of the NF-e services other than the event and note batches. Each object writes one
// message: fill it, call GerarXML and take Gerador.ArquivoFormatoXML.

class TConsStatServ {
public:
    TConsStatServ(const QString &AVersao, const QString &ANameSpace, const QString &AtagGrupoMsg, bool AGerarcUF);
    TGerador Gerador;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taProducao;
    int cUF = 0;
    bool GerarXML();

private:
    QString FVersao, FNameSpace, FtagGrupoMsg;
    bool FGerarcUF;
};

class TConsReciDFe {
public:
    TConsReciDFe(const QString &AVersao, const QString &ANameSpace, const QString &AtagGrupoMsg);
    TGerador Gerador;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taProducao;
    QString nRec;
    bool GerarXML();

private:
    QString FVersao, FNameSpace, FtagGrupoMsg;
};

class TConsSitNFe {
public:
    TGerador Gerador;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taProducao;
    QString chNFe;
    QString Versao;
    bool GerarXML();
};

class TConsCad {
public:
    TGerador Gerador;
    QString UF;
    QString IE;
    QString CNPJ;
    QString CPF;
    QString Versao;
    bool GerarXML();
};

class TDistDFeInt {
public:
    TDistDFeInt(const QString &AVersao, const QString &ANameSpace, const QString &AtagGrupoMsg,
                const QString &AtagconsChDFe, const QString &AtagchDFe, bool AGerarcUFAutor);
    TGerador Gerador;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taProducao;
    int cUFAutor = 0;
    QString CNPJCPF;
    QString ultNSU;
    QString NSU;
    QString Chave;
    bool GerarXML();

private:
    QString FVersao, FNameSpace, FtagGrupoMsg, FtagconsChDFe, FtagchDFe;
    bool FGerarcUFAutor;
};

class TAdmCSCNFCe {
public:
    TGerador Gerador;
    QString Versao;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taProducao;
    TpcnIndOperacao indOP = TpcnIndOperacao::ioConsultaCSC;
    QString raizCNPJ;
    int idCsc = 0;
    QString codigoCsc;
    bool GerarXML();
};

// NSU text as the fifteen digits the distribution service expects; 0 for anything that is not a
// number of at most fifteen digits.
QString NSUComZeros(const QString &nsu);
