/*
 * Holds what the NF-e web services answer, in plain public fields that the caller inspects.
 * Control runs the same way in each reader: the raw answer goes into its own Leitor, the read
 * method fills the fields and item lists, and the caller then judges the outcome by cStat and
 * xMotivo. Numbers and environments start with defaults, so the fields say nothing until a read
 * has returned true. Types without a Leitor are parts carried by an enclosing reader.
 */
#pragma once

#include "dfe/enums/Conversao.h"
#include "dfe/enums/ConversaoPagamento.h"
#include "dfe/xml/TLeitor.h"
#include "nfe/messages/RetEventoNFe.h"
#include "nfe/model/ListaNFe.h"
#include "nfe/model/ProcNFe.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <memory>

// Readers of the NF-e services' answer bodies. Put the answer into Leitor.Arquivo and call LerXml:
// true when the root group was found and read; a malformed number or date gives false.

class TRetConsStatServ {
public:
    explicit TRetConsStatServ(const QString &AtagGrupoMsg = QString()) : FtagGrupoMsg(AtagGrupoMsg) {}
    QString versao;
    // Starts as production, so this field alone cannot tell a reader that was never filled from a
    // real production answer.
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taProducao;
    QDateTime dhRecbto;
    int cStat = 0;
    TLeitor Leitor;
    QString xMotivo;
    int cUF = 0;
    QString verAplic;
    int tMed = 0;
    QDateTime dhRetorno;
    QString xObs;
    bool LerXml();

private:
    QString FtagGrupoMsg;
};

class TInfREC {
public:
    QString nRec;
    QDateTime dhRecbto;
    int tMed = 0;
};

class TretEnvNFe {
public:
    QString versao;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taProducao;
    int cStat = 0;
    TLeitor Leitor;
    int cUF = 0;
    QString verAplic;
    QString xMotivo;
    TInfREC infRec;
    bool LerXml();
};

class TProtDFeCollectionItem {
public:
    QString Id;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taProducao;
    QString verAplic;
    QString chDFe;
    QDateTime dhRecbto;
    QString nProt;
    QString digVal;
    // Status of this one document. The batch has its own in TRetConsReciDFe::cStat, so a processed
    // batch can still hold rejected notes.
    int cStat = 0;
    QString xMotivo;
    QString XMLprotDFe;
    int cMSg = 0;
    QString xMsg;
};

class TRetConsReciDFe {
public:
    explicit TRetConsReciDFe(const QString &AtagGrupoMsg = QStringLiteral("NFe")) : FtagGrupoMsg(AtagGrupoMsg) {}
    TLeitor Leitor;
    QString versao;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taProducao;
    QString verAplic;
    QString nRec;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    int cMsg = 0;
    QString xMsg;
    TListaNFe<TProtDFeCollectionItem> ProtDFe;
    // Spelled LerXML here and in TRetConsCad but LerXml in the other readers, so a template over
    // the readers cannot rely on one name.
    bool LerXML();

private:
    QString FtagGrupoMsg;
};

// Has no Leitor and no read method: it is the cancellation part of TRetConsSitNFe and keeps its
// defaults unless it is filled from there.
class TRetCancNFe {
public:
    QString versao;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taProducao;
    QDateTime dhRecbto;
    int cStat = 0;
    int cUF = 0;
    QString chNFE;
    QString verAplic;
    QString nProt;
    QString xMotivo;
};

class TRetEventoNFeCollectionItem {
public:
    TRetEventoNFe RetEventoNFe;
};

class TRetConsSitNFe {
public:
    TLeitor Leitor;
    QString versao;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QDateTime dhRecbto;
    QString chNfe;
    TProcNFe protNFe;
    TRetCancNFe retCancNFe;
    // Made afresh by every reading.
    TListaNFe<TRetEventoNFeCollectionItem> &procEventoNFe() { return *FprocEventoNFe; }
    QString nRec;
    QString XMLprotNFe;
    bool LerXml();

    // Status codes with which the answer carries the note's protocol.
    static bool StatusComProtocolo(int cStat);

private:
    // Ownership through unique_ptr makes TRetConsSitNFe impossible to copy. Since a reading
    // replaces the list, a reference taken from procEventoNFe() before LerXml must not be used
    // after it.
    std::unique_ptr<TListaNFe<TRetEventoNFeCollectionItem>> FprocEventoNFe =
        std::make_unique<TListaNFe<TRetEventoNFeCollectionItem>>();
};

class TRetInutNFe {
public:
    QString versao;
    QString Id;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taProducao;
    QString verAplic;
    TLeitor Leitor;
    int cStat = 0;
    QString xMotivo;
    QString xJust;
    int cUF = 0;
    int ano = 0;
    QString CNPJ;
    int Modelo = 0;
    int Serie = 0;
    int nNFIni = 0;
    int nNFFin = 0;
    QDateTime dhRecbto;
    QString nProt;
    bool LerXml();
};

class TInfCadCollectionItem {
public:
    QString IE;
    QString CNPJ;
    QString CPF;
    QString UF;
    int cSit = 0;
    int indCredNFe = 0;
    int indCredCTe = 0;
    QString xNome;
    QString xFant;
    QString xRegApur;
    int CNAE = 0;
    // A default QDate is null, so isValid() tells a date that was set from one that was not.
    QDate dIniAtiv;
    QDate dUltSit;
    QDate dBaixa;
    QString IEUnica;
    QString IEAtual;
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    // Held as a number, which loses leading zeros: postal code 01001000 becomes 1001000 and needs
    // padding to eight digits for print.
    int CEP = 0;
};

class TRetConsCad {
public:
    TLeitor Leitor;
    QString versao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QString UF;
    QString IE;
    QString CNPJ;
    QString CPF;
    QDateTime dhCons;
    int cUF = 0;
    TListaNFe<TInfCadCollectionItem> InfCad;
    bool LerXML();
};

class TRetdadosCscCollectionItem {
public:
    int idCsc = 0;
    QString codigoCsc;
};

class TRetAdmCSCNFCe {
public:
    TLeitor Leitor;
    QString versao;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taProducao;
    TpcnIndOperacao indOP = TpcnIndOperacao::ioConsultaCSC;
    int cStat = 0;
    QString xMotivo;
    TListaNFe<TRetdadosCscCollectionItem> dadosCsc;
    bool LerXml();
};
