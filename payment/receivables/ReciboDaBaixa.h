#pragma once
// The page receipt of a saved settlement: the window's values as the save left them, the customer's
// name and balance and the receipt's items read back by its number, in the instalment receipt report.
#include <QDate>
#include <QString>

#include "emission/reports/ReciboParcelas.h"
#include "payment/receivables/PlanoBaixa.h"

namespace db {
class Connection;
}

// What the receipt needs of the settlement and of its window.
struct ReciboBaixa {
  QString numero, obsParcial;
  Currency totalSelecao, auxiliarAcrescimo;
  QString valorBaixa;                 // "Valor para Baixa" as typed
  Currency selecao;                   // "Valor seleção"
  QString meios[kMeiosBaixa];         // each means as typed, by `MeioBaixa`
  MeiosBaixa valores;                 // and its value
  QString observacao;
  QDate dataBaixa;
  int cliente = 0;
  QString clienteTexto;               // the customer combo's text
  bool imprimeRestante = false;       // "Imprime Restant&e"
  bool modoDesconto = false;
  QString cidadeEmitente;             // the company's city, beside the date
};

ReciboParcelas reciboDaBaixa(db::Connection& c, const ReciboBaixa& b);
// The page receipt after "Imprimir em meia folha?" (No: a whole A4 sheet).
ReciboParcelas reciboRelatorio(db::Connection& c, const ReciboBaixa& b);
// The receipt's items, in the order they were written.
std::vector<DocumentoRecibo> itensDoRecibo(db::Connection& c, const QString& numero);
