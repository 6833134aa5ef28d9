/*
 * Turns the det elements of a parsed note into ItemDoXml values. lerItens walks them in document
 * order and hands the ICMS group to lerIcms, which first settles the tax code and only then looks
 * up which values that code carries. PIS and COFINS go through one template, lerContribuicao,
 * which tries the variant names in order and throws RecusaXml when none is there. Missing elements
 * read as blank text or absent numbers, so the helpers need few checks of their own.
 */
#include "documents/restore/LeituraXmlItens.h"

#include <libxml/tree.h>

#include "documents/restore/LeituraXmlNota.h"
#include "documents/restore/NosDoXml.h"

namespace restauracao {

namespace {

// Searched in this order; the first found gives the tax code.
const char* const kGruposCST[] = {"ICMS00", "ICMS10", "ICMS20", "ICMS30", "ICMS40", "ICMS41",
                                  "ICMS50", "ICMS51", "ICMS60", "ICMS70", "ICMS90"};
const char* const kGruposCSOSN[] = {"ICMSSN101", "ICMSSN102", "ICMSSN103", "ICMSSN201", "ICMSSN202",
                                    "ICMSSN203", "ICMSSN300", "ICMSSN400", "ICMSSN500", "ICMSSN900"};

// Which values each CST's group gives the item; any other CST keeps its ICMS values at 0.
const struct {
  const char* cst;
  const char* grupo;
  bool proprio, st, retido;
} kValoresIcms[] = {
    {"00", "ICMS00", true, false, false},
    {"10", "ICMS10", true, true, false},
    {"60", "ICMS60", false, false, true},
};

// A contribution by quantity (PISQtde, COFINSQtde) is none of these: the restore refuses the file.
const char* const kGruposPIS[] = {"PISOutr", "PISAliq", "PISNT"};
const char* const kGruposCOFINS[] = {"COFINSOutr", "COFINSAliq", "COFINSNT"};

// Whitespace between tags is a text node in libxml2, so the loop passes over anything that is not
// an element.
TNoXml primeiroFilho(const TNoXml& no) {
  if (!no.Existe()) return {};
  for (xmlNode* f = no.Ptr()->children; f; f = f->next)
    if (f->type == XML_ELEMENT_NODE) return TNoXml(f);
  return {};
}

template <std::size_t N>
TNoXml primeiroDe(const TNoXml& pai, const char* const (&nomes)[N]) {
  for (const char* nome : nomes)
    if (TNoXml g = filho(pai, nome); g.Existe()) return g;
  return {};
}

// Origin digit plus code: orig 0 with CST 60 gives "060", with CSOSN 102 gives "0102". A group in
// neither list is read through the first child; without one the code comes out empty.
QString codigoTributacao(const TNoXml& icms) {
  if (TNoXml g = primeiroDe(icms, kGruposCST); g.Existe()) return texto(g, "orig") + texto(g, "CST");
  if (TNoXml g = primeiroDe(icms, kGruposCSOSN); g.Existe()) return texto(g, "orig") + texto(g, "CSOSN");
  const TNoXml g = primeiroFilho(icms);
  return texto(g, "orig") + texto(g, "CST");
}

void lerIcms(ItemDoXml& item, const TNoXml& icms) {
  item.codigoTributacao = codigoTributacao(icms);
  // Three CSOSN digits after the origin make four characters; a CST makes three.
  if (item.codigoTributacao.size() == 4) return;  // Simples Nacional: the note carries no ICMS of its own
  const QString cst = item.codigoTributacao.mid(1, 2);
  // A CST without a row, 40 for example, runs through the loop and leaves the optionals absent and
  // buscarCEST false.
  for (const auto& v : kValoresIcms) {
    if (cst != QLatin1String(v.cst)) continue;
    const TNoXml g = filho(icms, v.grupo);
    if (v.retido) {
      // ICMS60 may come without the retained values; then the item asks for no CEST either.
      if (texto(g, "vBCSTRet").isEmpty()) return;
      item.vBCSTRet = numero(g, "vBCSTRet");
      item.pST = numero(g, "pST");
      item.vICMSSTRet = numero(g, "vICMSSTRet");
      item.buscarCEST = true;
      return;
    }
    // The group is looked up by the name tied to the CST, so a code read from a group of another
    // name finds nothing here and the item keeps no values.
    if (texto(g, "orig").isEmpty()) return;
    item.modBC = inteiro(g, "modBC");
    item.vBC = numero(g, "vBC");
    item.pICMS = numero(g, "pICMS");
    item.vICMS = numero(g, "vICMS");
    if (!v.st) return;
    item.modBCST = inteiro(g, "modBCST");
    item.pMVAST = numero(g, "pMVAST");
    item.vBCST = numero(g, "vBCST");
    item.pICMSST = numero(g, "pICMSST");
    item.vICMSST = numero(g, "vICMSST");
    item.buscarCEST = cst == QLatin1String("10");
    return;
  }
}

template <std::size_t N>
ItemDoXml::Contribuicao lerContribuicao(const TNoXml& grupo, const char* const (&variantes)[N], const char* valor,
                                        const char* nome, bool nfce) {
  // An NFC-e leaves the whole group out when the item's contribution is zero.
  if (nfce && !grupo.Existe()) return {QString(), 0.0, 0.0, 0.0, false};
  const TNoXml g = primeiroDe(grupo, variantes);
  // Reached for an NF-e without the group, and for either model when the group holds a variant
  // outside the list.
  if (!g.Existe()) throw RecusaXml(std::string("item sem grupo ") + nome + " conhecido");
  // informada is not listed and keeps its default, true.
  return {texto(g, "CST"), numero(g, "qBCProd"), numero(g, "vAliqProd"), numero(g, valor)};
}

std::optional<LoteDoXml> lerLote(const TNoXml& prod) {
  const TNoXml rastro = filho(prod, "rastro");
  if (texto(rastro, "nLote").isEmpty()) return std::nullopt;
  return LoteDoXml{texto(rastro, "nLote"), numero(rastro, "qLote").value_or(0), data(texto(rastro, "dFab")),
                   data(texto(rastro, "dVal"))};
}

}  // namespace

std::vector<ItemDoXml> lerItens(const TNoXml& infNFe, bool nfce) {
  std::vector<ItemDoXml> itens;
  for (const TNoXml& det : infNFe.Filhos(QStringLiteral("det"))) {
    const TNoXml prod = filho(det, "prod");
    ItemDoXml item;
    item.cProd = texto(prod, "cProd").trimmed();
    if (item.cProd.isEmpty()) break;
    item.xProd = texto(prod, "xProd");
    item.uCom = texto(prod, "uCom");
    item.qCom = texto(prod, "qCom");
    item.vUnCom = texto(prod, "vUnCom");
    item.vDesc = numero(prod, "vDesc").value_or(0);
    item.CFOP = texto(prod, "CFOP");
    item.NCM = texto(prod, "NCM");
    item.lote = lerLote(prod);
    const TNoXml imposto = filho(det, "imposto");
    lerIcms(item, filho(imposto, "ICMS"));
    item.pis = lerContribuicao(filho(imposto, "PIS"), kGruposPIS, "vPIS", "PIS", nfce);
    item.cofins = lerContribuicao(filho(imposto, "COFINS"), kGruposCOFINS, "vCOFINS", "COFINS", nfce);
    itens.push_back(std::move(item));
  }
  return itens;
}

}  // namespace restauracao
