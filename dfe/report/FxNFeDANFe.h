#pragma once

// What the DANFE printer base needs of the NF-e layers: the note it prints and the NF-e component
// it is linked to. The NF-e component and an adapter over its note model implement these.

#include "dfe/config/TArquivosConf.h"
#include "dfe/enums/ConversaoPagamento.h"
#include "dfe/util/FxErros.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

class TFxDFeDANFeReport;

// The exception type of the NF-e component.
class EFxNFeException : public EFxDFeException {
public:
    using EFxDFeException::EFxDFeException;
};

struct TProcessoReferenciado {
    QString nProc;
    TpcnIndicadorProcesso indProc = TpcnIndicadorProcesso::ipSEFAZ;
};

// The fields of a note that the printed texts are built from.
class INotaDANFe {
public:
    virtual ~INotaDANFe() = default;
    virtual int QuantidadeItens() const = 0;
    virtual QString xProd(int item) const = 0;
    virtual QString infAdProd(int item) const = 0;
    virtual QString infCpl() const = 0;
    virtual QString infAdFisco() const = 0;
    virtual QList<QPair<QString, QString>> obsCont() const = 0;   // xCampo, xTexto
    virtual QList<QPair<QString, QString>> obsFisco() const = 0;  // xCampo, xTexto
    virtual QList<TProcessoReferenciado> procRef() const = 0;
    virtual QDateTime dEmi() const = 0;
    virtual int modelo() const = 0;
    virtual QString EmitCNPJCPF() const = 0;
    virtual QString EmitIE() const = 0;
};

// The NF-e component as its DANFE printer sees it.
class IFxNFeDANFe {
public:
    virtual ~IFxNFeDANFe() = default;
    virtual TFxDFeDANFeReport* DANFE() const = 0;
    // Links both ways: it calls back the printer's SetFxNFe.
    virtual void SetDANFE(TFxDFeDANFeReport* danfe) = 0;
    virtual TArquivosConf* Arquivos() const = 0;
    virtual bool EmissaoPathNFe() const = 0;
    virtual int QuantidadeNotas() const = 0;
    virtual const INotaDANFe* Nota(int indice) const = 0;
    virtual QString GetNomeModeloDFe() = 0;
};
