#pragma once

// The Agili RPS in its two versions from one table: 1.00 (coded fields as small groups with negative
// codes) and 2 (plain elements with the shared codes). The provider's own municipality switches single
// elements through a municipality table.

#include "nfse/writer/EscritorCampos.h"
#include "nfse/writer/TNFSeW.h"

namespace quelvar::nfse {

class TNFSeW_Agili : public TNFSeWClass {
public:
    using TNFSeWClass::TNFSeWClass;
    QString ObterNomeArquivo() override { return DigitosId(); }
    bool GerarXml() override;
    QString NomeClasse() const override { return QStringLiteral("TNFSeW_Agili"); }
};

// What the provider's municipality switches. `codigo` 0 is the row of every other municipality.
struct RegraMunicipioAgili {
    int codigo;
    const char *tagAtividade;
    bool cnaeItemV1, itemLei116V1, itemLei116V2, cnaeVe200;
};
// The row of the provider's municipality code; a text that is not an integer takes the "any other" row
// and sets `valido` false.
const RegraMunicipioAgili &RegraAgili(const QString &codigoMunicipio, bool *valido = nullptr);

// Version 1.00 code texts; a value outside a table gives the empty text.
QString AgiliTipoRPSParaTexto(TnfseTipoRPS valor);
QString AgiliSimNaoParaTexto(TnfseSimNao valor);
QString AgiliRegimeEspecialParaTexto(TnfseRegimeEspecialTributacao valor);
QString AgiliExigibilidadeParaTexto(TnfseExigibilidadeISS valor);
QString AgiliResponsavelRetencaoParaTexto(TnfseResponsavelRetencao valor);

// A seven-digit CNAE with the separators of 99.9.9-9.99; any other count of digits as bare digits.
QString AgiliFormatarCnae(const QString &cnae);
// The service-list item as an integer without leading zeros, with "." before its last two digits when it
// has more than two.
QString AgiliItemLei116(const QString &item);

const LayoutVersionado &LayoutAgili();

} // namespace quelvar::nfse
