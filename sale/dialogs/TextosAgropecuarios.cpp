/*
 * Composes the tax notes for farm goods from a note's items and the store's context.
 * textosAgropecuarios walks the products and adds a line when an item first triggers it, so the
 * lines follow the order of the items. The legal text of a product family comes from the regras()
 * table through textoDaFamilia, which searches the whole list rather than the current item.
 * textoMercadoriasIsentas works out the value of the exempt goods separately, and that line goes
 * in at the first CST 40 product of a sale within the state.
 */
#include "sale/dialogs/TextosAgropecuarios.h"

#include <cmath>

#include "platform/core/NumeroBr.h"

namespace {

// The leading space lets it be joined straight onto the end of another sentence.
const QString kPisCofins925 = QStringLiteral(" PIS e COFINS Reduzidos a Alíquota 0% Conf. artigo 1, DA Lei 10.925/2004");
const QString kIsentoBA = QStringLiteral("ICMS Isento, Conf. Artigo 264, inciso XVIII, do RICMS/BA.");
const QString kReduzida40BA = QStringLiteral("Base de Cálculo ICMS Reduzida p/ 40% Conf. Artigo 266, inciso III, do RICMS/BA.");

// Skips the first character and takes the next two, so "040" gives "40" and "020" gives "20".
QString cst(const TItemNF& i) { return i._CST_ICMS.mid(1, 2); }
QString dinheiro(double v) { return formatarNumeroBr(v, 2, false); }

// One family's text: the store's state ("" any), the sale inside it or not, the CST looked for and
// the text (a function of the first item found, for the few that depend on it).
struct RegraFamilia {
  const char* familia;
  const char* loja;
  // Compared for equality with mesmoEstado(), so a family that has texts for both cases needs two
  // rows.
  bool mesmoEstado;
  const char* cst;
  std::function<QString(const TItemNF&, const ContextoAgropecuario&)> texto;
};

// Wraps a constant text so that it fits the `texto` field. The lambda keeps its own copy of the
// string.
std::function<QString(const TItemNF&, const ContextoAgropecuario&)> fixo(const QString& t) {
  return [t](const TItemNF&, const ContextoAgropecuario&) { return t; };
}

// Built once, on the first call. A combination of family, store and same-state flag appears in one
// row only, and textoDaFamilia stops at the first match, so a second row for the same combination
// would never be reached.
const std::vector<RegraFamilia>& regras() {
  static const std::vector<RegraFamilia> r = {
      {"DEFENSIVOS", "SE", false, "20",
       fixo(QStringLiteral("Reducao da base de calculo do ICMS em 40% conforme Item 7 inciso 1 do Anexo II do RICMS/SE, "
                           "Decreto 21.400/2002.") + kPisCofins925)},
      {"DEFENSIVOS", "SE", true, "40",
       fixo(QStringLiteral("Isencao do ICMS conforme Item 42, Inciso I da tabela II do anexo I do RICMS/SE, Decreto "
                           "21.400/2002.") + kPisCofins925)},
      {"DEFENSIVOS", "BA", false, "20", fixo(kReduzida40BA + kPisCofins925)},
      {"DEFENSIVOS", "BA", true, "40", fixo(kIsentoBA + kPisCofins925)},
      {"SEMENTES", "SE", false, "20",
       [](const TItemNF&, const ContextoAgropecuario& c) {
         // Here the context's rule picks the text; the item found plays no part.
         return c.regraSementes70
                    ? QStringLiteral("Reducao de base de calculo do ICMS P/ 70%, Anexo II Item 6 Inciso II, Nota 1; Convenio ICMS 100/97")
                    : QStringLiteral("REDUCAO NA BASE DE CALCULO EM 40% CONFORME ITEM 7, INCISO V, NOTA 1 E 2 DO ANEXO II DO "
                                     "RICMS/SE. PIS e COFINS Reduzidos a Alíquota 0% Conf. artigo 1, DA Lei 10.485/2002 INCISO II.");
       }},
      {"SEMENTES", "SE", true, "40",
       [](const TItemNF& i, const ContextoAgropecuario&) {
         // The flag of the first matching item decides the text for the whole family.
         return i._calcularIcmsDesonerado
                    ? QStringLiteral("MERCADORIA ISENTA, CONFORME ITEM 42, INCISO XIX, VI, V, NOTA 6, 7 E 8 DA TABELA II DO "
                                     "RICMS/SE ATE 31.12.2025 CONV. 100/97. PIS e COFINS Reduzidos a Alíquota 0% Conf. "
                                     "artigo 1, DA Lei 10.485/2002 INCISO II.")
                    : QStringLiteral("ICMS Isento, Conf. Item 42, inciso V, da Tabela II do Anexo I do RICMS/SE. Pis e Cofins "
                                     "Reduzidos a Alíquota 0% Conforme , artigo 1º, DA Lei nº 10.925/2004");
       }},
      {"SEMENTES", "BA", false, "20", fixo(kReduzida40BA + kPisCofins925)},
      {"SEMENTES", "BA", true, "40",
       [](const TItemNF& i, const ContextoAgropecuario&) {
         const QString t = kIsentoBA + QStringLiteral(" Pis e Cofins Reduzidos a Alíquota 0% Conforme , artigo 1º, DA Lei nº 10.925/2004");
         // Both cases share the wording; only the final period differs.
         return i._calcularIcmsDesonerado ? t : t + QLatin1Char('.');
       }},
      {"FARELOS", "", false, "20",
       fixo(QStringLiteral(" REDUCAO DO ICMS EM 40% CONFORME ITEM 7 INCISO VI ANEXO II DO RICMS/SE DECRETO 21.400/2002."))},
      {"FARELOS", "", true, "40",
       fixo(QStringLiteral(" MERCADORIA ISENTA CONF. ITEM 42 INCISO VI TAB. II DO ANEXO I RICMS/SE DECRETO 21.400/2002."))},
      {"RACAO ANIMAL", "", false, "20",
       fixo(QStringLiteral(" REDUCAO DO ICMS P/ 40% CONFORME ITEM 7, INCISO III ANEXO II DO RICMS/SE DECRETO 21.400/2002."))},
      {"RACAO ANIMAL", "", true, "40",
       fixo(QStringLiteral(" MERCADORIA ISENTA CONFORME ITEM 42, INCISO III TAB. II DO ANEXO I RICMS/SE DECRETO 21.400/2002."))},
      {"FERTILIZANTES", "SE", true, "20",
       fixo(QStringLiteral("Base de Cálculo ICMS Reduzida em 23,53% Conforme Artigo 39 Item 32, DO ANEXO II DO RICMS/SE, "
                           "DECRETO 21.400/2002.") + kPisCofins925)},
      {"FERTILIZANTES", "SE", false, "20",
       [](const TItemNF&, const ContextoAgropecuario& c) {
         // The parentheses close the choice first, so the PIS/COFINS sentence is appended to
         // whichever text was picked.
         return (c.regraAgropecuaria
                     ? QStringLiteral("Base de Cálculo ICMS Reduzida em 48,33%, conforme Item 42 Anexo II Inciso I e II DO "
                                      "RICMS/SE e Convenio 100/97.")
                     : QStringLiteral("Base de Cálculo ICMS Reduzida em 70% Conf. Artigo 39 Item 6, INCISO III, DO ANEXO II "
                                      "DO RICMS/SE, DECRETO 21.400/2002.")) +
                kPisCofins925 + QLatin1Char('.');
       }},
      {"FERTILIZANTES", "BA", true, "20",
       fixo(QStringLiteral("Base de Cálculo ICMS Reduzida em 22,22%, Conf. Artigo 268, inciso LIII, do RICMS/BA.") + kPisCofins925)},
      {"FERTILIZANTES", "BA", false, "20",
       fixo(QStringLiteral("Base de Cálculo ICMS Reduzida em 70%, Conf. Artigo 266, inciso III, do RICMS/BA.") + kPisCofins925)},
      {"IMPLEMENTOS AGRICOLA", "", false, "20",
       fixo(QStringLiteral("Base de calculo reduzida em 58,3334% do ICMS conforme Item 5, subItem 13.4 do Anexo II do RICMS/SE "
                           "(Implementos Agricolas). PIS e COFINS Reduzidos a Alíquota 0% Conf. artigo 1, DA Lei 10.485/2002."))},
      {"IMPLEMENTOS AGRICOLA", "", true, "20",
       fixo(QStringLiteral("Base de calculo reduzida em 31,1112% do ICMS conforme Item 5, subItem 13.4 do Anexo II do RICMS/SE "
                           "(Implementos Agricolas).") + kPisCofins925 + QLatin1Char('.'))},
      {"SILOS BOLSA", "", false, "20",
       fixo(QStringLiteral("Reducao P/ 58,3334% do ICMS conforme Item 5, subItem 2.1 do Anexo II do RICMS/SE, Decreto 21.400/2002."))},
      {"SILOS BOLSA", "", true, "20",
       fixo(QStringLiteral("Reducao P/ 31,1112% do ICMS conforme Item 5, subItem 2.1 do Anexo II do RICMS/SE, Decreto 21.400/2002."))},
      {"TRITURADOR", "", false, "20",
       [](const TItemNF& i, const ContextoAgropecuario&) {
         // This NCM has its own reduction, 73,3334% against 58,3334% for the rest of the family.
         // The first matching item decides.
         return i._NCM == QLatin1String("84243010")
                    ? QStringLiteral("Reducao P/ 73,3334% do ICMS, conforme Item 4, subitem 20.2 do Anexo II DO RICMS/SE. Decreto 21.400/2002")
                    : QStringLiteral("Reducao P/ 58,3334% do ICMS conforme Item 5, subItem 16.1 do Anexo II do RICMS/SE. Decreto 21.400/2002");
       }},
      {"TRITURADOR", "", true, "20",
       [](const TItemNF& i, const ContextoAgropecuario&) {
         // Same split by NCM for a sale within the state: 48,89% against 31,1112%.
         return i._NCM == QLatin1String("84243010")
                    ? QStringLiteral("Reducao P/ 48,89% do ICMS, conforme Item 4, subitem 20.2 do Anexo II DO RICMS/SE. Decreto 21.400/2002.")
                    : QStringLiteral("Reducao P/ 31,1112% do ICMS conforme Item 5, subItem 16.1 do Anexo II do RICMS/SE. Decreto 21.400/2002.");
       }},
  };
  return r;
}

// Only group names in this list are looked up, so a family added to regras() must be added here
// too. The comparison is exact, upper case included.
const char* const kFamilias[] = {"FERTILIZANTES", "FARELOS",     "RACAO ANIMAL",         "DEFENSIVOS",
                                 "SEMENTES",      "SILOS BOLSA", "IMPLEMENTOS AGRICOLA", "TRITURADOR"};

// The family's text: the first product item of the family with the CST the store's case asks for.
QString textoDaFamilia(const QString& familia, const Lista<TItemNF>& itens, const ContextoAgropecuario& c) {
  for (const RegraFamilia& r : regras()) {
    if (familia != QLatin1String(r.familia) || r.mesmoEstado != c.mesmoEstado()) continue;
    // An empty `loja` starts with the terminating zero, which makes the condition false, so the
    // row serves any store.
    if (*r.loja && c.ufLoja != QLatin1String(r.loja)) continue;
    for (const auto& i : itens)
      if (i && i->_isProduto && i->_nomeGrupo == familia && cst(*i) == QLatin1String(r.cst)) return r.texto(*i, c);
    // The row fits but no product has its CST. Searching on is pointless, as no other row covers
    // the same combination.
    return QString();
  }
  // No row for this case, for instance DEFENSIVOS in a store outside SE and BA.
  return QString();
}

}  // namespace

// Builds the line with the gross value of the exempt goods, the ICMS deducted and the net value,
// or returns an empty text when no item calls for it or the sum is not positive.
QString textoMercadoriasIsentas(const Lista<TItemNF>& itens, const ContextoAgropecuario& c) {
  const bool mesmo = c.mesmoEstado();
  // Tells whether the line is wanted at all. One qualifying item is enough, and `soma` is gathered
  // independently of it, from the items with CST 40.
  bool marcada = false;
  double soma = 0;
  for (const auto& i : itens) {
    if (!i) continue;
    const int n = cst(*i).toInt();
    const bool equipamento = i->_nomeGrupo.toUpper() == QLatin1String("EQUIP. AGRICOLA");
    // Three ways to qualify: CST 40 within the state under regraIsentas; a buyer in BA with FCI
    // code "1"; or CST 20 or 40 within the state for a buyer type starting with "PF", again under
    // regraIsentas. The first two leave out the EQUIP. AGRICOLA group, the third does not.
    if ((c.regraIsentas && mesmo && n == 40 && !equipamento) ||
        (c.ufDestinatario == QLatin1String("BA") && i->_codigoFCI == QLatin1String("1") && !equipamento) ||
        (c.regraIsentas && (n == 20 || n == 40) && mesmo && c.tipoDestinatario.startsWith(QLatin1String("PF"))))
      marcada = true;
    if (cst(*i) == QLatin1String("40")) soma += i->_precoTotal.toDouble();
  }
  const double taxa = c.aliquotaInterna;
  // Rates up to 18 share the fixed divisor 0.82; above that it follows the rate, rounded to four
  // decimals, so 20 gives 0.8.
  const double fator = taxa <= 18 ? 0.82 : std::round((100 - taxa) / 100 * 10000) / 10000;
  // The sum is taken as net of tax and grossed up: 820 at 18% gives 820 / 0.82 = 1000, then 180 of
  // ICMS and 820 net.
  const double bruto = soma / fator;
  const double icms = bruto * taxa / 100;
  if (!marcada || bruto <= 0) return QString();
  // The rate is printed without trailing zeros and with a decimal comma: 18 comes out as "18",
  // 20.5 as "20,5".
  return QStringLiteral(" Valor das Mercadorias Isentas R$ ") + dinheiro(bruto) + QStringLiteral(" Icms deduzido ") +
         QString::number(taxa, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral("% R$ ") +
         dinheiro(icms) + QStringLiteral(" Vl Liquido R$ ") + dinheiro(bruto - icms);
}

QStringList textosAgropecuarios(const Lista<TItemNF>& itens, const ContextoAgropecuario& c) {
  // Worked out once before the loop, since it depends on the whole list and not on the item at
  // hand.
  const QString isentas = textoMercadoriasIsentas(itens, c);
  QStringList linhas;
  bool implementos = false, isencaoBA = false, seringa = false, cst40 = false;
  QStringList familiasVistas;
  for (const auto& i : itens) {
    if (!i || !i->_isProduto) continue;
    const QString familia = i->_nomeGrupo;
    const QString c2 = cst(*i);
    // Comes in addition to the family's own text, which the loop over kFamilias adds further down.
    if (!implementos && c2 == QLatin1String("20") && familia == QLatin1String("IMPLEMENTOS AGRICOLA")) {
      implementos = true;
      linhas << QStringLiteral(" Base de cálculo reduzida conforme RICMS/SE anexo II item 5");
    }
    if (!isencaoBA && c.regraIsencaoBA && c.ufDestinatario == QLatin1String("BA") && i->_codigoGrupo == 1 &&
        c2 == QLatin1String("40")) {
      isencaoBA = true;
      linhas << QStringLiteral(" Mercadoria isenta conforme Anexo I tabela II item 40 nota 4 do RICMS. Decreto 29.355/2013.");
    }
    for (const char* f : kFamilias)
      if (familia == QLatin1String(f) && !familiasVistas.contains(familia)) {
        // Marked as seen even if the text comes back empty: the lookup covers all items, so
        // repeating it for the next one would give the same answer.
        familiasVistas << familia;
        linhas << textoDaFamilia(familia, itens, c);
      }
    if (c.mesmoEstado()) {
      if (!seringa && familia == QLatin1String("SERINGA DESCARTAVEL")) {
        seringa = true;
        // The first syringe triggers the line, whatever its CST, but only the family's products
        // with CST 20 enter the sum.
        double soma = 0;
        for (const auto& s : itens)
          if (s && s->_isProduto && s->_nomeGrupo == familia && cst(*s) == QLatin1String("20")) soma += s->_precoTotal.toDouble();
        linhas << QStringLiteral(" Outros / Substituiçao R$ ") + dinheiro(soma);
      }
      if (!cst40 && c2 == QLatin1String("40")) {
        // Set before `isentas` is tested, as that text does not change during the loop. The value
        // line and its legal basis go in together or not at all.
        cst40 = true;
        if (!isentas.isEmpty())
          linhas << isentas
                 << (c.regraArtigo20 ? QStringLiteral(" Isento de ICMS conforme art. 20 do RICMS")
                                     : QStringLiteral(" Anexo I Tabela II item 2 do RICMS"));
      }
    }
    // Depends on the CST and NCM alone, so it applies outside the state as well, and it has no
    // flag: each matching product adds the line.
    if (c2 == QLatin1String("20") && i->_NCM == QLatin1String("39251000"))
      linhas << QStringLiteral(" Redução do ICMS conforme Item 5, subitem 2.1, do Anexo II do RICMS/SE");
  }
  return linhas;
}
