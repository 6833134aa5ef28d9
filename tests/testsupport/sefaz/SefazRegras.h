#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace quelvar::testsupport {

// What the authority knows besides the note when it applies its published validation rules.
struct ContextoRegras {
    int cUF = 35;
    int tpAmb = 2;
    QDateTime recebimento;  // the authority's clock when the batch arrived
    QString csc;            // the taxpayer's NFC-e security code
    bool soChave = false;   // only the key against the fields and the QR code's hash
};

struct Recusa {
    int cStat = 0;  // 0: no rule broken
    QString xMotivo;
};

// The first published rule the note breaks, with its code and published text.
Recusa regraQuebrada(const QString &nfe, const ContextoRegras &contexto);
// Authorised, but late: an NF-e issued more than 7 days before receipt, a contingency NFC-e sent more
// than 24 h after issue (150 instead of 100).
bool foraDePrazo(const QString &nfe, const ContextoRegras &contexto);
// The rules of the batch as a whole (one or several notes, models, issuers).
Recusa regraDoLote(const QString &enviNFe);
// The rules of the data area as it travels (`dados`, the text inside nfeDadosMsg, untouched) in its
// `envelope`: a document of its own (243), in UTF-8 (402), no prefix (404), the NF-e namespace only
// (587), nothing between its tags nor around it (588).
Recusa regraDaAreaDeDados(const QByteArray &envelope, const QString &dados);
// Whether the text is one well-formed document (without DTD).
bool documentoBemFormado(const QByteArray &xml);
// The rules of an access key a consultation or an event names (code 0: none broken).
Recusa regraDaChave(const QString &chave, const QDate &hoje);
// The published text of a rejection code, or empty when the rules table does not list it.
QString textoDaRegra(int cStat, int variante = 0);

// Check digits of the documents the rules read.
bool cnpjValido(const QString &cnpj);
bool cpfValido(const QString &cpf);

}  // namespace quelvar::testsupport
