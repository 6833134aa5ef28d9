/*
 * Chooses the status text, the banner and the protocol flag for a printed note. The cancelled mark
 * wins over everything, then comes a note with no status yet, then the table.
 */
#include "layouts/StatusNota.h"

#include <algorithm>
#include <initializer_list>

namespace {

struct Linha {
  std::initializer_list<int> cStat;
  const char* texto;
  const char* faixa;
  bool protocolo;
};

// 150 is an authorisation granted late: an authorised note like 100.
const Linha kTabela[] = {
    {{100, 150}, "", "", true},
    {{101, 135, 151, 155}, "NF-e CANCELADA", "", true},
    {{110, 205, 301, 302}, "NF-e DENEGADA", "NF-e DENEGADA", true},
};

}  // namespace

StatusImpresso statusImpresso(int cStat, TpcnTipoEmissao tpEmis, bool cancelada, const QString& xMotivo) {
  if (cancelada) return {QStringLiteral("NF-e CANCELADA"), QStringLiteral("NF-e CANCELADA"), true};
  if (cStat <= 0) {
    if (tpEmis == TpcnTipoEmissao::teNormal || tpEmis == TpcnTipoEmissao::teSCAN)
      return {QStringLiteral("NF-E NÃO ENVIADA PARA SEFAZ"), QString(), false};
    // Other emission types print no warning and keep the protocol field, even without a status.
    return {QString(), QString(), true};
  }
  for (const Linha& l : kTabela)
    if (std::find(l.cStat.begin(), l.cStat.end(), cStat) != l.cStat.end())
      return {QString::fromUtf8(l.texto), QString::fromUtf8(l.faixa), l.protocolo};
  // A status outside the table, such as 999, prints the reason it came with and hides the protocol
  // field.
  return {xMotivo, QString(), false};
}
