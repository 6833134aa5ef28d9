#pragma once
// The card modules' fixed Windows folders ("C:\TEF_DIAL\Req\" and the like) on this machine: one
// folder stands for the drive "C:\", and names below it are looked up without regard to case.
#include <QString>

// QUELVAR_UNIDADE_C when set, else "C" in the program's folder.
QString PastaUnidadeC();
// A fixed "C:\..." path under that folder; a folder keeps its trailing "/".
QString CaminhoNaUnidadeC(const QString &windows, const QString &unidadeC = PastaUnidadeC());
