/*
 * Validates one identification number of a chosen kind and formats it for display. SetDocumento
 * and Validar derive a cleaned working copy from the typed text, and Validar sends it to the
 * routine for the kind, which may pad it with zeros. Those routines return nothing: they report
 * failure by leaving a text in fsMsgErro, which Validar turns into a return value, a callback or
 * an exception. Several of them share the calculator fsModulo, whose settings carry over from one
 * check to the next unless they are set again.
 */
#include "dfe/validators/FxValidador.h"

#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"

namespace {

const char *const kDigitosRepetidos =
    "11111111111.22222222222.33333333333.44444444444.55555555555.66666666666.77777777777.88888888888."
    "99999999999.00000000000";

// The length test is needed because a shorter run, such as "111", would also be found in the list.
// The dots between the runs keep an 11-digit number from matching across two of them.
bool DigitosRepetidos(const QString &numero)
{
    return numero.size() == 11 && QString::fromLatin1(kDigitosRepetidos).contains(numero);
}

int ValorDigito(QChar c) { return c.unicode() - u'0'; }

QString Rotulo(TFxValTipoDocto tipo)
{
    switch (tipo) {
    case TFxValTipoDocto::docCPF: return QStringLiteral("CPF");
    case TFxValTipoDocto::docCNPJ: return QStringLiteral("CNPJ");
    case TFxValTipoDocto::docUF: return QStringLiteral("UF");
    case TFxValTipoDocto::docInscEst: return QStringLiteral("Inscrição Estadual");
    case TFxValTipoDocto::docNumCheque: return QStringLiteral("Número de Cheque");
    case TFxValTipoDocto::docPIS: return QStringLiteral("PIS");
    case TFxValTipoDocto::docCEP: return QStringLiteral("CEP");
    case TFxValTipoDocto::docCartaoCredito: return QStringLiteral("Número de Cartão");
    case TFxValTipoDocto::docSuframa: return QStringLiteral("SUFRAMA");
    case TFxValTipoDocto::docGTIN: return QStringLiteral("GTIN");
    case TFxValTipoDocto::docRenavam: return QStringLiteral("Renavam");
    case TFxValTipoDocto::docEmail: return QStringLiteral("E-Mail");
    case TFxValTipoDocto::docCNH: return QStringLiteral("Carteira Nacional de Habilitação");
    case TFxValTipoDocto::docPrefixoGTIN: return QStringLiteral("Prefixo do Código GTIN");
    case TFxValTipoDocto::docCAEPF: return QStringLiteral("CAEPF");
    case TFxValTipoDocto::docPlacaMercosul: return QStringLiteral("Placa");
    case TFxValTipoDocto::docCNS: return QStringLiteral("Número Cartão Nacional do SUS");
    }
    throw EFxException(QStringLiteral("Tipo de documento informado inválido!"));
}

} // namespace

TFxValidador::TFxValidador(QObject *AOwner) : TFxComponent(AOwner) {}

// Cleans with the kind and the ignored characters in force at this moment, so set those first if
// Formatar is to be used without Validar. Setting the same text again keeps the last outcome.
void TFxValidador::SetDocumento(const QString &valor)
{
    if (valor == fsDocumento)
        return;
    fsDocumento = valor;
    fsMsgErro = QStringLiteral("Função Validar não foi chamada");
    fsDigitoCalculado.clear();
    fsDocto = Limpo();
}

// An e-mail is only trimmed, because the ignored characters include the dot and hyphen by default
// and an address needs them. For the other kinds trimming comes last, so that spaces exposed by a
// dropped character go too.
QString TFxValidador::Limpo() const
{
    if (fsTipoDocto == TFxValTipoDocto::docEmail)
        return Aparar(fsDocumento);
    QString r;
    r.reserve(fsDocumento.size());
    for (QChar c : fsDocumento) {
        if (!fsIgnorarChar.contains(c))
            r.append(c);
    }
    return Aparar(r.toUpper());
}

// Does nothing unless AjustarTamanho is on. With it, the CPF "191" is checked as "00000000191".
void TFxValidador::Ajustar(int largura)
{
    if (fsAjustarTamanho)
        fsDocto = CompletarEsquerda(fsDocto, largura, QLatin1Char('0'));
}

// fsDigitoCalculado must be filled before this call, since it is appended to the message when
// ExibeDigitoCorreto is on.
void TFxValidador::Falhar(const QString &mensagem, const QString &sufixo)
{
    fsMsgErro = mensagem;
    if (fsExibeDigitoCorreto && !sufixo.isEmpty())
        fsMsgErro += sufixo + fsDigitoCalculado;
}

// Resets the shared calculator first, so weights left by an earlier check or set through Modulo()
// cannot change the digit.
int TFxValidador::CalcularPadrao(const QString &corpo)
{
    fsModulo.CalculoPadrao();
    fsModulo.SetDocumento(corpo);
    fsModulo.Calcular();
    return fsModulo.DigitoFinal();
}

// Recomputes the working copy on every call, so changes to the kind, the ignored characters or the
// padding option take effect without setting the document again.
bool TFxValidador::Validar()
{
    // Looked up before the state is touched, so a kind outside the enum raises here and leaves the
    // last outcome as it was.
    const QString rotulo = Rotulo(fsTipoDocto);
    fsMsgErro.clear();
    fsDocto = Limpo();
    fsDigitoCalculado.clear();

    if (fsDocto.isEmpty()) {
        if (fsPermiteVazio)
            return true;
        fsMsgErro = rotulo + QStringLiteral(" não pode ser vazio.");
    } else {
        switch (fsTipoDocto) {
        case TFxValTipoDocto::docCPF: ValidarCPF(); break;
        case TFxValTipoDocto::docCNPJ:
            ValidarCNPJ(QStringLiteral("CNPJ deve ter 14 dígitos. (Apenas números)"), QStringLiteral("CNPJ inválido."));
            break;
        case TFxValTipoDocto::docCAEPF:
            ValidarCNPJ(QStringLiteral("CAEPF deve ter 14 dígitos. (Apenas números)"),
                        QStringLiteral("CAEPF inválido."));
            break;
        case TFxValTipoDocto::docUF: ValidarUF(); break;
        case TFxValTipoDocto::docInscEst: ValidarInscEst(); break;
        case TFxValTipoDocto::docNumCheque: ValidarNumCheque(); break;
        case TFxValTipoDocto::docPIS: ValidarPIS(); break;
        case TFxValTipoDocto::docCEP: ValidarCEP(); break;
        case TFxValTipoDocto::docCartaoCredito: ValidarCartaoCredito(); break;
        case TFxValTipoDocto::docSuframa: ValidarSuframa(); break;
        case TFxValTipoDocto::docGTIN: ValidarGTIN(); break;
        case TFxValTipoDocto::docRenavam: ValidarRenavam(); break;
        case TFxValTipoDocto::docEmail: ValidarEmail(); break;
        case TFxValTipoDocto::docCNH: ValidarCNH(); break;
        case TFxValTipoDocto::docPrefixoGTIN: ValidarPrefixoGTIN(); break;
        case TFxValTipoDocto::docPlacaMercosul: ValidarPlaca(); break;
        case TFxValTipoDocto::docCNS: ValidarCNS(); break;
        }
    }

    // An empty message is the sole sign of success, so a new validation routine must set fsMsgErro
    // on each failing path.
    if (fsMsgErro.isEmpty())
        return true;
    // The handler runs before the exception, so it gets the message in both modes.
    if (OnMsgErro)
        OnMsgErro(fsMsgErro);
    if (fsRaiseExcept)
        throw EFxException(fsMsgErro);
    return false;
}

void TFxValidador::ValidarCPF()
{
    Ajustar(11);
    if (fsDocto.size() != 11 || !TextoEhNumerico(fsDocto)) {
        fsMsgErro = QStringLiteral("CPF deve ter 11 dígitos. (Apenas números)");
        return;
    }
    if (DigitosRepetidos(fsDocto)) {
        fsMsgErro = QStringLiteral("CPF inválido !");
        return;
    }
    // The start weight is left as the caller set it.
    fsModulo.SetMultiplicadorInicial(2);
    // The second pass has ten digits and uses weights 2 to 11, so the cycle does not wrap in
    // either pass.
    fsModulo.SetMultiplicadorFinal(11);
    fsModulo.SetFormulaDigito(TFxCalcDigFormula::frModulo11);
    fsModulo.SetDocumento(fsDocto.left(9));
    fsModulo.Calcular();
    // The first digit joins the body for the second pass. With no start weight set, "000000001"
    // sums 2 and gives 9; then "0000000019" sums 9*2 + 1*3 = 21, remainder 10, and gives 1, so the
    // pair is "91".
    const QString d1 = QString::number(fsModulo.DigitoFinal());
    fsModulo.SetDocumento(fsDocto.left(9) + d1);
    fsModulo.Calcular();
    fsDigitoCalculado = d1 + QString::number(fsModulo.DigitoFinal());
    if (fsDocto.mid(9, 2) != fsDigitoCalculado)
        Falhar(QStringLiteral("CPF inválido."), QStringLiteral(".. Dígito calculado: "));
}

void TFxValidador::ValidarCNPJ(const QString &msgTamanho, const QString &msgInvalido)
{
    Ajustar(14);
    if (fsDocto.size() != 14 || !TextoEhNumerico(fsDocto)) {
        fsMsgErro = msgTamanho;
        return;
    }
    // All zeros would pass the arithmetic, because a sum of 0 gives 0 for both digits, so it is
    // refused by name.
    if (fsDocto == QLatin1String("00000000000000")) {
        fsMsgErro = msgInvalido;
        return;
    }
    // From the right, the twelve digits take weights 2 to 9 and then 2 to 5. The second digit is
    // computed over thirteen, the first check digit included.
    const QString d1 = QString::number(CalcularPadrao(fsDocto.left(12)));
    fsDigitoCalculado = d1 + QString::number(CalcularPadrao(fsDocto.left(12) + d1));
    if (fsDocto.mid(12, 2) != fsDigitoCalculado)
        Falhar(msgInvalido, QStringLiteral(".. Digito calculado: "));
}

void TFxValidador::ValidarUF()
{
    if (!ConferirUF(fsDocto))
        fsMsgErro = QStringLiteral("UF inválido: ") + fsDocto;
}

void TFxValidador::ValidarNumCheque()
{
    if (!TextoEhNumerico(fsDocto)) {
        fsMsgErro = QStringLiteral("Digite apenas os números do Cheque");
        return;
    }
    // The last digit checks all those before it, whatever the length. A one-digit number leaves an
    // empty body, whose digit is 0, so just "0" passes.
    fsDigitoCalculado = QString::number(CalcularPadrao(fsDocto.left(fsDocto.size() - 1)));
    if (fsDocto.right(1) != fsDigitoCalculado)
        Falhar(QStringLiteral("Número de Cheque inválido."), QStringLiteral(".. Dígito correto: "));
}

void TFxValidador::ValidarPIS()
{
    Ajustar(11);
    if (fsDocto.size() != 11 || !TextoEhNumerico(fsDocto)) {
        fsMsgErro = QStringLiteral("PIS deve ter 11 dígitos. (Apenas números)");
        return;
    }
    // The full reset comes before the formula is chosen, because CalculoPadrao also sets the
    // formula back to modulo 11. For the body "1234567890" the sum is 231, the remainder 0 and the
    // result 11, which becomes 0, so "12345678900" passes.
    fsModulo.CalculoPadrao();
    fsModulo.SetFormulaDigito(TFxCalcDigFormula::frModulo10PIS);
    fsModulo.SetDocumento(fsDocto.left(10));
    fsModulo.Calcular();
    fsDigitoCalculado = QString::number(fsModulo.DigitoFinal());
    if (fsDocto.mid(10, 1) != fsDigitoCalculado)
        Falhar(QStringLiteral("PIS inválido."), QStringLiteral(".. Dígito calculado: "));
}

void TFxValidador::ValidarSuframa()
{
    // There is no padding for this kind, so a short code fails even with AjustarTamanho on.
    if (fsDocto.size() < 9 || !TextoEhNumerico(fsDocto)) {
        fsMsgErro = QStringLiteral("Código SUFRAMA deve ter no mínimo 9 dígitos. (Apenas números)");
        return;
    }
    fsDigitoCalculado = QString::number(CalcularPadrao(fsDocto.left(8)));
    if (fsDocto.mid(8, 1) != fsDigitoCalculado)
        Falhar(QStringLiteral("Número SUFRAMA inválido."), QStringLiteral(" Dígito calculado: "));
}

void TFxValidador::ValidarRenavam()
{
    Ajustar(11);
    if (fsDocto.size() != 11 || !TextoEhNumerico(fsDocto)) {
        fsMsgErro = QStringLiteral("RENAVAM deve ter 11 dígitos. (Apenas números)");
        return;
    }
    static const char kPesos[] = "3298765432";
    int soma = 0;
    for (int i = 0; i < 10; ++i)
        soma += ValorDigito(fsDocto.at(i)) * (kPesos[i] - '0');
    // Multiplying by 10 before the remainder gives the same digit as subtracting from 11: a sum of
    // 16 gives 160 % 11 = 6, just as 11 - 5 does. A result of 10 has no single digit and becomes
    // 0.
    int digito = (soma * 10) % 11;
    if (digito == 10)
        digito = 0;
    fsDigitoCalculado = QString::number(digito);
    if (fsDocto.mid(10, 1) != fsDigitoCalculado)
        Falhar(QStringLiteral("RENAVAM inválido."), QStringLiteral(".. Dígito calculado: "));
}

void TFxValidador::ValidarCartaoCredito()
{
    if (!TextoEhNumerico(fsDocto)) {
        fsMsgErro = QStringLiteral("Cartão deve ter apenas Números");
        return;
    }
    // The 2,1 alternation starts at the first digit, whatever the length.
    int soma = 0;
    for (qsizetype i = 0; i + 1 < fsDocto.size(); ++i) {
        const int produto = ValorDigito(fsDocto.at(i)) * (i % 2 == 0 ? 2 : 1);
        // A product above 9 counts as the sum of its digits: 8 * 2 = 16 adds 7.
        soma += produto / 10 + produto % 10;
    }
    // The outer remainder turns 10 into 0: a sum of 37 gives 3, a sum of 30 gives 0.
    fsDigitoCalculado = QString::number((10 - soma % 10) % 10);
    if (fsDocto.right(1) != fsDigitoCalculado)
        Falhar(QStringLiteral("Numero do Cartão Inválido."), QStringLiteral(".. Dígito calculado: "));
}

void TFxValidador::ValidarGTIN()
{
    if (!TextoEhNumerico(fsDocto)) {
        fsMsgErro = QStringLiteral("Código GTIN inválido, o código GTIN deve conter somente números.");
        return;
    }
    const qsizetype n = fsDocto.size();
    if (n != 8 && n != 12 && n != 13 && n != 14) {
        fsMsgErro = QStringLiteral("Código GTIN inválido, o código GTIN deve ter 8, 12, 13 ou 14 caracteres.");
        return;
    }
    fsDigitoCalculado = QString::number(DigitoGTIN(fsDocto.left(n - 1)));
    if (fsDocto.right(1) != fsDigitoCalculado)
        Falhar(QStringLiteral("Código GTIN inválido."), QStringLiteral(" Dígito calculado: "));
}

void TFxValidador::ValidarPrefixoGTIN()
{
    // The code must first pass as a GTIN; its length and digit-only rules are what make the
    // slicing below valid.
    ValidarGTIN();
    if (!fsMsgErro.isEmpty())
        return;
    // Read from the cleaned code: the typed text may still hold separators,
    // which would make the prefix unreadable.
    const QString codigo = CompletarEsquerda(fsDocto, 14, QLatin1Char('0'));
    // In the 14-digit form an 8-digit code has six leading zeros, so its prefix starts at the
    // seventh digit; longer codes have it after the first digit. "7891234567895" becomes
    // "07891234567895" and "78912342" becomes "00000078912342", and both give 789.
    const QString prefixoTexto = codigo.left(6).toInt() != 0 ? codigo.mid(1, 3) : codigo.mid(6, 3);
    const int prefixo = prefixoTexto.toInt();
    if (!PrefixoGTINConhecido(prefixo))
        fsMsgErro = QStringLiteral("Prefixo \"%1\" do GTIN \"%2\" informado inválido").arg(prefixo).arg(fsDocumento);
}

void TFxValidador::ValidarCNH()
{
    if (fsDocto.size() != 11 || !TextoEhNumerico(fsDocto)) {
        fsMsgErro = QStringLiteral("C.N.H. deve ter 11 dígitos. (Apenas números)");
        return;
    }
    // Some repeated runs satisfy the arithmetic, such as all zeros, so they are refused before it.
    if (DigitosRepetidos(fsDocto)) {
        fsMsgErro = QStringLiteral("C.N.H. não deve conter números repetidos !");
        return;
    }
    // The same nine digits are weighted twice, 9 down to 1 for the first check digit and 1 up to 9
    // for the second. "123456789" sums 165 and 285, remainders 0 and 10, so its check digits are
    // "00".
    int s1 = 0, s2 = 0;
    for (int i = 1; i <= 9; ++i) {
        s1 += ValorDigito(fsDocto.at(i - 1)) * (10 - i);
        s2 += ValorDigito(fsDocto.at(i - 1)) * i;
    }
    int d1 = s1 % 11;
    // A first remainder of 10 is written as 0 and takes 2 off the second digit.
    int ajuste = 0;
    if (d1 == 10) {
        ajuste = -2;
        d1 = 0;
    }
    int d2 = s2 % 11 + ajuste;
    // The wrap must come before the test for 10: a second remainder of 1 less 2 is -1, which wraps
    // to 10 and then becomes 0.
    if (d2 < 0)
        d2 += 11;
    if (d2 == 10)
        d2 = 0;
    // fsDigitoCalculado stays empty for this kind, so the message carries no digit.
    if (fsDocto.mid(9, 2) != QString::number(d1) + QString::number(d2))
        fsMsgErro = QStringLiteral("C.N.H. Inválida !!");
}

void TFxValidador::ValidarCNS()
{
    Ajustar(15);
    if (fsDocto.size() != 15) {
        fsMsgErro = QStringLiteral("O número do Cartão Nacional do SUS deve ter 15 dígitos");
        return;
    }
    bool valido = false;
    const QChar primeiro = fsDocto.at(0);
    // These numbers are rebuilt from their first eleven digits and compared whole. Weights 5 to 15
    // are the ones those digits have when all fifteen are weighted 15 down to 1.
    if (primeiro == u'1' || primeiro == u'2') {
        fsModulo.SetMultiplicadorInicial(5);
        fsModulo.SetMultiplicadorFinal(15);
        // Zero lies outside the cycle, so a start weight left by the caller cannot shift the
        // weights.
        fsModulo.SetMultiplicadorAtual(0);
        fsModulo.SetFormulaDigito(TFxCalcDigFormula::frModulo11);
        fsModulo.SetDocumento(fsDocto.left(11));
        fsModulo.Calcular();
        const int soma = fsModulo.SomaDigitos();
        // Taken from the remainder because DigitoFinal turns a result of 10 into 0, while here 10
        // has its own case.
        int d = 11 - fsModulo.ModuloFinal();
        if (d == 11)
            d = 0;
        // A digit of 10 does not fit, so the filler becomes "001". Its 1 has weight 2, hence soma
        // + 2; as the remainder was 1, the last digit comes out as 8.
        const QString esperado = d == 10
            ? fsDocto.left(11) + QStringLiteral("001") + QString::number(11 - (soma + 2) % 11)
            : fsDocto.left(11) + QStringLiteral("000") + QString::number(d);
        valido = fsDocto == esperado;
    } else if (primeiro == u'7' || primeiro == u'8' || primeiro == u'9') {
        // Here the whole number is weighted, 15 down to 1, and the sum must be a multiple of 11.
        // "700000000000005" gives 7*15 + 5 = 110 and passes.
        fsModulo.SetMultiplicadorInicial(1);
        fsModulo.SetMultiplicadorFinal(15);
        fsModulo.SetMultiplicadorAtual(0);
        fsModulo.SetFormulaDigito(TFxCalcDigFormula::frModulo11);
        fsModulo.SetDocumento(fsDocto);
        fsModulo.Calcular();
        valido = fsModulo.ModuloFinal() == 0;
    }
    if (!valido)
        fsMsgErro = QStringLiteral("O número do Cartão Nacional do SUS informado é inválido!");
}

void TFxValidador::ValidarPlaca()
{
    // Just length and character class are tested, not the order of letters and digits. The text is
    // already cleaned, so "abc-1234" arrives as "ABC1234" with the default ignored characters.
    bool ok = fsDocto.size() == 7;
    for (QChar c : fsDocto)
        ok = ok && CaractereEhAlfanumerico(c);
    if (!ok)
        fsMsgErro = QStringLiteral("Placa deve ter 7 dígitos. (Somente letras e números)");
}

void TFxValidador::ValidarEmail()
{
    // Checks the address as typed rather than the trimmed copy, so a leading or trailing space is
    // caught by the forbidden list.
    const QString &e = fsDocumento;
    if (e.isEmpty()) {
        fsMsgErro = QStringLiteral("e-mail não pode ser vazio!");
        return;
    }
    if (e.size() < 8) {
        fsMsgErro = QStringLiteral("e-mail não pode conter menos do que 8 caracteres!");
        return;
    }
    // Set in advance so that each early return below means failure; reaching the end clears it.
    fsMsgErro = QStringLiteral("e-mail inválido!");
    static const QString kProibidos = QString::fromUtf8(
        " àâêôûãõáéíóúçüñýÀÂÊÔÛÃÕÁÉÍÓÚÇÜÑÝ*;:\\|#$%&*§!()][{}<>˜ˆ´ªº+¹²³");
    const qsizetype arroba = e.indexOf(u'@');
    if (arroba < 0 || e.indexOf(u'@', arroba + 1) >= 0)
        return;
    if (!e.contains(u'.') || e.contains(QLatin1String("..")))
        return;
    const auto ponta = [](QChar c) { return c == u'.' || c == u'@'; };
    // Must precede the look at the neighbours of the @ below: once the @ is known not to be first
    // or last, both positions exist.
    if (ponta(e.front()) || ponta(e.back()))
        return;
    if (e.at(arroba + 1) == u'.' || e.at(arroba - 1) == u'.')
        return;
    // The dot found earlier may be in the part before the @, so one is required after it as well.
    if (e.indexOf(u'.', arroba + 1) < 0)
        return;
    for (QChar c : e) {
        if (kProibidos.contains(c))
            return;
    }
    fsMsgErro.clear();
}

void TFxValidador::ValidarCEP()
{
    if (fsAjustarTamanho)
        fsDocto = CompletarEsquerda(Aparar(fsDocto), 8, QLatin1Char('0'));
    if (fsDocto.size() != 8 || !TextoEhNumerico(fsDocto)) {
        fsMsgErro = QStringLiteral("CEP deve ter 8 dígitos. (Apenas números)");
        return;
    }
    // The trimmed state is stored back, so Complemento() returns it without outer spaces
    // afterwards.
    fsComplemento = Aparar(fsComplemento);
    if (!fsComplemento.isEmpty() && !ConferirUF(fsComplemento)) {
        fsMsgErro = QStringLiteral("UF inválido: ") + fsComplemento;
        return;
    }
    if (!CEPNaFaixaDaUF(fsDocto, fsComplemento)) {
        fsMsgErro = fsComplemento.isEmpty() ? QStringLiteral("CEP inválido !")
                                            : QStringLiteral("CEP inválido para ") + fsComplemento + QStringLiteral(" !");
    }
}

void TFxValidador::ValidarInscEst()
{
    // fsDocto goes by reference and may come back padded, which then shows in DoctoValidado and
    // Formatar. The callee leaves the message alone on success, so it relies on Validar having
    // cleared it.
    ValidarInscricaoEstadual(fsDocto, fsComplemento, fsAjustarTamanho, fsExibeDigitoCorreto, fsMsgErro,
                             fsDigitoCalculado);
}

// Works on the copy left by SetDocumento or Validar, padding included. Kinds without a mask return
// that copy unchanged.
QString TFxValidador::Formatar() const
{
    switch (fsTipoDocto) {
    case TFxValTipoDocto::docCPF: return MascararCPF(fsDocto);
    case TFxValTipoDocto::docCNPJ: return MascararCNPJ(fsDocto);
    case TFxValTipoDocto::docInscEst: return MascararInscricaoEstadual(fsDocto, fsComplemento);
    case TFxValTipoDocto::docNumCheque: return MascararNumeroCheque(fsDocto);
    case TFxValTipoDocto::docPIS: return MascararPIS(fsDocto);
    case TFxValTipoDocto::docCEP: return MascararCEP(fsDocto);
    case TFxValTipoDocto::docSuframa: return MascararSuframa(fsDocto);
    case TFxValTipoDocto::docCAEPF: return MascararCAEPF(fsDocto);
    case TFxValTipoDocto::docPlacaMercosul: return MascararPlaca(fsDocto);
    default: return fsDocto;
    }
}
