#pragma once
// The card network's receivable of a settlement paid by card: the card types with their rate
// column and plan, the grid rows the plan gives, their checks and the save (one entry and one
// instalment per row, each bearing the network's fee as a discount, in one transaction).
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "platform/core/Currency.h"

namespace db {
class Connection;
}

// The items of "Tipo" in order; the number is Lancto.cdtipoCartao.
enum class TipoCartao { Nenhum = 0, CreditoVencimento = 1, Debito = 2, ParcLoja = 3, ParcAdm = 4 };

struct DadosTipoCartao {
  const char* nome;
  const char* colunaTaxa;  // of Cartao
  int dias;                // first due date after the server date, and the step
  bool escolheParcelas;    // the count is chosen; the others have one
};
const DadosTipoCartao& dadosTipoCartao(TipoCartao t);
QStringList nomesTiposCartao();

struct LinhaCartao {
  QString parcela, documento, valor, vencimento;  // the grid's cells as shown
  bool vazia() const { return documento.isEmpty() && valor.isEmpty() && vencimento.isEmpty(); }
};

// The rows of the plan: one for every type but "Parc. Loja", which has `parcelas` (none while no
// count is chosen). The amount is split to the cent, the difference on the first row.
std::vector<LinhaCartao> linhasCartao(TipoCartao t, int parcelas, Currency valor, const QString& lancamento,
                                      const QDate& servidor);

// The first refusal of the typed rows, empty when they pass.
QString conferirLinhasCartao(const std::vector<LinhaCartao>& linhas);

// "name | code" items: the active administrators, and the cards of one of them.
QStringList administradorasCartao(db::Connection& c);
QStringList cartoesDaAdministradora(db::Connection& c, int administradora);
// The card's rate of the type's column, rounded to two decimals; empty for an unknown card.
std::optional<double> taxaDoCartao(db::Connection& c, int cartao, TipoCartao t);

struct RecebimentoCartao {
  QString lancamento;
  int cartao = 0;
  TipoCartao tipo = TipoCartao::Nenhum;
  Currency valor;
  double taxa = 0;
  QString operador;
  QDate emissao;
  std::vector<LinhaCartao> linhas;  // the rows up to the last one not empty
};

// The network's fee on a value, to the cent.
Currency descontoCartao(Currency valor, double taxa);
// Throws db::DbError; nothing remains after a failure.
void gravarRecebimentoCartao(db::Connection& c, const RecebimentoCartao& r);
