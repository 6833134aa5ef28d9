#pragma once
// The NFS-e this station issued, as the issued-NFS-e window lists them: the records of a month read
// from the database (the stored NFS-e XML and its sale number), and one grid row read from each XML by
// the reader its path needs. The XML is read without any document type declaration or entity.
#include <QDate>
#include <QString>

#include <vector>

namespace db {
class Connection;
}

struct RegistroNFSeEmitida {
  QString arquivo, lancamento;  // the NFS-e XML as stored, the sale number
};

// The issued service notes of `periodo`'s month, oldest first; `lancamento` (NFS-e or sale number)
// and `cancelado` ("S": only cancelled ones) filter when not empty. Notes the municipality never
// issued (pending or refused) are not listed. Database errors raise db::DbError.
std::vector<RegistroNFSeEmitida> Vnd_NFSeEmitidas(db::Connection& c, const QDate& periodo, const QString& lancamento,
                                                  const QString& cancelado);

// Where the note sits in the XML: an ABRASF 2 list (the SIAM portal's notes), a lone `Nfse` (the NFS-e
// component's notes), an ABRASF 1 list (the program's own RPS path).
enum class LeitorNFSe { ListaAbrasf2, Nfse, ListaAbrasf1 };

struct LinhaNFSeEmitida {
  QString rps, numero, codigoVerificacao, dataEmissao, tomador, valor, municipioTomador;
  // Column 0 of the grid: "00001  /  123".
  QString numeros() const;
};

// The values of one note; throws std::runtime_error when the XML cannot be read or has no such note.
LinhaNFSeEmitida lerNFSeEmitida(const QString& xml, LeitorNFSe leitor);
