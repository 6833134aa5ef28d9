/*
 * Sets up bank 748 and builds its nosso número, bar code, beneficiary text, discount letters and
 * remittance file name. The number is composed of a two-digit year, a generation code, five digits
 * and a check digit, and the same pieces feed the slip and the bar code. The digit calculations
 * share the Modulo object, so each one resets it and sets its own document before calculating.
 */
#include "boleto/banks/FxBancoSicredi.h"

#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"

#include <QDir>
#include <QFileInfo>

namespace {
// The check digit and the number shown both take the year from here, so they agree even for a
// title without a valid document date, which gets 99.
QString Ano2(const TFxTitulo &t) { return t.DataDocumento.isValid() ? t.DataDocumento.toString(QStringLiteral("yy")) : QStringLiteral("99"); }
}

TFxBancoSicredi::TFxBancoSicredi(TFxBanco *AOwner) : TFxBancoClass(AOwner)
{
    Digito = 10;
    Nome = QStringLiteral("Sicredi");
    Numero = 748;
    TamanhoMaximoNossoNum = 5;
    TamanhoAgencia = 4;
    TamanhoConta = 6;
    TamanhoCarteira = 1;
    CodigosMoraAceitos = QStringLiteral("AB012");
    CodigosGeracaoAceitos = QStringLiteral("23456789");
    LayoutVersaoArquivo = 81;
    LayoutVersaoLote = 40;
}

QString TFxBancoSicredi::GetLocalPagamento()
{
    return QStringLiteral("Pagável preferencialmente nas cooperativas de crédito do %1").arg(Nome);
}

QString TFxBancoSicredi::CalcularDigitoVerificador(const TFxTitulo &titulo)
{
    // The digit covers more than the number itself. Agency 0165, post 02, beneficiary 00623, year
    // 24, generation code 2 and number 00123 give the text 0165020062324200123, so changing any of
    // these pieces can change the digit.
    const TFxCedente &c = Cedente();
    Modulo.CalculoPadrao();
    Modulo.SetDocumento(c.Agencia() + NumeroNoCampo(c.AgenciaDigito, 2, QStringLiteral("posto"))
                        + NumeroNoCampo(c.CodigoCedente, 5, QStringLiteral("código do beneficiário")) + Ano2(titulo)
                        + titulo.CodigoGeracao() + UltimosCaracteres(titulo.NossoNumero(), 5));
    Modulo.Calcular();
    return QString::number(Modulo.DigitoFinal());
}

QString TFxBancoSicredi::MontarCampoNossoNumero(TFxTitulo &titulo)
{
    // With year 24, generation code 2, number 00123 and digit 5 the result is 24/200123-5. Without
    // the separators it is the same nine digits as NossoNumeroCompleto, a match the 240 record
    // relies on.
    return Ano2(titulo) + QLatin1Char('/') + titulo.CodigoGeracao() + UltimosCaracteres(titulo.NossoNumero(), 5)
        + QLatin1Char('-') + CalcularDigitoVerificador(titulo);
}

QString TFxBancoSicredi::NossoNumeroCompleto(const TFxTitulo &titulo)
{
    return Ano2(titulo) + titulo.CodigoGeracao() + UltimosCaracteres(titulo.NossoNumero(), 5) + CalcularDigitoVerificador(titulo);
}

QString TFxBancoSicredi::MontarCampoCodigoCedente(const TFxTitulo &)
{
    const TFxCedente &c = Cedente();
    return c.Agencia() + QLatin1Char('.') + CompletarEsquerda(c.AgenciaDigito, 2, QLatin1Char('0')) + QLatin1Char('.')
        + CompletarEsquerda(c.CodigoCedente, 5, QLatin1Char('0'));
}

QString TFxBancoSicredi::MontarCodigoBarras(TFxTitulo &titulo)
{
    const TFxCedente &c = Cedente();
    const QString mod = c.Modalidade.trimmed();
    // These pieces make 24 positions: 1 + 1 + 9 + 4 + 2 + 5 + 2. The modality contributes its
    // first character, or 1 when it is empty.
    QString livre = (mod.isEmpty() ? QStringLiteral("1") : mod.left(1)) + QStringLiteral("1") + NossoNumeroCompleto(titulo)
        + NumeroNoCampo(ExtrairDigitos(c.Agencia()), 4, QStringLiteral("cooperativa"))
        + NumeroNoCampo(c.AgenciaDigito, 2, QStringLiteral("posto"))
        + NumeroNoCampo(ExtrairDigitos(c.CodigoCedente), 5, QStringLiteral("código do beneficiário")) + QStringLiteral("10");
    // NossoNumeroCompleto has already used Modulo for its own digit, so the calculation is reset
    // before the second digit, which completes the 25 positions.
    Modulo.CalculoPadrao();
    Modulo.SetDocumento(livre);
    Modulo.Calcular();
    livre += QString::number(Modulo.DigitoFinal());
    ChecarCampoLivre(livre);
    return InserirDigitoGeral(InicioCodigoBarras(titulo) + livre);
}

QString TFxBancoSicredi::TipoDescontoToString(TFxTipoDesconto valor)
{
    // The letters apply outside the 240 layout: B for the three percentage kinds listed, A for the
    // rest.
    if (Layout() == TFxLayoutRemessa::c240)
        return TFxBancoClass::TipoDescontoToString(valor);
    using D = TFxTipoDesconto;
    return valor == D::tdPercentualAteDataInformada || valor == D::tdPercentualSobreValorNominalDiaCorrido
            || valor == D::tdPercentualSobreValorNominalDiaUtil
        ? QStringLiteral("B") : QStringLiteral("A");
}

QString TFxBancoSicredi::CompOcorrenciaOutrosDadosToCodigo(TFxComplementoOcorrenciaOutrosDados valor)
{
    // Values 0 to 6 become the letters A to G; outside that range the result is a space.
    const int i = static_cast<int>(valor);
    return i >= 0 && i <= 6 ? QString(QLatin1Char(static_cast<char>('A' + i))) : QStringLiteral(" ");
}

QString TFxBancoSicredi::CalcularNomeArquivoRemessa()
{
    const TFxBoleto &b = *Boleto();
    const QDir dir(b.DirArqRemessa);
    // A name set by the user is returned without checking whether the file already exists.
    if (!b.NomeArqRemessa.isEmpty())
        return dir.filePath(b.NomeArqRemessa);
    const QDate hoje = Agora().date();
    // One character per month, with O, N and D for October to December, keeps the name short: code
    // 12345 on 5 October gives 12345O05.
    static const char meses[] = "123456789OND";
    const QString base = Cedente().CodigoCedente.left(5) + QLatin1Char(meses[hoje.month() - 1]) + hoje.toString(QStringLiteral("dd"));
    // The first file of the day ends in .crm, the next in .rm2 to .rm9, and the tenth in .rm0
    // because of n % 10. The first free name wins, and when all ten exist an exception is raised
    // instead of overwriting one.
    for (int n = 1; n <= 10; ++n) {
        const QString ext = n == 1 ? QStringLiteral(".crm") : QStringLiteral(".rm") + QString::number(n % 10);
        const QString candidato = dir.filePath(base + ext);
        if (!QFileInfo::exists(candidato))
            return candidato;
    }
    throw EFxException(QStringLiteral("Número máximo de 10 arquivos de remessa alcançado"));
}
