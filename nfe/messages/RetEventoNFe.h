#pragma once

#include "dfe/enums/Conversao.h"
#include "dfe/signature/TSignature.h"
#include "dfe/xml/TLeitor.h"
#include "nfe/messages/EventoNFe.h"
#include "nfe/model/ListaNFe.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

class TRetchNFePendCollectionItem {
public:
    QString ChavePend;
};
using TRetchNFePendCollection = TListaNFe<TRetchNFePendCollectionItem>;

// The authority's answer for one event.
class TRetInfEvento {
public:
    QString Id;
    QString NomeArquivo;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taProducao;
    QString verAplic;
    int cOrgao = 0;
    int cStat = 0;
    QString xMotivo;
    QString chNFe;
    TpcnTpEvento tpEvento = TpcnTpEvento::teNaoMapeado;
    QString xEvento;
    int nSeqEvento = 0;
    QString CNPJDest;
    QString emailDest;
    int cOrgaoAutor = 0;
    QDateTime dhRegEvento;
    QString nProt;
    TRetchNFePendCollection chNFePend;
    QByteArray XML;

    void Assign(const TRetInfEvento &origem);
};

class TRetInfEventoCollectionItem {
public:
    TRetInfEvento RetInfEvento;
};
using TRetInfEventoCollection = TListaNFe<TRetInfEventoCollectionItem>;

// Reader of an event batch answer, and of a signed event as stored (evento, procEventoNFe).
class TRetEventoNFe {
public:
    int idLote = 0;
    QString versao;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taProducao;
    QString verAplic;
    TLeitor Leitor;
    int cStat = 0;
    int cOrgao = 0;
    QString xMotivo;
    TRetInfEventoCollection retEvento;
    TInfEvento InfEvento;
    TSignature signature;
    QByteArray XML;

    // Reads Leitor.Arquivo; false when neither a signed event nor an answer is found, or on bad content.
    bool LerXml();

private:
    bool lerEventoAssinado();
    void lerDetalhes();
    void lerResposta();
};
