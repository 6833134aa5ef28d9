#pragma once
// The start-up timing log "Inicializacao_Quelvar.txt" in the program's folder: one line per timed step,
// "<label> - <ms>ms", the milliseconds counted from the start mark (cumulative, not per step).

#include <QString>

#include <cstdint>

// Where the log lies.
QString ArquivoLogInicializacao();
// Deletes the log and creates it empty. Throws std::runtime_error when it cannot.
void IniciarLogInicializacao();
// The system tick count in milliseconds (unsigned 32-bit, wraps like the tick counter it stands for).
std::uint32_t ContagemDeTicks();
// Stores the current tick count in `inicio`.
void MarcarInicioTempo(std::uint32_t &inicio);
// Appends the line of one timed step (opens, writes, closes). Throws std::runtime_error when it cannot.
void RegistrarTempoInicializacao(std::uint32_t inicio, const QString &rotulo);
