#pragma once

// The Portuguese texts the DANFS-e prints for the document's codes, and the descriptions of the
// service-list items (built in, or from the shop's own "TabServicos.txt"). Nothing raises: a value or
// code without a text gives the empty text.

#include "nfse/conversao/ConversaoNFSe.h"

#include <QString>

namespace quelvar::nfse {

QString DescricaoNfseNaturezaOperacao(TnfseNaturezaOperacao natureza, TnfseProvedor provedor);
QString DescricaoNfseRegimeEspecialTributacao(TnfseRegimeEspecialTributacao regime);
QString DescricaoNfseIssRetido(TnfseSituacaoTributaria indicador);
QString DescricaoNfseSimNao(TnfseSimNao valor);

// The code as a whole number (14.01 is looked up as "1401"); not a whole number gives the empty text.
QString DescricaoItemListaServico(const QString &codigo);
// The first line of "TabServicos.txt" in the program's folder that holds the code, without the code and
// trimmed; the file is read anew on every call.
QString DescricaoServicoTabServicos(const QString &codigo);

} // namespace quelvar::nfse
