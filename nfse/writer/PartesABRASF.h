#pragma once

// The groups both ABRASF layouts share.

#include "nfse/writer/EscritorCampos.h"

namespace quelvar::nfse {

// IdentificacaoRps (ids #1-#3), or RpsSubstituido (#10-#12) written only when its number is filled.
LayoutCampos LinhasIdentificacaoRps(bool substituido);
LayoutCampos LinhasConstrucaoCivil();
// A money field of Servico.Valores.
LinhaCampo CampoValor(const char *tag, const char *id, qint16 ocorrencia, Currency TValores::*campo);
// ValorPis, ValorCofins, ValorInss, ValorIr and ValorCsll (#15-#19), written when not zero.
LayoutCampos LinhasRetencoesFederais();
// CodigoCnae (#30) and CodigoMunicipio (#33) of the service, as digits.
LinhaCampo CampoCodigoCnae();
LinhaCampo CampoMunicipioServico();
// RegimeEspecialTributacao (left out for retNenhum) and OptanteSimplesNacional.
LinhaCampo CampoRegimeEspecial();
LinhaCampo CampoOptanteSimples();
// Semicolons become the provider's line break; the text is always escaped. Municipality 3304557 only
// skips the accent and blank clean-up.
void EscreverDiscriminacao(TGerador &g, const ContextoEscrita &c);
void EscreverCondicaoPagamentoABRASFv1(TGerador &g, const ContextoEscrita &c);
// Whether the provider's RPS follows the ABRASF 2.03 or 2.04 schema: fixed for some providers, by the
// version given for those that send several.
bool EsquemaABRASF203(const ContextoEscrita &c);
bool EsquemaABRASF204(const ContextoEscrita &c);
// True when the taker has none of document, name, street, telephone and e-mail.
bool TomadorVazio(const TDadosTomador &t);
QString TrocarPontoEVirgula(const QString &texto, const QString &quebra);

} // namespace quelvar::nfse
