#pragma once
// The settlement's receipt on the receipt printer: 40-column body lines, then the text each
// printer model gets. The builders are pure; `imprimirReciboTexto` reads the rows just written and
// drives the printer. The settlement stays saved whatever the printer answers.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "emission/reports/ReciboParcelas.h"
#include "payment/cash/MeiosPagamento.h"
#include "payment/receivables/ReciboDaBaixa.h"

class ImpressoraMeios;

struct ConteudoReciboTexto {
  QString numero, dataSistema;  // the title's number and date
  QString dataHora;             // "dd/mm/yyyy hh:nn:ss" of the station
  QString valor;                // the receipt amount, "0.00"
  QString nomeCliente;
  QString meios[kMeiosBaixa];   // as typed, empty for a means not used
  std::optional<Currency> saldoDevedor;  // "Imprime Restant&e"
  std::vector<DocumentoRecibo> itens;
  QString codigoUsuario, nomeUsuario;
  QString cabecalho;            // the company header in the model's markup
};

QStringList corpoReciboTexto(const ConteudoReciboTexto& c, const FormatosMeios& f);
// Nothing for a model other than the four printers.
std::vector<ChamadaMeios> chamadasReciboTexto(const QString& modelo, const ConteudoReciboTexto& c, const FormatosMeios& f);

// The store's list of the second-copy rule in the installation's settings.
inline constexpr const char* kRegraSegundaViaRecibo = "segundaViaReciboBaixa";

struct LoginReciboTexto {
  QString modelo, dataSistema, codigoUsuario, cnpjEmitente;
};

// The receipt of the saved settlement `b`: the drawer, the port, the model's calls, the second copy
// when the store is in the rule's list, the Daruma result, the port closed.
void imprimirReciboTexto(db::Connection& c, ImpressoraMeios& impressora, const LoginReciboTexto& login,
                         const ReciboBaixa& b);
