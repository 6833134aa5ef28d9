#pragma once
// The partial close of the operator's cash period (till, shift, day): its movements and sales read
// from the cash rows and added up per total, the closing receipt as the printer calls of each model
// (a pure function of the totals), and the close itself. A read that fails changes nothing and the
// program goes on; once the opening is marked closed the receipt is printed and the program ends,
// whatever the printing gave.
#include <QString>

#include <functional>
#include <vector>

#include "payment/cash/MeiosPagamento.h"
#include "platform/core/Currency.h"

class ImpressoraMeios;
namespace db {
class Connection;
}

struct PeriodoCaixa {
  QString data;  // the server date read at login, "dd/mm/yyyy"
  int turno = 0, caixa = 0, operador = 0;
};

struct TotaisFechamento {
  Currency abertura, suprimento, sangriaDinheiro, sangriaCheque;
  TotaisMeios vendas, recebimentos;
  bool comRecebimentos = false;  // a listed issuer with receipts of instalments in the period
};

// Throws db::DbError with the database's words.
TotaisFechamento lerTotaisFechamento(db::Connection& c, const PeriodoCaixa& p, bool lerRecebimentos);
// The period's opening marked "F", in its own transaction.
void marcarCaixaFechado(db::Connection& c, const PeriodoCaixa& p);

struct ConteudoFechamento {
  QString cabecalho;  // the company header in the model's markup
  QString caixa, data, hora;
  QString codigoUsuario, nomeUsuario;
  int turno = 0;
  TotaisFechamento totais;
};
// The blocks of lines, each label padded to 21: opening and withdrawals, the sales, the receipts
// (when present) and the results; then the operator's line ("0000", on Daruma "000").
QStringList linhasFechamento(const TotaisFechamento& t);
QString linhaOperadorFechamento(const ConteudoFechamento& c, bool daruma);
// Nothing for a model that is not one of the receipt printers.
std::vector<ChamadaMeios> chamadasFechamento(const QString& modelo, const ConteudoFechamento& c, const FormatosMeios& f);

struct AmbienteFechamento {
  db::Connection* conexao = nullptr;
  ImpressoraMeios* impressora = nullptr;
  PeriodoCaixa periodo;
  QString modelo;
  bool listadoParaRecebimentos = false;  // the issuer's CNPJ is in the receipts-block setting
  std::function<void()> reenviarNFCeOffLine;  // empty on a station without NFC-e
  std::function<QString(int usuario)> nomeUsuario;
  std::function<void()> encerrar;  // ends the program once the close is done
};

// From the operator's confirmation to the program's end. False when nothing was closed.
bool fecharCaixaParcialmente(const AmbienteFechamento& a);
