/*
 * Implements the parts of the base layout that do not write records: check digits, due-date
 * factor, bar code, digitable line, printed fields and the remittance file name.
 * MontarCodigoBarras joins a fixed prefix with the free field from the virtual MontarCampoLivre
 * and inserts the general digit; MontarLinhaDigitavel then rearranges that text. The digit
 * calculations share the one Modulo object, so each configures it before use. Bank classes change
 * single steps by overriding the small virtual methods rather than the whole sequence.
 */
#include "boleto/engine/FxBancoClass.h"

#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

TFxBancoClass::TFxBancoClass(TFxBanco *AOwner) : m_banco(AOwner) {}

TFxBoleto *TFxBancoClass::Boleto() const { return m_banco->FxBoleto(); }
TFxCedente &TFxBancoClass::Cedente() const { return Boleto()->Cedente; }
TFxLayoutRemessa TFxBancoClass::Layout() const { return Boleto()->LayoutRemessa; }

QString TFxBancoClass::GetLocalPagamento()
{
    return QStringLiteral("Pagar preferencialmente nas agencias do %1").arg(Nome);
}

QString TFxBancoClass::CalcularFatorVencimento(const QDate &vencimento)
{
    // An invalid date gives the factor 0000, so a title without a due date still gets four digits.
    if (!vencimento.isValid())
        return QStringLiteral("0000");
    // 3 July 2000 is factor 1000 and the factor cycles every 9000 days: 21 February 2025 is 8999
    // days later and gives 9999, and the next day gives 1000 again.
    const qint64 dif = QDate(2000, 7, 3).daysTo(vencimento);
    qint64 n = dif % 9000 + 1000; // C++ keeps the sign of the dividend
    // Only dates before the base date get here with a negative remainder: one day before gives
    // 0999, while 1001 days before gives -1, which is raised to 0000.
    if (n <= 0)
        n = 0;
    return CompletarEsquerda(QString::number(n), 4, QLatin1Char('0'));
}

QString TFxBancoClass::CalcularDigitoModulo(const QString &codigo)
{
    // MontarLinhaDigitavel leaves Modulo set for modulo 10, so the standard setup is selected
    // again before every use.
    Modulo.CalculoPadrao();
    Modulo.SetDocumento(codigo);
    Modulo.Calcular();
    const int d = Modulo.DigitoFinal();
    // The general digit is never 0: a result outside 1 to 9 becomes 1.
    return d >= 1 && d <= 9 ? QString::number(d) : QStringLiteral("1");
}

QString TFxBancoClass::FormatarValorMoraJuros(int largura, const TFxTitulo &titulo)
{
    // The amount is written without a decimal separator: 1.25 with 2 decimals becomes 125. A
    // decimal count outside 0 to 9 falls back to the factor 100.
    const double mult = CasasDecimaisMoraJuros >= 0 && CasasDecimaisMoraJuros <= 9 ? std::pow(10.0, CasasDecimaisMoraJuros) : 100.0;
    const qint64 v = static_cast<qint64>(std::nearbyint(titulo.ValorMoraJuros.toDouble() * mult));
    return NumeroNoCampo(QString::number(v), largura, QStringLiteral("valor de mora/juros"));
}

QString TFxBancoClass::MontarTextoDigitoNossoNumero(const TFxTitulo &titulo)
{
    return titulo.Carteira() + titulo.NossoNumero();
}

QString TFxBancoClass::DigitoNossoNumeroTexto() { return QString::number(Modulo.DigitoFinal()); }

QString TFxBancoClass::MontarCampoLivre(TFxTitulo &) { return QString(); }

void TFxBancoClass::DefinirNossoNumeroEDigito(QString &nossoNumero, QString &digito, TFxTitulo &titulo)
{
    nossoNumero = QStringLiteral("0");
    digito = QStringLiteral("0");
    // When the bank issues the slip it also assigns the number, so the field is filled with zeros
    // to its maximum size and the digit stays 0.
    if (Cedente().ResponEmissao == TFxResponEmissao::tbBancoEmite) {
        nossoNumero = QString(CalcularTamMaximoNossoNumero(titulo.Carteira(), titulo.NossoNumero(), QString()), QLatin1Char('0'));
        return;
    }
    nossoNumero = titulo.NossoNumero();
    // An empty number gets digit 0 without running the calculation, which would otherwise use the
    // carteira alone.
    digito = nossoNumero.isEmpty() ? QStringLiteral("0") : CalcularDigitoVerificador(titulo);
}

QString TFxBancoClass::CalcularDigitoVerificador(const TFxTitulo &titulo)
{
    // The standard setup comes first so that the bank's own multipliers, where greater than 0,
    // override it; 0 keeps the standard value. The digit's input and its text form come from two
    // virtual methods, which lets a bank change either without repeating this sequence.
    Modulo.CalculoPadrao();
    if (ModuloMultiplicadorInicial > 0)
        Modulo.SetMultiplicadorInicial(ModuloMultiplicadorInicial);
    if (ModuloMultiplicadorFinal > 0)
        Modulo.SetMultiplicadorFinal(ModuloMultiplicadorFinal);
    if (ModuloMultiplicadorAtual > 0)
        Modulo.SetMultiplicadorAtual(ModuloMultiplicadorAtual);
    Modulo.SetDocumento(MontarTextoDigitoNossoNumero(titulo));
    Modulo.Calcular();
    return DigitoNossoNumeroTexto();
}

int TFxBancoClass::CalcularTamMaximoNossoNumero(const QString &, const QString &, const QString &)
{
    return m_banco->TamanhoMaximoNossoNum();
}

QString TFxBancoClass::TipoDescontoToString(TFxTipoDesconto valor) { return QString::number(static_cast<int>(valor)); }

QString TFxBancoClass::CompOcorrenciaOutrosDadosToCodigo(TFxComplementoOcorrenciaOutrosDados) { return QString(); }

QString TFxBancoClass::TipoOcorrenciaToCodRemessa(TFxTipoOcorrencia) { return QStringLiteral("01"); }

QString TFxBancoClass::InicioCodigoBarras(const TFxTitulo &titulo)
{
    return CompletarEsquerda(QString::number(m_banco->Numero()), 3, QLatin1Char('0')) + QStringLiteral("9")
        + CalcularFatorVencimento(titulo.Vencimento()) + ValorCodigoBarras(titulo.ValorDocumento());
}

QString TFxBancoClass::InserirDigitoGeral(const QString &codigo43)
{
    // The digit is computed over the 43 characters without itself and then becomes position 5: 4 +
    // 1 + 39 = 44.
    return codigo43.left(4) + CalcularDigitoModulo(codigo43) + codigo43.mid(4);
}

QString TFxBancoClass::MontarCodigoBarras(TFxTitulo &titulo)
{
    const QString livre = MontarCampoLivre(titulo);
    // The base layout has no free field; a real bank's must fill positions 20 to 44 exactly.
    if (Numero != 0)
        ChecarCampoLivre(livre);
    // 18 prefix characters, 1 digit and 25 of the free field make 44. With the base layout the
    // free field is empty and the result has 19.
    return InserirDigitoGeral(InicioCodigoBarras(titulo) + livre);
}

void TFxBancoClass::ChecarCampoLivre(const QString &livre) const
{
    // Checks the length only, not that the characters are digits. A field of another length would
    // shift or cut the parts MontarLinhaDigitavel takes by position.
    if (livre.size() != 25)
        throw EFxException(QStringLiteral("Campo livre do código de barras do %1 com %2 posições (devem ser 25); "
                                          "verifique agência, conta, carteira e nosso número")
                               .arg(Nome).arg(livre.size()));
}

QString TFxBancoClass::MontarCampoNossoNumero(TFxTitulo &titulo) { return titulo.NossoNumero(); }

QString TFxBancoClass::MontarLinhaDigitavel(const QString &cb, const TFxTitulo &)
{
    // Each of the three fields gets its own modulo 10 digit, with weights between 1 and 2 and
    // starting at 2.
    Modulo.SetFormulaDigito(TFxCalcDigFormula::frModulo10);
    Modulo.SetMultiplicadorInicial(1);
    Modulo.SetMultiplicadorFinal(2);
    Modulo.SetMultiplicadorAtual(2);
    const auto digito = [this](const QString &doc) {
        Modulo.SetDocumento(doc);
        Modulo.Calcular();
        return QString::number(Modulo.DigitoFinal());
    };
    // The 25 free-field characters start at index 19 and are split 5, 10 and 10. For bank 001 and
    // a free field starting 12345, the first block is 001912345, printed as 00191.2345 plus its
    // digit.
    const QString c1 = cb.mid(0, 3) + QStringLiteral("9") + cb.mid(19, 5);
    const QString c2 = cb.mid(24, 10);
    const QString c3 = cb.mid(34, 10);
    const QString f1 = c1.left(5) + QStringLiteral(".") + c1.mid(5, 4) + digito(c1);
    const QString f2 = c2.left(5) + QStringLiteral(".") + c2.mid(5, 5) + digito(c2);
    const QString f3 = c3.left(5) + QStringLiteral(".") + c3.mid(5, 5) + digito(c3);
    // The last two groups carry no digit of their own: the bar code's general digit, then its
    // factor and value, 14 characters.
    return f1 + QLatin1Char(' ') + f2 + QLatin1Char(' ') + f3 + QLatin1Char(' ') + cb.mid(4, 1) + QLatin1Char(' ') + cb.mid(5, 14);
}

QString TFxBancoClass::MontarCampoCodigoCedente(const TFxTitulo &)
{
    const TFxCedente &c = Cedente();
    return c.Agencia() + QLatin1Char('-') + c.AgenciaDigito + QLatin1Char('/') + c.Conta() + QLatin1Char('-') + c.ContaDigito;
}

QString TFxBancoClass::MontarCampoCarteira(const TFxTitulo &titulo) { return titulo.Carteira(); }

QString TFxBancoClass::CalcularNomeArquivoRemessa()
{
    const TFxBoleto &b = *Boleto();
    const QDir dir(b.DirArqRemessa);
    // A configured name is used as it is, even if the file exists; only generated names are tested
    // against the directory.
    if (!b.NomeArqRemessa.isEmpty())
        return dir.filePath(b.NomeArqRemessa);
    const QString prefixo = QStringLiteral("cb") + Agora().date().toString(QStringLiteral("ddMM"));
    // Takes the first free number of the day: on 5 March cb050301.rem, then cb050302.rem. Nothing
    // is created here, so a second call before the file is written returns the same name.
    for (int n = 1; n <= 99; ++n) {
        const QString candidato = dir.filePath(prefixo + CompletarEsquerda(QString::number(n), 2, QLatin1Char('0')) + QStringLiteral(".rem"));
        if (!QFileInfo::exists(candidato))
            return candidato;
    }
    throw EFxException(QStringLiteral("Número máximo de 99 arquivos de remessa no dia alcançado"));
}

void TFxBancoClass::ContarTituloEscrito(const TFxTitulo &titulo)
{
    // Counts titles, not lines: a title written as two segments adds 1 here.
    ++QtdRegsCobranca;
    VlrRegsCobranca += titulo.ValorDocumento();
}

void TFxBancoClass::ZerarContadores()
{
    // Leaves m_registroLote alone; IniciarLote also restarts that numbering for CNAB 240.
    QtdRegsLote = 0;
    QtdRegsCobranca = 0;
    VlrRegsCobranca = Currency();
}

void TFxBancoClass::IniciarLote()
{
    ZerarContadores();
    m_registroLote = 0;
}

QDateTime TFxBancoClass::Agora() const { return Boleto()->Agora(); }
