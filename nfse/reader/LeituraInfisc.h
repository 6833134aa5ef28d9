#pragma once

// What the two Infisc version readers share.

#include "nfse/reader/TNFSeR.h"

namespace quelvar::nfse {

bool LerNFSe_Infisc_v11(TNFSeR &r);

void LerItensInfisc(TLeitor &l, TNFSe &n, bool v11);
void LerTotalInfisc(TLeitor &l, TNFSe &n, bool v11);
// dEmi and hEmi; raises EFxErroConversao when either is not of its form.
void LerEmissaoInfisc(TLeitor &l, TNFSe &n);
void LerEnderecoInfisc(TLeitor &l, TEndereco &e);
// Absent reads 0; present and not a whole number raises EFxErroConversao.
int InteiroInfisc(TLeitor &l, const char *tag);
QString CnpjOuCpfInfisc(TLeitor &l);

} // namespace quelvar::nfse
