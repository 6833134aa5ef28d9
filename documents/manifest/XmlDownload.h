#pragma once
// The notes downloaded for the company as recipient (`xml_Download`): one row per NSU of its
// distribution sequence, the authorised XML with it. A failed insert is rolled back and said by the
// answer only (a second download of one NSU keeps the first row); reads raise db::DbError.
#include <QDate>
#include <QString>

#include <cstdint>
#include <vector>

#include "platform/core/Currency.h"

namespace db {
class Connection;
}

struct NotaBaixada {
  std::int64_t nsu = 0;
  QString cnpjCpf, chave, numero;
  Currency valor;
  QDate emissao;
  QString arquivo;
  QString emitente;  // the registered person of that CNPJ/CPF, "NÃO CADASTRADO" when none
};

bool gravarXmlDownload(db::Connection& c, const NotaBaixada& n);
// The highest stored NSU, 0 for an empty table.
std::int64_t ultimaNSUGravada(db::Connection& c);
// The downloaded notes of the period (whole days): a search of 1 to 12 characters is a note number's
// start, of 13 or more an access key's; highest NSU first.
std::vector<NotaBaixada> filtrarNotasBaixadas(db::Connection& c, const QDate& inicial, const QDate& final,
                                              const QString& pesquisa);
