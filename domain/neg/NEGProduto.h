/*
 * Offers product, group, unit and tax lookups as stateless static calls on the caller's
 * connection. Record lookups return a unique_ptr, so the caller owns a record of its own.
 */
#pragma once
// Product and classification rules: each forwards to its data-access class.
#include "domain/dao/DAOClassificacao.h"
#include "domain/dao/DAOProduto.h"

class TNEGProduto {
 public:
  static std::unique_ptr<TDOMProduto> buscarProduto(db::Connection& c, int cdProduto) {
    return TDAOProduto::BuscarProduto(c, cdProduto);
  }
  // Returns a quantity, not a record. The comReservas value is an int and goes through unchanged,
  // so its meaning is settled in TDAOProduto.
  static int getEstoquePossivelProdutoComposto(db::Connection& c, int codigoProdutoComposto, int comReservas) {
    return TDAOProduto::getEstoquePossivelProdutoComposto(c, codigoProdutoComposto, comReservas);
  }
};

class TNEGGrupo {
 public:
  static std::unique_ptr<TGrupo> getGrupo(db::Connection& c, int cdGrupo) { return TDAOGrupo::getGrupo(c, cdGrupo); }
};

class TNEGSubGrupo {
 public:
  static std::unique_ptr<TSubgrupo> buscarSubGrupo(db::Connection& c, int cdSubGrupo) {
    return TDAOSubGrupo::buscarSubGrupo(c, cdSubGrupo);
  }
};

class TNegNcm {
 public:
  static std::unique_ptr<TNcm> GetNCM(db::Connection& c, int cdCodigo) { return TDaoNcm::GetNCM(c, cdCodigo); }
};

class TNEGUnidade {
 public:
  static std::unique_ptr<TUnidade> getUnidade(db::Connection& c, const QString& und) { return TDAOUnidade::getUnidade(c, und); }
};

// Two separate lookups yield the same TAliquota type: one by taxation code, the other by IPI code.
// Both codes are plain text, so the compiler will not notice if they are swapped.
class TNEGAliquota {
 public:
  static std::unique_ptr<TAliquota> buscarAliquota(db::Connection& c, const QString& dsCodTributacao) {
    return TDAOAliquota::buscarAliquota(c, dsCodTributacao);
  }
  static std::unique_ptr<TAliquota> buscarAliquotaIPI(db::Connection& c, const QString& cdIPI) {
    return TDAOAliquota::buscarAliquotaIPI(c, cdIPI);
  }
};
