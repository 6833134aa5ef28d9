#pragma once
// Person, customer, address, telephone, region, loyalty-factor, supplier and manufacturer rules.
#include "domain/dao/DAOPessoa.h"

#include <QDateTime>

class TNEGPEssoa {
 public:
  static std::unique_ptr<TPessoa> getPessoa(db::Connection& c, int codigo) { return TDAOPessoa::getPessoa(c, codigo); }
};

class TNEGEndereco {
 public:
  // The main address with street, complement, district and city made fit for a fiscal document.
  static std::unique_ptr<TEndereco> GetEnderecoPrincipal(db::Connection& c, int cdPessoa);
  static QString limparTexto(const QString& texto);
};

class TNEGCliente {
 public:
  // The customer with its cleaned main address; null when missing (or inactive with somenteAtivo).
  static std::unique_ptr<TCliente> getCliente(db::Connection& c, int codigoCliente, bool somenteAtivo);
  static Currency GetValorLiquidoComprasCliente(db::Connection& c, const QDate& dtInicial, const QDate& dtFinal,
                                                const TCliente& cliente) {
    return TDAOCliente::GetValorLiquidoComprasCliente(c, dtInicial, dtFinal, cliente);
  }
  static bool isClienteFidelizado(const TCliente* cliente);
  // Points on the net purchases from the start of the counting window to yesterday.
  static int GetTotalPontosClienteFidelidade(db::Connection& c, const TCliente* cliente,
                                             const QDateTime& agora = QDateTime::currentDateTime());
};

class TNegTelefone {
 public:
  static Lista<TTelefone> GetTelefones(db::Connection& c, int cdPessoa) { return TDaoTelefone::GetTelefones(c, cdPessoa); }
};

class TNegRegiao {
 public:
  static std::unique_ptr<TRegiao> GetRegiao(db::Connection& c, int cdRegiao) { return TDaoRegiao::GetRegiao(c, cdRegiao); }
};

class TNegFator {
 public:
  static std::unique_ptr<TFator> getFator(db::Connection& c, int idFator) {
    return idFator <= 0 ? nullptr : TDaoFator::getFator(c, idFator);
  }
};

class TNEGFornecedor {
 public:
  static std::unique_ptr<TFornecedor> getFornecedorPorCodigo(db::Connection& c, int codigoFornecedor) {
    auto f = TDAOFornecedor::getFornecedorPorCodigo(c, codigoFornecedor);
    dao::mapearFreteFornecedor(*f);
    return f;
  }
  static QString getTipoFreteFornecedor(int TipoFreteFornecedor) { return dao::tipoFreteFornecedor(TipoFreteFornecedor); }
  // The note's recipient is registered as a supplier; false without a recipient.
  static bool destinatarioEhFornecedor(db::Connection& c, const QString& codigoDestinatario);
};

class TNEGFabricante {
 public:
  static std::unique_ptr<TFabricante> buscarFabricante(db::Connection& c, int cdPessoa) {
    return TDAOFabricante::buscarFabricante(c, cdPessoa);
  }
};
