/*
 * Builds NF-e XML and XML-DSig templates by joining strings, so the same arguments give the same
 * bytes each time. sampleNFe takes its Id from sampleNFeKey, and a signature made from
 * sampleSignatureTemplate reaches the note through a Reference URI of "#NFe" plus that key.
 * Arguments go into the markup unescaped, so they must already be valid XML text. No whitespace is
 * put between elements, since it would become part of the canonicalized and digested content.
 */
#include "SampleNotes.h"

namespace quelvar::testsupport {

// Repeats values that sampleNFe writes as separate fields, such as cUF 35, mod 55, nNF 123 and cNF
// 00000001, so a change to one of those has to be made here too. It stays the same when another
// cnpj is passed to sampleNFe.
QByteArray sampleNFeKey() { return "35240111222333000181550010000001231000000010"; }

QByteArray sampleNFe(int items, const QByteArray& cnpj)
{
    QByteArray xml;
    // Only a size hint that avoids repeated regrowth: 990 items reserve 794000 bytes, and a longer
    // note would still grow normally.
    xml.reserve(2000 + items * 800);
    xml += "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe" + sampleNFeKey() + "\">";
    xml += "<ide><cUF>35</cUF><cNF>00000001</cNF><natOp>VENDA DE MERCADORIA</natOp><mod>55</mod><serie>1</serie>"
           "<nNF>123</nNF><dhEmi>2024-01-15T10:00:00-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest>"
           "<cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>0</cDV><tpAmb>2</tpAmb>"
           "<finNFe>1</finNFe><indFinal>1</indFinal><indPres>1</indPres><procEmi>0</procEmi>"
           "<verProc>Quelvar 1.0</verProc></ide>";
    xml += "<emit><CNPJ>" + cnpj + "</CNPJ><xNome>EMPRESA TESTE LTDA</xNome><enderEmit><xLgr>RUA DAS FLORES</xLgr>"
           "<nro>100</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF>"
           "<CEP>01001000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais></enderEmit><IE>111111111111</IE>"
           "<CRT>3</CRT></emit>";
    // Numbering starts at 1, and zero items gives a note without det elements and with totals of
    // 0.00.
    for (int i = 1; i <= items; ++i) {
        // One number feeds several fields: item 7 gets nItem 7, cProd 000007 and the text "ITEM 7
        // LOTE A".
        const QByteArray n = QByteArray::number(i);
        xml += "<det nItem=\"" + n + "\"><prod><cProd>" + n.rightJustified(6, '0')
               + "</cProd><cEAN>SEM GTIN</cEAN><xProd>PRODUTO DE TESTE NUMERO " + n
               + " COM DESCRICAO LONGA</xProd><NCM>61091000</NCM><CFOP>5102</CFOP><uCom>UN</uCom>"
                 "<qCom>1.0000</qCom><vUnCom>10.00</vUnCom><vProd>10.00</vProd><cEANTrib>SEM GTIN</cEANTrib>"
                 "<uTrib>UN</uTrib><qTrib>1.0000</qTrib><vUnTrib>10.00</vUnTrib><indTot>1</indTot></prod>"
                 "<imposto><vTotTrib>1.50</vTotTrib><ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC>"
                 "<vBC>10.00</vBC><pICMS>18.0000</pICMS><vICMS>1.80</vICMS></ICMS00></ICMS><PIS><PISAliq>"
                 "<CST>01</CST><vBC>10.00</vBC><pPIS>1.6500</pPIS><vPIS>0.17</vPIS></PISAliq></PIS><COFINS>"
                 "<COFINSAliq><CST>01</CST><vBC>10.00</vBC><pCOFINS>7.6000</pCOFINS><vCOFINS>0.76</vCOFINS>"
                 "</COFINSAliq></COFINS></imposto><infAdProd>ITEM " + n + " LOTE A</infAdProd></det>";
    }
    // Each item is worth exactly 10.00, so integer arithmetic is enough: 3 items give "30.00". The
    // same string fills vBC, vProd, vNF and vPag, which keeps them equal.
    const QByteArray total = QByteArray::number(items * 10) + ".00";
    xml += "<total><ICMSTot><vBC>" + total + "</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP>"
           "<vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>" + total
           + "</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI>"
             "<vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>" + total
           + "</vNF></ICMSTot></total><transp><modFrete>9</modFrete></transp><pag><detPag><tPag>01</tPag><vPag>" + total
           + "</vPag></detPag></pag><infAdic><infCpl>NOTA DE TESTE</infCpl></infAdic></infNFe></NFe>";
    return xml;
}

QByteArray sampleSignatureTemplate(const QByteArray& uri, bool sha256)
{
    const QByteArray c14n = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
    // The flag switches the signature method and the digest method together, so the two never mix
    // SHA-1 with SHA-256.
    const QByteArray method = sha256 ? "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256"
                                     : "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
    const QByteArray digest = sha256 ? "http://www.w3.org/2001/04/xmlenc#sha256" : "http://www.w3.org/2000/09/xmldsig#sha1";
    // The enveloped-signature transform takes the Signature element out of the digested content,
    // as the signature sits inside the document it covers. DigestValue, SignatureValue and
    // X509Certificate are left empty for the signer to fill.
    return "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><CanonicalizationMethod Algorithm=\"" + c14n
           + "\" /><SignatureMethod Algorithm=\"" + method + "\" /><Reference URI=\"" + uri
           + "\"><Transforms><Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />"
             "<Transform Algorithm=\"" + c14n + "\" /></Transforms><DigestMethod Algorithm=\"" + digest
           + "\" /><DigestValue></DigestValue></Reference></SignedInfo><SignatureValue></SignatureValue><KeyInfo>"
             "<X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo></Signature>";
}

}  // namespace quelvar::testsupport
