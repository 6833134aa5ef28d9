#pragma once
// The reads of the header and consumer windows: the recipient's row, its kind and seller, the
// employees and carriers of the combos, the states, the generic consumer and the look-up by CPF or
// CNPJ. Every value is bound; a failing statement raises the data layer's error unchanged.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "sale/state/CabecalhoNFe.h"

struct EstadoPrincipal;
namespace db {
class Connection;
}

// One person as the recipient fields show it.
struct PessoaNFe {
  int codigo = 0;
  QString telefone, nome, razao, logradouro, numero, codigoMunicipio, bairro, cidade, cep, cnpj, ie,
      inscricaoMunicipal, uf, ser, tipoCliente, email, ativo;
  bool isento = false, atacado = false;
  int codigoVendedor = 0;
};

// A line of a combo: the name and the code, shown as "NAME | code".
struct LinhaCombo {
  QString nome;
  int codigo = 0;
  QString texto() const { return nome + QStringLiteral(" | ") + QString::number(codigo); }
};

namespace cabecalho {

std::optional<PessoaNFe> lerPessoa(db::Connection& c, int codigo);
QString serDaPessoa(db::Connection& c, int codigo);  // empty when there is no such person
int vendedorDoCliente(db::Connection& c, int codigo);  // 0 when none
// The active employees; with `somenteVendedores` the selling jobs only.
QList<LinhaCombo> funcionarios(db::Connection& c, bool somenteVendedores);
QList<LinhaCombo> transportadoras(db::Connection& c);
std::optional<TransportadorNFe> lerTransportador(db::Connection& c, int codigo);
QStringList estados(db::Connection& c, bool semExterior);
// The person's "Não contribuinte" mark (Pessoa.dsIndIEDest), 0 when empty.
int indIEDest(db::Connection& c, int codigo);
QString nomeDaPessoa(db::Connection& c, int codigo);  // upper case, bars removed; empty when none

// The store's generic consumer: the first active customer named like "CONSUMIDOR"; code -1 when none.
LinhaCombo consumidorPadrao(db::Connection& c);
// Customers with that CPF (11 characters) or CNPJ (other lengths).
QList<LinhaCombo> clientesPorDocumento(db::Connection& c, const QString& documento);
QString emailNFe(db::Connection& c, int codigo);
// The person's first address as one line, "STREET, number. DISTRICT, CITY - UF"; empty when there is
// no address or its street is empty.
QString linhaDeEndereco(db::Connection& c, int codigo);
// Retail prices for the customer unless its register marks it wholesale.
bool precoDeVarejo(db::Connection& c, int codigo);
// The customer's due-day settings into the sale (`vNrDias`, `vnrdias2`, `vTpVencimento`); 0, 0 and
// empty for a person without a customer row.
void PegaVencimento(db::Connection& c, int cdPessoa, EstadoPrincipal& e);
int vendedorDaPrevenda(db::Connection& c, const QString& prevenda);
// The CNAE codes offered for a service note, "description | code" by description; empty when no row
// is flagged.
QStringList cnaesNFSe(db::Connection& c);

}  // namespace cabecalho
