#pragma once
// The paper note on pre-printed continuous forms: only values are drawn, each in its box of one
// page-sized band. Twenty product items a page (services skipped), the header on every page, the
// totals, transport, volumes and observations on the last; a page before the last keeps the form's
// design texts there ("Continua..."). The caller gives everything as one plain entry; each page is
// previewed, from where the operator prints it. A first CFOP without a leading digit or a discount
// box that is not a number raises std::runtime_error before any page is shown.
#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

#include "platform/core/Currency.h"
#include "platform/report/Relatorio.h"

struct ItemNotaPapel {
  bool produto = true;
  QString codigo, descricao, unidade, cfop, cst;
  double quantidade = 0, precoUnitario = 0, aliquotaICMS = 0;
  Currency precoTotal;
};

struct DuplicataNotaPapel {
  QString numero;
  QDate vencimento;
  double valor = 0;
};

struct TransportadorNotaPapel {
  QString nome, placa, ufPlaca, cpfCnpj, endereco, cidade, uf, ie;
};

struct EntradaNotaPapel {
  // The installation's customer keys that change the tax column and the CFOP box.
  enum class Chave { Nenhuma, A, B };

  std::vector<ItemNotaPapel> itens;  // in the sale's order, services among them
  QString numeroDaNota;
  // Recipient.
  QString codigo, nome, logradouro, numero, bairro, cep, municipio, uf, fone, ie, cnpj, cpf;
  QString cnpjEmitente;
  Chave chave = Chave::Nenhuma;
  int casasQtd = 2, casasPreco = 2;
  QString primeiroCupom;  // the first imported coupon's number; empty without coupons
  Currency totalNF;
  bool gerarFinanceiro = false;  // "Gerar Financeiro": the stub number without its "*"
  bool comDataSaida = false;     // "Data e Hr da Saída"
  bool comprasNet = false;
  QDate emissao, saida;
  QString natureza;
  std::vector<DuplicataNotaPapel> duplicatas;  // the first eight are printed
  // The NF-e tab's boxes as shown.
  QString baseICMS, valorICMS, subTotal, frete, seguro, outrasDespesas, total, desconto, especie, marca, pesoBruto, pesoLiquido,
      numeracaoVolumes, quantidadeVolumes;
  std::optional<QString> fretePorConta;  // "1" or "2" when the header form gave it
  TransportadorNotaPapel transportador;
  QStringList observacoes;
};

// The texts of one page by box name; a box that is absent keeps its design text, `mostrar` the hidden
// boxes the note shows.
struct PaginaNotaPapel {
  QMap<QString, QString> textos;
  QStringList mostrar;
};

namespace db {
class Connection;
}

// A stored note printed without its header form: the nature by the note's status letter ("SAIDA"
// without a row), its transporter (empty without one) and its additional-data lines.
QString naturezaPeloStatus(db::Connection& c, const QString& numeroNota);
TransportadorNotaPapel transportadorDaNota(db::Connection& c, const QString& numeroNota);
QStringList observacoesDaNota(db::Connection& c, const QString& numeroNota);

// The form's page, band and boxes with one page's values.
relatorio::Relatorio relatorioNotaPapel(const PaginaNotaPapel& pagina);
// The values of every page, in order (none when the note has no product item).
std::vector<PaginaNotaPapel> paginasNotaPapel(const EntradaNotaPapel& e);
// Every page previewed in turn through `mostrar` (pages, preview caption).
void ImprimeNotaVinteItens(const EntradaNotaPapel& e,
                           const std::function<void(const std::vector<relatorio::Pagina>&, const QString&)>& mostrar);
