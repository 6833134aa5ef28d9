#pragma once

#include "dfe/config/TConfiguracoes.h"
#include "nfe/component/RegrasNFe.h"
#include "nfe/model/ConversaoNFe.h"

#include <QDateTime>
#include <QString>

// General settings of the NF-e component.
class TGeralConfNFe : public TGeralConf {
public:
    using TGeralConf::TGeralConf;

    TpcnModeloDF ModeloDF() const { return FModeloDF; }
    void SetModeloDF(TpcnModeloDF valor);
    int ModeloDFCodigo() const { return FModeloDFCodigo; }
    TpcnVersaoDF VersaoDF = TpcnVersaoDF::ve400;
    bool AtualizarXMLCancelado = false;
    // Always six digits.
    QString IdCSC() const { return FIdCSC; }
    void SetIdCSC(const QString &valor);
    // A secret: written to the settings file encrypted with the installation key.
    QString CSC() const { return FCSC; }
    void SetCSC(const QString &valor);
    // The two characters of the substitute CSC used when no CSC is configured.
    QString ConstanteCSCSubstituto = QStringLiteral("QV");
    TpcnVersaoQrCode VersaoQRCode = TpcnVersaoQrCode::veqr200;
    bool CamposFatObrigatorios = true;
    TForcarGeracaoTag ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtNunca;

    // What the component rules read of these settings.
    TParametrosRegrasNFe ParametrosRegras() const;

    void Assign(const TGeralConf &origem) override;
    void GravarIni(ArquivoIni &ini) const override;
    void LerIni(const ArquivoIni &ini) override;

private:
    TpcnModeloDF FModeloDF = TpcnModeloDF::moNFe;
    int FModeloDFCodigo = 55;
    QString FIdCSC;
    QString FCSC;
};

// File settings of the NF-e component.
class TArquivosConfNFe : public TArquivosConf {
public:
    using TArquivosConf::TArquivosConf;

    bool EmissaoPathNFe = false;
    bool SalvarEvento = false;
    bool SalvarApenasNFeProcessadas = false;
    bool NormatizarMunicipios = false;
    QString PathNFe;
    QString PathInu;
    QString PathEvento;
    QString PathArquivoMunicipios;

    QString GetPathNFe(const QDateTime &Data = QDateTime(), const QString &CNPJ = QString(), const QString &IE = QString(),
                       int Modelo = 0);
    QString GetPathInu(const QString &CNPJ = QString(), const QString &IE = QString());
    QString GetPathEvento(TpcnTpEvento tipoEvento, const QString &CNPJ = QString(), const QString &IE = QString(),
                          const QDateTime &Data = QDateTime());

    void Assign(const TArquivosConf &origem) override;
    void GravarIni(ArquivoIni &ini) const override;
    void LerIni(const ArquivoIni &ini) override;
};

// Settings of the NF-e component: section "NFe", service table "FxNFeServicos".
class TConfiguracoesNFe : public TConfiguracoes {
public:
    explicit TConfiguracoesNFe(QObject *owner = nullptr);

    TGeralConfNFe *Geral() const { return static_cast<TGeralConfNFe *>(TConfiguracoes::Geral()); }
    TArquivosConfNFe *Arquivos() const { return static_cast<TArquivosConfNFe *>(TConfiguracoes::Arquivos()); }

protected:
    std::unique_ptr<TGeralConf> CriarGeral() override { return std::make_unique<TGeralConfNFe>(this); }
    std::unique_ptr<TArquivosConf> CriarArquivos() override { return std::make_unique<TArquivosConfNFe>(this); }
};
