// The authority's published validation rules applied by one engine over the rules table: the note is
// read once, each rule in the table's order tests it, and the first one broken answers with its code
// and the text the rules file publishes for it.

#include "sefaz/SefazRegrasNota.h"

#include "sefaz/SefazXml.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace quelvar::testsupport {

namespace regras {

namespace {

// The data rows of one CSV in the shared folder. Blank lines are skipped before the header is
// removed, so a leading blank line does not cost a data row. A file that cannot be opened gives an
// empty list and no error, and the lookups built from it then find nothing.
QStringList linhasCsv(const QString &nome)
{
    QFile f(QStringLiteral(QUELVAR_SHARED_DIR "/data/") + nome);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!linhas.isEmpty())
        linhas.removeFirst();
    return linhas;
}

struct Dados {
    QHash<int, QStringList> textos;  // code -> its published texts in the file's order
    QSet<QString> municipios;
    QHash<QString, QString> qr, consulta;  // "UF|tpAmb" -> address
    Dados()
    {
        for (const QString &l : linhasCsv(QStringLiteral("nfe/regras-validacao.csv"))) {
            const QStringList c = l.split(QLatin1Char(';'));
            // A code can be listed with several texts. Repeats of the same text are dropped, so
            // variante counts distinct texts in file order.
            if (c.size() > 2 && !textos.value(c[0].toInt()).contains(c[1]))
                textos[c[0].toInt()] << c[1];
        }
        for (const QString &l : linhasCsv(QStringLiteral("municipios-ibge-siafi.csv")))
            municipios.insert(l.section(QLatin1Char(','), 0, 0));
        for (const QString &l : linhasCsv(QStringLiteral("nfe-webservices.csv"))) {
            const QStringList c = l.split(QLatin1Char(','));
            // The environment column holds a word here and becomes the tpAmb digit of the key:
            // producao for SP is stored as "SP|1", any other word as "SP|2". trimmed() also drops
            // a carriage return left by CRLF line ends.
            if (c.size() >= 8 && c[0] == QLatin1String("65") && c[3] == QLatin1String("NfeConsultaQR"))
                qr.insert(c[1] + (c[2] == QLatin1String("producao") ? QStringLiteral("|1") : QStringLiteral("|2")), c[7].trimmed());
        }
        for (const QString &l : linhasCsv(QStringLiteral("nfce-consultation-urls.csv"))) {
            const QStringList c = l.split(QLatin1Char(','));
            // Column 0 goes into the key as it stands, so it must hold the tpAmb digit for
            // enderecoConsulta to find the row.
            if (c.size() >= 3)
                consulta.insert(c[1] + QLatin1Char('|') + c[0], c[2].trimmed());
        }
    }
};

const Dados &dados()
{
    // Loaded on the first call and kept until the program ends. A local static is initialised once
    // even with several threads, and later edits to the CSV files are not seen.
    static const Dados d;
    return d;
}

const char *const kUFs[][2] = {{"11", "RO"}, {"12", "AC"}, {"13", "AM"}, {"14", "RR"}, {"15", "PA"}, {"16", "AP"}, {"17", "TO"},
                               {"21", "MA"}, {"22", "PI"}, {"23", "CE"}, {"24", "RN"}, {"25", "PB"}, {"26", "PE"}, {"27", "AL"},
                               {"28", "SE"}, {"29", "BA"}, {"31", "MG"}, {"32", "ES"}, {"33", "RJ"}, {"35", "SP"}, {"41", "PR"},
                               {"42", "SC"}, {"43", "RS"}, {"50", "MS"}, {"51", "MT"}, {"52", "GO"}, {"53", "DF"}};

// A run of one repeated digit can satisfy the check digits, as 11111111111 does for a CPF, so both
// document checks refuse it separately. The empty test comes first because at(0) needs a
// character.
bool repetido(const QString &d) { return !d.isEmpty() && d.count(d.at(0)) == d.size(); }

}  // namespace

QString v(const QString &bloco, const char *tag) { return campo(bloco, QLatin1String(tag)).trimmed(); }

// Looks for an opening tag at any depth of the block. The character after the name must end it, so
// asking for IE does not match <IEST>, and the search goes on from the next position.
bool tem(const QString &bloco, const char *tag)
{
    const QString t = QLatin1Char('<') + QLatin1String(tag);
    for (qsizetype p = bloco.indexOf(t); p >= 0; p = bloco.indexOf(t, p + 1)) {
        const QChar c = p + t.size() < bloco.size() ? bloco.at(p + t.size()) : QChar();
        if (c == QLatin1Char('>') || c == QLatin1Char(' ') || c == QLatin1Char('/'))
            return true;
    }
    return false;
}

// Rounds instead of truncating because decimal amounts are inexact in a double: 1.15 * 100 comes
// out just under 115 and would lose a cent. Text that is not a number counts as 0.
qint64 cts(const QString &bloco, const char *tag) { return std::llround(num(bloco, tag) * 100); }
double num(const QString &bloco, const char *tag) { return v(bloco, tag).toDouble(); }
QStringList todos(const QString &bloco, const char *tag) { return elementos(bloco, QLatin1String(tag)); }
QDateTime data(const QString &texto) { return QDateTime::fromString(texto, Qt::ISODate); }

QString prod(const QString &det) { return campo(det, QStringLiteral("prod")); }

// Cuts the ICMS content from its first '<', so the result begins with the inner group's own
// opening tag. comCsosn and the rules that test startsWith("<ICMS90") depend on that.
QString icms(const QString &det)
{
    const QString g = campo(det, QStringLiteral("ICMS"));
    const qsizetype a = g.indexOf(QLatin1Char('<'));
    return a < 0 ? QString() : g.mid(a).trimmed();
}

// Returns either kind of code without saying which, so callers that care must also ask comCsosn.
QString cst(const QString &det)
{
    const QString g = icms(det);
    return tem(g, "CSOSN") ? v(g, "CSOSN") : v(g, "CST");
}

bool comCsosn(const QString &det) { return icms(det).startsWith(QLatin1String("<ICMSSN")); }

bool gtinValido(const QString &gtin)
{
    static const QSet<qsizetype> tamanhos = {8, 12, 13, 14};
    if (!tamanhos.contains(gtin.size()))
        return false;
    int soma = 0;
    for (qsizetype i = 0; i < gtin.size() - 1; ++i) {
        if (!gtin.at(i).isDigit())
            return false;
        // Weights alternate 3 and 1 leftwards, with 3 on the digit next to the check digit,
        // whatever the length. For 12345670 the sum is 3+2+9+4+15+6+21 = 60, and the outer % 10
        // turns 10 - 0 into the check digit 0.
        soma += gtin.at(i).digitValue() * (((gtin.size() - 1 - i) % 2) ? 3 : 1);
    }
    return gtin.back().isDigit() && (10 - soma % 10) % 10 == gtin.back().digitValue();
}

bool municipioExiste(const QString &cMun) { return dados().municipios.contains(cMun); }

// An unknown code gives an empty string, which regraDaChave uses as its test that the state
// exists.
QString siglaUF(int cUF)
{
    for (const auto &u : kUFs)
        if (QString::number(cUF) == QLatin1String(u[0]))
            return QLatin1String(u[1]);
    return QString();
}

int codigoUF(const QString &sigla)
{
    for (const auto &u : kUFs)
        if (sigla == QLatin1String(u[1]))
            return QString::fromLatin1(u[0]).toInt();
    return 0;
}

QString enderecoQr(int cUF, int tpAmb) { return dados().qr.value(siglaUF(cUF) + QLatin1Char('|') + QString::number(tpAmb)); }
QString enderecoConsulta(int cUF, int tpAmb)
{
    return dados().consulta.value(siglaUF(cUF) + QLatin1Char('|') + QString::number(tpAmb));
}

Nota ler(const QString &nfe, const ContextoRegras &ctx)
{
    Nota n;
    n.xml = nfe;
    // Only the address is kept, so the context must outlive the returned Nota.
    n.ctx = &ctx;
    // Skips the three characters in front of the key in the Id attribute.
    n.chave = atributo(nfe, QStringLiteral("Id")).mid(3);
    n.ide = campo(nfe, QStringLiteral("ide"));
    n.emi = campo(nfe, QStringLiteral("emit"));
    n.dest = campo(nfe, QStringLiteral("dest"));
    n.enderDest = campo(n.dest, QStringLiteral("enderDest"));
    n.tot = campo(nfe, QStringLiteral("ICMSTot"));
    n.transp = campo(nfe, QStringLiteral("transp"));
    n.cobr = campo(nfe, QStringLiteral("cobr"));
    n.pag = campo(nfe, QStringLiteral("pag"));
    n.supl = campo(nfe, QStringLiteral("infNFeSupl"));
    n.intermed = campo(nfe, QStringLiteral("infIntermed"));
    n.respTec = campo(nfe, QStringLiteral("infRespTec"));
    n.dets = elementos(nfe, QStringLiteral("det"));
    n.detPags = elementos(n.pag, QStringLiteral("detPag"));
    n.dups = elementos(n.cobr, QStringLiteral("dup"));
    n.refs = elementos(n.ide, QStringLiteral("NFref"));
    n.mod = v(n.ide, "mod");
    n.tpEmis = v(n.ide, "tpEmis").toInt();
    n.tpAmb = v(n.ide, "tpAmb").toInt();
    n.finNFe = v(n.ide, "finNFe").toInt();
    n.tpNF = v(n.ide, "tpNF").toInt();
    n.idDest = v(n.ide, "idDest").toInt();
    n.indPres = v(n.ide, "indPres").toInt();
    n.indFinal = v(n.ide, "indFinal").toInt();
    n.crt = v(n.emi, "CRT").toInt();
    n.serie = v(n.ide, "serie").toInt();
    n.dhEmi = data(v(n.ide, "dhEmi"));
    // Without a receipt time the machine's clock is used, so tests that need a fixed result must
    // set recebimento.
    n.agora = ctx.recebimento.isValid() ? ctx.recebimento : QDateTime::currentDateTimeUtc();
    return n;
}

}  // namespace regras

bool cnpjValido(const QString &cnpj)
{
    // The length test must stay first, as the later ones index into the text. The first twelve
    // characters may be digits or capital letters, the two check characters only digits.
    if (cnpj.size() != 14 || regras::repetido(cnpj) || cnpj.left(12).contains(QRegularExpression(QStringLiteral("[^0-9A-Z]"))) ||
        !cnpj.right(2).at(0).isDigit() || !cnpj.right(1).at(0).isDigit())
        return false;
    for (int dv = 12; dv < 14; ++dv) {
        int soma = 0, peso = 2;
        for (int i = dv - 1; i >= 0; --i) {
            // The character code minus 48 gives 0 to 9 for digits and 17 for 'A'. Weights run 2 to
            // 9 from the right and start again: 112223330001 sums to 102, 102 % 11 is 3, and the
            // first check digit is 8. The second pass includes that digit.
            soma += (cnpj.at(i).unicode() - 48) * peso;
            peso = peso == 9 ? 2 : peso + 1;
        }
        const int r = soma % 11;
        if ((r < 2 ? 0 : 11 - r) != cnpj.at(dv).digitValue())
            return false;
    }
    return true;
}

bool cpfValido(const QString &cpf)
{
    if (cpf.size() != 11 || regras::repetido(cpf))
        return false;
    for (int dv = 9; dv < 11; ++dv) {
        int soma = 0;
        for (int i = 0; i < dv; ++i) {
            if (!cpf.at(i).isDigit())
                return false;
            soma += cpf.at(i).digitValue() * (dv + 1 - i);
        }
        // For 123456789 the weights 10 down to 2 give 210, and 2100 % 11 is 10, which is written
        // as 0. The second pass, weights 11 down to 2, gives 255, and 2550 % 11 is 9, so
        // 12345678909 is valid.
        const int r = soma * 10 % 11;
        if ((r == 10 ? 0 : r) != cpf.at(dv).digitValue())
            return false;
    }
    return true;
}

QString textoDaRegra(int cStat, int variante)
{
    const QStringList t = regras::dados().textos.value(cStat);
    // A variante beyond the listed texts falls back to the first one.
    return t.isEmpty() ? QString() : t.value(variante, t.first());
}

Recusa regraQuebrada(const QString &nfe, const ContextoRegras &contexto)
{
    const regras::Nota n = regras::ler(nfe, contexto);
    for (const regras::Regra &r : regras::tabela()) {
        // An empty modelo binds both models, hence the test of its first character.
        if (*r.modelo && n.mod != QLatin1String(r.modelo))
            continue;
        // With soChave only these four codes are tried, still in table order.
        if (contexto.soChave && r.cStat != 226 && r.cStat != 502 && r.cStat != 253 && r.cStat != 464)
            continue;
        if (r.quebra(n))
            return {r.cStat, textoDaRegra(r.cStat, r.variante)};
    }
    return {};
}

bool foraDePrazo(const QString &nfe, const ContextoRegras &contexto)
{
    const regras::Nota n = regras::ler(nfe, contexto);
    // An NFC-e can be late only in contingency (tpEmis 9). Both limits are strict, so a note
    // received exactly at the limit is still on time.
    if (n.nfce())
        return n.tpEmis == 9 && n.dhEmi < n.agora.addSecs(-24 * 3600);
    return n.dhEmi < n.agora.addDays(-7);
}

Recusa regraDaChave(const QString &chave, const QDate &hoje)
{
    const auto digito = [](const QString &d43) {
        int soma = 0, peso = 2;
        for (qsizetype i = d43.size() - 1; i >= 0; --i) {
            soma += (d43.at(i).unicode() - 48) * peso;
            peso = peso == 9 ? 2 : peso + 1;
        }
        return soma % 11 < 2 ? 0 : 11 - soma % 11;
    };
    int codigo = 0;
    const QString doc = chave.mid(6, 14);
    const int serie = chave.mid(22, 3).toInt();
    // Series 920 to 969 mark an issuer identified by CPF, held in the last 11 of the 14 document
    // positions.
    const bool cpf = serie >= 920 && serie <= 969;
    // The length is tested first so that the fixed positions read below exist. They are state 0-1,
    // year 2-3, month 4-5, document 6-19, model 20-21, series 22-24 and number 25-33. The chain
    // stops at the first failure, so its order decides which code is answered.
    if (chave.size() != 44 || chave.right(1).toInt() != digito(chave.left(43)))
        codigo = 236;
    else if (regras::siglaUF(chave.left(2).toInt()).isEmpty())
        codigo = 614;
    else if (chave.mid(2, 2).toInt() < 6 || chave.mid(2, 2).toInt() > hoje.year() % 100)
        codigo = 615;
    else if (chave.mid(4, 2).toInt() < 1 || chave.mid(4, 2).toInt() > 12)
        codigo = 616;
    else if (doc.count(QLatin1Char('0')) == 14 || !(cpf ? cpfValido(doc.right(11)) : cnpjValido(doc)))
        codigo = 617;
    else if (chave.mid(20, 2) != QLatin1String("55") && chave.mid(20, 2) != QLatin1String("65"))
        codigo = 618;
    else if (chave.mid(25, 9).toInt() == 0)
        codigo = 619;
    return codigo == 0 ? Recusa{} : Recusa{codigo, textoDaRegra(codigo)};
}

Recusa regraDoLote(const QString &enviNFe)
{
    const QStringList nfes = elementos(enviNFe, QStringLiteral("NFe"));
    const bool sincrono = campo(enviNFe, QStringLiteral("indSinc")).trimmed() == QLatin1String("1");
    int codigo = 0;
    QSet<QString> modelos;
    for (const QString &nfe : nfes)
        modelos.insert(campo(campo(nfe, QStringLiteral("ide")), QStringLiteral("mod")));
    const auto raiz = [](const QString &nfe) {
        const QString e = campo(nfe, QStringLiteral("emit"));
        // Branches of one company share the first eight characters of the CNPJ, so they may travel
        // in one batch. A CPF is compared whole.
        return regras::tem(e, "CNPJ") ? campo(e, QStringLiteral("CNPJ")).left(8) : campo(e, QStringLiteral("CPF"));
    };
    const auto uf = [](const QString &nfe) { return campo(campo(nfe, QStringLiteral("ide")), QStringLiteral("cUF")); };
    const bool nfce = modelos.contains(QStringLiteral("65"));
    const bool producao = !nfes.isEmpty() && campo(nfes.first(), QStringLiteral("tpAmb")) == QLatin1String("1");
    // The limit is on encoded bytes, 512000, not on characters.
    if (enviNFe.toUtf8().size() > 500 * 1024)
        codigo = 214;
    else if (sincrono && nfes.size() > 1)
        codigo = 764;
    else if (!sincrono && nfes.size() == 1 && (nfce || producao))
        codigo = 452;
    else if (modelos.size() > 1)  // the mixed batch first: it says more than "more than one NFC-e"
        codigo = 765;
    else if (nfce && nfes.size() > 1)
        codigo = 126;
    // Each note is compared with the first one. The codigo == 0 test lets a rule already broken
    // keep its code, and an empty batch skips the loop.
    for (const QString &nfe : nfes) {
        if (codigo == 0 && raiz(nfe) != raiz(nfes.first()))
            codigo = 560;
        if (codigo == 0 && uf(nfe) != uf(nfes.first()))
            codigo = 476;
    }
    return codigo == 0 ? Recusa{} : Recusa{codigo, textoDaRegra(codigo)};
}

}  // namespace quelvar::testsupport
