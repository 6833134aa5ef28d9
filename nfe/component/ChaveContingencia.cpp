/*
 * Builds the numeric contingency key from the place, emission type, recipient, total, tax flags
 * and day of the note. The fields are padded to fixed widths, 2+1+14+14+1+1+2 = 35 digits, which
 * is the length the check digit's weights expect; that digit makes 36.
 */
#include "nfe/component/RegrasNFe.h"

#include "dfe/util/FxTexto.h"
#include "nfe/model/TNFe.h"

// The contingency data key stands apart from the rest of the rules: the printed layouts read it without
// the component's services.
namespace {

// Cents of a four-decimal amount, half to even.
qint64 centavos(Currency valor)
{
    const qint64 raw = valor.raw();
    qint64 q = raw / 100;
    const qint64 r = raw % 100;
    const qint64 absr = r < 0 ? -r : r;
    // A raw 12350 gives 123 with 50 left and rounds to 124, while 12450 stays at 124. The sign
    // comes from raw because q may already be zero.
    if (absr > 50 || (absr == 50 && (q % 2) != 0))
        q += raw < 0 ? -1 : 1;
    return q;
}

} // namespace

// Fewer than 35 digits returns 0, and digits past the 35th are ignored.
int TRegrasNFe::CalcularDVChaveContingencia(const QString &chave)
{
    static const char pesos[] = "43298765432987654329876543298765432";
    const QString d = ExtrairDigitos(chave);
    if (d.size() < 35)
        return 0;
    int soma = 0;
    for (int i = 0; i < 35; ++i)
        soma += d.at(i).digitValue() * (pesos[i] - '0');
    const int resto = soma % 11;
    // A remainder of 4 gives 7; 0 and 1 give 0, since 11 or 10 would not fit one digit.
    return (resto == 0 || resto == 1) ? 0 : 11 - resto;
}

QString TRegrasNFe::GerarChaveContingencia(const TNFe &FNFe)
{
    const bool exterior = FNFe.Dest.EnderDest.UF == QLatin1String("EX");
    QString chave;
    if (exterior)
        chave = QStringLiteral("99");
    else {
        const int cMun = FNFe.Ide.tpNF == TpcnTipoNFe::tnSaida ? FNFe.Dest.EnderDest.cMun : FNFe.Emit.EnderEmit.cMun;
        // Padding comes before the cut, so 3550308 gives "35" and a missing code gives "00".
        chave = QString::number(cMun).rightJustified(7, QLatin1Char('0')).left(2);
    }
    switch (FNFe.Ide.tpEmis) {
    case TpcnTipoEmissao::teContingencia:
    case TpcnTipoEmissao::teFSDA:
    case TpcnTipoEmissao::teSVCAN:
    case TpcnTipoEmissao::teSVCRS:
        chave += TipoEmissaoParaTexto(FNFe.Ide.tpEmis);
        break;
    default:
        chave += QLatin1Char('0');
    }
    chave += exterior ? QStringLiteral("00000000000000")
                      : ExtrairDigitos(FNFe.Dest.CNPJCPF).rightJustified(14, QLatin1Char('0'));
    const TICMSTot &tot = FNFe.Total.ICMSTot;
    chave += QString::number(centavos(tot.vNF)).rightJustified(14, QLatin1Char('0'));
    // Each tax flag is 1 when the amount is not zero and 2 when it is.
    chave += tot.vICMS != Currency() ? QLatin1Char('1') : QLatin1Char('2');
    chave += tot.vST != Currency() ? QLatin1Char('1') : QLatin1Char('2');
    chave += QString::number(FNFe.Ide.dEmi.date().day()).rightJustified(2, QLatin1Char('0'));
    return chave + QString::number(CalcularDVChaveContingencia(chave));
}
