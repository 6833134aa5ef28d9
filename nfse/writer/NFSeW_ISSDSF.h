#pragma once

// RPS of the ISSDSF family (DSF, CTA) and of Siat, one layout: Siat's four differences are rows of the
// profile, keyed by the writer's profile provider. Bad content never raises: alerts, XML written,
// GerarXml False.

#include "nfse/writer/EscritorCampos.h"
#include "nfse/writer/TNFSeW.h"

namespace quelvar::nfse {

class TNFSeW_ISSDSF : public TNFSeWClass {
public:
    using TNFSeWClass::TNFSeWClass;
    QString ObterNomeArquivo() override { return DigitosId(); }
    bool GerarXml() override;
    QString NomeClasse() const override { return QStringLiteral("TNFSeW_ISSDSF"); }

    // Codes of the last generation.
    QString Situacao, TipoRecolhimento;

protected:
    // The provider whose rows the profile picks.
    virtual TnfseProvedor ProvedorDoPerfil() const { return Provedor; }
};

class TNFSeW_Siat : public TNFSeW_ISSDSF {
public:
    using TNFSeW_ISSDSF::TNFSeW_ISSDSF;
    QString NomeClasse() const override { return QStringLiteral("TNFSeW_Siat"); }

protected:
    TnfseProvedor ProvedorDoPerfil() const override { return TnfseProvedor::proSiat; }
};

const LayoutCampos &LayoutISSDSF();
const PerfilProvedor &PerfilISSDSF();

QString SituacaoISSDSF(TnfseStatusRPS status);
QString TipoRecolhimentoISSDSF(TnfseSituacaoTributaria situacao);

} // namespace quelvar::nfse
