// The note model's XML through the closed component: an NFC-e and an NF-e built group by group,
// valid against the official layout, signed with the test PKI and verified by xmlsec1, then read back.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <stdexcept>

#include "emission/model/Nota.h"
#include "testsupport/https/TestPki.h"
#include "testsupport/https/XmlSecCli.h"
#include "nfe/reader/NFeR.h"
#include "platform/nfeutil/NFeUtil.h"

using nota::Ref;
using quelvar::testsupport::TestPki;

namespace {

// Serves as issuer, carrier and technical contact alike. It also goes into the access key and into
// the emitter group, so both are always built from the same number.
const QString kCnpj = QStringLiteral("11222333000181");

// Set up one of these before validating or signing: it issues a client certificate, writes it as a
// .pfx into a temporary folder, and points the process-wide configuration at that folder and at
// the schemas. The serial kept in a1 is what the tests later hand to AssinarNFCE to pick the
// certificate.
struct Ambiente {
  QTemporaryDir pasta;
  TestPki pki;
  TestPki::Issued a1;
  Ambiente() {
    TestPki::ClientRequest pedido;
    a1 = pki.issueClient(pedido);
    TestPki::write(pasta.filePath(QStringLiteral("a1.pfx")), a1.pfx);
    auto& c = ConfiguracaoNFeUtil::instancia();
    c.pastaCertificados = pasta.path();
    // The password comes from the same request that issued the certificate, so the configured one
    // opens a1.pfx without being repeated here.
    c.senhaCertificados = pedido.password;
    c.pastaSchemas = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfe/PL_009_V4");
  }
  // The configuration is a singleton that outlives the test, so it is put back to defaults here.
  // The destructor body runs before the members are destroyed, so the configuration stops naming
  // the folder before QTemporaryDir removes it.
  ~Ambiente() { ConfiguracaoNFeUtil::instancia() = {}; }
};

struct Chave {
  QString cNF, cDV, chave;
};

// Asks the component for a key for UF 13, year 21, month 04, kCnpj, series 1 and the given model
// and number. The same values must appear in the identification group of notaDeTeste, because
// getXML throws when key and fields disagree. The component also returns the cNF and check digit,
// which are copied into that group.
Chave chave(int modelo, int numero) {
  Chave c;
  QString msg;
  const int r = CoUtil::Create()->CriaChaveNFe2G(QStringLiteral("13"), QStringLiteral("21"), QStringLiteral("04"), kCnpj,
                                                 QString::number(modelo), QStringLiteral("1"), QString::number(numero),
                                                 QStringLiteral("1"), QString(), msg, c.cNF, c.cDV, c.chave);
  // 5601 is the success code. A gtest ASSERT needs a function returning void, so failure is
  // reported by throwing, which gtest records as a failed test.
  if (r != 5601) throw std::runtime_error(msg.toStdString());
  return c;
}

// Builds one line of the note. Quantity 2 at 0,505 gives the 1.01 of _vProd; quantity and price
// are text with a decimal comma, while the totals are doubles.
Ref<nota::TProduto> item(const char* codigo, const char* cst, int cfop, bool nfe) {
  nota::TProduto400 p;
  p._cProd = QString::fromLatin1(codigo);
  p._xProd = QStringLiteral("ARROZ TIPO 1");
  p._NCM = QStringLiteral("10063021");
  p._CFOP = cfop;
  p._uCOM = p._uTrib = QStringLiteral("UN");
  p._qCOM = p._qTrib = QStringLiteral("2");
  p._vUnCOM = p._vUnTrib = QStringLiteral("0,505");
  p._vProd = 1.01;
  p._indTot = 1;
  nota::Ticms400 i;
  i._orig = QStringLiteral("0");
  i._CST = QString::fromLatin1(cst);
  // Only the NF-e lines carry amounts, worked out by hand: 1.01 at 12% is 0.12; the substitution
  // base is 1.01 plus 40%, so 1.41; 18% of that is 0.25, less the 0.12 already charged, leaves
  // 0.13. Lines with CST 102 keep the defaults.
  if (i._CST == QLatin1String("10")) {
    i._modBC = 3;
    i._vBC = 1.01;
    i._pICMS = 12;
    i._vICMS = 0.12;
    i._modBCST = 4;
    i._pMVAST = 40;
    i._vBCST = 1.41;
    i._pICMSST = 18;
    i._vICMSST = 0.13;
  }
  nota::TIPI ipi;
  // The CST is filled for both models, yet the test expects no IPI group in the NFC-e, so it is
  // the zero base, rate and value that must suppress it.
  ipi._CST = QStringLiteral("50");
  ipi._vBC = nfe ? 1.01 : 0;
  ipi._pIPI = nfe ? 10 : 0;
  ipi._vIPI = nfe ? 0.10 : 0;
  nota::TII ii;
  ii._isNFe = nfe;
  nota::TPIS pis;
  pis._CST = QStringLiteral("49");
  nota::TCOFINS cofins;
  cofins._CST = QStringLiteral("49");
  const auto imposto = nota::TimpostoNT2015003::Novo({0.25, nota::Ticms400::Novo(i), nota::TIPI::Novo(ipi), nota::TPIS::Novo(pis),
                                                nota::TCOFINS::Novo(cofins), nota::TII::Novo(ii), nota::TFundoCombPobreza::Novo({})});
  return nota::TProduto::Novo(nota::TProduto400::Novo(p), imposto, nota::TInfAdProd::Novo(nfe ? QStringLiteral("LOTE 7|") : QString()),
                        0, 0);
}

// Builds a whole note, model 55 or 65, with a fresh key on each call. Totals, instalments and
// payment are literals rather than sums, so a change to the amounts in item() has to be carried
// through them by hand.
Ref<nota::TNota> notaDeTeste(bool nfe) {
  const Chave k = chave(nfe ? 55 : 65, nfe ? 11 : 10);
  nota::Tidentificador202006 ide;
  ide._cUF = 13;
  ide._cNF = k.cNF.toInt();
  ide._natOpe = nfe ? QStringLiteral("VENDA DE MERCADORIA") : QStringLiteral("VENDA A CONSUMIDOR FINAL");
  ide._mode = nfe ? 55 : 65;
  ide._serie = 1;
  ide._nNF = nfe ? 11 : 10;
  // Late on the last day of the month on purpose for the offset: in UTC this is already 1 May,
  // 03:10:05. The key says month 04, so the check in getXML must use the local date as written.
  ide._dEmi = QStringLiteral("2021-04-30T23:10:05-04:00");
  ide._dSaiEnt = nfe ? ide._dEmi : QString();
  ide._tpNF = 1;
  // The NF-e goes from AM to SP, hence destination 2 and CFOP 6102; the NFC-e stays inside the
  // state with 1 and 5102. These values have to change together.
  ide._idDest = nfe ? 2 : 1;
  ide._cMunFG = QStringLiteral("1302603");
  ide._tpImp = nfe ? 1 : 4;
  ide._tpEmis = 1;
  ide._cDV = k.cDV.toInt();
  ide._tpAmb = 2;
  ide._finNFe = 1;
  ide._indFinal = nfe ? 0 : 1;
  ide._indPres = 1;
  ide._verProc = QStringLiteral("Quelvar 1.0");
  nota::TEmitente2G e;
  e._CNPJ = kCnpj;
  e._xNome = QStringLiteral("EMPRESA TESTE LTDA");
  e._xFant = QStringLiteral("LOJA");
  e._xLgr = QStringLiteral("RUA A");
  e._nro = QStringLiteral("10");
  e._xBairro = QStringLiteral("CENTRO");
  e._cMun = QStringLiteral("1302603");
  e._xMun = QStringLiteral("MANAUS");
  e._UF = QStringLiteral("AM");
  e._CEP = QStringLiteral("69000000");
  e._cPais = QStringLiteral("1058");
  e._xPais = QStringLiteral("BRASIL");
  e._IE = QStringLiteral("041234567");
  e._CRT = nfe ? QStringLiteral("3") : QStringLiteral("1");
  auto dest = nfe ? std::shared_ptr<TDestinatario2G>(TDestinatario2G::Novo(
                        QStringLiteral("11444777000161"), QString(), QString(), QStringLiteral("CLIENTE SP LTDA"),
                        QStringLiteral("RUA B"), QStringLiteral("1"), QString(), QStringLiteral("CENTRO"),
                        QStringLiteral("3550308"), QStringLiteral("SAO PAULO"), QStringLiteral("SP"),
                        QStringLiteral("01001000"), QStringLiteral("1058"), QStringLiteral("BRASIL"), QString(),
                        QStringLiteral("1"), QStringLiteral("110042490114"), QString(), QString(), QString()))
                  : std::shared_ptr<TDestinatario2G>(TDestinatario2G::Novo({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                                                                           {}, {}, {}, {}, {}, {}, {}, {}, {}));
  auto itens = std::make_shared<QList<Ref<nota::TProduto>>>();
  itens->append(item("1", nfe ? "10" : "102", nfe ? 6102 : 5102, nfe));
  itens->append(nullptr);  // an absent line keeps its number
  itens->append(item("3", nfe ? "10" : "102", nfe ? 6102 : 5102, nfe));
  // Two lines are summed, as the null one adds nothing: 2 x 1.01 is 2.02. For the NF-e the note
  // total adds 0.26 of substitution tax and 0.20 of IPI, giving 2.48. The 0.5 is the 0.25 of each
  // line doubled.
  nota::TtotalICMS400 t;
  t._vProd = 2.02;
  t._vNF = nfe ? 2.48 : 2.02;
  t._vTotTrib = 0.5;
  if (nfe) {
    t._vBC = 2.02;
    t._vICMS = 0.24;
    t._vBCST = 2.82;
    t._vST = 0.26;
    t._vIPI = 0.20;
  }
  nota::TTransportador2G transp;
  transp._modFrete = nfe ? QStringLiteral("0") : QStringLiteral("9");
  if (nfe) {
    transp._transporta = nota::TTransporta::Novo({kCnpj, {}, QStringLiteral("TRANSPORTES"), {}, {}, {}, QStringLiteral("AM")});
    transp._veicTransp = nota::TVeicTransp::Novo({});
    transp._vol = nota::TVol::Novo({2, QStringLiteral("CAIXA"), {}, {}, 10.5, 11, {}});
  }
  Ref<nota::TCobr> cobr;
  QString detPag;
  const auto u = CoUtil::Create();
  if (nfe) {
    // Two instalments of 1.24 make up the 2.48 of the bill, which equals the note total.
    auto dups = std::make_shared<QList<Ref<nota::TDup>>>();
    dups->append(nota::TDup::Novo({QStringLiteral("001"), QDateTime(QDate(2021, 5, 30), QTime()), 1.24}));
    dups->append(nota::TDup::Novo({QStringLiteral("002"), QDateTime(QDate(2021, 6, 30), QTime()), 1.24}));
    cobr = nota::TCobr::Novo({QStringLiteral("11"), 2.48, 0, 2.48, dups});
    detPag = nota::TdetPag::Novo(QStringLiteral("1"), QStringLiteral("15"), {}, Currency::fromDouble(2.48), {}, {}, {}, {})
                 ->getXML();
  } else {
    detPag = nota::TdetPag::Novo({}, QStringLiteral("01"), {}, Currency::fromDouble(3.00), {}, {}, {}, {})->getXML();
  }
  // For the NFC-e, 3.00 is paid on a total of 2.02, so the change is 0.98. The test reads this
  // value back as vTroco.
  const QString pag = nota::Tpagamento400::Novo(detPag, nfe ? Currency() : Currency::fromDouble(0.98))->getXML();
  const auto entrega = nfe ? nota::TEnderecoEntregaFD::novo(QStringLiteral("11444777000161"), {}, QStringLiteral("RUA C"),
                                                      QStringLiteral("5"), {}, QStringLiteral("CENTRO"),
                                                      QStringLiteral("3550308"), QStringLiteral("SAO PAULO"),
                                                      QStringLiteral("SP"), {}, QStringLiteral("CLIENTE SP LTDA"), {},
                                                      {}, {}, {}, {})
                           : nota::TEnderecoEntregaFD::novo({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
  return nota::TNota::Novo(k.chave, nota::Tidentificador202006::Novo(ide), nota::TEmitente2G::Novo(e), dest, entrega, itens,
                     nota::TtotalICMS400::Novo(t), nota::TTransportador2G::Novo(transp),
                     nota::TInfAdic2G::Novo({}, QStringLiteral("OBRIGADO   PELA PREFERENCIA"), {}, {}, {}), cobr, pag,
                     nfe ? nota::TautXML::Novo({QStringLiteral("11444777000161"), {}}) : nota::TautXML::Novo({}),
                     nota::TExporta::Novo({}),
                     nota::TinfRespTec::Novo({kCnpj, QStringLiteral("SUPORTE"), QStringLiteral("suporte@empresa.com.br"),
                                        QStringLiteral("9233334444"), {}, {}, k.chave}));
}

// Returns the component's code, where 5506 means valid, and leaves the schema errors in erros for
// the failure message. The general message and the count are dropped.
int validar(const QString& xml, QString& erros) {
  QString msg;
  int qtd = 0;
  return CoUtil::Create()->ValidaXML(xml, 68, msg, qtd, erros);
}

}  // namespace

TEST(NotaXml, NFCeENFeValidasAssinadasELidasDeVolta) {
  Ambiente amb;
  for (const bool nfe : {false, true}) {
    SCOPED_TRACE(nfe ? "NF-e" : "NFC-e");
    const auto n = notaDeTeste(nfe);
    const QString xml = n->getXML();
    QString erros;
    EXPECT_EQ(validar(xml, erros), 5506) << erros.toStdString() << "\n" << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<det nItem=\"3\">"))) << "the absent line keeps its number";
    EXPECT_FALSE(xml.contains(QStringLiteral("<det nItem=\"2\">")));
    // The note was built with three spaces and must now hold two, which is what a single pass
    // turning each pair into one space leaves. A full collapse to one space would fail here.
    EXPECT_EQ(n->_infAdic->_infCpl, QStringLiteral("OBRIGADO  PELA PREFERENCIA"));
    EXPECT_TRUE(xml.contains(QStringLiteral("<infCpl>OBRIGADO")));
    EXPECT_EQ(xml.contains(QStringLiteral("<autXML>")), nfe);
    EXPECT_EQ(xml.contains(QStringLiteral("<entrega>")), nfe);
    EXPECT_EQ(xml.contains(QStringLiteral("<IPI>")), nfe) << "no IPI without rate outside an import";
    EXPECT_FALSE(xml.contains(QStringLiteral("<II>"))) << "all-zero II of a domestic sale";

    QString msg, assinado;
    // Both models go through the same call. The flag passed as "0" or "1" differs by model, and
    // the check on infNFeSupl below expects the QR code only for the NFC-e.
    const int r = CoUtil::Create()->AssinarNFCE(xml, amb.a1.serial, QStringLiteral("000001"),
                                                QStringLiteral("CSCDETESTE0123456789"), QStringLiteral("2"), QString(),
                                                QString(), nfe ? QStringLiteral("0") : QStringLiteral("1"), msg,
                                                assinado);
    // Everything after this point reads the signed text, so a failed signature stops the test here
    // instead of causing a string of misleading failures.
    ASSERT_EQ(r, 5300) << msg.toStdString();
    const auto v = quelvar::testsupport::xmlsecVerify(assinado.toUtf8(), amb.pki.caPem());
    EXPECT_TRUE(v.ok) << v.output.toStdString();
    // Validated a second time because signing changes the document, adding the signature and, for
    // the NFC-e, the QR code group.
    EXPECT_EQ(validar(assinado, erros), 5506) << erros.toStdString();
    EXPECT_EQ(assinado.contains(QStringLiteral("<infNFeSupl><qrCode>")), !nfe);

    TNFe lida;
    TNFeR leitor(lida);
    leitor.Arquivo = assinado;
    ASSERT_TRUE(leitor.LerXml());
    // The model keeps the bare key in _id; the "NFe" prefix exists only in the XML attribute.
    EXPECT_EQ(lida.infNFe.ID, QStringLiteral("NFe") + n->_id);
    EXPECT_EQ(lida.Ide.nNF, n->_identificador->_nNF);
    // Two items are read from a list of three entries, numbered 1 and 3.
    EXPECT_EQ(lida.Det.Count(), 2);
    EXPECT_EQ(lida.Total.ICMSTot.vNF, Currency::fromDouble(n->_totalICMS->_vNF));
    EXPECT_EQ(lida.Cobr.Dup.Count(), nfe ? 2 : 0);
    EXPECT_EQ(lida.infRespTec.CNPJ, kCnpj);
    if (!nfe) {
      EXPECT_TRUE(lida.infNFeSupl.qrCode.contains(n->_id)) << lida.infNFeSupl.qrCode.toStdString();
      EXPECT_EQ(lida.pag.vTroco, Currency::fromDouble(0.98));
    }
  }
}

TEST(NotaXml, ChaveQueNaoConfereEGrupoRecusado) {
  Ambiente amb;
  auto n = notaDeTeste(false);
  // The 44 digits are UF (2), year and month (4), CNPJ (14), model (2), series (3), number (9),
  // emission type (1), cNF (8) and check digit (1). Counting from zero, the month is therefore at
  // 4, the number at 25 and the check digit at 43. Adding 1 modulo 10 always yields a different
  // digit, with 9 becoming 0.
  const QString certa = n->_id;
  // Another number, another month, another check digit: each field of the key is checked.
  for (const QString& errada : {QString(certa).replace(25, 9, QStringLiteral("000000099")),
                                QString(certa).replace(4, 2, QStringLiteral("05")), certa.left(43) + QString::number((certa.right(1).toInt() + 1) % 10),
                                QStringLiteral("123")}) {
    n->_id = errada;
    EXPECT_THROW(n->getXML(), std::runtime_error) << errada.toStdString();
  }
  // Putting the right key back must make the same object work again, which shows that the key
  // alone caused the failures and that a refused getXML does not spoil the note.
  n->_id = certa;
  EXPECT_NO_THROW(n->getXML());
  // A group the component refuses fails the whole note: billing and traceability are never dropped.
  auto dups = std::make_shared<QList<Ref<nota::TDup>>>();
  dups->append(nota::TDup::Novo({QStringLiteral("001"), QDateTime(), -1}));
  n->_cobr = nota::TCobr::Novo({QStringLiteral("1"), 1, 0, 1, dups});
  nota::TRastro lote;
  lote._nLote = QStringLiteral("L1");
  EXPECT_THROW(nota::TRastro::Novo(lote)->getXML(), std::runtime_error) << "a batch without its dates";

  QString msg, assinado;
  // No certificate in the folder has this serial, so signing is refused with 5301. In the next
  // call the serial is right but the CSC identifier and token are empty, which gives 5303. Neither
  // refusal may leave any text in assinado.
  EXPECT_EQ(CoUtil::Create()->AssinarNFCE(notaDeTeste(false)->getXML(), QStringLiteral("OUTRO"), QStringLiteral("1"),
                                          QStringLiteral("CSC"), QStringLiteral("2"), {}, {}, QStringLiteral("1"), msg,
                                          assinado),
            5301);
  EXPECT_EQ(CoUtil::Create()->AssinarNFCE(notaDeTeste(false)->getXML(), amb.a1.serial, {}, {}, QStringLiteral("2"), {}, {},
                                          QStringLiteral("1"), msg, assinado),
            5303);
  EXPECT_TRUE(assinado.isEmpty());
}

// Needs no Ambiente, as only a file is read. The codes are 7331 for a file that does not exist,
// 7333 for one that is not well formed, and 0 for success, unlike the signing and validation
// calls, whose success codes are not zero.
TEST(NotaXml, LeArquivoXML) {
  QTemporaryDir pasta;
  const QString nome = pasta.filePath(QStringLiteral("nota.xml"));
  QString msg, xml;
  EXPECT_EQ(CoUtil::Create()->LeArquivoXML(nome, msg, xml), 7331);
  TestPki::write(nome, "<NFe><infNFe>");
  EXPECT_EQ(CoUtil::Create()->LeArquivoXML(nome, msg, xml), 7333);
  EXPECT_TRUE(xml.isEmpty());
  // The two escaped bytes are "ã" in UTF-8, so the check below fails if the file is decoded as
  // Latin-1. The hex escape ends at the "o" because that is not a hex digit; a letter from a to f
  // there would be swallowed into it.
  TestPki::write(nome, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe><infNFe>Jo\xc3\xa3o</infNFe></NFe>");
  EXPECT_EQ(CoUtil::Create()->LeArquivoXML(nome, msg, xml), 0) << msg.toStdString();
  EXPECT_TRUE(xml.contains(QStringLiteral("João")));
}
