#pragma once
// An authorised NFC-e as the authority's store keeps it, for the receipt tests; the payments, the
// consumer, the layout, the protocol and the marks vary.
#include <QString>

inline const QString kChave = "13261212345678000195650010000012341000012345";

// An authorised NFC-e as the authority's store keeps it; `pag`, `dest` and the layout vary.
inline QString nota(const QString& pag, const QString& dest = "<dest><CPF>12345678909</CPF><xNome>15-MARIA</xNome></dest>",
             const QString& versao = "4.00", bool protocolo = true, const QString& extraIde = "<tpAmb>1</tpAmb><tpEmis>1</tpEmis>") {
  const QString nfe =
      "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"" + versao + "\" Id=\"NFe" + kChave + "\">" +
      "<ide><cUF>13</cUF><mod>65</mod><serie>1</serie><nNF>1234</nNF><dhEmi>2026-12-17T08:30:05-04:00</dhEmi>" + extraIde + "</ide>" +
      "<emit><CNPJ>12345678000195</CNPJ></emit>" + dest +
      "<det nItem=\"1\"><prod><cProd>7</cProd><xProd>ARROZ TIPO 1</xProd><qCom>1.0000</qCom><uCom>UN</uCom><vUnCom>27.90</vUnCom>"
      "<vProd>27.90</vProd></prod></det>"
      "<det nItem=\"2\"><prod><cProd>123456</cProd><xProd>FEIJAO CARIOCA TIPO 1 PACOTE DE UM QUILO SELECIONADO DA SAFRA NOVA E ESCOLHIDO</xProd>"
      "<qCom>2.0000</qCom><uCom>UN</uCom><vUnCom>8.50</vUnCom><vProd>17.00</vProd></prod></det>"
      "<total><ICMSTot><vDesc>2.50</vDesc><vNF>42.40</vNF></ICMSTot></total>" +
      "<pag>" + pag + "</pag><infAdic><infCpl>Volte sempre &lt;gui&gt;&lt;/gui&gt;</infCpl></infAdic></infNFe>" +
      "<infNFeSupl><qrCode>https://qr.example/?p=" + kChave + "|2|1|1|HASHDANOTA</qrCode><urlChave>https://consulta.example</urlChave>" +
      "</infNFeSupl></NFe>";
  if (!protocolo) return nfe;
  return "<nfeProc versao=\"" + versao + "\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">" + nfe +
         "<protNFe versao=\"" + versao + "\"><infProt><tpAmb>1</tpAmb><chNFe>" + kChave +
         "</chNFe><dhRecbto>2026-12-17T08:30:07-04:00</dhRecbto><nProt>113260000012345</nProt><cStat>100</cStat></infProt></protNFe></nfeProc>";
}

