#pragma once
// The tax-burden (IBPT) table of the company's state, loaded at login, and the ANP fuel-product table
// read by the document build. Both are files of the program's folder written at start-up.
#include "app/login/ConfiguracaoPrincipal.h"

#include <QString>

// The IBPT file name of a state; empty for a state without a table.
QString arquivoIBPTDoEstado(const QString &uf);

// Appends the NCM rows of the state's table to cfg.listaIBPT (created when missing) and sets
// cfg.tabelaIBPT := flag. A listed state whose file is missing shows the out-of-date message, sets
// tabelaIBPT := 0 and answers false: the program must end. A state without a built-in table reads the
// shop's own "TabelaIBPTax<UF>*.csv" of the folder (the last by name); without one it says so, sets
// tabelaIBPT := 0 and answers true with no rows (the tax look-ups then give 0).
bool carregarTabelaIBPT(TConfiguracaoPrincipal &cfg, int flag);

// The shop's own IBPT file of a state in the program's folder (the last version by name); empty when none.
QString arquivoIBPTDaLoja(const QString &uf);

// Reads the rows of an IBPT file into the list (NCM rows only, in the file's order).
void lerTabelaIBPT(const QString &arquivo, Lista<TIBPT> &lista);

// Description of an ANP product code: loads cfg.listaANP from "T012-ANP.CSV" once; empty when the code is
// not there. A missing file shows its message and answers empty.
QString obterDescricaoANP(TConfiguracaoPrincipal &cfg, const QString &codigo);
void lerTabelaANP(const QString &arquivo, Lista<TANP> &lista);
