#pragma once
// The NFC-e rebuild of the payment window's maintenance entry: the access code checked against the
// hash its setting keeps (the code itself is kept nowhere), and the authorised NFC-e of the sale's
// recipient read by its number. Database errors reach the caller as db::DbError.
#include <QString>
#include <optional>

namespace db {
class Connection;
}

// The setting's form: "<salt>$<SHA-256 of salt and code, hex>"; the code is compared upper-cased.
QString hashCodigoManutencao(const QString& codigo, const QString& sal);
// False for an empty or malformed setting: then no code opens the entry.
bool codigoManutencaoConfere(const QString& guardado, const QString& digitado);

struct NotaReconstruida {
  QString numero, chaveAcesso, protocolo, dataEmissao;  // dataEmissao "dd/mm/yyyy hh:mm:ss"
};
// The customer's NFC-e (model 65) of that number, with its key and protocol.
std::optional<NotaReconstruida> nfceParaReconstruir(db::Connection& c, const QString& numero, int pessoa);
