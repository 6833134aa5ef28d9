#pragma once

// Reads any provider answer into two lists: the NFS-e it carries (each a full model read by the note
// reader) and the messages the provider reports (code, text, correction, the RPS or NFS-e key). First
// the notes, then the message groups and the blocks proper to some providers. Reading-time conversion
// errors (a date that is not a date) pass to the caller with their Portuguese text.

#include "dfe/xml/TLeitor.h"
#include "nfse/model/TNFSe.h"
#include "nfse/retornos/RetornoListas.h"

#include <memory>
#include <vector>

namespace quelvar::nfse {

class TLerListaNFSeCollectionItem {
public:
    TLerListaNFSeCollectionItem() : FNFSe(std::make_unique<TNFSe>()) {}
    TNFSe &NFSe() const { return *FNFSe; }
    // The item takes the model the note reader filled.
    void adotar(std::unique_ptr<TNFSe> nfse) { FNFSe = std::move(nfse); }
    TConfirmacaoCancelamento NFSeCancelamento;
    TSubstituicaoNfse NFSeSubstituicao;

private:
    std::unique_ptr<TNFSe> FNFSe;
};

using TLerListaNFSeCollection = TListaRetorno<TLerListaNFSeCollectionItem>;
using TMsgRetornoNFSeCollection = TListaRetorno<TMsgRetornoNFSeCollectionItem>;

class TListaNFSe {
public:
    TLerListaNFSeCollection CompNFSe;
    TMsgRetornoNFSeCollection MsgRetorno;
    QString Sucesso;
    TChaveNFeRPS ChaveNFeRPS;
};

class TRetornoNFSe : public LeitorDeRetorno {
public:
    TRetornoNFSe() : LeitorDeRetorno(ListaNFSe.MsgRetorno) {}

    TListaNFSe ListaNFSe;
    TnfseProvedor Provedor = TnfseProvedor::proNenhum;
    bool TabServicosExt = false;
    QString Protocolo;
    QString Situacao;
    QString PathIniCidades;
    // The fields of the notes read that were malformed, "NFS-e <number>: <Tag>: message"; the notes
    // themselves were still read.
    QStringList ErrosDeCampo;

    bool LerXml();

private:
    bool lerNotas();
    void lerNota(const QString &elemento, int nivel, bool &resultado);
    void lerMensagens();
    void lerBlocosProvedor(bool &resultado);
    void lerBlocoIPM(bool &resultado);
    void lerBlocoWebFisco();

    QString m_versaoXml;
    QString m_numeroLote;
    QDateTime m_dataRecebimento;
};

} // namespace quelvar::nfse
