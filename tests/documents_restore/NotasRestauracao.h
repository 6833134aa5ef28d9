/*
 * Turns a set of editable text fragments into a signed invoice file. Nota::semAssinatura() joins
 * the fragments and the items written by det(), and arquivo() signs infNFe through TDFeSSL with
 * the PFX file of a Certificado, then adds the protocol. The fragments go in unescaped, so each
 * must be well-formed XML, and they must be set before arquivo() is called, because a later change
 * to the text breaks the signature. The two certificates are made once per process and shared by
 * every note.
 */
#pragma once
// Small distribution files for the restore, signed with the test certificate of the company
// 11222333000181: a note is its parts as text, changed by each case, then signed and wrapped with
// its protocol.
#include <QByteArray>
#include <QString>

#include <vector>

#include "dfe/ssl/TDFeSSL.h"
#include "testsupport/TempoLimite.h"
#include "testsupport/https/TestPki.h"

#include <QTemporaryDir>

namespace notasrestauracao {

// A test authority, one certificate issued by it and that certificate on disk. The order of the
// members matters, as they are initialised in it: a1 needs pki, and a1File needs both a1 and dir.
// The folder is removed with the object, so a1File is usable only while it lives.
struct Certificado {
  explicit Certificado(const QString& autoridade = QStringLiteral("AC TESTE QUELVAR"),
                       quelvar::testsupport::TestPki::ClientRequest pedido = {})
      : pki(autoridade), a1(pki.issueClient(pedido)) {}
  quelvar::testsupport::TestPki pki;
  quelvar::testsupport::TestPki::Issued a1;
  QTemporaryDir dir;
  QString a1File = quelvar::testsupport::TestPki::write(dir.filePath(QStringLiteral("a1.pfx")), a1.pfx);
};

inline Certificado& certificado() {
  // Built on the first call and kept until the process ends, so the PFX file stays on disk for
  // every later signature.
  static Certificado c;
  return c;
}

// Another authority's certificate of another company, 11444777000161.
inline Certificado& outroCertificado() {
  // The lambda fills in the request inside the initialiser, so it runs only once, with the object.
  static Certificado c(QStringLiteral("AC OUTRA"), [] {
    quelvar::testsupport::TestPki::ClientRequest r;
    r.holder = QStringLiteral("OUTRA EMPRESA LTDA");
    r.cnpj = QStringLiteral("11444777000161");
    return r;
  }());
  return c;
}

// Builds the 44-digit key. Only the model and the number vary, the number padded to nine digits
// (45 gives 000000045); issuer, series and the last ten digits are fixed, so changing emitente or
// tpEmis in a Nota leaves the key as it was.
inline QByteArray chaveDe(const QByteArray& modelo, const QByteArray& nNF) {
  return "3526121122233300018" + QByteArray("1") + modelo + "001" + nNF.rightJustified(9, '0') + "1000000010";
}

// The rate is fixed text, so a caller giving another base passes the matching tax as well; by
// default 10.00 at 18% is 1.80.
inline QByteArray icms00(double base = 10, double valor = 1.8) {
  return "<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>" + QByteArray::number(base, 'f', 2) +
         "</vBC><pICMS>18.0000</pICMS><vICMS>" + QByteArray::number(valor, 'f', 2) + "</vICMS></ICMS00>";
}
// Returns the COFINS group too, as det() expects both in one fragment: 10.00 at 1.65% is 0.165,
// written 0.17, and at 7.6% it is 0.76.
inline QByteArray pisAliq() {
  return "<PIS><PISAliq><CST>01</CST><vBC>10.00</vBC><pPIS>1.6500</pPIS><vPIS>0.17</vPIS></PISAliq></PIS>"
         "<COFINS><COFINSAliq><CST>01</CST><vBC>10.00</vBC><pCOFINS>7.6000</pCOFINS><vCOFINS>0.76</vCOFINS>"
         "</COFINSAliq></COFINS>";
}

struct Item {
  QByteArray cProd = "101", xProd = "CAFE 500G", uCom = "UN", qCom = "1.0000", vUnCom = "10.00";
  QByteArray icms = icms00();
  QByteArray contribuicoes = pisAliq();
  QByteArray rastro;  // whole rastro groups
  QByteArray extraProd;  // e.g. <vDesc>
};

// The order of the tags follows the NF-e layout: extraProd, such as vDesc, goes before indTot and
// rastro after it. The vProd is fixed at 10.00, whatever quantity and price the item has.
inline QByteArray det(int n, const Item& i) {
  return "<det nItem=\"" + QByteArray::number(n) + "\"><prod><cProd>" + i.cProd + "</cProd><cEAN>SEM GTIN</cEAN><xProd>" +
         i.xProd + "</xProd><NCM>09012100</NCM><CFOP>5102</CFOP><uCom>" + i.uCom + "</uCom><qCom>" + i.qCom +
         "</qCom><vUnCom>" + i.vUnCom + "</vUnCom><vProd>10.00</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib>"
         "<qTrib>1.0000</qTrib><vUnTrib>10.00</vUnTrib>" + i.extraProd + "<indTot>1</indTot>" + i.rastro +
         "</prod><imposto><ICMS>" + i.icms + "</ICMS>" + i.contribuicoes + "</imposto></det>";
}

struct Nota {
  QByteArray modelo = "55", nNF = "45", tpEmis = "1", natOp = "VENDA DE MERCADORIA", tpNF = "1", finNFe = "1",
             indPres = "1", tpAmb = "2", versao = "4.00";
  QByteArray emitente = "11222333000181";
  QByteArray datas = "<dhEmi>2026-12-05T10:00:00-03:00</dhEmi><dhSaiEnt>2026-12-06T08:00:00-03:00</dhSaiEnt>";
  QByteArray nfref;
  QByteArray dest = "<dest><CPF>52998224725</CPF><xNome>MARIA DA SILVA</xNome><indIEDest>9</indIEDest></dest>";
  std::vector<Item> itens = {Item{}};
  QByteArray transp = "<transp><modFrete>9</modFrete></transp>";
  QByteArray pag = "<pag><detPag><tPag>01</tPag><vPag>10.00</vPag></detPag></pag>";
  // Fixed text, not a sum over itens: a case that adds or changes items keeps these totals unless
  // it sets its own.
  QByteArray total = "<total><ICMSTot><vBC>10.00</vBC><vICMS>1.80</vICMS><vBCST>0.00</vBCST><vST>0.00</vST>"
                     "<vProd>10.00</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vIPI>0.00</vIPI>"
                     "<vPIS>0.17</vPIS><vCOFINS>0.76</vCOFINS><vOutro>0.00</vOutro><vNF>10.00</vNF></ICMSTot></total>";
  QByteArray cStat = "100";  // empty: a bare NFe without protocol
  const Certificado* assinante = nullptr;  // the company's when null

  QByteArray chave() const { return chaveDe(modelo, nNF); }
  QByteArray semAssinatura() const {
    QByteArray x = "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"" + versao + "\" Id=\"NFe" + chave() +
                   "\"><ide><cUF>35</cUF><cNF>00000001</cNF><natOp>" + natOp + "</natOp><mod>" + modelo +
                   "</mod><serie>1</serie><nNF>" + nNF + "</nNF>" + datas + "<tpNF>" + tpNF +
                   "</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>" + tpEmis +
                   "</tpEmis><cDV>0</cDV><tpAmb>" + tpAmb + "</tpAmb><finNFe>" + finNFe + "</finNFe><indFinal>1</indFinal>"
                   "<indPres>" + indPres + "</indPres><procEmi>0</procEmi><verProc>1.0</verProc>" + nfref +
                   "</ide><emit><CNPJ>" + emitente + "</CNPJ><xNome>EMPRESA TESTE LTDA</xNome><IE>111111111111</IE>"
                   "<CRT>3</CRT></emit>" + dest;
    int n = 0;
    // Items are numbered from 1 in the order of the vector.
    for (const Item& i : itens) x += det(++n, i);
    return x + total + transp + pag + "</infNFe></NFe>";
  }
  // Signed with the company's certificate, and inside nfeProc when it has a status.
  QByteArray arquivo() const {
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
    ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    // The certificate is referenced and not owned, so an assinante must outlive this call.
    ssl.SetArquivoPFX((assinante ? *assinante : certificado()).a1File);
    ssl.SetSenha("1234");
    QString assinado = ssl.Assinar(QString::fromUtf8(semAssinatura()), QStringLiteral("NFe"), QStringLiteral("infNFe"));
    // A declaration may stand only at the very start of a document, so it is cut, with the two
    // characters of its end mark, before the note is placed inside nfeProc.
    if (assinado.startsWith(QLatin1String("<?xml"))) assinado = assinado.mid(assinado.indexOf(QLatin1String("?>")) + 2);
    if (cStat.isEmpty()) return assinado.toUtf8();
    // The protocol is added after signing and lies outside infNFe, so a case can set any cStat,
    // such as 302, without touching what was signed.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">" +
           assinado.toUtf8() + "<protNFe versao=\"4.00\"><infProt><tpAmb>" + tpAmb + "</tpAmb><verAplic>SIM</verAplic>"
           "<chNFe>" + chave() + "</chNFe><dhRecbto>2026-12-05T10:00:05-03:00</dhRecbto><nProt>135260000000045</nProt>"
           "<digVal>x</digVal><cStat>" + cStat + "</cStat><xMotivo>Autorizado</xMotivo></infProt></protNFe></nfeProc>";
  }
};

}  // namespace notasrestauracao
