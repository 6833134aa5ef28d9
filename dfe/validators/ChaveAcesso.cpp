/*
 * Reads the fields of an access key by position and checks a whole key. ChaveAcessoValida strips
 * the key to its digits, then tests length, check digit, state code, year and month, and last the
 * issuer's document. Model 59 lays out the fields after the model differently, so the readers of
 * those fields ask ModeloCFe first.
 */
#include "dfe/validators/ChaveAcesso.h"

#include "dfe/util/FxTexto.h"
#include "dfe/validators/UFs.h"

namespace {

// Integer of a 1-based slice; 0 when it is not a number.
int Inteiro(const QString &texto, int posicao, int tamanho)
{
    bool ok = false;
    const int v = texto.mid(posicao - 1, tamanho).toInt(&ok);
    return ok ? v : 0;
}

bool ModeloCFe(const QString &digitos) { return digitos.mid(20, 2) == QLatin1String("59"); }

} // namespace

// With more than 43 digits the digit of the first 43 is still given, though the result is false;
// with fewer it is 0.
bool DigitoChaveAcesso(const QString &texto43, int &digito)
{
    static const char kPesos[] = "4329876543298765432987654329876543298765432";
    const QString d = ExtrairDigitos(texto43);
    digito = 0;
    if (d.size() >= 43) {
        int soma = 0;
        for (int i = 0; i < 43; ++i)
            soma += (d.at(i).unicode() - u'0') * (kPesos[i] - '0');
        const int r = soma % 11;
        // Remainders 0 and 1 give 0, since 11 - r would be 11 or 10; a remainder of 5 gives 6.
        digito = r < 2 ? 0 : 11 - r;
    }
    return d.size() == 43;
}

QString ModeloDaChave(const QString &chave) { return chave.mid(20, 2); }

int CodigoUFDaChave(const QString &chave) { return Inteiro(ExtrairDigitos(chave), 1, 2); }

int SerieDaChave(const QString &chave)
{
    const QString d = ExtrairDigitos(chave);
    return ModeloCFe(d) ? Inteiro(d, 23, 9) : Inteiro(d, 23, 3);
}

int CodigoNumericoDaChave(const QString &chave)
{
    const QString d = ExtrairDigitos(chave);
    return ModeloCFe(d) ? Inteiro(d, 38, 6) : Inteiro(d, 36, 8);
}

int TipoEmissaoDaChave(const QString &chave)
{
    const QString d = ExtrairDigitos(chave);
    return ModeloCFe(d) ? 0 : Inteiro(d, 35, 1);
}

int DigitoDaChave(const QString &chave)
{
    const QString d = ExtrairDigitos(chave);
    return d.isEmpty() ? 0 : d.back().unicode() - u'0';
}

QString CNPJCPFDaChave(const QString &chave) { return ExtrairDocumentoDaChave(chave); }

QString ExtrairDocumentoDaChave(const QString &chave)
{
    const int modelo = Inteiro(chave, 21, 2);
    const int serie = SerieDaChave(chave);
    // The document field is the 14 characters from index 6. A CPF fills only its last 11, so
    // series 912 of model 55 is cut from index 9.
    if (modelo == 55 || modelo == 65)
        return serie >= 910 && serie <= 969 ? chave.mid(9, 11) : chave.mid(6, 14);
    if (modelo == 58)
        return serie >= 920 && serie <= 969 ? chave.mid(9, 11) : chave.mid(6, 14);
    return ExtrairDigitos(chave).mid(6, 14);
}

bool ChaveAcessoValida(const QString &chave)
{
    const QString d = ExtrairDigitos(chave);
    if (d.size() != 44)
        return false;
    int digito = 0;
    if (!DigitoChaveAcesso(d.left(43), digito) || digito != d.at(43).unicode() - u'0')
        return false;
    if (!CodigoUFValido(d.left(2).toInt()) || !AnoMesValido(d.mid(2, 4)))
        return false;
    const QString documento = ExtrairDocumentoDaChave(d);
    return documento.size() == 11 ? CPFValido(documento) : CNPJValido(documento);
}
