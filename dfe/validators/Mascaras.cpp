/*
 * Turns raw identification numbers into display text by laying their characters into masks.
 * Fixed-width numbers are reduced to digits or trimmed, padded with zeros to the width of their
 * mask and filled in from the left by Dispor. The phone formatter instead picks a mask by digit
 * count and fills it from the right through AplicarMascara, so a short number gains its zeros at
 * the front. No state is kept between calls.
 */
#include "dfe/validators/Mascaras.h"

#include "dfe/util/FxTexto.h"

namespace {

// Lays the characters of a text of exactly the mask's '*' count into it.
QString Dispor(const QString &texto, const char *mascara)
{
    // Filling runs from the left, so a short text would gain zeros at its end and surplus on the
    // right would be lost. Callers therefore bring the text to the full '*' count first.
    QString r;
    qsizetype i = 0;
    for (const char *m = mascara; *m; ++m) {
        if (*m == '*')
            r.append(i < texto.size() ? texto.at(i++) : QLatin1Char('0'));
        else
            r.append(QLatin1Char(*m));
    }
    return r;
}

QString Zeros(const QString &texto, int largura) { return CompletarEsquerda(texto, largura, QLatin1Char('0')); }

} // namespace

QString AplicarMascara(const QString &texto, const QString &mascara)
{
    const QString t = Aparar(texto);
    QString r(mascara.size(), QLatin1Char(' '));
    qsizetype proximo = t.size() - 1;
    for (qsizetype i = mascara.size() - 1; i >= 0; --i) {
        if (mascara.at(i) == u'*')
            r[i] = proximo >= 0 ? t.at(proximo--) : QLatin1Char('0');
        else
            r[i] = mascara.at(i);
    }
    return r;
}

QString FormatarNumeroTelefone(const QString &telefone, const QString &dddPadrao)
{
    QString digitos = ExtrairDigitos(telefone);
    // Must be read before the zeros are stripped, because the ten-digit case below depends on it.
    const bool comecaComZero = digitos.startsWith(u'0');
    const auto semZerosAEsquerda = [](const QString &t) {
        qsizetype i = 0;
        while (i + 1 < t.size() && t.at(i) == u'0')
            ++i;
        return t.mid(i);
    };
    digitos = semZerosAEsquerda(digitos);
    if (digitos.isEmpty() || digitos == QLatin1String("0"))
        return QString();
    if (digitos.size() <= 9 && !dddPadrao.isEmpty())
        digitos = dddPadrao.left(2) + digitos;
    // Above 12 digits the first two are kept and the zeros after them removed: 55011987654321
    // becomes 5511987654321, shown as +55(11)98765-4321.
    if (digitos.size() > 12)
        digitos = digitos.left(2) + semZerosAEsquerda(digitos.mid(2));

    QString mascara;
    switch (digitos.size()) {
    case 9: mascara = QStringLiteral("*****-****"); break;
    // 08001234567 arrives here as 8001234567; the mask has 11 '*', so the missing zero comes back
    // and gives 0800-123-4567.
    case 10:
        mascara = comecaComZero && digitos.mid(1, 2) == QLatin1String("00") ? QStringLiteral("****-***-****")
                                                                             : QStringLiteral("(**)****-****");
        break;
    case 11: mascara = QStringLiteral("(**)*****-****"); break;
    case 12: mascara = QStringLiteral("+**(**)****-****"); break;
    default:
        mascara = digitos.size() > 12 ? QStringLiteral("+**(**)*****-****") : QStringLiteral("****-****");
        break;
    }
    return AplicarMascara(digitos, mascara);
}

QString MascararCPF(const QString &texto) { return Dispor(Zeros(ExtrairDigitos(texto), 11), "***.***.***-**"); }
QString MascararCNPJ(const QString &texto) { return Dispor(Zeros(ExtrairDigitos(texto), 14), "**.***.***/****-**"); }

QString MascararCNPJouCPF(const QString &texto)
{
    const QString d = ExtrairDigitos(texto);
    // Without this test an empty text would be padded and shown as a CPF made of zeros.
    if (d.isEmpty())
        return QString();
    return d.size() == 14 ? MascararCNPJ(d) : MascararCPF(d);
}

QString MascararCAEPF(const QString &texto)
{
    return Dispor(Zeros(ExtrairDigitos(texto), 14), "***.***.***/***-**");
}

QString MascararNumeroCheque(const QString &texto) { return Dispor(Zeros(Aparar(texto), 7), "******-*"); }
QString MascararPIS(const QString &texto) { return Dispor(Zeros(Aparar(texto), 11), "**.*****.***.*"); }

QString MascararCEP(const QString &texto)
{
    QString d = ExtrairDigitos(texto);
    // 1310 becomes 01310, then 01310000, shown as 01310-000. Seven digits such as 1310100 only
    // regain the leading zero: 01310-100.
    if (d.size() < 5)
        d = Zeros(d, 5);
    // Five digits are the old code without its suffix.
    d = d.size() == 5 ? CompletarDireita(d, 8, QLatin1Char('0')) : Zeros(d, 8);
    return Dispor(d, "*****-***");
}

QString MascararCEPNumerico(int cep) { return MascararCEP(QString::number(cep)); }

QString MascararPlaca(const QString &texto)
{
    const QString t = Aparar(texto).toUpper();
    return t.left(3) + QLatin1Char('-') + t.mid(3, 4);
}

QString MascararSuframa(const QString &texto) { return texto; }
