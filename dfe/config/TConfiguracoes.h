#pragma once

#include "dfe/config/DFeDono.h"
#include "dfe/config/TArquivosConf.h"
#include "dfe/config/TCertificadosConf.h"
#include "dfe/config/TGeralConf.h"
#include "dfe/config/TRespTecConf.h"
#include "dfe/config/TWebServicesConf.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class ArquivoIni;

// The settings root of a fiscal component. The certificate and transport settings are forwarded
// at once to the owner's facade.
class TConfiguracoes : public QObject {
    Q_OBJECT
public:
    // The owner, when given, must be a fiscal component (an IDFeDono).
    explicit TConfiguracoes(QObject* owner = nullptr) : TConfiguracoes(owner, true) {}
    ~TConfiguracoes() override;

    // Builds the groups through the creation slots; descendants call it from their constructor.
    void CriarGrupos();

    TGeralConf* Geral() const { return FGeral.get(); }
    TWebServicesConf* WebServices() const { return FWebServices.get(); }
    TCertificadosConf* Certificados() const { return FCertificados.get(); }
    TArquivosConf* Arquivos() const { return FArquivos.get(); }
    TRespTecConf* RespTec() const { return FRespTec.get(); }
    const QString& SessaoIni() const { return FSessaoIni; }
    // The installation key that encrypts the secrets written to settings files.
    const QByteArray& ChaveCryptINI() const { return FChaveCryptINI; }
    void SetChaveCryptINI(const QByteArray& valor) { FChaveCryptINI = valor; }

    IDFeDono* Dono() const { return FDono; }
    TDFeSSL* SSLDoDono() const { return FDono ? FDono->SSL() : nullptr; }

    virtual void Assign(const TConfiguracoes& origem);
    // Secrets are written encrypted with ChaveCryptINI (nothing without it); keep the file
    // readable by its owner only (ArquivoIni::Acesso::SomenteDono).
    virtual void GravarIni(ArquivoIni& ini) const;
    virtual void LerIni(const ArquivoIni& ini);

protected:
    // Descendants pass false and call CriarGrupos() in their own constructor, so that their
    // creation slots are the ones used.
    TConfiguracoes(QObject* owner, bool criarGrupos);
    virtual std::unique_ptr<TGeralConf> CriarGeral();
    virtual std::unique_ptr<TWebServicesConf> CriarWebServices();
    virtual std::unique_ptr<TCertificadosConf> CriarCertificados();
    virtual std::unique_ptr<TArquivosConf> CriarArquivos();
    virtual std::unique_ptr<TRespTecConf> CriarRespTec();
    QString FSessaoIni;

private:
    IDFeDono* FDono = nullptr;
    QByteArray FChaveCryptINI;
    std::unique_ptr<TGeralConf> FGeral;
    std::unique_ptr<TWebServicesConf> FWebServices;
    std::unique_ptr<TCertificadosConf> FCertificados;
    std::unique_ptr<TArquivosConf> FArquivos;
    std::unique_ptr<TRespTecConf> FRespTec;
};
