#pragma once

#include "nfe/messages/RetDistDFeInt.h"
#include "nfe/component/NFeWebService.h"

#include <QStringList>

#include <memory>

// Documents addressed to a taxpayer by the national distribution service: after a last NSU, at one
// NSU or for one access key. Every summary and full document received is saved in the download folders.
class TDistribuicaoDFe : public TNFeWebService {
public:
    explicit TDistribuicaoDFe(TFxNFe *AOwner);
    QString NomeClasse() const override { return QStringLiteral("TDistribuicaoDFe"); }
    void Clear() override;

    int cUFAutor = 0;
    QString CNPJCPF;
    QString ultNSU;
    QString NSU;
    QString chNFe;
    QString NomeArq;
    QStringList ListaArqs;
    TRetDistDFeInt &retDistDFeInt() { return *FretDistDFeInt; }

    // File name of a received document, from validated keys and digits only; empty when the
    // document's identifiers are not valid (it is then listed and read but not saved).
    static QString NomeArquivoDocumento(const TdocZipCollectionItem &item);

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString MontarMensagemLog() override;
    QString MontarMensagemErro(const std::exception &) override;

private:
    QString pastaDocumento(const TdocZipCollectionItem &item);
    std::unique_ptr<TRetDistDFeInt> FretDistDFeInt = std::make_unique<TRetDistDFeInt>(QStringLiteral("NFe"));
};
