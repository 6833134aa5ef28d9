#pragma once

// The lists every answer reader fills: messages (code, text, correction, the RPS or NFS-e key) and
// keys. Items are appended in reading order and owned by the list.

#include "dfe/xml/TLeitor.h"
#include "nfse/model/NFSeCancelamento.h"

#include <memory>
#include <vector>

namespace quelvar::nfse {

class TMsgRetornoNFSeCollectionItem {
public:
    TMsgRetornoNFSeCollectionItem() { IdentificacaoRps.Tipo = TnfseTipoRPS::trRPS; }
    QString Codigo, Mensagem, Correcao;
    TMsgRetornoIdentificacaoRps IdentificacaoRps;
    TChaveNFeRPS ChaveNFeRPS;
    // Infisc's situation answer: the note the reason belongs to and the batch's own situation.
    QString chvAcessoNFSe, sit;
};

template <class T>
class TListaRetorno {
public:
    T *New()
    {
        m_itens.push_back(std::make_unique<T>());
        return m_itens.back().get();
    }
    qsizetype Count() const { return qsizetype(m_itens.size()); }
    T *Items(qsizetype i) const { return m_itens.at(std::size_t(i)).get(); }
    // The first item, created when the list is empty.
    T *Primeiro() { return m_itens.empty() ? New() : m_itens.front().get(); }

private:
    std::vector<std::unique_ptr<T>> m_itens;
};

using TMsgRetornoNFSeCollection = TListaRetorno<TMsgRetornoNFSeCollectionItem>;
using TMsgRetornoEnvCollectionItem = TMsgRetornoNFSeCollectionItem;
using TMsgRetornoEnvCollection = TListaRetorno<TMsgRetornoEnvCollectionItem>;

class TChaveNFeRPSCollectionItem {
public:
    TChaveNFeRPS ChaveNFeRPS;
};
using TChaveNFeRPSCollection = TListaRetorno<TChaveNFeRPSCollectionItem>;

// What every answer reader shares: the tag reader and the message list it appends to.
class LeitorDeRetorno {
public:
    explicit LeitorDeRetorno(TMsgRetornoNFSeCollection &mensagens) : m_mensagens(mensagens) {}
    LeitorDeRetorno(const LeitorDeRetorno &) = delete;
    LeitorDeRetorno &operator=(const LeitorDeRetorno &) = delete;

    TLeitor Leitor;

    // A text field of the current group.
    QString campo(const char *tag);
    // A message with the three fields read in the current group (a null name leaves it empty).
    TMsgRetornoNFSeCollectionItem *mensagem(const char *codigo, const char *texto, const char *correcao);
    TMsgRetornoNFSeCollectionItem *mensagemTexto(const QString &codigo, const QString &texto);
    // The SP family's key of the current element: its ChaveNFe and ChaveRPS at `nivel`.
    void lerChave(TChaveNFeRPS &chave, int nivel, const char *tagNumero, const char *tagNumeroAlternativo = nullptr);
    // The SP family's batch details, read in the current group.
    void lerInformacoesLote(TInformacoesLote &informacoes);

private:
    TMsgRetornoNFSeCollection &m_mensagens;
};

// Every element `tag` at `nivel`, first to last, each as the reader's current group.
template <class F>
void ParaCada(TLeitor &leitor, int nivel, const QString &tag, F &&fazer)
{
    for (int i = 1;; ++i) {
        const QString e = leitor.rExtrai(nivel, tag, QString(), i);
        if (e.isEmpty())
            return;
        fazer(e);
    }
}

// Giap's refusal: each <messages code=".." message="text:correction"/> of a notaFiscal element
// becomes one message.
void MensagensGiap(const QString &notaFiscal, TListaRetorno<TMsgRetornoNFSeCollectionItem> &lista);

// The element's own text, without its tags.
QString TextoDoElemento(const QString &elemento);

} // namespace quelvar::nfse
