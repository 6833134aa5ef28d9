#pragma once
// The duplicates of a credit sale (TFormRelDuplicatas): one trade-bill form per open instalment, with
// the issuer from the configuration row, the invoice and the instalment, the debtor and the value
// in words. The look-ups read with bound values; database errors raise db::DbError.
#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

#include "emission/reports/ReciboParcelas.h"
#include "platform/core/Currency.h"
#include "platform/report/Relatorio.h"

namespace db {
class Connection;
}

struct DuplicataAberta {
  QString lancamento, documento, observacao;
  int cdPessoa = 0;
  Currency valor, total;  // the instalment's open value; the sale's value - discount + surcharge
  QDate vencimento;
};

struct DevedorDuplicata {
  QString devedor, logradouro, complemento, cep, bairro, cidade, uf, rg, cpf;
};

// The issuer as the receipts read it from the configuration row.
using EmpresaDuplicatas = EmpresaRecibo;

// The sale's instalments still open, in instalment order.
std::vector<DuplicataAberta> duplicatasEmAberto(db::Connection& c, int cdPessoa, const QString& lancamento, const QString& status);
// The customer as debtor (a person's CPF and identity, a company's CNPJ and state registration); empty when not a customer.
DevedorDuplicata devedorDuplicata(db::Connection& c, int cdPessoa);

using BuscaDevedor = std::function<DevedorDuplicata(int cdPessoa)>;
relatorio::Relatorio relatorioDuplicatas(const EmpresaDuplicatas& empresa, const std::vector<DuplicataAberta>& duplicatas,
                                         const BuscaDevedor& devedor, const QDateTime& impressao);

// The sale's duplicates previewed through `visualizar`; nothing when none is open. True when shown.
using VisualizarPaginas = std::function<void(const std::vector<relatorio::Pagina>&, const QString& legenda)>;
bool ImprimirDuplicatasLancamento(db::Connection& c, int cdPessoa, const QString& lancamento, const QString& status,
                                  const VisualizarPaginas& visualizar);
