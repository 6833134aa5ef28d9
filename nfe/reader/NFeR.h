#pragma once

#include "nfe/model/TNFe.h"
#include "nfe/reader/CamposXml.h"

#include <QString>

// Reads the XML of one NF-e or NFC-e (a lone NFe or an authorised nfeProc, layouts 2.00 to 4.00) back
// into a TNFe. The text is parsed once by libxml2 (no network, no DTD, no entity expansion), so every
// character reference is decoded exactly once. The note is read into a fresh model that replaces the
// given one only when the whole reading succeeds: on any error the model is left as it was.
class TNFeR {
public:
    explicit TNFeR(TNFe &nfe) : FNFe(nfe) {}

    QString Arquivo;

    // True when the note was read. Raises EFxDFeException for text that is not well-formed XML and
    // for a note without a usable Id or versao on infNFe; EFxErroConversao for a malformed date, a
    // non-numeric item number, transport-retention municipality or cane-supply day.
    bool LerXml();
    // The same from the file's UTF-8 bytes, parsed as they are (Arquivo is not used).
    bool LerXml(const QByteArray &utf8);

private:
    bool lerDocumento(const TDocumentoXml &doc);
    void lerIde(TNFe &n, const TCamposXml &ide, double v);
    void lerPartes(TNFe &n, const TCamposXml &inf, double v);
    void lerItem(TNFe &n, TDetCollectionItem &d, const TCamposXml &det, double v);
    void lerProduto(TProd &p, const TCamposXml &prod, double v);
    void lerImpostos(TNFe &n, TDetCollectionItem &d, const TCamposXml &det);
    void lerFechamento(TNFe &n, const TCamposXml &inf, double v);
    void lerAssinaturaEProtocolo(TNFe &n, const TCamposXml &raiz);

    TNFe &FNFe;
};
