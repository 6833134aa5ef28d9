#pragma once

// Reads an RPS or an issued NFS-e of any provider into the model. Markers in the text decide which of
// the two it is; the provider, when the caller gives none, comes from the municipality of the text.

#include "dfe/xml/TLeitor.h"
#include "nfse/model/TNFSe.h"

#include <functional>

namespace quelvar::nfse {

class TNFSeR {
public:
    explicit TNFSeR(TNFSe *AOwner) : NFSe(AOwner) {}

    // Element prefixes, namespace declarations and blanks inside tags do not matter. In an RPS or an
    // issued NFS-e a malformed field is noted in Leitor.ErrosDeCampo and the rest is still read.
    bool LerXml();

    TLeitor Leitor;
    TNFSe *NFSe;
    QString VersaoXML;
    TnfseProvedor Provedor = TnfseProvedor::proNenhum;
    TnfseProvedor ProvedorConf = TnfseProvedor::proNenhum;
    bool TabServicosExt = false;
    QString PathIniCidades;
    TVersaoNFSe VersaoNFSe = TVersaoNFSe::ve100;
    TLayOutXML LayoutXML = TLayOutXML::loNone;
    TnfseSimNao Producao = TnfseSimNao::snSim;

    // Shared with the layout readers.
    TnfseProvedor ObterProvedorDoMunicipio(const QString &codigo) const;
    void LerItemListaServico();
    int Nivel() const { return FNivel; }

    // The later layout families plug their readers in here.
    using LeitorLayout = std::function<bool(TNFSeR &)>;
    static void RegistrarLeitorRps(TLayOutXML layout, LeitorLayout leitor);
    static void RegistrarLeitorNFSe(TLayOutXML layout, LeitorLayout leitor);

private:
    bool LerRPS();
    bool LerNFSe();
    void LerCabecalhoNFSe();
    void LerCancelamentoESubstituicao();
    bool ProcurarProvedor(bool nfse);
    void ProcurarNoTexto(bool nfse);
    int FNivel = 0;
};

// The marker search: 1 an NFS-e, 2 an RPS, 0 neither. A marker opening with "<" counts only as a whole
// tag name ("<Nfse" does not match "<NfseSubstituida").
int TipoDocumentoNFSe(const QString &texto);

} // namespace quelvar::nfse
