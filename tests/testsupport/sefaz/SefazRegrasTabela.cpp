// The authority's validation rules, in the order of the published table (key, ide, emit, dest, items,
// taxes, totals, transport, billing, payment, intermediary, technical manager, NFC-e supplement). Each
// row: its code, the model it binds and what breaks it. Rules of the authority's own database are
// answered where the note is looked up (SefazServicos.cpp).

#include "sefaz/SefazRegrasNota.h"

#include "sefaz/SefazXml.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace quelvar::testsupport::regras {

namespace {

using S = QSet<QString>;

bool em(const QString &x, const S &conjunto) { return conjunto.contains(x); }
bool emInt(int x, std::initializer_list<int> l) { return std::find(l.begin(), l.end(), x) != l.end(); }

// Fits a field to a fixed width: short values get zeros on the left and long ones keep only their
// last n characters, so with n = 3 "1" becomes "001" and "1234" becomes "234". An empty value
// becomes all zeros.
QString digitos(QString t, int n) { return t.remove(QLatin1Char(' ')).rightJustified(n, QLatin1Char('0')).right(n); }

// Modulus 11 over the first 43 characters of a key, with weights 2 to 9 from the right, starting
// again after 9. A remainder of 4 gives the digit 7, while 0 and 1 both give 0, since 11 - resto
// would not fit in one digit. Subtracting 48 from the character code lets letters in the document
// part count too.
int digitoChave(const QString &d43)
{
    int soma = 0, peso = 2;
    for (qsizetype i = d43.size() - 1; i >= 0; --i) {
        soma += (d43.at(i).unicode() - 48) * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

// Tests the key against itself only. Whether it agrees with the note's fields is the work of
// camposDaChave and rule 502.
bool chaveValida(const QString &c) { return c.size() == 44 && c.right(1).toInt() == digitoChave(c.left(43)); }

// Rebuilds the first 43 characters of the key from the note, in widths 2+2+2+14+2+3+9+1+8. Year
// and month are cut from the text of dhEmi, so "2024-07-15..." gives "24" and "07" as written,
// with no time zone conversion. The last character, the check digit, is compared separately in
// rule 502.
QString camposDaChave(const Nota &n)
{
    const QString dh = v(n.ide, "dhEmi");
    return digitos(v(n.ide, "cUF"), 2) + dh.mid(2, 2) + dh.mid(5, 2) + digitos(v(n.emi, "CNPJ") + v(n.emi, "CPF"), 14) +
           digitos(n.mod, 2) + digitos(v(n.ide, "serie"), 3) + digitos(v(n.ide, "nNF"), 9) + digitos(v(n.ide, "tpEmis"), 1) +
           digitos(v(n.ide, "cNF"), 8);
}

// Joins both tags on the understanding that a party carries one of them, so the result is
// whichever document is present.
QString docDe(const QString &bloco) { return v(bloco, "CNPJ") + v(bloco, "CPF"); }
// The part of the document shared by all branches of a company: the first eight characters of a
// CNPJ, or the whole CPF. The carrier rules 846 and 848 compare parties this way.
QString raizDoc(const QString &bloco) { return tem(bloco, "CNPJ") ? v(bloco, "CNPJ").left(8) : v(bloco, "CPF"); }
QString ufEmit(const Nota &n) { return v(campo(n.emi, QStringLiteral("enderEmit")), "UF"); }
QString ufDest(const Nota &n) { return v(n.enderDest, "UF"); }
// Rules 772, 773 and 523 compare the states of issuer and recipient, and stand aside when the note
// names a separate place of delivery or pickup.
bool semLocais(const Nota &n) { return !tem(n.xml, "entrega") && !tem(n.xml, "retirada"); }
// An absent tag is not an error here, while a tag that is present but empty is, because both
// validators demand a fixed length.
bool docInvalido(const QString &bloco, const char *tag, bool cnpj)
{
    return tem(bloco, tag) && !(cnpj ? cnpjValido(v(bloco, tag)) : cpfValido(v(bloco, tag)));
}

// True as soon as one item satisfies f, and false for a note without items. f is a plain function
// pointer, so a lambda passed here cannot capture: it gets the note as its first argument and can
// otherwise use only statics and globals.
bool algumItem(const Nota &n, bool (*f)(const Nota &, const QString &))
{
    for (const QString &d : n.dets)
        if (f(n, d))
            return true;
    return false;
}

QString cfop(const QString &d) { return v(prod(d), "CFOP"); }
// Each character of iniciais is one accepted first digit, so "26" matches both 2102 and 6102.
bool cfopComeca(const QString &d, const char *iniciais) { return QString::fromLatin1(iniciais).contains(cfop(d).left(1)); }
bool cfopEm(const QString &d, const S &l) { return l.contains(cfop(d)); }
bool temIssqn(const QString &d) { return tem(d, "ISSQN"); }
// CFOPs accepted on an NFC-e by the first rows of rules 382 and 386. The second rows of both use
// kCfopsSt, for CST 60 and CSOSN 500, and 5910 belongs to both sets.
const S kCfopsNFCe = {"5101", "5102", "5103", "5104", "5115", "5910"};
const S kCfopsSt = {"5405", "5656", "5667", "5910"};

// Adds one amount over the items in whole cents, so no rounding error builds up. grupo picks the
// block to read first, which matters because names such as vBC can occur in several tax groups of
// one item. conta, when given, decides which items take part.
qint64 somaItens(const Nota &n, QString (*grupo)(const QString &), const char *tag, bool (*conta)(const QString &) = nullptr)
{
    qint64 s = 0;
    for (const QString &d : n.dets)
        if (!conta || conta(d))
            s += cts(grupo ? grupo(d) : d, tag);
    return s;
}
QString grupoIcms(const QString &d) { return icms(d); }
QString grupoProd(const QString &d) { return prod(d); }
QString grupoPis(const QString &d) { return campo(d, QStringLiteral("PIS")); }
QString grupoCofins(const QString &d) { return campo(d, QStringLiteral("COFINS")); }
QString grupoII(const QString &d) { return campo(d, QStringLiteral("II")); }
QString grupoIpi(const QString &d) { return campo(d, QStringLiteral("IPITrib")); }
QString grupoDevol(const QString &d) { return campo(d, QStringLiteral("impostoDevol")); }
QString grupoImposto(const QString &d) { return campo(d, QStringLiteral("imposto")); }
// Only items marked with 1 enter the vProd total in rule 564. Rule 774 demands the mark on every
// NFC-e item.
bool indTot1(const QString &d) { return v(prod(d), "indTot") == QLatin1String("1"); }
bool comGrupoIcms(const QString &d) { return tem(d, "ICMS"); }
// Items under CST 40, 41 or 50 stay out of the vICMS total of rule 532 even if they carry a vICMS.
// The same two digits under a CSOSN group would not exclude the item.
bool icmsConta(const QString &d) { return !em(cst(d), {"40", "41", "50"}) || comCsosn(d); }
// Exact comparison in cents, with no tolerance: one cent of difference breaks the rule. A total
// that is absent reads as 0 and so agrees with items that have no such amount.
bool difTotal(const Nota &n, const char *tag, qint64 soma) { return cts(n.tot, tag) != soma; }

qint64 vPagTotal(const Nota &n)
{
    qint64 s = 0;
    for (const QString &p : n.detPags)
        s += cts(p, "vPag");
    return s;
}
bool algumPag(const Nota &n, const S &tipos)
{
    for (const QString &p : n.detPags)
        if (tipos.contains(v(p, "tPag")))
            return true;
    return false;
}
bool algumaPag(const Nota &n, bool (*f)(const Nota &, const QString &))
{
    for (const QString &p : n.detPags)
        if (f(n, p))
            return true;
    return false;
}

QDateTime dhCont(const Nota &n) { return data(v(n.ide, "dhCont")); }
QDateTime dhSaiEnt(const Nota &n) { return data(v(n.ide, "dhSaiEnt")); }
// Tells a real barcode from an empty tag and from the literal "SEM GTIN". Rules 611 and 612 check
// digits only when this holds, and 885 and 886 use it to demand that cEAN and cEANTrib are either
// both filled or both not.
bool gtin(const QString &c) { return !c.isEmpty() && c != QLatin1String("SEM GTIN"); }

// The QR code's parameters (after "p="), its address and its version.
QString qrTexto(const Nota &n)
{
    QString t = v(n.supl, "qrCode");
    // The address may be wrapped in CDATA. The opening mark has 9 characters and the closing one
    // 3, so 12 are taken off the length.
    if (t.startsWith(QLatin1String("<![CDATA[")))
        t = t.mid(9, t.size() - 12);
    // Outside CDATA the ampersands travel escaped, so both ways of writing the address end up the
    // same text.
    return t.replace(QLatin1String("&amp;"), QLatin1String("&"));
}
QStringList qrParametros(const Nota &n)
{
    const QString t = qrTexto(n);
    // Splits what follows the first "p=" at the bars. Empty parts are kept, which is how
    // qrFaltaParametro can notice a blank parameter, and an address without "p=" gives an empty
    // list.
    const qsizetype p = t.indexOf(QLatin1String("p="));
    return p < 0 ? QStringList() : t.mid(p + 2).split(QLatin1Char('|'));
}
QString qrVersao(const Nota &n)
{
    // The version is the second parameter. An address without "p=" counts as version 100, while
    // one that has "p=" but no second parameter gives an empty version, which rule 398 refuses.
    const QString t = qrTexto(n);
    return t.contains(QLatin1String("p=")) ? qrParametros(n).value(1) : QStringLiteral("100");
}
bool qrV2(const Nota &n) { return qrVersao(n) == QLatin1String("2"); }
bool qrV3(const Nota &n) { return qrVersao(n) == QLatin1String("3"); }
QString semEsquema(QString u)
{
    // Lower case comes first so that a scheme written in capitals is removed as well. With scheme
    // and trailing slashes gone, rules 395 and 878 compare only host and path.
    u = u.toLower();
    u.remove(QLatin1String("https://")).remove(QLatin1String("http://"));
    while (u.endsWith(QLatin1Char('/')))
        u.chop(1);
    return u;
}
// The manual's digVal: the signature's DigestValue as written (its Base64 text), each character in hex.
QString digValHex(const Nota &n) { return QString::fromLatin1(v(n.xml, "DigestValue").toLatin1().toHex()); }

// Version 2 has an exact count, 5 parameters online and 8 in contingency (tpEmis 9), none of them
// blank. Version 3 has only a minimum, 3 or 8, and just its first three must be filled. Other
// versions pass here because rule 398 has already refused them.
bool qrFaltaParametro(const Nota &n)
{
    const QStringList p = qrParametros(n);
    const bool off = n.tpEmis == 9;
    if (qrV2(n))
        return p.size() != (off ? 8 : 5) || p.contains(QString());
    if (qrV3(n))
        return p.size() < (off ? 8 : 3) || p.mid(0, 3).contains(QString());
    return false;
}

bool qrDiverge(const Nota &n)
{
    const QStringList p = qrParametros(n);
    // Stops here when parameters are missing, which makes the fixed indexes below valid: at least
    // 3 entries online and 8 in contingency. Keep this guard if the indexes change.
    if (!(qrV2(n) || qrV3(n)) || qrFaltaParametro(n))
        return false;
    if (p[0] != n.chave || p[2] != QString::number(n.tpAmb))
        return true;
    // An online code carries none of the note's values after the environment, so only contingency
    // goes on to day, total and digest or recipient.
    if (n.tpEmis != 9)
        return false;
    // The day is compared as a number, so "05" matches the 5th, and the total in cents, so "10.5"
    // matches 10.50.
    if (p[3].toInt() != n.dhEmi.date().day() || std::llround(p[4].toDouble() * 100) != cts(n.tot, "vNF"))
        return true;
    // The sixth parameter is the digest in version 2. Version 3 is checked on the recipient's
    // document in the seventh instead.
    if (qrV2(n))
        return p[5].toLower() != digValHex(n);
    const QString destino = v(n.dest, "CNPJ") + v(n.dest, "CPF") + v(n.dest, "idEstrangeiro");
    return p[6] != destino;
}

bool qrHashErrado(const Nota &n)
{
    // Only version 2 is hashed here. Leaving when parameters are missing also ensures the list has
    // a last element to take.
    if (!qrV2(n) || qrFaltaParametro(n))
        return false;
    QStringList p = qrParametros(n);
    // takeLast removes the hash from the list, so the join below rebuilds exactly the text that
    // was hashed: the other parameters with their bars, followed directly by the csc with no
    // separator.
    const QString hash = p.takeLast();
    const QByteArray esperado =
        QCryptographicHash::hash((p.join(QLatin1Char('|')) + n.ctx->csc).toLatin1(), QCryptographicHash::Sha1).toHex();
    // toHex writes lower case, so the received hash is lowered before comparing and may come in
    // either case.
    return hash.toLatin1().toLower() != esperado;
}

bool dupsForaDeOrdem(const Nota &n)
{
    // Numbers must run 001, 002, 003 in document order. They are compared as text, so "1" in place
    // of "001" breaks the rule.
    for (qsizetype i = 0; i < n.dups.size(); ++i)
        if (v(n.dups[i], "nDup") != QString::number(i + 1).rightJustified(3, QLatin1Char('0')))
            return true;
    return false;
}

bool fcpErrado(const QString &d)
{
    const QString g = icms(d);
    if (!tem(g, "vFCP"))
        return false;
    const QString c = cst(d);
    // CST 00 applies the percentage to the ordinary base vBC, the other checked codes to vBCFCP.
    const double base = c == QLatin1String("00") ? num(g, "vBC") : num(g, "vBCFCP");
    if (!em(c, {"00", "10", "20", "51", "70", "90"}) || comCsosn(d))
        return false;
    // Base times percentage is the value in cents, so it is rounded there and divided by 100. With
    // a base of 1000.00 and 2 percent the result is 20.00: a vFCP of 20.01 passes and 20.02 does
    // not. The limit is slightly above 0.01 so that double error cannot refuse a difference of one
    // cent.
    return std::abs(std::round(base * num(g, "pFCP")) / 100.0 - num(g, "vFCP")) > 0.0101;
}

bool produtoErrado(const QString &d, const char *q, const char *u)
{
    const QString p = prod(d);
    return std::abs(std::round(num(p, q) * num(p, u) * 100) / 100.0 - num(p, "vProd")) > 0.0101;
}

// Rebuilds the note's total in cents from the ICMSTot fields plus the services total. comDeson
// chooses whether vICMSDeson is taken off, and rule 610 tries both ways.
qint64 vNFCalculado(const Nota &n, bool comDeson)
{
    const QString &t = n.tot;
    qint64 s = cts(t, "vProd") - cts(t, "vDesc") + cts(t, "vST") + cts(t, "vFCPST") + cts(t, "vICMSMonoReten") +
               cts(t, "vFrete") + cts(t, "vSeg") + cts(t, "vOutro") + cts(t, "vII") + cts(t, "vIPI") + cts(t, "vIPIDevol") +
               cts(campo(n.xml, QStringLiteral("ISSQNtot")), "vServ");
    if (comDeson)
        s -= cts(t, "vICMSDeson");
    // Withheld PIS and COFINS enter the total only for items whose own flag is 1, so they are read
    // item by item and not from the totals.
    for (const QString &d : n.dets) {
        const QString pisSt = campo(d, QStringLiteral("PISST")), cofinsSt = campo(d, QStringLiteral("COFINSST"));
        if (v(pisSt, "indSomaPISST") == QLatin1String("1"))
            s += cts(pisSt, "vPIS");
        if (v(cofinsSt, "indSomaCOFINSST") == QLatin1String("1"))
            s += cts(cofinsSt, "vCOFINS");
    }
    return s;
}

// Binds only issuers with crt 4, and not when idDest is 3. An NFC-e may use 102 or 300, an NF-e
// also 400 or 900.
bool cstCrt4Errado(const Nota &n, const QString &d)
{
    if (n.crt != 4 || n.idDest == 3)
        return false;
    return n.nfce() ? !em(cst(d), {"102", "300"}) : !em(cst(d), {"102", "300", "400", "900"});
}

// Same scope as cstCrt4Errado, which the table tries first under code 782. On an NF-e the accepted
// CFOPs depend on the CSOSN: 102 takes 5102 or 6102, 900 takes the list below, and other codes are
// not tested here.
bool cfopCrt4Errado(const Nota &n, const QString &d)
{
    if (n.crt != 4 || n.idDest == 3)
        return false;
    if (n.nfce())
        return cfop(d) != QLatin1String("5102");
    static const S k900 = {"1202", "1904", "2202", "2904", "5202", "5904", "6202", "6904", "1501", "1503", "1504", "1505",
                           "1506", "1553", "2501", "2503", "2504", "2505", "2506", "2553", "5501", "5502", "5504", "5505",
                           "5551", "5933", "6501", "6502", "6504", "6505", "6551", "6933"};
    if (cst(d) == QLatin1String("102"))
        return !em(cfop(d), {"5102", "6102"});
    return cst(d) == QLatin1String("900") && !k900.contains(cfop(d));
}

bool st508(const Nota &n, const QString &d)
{
    // The rule concerns outgoing items for a recipient with indIEDest 9, taxed by CST and not
    // vehicles. Anything else leaves before the CST is looked at.
    if (v(n.dest, "indIEDest") != QLatin1String("9") || n.tpNF == 0 || comCsosn(d) || !tem(d, "ICMS") || tem(d, "veicProd"))
        return false;
    const QString c = cst(d);
    // From here each test names a case that is accepted, and what reaches the end breaks the rule.
    // A new exception must therefore return false before the last line.
    if (em(c, {"00", "20", "40", "41", "60", "61"}))
        return false;
    if (c == QLatin1String("50") && (cfopEm(d, {"5949", "6949"}) || n.finNFe == 4))
        return false;
    if (c == QLatin1String("51") && (n.finNFe == 4 || n.idDest == 1 || cfopEm(d, {"5123", "5922", "6123", "6922"})))
        return false;
    // CST 10 passes with idDest 1 and breaks with idDest 2. CST 30 passes only for this one NCM.
    // Codes such as 70 and 90 have no exception and always reach the final return.
    if ((c == QLatin1String("10") && n.idDest == 1) || (c == QLatin1String("30") && v(prod(d), "NCM") == QLatin1String("27160000")))
        return false;
    return true;
}

// The order of the rows is the order of the answers: regraQuebrada stops at the first broken one,
// so moving a row changes the code returned for a note with several errors. Later rows also lean
// on earlier ones, as 397 and 464 do on 396. One code may fill several rows, and a variante of 1
// selects its second text. The lambdas capture nothing, so that they convert to Teste.
const Regra kRegras[] = {
    {226, "", [](const Nota &n) { return v(n.ide, "cUF").toInt() != n.ctx->cUF; }},
    {247, "", [](const Nota &n) { return ufEmit(n) != siglaUF(n.ctx->cUF); }},
    {252, "", [](const Nota &n) { return n.tpAmb != n.ctx->tpAmb; }},
    {502, "", [](const Nota &n) { return n.chave.size() != 44 || n.chave.left(43) != camposDaChave(n) || n.chave.right(1) != v(n.ide, "cDV"); }},
    {253, "", [](const Nota &n) { return !chaveValida(n.chave); }},
    {897, "", [](const Nota &n) {
         static const S k = {"00000000", "11111111", "22222222", "33333333", "44444444", "55555555", "66666666",
                             "77777777", "88888888", "99999999", "12345678", "23456789", "34567890", "45678901",
                             "56789012", "67890123", "78901234", "89012345", "90123456", "01234567"};
         // The second test compares numbers, not text, so a cNF of "00000123" is refused for note
         // 123 despite its leading zeros.
         return k.contains(v(n.ide, "cNF")) || v(n.ide, "cNF").toInt() == v(n.ide, "nNF").toInt();
     }},
    {703, "", [](const Nota &n) { return n.dhEmi > n.agora.addSecs(300); }},
    {704, "65", [](const Nota &n) { return n.tpEmis == 1 && n.dhEmi < n.agora.addSecs(-300); }},
    {228, "55", [](const Nota &n) { return emInt(n.tpEmis, {1, 6, 7}) && n.dhEmi < n.agora.addDays(-30); }},
    {315, "", [](const Nota &n) {
         // The earliest accepted issue day depends on the model. Only the date counts, so a note
         // issued on the first day itself passes.
         return n.dhEmi.date() < (n.nfce() ? QDate(2013, 3, 1) : QDate(2006, 9, 14));
     }},
    {705, "65", [](const Nota &n) { return tem(n.ide, "dhSaiEnt"); }},
    {504, "55", [](const Nota &n) { return tem(n.ide, "dhSaiEnt") && dhSaiEnt(n) > n.agora.addDays(30); }},
    {505, "55", [](const Nota &n) { return tem(n.ide, "dhSaiEnt") && emInt(n.tpEmis, {1, 3, 6, 7}) && dhSaiEnt(n) < n.agora.addDays(-30); }},
    {506, "55", [](const Nota &n) { return tem(n.ide, "dhSaiEnt") && n.tpNF == 1 && dhSaiEnt(n) < n.dhEmi; }},
    {556, "", [](const Nota &n) { return n.tpEmis == 1 && (tem(n.ide, "dhCont") || tem(n.ide, "xJust")); }},
    {557, "", [](const Nota &n) { return emInt(n.tpEmis, {2, 4, 5, 9}) && (!tem(n.ide, "dhCont") || !tem(n.ide, "xJust")); }},
    {558, "", [](const Nota &n) { return tem(n.ide, "dhCont") && dhCont(n) > n.agora.addSecs(300); }},
    {569, "", [](const Nota &n) { return tem(n.ide, "dhCont") && dhCont(n) < n.dhEmi.addDays(-30); }},
    {706, "65", [](const Nota &n) { return n.tpNF == 0; }},
    {707, "65", [](const Nota &n) { return n.idDest != 1; }},
    {709, "65", [](const Nota &n) { return !emInt(v(n.ide, "tpImp").toInt(), {4, 5}); }},
    {710, "55", [](const Nota &n) { return emInt(v(n.ide, "tpImp").toInt(), {4, 5}); }},
    {711, "55", [](const Nota &n) { return n.tpEmis == 9; }},
    {714, "65", [](const Nota &n) { return emInt(n.tpEmis, {2, 5}); }},
    {715, "65", [](const Nota &n) { return n.finNFe != 1; }},
    {716, "65", [](const Nota &n) { return n.indFinal == 0; }},
    {717, "65", [](const Nota &n) { return !emInt(n.indPres, {1, 4}); }},
    {794, "55", [](const Nota &n) { return n.indPres == 4; }},
    {864, "55", [](const Nota &n) { return n.indPres == 5 && !tem(n.ide, "refNFe") && !tem(n.ide, "refNF"); }},
    {434, "", [](const Nota &n) {
         static const S k = {"5205", "5206", "5207", "5251", "5252", "5253", "5254", "5255", "5256", "5257", "5258",
                             "5301", "5302", "5303", "5304", "5305", "5306", "5307"};
         // One item with a CFOP from the list exempts the whole note. k is static so that the
         // inner lambda can use it without a capture.
         return n.tpNF == 1 && n.finNFe == 1 && emInt(n.indPres, {2, 3, 4, 9}) && !tem(n.ide, "indIntermed") &&
                !algumItem(n, [](const Nota &, const QString &d) { return cfopEm(d, k); });
     }},
    {435, "", [](const Nota &n) { return !emInt(n.indPres, {1, 2, 3, 4, 9}) && v(n.ide, "indIntermed") == QLatin1String("1"); }},
    {244, "", [](const Nota &n) {
         // Series 890 to 919 are closed to procEmi 0 and 3. Rule 451, next, is the mirror: procEmi
         // 1 and 2 may use only that range.
         return emInt(v(n.ide, "procEmi").toInt(), {0, 3}) && !(n.serie <= 889 || (n.serie >= 920 && n.serie <= 969));
     }},
    {451, "", [](const Nota &n) { return emInt(v(n.ide, "procEmi").toInt(), {1, 2}) && !(n.serie >= 890 && n.serie <= 919); }},
    {708, "65", [](const Nota &n) { return !n.refs.isEmpty(); }},
    {254, "55", [](const Nota &n) { return n.finNFe == 2 && !tem(n.ide, "refNFe") && !tem(n.ide, "refNF"); }},
    {255, "55", [](const Nota &n) { return n.finNFe == 2 && n.refs.size() > 1; }},
    {321, "55", [](const Nota &n) {
         // A return (finNFe 4) must reference a note unless at least one item has one of these
         // CFOPs.
         return n.finNFe == 4 && n.refs.isEmpty() &&
                !algumItem(n, [](const Nota &, const QString &d) { return cfopEm(d, {"1201", "1202", "1410", "1411", "5921", "6921"}); });
     }},
    {547, "55", [](const Nota &n) {
         // References of other kinds carry no refNFe and are passed over. Only the key's own
         // length and check digit are tested here.
         for (const QString &r : n.refs)
             if (tem(r, "refNFe") && !chaveValida(v(r, "refNFe")))
                 return true;
         return false;
     }},
    {316, "55", [](const Nota &n) {
         for (const QString &r : n.refs)
             if (v(r, "refNFe") == n.chave)
                 return true;
         return false;
     }},
    {680, "55", [](const Nota &n) {
         QSet<QString> vistas;
         for (const QString &r : n.refs) {
             const QString c = v(r, "refNFe");
             // References without an access key all read as empty and must not count as repeats of
             // each other. The test comes before the insert, otherwise each key would find itself.
             if (!c.isEmpty() && vistas.contains(c))
                 return true;
             vistas.insert(c);
         }
         return false;
     }},
    {270, "", [](const Nota &n) { return !municipioExiste(v(n.ide, "cMunFG")); }},
    {271, "", [](const Nota &n) { return v(n.ide, "cMunFG").left(2) != v(n.ide, "cUF"); }},
    {207, "", [](const Nota &n) { return docInvalido(n.emi, "CNPJ", true); }},
    {401, "", [](const Nota &n) { return docInvalido(n.emi, "CPF", false); }},
    {503, "", [](const Nota &n) { return tem(n.emi, "CNPJ") && n.serie > 909; }},
    {495, "", [](const Nota &n) {
         // An issuer with a CPF is limited to series 890-899 and 910-969, except under tpEmis 3.
         return tem(n.emi, "CPF") && n.tpEmis != 3 && !((n.serie >= 890 && n.serie <= 899) || (n.serie >= 910 && n.serie <= 969));
     }},
    {337, "65", [](const Nota &n) { return tem(n.emi, "CPF"); }},
    {229, "", [](const Nota &n) { return v(n.emi, "IE").isEmpty() || v(n.emi, "IE").count(QLatin1Char('0')) == v(n.emi, "IE").size(); }},
    {554, "", [](const Nota &n) {
         // The literal ISENTO is accepted only on model 55 with a series from 890 to 919. On an
         // NFC-e it breaks the rule whatever the series.
         return v(n.emi, "IE") == QLatin1String("ISENTO") && (n.nfce() || !(n.serie >= 890 && n.serie <= 919));
     }},
    {272, "", [](const Nota &n) { return !municipioExiste(v(campo(n.emi, QStringLiteral("enderEmit")), "cMun")); }},
    {273, "", [](const Nota &n) { return v(campo(n.emi, QStringLiteral("enderEmit")), "cMun").left(2) != v(n.ide, "cUF"); }},
    {718, "65", [](const Nota &n) { return tem(n.emi, "IEST"); }},
    {363, "55", [](const Nota &n) {
         // The IEST has to differ from both the issuer's own IE and the recipient's.
         return tem(n.emi, "IEST") && (v(n.emi, "IEST") == v(n.emi, "IE") || v(n.emi, "IEST") == v(n.dest, "IE"));
     }},
    {208, "", [](const Nota &n) { return docInvalido(n.dest, "CNPJ", true); }},
    {237, "", [](const Nota &n) { return docInvalido(n.dest, "CPF", false); }},
    {220, "65", [](const Nota &n) { return tem(n.dest, "CNPJ") && v(n.dest, "CNPJ") == v(n.emi, "CNPJ"); }},
    {719, "55", [](const Nota &n) { return !tem(n.xml, "dest"); }},
    {724, "55", [](const Nota &n) { return tem(n.xml, "dest") && !tem(n.dest, "xNome"); }},
    {726, "55", [](const Nota &n) { return tem(n.xml, "dest") && !tem(n.dest, "enderDest"); }},
    {787, "65", [](const Nota &n) { return n.indPres == 4 && !tem(n.xml, "dest"); }},
    {788, "65", [](const Nota &n) { return n.indPres == 4 && !tem(n.dest, "enderDest"); }},
    {598, "", [](const Nota &n) {
         // In the test environment a recipient's name, when given, must be exactly this sentence,
         // capitals and hyphens included. A note without xNome passes this row.
         return n.tpAmb == 2 && tem(n.dest, "xNome") &&
                v(n.dest, "xNome") != QLatin1String("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
     }},
    {274, "", [](const Nota &n) { return tem(n.dest, "enderDest") && ufDest(n) != QLatin1String("EX") && !municipioExiste(v(n.enderDest, "cMun")); }},
    {275, "", [](const Nota &n) {
         // The first two digits of the municipality are its state: 3550308 starts with 35, the
         // code of SP. EX is excluded because codigoUF knows only Brazilian states and would
         // answer 0.
         return tem(n.dest, "enderDest") && ufDest(n) != QLatin1String("EX") && v(n.enderDest, "cMun").left(2).toInt() != codigoUF(ufDest(n));
     }},
    {509, "55", [](const Nota &n) { return ufDest(n) == QLatin1String("EX") && v(n.enderDest, "cMun") != QLatin1String("9999999"); }},
    {727, "55", [](const Nota &n) { return n.idDest == 3 && tem(n.dest, "enderDest") && ufDest(n) != QLatin1String("EX"); }},
    {772, "55", [](const Nota &n) {
         // An interstate note between parties of one state is refused, unless both have the same
         // document or the goods are delivered or picked up elsewhere.
         return n.idDest == 2 && tem(n.dest, "enderDest") && ufDest(n) == ufEmit(n) && docDe(n.dest) != docDe(n.emi) && semLocais(n);
     }},
    {773, "55", [](const Nota &n) {
         // The reverse of 772: an internal note whose parties sit in different states. A final
         // consumer (indFinal 1) is exempt.
         return n.idDest == 1 && n.indFinal != 1 && tem(n.dest, "enderDest") && ufDest(n) != ufEmit(n) && semLocais(n);
     }},
    {789, "65", [](const Nota &n) { return tem(n.xml, "dest") && v(n.dest, "indIEDest") != QLatin1String("9"); }},
    {729, "65", [](const Nota &n) { return tem(n.dest, "IE"); }},
    {730, "65", [](const Nota &n) { return tem(n.dest, "ISUF"); }},
    {728, "55", [](const Nota &n) { return v(n.dest, "indIEDest") == QLatin1String("1") && v(n.dest, "IE").isEmpty(); }},
    {791, "55", [](const Nota &n) { return v(n.dest, "indIEDest") == QLatin1String("2") && tem(n.dest, "IE"); }},
    {792, "55", [](const Nota &n) { return tem(n.dest, "IE") && ufDest(n) == QLatin1String("EX"); }},
    {696, "55", [](const Nota &n) {
         return v(n.dest, "indIEDest") == QLatin1String("9") && n.indFinal != 1 && n.tpNF == 1 && n.idDest != 3;
     }},
    {805, "55", [](const Nota &n) {
         static const S ufs = {"AL", "AM", "BA", "CE", "DF", "ES", "GO", "MG", "MS", "MT", "PB", "PE", "RJ", "RN", "RS", "SE", "SP"};
         // Applies only to recipients in the listed states and to notes issued from 1 July 2016. A
         // single item with withheld ICMS, or with one of the codes below, clears the whole note.
         return v(n.dest, "indIEDest") == QLatin1String("2") && emInt(n.idDest, {1, 2}) && ufs.contains(ufDest(n)) &&
                n.dhEmi.date() >= QDate(2016, 7, 1) && !algumItem(n, [](const Nota &, const QString &d) {
                    return tem(d, "vICMSST") || tem(d, "vICMSSTRet") || em(cst(d), {"40", "41", "103", "300", "400"});
                });
     }},
    {611, "", [](const Nota &n) { return algumItem(n, [](const Nota &, const QString &d) { return gtin(v(prod(d), "cEAN")) && !gtinValido(v(prod(d), "cEAN")); }); }},
    {612, "", [](const Nota &n) { return algumItem(n, [](const Nota &, const QString &d) { return gtin(v(prod(d), "cEANTrib")) && !gtinValido(v(prod(d), "cEANTrib")); }); }},
    {883, "", [](const Nota &n) { return n.crt != 4 && algumItem(n, [](const Nota &, const QString &d) { return tem(prod(d), "cEAN") && v(prod(d), "cEAN").isEmpty(); }); }},
    {888, "", [](const Nota &n) { return n.crt != 4 && algumItem(n, [](const Nota &, const QString &d) { return tem(prod(d), "cEANTrib") && v(prod(d), "cEANTrib").isEmpty(); }); }},
    {885, "", [](const Nota &n) { return algumItem(n, [](const Nota &, const QString &d) { return gtin(v(prod(d), "cEAN")) && !gtin(v(prod(d), "cEANTrib")); }); }},
    {886, "", [](const Nota &n) { return algumItem(n, [](const Nota &, const QString &d) { return gtin(v(prod(d), "cEANTrib")) && !gtin(v(prod(d), "cEAN")); }); }},
    {373, "65", [](const Nota &n) {
         // Only the first item's description is tested, so the others may keep their real names in
         // the test environment.
         return n.tpAmb == 2 && !n.dets.isEmpty() &&
                v(prod(n.dets.first()), "xProd") != QLatin1String("NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
     }},
    {777, "", [](const Nota &n) {
         return algumItem(n, [](const Nota &, const QString &d) {
             const QString ncm = v(prod(d), "NCM");
             // "00" is let through here and judged by rule 471, which accepts it on ISSQN items
             // and on notes with finNFe 3. Any other value needs exactly eight digits.
             return ncm != QLatin1String("00") && (ncm.size() != 8 || ncm.contains(QRegularExpression(QStringLiteral("\\D"))));
         });
     }},
    {471, "", [](const Nota &n) { return n.finNFe != 3 && algumItem(n, [](const Nota &, const QString &d) { return v(prod(d), "NCM") == QLatin1String("00") && !temIssqn(d); }); }},
    {725, "65", [](const Nota &n) {
         return algumItem(n, [](const Nota &m, const QString &d) {
             static const S k = {"5101", "5102", "5103", "5104", "5115", "5405", "5656", "5667", "5910", "5933"};
             // CFOP 5949 is an exception for state 35 only, and only with CSOSN 900 or CST 40. The
             // state comes from the note's context through m, since the lambda cannot capture n.
             const bool sp5949 = m.ctx->cUF == 35 && cfop(d) == QLatin1String("5949") && em(cst(d), {"900", "40"});
             return !cfopEm(d, k) && !sp5949;
         });
     }},
    {374, "65", [](const Nota &n) { return algumItem(n, [](const Nota &, const QString &d) { return (cfop(d) == QLatin1String("5933")) != temIssqn(d); }); }},
    {518, "55", [](const Nota &n) { return n.tpNF == 1 && algumItem(n, [](const Nota &, const QString &d) { return cfopComeca(d, "123"); }); }},
    {519, "55", [](const Nota &n) { return n.tpNF == 0 && algumItem(n, [](const Nota &, const QString &d) { return cfopComeca(d, "567"); }); }},
    {731, "55", [](const Nota &n) { return n.idDest != 3 && algumItem(n, [](const Nota &, const QString &d) { return cfopComeca(d, "37"); }); }},
    {732, "55", [](const Nota &n) { return n.idDest != 2 && algumItem(n, [](const Nota &, const QString &d) { return cfopComeca(d, "26"); }); }},
    {733, "55", [](const Nota &n) { return n.idDest != 1 && algumItem(n, [](const Nota &, const QString &d) { return cfopComeca(d, "15"); }); }},
    {523, "55", [](const Nota &n) {
         // Parties in the same state, with different documents and no separate place, may not use
         // CFOPs starting with 2 or 6. The one exception is 6206 on a note with finNFe 3.
         return tem(n.dest, "enderDest") && ufEmit(n) == ufDest(n) && docDe(n.emi) != docDe(n.dest) && semLocais(n) &&
                algumItem(n, [](const Nota &m, const QString &d) { return cfopComeca(d, "26") && !(m.finNFe == 3 && cfop(d) == QLatin1String("6206")); });
     }},
    {629, "", [](const Nota &n) { return n.finNFe == 1 && algumItem(n, [](const Nota &, const QString &d) { return produtoErrado(d, "qCom", "vUnCom"); }); }},
    {630, "", [](const Nota &n) { return n.finNFe == 1 && algumItem(n, [](const Nota &, const QString &d) { return produtoErrado(d, "qTrib", "vUnTrib"); }); }},
    {483, "", [](const Nota &n) { return algumItem(n, [](const Nota &, const QString &d) { return cts(prod(d), "vDesc") > cts(prod(d), "vProd"); }); }},
    {774, "65", [](const Nota &n) { return algumItem(n, [](const Nota &, const QString &d) { return !indTot1(d); }); }},
    {927, "", [](const Nota &n) {
         // Items must be numbered 1, 2, 3 in document order. The attribute is compared as text, so
         // "01" breaks the rule.
         for (qsizetype i = 0; i < n.dets.size(); ++i)
             if (atributo(n.dets[i], QStringLiteral("nItem")) != QString::number(i + 1))
                 return true;
         return false;
     }},
    {877, "", [](const Nota &n) {
         // Compared by day, so a batch made on the day of receipt passes.
         for (const QString &r : todos(n.xml, "rastro"))
             if (data(v(r, "dFab")).date() > n.agora.date())
                 return true;
         return false;
     }},
    {870, "", [](const Nota &n) {
         // A batch that expires on the day it was made passes; only an earlier expiry breaks the
         // rule.
         for (const QString &r : todos(n.xml, "rastro"))
             if (data(v(r, "dVal")).date() < data(v(r, "dFab")).date())
                 return true;
         return false;
     }},
    {736, "65", [](const Nota &n) { return tem(n.xml, "veicProd"); }},
    {738, "65", [](const Nota &n) { return tem(n.xml, "arma"); }},
    {348, "65", [](const Nota &n) { return tem(n.xml, "nRECOPI"); }},
    {854, "", [](const Nota &n) {
         return algumItem(n, [](const Nota &, const QString &d) {
             // The unit is compared in lower case, so "KG" and "kg" are both accepted.
             return v(d, "cProdANP") == QLatin1String("210203001") && v(prod(d), "uTrib").toLower() != QLatin1String("kg");
         });
     }},
    {590, "", [](const Nota &n) {
         return emInt(n.crt, {1, 4}) && algumItem(n, [](const Nota &, const QString &d) {
             // Issuers with crt 1 or 4 must use CSOSN groups, apart from these four CST codes.
             // Items without an ICMS group, such as services, are not judged. Rule 591 is the
             // opposite for crt 2 and 3.
             return tem(d, "ICMS") && !comCsosn(d) && !em(cst(d), {"02", "15", "53", "61"});
         });
     }},
    {591, "", [](const Nota &n) { return emInt(n.crt, {2, 3}) && algumItem(n, [](const Nota &, const QString &d) { return comCsosn(d); }); }},
    {966, "", [](const Nota &n) { return n.crt != 4 && algumItem(n, [](const Nota &, const QString &d) { return tem(d, "ICMS") && !tem(icms(d), "orig"); }); }},
    {782, "", [](const Nota &n) { return algumItem(n, cstCrt4Errado); }},
    {337, "", [](const Nota &n) { return algumItem(n, cfopCrt4Errado); }, 1},
    {766, "65", [](const Nota &n) {
         // Limits the CST codes an NFC-e item may carry. Items under CSOSN have their own list in
         // rule 383.
         return algumItem(n, [](const Nota &, const QString &d) { return tem(d, "ICMS") && !comCsosn(d) && !em(cst(d), {"00", "20", "40", "41", "60", "61"}); });
     }},
    {383, "65", [](const Nota &n) {
         return algumItem(n, [](const Nota &m, const QString &d) {
             // CSOSN 900 is accepted only where the authority's state is 35; the other listed
             // codes pass in any state.
             return comCsosn(d) && !em(cst(d), {"102", "103", "300", "400", "500"}) && !(m.ctx->cUF == 35 && cst(d) == QLatin1String("900"));
         });
     }},
    {381, "65", [](const Nota &n) { return algumItem(n, [](const Nota &, const QString &d) { return icms(d).startsWith(QLatin1String("<ICMS90")) && tem(icms(d), "modBCST"); }); }},
    {385, "65", [](const Nota &n) { return algumItem(n, [](const Nota &, const QString &d) { return icms(d).startsWith(QLatin1String("<ICMSSN900")) && tem(icms(d), "modBCST"); }); }},
    {382, "65", [](const Nota &n) {
         return algumItem(n, [](const Nota &m, const QString &d) {
             // State 35 also takes CFOP 5949 for CST 40, matching the exception in rule 725.
             // Without it an item let through there would be refused here.
             const bool sp = m.ctx->cUF == 35 && cst(d) == QLatin1String("40") && cfop(d) == QLatin1String("5949");
             return !comCsosn(d) && em(cst(d), {"00", "20", "40", "41", "90"}) && !cfopEm(d, kCfopsNFCe) && !sp;
         });
     }},
    {382, "65", [](const Nota &n) {
         // CST 60 is left out of the row above because it answers to a different CFOP list. Both
         // rows give the same code.
         return algumItem(n, [](const Nota &, const QString &d) { return !comCsosn(d) && cst(d) == QLatin1String("60") && !cfopEm(d, kCfopsSt); });
     }},
    {386, "65", [](const Nota &n) {
         return algumItem(n, [](const Nota &m, const QString &d) {
             // The CSOSN counterpart of the exception in rule 382: 5949 with code 900 in state 35.
             const bool sp = m.ctx->cUF == 35 && cst(d) == QLatin1String("900") && cfop(d) == QLatin1String("5949");
             return comCsosn(d) && em(cst(d), {"102", "103", "300", "400", "900"}) && !cfopEm(d, kCfopsNFCe) && !sp;
         });
     }},
    {386, "65", [](const Nota &n) {
         // CSOSN 500 is checked against kCfopsSt, as CST 60 is in rule 382.
         return algumItem(n, [](const Nota &, const QString &d) { return comCsosn(d) && cst(d) == QLatin1String("500") && !cfopEm(d, kCfopsSt); });
     }},
    {741, "65", [](const Nota &n) { return tem(n.xml, "ICMSPart"); }},
    {740, "65", [](const Nota &n) { return tem(n.xml, "ICMSST"); }},
    {807, "65", [](const Nota &n) { return tem(n.xml, "ICMSUFDest"); }},
    {508, "55", [](const Nota &n) { return algumItem(n, st508); }},
    {600, "55", [](const Nota &n) {
         return v(n.dest, "indIEDest") == QLatin1String("9") && n.tpNF == 1 && algumItem(n, [](const Nota &, const QString &d) {
             // For a recipient with indIEDest 9, a CSOSN outside the first list is still accepted
             // when the item's CFOP is one of the second.
             return comCsosn(d) && !em(cst(d), {"102", "103", "300", "400", "500"}) &&
                    !cfopEm(d, {"5915", "5916", "6915", "6916", "5912", "5913"});
         });
     }},
    {529, "55", [](const Nota &n) {
         static const S k = {"1915", "1916", "2915", "2916", "5915", "5916", "6915", "6916", "1912", "1913", "5912", "5913", "1901", "2901", "5901", "6901"};
         return v(n.dest, "indIEDest") == QLatin1String("2") && algumItem(n, [](const Nota &, const QString &d) {
             // CST 51 is refused whatever the CFOP, while 50 is accepted with the CFOPs listed in
             // k.
             return !comCsosn(d) && em(cst(d), {"50", "51"}) && !(cst(d) == QLatin1String("50") && cfopEm(d, k));
         });
     }},
    {528, "", [](const Nota &n) {
         return n.finNFe == 1 && algumItem(n, [](const Nota &, const QString &d) {
             const QString g = icms(d);
             // The same rounding and one-cent tolerance as in fcpErrado: 1000.00 at 18 percent
             // gives 180.00, so 180.01 passes and 180.02 breaks. Only these four CST codes are
             // recalculated, and only on notes with finNFe 1.
             return !comCsosn(d) && em(cst(d), {"00", "10", "20", "70"}) &&
                    std::abs(std::round(num(g, "vBC") * num(g, "pICMS")) / 100.0 - num(g, "vICMS")) > 0.0101;
         });
     }},
    {860, "", [](const Nota &n) { return n.finNFe == 1 && algumItem(n, [](const Nota &, const QString &d) { return fcpErrado(d); }); }},
    {880, "", [](const Nota &n) { return algumItem(n, [](const Nota &, const QString &d) { return tem(icms(d), "pFCP") && num(icms(d), "pFCP") == 0; }); }},
    {627, "", [](const Nota &n) { return algumItem(n, [](const Nota &, const QString &d) { return tem(icms(d), "motDesICMS") && cts(icms(d), "vICMSDeson") <= 0; }); }},
    {806, "55", [](const Nota &n) {
         return algumItem(n, [](const Nota &, const QString &d) {
             // An item that already has a CEST, splits its ICMS or has no ICMS group cannot break
             // this rule.
             if (tem(prod(d), "CEST") || tem(d, "ICMSPart") || !tem(d, "ICMS"))
                 return false;
             const QString c = cst(d);
             // CST 90 and CSOSN 900 may or may not involve tax substitution, so for them the
             // withheld amount decides. The other codes in the lists demand a CEST whatever the
             // amount.
             const bool st = cts(icms(d), "vICMSST") != 0;
             return comCsosn(d) ? (em(c, {"201", "202", "203", "500"}) || (c == QLatin1String("900") && st))
                                : (em(c, {"10", "30", "60", "70"}) || (c == QLatin1String("90") && st));
         });
     }},
    {742, "65", [](const Nota &n) { return tem(n.xml, "IPI"); }},
    {743, "65", [](const Nota &n) { return tem(n.xml, "II"); }},
    {746, "65", [](const Nota &n) { return tem(n.xml, "PISST"); }},
    {749, "65", [](const Nota &n) { return tem(n.xml, "COFINSST"); }},
    {745, "55", [](const Nota &n) { return algumItem(n, [](const Nota &, const QString &d) { return !tem(d, "PIS"); }); }},
    {748, "55", [](const Nota &n) { return algumItem(n, [](const Nota &, const QString &d) { return !tem(d, "COFINS"); }); }},
    {390, "65", [](const Nota &n) { return tem(n.xml, "impostoDevol"); }},
    {354, "55", [](const Nota &n) { return tem(n.xml, "impostoDevol") && n.finNFe != 4; }},
    {531, "", [](const Nota &n) { return difTotal(n, "vBC", somaItens(n, grupoIcms, "vBC")); }},
    {532, "", [](const Nota &n) { return difTotal(n, "vICMS", somaItens(n, grupoIcms, "vICMS", icmsConta)); }},
    {795, "", [](const Nota &n) { return difTotal(n, "vICMSDeson", somaItens(n, grupoIcms, "vICMSDeson")); }},
    {861, "", [](const Nota &n) { return difTotal(n, "vFCP", somaItens(n, grupoIcms, "vFCP")); }},
    {533, "", [](const Nota &n) { return difTotal(n, "vBCST", somaItens(n, grupoIcms, "vBCST")); }},
    {534, "", [](const Nota &n) { return difTotal(n, "vST", somaItens(n, grupoIcms, "vICMSST")); }},
    {862, "55", [](const Nota &n) { return difTotal(n, "vFCPST", somaItens(n, grupoIcms, "vFCPST")); }},
    {859, "55", [](const Nota &n) { return difTotal(n, "vFCPSTRet", somaItens(n, grupoIcms, "vFCPSTRet")); }},
    {969, "", [](const Nota &n) { return difTotal(n, "vICMSMonoRet", somaItens(n, grupoIcms, "vICMSMonoRet")); }},
    {564, "", [](const Nota &n) { return difTotal(n, "vProd", somaItens(n, grupoProd, "vProd", indTot1)); }},
    {535, "", [](const Nota &n) { return difTotal(n, "vFrete", somaItens(n, grupoProd, "vFrete")); }},
    {536, "", [](const Nota &n) { return difTotal(n, "vSeg", somaItens(n, grupoProd, "vSeg")); }},
    {537, "", [](const Nota &n) { return difTotal(n, "vDesc", somaItens(n, grupoProd, "vDesc")); }},
    {604, "", [](const Nota &n) { return difTotal(n, "vOutro", somaItens(n, grupoProd, "vOutro")); }},
    {601, "55", [](const Nota &n) { return difTotal(n, "vII", somaItens(n, grupoII, "vII")); }},
    {538, "55", [](const Nota &n) { return difTotal(n, "vIPI", somaItens(n, grupoIpi, "vIPI")); }},
    {863, "55", [](const Nota &n) { return difTotal(n, "vIPIDevol", somaItens(n, grupoDevol, "vIPIDevol")); }},
    {602, "", [](const Nota &n) { return difTotal(n, "vPIS", somaItens(n, grupoPis, "vPIS", comGrupoIcms)); }},
    {603, "", [](const Nota &n) { return difTotal(n, "vCOFINS", somaItens(n, grupoCofins, "vCOFINS", comGrupoIcms)); }},
    {610, "", [](const Nota &n) {
         const qint64 vNF = cts(n.tot, "vNF");
         // The total may match with or without the exempted ICMS taken off, within 50 cents, and
         // breaks only when it misses both. With products of 100.00 and vICMSDeson of 18.00 the
         // targets are 82.00 and 100.00: 100.50 passes and 100.51 breaks.
         return std::llabs(vNF - vNFCalculado(n, true)) > 50 && std::llabs(vNF - vNFCalculado(n, false)) > 50;
     }},
    {685, "", [](const Nota &n) { return difTotal(n, "vTotTrib", somaItens(n, grupoImposto, "vTotTrib")); }},
    {605, "", [](const Nota &n) { return cts(campo(n.xml, QStringLiteral("ISSQNtot")), "vServ") != somaItens(n, grupoProd, "vProd", temIssqn); }},
    {780, "65", [](const Nota &n) { return cts(n.tot, "vNF") > 20000000; }},
    {750, "65", [](const Nota &n) { return cts(n.tot, "vNF") > 1000000 && !tem(n.dest, "CNPJ") && !tem(n.dest, "CPF") && !tem(n.dest, "idEstrangeiro"); }},
    {751, "65", [](const Nota &n) { return cts(n.tot, "vNF") > 1000000 && !tem(n.dest, "xNome"); }},
    {752, "65", [](const Nota &n) { return cts(n.tot, "vNF") > 1000000 && !tem(n.dest, "enderDest"); }},
    {935, "", [](const Nota &n) { return cts(n.tot, "vBC") > 20000000; }},
    {753, "65", [](const Nota &n) { return v(n.transp, "modFrete") != QLatin1String("9") && n.indPres != 4; }},
    {755, "65", [](const Nota &n) { return tem(n.transp, "retTransp"); }},
    {756, "65", [](const Nota &n) { return tem(n.transp, "veicTransp"); }},
    {757, "65", [](const Nota &n) { return tem(n.transp, "reboque"); }},
    {758, "65", [](const Nota &n) { return tem(n.transp, "vagao"); }},
    {759, "65", [](const Nota &n) { return tem(n.transp, "balsa"); }},
    {868, "55", [](const Nota &n) { return n.idDest == 2 && (tem(n.transp, "veicTransp") || tem(n.transp, "reboque")); }},
    {845, "55", [](const Nota &n) { return v(n.transp, "modFrete") == QLatin1String("9") && tem(n.transp, "transporta"); }},
    {846, "55", [](const Nota &n) {
         const QString t = campo(n.transp, QStringLiteral("transporta"));
         // With modFrete 3 the carrier, if it has a document, must be the sender: the issuer on an
         // outgoing note, the recipient on an incoming one. Comparing roots lets a branch of the
         // same company carry the goods.
         return v(n.transp, "modFrete") == QLatin1String("3") && !docDe(t).isEmpty() && raizDoc(t) != raizDoc(n.tpNF == 1 ? n.emi : n.dest);
     }},
    {848, "55", [](const Nota &n) {
         const QString t = campo(n.transp, QStringLiteral("transporta"));
         // The mirror of 846 for modFrete 4: the carrier must be the receiving side, so issuer and
         // recipient change places.
         return v(n.transp, "modFrete") == QLatin1String("4") && !docDe(t).isEmpty() && raizDoc(t) != raizDoc(n.tpNF == 1 ? n.dest : n.emi);
     }},
    {542, "", [](const Nota &n) { return docInvalido(campo(n.transp, QStringLiteral("transporta")), "CNPJ", true); }},
    {543, "", [](const Nota &n) { return docInvalido(campo(n.transp, QStringLiteral("transporta")), "CPF", false); }},
    {559, "", [](const Nota &n) { const QString t = campo(n.transp, QStringLiteral("transporta")); return tem(t, "IE") && !tem(t, "UF"); }},
    {760, "65", [](const Nota &n) { return tem(n.xml, "cobr"); }},
    {905, "55", [](const Nota &n) {
         const QString f = campo(n.cobr, QStringLiteral("fat"));
         // A billing group without its fat block fails as well, since none of the three tags is
         // then found.
         return tem(n.xml, "cobr") && (!tem(f, "nFat") || !tem(f, "vOrig") || !tem(f, "vLiq"));
     }},
    {901, "55", [](const Nota &n) { const QString f = campo(n.cobr, QStringLiteral("fat")); return cts(f, "vDesc") > cts(f, "vOrig"); }},
    {902, "55", [](const Nota &n) {
         const QString f = campo(n.cobr, QStringLiteral("fat"));
         // Checked in cents and only when both values are written: 100.00 less a discount of 10.00
         // must give 90.00. A missing discount counts as 0.
         return tem(f, "vLiq") && tem(f, "vOrig") && cts(f, "vLiq") != cts(f, "vOrig") - cts(f, "vDesc");
     }},
    {852, "55", [](const Nota &n) { return dupsForaDeOrdem(n); }},
    {900, "55", [](const Nota &n) {
         // Each instalment needs a due date, and none may fall before the day of issue. Falling on
         // that day is accepted here.
         for (const QString &d : n.dups)
             if (!tem(d, "dVenc") || QDate::fromString(v(d, "dVenc"), Qt::ISODate) < n.dhEmi.date())
                 return true;
         return false;
     }},
    {850, "55", [](const Nota &n) {
         // The dates are compared as text, which works because year-month-day text sorts in date
         // order. Equal dates pass, and the loop starts at 1 so that each entry has one before it.
         for (qsizetype i = 1; i < n.dups.size(); ++i)
             if (v(n.dups[i], "dVenc") < v(n.dups[i - 1], "dVenc"))
                 return true;
         return false;
     }},
    {851, "55", [](const Nota &n) {
         qint64 s = 0;
         for (const QString &d : n.dups)
             s += cts(d, "vDup");
         // The instalments must add up to the net value to the cent. The rule is silent when there
         // are no instalments or no vLiq.
         return !n.dups.isEmpty() && tem(n.cobr, "vLiq") && s != cts(n.cobr, "vLiq");
     }},
    {853, "55", [](const Nota &n) {
         // A single instalment due on the day of issue is refused. With two or more, one due that
         // day passes this row.
         return n.dups.size() == 1 && QDate::fromString(v(n.dups.first(), "dVenc"), Qt::ISODate) == n.dhEmi.date();
     }},
    {797, "55", [](const Nota &n) {
         // The ten years count from the day of receipt, not from the issue date.
         for (const QString &d : n.dups)
             if (QDate::fromString(v(d, "dVenc"), Qt::ISODate) > n.agora.date().addYears(10))
                 return true;
         return false;
     }},
    {871, "55", [](const Nota &n) {
         // Notes with finNFe 3 or 4 may declare only tPag 90; one entry of another type is enough
         // to break the rule.
         return emInt(n.finNFe, {3, 4}) && algumaPag(n, [](const Nota &, const QString &p) { return v(p, "tPag") != QLatin1String("90"); });
     }},
    {857, "65", [](const Nota &n) { return algumPag(n, {"14"}); }},
    {899, "65", [](const Nota &n) { return algumPag(n, {"90"}); }},
    {436, "", [](const Nota &n) {
         return algumaPag(n, [](const Nota &m, const QString &p) {
             static const S k = {"01", "02", "03", "04", "05", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "21", "90", "99"};
             const QString t = v(p, "tPag");
             const QDate d = m.dhEmi.date();
             // The codes in k hold for any date. 20 and 22 are accepted from 1 July 2024 and 91
             // from 3 November 2025, both judged by the issue date, so a note issued earlier and
             // sent later is still refused.
             return !k.contains(t) && !(em(t, {"20", "22"}) && d >= QDate(2024, 7, 1)) && !(t == QLatin1String("91") && d >= QDate(2025, 11, 3));
         });
     }},
    {441, "", [](const Nota &n) { return algumaPag(n, [](const Nota &, const QString &p) { return v(p, "tPag") == QLatin1String("99") && !tem(p, "xPag"); }); }},
    {442, "", [](const Nota &n) { return algumaPag(n, [](const Nota &, const QString &p) { return v(p, "tPag") != QLatin1String("99") && tem(p, "xPag"); }); }},
    {865, "", [](const Nota &n) { return !emInt(n.finNFe, {3, 4}) && !algumPag(n, {"90", "91"}) && vPagTotal(n) < cts(n.tot, "vNF"); }},
    {866, "", [](const Nota &n) { return vPagTotal(n) > cts(n.tot, "vNF") && !tem(n.pag, "vTroco"); }},
    {869, "", [](const Nota &n) { return tem(n.pag, "vTroco") && cts(n.pag, "vTroco") != vPagTotal(n) - cts(n.tot, "vNF"); }},
    {965, "", [](const Nota &n) { return cts(n.pag, "vTroco") > 30000000; }},
    {904, "", [](const Nota &n) { return algumaPag(n, [](const Nota &, const QString &p) { return em(v(p, "tPag"), {"90", "91"}) && cts(p, "vPag") != 0; }); }},
    {391, "", [](const Nota &n) { return algumaPag(n, [](const Nota &, const QString &p) { return em(v(p, "tPag"), {"03", "04", "17"}) && !tem(p, "card"); }); }},
    {392, "", [](const Nota &n) {
         return algumaPag(n, [](const Nota &, const QString &p) {
             const QString c = campo(p, QStringLiteral("card"));
             // A card payment with tpIntegra 1 must name both the CNPJ and the authorisation cAut.
             // Other values of tpIntegra demand neither.
             return v(c, "tpIntegra") == QLatin1String("1") && (!tem(c, "CNPJ") || !tem(c, "cAut"));
         });
     }},
    {437, "", [](const Nota &n) { return algumaPag(n, [](const Nota &, const QString &p) { return docInvalido(campo(p, QStringLiteral("card")), "CNPJ", true); }); }},
    {443, "", [](const Nota &n) {
         return algumaPag(n, [](const Nota &, const QString &p) {
             const QString b = v(campo(p, QStringLiteral("card")), "tBand");
             // Accepts 99 or 01 to 27, written with two characters, so a lone "1" is refused.
             // Payments without a tBand are not judged.
             return tem(p, "tBand") && !(b == QLatin1String("99") || (b.size() == 2 && b.toInt() >= 1 && b.toInt() <= 27));
         });
     }},
    {963, "", [](const Nota &n) {
         return algumaPag(n, [](const Nota &, const QString &p) {
             // The reverse of rule 391: there some payment types require a card group, here the
             // group is refused with any type outside this list.
             return tem(p, "card") && !em(v(p, "tPag"), {"03", "04", "10", "11", "12", "13", "15", "17", "18"});
         });
     }},
    {657, "", [](const Nota &n) {
         // A payment dated on the day of receipt passes, a later one does not. The date is
         // optional.
         return algumaPag(n, [](const Nota &m, const QString &p) { return tem(p, "dPag") && QDate::fromString(v(p, "dPag"), Qt::ISODate) > m.agora.date(); });
     }},
    {961, "", [](const Nota &n) { return algumaPag(n, [](const Nota &, const QString &p) { return docInvalido(p, "CNPJPag", true); }); }},
    {796, "", [](const Nota &n) { return algumaPag(n, [](const Nota &, const QString &p) { return docInvalido(campo(p, QStringLiteral("card")), "CNPJReceb", true); }); }},
    {438, "", [](const Nota &n) { return v(n.ide, "indIntermed") == QLatin1String("1") && !tem(n.xml, "infIntermed"); }},
    {439, "", [](const Nota &n) { return v(n.ide, "indIntermed") != QLatin1String("1") && tem(n.xml, "infIntermed"); }},
    {440, "", [](const Nota &n) { return docInvalido(n.intermed, "CNPJ", true); }},
    {973, "", [](const Nota &n) { return docInvalido(n.respTec, "CNPJ", true); }},
    {393, "55", [](const Nota &n) { return tem(n.xml, "infNFeSupl"); }},
    {394, "65", [](const Nota &n) { return !tem(n.supl, "qrCode"); }},
    {395, "65", [](const Nota &n) { return semEsquema(qrTexto(n).section(QLatin1Char('?'), 0, 0)) != semEsquema(enderecoQr(n.ctx->cUF, n.tpAmb)); }},
    {878, "65", [](const Nota &n) { return semEsquema(v(n.supl, "urlChave")) != semEsquema(enderecoConsulta(n.ctx->cUF, n.tpAmb)); }},
    {903, "65", [](const Nota &n) { return qrVersao(n) == QLatin1String("100") && n.dhEmi.date() > QDate(2018, 9, 30); }},
    {398, "65", [](const Nota &n) { return !qrV2(n) && !qrV3(n); }},
    {396, "65", qrFaltaParametro},
    {397, "65", qrDiverge},
    {464, "65", qrHashErrado},
    {399, "65", [](const Nota &n) { return qrVersao(n) == QLatin1String("100") && qrTexto(n).contains(QLatin1String("cDest=")) && !tem(n.xml, "dest"); }},
    {444, "65", [](const Nota &n) { return qrV2(n) && tem(n.emi, "CPF"); }},
    {445, "65", [](const Nota &n) { return qrV3(n) && n.tpEmis != 9 && qrParametros(n).size() > 3; }},
    {474, "65", [](const Nota &n) { return qrV3(n) && n.tpEmis == 9 && qrParametros(n).size() < 8; }},
};

}  // namespace

// The span refers to an array that lives as long as the program, so callers may keep it.
std::span<const Regra> tabela() { return kRegras; }

}  // namespace quelvar::testsupport::regras
