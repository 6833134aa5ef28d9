#pragma once

// The RPS writer front of a note: it keeps the model, the chosen layout family and that family's writer.
// TNFSeWClass is the base of every layout writer; the note object copies the provider settings into it
// before each generation (GerarXml rewrites DefTipos and Atributo).

#include "dfe/enums/Conversao.h"
#include "dfe/xml/TGerador.h"
#include "nfse/model/TNFSe.h"

#include <functional>
#include <memory>

namespace quelvar::nfse {

class TNFSeW;

class TNFSeWClass {
public:
    explicit TNFSeWClass(TNFSeW *ANFSeW);
    virtual ~TNFSeWClass() = default;
    TNFSeWClass(const TNFSeWClass &) = delete;
    TNFSeWClass &operator=(const TNFSeWClass &) = delete;

    virtual QString ObterNomeArquivo();
    virtual bool GerarXml();
    // The class name the base errors start with.
    virtual QString NomeClasse() const { return QStringLiteral("TNFSeWClass"); }

    TGerador Gerador;
    TNFSe *NFSe = nullptr;
    TnfseProvedor Provedor = TnfseProvedor::proNenhum;
    QString Prefixo3, Prefixo4, Identificador, URL;
    TVersaoNFSe VersaoNFSe = TVersaoNFSe::ve100;
    QString DefTipos, ServicoEnviar;
    QString QuebradeLinha = QStringLiteral(";");
    QString VersaoDados = QStringLiteral("1.0");
    TpcnTipoAmbiente Ambiente = TpcnTipoAmbiente::taProducao;
    QString Atributo;

protected:
    // Steps shared by the layouts: clear the output and copy the line break option.
    void IniciarGeracao();
    // The namespace attribute text of the root: " xmlns:p=..." or " xmlns=...".
    QString MontarAtributo() const;
    // The types file joined to the URL with one "/", then the root's namespace attribute.
    void PrepararAtributo();
    // Closes the root without prefix and ends the generation: True when no alert was raised.
    bool FecharRaiz();
    QString DigitosId() const;
};

// A layout family's writer factory; the later families register theirs in the front's table.
using FabricaEscritor = std::function<std::unique_ptr<TNFSeWClass>(TNFSeW *)>;
void RegistrarEscritorNFSe(TLayOutXML layout, FabricaEscritor fabrica);

class TNFSeW {
public:
    explicit TNFSeW(TNFSe *AOwner);

    void Clear();
    bool GerarXml() { return FNFSeWClass->GerarXml(); }

    TLayOutXML LayOutXML() const { return FLayOutXML; }
    void SetLayOutXML(TLayOutXML valor);
    TNFSeWClass &NFSeWClass() const { return *FNFSeWClass; }
    TNFSe *NFSe() const { return FNFSe; }

private:
    TNFSe *FNFSe;
    TLayOutXML FLayOutXML = TLayOutXML::loNone;
    std::unique_ptr<TNFSeWClass> FNFSeWClass;
};

// Credentials an RPS of this provider carries; callers mask them in saved files and logs.
QStringList CredenciaisNoRps(TnfseProvedor provedor, const TNFSe &nfse);

} // namespace quelvar::nfse
