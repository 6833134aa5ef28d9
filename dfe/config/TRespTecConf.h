#pragma once

#include <QString>

class ArquivoIni;
class TConfiguracoes;

// The technical responsible's security code (CSRT) and its identifier. The CSRT is a secret: it
// is never written to settings files.
class TRespTecConf {
public:
    explicit TRespTecConf(TConfiguracoes* dono) : FConfiguracoes(dono) {}
    virtual ~TRespTecConf() = default;
    int IdCSRT = 0;
    QString CSRT;
    virtual void Assign(const TRespTecConf& origem)
    {
        IdCSRT = origem.IdCSRT;
        CSRT = origem.CSRT;
    }
    virtual void GravarIni(ArquivoIni& ini) const;
    virtual void LerIni(const ArquivoIni& ini);

protected:
    TConfiguracoes* FConfiguracoes;
};
