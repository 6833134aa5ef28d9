/*
 * Writes a fixed sample NF-e through the generator, varying only with the number of items asked
 * for. The generator's options are set first, then groups are opened and closed strictly in
 * nesting order, a leading slash marking the close. Identification comes first, then the two
 * parties, the items and the closing blocks. Everything goes into the generator passed in, and the
 * caller takes the finished text from there. Values derive from constants and the item number
 * alone, so two calls with the same count ask for the same document.
 */
#include "bench/dfe_xml/DocumentoNFe.h"

#include <QDateTime>

namespace {

// Serves both parties: `grupo` gives the tag and `id` the code of the outer group, while the inner
// fields keep their C codes even when the party is dest. Apart from the tax number and the name,
// both parties get the same data.
void parte(TGerador &g, const char *grupo, const char *id, const QString &cnpj, const QString &razao)
{
    const QString nome = QLatin1String(grupo);
    // The address tag is built from the party tag with its first letter raised: "emit" gives
    // "enderEmit" and "dest" gives "enderDest". The reading benchmark asks for exactly these
    // names.
    const QString ender = QStringLiteral("ender") + nome.left(1).toUpper() + nome.mid(1);
    g.wGrupo(nome, QLatin1String(id));
    // Receives 14 digits for emit and 11 for dest, so one document covers both kinds of tax
    // number.
    g.wCampoCNPJCPF(QStringLiteral("C02"), QStringLiteral("C02a"), cnpj);
    g.wCampo(tcStr, QStringLiteral("C03"), QStringLiteral("xNome"), 2, 60, 1, razao, QStringLiteral("Razão Social ou Nome"));
    g.wGrupo(ender, QStringLiteral("C05"));
    g.wCampo(tcStr, QStringLiteral("C06"), QStringLiteral("xLgr"), 2, 60, 1, QStringLiteral("Rua das Palmeiras"), QStringLiteral("Logradouro"));
    g.wCampo(tcStr, QStringLiteral("C07"), QStringLiteral("nro"), 1, 60, 1, QStringLiteral("1234"), QStringLiteral("Número"));
    g.wCampo(tcStr, QStringLiteral("C09"), QStringLiteral("xBairro"), 2, 60, 1, QStringLiteral("Centro"), QStringLiteral("Bairro"));
    g.wCampo(tcInt, QStringLiteral("C10"), QStringLiteral("cMun"), 7, 7, 1, 3550308, QStringLiteral("Código do município"));
    g.wCampo(tcStr, QStringLiteral("C11"), QStringLiteral("xMun"), 2, 60, 1, QStringLiteral("São Paulo"), QStringLiteral("Nome do município"));
    g.wCampo(tcStr, QStringLiteral("C12"), QStringLiteral("UF"), 2, 2, 1, QStringLiteral("SP"), QStringLiteral("Sigla da UF"));
    g.wCampo(tcStr, QStringLiteral("C13"), QStringLiteral("CEP"), 8, 8, 0, QStringLiteral("01001000"), QStringLiteral("CEP"));
    g.wCampo(tcInt, QStringLiteral("C14"), QStringLiteral("cPais"), 4, 4, 0, 1058, QStringLiteral("Código do país"));
    g.wCampo(tcStr, QStringLiteral("C15"), QStringLiteral("xPais"), 1, 60, 0, QStringLiteral("BRASIL"), QStringLiteral("Nome do país"));
    // The address has to close here, because IE belongs to the party itself and not to its
    // address.
    g.wGrupo(QLatin1Char('/') + ender);
    g.wCampo(tcStr, QStringLiteral("C17"), QStringLiteral("IE"), 2, 14, 1, QStringLiteral("110042490114"), QStringLiteral("Inscrição Estadual"));
    g.wGrupo(QLatin1Char('/') + nome);
}

// Writes one det group. The product and the taxes are siblings inside it, and each tax has its own
// group with a further one inside, which is the nesting the reader walks with levels 1 to 4.
void item(TGerador &g, int n)
{
    // Quantity cycles through 1 to 7 and price through 10.25 to 22.25, so a pair repeats only
    // after 91 items. Item 1 has q = 2 and v = 11.25, a product of 22.50; item 990 has q = 4 and v
    // = 12.25, a product of 49.00.
    const double q = 1 + n % 7, v = 10.25 + n % 13;
    // The attribute is part of the group name here, yet the group is closed by the bare "/det".
    // Numbers must be distinct, as the reader looks an item up by this exact opening text.
    g.wGrupo(QStringLiteral("det nItem=\"%1\"").arg(n), QStringLiteral("H01"));
    g.wGrupo(QStringLiteral("prod"), QStringLiteral("I01"));
    g.wCampo(tcStr, QStringLiteral("I02"), QStringLiteral("cProd"), 1, 60, 1, QStringLiteral("PROD-%1").arg(n), QStringLiteral("Código do produto"));
    g.wCampo(tcStr, QStringLiteral("I03"), QStringLiteral("cEAN"), 0, 14, 1, QStringLiteral("SEM GTIN"), QStringLiteral("GTIN"));
    // The raw ampersand is deliberate content: XML text cannot hold it unescaped, so it is passed
    // as a plain character and not as an entity.
    g.wCampo(tcStr, QStringLiteral("I04"), QStringLiteral("xProd"), 1, 120, 1, QStringLiteral("Produto de teste número %1 & cia").arg(n), QStringLiteral("Descrição"));
    g.wCampo(tcStr, QStringLiteral("I05"), QStringLiteral("NCM"), 2, 8, 1, QStringLiteral("22030000"), QStringLiteral("NCM"));
    g.wCampo(tcInt, QStringLiteral("I08"), QStringLiteral("CFOP"), 4, 4, 1, 5102, QStringLiteral("CFOP"));
    g.wCampo(tcStr, QStringLiteral("I09"), QStringLiteral("uCom"), 1, 6, 1, QStringLiteral("UN"), QStringLiteral("Unidade comercial"));
    g.wCampo(tcDe4, QStringLiteral("I10"), QStringLiteral("qCom"), 1, 15, 1, q, QStringLiteral("Quantidade comercial"));
    g.wCampo(tcDe10, QStringLiteral("I10a"), QStringLiteral("vUnCom"), 1, 21, 1, v, QStringLiteral("Valor unitário"));
    // The price is a multiple of 0.25 and the quantity a whole number, so the product is exact in
    // a double and has at most two decimals, such as 3 * 12.25 = 36.75.
    g.wCampo(tcDe2, QStringLiteral("I11"), QStringLiteral("vProd"), 1, 15, 1, q * v, QStringLiteral("Valor total bruto"));
    g.wCampo(tcStr, QStringLiteral("I12"), QStringLiteral("cEANTrib"), 0, 14, 1, QStringLiteral("SEM GTIN"), QStringLiteral("GTIN tributável"));
    g.wCampo(tcStr, QStringLiteral("I13"), QStringLiteral("uTrib"), 1, 6, 1, QStringLiteral("UN"), QStringLiteral("Unidade tributável"));
    g.wCampo(tcDe4, QStringLiteral("I14"), QStringLiteral("qTrib"), 1, 15, 1, q, QStringLiteral("Quantidade tributável"));
    g.wCampo(tcDe10, QStringLiteral("I14a"), QStringLiteral("vUnTrib"), 1, 21, 1, v, QStringLiteral("Valor unitário tributável"));
    g.wCampo(tcDe2, QStringLiteral("I17"), QStringLiteral("vDesc"), 1, 15, 0, 0.0, QStringLiteral("Desconto"));
    g.wCampo(tcInt, QStringLiteral("I17b"), QStringLiteral("indTot"), 1, 1, 1, 1, QStringLiteral("Indicador de total"));
    g.wGrupo(QStringLiteral("/prod"));
    // CST and vBC occur under ICMS, PIS and COFINS alike, so a reader has to select the tax group
    // before it asks for either.
    g.wGrupo(QStringLiteral("imposto"), QStringLiteral("M01"));
    g.wGrupo(QStringLiteral("ICMS"), QStringLiteral("N01"));
    g.wGrupo(QStringLiteral("ICMS00"), QStringLiteral("N02"));
    g.wCampo(tcInt, QStringLiteral("N11"), QStringLiteral("orig"), 1, 1, 1, 0, QStringLiteral("Origem"));
    g.wCampo(tcStr, QStringLiteral("N12"), QStringLiteral("CST"), 2, 2, 1, QStringLiteral("00"), QStringLiteral("CST"));
    g.wCampo(tcInt, QStringLiteral("N13"), QStringLiteral("modBC"), 1, 1, 1, 3, QStringLiteral("Modalidade da BC"));
    g.wCampo(tcDe2, QStringLiteral("N15"), QStringLiteral("vBC"), 1, 15, 1, q * v, QStringLiteral("Base de cálculo"));
    g.wCampo(tcDe4, QStringLiteral("N16"), QStringLiteral("pICMS"), 1, 7, 1, 18.0, QStringLiteral("Alíquota"));
    // The factor repeats the 18.0 written as pICMS, and the two must change together. The product
    // is passed unrounded: item 1 gives 4.05, but item 91, with q = 1 and v = 10.25, gives 1.845.
    g.wCampo(tcDe2, QStringLiteral("N17"), QStringLiteral("vICMS"), 1, 15, 1, q * v * 0.18, QStringLiteral("Valor do ICMS"));
    g.wGrupo(QStringLiteral("/ICMS00"));
    g.wGrupo(QStringLiteral("/ICMS"));
    g.wGrupo(QStringLiteral("PIS"), QStringLiteral("Q01"));
    g.wGrupo(QStringLiteral("PISAliq"), QStringLiteral("Q02"));
    g.wCampo(tcStr, QStringLiteral("Q06"), QStringLiteral("CST"), 2, 2, 1, QStringLiteral("01"), QStringLiteral("CST"));
    g.wCampo(tcDe2, QStringLiteral("Q07"), QStringLiteral("vBC"), 1, 15, 1, q * v, QStringLiteral("Base de cálculo"));
    g.wCampo(tcDe4, QStringLiteral("Q08"), QStringLiteral("pPIS"), 1, 7, 1, 1.65, QStringLiteral("Alíquota"));
    // 0.0165 is the 1.65 percent above as a fraction; item 1 gives 22.50 * 0.0165 = 0.37125, again
    // left unrounded for the generator.
    g.wCampo(tcDe2, QStringLiteral("Q09"), QStringLiteral("vPIS"), 1, 15, 1, q * v * 0.0165, QStringLiteral("Valor do PIS"));
    g.wGrupo(QStringLiteral("/PISAliq"));
    g.wGrupo(QStringLiteral("/PIS"));
    g.wGrupo(QStringLiteral("COFINS"), QStringLiteral("S01"));
    g.wGrupo(QStringLiteral("COFINSAliq"), QStringLiteral("S02"));
    g.wCampo(tcStr, QStringLiteral("S06"), QStringLiteral("CST"), 2, 2, 1, QStringLiteral("01"), QStringLiteral("CST"));
    g.wCampo(tcDe2, QStringLiteral("S07"), QStringLiteral("vBC"), 1, 15, 1, q * v, QStringLiteral("Base de cálculo"));
    g.wCampo(tcDe4, QStringLiteral("S08"), QStringLiteral("pCOFINS"), 1, 7, 1, 7.6, QStringLiteral("Alíquota"));
    // Same pairing with the 7.6 above: item 1 gives 22.50 * 0.076 = 1.71.
    g.wCampo(tcDe2, QStringLiteral("S11"), QStringLiteral("vCOFINS"), 1, 15, 1, q * v * 0.076, QStringLiteral("Valor do COFINS"));
    g.wGrupo(QStringLiteral("/COFINSAliq"));
    g.wGrupo(QStringLiteral("/COFINS"));
    g.wGrupo(QStringLiteral("/imposto"));
    g.wGrupo(QStringLiteral("/det"));
}

}  // namespace

// A count of zero or less writes no det group, while the parties, totals and payment are still
// written.
void EscreverNFe(TGerador &g, int itens)
{
    // A fixed moment keeps the text the same from run to run. It is local time and is formatted as
    // local time, so the machine's zone does not shift the hour.
    const QDateTime emissao(QDate(2024, 3, 15), QTime(10, 20, 30), Qt::LocalTime);
    // Two of these entries are the opening words of the outer groups written just below, "NFe
    // xmlns" and "infNFe versao". Rewording those groups means rewording the entries, and the list
    // has to be in place before the first group opens.
    g.IgnorarTagNivel = QStringLiteral("|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|");
    g.Opcoes.QuebraLinha = QStringLiteral(";");
    g.wGrupo(QStringLiteral("NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\""));
    // The 44 digits after "NFe" repeat fields written below: 35 is cUF, 2403 the year and month,
    // then the issuer's 14 digits, 55 mod, 001 serie, 000000001 nNF, 1 tpEmis, 00000001 cNF and 0
    // cDV. Nothing derives one from the other, so a change to such a field must be made here too.
    g.wGrupo(QStringLiteral("infNFe versao=\"4.00\" Id=\"NFe35240311222333000181550010000000011000000010\""), QStringLiteral("A01"));
    g.wGrupo(QStringLiteral("ide"), QStringLiteral("B01"));
    g.wCampo(tcInt, QStringLiteral("B02"), QStringLiteral("cUF"), 2, 2, 1, 35, QStringLiteral("Código da UF"));
    g.wCampo(tcStr, QStringLiteral("B03"), QStringLiteral("cNF"), 8, 8, 1, QStringLiteral("00000001"), QStringLiteral("Código numérico"));
    g.wCampo(tcStr, QStringLiteral("B04"), QStringLiteral("natOp"), 1, 60, 1, QStringLiteral("VENDA DE MERCADORIA"), QStringLiteral("Natureza da operação"));
    g.wCampo(tcInt, QStringLiteral("B06"), QStringLiteral("mod"), 2, 2, 1, 55, QStringLiteral("Modelo"));
    g.wCampo(tcInt, QStringLiteral("B07"), QStringLiteral("serie"), 1, 3, 1, 1, QStringLiteral("Série"));
    g.wCampo(tcInt, QStringLiteral("B08"), QStringLiteral("nNF"), 1, 9, 1, 1, QStringLiteral("Número"));
    // The offset is appended as text, giving "2024-03-15T10:20:30-03:00": 19 characters plus 6,
    // which is the 25 passed as both limits.
    g.wCampo(tcStr, QStringLiteral("B09"), QStringLiteral("dhEmi"), 25, 25, 1, emissao.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QStringLiteral("-03:00"), QStringLiteral("Emissão"));
    g.wCampo(tcInt, QStringLiteral("B11"), QStringLiteral("tpNF"), 1, 1, 1, 1, QStringLiteral("Tipo"));
    g.wCampo(tcInt, QStringLiteral("B11a"), QStringLiteral("idDest"), 1, 1, 1, 1, QStringLiteral("Destino"));
    g.wCampo(tcInt, QStringLiteral("B12"), QStringLiteral("cMunFG"), 7, 7, 1, 3550308, QStringLiteral("Município do fato gerador"));
    g.wCampo(tcInt, QStringLiteral("B21"), QStringLiteral("tpImp"), 1, 1, 1, 1, QStringLiteral("Impressão"));
    g.wCampo(tcInt, QStringLiteral("B22"), QStringLiteral("tpEmis"), 1, 1, 1, 1, QStringLiteral("Emissão"));
    g.wCampo(tcInt, QStringLiteral("B23"), QStringLiteral("cDV"), 1, 1, 1, 0, QStringLiteral("Dígito"));
    g.wCampo(tcInt, QStringLiteral("B24"), QStringLiteral("tpAmb"), 1, 1, 1, 2, QStringLiteral("Ambiente"));
    g.wCampo(tcInt, QStringLiteral("B25"), QStringLiteral("finNFe"), 1, 1, 1, 1, QStringLiteral("Finalidade"));
    g.wCampo(tcStr, QStringLiteral("B29"), QStringLiteral("verProc"), 1, 20, 1, QStringLiteral("Quelvar 1.0"), QStringLiteral("Versão do processo"));
    g.wGrupo(QStringLiteral("/ide"));
    parte(g, "emit", "C01", QStringLiteral("11222333000181"), QStringLiteral("Loja Exemplo Ltda"));
    parte(g, "dest", "E01", QStringLiteral("11144477735"), QStringLiteral("Cliente Exemplo"));
    // Numbering starts at 1 because n becomes the nItem attribute.
    for (int n = 1; n <= itens; ++n)
        item(g, n);
    g.wGrupo(QStringLiteral("total"), QStringLiteral("W01"));
    g.wGrupo(QStringLiteral("ICMSTot"), QStringLiteral("W02"));
    // All 19 totals get the same constant and the same code, and are not sums of the items. The
    // block has the right shape and size, but no arithmetic check against the items would hold.
    for (const char *campo : {"vBC", "vICMS", "vICMSDeson", "vFCP", "vBCST", "vST", "vFCPST", "vFCPSTRet", "vProd",
                              "vFrete", "vSeg", "vDesc", "vII", "vIPI", "vIPIDevol", "vPIS", "vCOFINS", "vOutro", "vNF"})
        g.wCampo(tcDe2, QStringLiteral("W03"), QLatin1String(campo), 1, 15, 1, 12345.67, QStringLiteral("Total"));
    g.wGrupo(QStringLiteral("/ICMSTot"));
    g.wGrupo(QStringLiteral("/total"));
    g.wGrupo(QStringLiteral("transp"), QStringLiteral("X01"));
    g.wCampo(tcInt, QStringLiteral("X02"), QStringLiteral("modFrete"), 1, 1, 1, 9, QStringLiteral("Modalidade do frete"));
    g.wGrupo(QStringLiteral("/transp"));
    g.wGrupo(QStringLiteral("pag"), QStringLiteral("YA01"));
    g.wGrupo(QStringLiteral("detPag"), QStringLiteral("YA01a"));
    g.wCampo(tcStr, QStringLiteral("YA02"), QStringLiteral("tPag"), 2, 2, 1, QStringLiteral("01"), QStringLiteral("Forma de pagamento"));
    g.wCampo(tcDe2, QStringLiteral("YA03"), QStringLiteral("vPag"), 1, 15, 1, 12345.67, QStringLiteral("Valor do pagamento"));
    g.wGrupo(QStringLiteral("/detPag"));
    g.wGrupo(QStringLiteral("/pag"));
    g.wGrupo(QStringLiteral("infAdic"), QStringLiteral("Z01"));
    // Holds a carriage return and line feed inside the value, so the text covers a field with a
    // line break.
    g.wCampo(tcStr, QStringLiteral("Z03"), QStringLiteral("infCpl"), 1, 5000, 0, QStringLiteral("Documento emitido para teste\r\nSegunda linha"), QStringLiteral("Informações"));
    g.wGrupo(QStringLiteral("/infAdic"));
    // The two outer groups were opened with attributes but close by their bare names, innermost
    // first.
    g.wGrupo(QStringLiteral("/infNFe"));
    g.wGrupo(QStringLiteral("/NFe"));
}
