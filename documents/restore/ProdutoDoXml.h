#pragma once
// A product a restored item names and the database does not hold, registered from the item: its
// unit when missing, the product with fixed defaults and an empty promotion row, all in one
// transaction (nothing is left of a failed one); then its tax classes from the item's ICMS code.
#include <QString>

namespace db {
class Connection;
}

struct ProdutoDoXml {
  QString codigo, descricao, codigoTributacao, CFOP, NCM, precoUnitario, quantidade, unidade;  // the file's texts
};

namespace restauracao {
// "01", "II" or "FF" for the product row by the tax code without its origin digit ("00", "102").
QString classeDeInclusao(const QString& codigoTributacao);
QString classeDeAtualizacao(const QString& codigoTributacao);
// False, with nothing written, when any statement fails. `operador` is the logged-in operator's code.
bool cadastrarProdutoDoXML(db::Connection& c, const ProdutoDoXml& p, const QString& dataServidorTexto,
                           const QString& operador);
bool atualizarTributacaoProduto(db::Connection& c, const QString& codigo, const QString& codigoTributacao);
}  // namespace restauracao
