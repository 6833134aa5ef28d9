#pragma once

#include "dfe/enums/Conversao.h"
#include "dfe/enums/ConversaoEventos.h"
#include "dfe/enums/ConversaoPagamento.h"
#include "dfe/xml/TLeitor.h"
#include "nfe/model/ListaNFe.h"
#include "platform/core/Currency.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Summary of a note, also filled from a full authorised note.
class TresDFe {
public:
    QString chDFe;
    QString CNPJCPF;
    QString xNome;
    QString IE;
    QDateTime dhEmi;
    TpcnTipoNFe tpNF = TpcnTipoNFe::tnEntrada;
    Currency vNF;
    QString digVal;
    QDateTime dhRecbto;
    QString nProt;
    TSituacaoDFe cSitDFe = TSituacaoDFe::snAutorizado;
};

class TresEvento {
public:
    int cOrgao = 0;
    QString CNPJCPF;
    QString chDFe;
    QDateTime dhEvento;
    TpcnTpEvento tpEvento = TpcnTpEvento::teNaoMapeado;
    qint8 nSeqEvento = 0;
    QString xEvento;
    QDateTime dhRecbto;
    QString nProt;
};

class TDetEventoCTe {
public:
    QString chCTe;
    TpcteModal modal = TpcteModal::mdRodoviario;
    QDateTime dhEmi;
    QString nProt;
    QDateTime dhRecbto;
};

class TDetEventoEmit {
public:
    QString CNPJ;
    QString IE;
    QString xNome;
};

class TitensAverbadosCollectionItem {
public:
    QDateTime dhEmbarque;
    QDateTime dhAverbacao;
    QString nDue;
    int nItem = 0;
    int nItemDue = 0;
    int qItem = 0;
    int motAlteracao = 0;
};

// Qt's emit keyword would swallow the member's name.
#pragma push_macro("emit")
#undef emit
class TprocEvento_DetEvento {
public:
    QString versao;
    QString descEvento;
    QString nProt;
    QString xJust;
    QString xCorrecao;
    int tpAutor = 0;
    QString verAplic;
    TDetEventoCTe CTe;
    TDetEventoEmit emit;
    TListaNFe<TitensAverbadosCollectionItem> itensAverbados;
};
#pragma pop_macro("emit")

class TprocEvento_RetInfEvento {
public:
    QString Id;
    QString tpAmb;
    QString verAplic;
    int cOrgao = 0;
    int cStat = 0;
    QString xMotivo;
    QString chDFe;
    TpcnTpEvento tpEvento = TpcnTpEvento::teNaoMapeado;
    QString xEvento;
    int nSeqEvento = 0;
    QString CNPJDest;
    QString emailDest;
    int cOrgaoAutor = 0;
    QDateTime dhRegEvento;
    QString nProt;
};

class TprocEvento {
public:
    QString Id;
    int cOrgao = 0;
    QString tpAmb;
    QString CNPJ;
    QString chDFe;
    QDateTime dhEvento;
    TpcnTpEvento tpEvento = TpcnTpEvento::teNaoMapeado;
    int nSeqEvento = 0;
    QString verEvento;
    TprocEvento_DetEvento detEvento;
    TprocEvento_RetInfEvento RetinfEvento;
};

class TdocZipCollectionItem {
public:
    QString NSU;
    TSchemaDFe schema = TSchemaDFe::schDesconhecido;
    QString InfZip;
    TresDFe resDFe;
    TresEvento resEvento;
    TprocEvento procEvento;
    QString XML;
    QString NomeArq;
};

// Reader of the distribution answer (retDistDFeInt) with its compressed documents.
class TRetDistDFeInt {
public:
    explicit TRetDistDFeInt(const QString &AtpDFe = QStringLiteral("NFe")) : FtpDFe(AtpDFe) {}

    TLeitor Leitor;
    QString versao;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QDateTime dhResp;
    QString ultNSU;
    QString maxNSU;
    QByteArray XML;
    TListaNFe<TdocZipCollectionItem> docZip;

    // False without retDistDFeInt; a damaged document raises EFxException with the reason, keeping the
    // items read before it. A document of an unknown schema is kept as schDesconhecido with its content
    // only decompressed (XML empty when that fails), and the reading goes on.
    bool LerXml();

private:
    void lerConteudoBruto(TdocZipCollectionItem &item);
    void lerDocumento(TdocZipCollectionItem &item, TLeitor &doc);
    void lerResumoNota(TdocZipCollectionItem &item, TLeitor &doc);
    void lerResumoEvento(TdocZipCollectionItem &item, TLeitor &doc);
    void lerNotaCompleta(TdocZipCollectionItem &item, TLeitor &doc);
    void lerEventoCompleto(TdocZipCollectionItem &item, TLeitor &doc);

    QString FtpDFe;
};

// Text of a field given as bytes of UTF-8 (or of the system code page), with the HTML entities decoded.
QString DecodificarTextoDistribuicao(const QString &texto);
