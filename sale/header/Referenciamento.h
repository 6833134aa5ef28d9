#pragma once
// What the referenced-documents window reads and converts: an earlier NF-e or NFC-e by its sale
// number, the person and the seller of an access key, the state codes, the document models, and the
// grid row that becomes one TNotaReferenciada. Every value is bound; a failing statement raises the
// data layer's error unchanged.
#include <QString>
#include <QStringList>

#include <optional>

#include "domain/model/DocumentosVenda.h"

namespace db {
class Connection;
}

namespace referenciamento {

// The grid's columns, in order; the last is kept but not shown.
enum Coluna { Item, Lancamento, Valor, DtEmissao, Modelo, Serie, Chave, Emissao, CnpjCpf, IE, CodigoIBGE,
              GerarCredito, TipoEmitente, TipoOperacao, Codigo, NumeroDeColunas };
QStringList titulos();

// An issued sale as the search puts it into a grid row.
struct LancamentoReferenciado {
  QString numero, valor, emissaoAAMM, modelo, serie, chave, emissao, cpfCnpj, ie;
  int codigoUF = 0, tipoEmitente = 1, tipoOperacao = 1, codigoPessoa = 0, vendedor = 0;
};

// The latest sale of model 55 or 65 with that number (its digits) and items; with `pessoa` above 0
// only that recipient's.
std::optional<LancamentoReferenciado> buscar(db::Connection& c, const QString& numero, int pessoa);
// Whether a sale carries the key; and the seller of the note issued with it (0 when none).
bool chaveExiste(db::Connection& c, const QString& chave);
int vendedorDaChave(db::Connection& c, const QString& chave);

int CodigoUFIBGE(const QString& uf);  // 0 for any other text
const QStringList& siglasUF();        // the 27 states
const QStringList& modelosDocumento();  // what CarregarComboModelosDocumento appends, in order

// One grid row (NumeroDeColunas texts) as the sale's reference.
TNotaReferenciada referenciaDaLinha(const QStringList& linha);

}  // namespace referenciamento
