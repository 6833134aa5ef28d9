// The distribution file read into its record, one case per rule: signed files changed one part at a
// time, and the files refused.
#include <gtest/gtest.h>

#include <functional>

#include "documents/restore/LeituraXmlNota.h"
#include "documents_restore/NotasRestauracao.h"

namespace {

using namespace notasrestauracao;
using restauracao::lerNotaDoXml;

// The company's CNPJ with punctuation, while the notes carry the bare digits 11222333000181, so
// each accepted case also proves that the two forms are matched.
const char kEmpresa[] = "11.222.333/0001-81";

// One row of the table: mudar edits a default Nota before it is signed, and conferir checks the
// record read back. The nome becomes part of the gtest name, so it must be unique and hold only
// letters, digits and underscores.
struct Caso {
  const char* nome;
  std::function<void(Nota&)> mudar;
  std::function<void(const NotaDoXml&)> conferir;
};

// gtest finds this overload by argument-dependent lookup and prints the case name; without it a
// failing case would be shown as the raw bytes of the struct.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

class LerXML : public ::testing::TestWithParam<Caso> {};

// The change is made before arquivo() signs the text, so a case may alter any part of the note and
// the signature still holds. The cases here are all files that must be read; refusals have their
// own suite below.
TEST_P(LerXML, RegraDeLeitura) {
  Nota n;
  GetParam().mudar(n);
  const NotaDoXml lida = lerNotaDoXml(n.arquivo(), QString::fromLatin1(kEmpresa));
  GetParam().conferir(lida);
}

// An item whose ICMS group is replaced whole, while product, PIS and COFINS keep their defaults,
// so a case differs from the plain note by that group alone.
Item comIcms(const QByteArray& grupo) {
  Item i;
  i.icms = grupo;
  return i;
}

// Each case starts from the default Nota: model 55, outgoing sale, one item of 10.00 taxed at CST
// 00, paid in cash. An empty mudar therefore checks the defaults themselves.
const Caso kCasos[] = {
    {"NFCe45Vira045", [](Nota& n) { n.modelo = "65"; },
     [](const NotaDoXml& l) {
       EXPECT_TRUE(l.nfce);
       // The number is padded with zeros to three digits for model 65 and to seven for model 55:
       // 45 gives 045 here and 0000045 in the next case.
       EXPECT_EQ(l.numero, "045");
       EXPECT_EQ(l.dataEmissaoTexto, "05/12/2026");
     }},
    {"NFe45Vira0000045ComChaveEProtocolo", [](Nota&) {},
     [](const NotaDoXml& l) {
       EXPECT_FALSE(l.nfce);
       EXPECT_EQ(l.numero, "0000045");
       EXPECT_EQ(l.chave.toLatin1(), chaveDe("55", "45"));
       EXPECT_EQ(l.protocolo, "135260000000045");
       EXPECT_FALSE(l.denegada());
       EXPECT_EQ(l.cpfDestinatario, "52998224725");
       // The two dates come from different tags, dhEmi on the 5th and dhSaiEnt on the 6th;
       // distinct days show that neither is copied from the other.
       EXPECT_EQ(std::tuple(l.emissao, l.saida), std::tuple(QDate(2026, 12, 5), QDate(2026, 12, 6)));
     }},
    {"NFCeSemProtocoloTemAChaveDoId", [](Nota& n) { n.modelo = "65", n.cStat.clear(); },
     [](const NotaDoXml& l) {
       // An empty cStat makes arquivo() return the bare NFe, with no chNFe to read, so the key can
       // come only from the Id attribute, less its NFe prefix.
       EXPECT_EQ(l.chave.toLatin1(), chaveDe("65", "45"));
       EXPECT_TRUE(l.protocolo.isEmpty());
     }},
    {"NFCeOffLine", [](Nota& n) { n.modelo = "65", n.tpEmis = "9"; }, [](const NotaDoXml& l) { EXPECT_EQ(l.tpEmis, 9); }},
    {"NFCeComClienteNoNome", [](Nota& n) { n.modelo = "65", n.dest = "<dest><xNome>12-JOAO</xNome></dest>"; },
     [](const NotaDoXml& l) {
       // The name is split at the hyphen: 12-JOAO gives customer code 12 and name JOAO. With no
       // dest at all, the next case expects code 1 and the final-consumer flag set.
       EXPECT_EQ(std::tuple(l.codigoCliente, l.nomeConsumidor, l.consumidorFinal), std::tuple(12, QString("JOAO"), false));
     }},
    {"NFCeSemDestinatarioEhConsumidorFinal", [](Nota& n) { n.modelo = "65", n.dest.clear(); },
     [](const NotaDoXml& l) { EXPECT_EQ(std::tuple(l.codigoCliente, l.consumidorFinal), std::tuple(1, true)); }},
    {"CompraDeEntrada", [](Nota& n) { n.tpNF = "0", n.natOp = "COMPRA PARA REVENDA"; },
     [](const NotaDoXml& l) { EXPECT_EQ(l.natureza, 9); }},
    {"VendaDeSaida", [](Nota&) {}, [](const NotaDoXml& l) { EXPECT_EQ(l.natureza, 0); }},
    {"VendaDeEntradaCaiNaRemessa", [](Nota& n) { n.tpNF = "0"; }, [](const NotaDoXml& l) { EXPECT_EQ(l.natureza, 3); }},
    {"LancamentoEmDecorrencia", [](Nota& n) { n.natOp = "LANCAMENTO EM DECORRENCIA DE X"; },
     [](const NotaDoXml& l) { EXPECT_EQ(l.natureza, 0); }},
    {"Complementar", [](Nota& n) { n.natOp = "AJUSTE", n.finNFe = "2"; }, [](const NotaDoXml& l) { EXPECT_EQ(l.natureza, 8); }},
    {"Ajuste", [](Nota& n) { n.natOp = "AJUSTE", n.finNFe = "3"; }, [](const NotaDoXml& l) { EXPECT_EQ(l.natureza, 11); }},
    {"Transferencia", [](Nota& n) { n.natOp = "TRANSFERENCIA"; }, [](const NotaDoXml& l) { EXPECT_EQ(l.natureza, 7); }},
    {"RetornoDeDeposito", [](Nota& n) { n.natOp = "RETORNO DE MERCADORIA DEPOSITA"; },
     [](const NotaDoXml& l) { EXPECT_EQ(l.natureza, 6); }},
    {"OutraSaida", [](Nota& n) { n.natOp = "OUTRA SAIDA DE MERCADORIA OU P"; },
     [](const NotaDoXml& l) { EXPECT_EQ(l.natureza, 6); }},
    {"Vasilhame", [](Nota& n) { n.natOp = "VASILHAME"; }, [](const NotaDoXml& l) { EXPECT_EQ(l.natureza, 3); }},
    {"DevolucaoAoFornecedor",
     [](Nota& n) {
       // For a return (finNFe 4) the direction decides the nature: the default tpNF 1 gives 2
       // here, and tpNF 0 gives 1 in the next case.
       n.natOp = "DEVOLUCAO", n.finNFe = "4";
       n.nfref = "<NFref><refNFe>" + chaveDe("55", "7") + "</refNFe></NFref>";
     },
     [](const NotaDoXml& l) {
       EXPECT_EQ(l.natureza, 2);
       EXPECT_TRUE(l.referencia);
       EXPECT_EQ(l.refNFe.toLatin1(), chaveDe("55", "7"));
     }},
    {"DevolucaoDeClienteSemReferencia", [](Nota& n) { n.natOp = "DEVOLUCAO", n.finNFe = "4", n.tpNF = "0"; },
     [](const NotaDoXml& l) {
       EXPECT_EQ(l.natureza, 1);
       // The flag is set even though the note has no NFref, so it follows the kind of note; only
       // an empty refNFe tells that no key was given.
       EXPECT_TRUE(l.referencia);
       EXPECT_TRUE(l.refNFe.isEmpty());
     }},
    {"OutraNaturezaEhRemessa", [](Nota& n) { n.natOp = "CONSERTO"; }, [](const NotaDoXml& l) { EXPECT_EQ(l.natureza, 3); }},
    {"ModFrete9EhSemFrete", [](Nota&) {}, [](const NotaDoXml& l) { EXPECT_EQ(l.transporte.frete, 5); }},
    {"TransportadoraPlacaEVolume",
     [](Nota& n) {
       // The modFrete 1 is kept as 1, whereas the 9 of the default note becomes 5 in the case
       // above.
       n.transp = "<transp><modFrete>1</modFrete><transporta><CNPJ>11444777000161</CNPJ><xNome>TRANSP NORTE</xNome>"
                  "<IE>123</IE><xEnder>RUA A</xEnder><xMun>MANAUS</xMun><UF>AM</UF></transporta><veicTransp>"
                  "<placa>ABC1D23</placa><UF>AM</UF></veicTransp><vol><qVol>2</qVol><esp>CAIXA</esp><nVol>77</nVol>"
                  "</vol></transp>";
     },
     [](const NotaDoXml& l) {
       const TransporteDoXml& t = l.transporte;
       // Comparing one tuple checks all the fields at once. The plate's state is read from
       // veicTransp, apart from the carrier's own UF, though both are AM here.
       EXPECT_EQ(std::tuple(t.frete, t.xNome, t.CNPJ, t.xMun, t.placa, t.ufPlaca, t.especie, t.nVol),
                 std::tuple(1, QString("TRANSP NORTE"), QString("11444777000161"), QString("MANAUS"), QString("ABC1D23"),
                            QString("AM"), QString("CAIXA"), QString("77")));
     }},
    {"IndPres9EhOSetimo", [](Nota& n) { n.indPres = "9"; },
     [](const NotaDoXml& l) { EXPECT_EQ(std::tuple(l.indPres, l.presenca), std::tuple(9, 6)); }},
    {"CStat302Denegada", [](Nota& n) { n.cStat = "302"; }, [](const NotaDoXml& l) { EXPECT_TRUE(l.denegada()); }},
    {"Layout310DEmi",
     [](Nota& n) { n.versao = "3.10", n.datas = "<dEmi>2014-03-02</dEmi>"; },
     [](const NotaDoXml& l) { EXPECT_EQ(std::tuple(l.emissao, l.saida), std::tuple(QDate(2014, 3, 2), QDate(2014, 3, 2))); }},
    {"DoisDetPagSomados",
     [](Nota& n) {
       // Three payments and a change of 5.00. The change comes off the cash, 50.00 - 5.00 = 45.00,
       // the cheque stays at 30.00, and the tPag 90 entry of zero is not kept.
       n.pag = "<pag><detPag><tPag>01</tPag><vPag>50.00</vPag></detPag><detPag><tPag>02</tPag><vPag>30.00</vPag></detPag>"
               "<detPag><tPag>90</tPag><vPag>0.00</vPag></detPag><vTroco>5.00</vTroco></pag>";
     },
     [](const NotaDoXml& l) {
       // ASSERT and not EXPECT, since the lines below index both elements and a shorter list would
       // be read out of bounds.
       ASSERT_EQ(l.pagamentos.size(), 2u);
       EXPECT_EQ(l.pagamentos[0].forma, PagamentoDoXml::Forma::Dinheiro);
       EXPECT_DOUBLE_EQ(l.pagamentos[0].valor, 45.0);
       EXPECT_EQ(l.pagamentos[1].forma, PagamentoDoXml::Forma::Cheque);
       EXPECT_DOUBLE_EQ(l.pagamentos[1].valor, 30.0);
     }},
    {"ICMSSN102Vira0102SemValores",
     [](Nota& n) { n.itens = {comIcms("<ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102>")}; },
     [](const NotaDoXml& l) {
       ASSERT_EQ(l.itens.size(), 1u);
       // The code is the origin digit followed by the CSOSN, 0 and 102 giving 0102; with a
       // two-digit CST it has three digits, such as 000.
       EXPECT_EQ(l.itens[0].codigoTributacao, "0102");
       EXPECT_FALSE(l.itens[0].vBC);
     }},
    {"CST00", [](Nota&) {},
     [](const NotaDoXml& l) {
       const ItemDoXml& i = l.itens.at(0);
       EXPECT_EQ(i.codigoTributacao, "000");
       // The dereferences need the values to be present, as they are in the default icms00()
       // group: base 10.00 at 18% gives 1.80.
       EXPECT_EQ(std::tuple(*i.modBC, *i.vBC, *i.pICMS, *i.vICMS), std::tuple(3, 10.0, 18.0, 1.8));
       EXPECT_FALSE(i.buscarCEST);
       EXPECT_EQ(std::tuple(i.pis.CST, *i.pis.valor, i.cofins.CST, *i.cofins.valor),
                 std::tuple(QString("01"), 0.17, QString("01"), 0.76));
     }},
    {"CST20MantemOsValoresEmZero",
     [](Nota& n) {
       // The group carries real figures, base 9.00 and tax 1.62, so the check shows that they are
       // left out on purpose for CST 20 and not merely missing from the file.
       n.itens = {comIcms("<ICMS20><orig>0</orig><CST>20</CST><modBC>3</modBC><pRedBC>10.00</pRedBC><vBC>9.00</vBC>"
                          "<pICMS>18.00</pICMS><vICMS>1.62</vICMS></ICMS20>")};
     },
     [](const NotaDoXml& l) {
       const ItemDoXml& i = l.itens.at(0);
       EXPECT_EQ(i.codigoTributacao, "020");
       // These are optionals, so the test is on presence: a stored 0.0 would count as true and
       // fail the case.
       EXPECT_FALSE(i.modBC || i.vBC || i.pICMS || i.vICMS);
     }},
    {"CST70SemIcmsNemST",
     [](Nota& n) {
       // Both the own ICMS and the ST figures are filled in, yet none of those checked reaches the
       // record, and the CEST is not looked up either. CST 10 below, with the same kind of ST
       // group, keeps its values.
       n.itens = {comIcms("<ICMS70><orig>0</orig><CST>70</CST><modBC>3</modBC><vBC>9.00</vBC><pICMS>18.00</pICMS>"
                          "<vICMS>1.62</vICMS><modBCST>4</modBCST><pMVAST>40.00</pMVAST><vBCST>14.00</vBCST>"
                          "<pICMSST>18.00</pICMSST><vICMSST>0.90</vICMSST></ICMS70>")};
     },
     [](const NotaDoXml& l) {
       const ItemDoXml& i = l.itens.at(0);
       EXPECT_EQ(i.codigoTributacao, "070");
       EXPECT_FALSE(i.vICMS || i.modBCST || i.vBCST || i.vICMSST);
       EXPECT_FALSE(i.buscarCEST);
     }},
    {"CST10ComSTEBuscaOCEST",
     [](Nota& n) {
       n.itens = {comIcms("<ICMS10><orig>1</orig><CST>10</CST><modBC>3</modBC><vBC>10.00</vBC><pICMS>18.00</pICMS>"
                          "<vICMS>1.80</vICMS><modBCST>4</modBCST><vBCST>14.00</vBCST><pICMSST>18.00</pICMSST>"
                          "<vICMSST>0.72</vICMSST></ICMS10>")};
     },
     [](const NotaDoXml& l) {
       const ItemDoXml& i = l.itens.at(0);
       // Origin 1 before CST 10 gives 110; the other cases mostly use origin 0, which would not
       // show a swapped or dropped digit as clearly.
       EXPECT_EQ(i.codigoTributacao, "110");
       EXPECT_TRUE(i.buscarCEST);
       // The group has no pMVAST, and the record leaves it unset instead of storing zero, so an
       // absent margin stays distinct from a margin of 0.
       EXPECT_EQ(std::tuple(*i.vICMSST, i.pMVAST.has_value()), std::tuple(0.72, false));
     }},
    {"CST60SemVBCSTRet",
     [](Nota& n) { n.itens = {comIcms("<ICMS60><orig>0</orig><CST>60</CST></ICMS60>")}; },
     [](const NotaDoXml& l) {
       const ItemDoXml& i = l.itens.at(0);
       EXPECT_EQ(i.codigoTributacao, "060");
       EXPECT_FALSE(i.vBCSTRet);
       // Without vBCSTRet the CEST is not looked up; the next case adds the retained base of 8.00
       // to the same CST and expects the lookup.
       EXPECT_FALSE(i.buscarCEST);
     }},
    {"CST60ComRetido",
     [](Nota& n) {
       n.itens = {comIcms("<ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>8.00</vBCSTRet><pST>18.00</pST>"
                          "<vICMSSTRet>1.44</vICMSSTRet></ICMS60>")};
     },
     [](const NotaDoXml& l) {
       const ItemDoXml& i = l.itens.at(0);
       EXPECT_EQ(std::tuple(*i.vBCSTRet, *i.pST, *i.vICMSSTRet, i.buscarCEST), std::tuple(8.0, 18.0, 1.44, true));
     }},
    {"GrupoForaDaListaPeloPrimeiroFilho",
     [](Nota& n) {
       // The group is named ICMSPart and not after its CST, and the code must still be built from
       // its contents: origin 2 and CST 90 give 290.
       n.itens = {comIcms("<ICMSPart><orig>2</orig><CST>90</CST><modBC>3</modBC><vBC>1.00</vBC><pICMS>1</pICMS>"
                          "<vICMS>0.01</vICMS></ICMSPart>")};
     },
     [](const NotaDoXml& l) { EXPECT_EQ(l.itens.at(0).codigoTributacao, "290"); }},
    {"CProdEmBrancoEncerraOsItens",
     [](Nota& n) {
       // The blank item sits between two good ones. Only the first is kept, which shows that
       // reading stops at the blank code; skipping it would give two items.
       Item branco;
       branco.cProd = " ";
       n.itens = {Item{}, branco, Item{}};
     },
     [](const NotaDoXml& l) { EXPECT_EQ(l.itens.size(), 1u); }},
    {"DoisRastrosSoOPrimeiro",
     [](Nota& n) {
       Item i;
       // The two batches differ in every value, so a mix of fields from L1 and L2 would be
       // noticed.
       i.rastro = "<rastro><nLote>L1</nLote><qLote>2.000</qLote><dFab>2026-01-02</dFab><dVal>2027-01-02</dVal></rastro>"
                  "<rastro><nLote>L2</nLote><qLote>1.000</qLote><dFab>2026-02-02</dFab><dVal>2027-02-02</dVal></rastro>";
       n.itens = {i};
     },
     [](const NotaDoXml& l) {
       const auto& lote = l.itens.at(0).lote;
       // The batch is dereferenced below, so its presence is asserted first.
       ASSERT_TRUE(lote);
       EXPECT_EQ(std::tuple(lote->nLote, lote->qLote, lote->dFab, lote->dVal),
                 std::tuple(QString("L1"), 2.0, QDate(2026, 1, 2), QDate(2027, 1, 2)));
     }},
    {"DescontoDoItemEOsTotais",
     [](Nota& n) {
       Item i;
       i.extraProd = "<vDesc>1.50</vDesc>";
       n.itens = {i};
     },
     [](const NotaDoXml& l) {
       EXPECT_DOUBLE_EQ(l.itens.at(0).vDesc, 1.5);
       // The totals are taken from ICMSTot as written: vNF stays 10.00 although the item now has a
       // discount of 1.50. The vFCP tag is absent there and stays unset.
       EXPECT_EQ(std::tuple(*l.totais.vProd, *l.totais.vNF, *l.totais.vICMS, l.totais.vFCP.has_value()),
                 std::tuple(10.0, 10.0, 1.8, false));
     }},
    // The layout leaves both groups out of an NFC-e item without contribution: read as the note's zeros.
    {"NFCeSemPISECOFINSLeZero",
     [](Nota& n) {
       n.modelo = "65";
       Item i;
       i.contribuicoes.clear();
       n.itens = {i};
     },
     [](const NotaDoXml& l) {
       ASSERT_EQ(l.itens.size(), 1u);
       for (const ItemDoXml::Contribuicao& c : {l.itens[0].pis, l.itens[0].cofins}) {
         EXPECT_FALSE(c.informada);
         // An unset optional does not equal 0.0, so this needs valor to hold a real zero, while
         // informada stays false to tell the missing group from one declared as zero.
         EXPECT_EQ(std::tuple(c.valor, c.qBCProd, c.vAliqProd), std::tuple(0.0, 0.0, 0.0));
       }
     }},
};

// Names the runs after the case, as in Casos/LerXML.RegraDeLeitura/CST00, so that one rule can be
// selected by filter.
INSTANTIATE_TEST_SUITE_P(Casos, LerXML, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

// Refused, each with its reason: another issuer, a changed signed value, an unsigned file, no note.
TEST(LerXMLRecusa, OutroEmitenteAssinaturaQuebradaSemAssinaturaENaoNota) {
  Nota outra;
  // Changed before signing, so the signature itself is sound and the file is refused for its
  // issuer.
  outra.emitente = "11444777000161";
  EXPECT_THROW(lerNotaDoXml(outra.arquivo(), QString::fromLatin1(kEmpresa)), RecusaXml);
  QByteArray alterado = Nota{}.arquivo();
  // Altered after signing: vNF lies inside infNFe, so its digest no longer matches. The text
  // replaced must match the default total exactly, or the note would stay intact and be read.
  alterado.replace("<vNF>10.00</vNF>", "<vNF>1.00</vNF>");
  // Caught by hand instead of with EXPECT_THROW because the message matters: the same exception
  // type serves every refusal.
  try {
    lerNotaDoXml(alterado, QString::fromLatin1(kEmpresa));
    ADD_FAILURE() << "a changed note was read";
  } catch (const RecusaXml& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("A assinatura digital do XML não confere")) << e.what();
  }
  EXPECT_THROW(lerNotaDoXml(Nota{}.semAssinatura(), QString::fromLatin1(kEmpresa)), RecusaXml);
  EXPECT_THROW(lerNotaDoXml("<nfeProc><x/></nfeProc>", QString::fromLatin1(kEmpresa)), RecusaXml);
  EXPECT_THROW(lerNotaDoXml("não é xml", QString::fromLatin1(kEmpresa)), RecusaXml);
  // A document type declaration is refused before anything is read.
  EXPECT_THROW(lerNotaDoXml("<!DOCTYPE NFe [<!ENTITY e \"x\">]><NFe>&e;</NFe>", QString::fromLatin1(kEmpresa)), RecusaXml);
}

// A contribution by quantity is none of the groups read: the file is refused, for PIS and for COFINS.
TEST(LerXMLRecusa, PISQtdeOuCOFINSQtdeRecusa) {
  // Valid groups to pair with the ones by quantity, so that in each round only one contribution
  // can cause the refusal.
  const char* const pisNT = "<PIS><PISNT><CST>07</CST></PISNT></PIS>";
  const char* const cofinsNT = "<COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS>";
  const QByteArray pisQtde = "<PIS><PISQtde><CST>03</CST><qBCProd>2.0000</qBCProd><vAliqProd>0.5000</vAliqProd>"
                              "<vPIS>1.00</vPIS></PISQtde></PIS>";
  const QByteArray cofinsQtde = "<COFINS><COFINSQtde><CST>03</CST><qBCProd>2.0000</qBCProd><vAliqProd>1.0000</vAliqProd>"
                                 "<vCOFINS>2.00</vCOFINS></COFINSQtde></COFINS>";
  for (const QByteArray& contribuicoes : {pisQtde + cofinsNT, pisNT + cofinsQtde}) {
    Nota n;
    Item i;
    i.contribuicoes = contribuicoes;
    n.itens = {i};
    // The groups are printed on failure, since both rounds share this line.
    EXPECT_THROW(lerNotaDoXml(n.arquivo(), QString::fromLatin1(kEmpresa)), RecusaXml) << contribuicoes.toStdString();
  }
}

// The default note is model 55, and here a missing PIS refuses the file, unlike the model 65 case
// above, where both groups are missing and zeros are read.
TEST(LerXMLRecusa, GrupoPISAusenteRecusa) {
  Nota n;
  Item i;
  i.contribuicoes = "<COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS>";
  n.itens = {i};
  EXPECT_THROW(lerNotaDoXml(n.arquivo(), QString::fromLatin1(kEmpresa)), RecusaXml);
}

}  // namespace
