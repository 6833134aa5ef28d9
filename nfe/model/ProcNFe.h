#pragma once

#include "dfe/enums/Conversao.h"
#include "dfe/xml/TGerador.h"

#include <QDateTime>
#include <QString>

// The authorisation protocol of a note, and the builder of the nfeProc (the signed NFe element
// followed by its protNFe) from texts, from files or from the fields below.
class TProcNFe {
public:
    TProcNFe() = default;
    TProcNFe(TProcNFe &&) = default;
    TProcNFe &operator=(TProcNFe &&) = default;

    TGerador &Gerador() { return FGerador; }
    const TGerador &Gerador() const { return FGerador; }

    QString PathNFe;
    QString PathRetConsReciNFe;
    QString PathRetConsSitNFe;
    TpcnTipoAmbiente tpAmb = TpcnTipoAmbiente::taProducao;
    QString verAplic;
    QString chNFe;
    QDateTime dhRecbto;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    QString Versao;
    int cMsg = 0;
    QString xMsg;
    QString XML_NFe;
    QString XML_prot;

    // Builds the nfeProc into Gerador().ArquivoFormatoXML. True only when it was written and no alert
    // was raised. An empty input, a note without key and a protocol of another key are refused.
    bool GerarXML();

    // The protNFe element of the fields, every value escaped; the Id gets "ID" unless nProt has it.
    QString MontarProtocolo(const QString &uf) const;

private:
    bool obterTextos();
    bool protocoloDoRecibo(const QString &caminho);
    bool protocoloDaSituacao(const QString &caminho);
    QString ufDoFuso() const;

    TGerador FGerador;
};
