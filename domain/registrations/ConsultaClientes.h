#pragma once
// The customer list: one query built from the filter, every typed value bound, the ordering column
// taken only from the query's own columns. Rows come back under the names the record page reads.
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// Filter kinds, by their position in the list.
enum class TipoFiltroCliente {
  Todos, Codigo, Nome, DataNascimento, Endereco, Bairro, Telefone, Cnpj, Cpf, Cidade, Apelido, Regiao,
  SiglaEstado, RazaoSocial, CodVendedor, Email, DataCadastro
};
QStringList nomesFiltrosCliente();  // the 17 captions, in order

struct FiltroClientes {
  TipoFiltroCliente tipo = TipoFiltroCliente::Nome;
  QString texto;
  QDate data1, data2;
  int pessoa = 0;       // 0 all, 1 physical, 2 juridical
  int situacao = 0;     // 0 all, 1 active, 2 inactive
  int atacado = 0;      // 0 all, 1 wholesale, 2 retail
  std::optional<int> tipoCliente;
  QString ordemClicada;  // a column name of the list; empty: the kind's own ordering
  bool contrato = false; // the contract columns of the installations that keep them
};

// The list's columns; those a title click may order by.
QStringList colunasListaClientes(bool contrato);
// The memo column: a title click on it cannot order.
bool colunaNaoOrdenavel(const QString& coluna);

// Runs the list; throws DbError.
db::Query consultarClientes(db::Connection& c, const FiltroClientes& filtro);
// The statement alone (the benchmark and the tests look at it).
QString sqlConsultaClientes(const FiltroClientes& filtro);
