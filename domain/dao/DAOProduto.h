#pragma once
// The product read with its tax rate, promotion row and the entities it refers to, and the
// stock a composite product's components allow.
#include "domain/model/DOMProduto.h"
#include "platform/db/Connection.h"

#include <memory>

class TDAOProduto {
 public:
  // Null when the product, its tax-rate row or its promotion row is missing. A read that fails
  // part-way throws (with the database's text) instead of answering a half-filled product.
  // For a read in the cloud the caller passes the web connection.
  static std::unique_ptr<TDOMProduto> BuscarProduto(db::Connection& c, int cdProduto);
  static int getEstoquePossivelProdutoComposto(db::Connection& c, int codigoProdutoComposto, int comReservas);
};
