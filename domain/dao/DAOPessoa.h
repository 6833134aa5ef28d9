#pragma once
// Reads of persons, customers, their main address, telephones and region, loyalty factors,
// suppliers and manufacturers.
#include "domain/model/DOMPessoa.h"
#include "platform/core/Currency.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <memory>
#include <stdexcept>

// A rule of the data classes refused the request; the text is for the user.
class ErroDados : public std::runtime_error {
 public:
  explicit ErroDados(const QString& texto) : std::runtime_error(texto.toStdString()), m_texto(texto) {}
  const QString& texto() const { return m_texto; }

 private:
  QString m_texto;
};

class TDAOPessoa {
 public:
  static std::unique_ptr<TPessoa> getPessoa(db::Connection& c, int codigo);  // codigo -1 when missing
};

class TDAOCliente {
 public:
  static std::unique_ptr<TCliente> getCliente(db::Connection& c, int codigoCliente, bool somenteAtivo);
  // Paid sales minus the items excluded from loyalty, both ends of the period included; never below 0.
  static Currency GetValorLiquidoComprasCliente(db::Connection& c, const QDate& dtInicial, const QDate& dtFinal,
                                                const TCliente& cliente);
};

class TDAOEndereco {
 public:
  static std::unique_ptr<TEndereco> GetEnderecoPrincipal(db::Connection& c, int cdPessoa);  // always an object
  static double GetTaxaEntrega(db::Connection& c, int cdBairro);
};

class TDaoTelefone {
 public:
  static Lista<TTelefone> GetTelefones(db::Connection& c, int cdPessoa);
};

class TDaoRegiao {
 public:
  static std::unique_ptr<TRegiao> GetRegiao(db::Connection& c, int cdRegiao);
};

class TDaoFator {
 public:
  static std::unique_ptr<TFator> getFator(db::Connection& c, int idFator);  // always an object
};

class TDAOFornecedor {
 public:
  // Throws ErroDados "Fornecedor não encontrado!" for a code that is not a supplier.
  static std::unique_ptr<TFornecedor> getFornecedorPorCodigo(db::Connection& c, int codigoFornecedor);
};

class TDAOFabricante {
 public:
  static std::unique_ptr<TFabricante> buscarFabricante(db::Connection& c, int cdPessoa);  // null when missing
};

namespace dao {
// Freight kind of a supplier: "CIF" for 0, "FOB" for 1, empty otherwise.
QString tipoFreteFornecedor(int tipo);
// The stored freight kind of a supplier read, replaced by its text.
void mapearFreteFornecedor(TFornecedor& f);
}  // namespace dao
