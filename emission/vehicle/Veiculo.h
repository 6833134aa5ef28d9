#pragma once
// A registered new vehicle (table IteVeiculo), found by its chassis for the note's vehicle group.
#include <QString>

#include <optional>

namespace db {
class Connection;
}

class TVeiculo {
 public:
  QString VIN, dist, nMotor, chassi, anoMod, pesoL, tpVeic, pesoB, CMT, cCor, anoFab, condVeic, tpComb, tpRest,
      lota, nSerie, tpPint, espVeic, tpOp, cCorDENATRAN, cilin, xCor, pot, cMod, cdProduto, codigo;

  // The first row of that chassis (its product code in `codigo`), none without a row. Database
  // failures raise.
  static std::optional<TVeiculo> retornarVeiculo(db::Connection& conexao, const QString& chassi);
};
