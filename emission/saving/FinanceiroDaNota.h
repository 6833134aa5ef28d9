#pragma once
// The receivables phase 2 writes for a note (instalments, the receipt of what was paid at once, the cash
// rows, the bank movements of transfers, the cheques received, the launches of the other cards) as rows with every value resolved:
// FinanceiroVenda and DemaisPagamentos compute them and phase 2 writes them; the emission journal keeps them with the signed note, so that the
// recovery of a note authorised while the program stopped writes the very same rows once.
#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

#include "emission/saving/ConsultasPreparadas.h"
#include "platform/core/Currency.h"

struct ParcelaDaNota {
  QString lancamento, status, documento;
  int pessoa = 0, numero = 0;
  Currency valor, amortizado, desconto;
  bool pagaAgora = false;  // due and paid on `data`
  QDate data;
  QDateTime vencimento;
  QString observacao;  // null: none
};

struct ReciboDaNota {
  int pessoa = 0, vendedor = 0;
  QDate emissao, data;
  Currency valor;
  QString lancamento, documento;
};

struct CaixaDaNota {
  bool comRecibo = false;  // carries the number of the note's receipt
  QString lancamento, status, debCred, extenso, descricao, tPag, participante;
  int pessoa = 0, operador = 0, turno = 0, caixa = 0;
  QDate data;
  Currency valor;
};

struct ContaDaNota {
  QString conta, lancamento;
  QDate data;
  Currency valor;
};

struct ChequeDaNota {
  QDate data, cadastro;
  Currency valor;
  int pessoa = 0;
  // Null ones are written as none.
  QString cheque, conta, memo, banco, compensacao, agencia, cpfCnpj, usuario, vendedor, correntista, nota, telefone;
};

// A card the first card's instalments leave out: its own launch (status B), cash row and instalments.
struct CartaoDaNota {
  QString lancamento, uf, vendedor;  // the number, zero-prefixed from the third card on
  int pessoa = 0, tipo = 0, numeroParcelas = 0, convenio = 0, tipoCartao = 0;
  QDate data;
  CaixaDaNota caixa;
  std::vector<ParcelaDaNota> parcelas;
};

struct FinanceiroDaNota {
  std::vector<ParcelaDaNota> parcelas;
  std::optional<ReciboDaNota> recibo;
  std::vector<CaixaDaNota> caixas;
  std::vector<ContaDaNota> contas;
  std::vector<ChequeDaNota> cheques;
  std::vector<CartaoDaNota> cartoes;
  // Every row belongs to the sale of that number (what the recovery checks before writing them).
  bool daNota(const QString& numero) const;
};

QString textoDoFinanceiro(const FinanceiroDaNota& f);
// nullopt when the text is empty or unreadable.
std::optional<FinanceiroDaNota> financeiroDoTexto(const QString& texto);

// The receipt (and its item); its number.
int gravarRecibo(ConsultasPreparadas& q, const ReciboDaNota& r);
void gravarCaixa(db::Connection& c, ConsultasPreparadas& q, const CaixaDaNota& l, int recibo);
void gravarCheques(db::Connection& c, ConsultasPreparadas& q, const std::vector<ChequeDaNota>& cheques);
void gravarDemaisCartoes(db::Connection& c, ConsultasPreparadas& q, const std::vector<CartaoDaNota>& cartoes);
// Every row, in phase 2's order of tables; the cash rows and bank movements carry the receipt's number.
void gravarFinanceiro(db::Connection& c, const FinanceiroDaNota& f);
