#pragma once
// The issuer's header block that opens every receipt, in the markup of each brand, and its
// plain-text forms. The issuer's fields are values: they lose "<", ">" and control characters.
#include <QString>

#include "emission/receipts/ConfiguracaoRecibos.h"

namespace posprinter {
class BibliotecaBematech;
}

// On BEMATECH the company name is printed here in bold (FormataTX) and the other four lines are
// returned; a brand without markup returns `texto` as it came.
QString MontarCabecalhoEmpresaCupom(const QString& marca, const EmitenteRecibo& e, posprinter::BibliotecaBematech& bematech,
                                    const QString& texto = {});
// BEMATECH's two parts: the bold company line and the other four lines.
QString NomeEmpresaBematech(const EmitenteRecibo& e);
QString LinhasEmpresaBematech(const EmitenteRecibo& e);
// Five lines, centred in 40 columns but the address.
QString MontarCabecalhoEmpresaTexto(const EmitenteRecibo& e);
// ELGINI9 only (upper-case centring tags and a rule); empty for every other brand.
QString MontarCabecalhoEmpresaTagsMaiusculas(const QString& marca, const EmitenteRecibo& e);
