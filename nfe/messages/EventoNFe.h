#pragma once

#include "dfe/enums/Conversao.h"
#include "dfe/enums/ConversaoPagamento.h"
#include "dfe/signature/TSignature.h"
#include "dfe/xml/TGerador.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/ListaNFe.h"
#include "nfe/model/NFePartes.h"  // TautXMLCollection, shared with the note
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>

class TRetInfEvento;

// Recipient of an EPEC event.
class TDestinatario {
public:
    QString UF;
    QString CNPJCPF;
    QString idEstrangeiro;
    QString IE;
};

class TitemPedidoCollectionItem {
public:
    Currency qtdeItem;
    int numItem = 0;
};

using TitemPedidoCollection = TListaNFe<TitemPedidoCollectionItem>;

// The detEvento block of one event.
class TDetEvento {
public:
    TDetEvento();

    QString versao;
    QString descEvento;
    QString xCorrecao;
    QString nProt;
    QString xJust;
    int cOrgaoAutor = 0;
    TpcnTipoAutor tpAutor = TpcnTipoAutor::taEmpresaEmitente;
    QString verAplic;
    QDateTime dhEmi;
    TpcnTipoNFe tpNF = TpcnTipoNFe::tnEntrada;
    QString IE;
    TDestinatario dest;
    Currency vNF;
    Currency vICMS;
    Currency vST;
    TitemPedidoCollection itemPedido;
    QString idPedidoCancelado;
    QString chNFeRef;
    QDateTime dhEntrega;
    QString nDoc;
    QString xNome;
    double latGPS = 0;
    double longGPS = 0;
    QString hashComprovante;
    QDateTime dhHashComprovante;
    QString nProtEvento;
    TautXMLCollection autXML;
    TAutorizacao tpAutorizacao = TAutorizacao::taNaoPermite;

    // An empty text stands for the fixed conditions of the correction letter.
    QString xCondUso() const { return FxCondUso; }
    void setXCondUso(const QString &valor);

    // Copies every field and list.
    void Assign(const TDetEvento &origem);

    static QString CondicoesCartaCorrecao();

private:
    QString FxCondUso;
};

// The infEvento block of one event.
class TInfEvento {
public:
    QString id;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taProducao;
    QString CNPJ;
    QString chNFe;
    QDateTime dhEvento;
    TpcnTpEvento tpEvento = TpcnTpEvento::teNaoMapeado;
    int nSeqEvento = 0;
    QString versaoEvento;
    TDetEvento detEvento;

    // Falls back to the state code of the key when not set.
    int cOrgao() const;
    void setCOrgao(int valor) { FcOrgao = valor; }

    QString DescEvento() const;
    QString TipoEvento() const;

    void Assign(const TInfEvento &origem);

private:
    int FcOrgao = 0;
};

class TInfEventoCollectionItem {
public:
    TInfEventoCollectionItem();
    ~TInfEventoCollectionItem();
    TInfEventoCollectionItem(const TInfEventoCollectionItem &) = delete;
    TInfEventoCollectionItem &operator=(const TInfEventoCollectionItem &) = delete;

    TInfEvento InfEvento;
    TSignature signature;
    TRetInfEvento &RetInfEvento() { return *FRetInfEvento; }
    const TRetInfEvento &RetInfEvento() const { return *FRetInfEvento; }
    QString XML;

private:
    TRetInfEvento *FRetInfEvento;
};

using TInfEventoCollection = TListaNFe<TInfEventoCollectionItem>;

// The envEvento request: one or more events of one batch.
class TEventoNFe {
public:
    TGerador Gerador;
    int idLote = 0;
    TInfEventoCollection Evento;
    QString Versao;

    TInfEventoCollectionItem *New() { return Evento.New(); }
    TInfEventoCollectionItem *Add() { return Evento.New(); }

    // Writes the whole message into Gerador.ArquivoFormatoXML; true when no alert was raised.
    bool GerarXML();

private:
    void gerarEvento(TInfEventoCollectionItem &item);
    void gerarAutor(const TInfEvento &inf);
    void gerarDetalhes(const TInfEvento &inf);
    void gerarAutorEvento(const TDetEvento &det, bool tpAutorFixo);
    void gerarDestinatarioEPEC(const TInfEvento &inf);
    void gerarDocumentoDestinatario(const TDestinatario &dest);
};

// Text of a date-time with the UTC offset of the state of an authority code.
QString DataHoraComFusoDoOrgao(const QDateTime &dataHora, int cOrgao);
