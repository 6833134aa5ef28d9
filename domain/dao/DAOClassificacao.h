#pragma once
// Reads of the small entities a product refers to: group, subgroup, NCM, unit and tax rates.
#include "domain/model/DOMProduto.h"
#include "platform/db/Connection.h"

#include <memory>

class TDAOGrupo {
 public:
  static std::unique_ptr<TGrupo> getGrupo(db::Connection& c, int cdGrupo);  // null when missing
};

class TDAOSubGrupo {
 public:
  static std::unique_ptr<TSubgrupo> buscarSubGrupo(db::Connection& c, int cdSubGrupo);
};

class TDaoNcm {
 public:
  static std::unique_ptr<TNcm> GetNCM(db::Connection& c, int cdCodigo);  // always an object
};

class TDAOUnidade {
 public:
  static std::unique_ptr<TUnidade> getUnidade(db::Connection& c, const QString& und);
};

class TDAOAliquota {
 public:
  static std::unique_ptr<TAliquota> buscarAliquota(db::Connection& c, const QString& dsCodTributacao);
  static std::unique_ptr<TAliquota> buscarAliquotaIPI(db::Connection& c, const QString& cdIPI);  // only vlValor
};
