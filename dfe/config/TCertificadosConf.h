/*
 * Declares the certificate settings of a component, where changes made through the setters reach
 * the owner's SSL facade at once.
 */
#pragma once

#include "dfe/ssl/SenhaEmbaralhada.h"

#include <QByteArray>
#include <QString>

class ArquivoIni;
class TConfiguracoes;

class TCertificadosConf {
public:
    explicit TCertificadosConf(TConfiguracoes* dono) : FConfiguracoes(dono) {}
    virtual ~TCertificadosConf() = default;

    const QString& URLPFX() const { return FURLPFX; }
    void SetURLPFX(const QString& valor);
    const QString& ArquivoPFX() const { return FArquivoPFX; }
    void SetArquivoPFX(const QString& valor);
    // Returns a reference to the field, so a later SetDadosPFX changes what the caller sees; copy
    // it to keep the old data.
    const QByteArray& DadosPFX() const { return FDadosPFX; }
    void SetDadosPFX(const QByteArray& valor);
    const QString& NumeroSerie() const { return FNumeroSerie; }
    void SetNumeroSerie(const QString& valor);
    // Kept scrambled in memory; the getter gives the clear password.
    QByteArray Senha() const;
    void SetSenha(const QByteArray& valor);
    // A plain field: changing it is not forwarded to the facade.
    bool VerificarValidade = true;

    virtual void Assign(const TCertificadosConf& origem);
    virtual void GravarIni(ArquivoIni& ini) const;
    virtual void LerIni(const ArquivoIni& ini);

protected:
    // The settings root that created this group; it gives access to the facade and the
    // installation key, and must not be null.
    TConfiguracoes* FConfiguracoes;

private:
    QString FURLPFX, FArquivoPFX, FNumeroSerie;
    QByteArray FDadosPFX;
    TSenhaEmbaralhada FSenha;
};
