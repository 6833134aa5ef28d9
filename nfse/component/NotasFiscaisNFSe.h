#pragma once

// The RPS the component is about to send and the NFS-e that come back for them. Each note owns its
// model with a writer and a reader on it and keeps the document's texts: generated, signed, issued.
// The list signs every RPS, signs and validates the batch, and computes the SP family's RPS signature.
// Certificate, signing and saving failures pass through as the framework raised them.

#include "nfse/model/TNFSe.h"
#include "nfse/reader/TNFSeR.h"
#include "nfse/writer/TNFSeW.h"

#include <memory>
#include <vector>

namespace quelvar::nfse {

class TFxNFSe;
class TConfiguracoesNFSe;

class NotaFiscal {
public:
    explicit NotaFiscal(TFxNFSe *dono);
    NotaFiscal(const NotaFiscal &) = delete;
    NotaFiscal &operator=(const NotaFiscal &) = delete;

    TNFSe &NFSe() const { return *FNFSe; }
    QString GerarXML();
    bool LerXML(const QString &xml);
    bool GravarXML(const QString &nomeArquivo = QString(), const QString &pasta = QString());
    void Imprimir();
    void Assinar(bool assina);
    // The SP family's RPS signature text (86 characters and more) and its signature into NFSe.Assinatura.
    QString TextoAssinaturaRps() const;
    void CalcularAssinaturaRps();

    const QString &XMLOriginal() const { return FXMLOriginal; }
    void SetXMLOriginal(const QString &xml);
    const QString &XMLAssinado() const { return FXMLAssinado; }
    const QString &Alertas() const { return FAlertas; }
    QString XMLNFSe, NomeArq, NomeArqRps;
    bool Confirmada = false;

private:
    TConfiguracoesNFSe &Cfg() const;
    QString MontarNomeArquivoRps() const;
    QString CaminhoRps(const QString &nome, const QString &pasta) const;
    TFxNFSe *FxNFSe;
    std::unique_ptr<TNFSe> FNFSe;
    std::unique_ptr<TNFSeW> FNFSeW;
    std::unique_ptr<TNFSeR> FNFSeR;
    QString FXMLOriginal, FXMLAssinado, FAlertas;
};

class TNotasFiscais {
public:
    explicit TNotasFiscais(TFxNFSe *dono) : FxNFSe(dono) {}

    int Count() const { return int(FItens.size()); }
    NotaFiscal &Items(int i) const { return *FItens.at(std::size_t(i)); }
    NotaFiscal &Add();
    void Clear() { FItens.clear(); }

    void Assinar(bool assina);
    QString AssinarLote(const QString &xmlLote, const QString &docElemento, const QString &infElemento, bool assina,
                        const QString &signatureNode, const QString &selectionNamespaces, const QString &idSignature);
    QString AssinarXML(const QString &xml, const QString &docElemento, const QString &infElemento, bool assina,
                       const QString &signatureNode, const QString &selectionNamespaces, const QString &idSignature);
    void ValidarLote(const QString &xmlLote, const QString &arquivoSchema);

    QString NumeroLote;
    bool Transacao = true;
    const QString &XMLLoteOriginal() const { return FXMLLoteOriginal; }
    const QString &XMLLoteAssinado() const { return FXMLLoteAssinado; }
    const QString &ErroValidacao() const { return FErroValidacao; }
    const QString &ErroValidacaoCompleto() const { return FErroValidacaoCompleto; }
    TFxNFSe *Dono() const { return FxNFSe; }

private:
    QString Assinado(const QString &xml, const QString &docElemento, const QString &infElemento,
                     const QString &signatureNode, const QString &selectionNamespaces, const QString &idSignature);
    TFxNFSe *FxNFSe;
    std::vector<std::unique_ptr<NotaFiscal>> FItens;
    QString FXMLLoteOriginal, FXMLLoteAssinado, FErroValidacao, FErroValidacaoCompleto;
};

} // namespace quelvar::nfse
