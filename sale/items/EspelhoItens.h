#pragma once
// The crash-recovery mirror of the items: EspelhoNF.txt in the program's folder, one line per item
// ("número|código|quantidade|preço"), so an interrupted sale can be rung up again at the next start.
#include <QString>

#include <functional>

struct EstadoPrincipal;
class TItemNF;

class EspelhoItens {
 public:
  // `semFinanceiro` tells a sale that creates no receivables: such a sale is not mirrored.
  EspelhoItens(EstadoPrincipal& estado, QString pasta, std::function<bool()> semFinanceiro)
      : m_estado(estado), m_pasta(std::move(pasta)), m_semFinanceiro(std::move(semFinanceiro)) {}
  // With an item, its line appended; without, the whole list written again, numbered from 1.
  void preencherEspelhoNF(const TItemNF* item);
  QString arquivo() const;
  // One line of the file: numbers as their shortest decimal text with a decimal comma.
  static QString linha(int numero, const TItemNF& item);

 private:
  EstadoPrincipal& m_estado;
  QString m_pasta;
  std::function<bool()> m_semFinanceiro;
};
