#pragma once

// The issuer as the NFS-e providers see it: registration, web credentials and the name-value pairs
// some providers' password blocks need.

#include "dfe/util/FxBase.h"

#include <QString>

#include <memory>

namespace quelvar::nfse {

class TDadosSenhaParamsCollectionItem {
public:
    QString Param;
    QString Conteudo;
};

class TDadosSenhaParamsCollection : public TFxObjectList<TDadosSenhaParamsCollectionItem> {
public:
    TDadosSenhaParamsCollectionItem *New()
    {
        auto *item = new TDadosSenhaParamsCollectionItem();
        Add(item);
        return item;
    }
};

class TDadosEmitente {
public:
    QString NomeFantasia, InscricaoEstadual, Endereco, Numero, CEP, Bairro, Complemento, Municipio, UF,
        CodigoMunicipio, Telefone, Email;
    void Assign(const TDadosEmitente &origem) { *this = origem; }
};

class TEmitenteConfNFSe {
public:
    TEmitenteConfNFSe() : FDadosSenhaParams(std::make_unique<TDadosSenhaParamsCollection>()) {}

    QString CNPJ, InscMun, RazSocial, WebUser, WebSenha, WebFraseSecr, WebChaveAcesso;
    TDadosEmitente DadosEmitente;

    TDadosSenhaParamsCollection &DadosSenhaParams() const { return *FDadosSenhaParams; }
    // The issuer settings own the given list from now on; a null list reads as empty.
    void SetDadosSenhaParams(std::unique_ptr<TDadosSenhaParamsCollection> lista)
    {
        FDadosSenhaParams = lista ? std::move(lista) : std::make_unique<TDadosSenhaParamsCollection>();
    }
    // Copies the seven texts and the issuer data; the password parameters stay as they are.
    void Assign(const TEmitenteConfNFSe &origem);

private:
    std::unique_ptr<TDadosSenhaParamsCollection> FDadosSenhaParams;
};

} // namespace quelvar::nfse
