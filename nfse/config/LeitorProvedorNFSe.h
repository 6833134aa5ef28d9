#pragma once

// Reads one provider file into the general settings, section by section in the file format's order.
// Texts stay as the file has them unless the format says trimmed; a missing key reads as its default.

#include "nfse/config/TGeralConfNFSe.h"

#include "platform/core/ArquivoIni.h"

namespace quelvar::nfse {

class LeitorProvedorNFSe {
public:
    LeitorProvedorNFSe(TGeralConfNFSe &geral, const ArquivoIni &ini);
    void Ler();

private:
    QString texto(const QString &secao, const QString &chave, const QString &padrao = {}) const;
    bool logico(const QString &secao, const QString &chave, bool padrao) const;
    // Key name, underscore and the municipality code.
    QString doMunicipio(const QString &chave) const;
    bool presente(const QString &secao, const QString &chave) const;
    // Texto1, Texto2 ... up to "FIM" or a missing or empty key, joined as they are.
    QString modelo(const QString &secao) const;

    void lerGeral();
    void lerRemover();
    void lerNameSpace();
    void lerAssinar();
    void lerXML();
    void lerSchemas();
    void lerSoapAction();
    void lerURL();
    void lerEnvelopes();
    void lerLink();
    void lerGrupoMsgRet();
    void lerCredenciaisHomologacao();

    TGeralConfNFSe &g;
    const ArquivoIni &ini;
    const QString codigo;
};

} // namespace quelvar::nfse
