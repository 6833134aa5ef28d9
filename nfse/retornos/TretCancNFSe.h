#pragma once

// Reads the provider's answer to a cancellation: whether and when the NFS-e was cancelled (DataHora,
// zero when not confirmed), the request echoed, the notes listed as cancelled and the messages. One
// routine per provider family; a reading error makes it return False keeping what it read.

#include "nfse/conversao/ProvedoresNFSe.h"
#include "nfse/retornos/RetornoListas.h"

namespace quelvar::nfse {

class TNotasCanceladasCollectionItem {
public:
    QString NumeroNota, CodigoVerficacao, InscricaoMunicipalPrestador;
};

class TInfCanc {
public:
    TPedidoCancelamento Pedido;
    QDateTime DataHora;
    QString Confirmacao, Sucesso, Protocolo, MsgCanc;
    TListaRetorno<TMsgRetornoNFSeCollectionItem> MsgRetorno;
    TListaRetorno<TNotasCanceladasCollectionItem> NotasCanceladas;
    TInformacoesLote InformacoesLote;
};

class TretCancNFSe : public LeitorDeRetorno {
public:
    TretCancNFSe() : LeitorDeRetorno(InfCanc.MsgRetorno) {}

    TInfCanc InfCanc;
    TnfseProvedor Provedor = TnfseProvedor::proNenhum;
    QString VersaoXML;

    bool LerXml();

    bool LerXml_ABRASF();
    bool LerXml_proISSDSF();
    bool LerXML_proEquiplano();
    bool LerXml_proInfisc();
    bool LerXml_proEL();
    bool LerXml_proNFSeBrasil();
    bool LerXml_proSMARAPD();
    bool LerXml_proGeisWeb();
    bool LerXml_proGIAP();
    bool LerXml_proSP();
    bool LerXml_proCONAM();
    bool LerXML_proEGoverneISS();
    bool LerXml_proGoverna();
    bool LerXml_proAssessorPublico();
    bool LerXml_proIPM();
    bool LerXml_proSiat();
    bool LerXml_proSigISS();


private:
    void abrasfISSNet();
    void abrasfGINFES();
    void abrasfElotech();
    void abrasfDSFSJC();
    void abrasfAdm();
    void abrasfPadrao();
    void mensagensDaResposta();
    void identificacaoNfse(bool comMunicipio);
    bool lerSucessoComoPalavra(const QString &palavra);
};

// True when `palavra` stands in the text as a word of its own ("insucesso" does not hold "sucesso").
bool ContemPalavra(const QString &texto, const QString &palavra, Qt::CaseSensitivity caixa = Qt::CaseSensitive);

} // namespace quelvar::nfse
