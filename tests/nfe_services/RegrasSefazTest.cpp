// The authority double's published rules: a whole NFC-e and a whole NF-e pass them all, and each rule
// refuses a small change of one of them with its code and its published text.

#include "AmbienteServicos.h"

#include "dfe/validators/ChaveAcesso.h"
#include "sefaz/SefazRegras.h"
#include "sefaz/SefazRegrasNota.h"
#include "sefaz/SefazXml.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace quelvar::testsupport;

namespace {

// Used by fecharNota to make the QR code's hash and by contextoRegras to check it. Both must use
// the same value, or the whole NFC-e would no longer pass.
const QString kCscRegras = QStringLiteral("A3D5F1C7E9B2468013579BDF02468ACE1357");

// A counter sale's NFC-e as the shop sends it, its key, check digit and QR code made at the end.
const char *const kNFCeInteira =
    "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe{CHAVE}\"><ide><cUF>35</cUF>"
    "<cNF>10203040</cNF><natOp>VENDA</natOp><mod>65</mod><serie>1</serie><nNF>7</nNF>"
    "<dhEmi>2026-03-10T10:00:00-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG><tpImp>4</tpImp>"
    "<tpEmis>1</tpEmis><cDV>{DV}</cDV><tpAmb>2</tpAmb><finNFe>1</finNFe><indFinal>1</indFinal><indPres>1</indPres>"
    "<indIntermed>0</indIntermed><procEmi>0</procEmi><verProc>Quelvar</verProc></ide><emit><CNPJ>11222333000181</CNPJ>"
    "<xNome>EMPRESA TESTE LTDA</xNome><enderEmit><xLgr>RUA A</xLgr><nro>1</nro><xBairro>CENTRO</xBairro>"
    "<cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01001000</CEP></enderEmit><IE>111111111111</IE>"
    "<CRT>1</CRT></emit><det nItem=\"1\"><prod><cProd>1</cProd><cEAN>SEM GTIN</cEAN>"
    "<xProd>NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xProd><NCM>10063021</NCM>"
    "<CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>13.95</vUnCom><vProd>27.90</vProd>"
    "<cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>2.0000</qTrib><vUnTrib>13.95</vUnTrib><indTot>1</indTot>"
    "</prod><imposto><vTotTrib>3.00</vTotTrib><ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>"
    "<PIS><PISOutr><CST>99</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS></PISOutr></PIS><COFINS><COFINSOutr>"
    "<CST>99</CST><vBC>0.00</vBC><pCOFINS>0.0000</pCOFINS><vCOFINS>0.00</vCOFINS></COFINSOutr></COFINS></imposto></det>"
    "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP><vBCST>0.00</vBCST>"
    "<vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>27.90</vProd><vFrete>0.00</vFrete>"
    "<vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS>"
    "<vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>27.90</vNF><vTotTrib>3.00</vTotTrib></ICMSTot></total>"
    "<transp><modFrete>9</modFrete></transp><pag><detPag><tPag>01</tPag><vPag>30.00</vPag></detPag>"
    "<vTroco>2.10</vTroco></pag><infRespTec><CNPJ>11222333000181</CNPJ><xContato>SUPORTE</xContato>"
    "<email>a@b.com</email><fone>1133334444</fone></infRespTec></infNFe><infNFeSupl><qrCode>{QR}</qrCode>"
    "<urlChave>https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica</urlChave></infNFeSupl>"
    "<Signature><SignedInfo><Reference><DigestValue>q83v</DigestValue></Reference></SignedInfo></Signature></NFe>";

// An NF-e to a company of the same state, on credit in two instalments.
const char *const kNFeInteira =
    "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe{CHAVE}\"><ide><cUF>35</cUF>"
    "<cNF>10203040</cNF><natOp>VENDA</natOp><mod>55</mod><serie>1</serie><nNF>8</nNF>"
    "<dhEmi>2026-03-10T10:00:00-03:00</dhEmi><dhSaiEnt>2026-03-10T11:00:00-03:00</dhSaiEnt><tpNF>1</tpNF>"
    "<idDest>1</idDest><cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>{DV}</cDV><tpAmb>2</tpAmb>"
    "<finNFe>1</finNFe><indFinal>0</indFinal><indPres>1</indPres><indIntermed>0</indIntermed><procEmi>0</procEmi>"
    "<verProc>Quelvar</verProc></ide><emit><CNPJ>11222333000181</CNPJ><xNome>EMPRESA TESTE LTDA</xNome><enderEmit>"
    "<xLgr>RUA A</xLgr><nro>1</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF>"
    "<CEP>01001000</CEP></enderEmit><IE>111111111111</IE><CRT>3</CRT></emit><dest><CNPJ>11444777000161</CNPJ>"
    "<xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome><enderDest><xLgr>RUA B</xLgr><nro>2</nro>"
    "<xBairro>CENTRO</xBairro><cMun>3509502</cMun><xMun>CAMPINAS</xMun><UF>SP</UF></enderDest><indIEDest>1</indIEDest>"
    "<IE>222222222222</IE></dest><det nItem=\"1\"><prod><cProd>1</cProd><cEAN>7891000315507</cEAN><xProd>ARROZ</xProd>"
    "<NCM>10063021</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>3.0000</qCom><vUnCom>10.00</vUnCom><vProd>30.00</vProd>"
    "<cEANTrib>7891000315507</cEANTrib><uTrib>UN</uTrib><qTrib>3.0000</qTrib><vUnTrib>10.00</vUnTrib>"
    "<vDesc>1.00</vDesc><indTot>1</indTot></prod><imposto><vTotTrib>4.00</vTotTrib><ICMS><ICMS00><orig>0</orig>"
    "<CST>00</CST><modBC>3</modBC><vBC>29.00</vBC><pICMS>18.0000</pICMS><vICMS>5.22</vICMS></ICMS00></ICMS><PIS>"
    "<PISAliq><CST>01</CST><vBC>29.00</vBC><pPIS>1.6500</pPIS><vPIS>0.48</vPIS></PISAliq></PIS><COFINS><COFINSAliq>"
    "<CST>01</CST><vBC>29.00</vBC><pCOFINS>7.6000</pCOFINS><vCOFINS>2.20</vCOFINS></COFINSAliq></COFINS></imposto></det>"
    "<total><ICMSTot><vBC>29.00</vBC><vICMS>5.22</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP><vBCST>0.00</vBCST>"
    "<vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>30.00</vProd><vFrete>0.00</vFrete>"
    "<vSeg>0.00</vSeg><vDesc>1.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>0.48</vPIS>"
    "<vCOFINS>2.20</vCOFINS><vOutro>0.00</vOutro><vNF>29.00</vNF><vTotTrib>4.00</vTotTrib></ICMSTot></total>"
    "<transp><modFrete>0</modFrete></transp><cobr><fat><nFat>8</nFat><vOrig>29.00</vOrig><vDesc>0.00</vDesc>"
    "<vLiq>29.00</vLiq></fat><dup><nDup>001</nDup><dVenc>2026-04-10</dVenc><vDup>14.50</vDup></dup><dup><nDup>002</nDup>"
    "<dVenc>2026-05-10</dVenc><vDup>14.50</vDup></dup></cobr><pag><detPag><indPag>1</indPag><tPag>15</tPag>"
    "<vPag>29.00</vPag></detPag></pag></infNFe></NFe>";

// The note with its key, check digit and QR code as its fields state them.
QString fecharNota(QString xml)
{
    // Looks up tags inside ide only, so a tag of the same name elsewhere in the note cannot be
    // picked up. It holds xml by reference and therefore reads the note as it stands at the time
    // of each call.
    const auto c = [&xml](const char *tag) { return campo(campo(xml, QStringLiteral("ide")), QLatin1String(tag)); };
    const QString dh = c("dhEmi");
    // The issuer's document is read from emit because dest and infRespTec can carry a CNPJ too.
    const QString emi = campo(xml, QStringLiteral("emit"));
    // The first 43 digits of the key: state 2, year and month 4, document 14, model 2, series 3,
    // number 9, emission type 1 and code 8. The year and month are cut from dhEmi, so 2026-03-10
    // gives 2603. A CNPJ or a CPF is expected, not both; the one missing adds nothing and a CPF is
    // padded to 14. The NFC-e template gives 35, 2603, 11222333000181, 65, 001, 000000007, 1 and
    // 10203040.
    const QString d43 = c("cUF").rightJustified(2, QLatin1Char('0')) + dh.mid(2, 2) + dh.mid(5, 2) +
                        (campo(emi, QStringLiteral("CNPJ")) + campo(emi, QStringLiteral("CPF"))).rightJustified(14, QLatin1Char('0')) +
                        c("mod") + c("serie").rightJustified(3, QLatin1Char('0')) + c("nNF").rightJustified(9, QLatin1Char('0')) +
                        c("tpEmis") + c("cNF").rightJustified(8, QLatin1Char('0'));
    // The check digit is worked out over the 43 digits and appended as the 44th. For the NFC-e
    // template it is 1.
    int dv = 0;
    DigitoChaveAcesso(d43, dv);
    const QString chave = d43 + QString::number(dv);
    // A note whose Id was already overwritten with a fixed key has no {CHAVE} left, so that key
    // stays as it is and can disagree with the fields. This is how the case for 502 works.
    xml.replace(QStringLiteral("{CHAVE}"), chave).replace(QStringLiteral("{DV}"), QString::number(dv));
    // The QR code's parameters repeat the key and the environment, so they are built after the key
    // is known and follow any change made to the note's fields.
    const QString p = chave + QStringLiteral("|2|") + c("tpAmb") + QStringLiteral("|1");
    // The code is appended to the parameters for hashing only and never appears in the address.
    // toHex gives 40 lower-case digits, the form that the expression in the case for 464 looks
    // for.
    const QString hash = QString::fromLatin1(QCryptographicHash::hash((p + kCscRegras).toLatin1(), QCryptographicHash::Sha1).toHex());
    // The NF-e template has no {QR}, so this leaves it unchanged.
    return xml.replace(QStringLiteral("{QR}"), QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=") + p +
                                                   QLatin1Char('|') + hash);
}

ContextoRegras contextoRegras()
{
    ContextoRegras c;
    // A fixed time of receipt, one minute after the templates' dhEmi, keeps the date rules
    // independent of the clock. An emission at 10:30 is then 29 minutes ahead and is refused with
    // 703, and one at 09:30 is 31 minutes old and is refused with 704.
    c.recebimento = QDateTime::fromString(QStringLiteral("2026-03-10T10:01:00-03:00"), Qt::ISODate);
    c.csc = kCscRegras;
    return c;
}

// One altered note and the code expected for it. nfce picks the template, and de is replaced by
// para throughout the text, so de has to be long enough to match just the intended place.
struct CasoRegra {
    int cStat;
    bool nfce;
    const char *de, *para;
    // A second change, for when the first would otherwise disturb another rule as well. An empty
    // de2 means there is none.
    const char *de2 = "", *para2 = "";
    bool depois = false;  // the second change made to the finished note
};

}  // namespace

// The baseline for the table of cases below: a refusal there can be put down to the change made
// only if the unchanged templates break no rule.
TEST(RegrasSefaz, NotasInteirasPassamTodasAsRegras)
{
    for (const char *base : {kNFCeInteira, kNFeInteira}) {
        const Recusa r = regraQuebrada(fecharNota(QString::fromUtf8(base)), contextoRegras());
        EXPECT_EQ(r.cStat, 0) << r.xMotivo.toStdString();
    }
}

// One small change per rule, each refused with its code and the published text.
TEST(RegrasSefaz, CadaRegraRecusaComSeuCodigo)
{
    // Many texts include a neighbouring tag to single out one place: the issuer's CNPJ is matched
    // together with xNome because infRespTec repeats the number, and a total is matched with the
    // tag after it because the item has the same amount. Second changes keep related amounts in
    // step. For 528 the tax becomes 5.30 in both item and total, so only 29.00 at 18% = 5.22 is
    // contradicted. For 965 the payment of 300030.00 less change of 300002.10 still leaves 27.90.
    const CasoRegra casos[] = {
        {226, true, "<cUF>35</cUF>", "<cUF>41</cUF>", "<cMunFG>3550308</cMunFG>", "<cMunFG>4106902</cMunFG>"},
        {247, true, "<UF>SP</UF>", "<UF>RJ</UF>"},
        {252, true, "<tpAmb>2</tpAmb>", "<tpAmb>1</tpAmb>"},
        {502, true, "Id=\"NFe{CHAVE}\"", "Id=\"NFe35260311222333000181650010000000071102030400\""},
        {897, true, "<cNF>10203040</cNF>", "<cNF>12345678</cNF>"},
        {703, true, "<dhEmi>2026-03-10T10:00:00", "<dhEmi>2026-03-10T10:30:00"},
        {704, true, "<dhEmi>2026-03-10T10:00:00", "<dhEmi>2026-03-10T09:30:00"},
        {228, false, "<dhEmi>2026-03-10T10:00:00", "<dhEmi>2026-01-10T10:00:00", "2026-03-10T11:00:00", "2026-01-10T11:00:00"},
        {705, true, "<tpNF>1</tpNF>", "<dhSaiEnt>2026-03-10T10:00:00-03:00</dhSaiEnt><tpNF>1</tpNF>"},
        {504, false, "<dhSaiEnt>2026-03-10T11:00:00", "<dhSaiEnt>2026-05-10T11:00:00"},
        {506, false, "<dhSaiEnt>2026-03-10T11:00:00", "<dhSaiEnt>2026-03-10T09:00:00"},
        {556, true, "<verProc>Quelvar</verProc>", "<verProc>Quelvar</verProc><dhCont>2026-03-10T09:00:00-03:00</dhCont><xJust>SEM LIGACAO COM A SEFAZ</xJust>"},
        {557, true, "<tpEmis>1</tpEmis>", "<tpEmis>9</tpEmis>"},
        {709, true, "<tpImp>4</tpImp>", "<tpImp>1</tpImp>"},
        {710, false, "<tpImp>1</tpImp>", "<tpImp>4</tpImp>"},
        {715, true, "<finNFe>1</finNFe>", "<finNFe>2</finNFe>"},
        {716, true, "<indFinal>1</indFinal>", "<indFinal>0</indFinal>"},
        {717, true, "<indPres>1</indPres>", "<indPres>2</indPres>"},
        {794, false, "<indPres>1</indPres>", "<indPres>4</indPres>"},
        {435, false, "<indPres>1</indPres><indIntermed>0</indIntermed>", "<indPres>0</indPres><indIntermed>1</indIntermed>"},
        {244, false, "<serie>1</serie>", "<serie>895</serie>"},
        {270, true, "<cMunFG>3550308</cMunFG>", "<cMunFG>3599999</cMunFG>"},
        {207, true, "<CNPJ>11222333000181</CNPJ><xNome>EMPRESA", "<CNPJ>11222333000182</CNPJ><xNome>EMPRESA"},
        {229, true, "<IE>111111111111</IE>", "<IE>000000000000</IE>"},
        {273, true, "<cMun>3550308</cMun>", "<cMun>4106902</cMun>"},
        {208, false, "<CNPJ>11444777000161</CNPJ>", "<CNPJ>11444777000162</CNPJ>"},
        {237, true, "</emit>", "</emit><dest><CPF>12345678900</CPF><indIEDest>9</indIEDest></dest>"},
        {598, false, "<xNome>NF-E EMITIDA", "<xNome>CLIENTE NF-E EMITIDA"},
        {726, false, "<enderDest>", "<enderDestX>", "</enderDest>", "</enderDestX>"},
        {275, false, "<cMun>3509502</cMun>", "<cMun>4106902</cMun>"},
        {789, true, "</emit>", "</emit><dest><CPF>52998224725</CPF><indIEDest>2</indIEDest></dest>"},
        {773, false, "<UF>SP</UF></enderDest>", "<UF>RJ</UF></enderDest>", "<cMun>3509502</cMun>", "<cMun>3304557</cMun>"},
        {611, false, "<cEAN>7891000315507</cEAN>", "<cEAN>7891000315508</cEAN>"},
        {885, false, "<cEANTrib>7891000315507</cEANTrib>", "<cEANTrib>SEM GTIN</cEANTrib>"},
        {373, true, "<xProd>NOTA FISCAL", "<xProd>ARROZ NOTA FISCAL"},
        {777, true, "<NCM>10063021</NCM>", "<NCM>1006302</NCM>"},
        {725, true, "<CFOP>5102</CFOP>", "<CFOP>5949</CFOP>"},
        {732, false, "<CFOP>5102</CFOP>", "<CFOP>6102</CFOP>"},
        {629, true, "<vUnCom>13.95</vUnCom>", "<vUnCom>13.90</vUnCom>"},
        {483, false, "<vDesc>1.00</vDesc><indTot>", "<vDesc>31.00</vDesc><indTot>"},
        {927, true, "nItem=\"1\"", "nItem=\"2\""},
        {591, false, "<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>29.00</vBC><pICMS>18.0000</pICMS><vICMS>5.22</vICMS></ICMS00>",
         "<ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102>"},
        {590, true, "<ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102>", "<ICMS40><orig>0</orig><CST>40</CST></ICMS40>"},
        {383, true, "<CSOSN>102</CSOSN>", "<CSOSN>101</CSOSN>"},
        {386, true, "<CFOP>5102</CFOP>", "<CFOP>5405</CFOP>"},
        {528, false, "<vICMS>5.22</vICMS></ICMS00>", "<vICMS>5.30</vICMS></ICMS00>", "<vICMS>5.22</vICMS><vICMSDeson>", "<vICMS>5.30</vICMS><vICMSDeson>"},
        {806, false, "<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>29.00</vBC><pICMS>18.0000</pICMS><vICMS>5.22</vICMS></ICMS00>",
         "<ICMS60><orig>0</orig><CST>60</CST></ICMS60>", "<vBC>29.00</vBC><vICMS>5.22</vICMS>", "<vBC>0.00</vBC><vICMS>0.00</vICMS>"},
        {742, true, "</ICMS>", "</ICMS><IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>"},
        {745, false, "<PIS><PISAliq><CST>01</CST><vBC>29.00</vBC><pPIS>1.6500</pPIS><vPIS>0.48</vPIS></PISAliq></PIS>", "", "<vPIS>0.48</vPIS>", "<vPIS>0.00</vPIS>"},
        {531, false, "<vBC>29.00</vBC><vICMS>5.22</vICMS><vICMSDeson>", "<vBC>30.00</vBC><vICMS>5.22</vICMS><vICMSDeson>"},
        {532, false, "<vICMS>5.22</vICMS><vICMSDeson>", "<vICMS>5.23</vICMS><vICMSDeson>"},
        {564, true, "<vProd>27.90</vProd><vFrete>", "<vProd>27.91</vProd><vFrete>"},
        {537, false, "<vDesc>1.00</vDesc><vII>", "<vDesc>0.00</vDesc><vII>"},
        {602, false, "<vPIS>0.48</vPIS><vCOFINS>", "<vPIS>0.40</vPIS><vCOFINS>"},
        {603, false, "<vCOFINS>2.20</vCOFINS><vOutro>", "<vCOFINS>2.00</vCOFINS><vOutro>"},
        {610, false, "<vNF>29.00</vNF>", "<vNF>30.00</vNF>", "<vPag>29.00</vPag>", "<vPag>30.00</vPag>"},
        {685, true, "<vTotTrib>3.00</vTotTrib></ICMSTot>", "<vTotTrib>2.00</vTotTrib></ICMSTot>"},
        {965, true, "<vPag>30.00</vPag>", "<vPag>300030.00</vPag>", "<vTroco>2.10</vTroco>", "<vTroco>300002.10</vTroco>"},
        {753, true, "<modFrete>9</modFrete>", "<modFrete>0</modFrete>"},
        {760, true, "</transp>", "</transp><cobr><fat><nFat>1</nFat><vOrig>27.90</vOrig><vLiq>27.90</vLiq></fat></cobr>"},
        {902, false, "<vLiq>29.00</vLiq>", "<vLiq>28.00</vLiq>"},
        {852, false, "<nDup>002</nDup>", "<nDup>3</nDup>"},
        {900, false, "<dVenc>2026-04-10</dVenc>", "<dVenc>2026-03-09</dVenc>"},
        {850, false, "<dVenc>2026-05-10</dVenc>", "<dVenc>2026-04-01</dVenc>"},
        {851, false, "<vDup>14.50</vDup></dup></cobr>", "<vDup>14.00</vDup></dup></cobr>"},
        {899, true, "<tPag>01</tPag><vPag>30.00</vPag>", "<tPag>90</tPag><vPag>0.00</vPag>"},
        {436, true, "<tPag>01</tPag>", "<tPag>07</tPag>"},
        {441, true, "<tPag>01</tPag>", "<tPag>99</tPag>"},
        {865, true, "<vPag>30.00</vPag></detPag><vTroco>2.10</vTroco>", "<vPag>20.00</vPag></detPag>"},
        {866, true, "<vTroco>2.10</vTroco>", ""},
        {869, true, "<vTroco>2.10</vTroco>", "<vTroco>2.00</vTroco>"},
        {391, true, "<tPag>01</tPag>", "<tPag>03</tPag>"},
        {437, true, "<tPag>01</tPag><vPag>30.00</vPag>", "<tPag>03</tPag><vPag>30.00</vPag><card><tpIntegra>2</tpIntegra><CNPJ>11222333000180</CNPJ></card>"},
        {963, true, "<vPag>30.00</vPag>", "<vPag>30.00</vPag><card><tpIntegra>2</tpIntegra></card>"},
        {438, true, "<indPres>1</indPres><indIntermed>0</indIntermed>", "<indPres>1</indPres><indIntermed>1</indIntermed>"},
        {973, true, "<infRespTec><CNPJ>11222333000181</CNPJ>", "<infRespTec><CNPJ>11222333000100</CNPJ>"},
        {393, false, "</infNFe></NFe>", "</infNFe><infNFeSupl><qrCode>x</qrCode><urlChave>y</urlChave></infNFeSupl></NFe>"},
        {395, true, "<qrCode>", "<qrCode>", "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode", "https://nfce.example.com/qrcode", true},
        {878, true, "NFCeConsultaPublica", "consulta"},
        {464, true, "<qrCode>", "<qrCode>"},
    };
    for (const CasoRegra &c : casos) {
        SCOPED_TRACE(c.cStat);
        // Each case starts from a fresh copy of the template, so changes do not add up from one
        // case to the next.
        QString xml = QString::fromUtf8(c.nfce ? kNFCeInteira : kNFeInteira);
        // Without this check, a template edit that removes the searched text would leave the note
        // unchanged, and the failure would seem to lie in the rule.
        ASSERT_TRUE(xml.contains(QLatin1String(c.de))) << c.de;
        xml.replace(QString::fromUtf8(c.de), QString::fromUtf8(c.para));
        // Kept as a lambda because the change is made either before or after the note is finished.
        // A failed ASSERT inside it leaves only the lambda, and the test goes on with the case.
        const auto segunda = [&] {
            if (!*c.de2)
                return;
            ASSERT_TRUE(xml.contains(QLatin1String(c.de2))) << c.de2;
            xml.replace(QString::fromUtf8(c.de2), QString::fromUtf8(c.para2));
        };
        // Changes made before fecharNota flow into the key, check digit and QR code. An altered
        // issuer CNPJ, for instance, gives a key that agrees with it, so the refusal is for the
        // CNPJ and not for a key that differs from the fields.
        if (!c.depois)
            segunda();
        xml = fecharNota(xml);
        // Needed for 395, whose searched address exists only once {QR} has been filled in. Its
        // first pair replaces a text with itself and changes nothing.
        if (c.depois)
            segunda();
        // The first pair for 464 changes nothing either. The real change is made here, after the
        // note is finished, since the hash does not exist before then. Forty letters keep the
        // hash's length and alphabet, so only its value is wrong.
        if (c.cStat == 464)  // a hash made with another code
            xml.replace(QRegularExpression(QStringLiteral("[0-9a-f]{40}</qrCode>")), QString(40, QLatin1Char('a')) + QStringLiteral("</qrCode>"));
        // A single refusal comes back even when a change upsets more than one rule. In the case
        // for 591 the totals still state the tax of the group taken out, yet the tax group's own
        // code is expected, so the order in which rules are tried matters to this table.
        const Recusa r = regraQuebrada(xml, contextoRegras());
        EXPECT_EQ(r.cStat, c.cStat) << r.xMotivo.toStdString();
        // Stops the comparison below from passing with two empty texts.
        EXPECT_FALSE(r.xMotivo.isEmpty());
        EXPECT_EQ(r.xMotivo, textoDaRegra(c.cStat));
    }
}

// Pairs a valid number with one whose last digit is off by one, for both kinds of document.
TEST(RegrasSefaz, CpfECnpjComSeusDigitos)
{
    EXPECT_TRUE(cnpjValido(QStringLiteral("11222333000181")));
    EXPECT_FALSE(cnpjValido(QStringLiteral("11222333000182")));
    // Fourteen zeros satisfy the check digit arithmetic, since a sum of zero gives zero for both
    // digits, so they need a refusal of their own.
    EXPECT_FALSE(cnpjValido(QStringLiteral("00000000000000")));
    EXPECT_TRUE(cnpjValido(QStringLiteral("12ABC34501DE35")));  // alphanumeric root
    EXPECT_TRUE(cpfValido(QStringLiteral("52998224725")));
    EXPECT_FALSE(cpfValido(QStringLiteral("52998224726")));
    // The same holds for eleven ones: the sums 54 and 65 both lead to the digit 1, so the
    // arithmetic alone would accept it.
    EXPECT_FALSE(cpfValido(QStringLiteral("11111111111")));
}

// Goes through the whole table with each row's code and variant, so a rule added without its text
// is caught even if no case above provokes it.
TEST(RegrasSefaz, TodaRegraTemSeuTextoPublicado)
{
    for (const regras::Regra &r : regras::tabela())
        EXPECT_TRUE(textoDaRegra(r.cStat, r.variante).startsWith(QStringLiteral("Rejeição"))) << r.cStat;
}

// The batch's own rules, before any of its notes is looked at.
TEST(RegrasSefaz, RegrasDoLote)
{
    const QString nfce = fecharNota(QString::fromUtf8(kNFCeInteira));
    const QString nfe = fecharNota(QString::fromUtf8(kNFeInteira));
    // The same NF-e from another issuer. Its key is made from the new CNPJ, so the note agrees
    // with itself and differs from the other one only in who issued it.
    const QString outroEmitente =
        fecharNota(QString::fromUtf8(kNFeInteira).replace(QStringLiteral("<CNPJ>11222333000181</CNPJ><xNome>EMPRESA"),
                                                          QStringLiteral("<CNPJ>11444777000161</CNPJ><xNome>EMPRESA")));
    // Wraps finished notes in a batch envelope, where indSinc is 1 for a synchronous batch and 0
    // otherwise.
    const auto lote = [](bool sincrono, const QStringList &notas) {
        return QStringLiteral("<enviNFe versao=\"4.00\"><idLote>1</idLote><indSinc>") + (sincrono ? QLatin1Char('1') : QLatin1Char('0')) +
               QStringLiteral("</indSinc>") + notas.join(QString()) + QStringLiteral("</enviNFe>");
    };
    // Neighbouring rows differ in one respect. Two NF-e pass when asynchronous and get 764 when
    // synchronous; an asynchronous NFC-e gets 452 alone and 126 when there are two. Repeating the
    // same NF-e is no breach at batch level. The last row is the accepted pair plus 520 * 1024 =
    // 532480 spaces, so size alone earns the 214.
    const struct {
        int cStat;
        QString lote;
    } casos[] = {
        {0, lote(true, {nfce})},
        {0, lote(false, {nfe})},
        {0, lote(false, {nfe, nfe})},
        {764, lote(true, {nfe, nfe})},
        {452, lote(false, {nfce})},
        {126, lote(false, {nfce, nfce})},
        {765, lote(false, {nfe, nfce})},
        {560, lote(false, {nfe, outroEmitente})},
        {214, lote(false, {nfe, nfe + QString(520 * 1024, QLatin1Char(' '))})},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.cStat);
        const Recusa r = regraDoLote(c.lote);
        EXPECT_EQ(r.cStat, c.cStat);
        // Checked for accepted batches too: their reason must equal what textoDaRegra gives for 0.
        EXPECT_EQ(r.xMotivo, textoDaRegra(c.cStat));
    }
}

// The key a consultation or an event names: each part of it checked, with its own code.
TEST(RegrasSefaz, ChaveDaConsultaEDoEvento)
{
    // Gives an altered key a fitting check digit, so that it is refused for the part that was
    // altered and not with 236 for its digit.
    const auto comDigito = [](const QString &d43) {
        int dv = 0;
        DigitoChaveAcesso(d43, dv);
        return d43 + QString::number(dv);
    };
    // The 43 digits that fecharNota builds for the NFC-e template, without the check digit.
    const QString boa = QStringLiteral("3526031122233300018165001000000007110203040");
    // A fixed day in the key's own month, March 2026, so that year 27 in the case for 615 lies in
    // the future whenever the test is run.
    const QDate hoje(2026, 3, 10);
    // Each row replaces one part by position: state at 0, year at 2, month at 4, CNPJ at 6, model
    // at 20 and number at 25. The row for 236 is the exception: it keeps the 43 digits and adds
    // one to the check digit, modulo 10 so that it remains a single digit; here 1 becomes 2.
    const struct {
        int cStat;
        QString chave;
    } casos[] = {
        {0, comDigito(boa)},
        {236, boa + QString::number((comDigito(boa).right(1).toInt() + 1) % 10)},
        {614, comDigito(QStringLiteral("99") + boa.mid(2))},
        {615, comDigito(boa.left(2) + QStringLiteral("27") + boa.mid(4))},
        {616, comDigito(boa.left(4) + QStringLiteral("13") + boa.mid(6))},
        {617, comDigito(boa.left(6) + QStringLiteral("11222333000182") + boa.mid(20))},
        {618, comDigito(boa.left(20) + QStringLiteral("57") + boa.mid(22))},
        {619, comDigito(boa.left(25) + QStringLiteral("000000000") + boa.mid(34))},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.cStat);
        const Recusa r = regraDaChave(c.chave, hoje);
        EXPECT_EQ(r.cStat, c.cStat) << c.chave.toStdString();
        EXPECT_EQ(r.xMotivo, textoDaRegra(c.cStat));
    }
}
