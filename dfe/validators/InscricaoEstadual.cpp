/*
 * Validates and masks state registrations, whose length, fixed digits and check-digit arithmetic
 * differ by state. AplicarFormato turns the state and the typed length into a Formato, and the
 * number is then right-aligned in 14 positions and matched against it entry by entry. Only when
 * each position fits does CalcularDigito compute the one or two check digits, using the rows of
 * kPesos. Masking is separate: it picks a pattern by state and length and verifies nothing.
 */
#include "dfe/validators/InscricaoEstadual.h"

#include "dfe/util/FxTexto.h"
#include "dfe/validators/FxValidador.h"
#include "dfe/validators/Mascaras.h"

#include <array>

namespace {

// Column k is the weight of the k-th position from the right of the
// registration padded to 14 characters.
const int kPesos[14][14] = {
    {0, 2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5, 6}, {0, 0, 2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5},
    {2, 0, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5, 6}, {0, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0}, {0, 2, 3, 4, 5, 6, 7, 0, 0, 8, 9, 0, 0, 0},
    {0, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5}, {0, 2, 3, 4, 5, 6, 7, 2, 3, 4, 5, 6, 7, 8},
    {0, 0, 2, 3, 4, 5, 6, 7, 2, 3, 4, 5, 6, 7}, {0, 0, 2, 1, 2, 1, 2, 1, 2, 1, 1, 2, 1, 0},
    {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 2, 3, 0}, {0, 0, 0, 0, 10, 8, 7, 6, 5, 4, 3, 1, 0, 0},
    {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 2, 3, 0, 0}, {0, 0, 2, 3, 4, 5, 6, 7, 8, 3, 4, 5, 6, 7}};

// Describes one state's layout and how its check digits are computed. The defaults describe a
// single digit by modulo 11 with the first weight row, so states that follow this need no call to
// Regras.
struct Formato {
    int tamanho = 0;
    // Entry 0 is the rightmost of the 14 positions.
    std::array<QString, 14> picture;
    // The letters choose steps in CalcularDigito: A, B and C adjust the sum, and E subtracts the
    // remainder from the modulus. D has no step of its own, so the remainder itself is the digit.
    QString regraX = QStringLiteral("E");
    int moduloX = 11;
    // A row of kPesos counted from 1. In pesoY, 0 means there is no second check digit.
    int pesoX = 1;
    QString regraY;
    int moduloY = 0;
    int pesoY = 0;
    // Digits written when the result is 10 or 11, which do not fit one position.
    int valor10 = 0;
    int valor11 = 0;

    // Fixed entries by position from the left ("1:0"), check digits at their
    // positions, every other position of the registration any digit.
    void Definir(int n, std::initializer_list<std::pair<int, const char *>> fixos, int posX, int posY = 0)
    {
        tamanho = n;
        // Position p from the left is entry n - p: with 9 digits, position 1 is entry 8 and
        // position 9 is entry 0. The fixed entries and then the check digits overwrite this
        // filling, so the order matters.
        for (int p = 1; p <= n; ++p)
            picture[static_cast<std::size_t>(n - p)] = QStringLiteral("0-9");
        for (const auto &[p, entrada] : fixos)
            picture[static_cast<std::size_t>(n - p)] = QString::fromLatin1(entrada);
        picture[static_cast<std::size_t>(n - posX)] = QStringLiteral("DVX");
        if (posY > 0)
            picture[static_cast<std::size_t>(n - posY)] = QStringLiteral("DVY");
    }
    void Regras(const char *x, int modX, int linhaX, const char *y = "", int modY = 0, int linhaY = 0)
    {
        // Replaces both rules at once; leaving out the second set removes the second check digit.
        regraX = QString::fromLatin1(x);
        moduloX = modX;
        pesoX = linhaX;
        regraY = QString::fromLatin1(y);
        moduloY = modY;
        pesoY = linhaY;
    }
};

// Applies the state's format; BA and MT pad the number here.
void AplicarFormato(Formato &f, QString &numero, const QString &uf)
{
    // The length as typed selects among a state's formats, because the general padding happens
    // after this function.
    const auto n = numero.size();
    const auto eh = [&](const char *sigla) { return uf == QLatin1String(sigla); };
    if (eh("AC")) {
        if (n == 9) {
            f.Definir(9, {{1, "0"}, {2, "1"}}, 9);
        } else {
            f.Definir(13, {{1, "0"}, {2, "1"}}, 12, 13);
            f.Regras("E", 11, 2, "E", 11, 1);
        }
    } else if (eh("AL")) {
        f.Definir(9, {{1, "2"}, {2, "4"}}, 9);
        f.Regras("BD", 11, 1);
    } else if (eh("AP")) {
        f.Definir(9, {{1, "0"}, {2, "3"}}, 9);
        f.Regras("CE", 11, 1);
        // Comparing as text orders numbers of equal length correctly. In the middle range valor11
        // also raises the constant added by rule C from 5 to 9; above it the constant is dropped
        // altogether.
        if (numero >= QLatin1String("030170010") && numero <= QLatin1String("030190229"))
            f.valor11 = 1;
        else if (numero >= QLatin1String("030190230"))
            f.Regras("E", 11, 1);
    } else if (eh("AM") || eh("ES") || eh("SC") || eh("SE")) {
        f.Definir(9, {}, 9);
    } else if (eh("BA")) {
        // Padding comes first because the second of the nine digits selects the modulus below.
        if (n < 9)
            numero = CompletarEsquerda(numero, 9, QLatin1Char('0'));
        // The last digit is verified first, over the first seven. The eighth is then computed from
        // those seven plus the last, which has weight 2 in row 3.
        f.Definir(9, {}, 9, 8);
        // A second digit of 6, 7 or 9 means modulo 11; the others mean modulo 10.
        const int modulo = QStringLiteral("0123458").contains(numero.at(1)) ? 10 : 11;
        f.Regras("E", modulo, 2, "E", modulo, 3);
    } else if (eh("CE")) {
        f.Definir(9, {{1, "0"}}, 9);
    } else if (eh("DF")) {
        f.Definir(13, {{1, "0"}, {2, "7,8"}}, 12, 13);
        f.Regras("E", 11, 2, "E", 11, 1);
    } else if (eh("GO")) {
        f.Definir(9, {{1, "1"}, {2, "0,1,5"}}, 9);
        // Inside this range a result of 10 is written as 1 instead of 0.
        if (numero >= QLatin1String("101031050") && numero <= QLatin1String("101199979"))
            f.valor10 = 1;
    } else if (eh("MA")) {
        f.Definir(9, {{1, "1"}, {2, "2"}}, 9);
    } else if (eh("MT")) {
        if (n == 9)
            numero = CompletarEsquerda(numero, 11, QLatin1Char('0'));
        f.Definir(11, {}, 11);
    } else if (eh("MS")) {
        f.Definir(9, {{1, "2"}, {2, "8"}}, 9);
    } else if (eh("MG")) {
        f.Definir(13, {}, 12, 13);
        // Row 10 has two adjacent weights of 1, as if a zero stood between the third and fourth
        // digits and took the weight 2. The second digit then covers the twelve digits before it.
        f.Regras("AE", 10, 10, "E", 11, 11);
    } else if (eh("PA")) {
        f.Definir(9, {{1, "1"}, {2, "5"}}, 9);
    } else if (eh("PB")) {
        f.Definir(9, {{1, "1"}, {2, "6"}}, 9);
    } else if (eh("PR")) {
        f.Definir(10, {}, 9, 10);
        f.Regras("E", 11, 9, "E", 11, 8);
    } else if (eh("PE")) {
        if (n == 14) {
            f.Definir(14, {{1, "1"}, {2, "8"}, {3, "1-9"}}, 14);
            f.Regras("E", 11, 7);
            f.valor11 = 1;
        } else {
            f.Definir(9, {}, 8, 9);
            f.Regras("E", 11, 14, "E", 11, 7);
        }
    } else if (eh("PI")) {
        f.Definir(9, {{1, "1"}, {2, "9"}}, 9);
    } else if (eh("RJ")) {
        f.Definir(8, {{1, "1,7,8,9"}}, 8);
        f.Regras("E", 11, 8);
    } else if (eh("RN")) {
        if (n == 9) {
            f.Definir(9, {{1, "2"}, {2, "0"}}, 9);
            f.Regras("BD", 11, 1);
        } else {
            // Row 11 extends the weights to 10, so the first of the ten digits counts as well.
            f.Definir(10, {{1, "2"}, {2, "0"}}, 10);
            f.Regras("BD", 11, 11);
        }
    } else if (eh("RS")) {
        f.Definir(10, {}, 10);
    } else if (eh("RO")) {
        if (n == 9) {
            f.Definir(9, {{1, "1-9"}}, 9);
            // Row 4 weights just the five digits before the check digit; the first three have no
            // influence.
            f.Regras("E", 11, 4);
        } else {
            f.Definir(14, {}, 14);
        }
        f.valor11 = 1;
    } else if (eh("RR")) {
        f.Definir(9, {{1, "2"}, {2, "4"}}, 9);
        f.Regras("D", 9, 5);
    } else if (eh("SP")) {
        if (numero.startsWith(u'P')) {
            // The check digit is the tenth of 13 characters here and the ninth of 12 below. Both
            // are fourth from the right, so row 12 serves both forms.
            f.Definir(13, {{1, "P"}}, 10);
            f.Regras("D", 11, 12);
        } else {
            f.Definir(12, {}, 9, 12);
            // The body 12345678 with weights 1, 3, 4, 5, 6, 7, 8, 10 sums 247, remainder 5, so the
            // ninth digit must be 5.
            f.Regras("D", 11, 12, "D", 11, 13);
        }
    } else if (eh("TO")) {
        if (n == 11) {
            f.Definir(11, {{1, "2"}, {2, "9"}, {3, "0,9"}, {4, "1,2,3,9"}}, 11);
            // Row 6 gives weight 0 to the third and fourth digits, so they are tested against
            // their lists but not summed.
            f.Regras("E", 11, 6);
        } else {
            f.Definir(9, {}, 9);
        }
    }
}

// Tests one character against a picture entry: a comma list, a range, a single character or any
// digit. digito is set just for check-digit and any-digit entries and otherwise keeps the caller's
// value.
bool ConfereEntrada(QChar c, const QString &entrada, int &digito)
{
    // An unused position must hold the space put there by the padding to 14.
    if (entrada.isEmpty())
        return c == u' ';
    if (entrada == QLatin1String("DVX") || entrada == QLatin1String("DVY") || entrada == QLatin1String("0-9")) {
        if (!CaractereEhDigito(c))
            return false;
        digito = c.unicode() - u'0';
        return true;
    }
    if (entrada.contains(u','))
        return entrada.contains(c);
    if (entrada.contains(u'-'))
        return entrada.size() >= 3 && c >= entrada.at(0) && c <= entrada.at(2);
    return entrada.size() == 1 && c == entrada.at(0);
}

int CalcularDigito(const QString &padrao14, const QString &regra, int modulo, int linha, int valor10, int valor11)
{
    int soma = 0, dezenas = 0;
    for (int k = 1; k <= 14; ++k) {
        const QChar c = padrao14.at(14 - k);
        // Skips the padding spaces and a leading P.
        if (!CaractereEhDigito(c))
            continue;
        const int produto = (c.unicode() - u'0') * kPesos[linha - 1][k - 1];
        soma += produto;
        dezenas += produto / 10;
    }
    // Rule A adds the tens of each product, which in modulo 10 equals summing its digits: 16 adds
    // 17, and both 17 and 1 + 6 leave 7.
    if (regra.contains(u'A'))
        soma += dezenas;
    else if (regra.contains(u'B'))
        soma *= 10;
    else if (regra.contains(u'C'))
        soma += 5 + 4 * valor11;
    int d = modulo > 0 ? soma % modulo : 0;
    // With modulo 11, remainder 0 gives 11 and remainder 1 gives 10, which are replaced below; a
    // remainder of 5 gives 6.
    if (regra.contains(u'E'))
        d = modulo - d;
    if (d == 10)
        d = valor10;
    else if (d == 11)
        d = valor11;
    return d;
}

} // namespace

void ValidarInscricaoEstadual(QString &numero, const QString &uf, bool ajustarTamanho, bool exibeDigitoCorreto,
                              QString &msgErro, QString &digitoCalculado)
{
    // An exempt registration passes before the state is looked at, so it needs no UF.
    if (Aparar(numero).toUpper() == QLatin1String("ISENTO"))
        return;
    if (uf.isEmpty()) {
        msgErro = QStringLiteral("Informe a UF no campo Complemento");
        return;
    }
    if (!ConferirUF(uf)) {
        msgErro = QStringLiteral("UF inválido: ") + uf;
        return;
    }
    const QChar primeiro = numero.isEmpty() ? QChar() : numero.at(0);
    // The first character may be a P; the rest must be digits. The minimum of two characters also
    // keeps the reading of the second digit in AplicarFormato within bounds.
    if (numero.size() < 2 || !TextoEhNumerico(numero.mid(1)) || !(CaractereEhDigito(primeiro) || primeiro == u'P')) {
        msgErro = QStringLiteral("Caracteres inválidos na Inscrição Estadual");
        return;
    }

    Formato f;
    AplicarFormato(f, numero, uf);
    if (ajustarTamanho)
        numero = CompletarEsquerda(numero, f.tamanho, QLatin1Char('0'));

    QString erro;
    // A UF that has no format, such as EX, keeps the length 0 and fails here.
    if (f.tamanho < 1 || f.tamanho != numero.size()) {
        erro = QStringLiteral("Tamanho inválido: Esperado %1 caracteres, mas foram digitados somente %2 caracteres.")
                   .arg(f.tamanho)
                   .arg(numero.size());
    } else {
        // Spaces on the left bring the last digit to entry 0 for every length.
        const QString padrao14 = CompletarEsquerda(numero, 14, QLatin1Char(' '));
        int dvx = -1, dvy = -1;
        // Runs from the leftmost position and stops at the first mismatch, so the message names
        // that one: with 9 digits, entry 8 is reported as digit 1.
        for (int i = 13; i >= 0 && erro.isEmpty(); --i) {
            const QString &entrada = f.picture[static_cast<std::size_t>(i)];
            int digito = -1;
            if (!ConfereEntrada(padrao14.at(13 - i), entrada, digito)) {
                erro = QStringLiteral("Dígito %1 deveria ser %2 ").arg(f.tamanho - i).arg(entrada);
            } else if (entrada == QLatin1String("DVX")) {
                dvx = digito;
            } else if (entrada == QLatin1String("DVY")) {
                dvy = digito;
            }
        }
        const auto conferir = [&](const QString &regra, int modulo, int linha, int declarado) {
            const int d = CalcularDigito(padrao14, regra, modulo, linha, f.valor10, f.valor11);
            // With two check digits this ends up holding the last one computed, not the pair.
            digitoCalculado = QString::number(d);
            if (d != declarado) {
                erro = QStringLiteral("Dígito verificador inválido.");
                if (exibeDigitoCorreto)
                    erro += QStringLiteral(".. Calculado: ") + digitoCalculado;
            }
        };
        if (erro.isEmpty())
            conferir(f.regraX, f.moduloX, f.pesoX, dvx);
        // Runs after the first digit has matched, since in most two-digit formats the second sum
        // includes it.
        if (erro.isEmpty() && f.pesoY != 0)
            conferir(f.regraY, f.moduloY, f.pesoY, dvy);
    }
    if (!erro.isEmpty())
        msgErro = QStringLiteral("Insc.Estadual inválida para ") + uf + QLatin1Char(' ') + erro;
}

QString MascaraInscricaoEstadualDaUF(const QString &inscricao, const QString &uf)
{
    const QString u = uf.toUpper();
    // Counts every character of the text passed in, separators included, to choose between the
    // masks of a state with two formats.
    const auto n = inscricao.size();
    const auto em = [&](std::initializer_list<const char *> siglas) {
        for (const char *s : siglas) {
            if (u == QLatin1String(s))
                return true;
        }
        return false;
    };
    if (em({"AC"})) return QStringLiteral("**.***.***/***-**");
    if (em({"AL", "AP", "ES", "MA", "PI"})) return QStringLiteral("*********");
    if (em({"AM", "GO", "MS", "SE"})) return QStringLiteral("**.***.***-*");
    if (em({"BA"})) return QStringLiteral("*******-**");
    if (em({"CE", "PB", "RR"})) return QStringLiteral("********-*");
    if (em({"DF"})) return QStringLiteral("***********-**");
    if (em({"MT"})) return QStringLiteral("**********-*");
    if (em({"MG"})) return QStringLiteral("***.***.***/****");
    if (em({"PA"})) return QStringLiteral("**-******-*");
    if (em({"PR"})) return QStringLiteral("***.*****-**");
    if (em({"PE"})) return n >= 10 ? QStringLiteral("**.*.***.*******-*") : QStringLiteral("*******-**");
    if (em({"RJ"})) return QStringLiteral("**.***.**-*");
    if (em({"RN"})) return n >= 10 ? QStringLiteral("**.*.***.***-*") : QStringLiteral("**.***.***-*");
    if (em({"RS"})) return QStringLiteral("***/*******");
    if (em({"RO"})) return n >= 14 ? QStringLiteral("*************-*") : QStringLiteral("***.*****-*");
    if (em({"SC"})) return QStringLiteral("***.***.***");
    if (em({"SP"}))
        return n >= 2 && inscricao.startsWith(u'P') ? QStringLiteral("*-********.*/***")
                                                    : QStringLiteral("***.***.***.***");
    if (em({"TO"})) return n == 11 ? QStringLiteral("**.**.******-*") : QStringLiteral("**.***.***-*");
    // Without a mask for the state, one asterisk per character keeps the number free of
    // separators.
    return QString(n, QLatin1Char('*'));
}

QString MascararInscricaoEstadual(const QString &inscricao, const QString &uf)
{
    // The exemption word is returned as typed, because a mask would split its letters.
    if (Aparar(inscricao).toUpper() == QLatin1String("ISENTO"))
        return inscricao;
    return AplicarMascara(ExtrairAlfanumericos(inscricao), MascaraInscricaoEstadualDaUF(inscricao, uf));
}
