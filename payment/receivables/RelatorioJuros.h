#pragma once
// The printed simulation of interest and fine: the simple reports' page header (company, title,
// page, printing time) over the customer's lines, built from the lines in memory.
#include <QDateTime>

#include "payment/receivables/JurosParcelas.h"
#include "platform/report/Relatorio.h"

relatorio::Relatorio relatorioSimulacaoJuros(const SimulacaoJuros& s, const QString& empresa, const QDateTime& impresso);
