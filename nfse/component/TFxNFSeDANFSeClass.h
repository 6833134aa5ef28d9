#pragma once

// The printer base of the DANFS-e: the texts a layout needs beyond the note, the two-way link with one
// NFS-e component and the PDF folder of its notes. The print operations belong to the layouts; this
// base raises the operation's name.

#include "dfe/report/TFxDFeReport.h"
#include "nfse/conversao/ConversaoNFSe.h"
#include "nfse/conversao/ProvedoresNFSe.h"

#include <QPointer>

namespace quelvar::nfse {

class TFxNFSe;
class TNFSe;

class TFxNFSeDANFSeClass : public TFxDFeReport {
    Q_OBJECT
public:
    explicit TFxNFSeDANFSeClass(QObject *owner = nullptr) : TFxDFeReport(owner) {}

    TFxNFSe *FxNFSe() const { return FFxNFSe.data(); }
    // Links both ends; a component other than an NFS-e one raises and keeps the old link.
    void SetFxNFSe(QObject *componente);

    QString PrestLogo, Prefeitura, RazaoSocial, UF, Endereco, Complemento, Fone, Municipio, OutrasInformacaoesImp,
        InscMunicipal, EMail_Prestador, CNPJ_Prestador, T_InscEstadual, T_InscMunicipal, T_Fone, T_Endereco,
        T_Complemento, T_Email, Atividade;
    bool Cancelada = false;
    bool ImprimeCanhoto = false;
    TTipoDANFSE TipoDANFSE = TTipoDANFSE::tpPadrao;
    TnfseProvedor Provedor = TnfseProvedor::proNenhum;
    int TamanhoFonte = 6;
    bool FormatarNumeroDocumentoNFSe = true;

    QString MontarPathPDF(const QString &caminho) override;
    virtual void VisualizarDANFSe(const TNFSe *nfse);
    virtual void ImprimirDANFSe(const TNFSe *nfse);
    virtual void ImprimirDANFSePDF(const TNFSe *nfse);

private:
    QPointer<TFxNFSe> FFxNFSe;
};

} // namespace quelvar::nfse
