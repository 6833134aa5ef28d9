/*
 * Builds a title from its TFxBoleto and guards the properties that depend on the bank. Bank and
 * issuer must be configured before a title is created, since the constructor copies their defaults
 * and the setters ask the bank for widths and accepted codes. Protest and negativation deadlines
 * share the same routines, which tie a date and a day count together through the due date,
 * whatever order the three are set in.
 */
#include "boleto/engine/FxTitulo.h"

#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxDatas.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxNumeros.h"
#include "dfe/util/FxTexto.h"

#include <QFile>

TFxTitulo::TFxTitulo(TFxBoleto *fxBoleto) : m_boleto(fxBoleto)
{
    LocalPagamento = m_boleto->Banco.LocalPagamento();
    DataProcessamento = QDateTime::currentDateTime();
    CarteiraEnvio = m_boleto->Cedente.ResponEmissao != TFxResponEmissao::tbCliEmite ? TFxCarteiraEnvio::tceBanco
                                                                                   : TFxCarteiraEnvio::tceCedente;
    CaracTitulo = m_boleto->Cedente.CaracTitulo;
}

void TFxTitulo::SetNossoNumero(const QString &valor)
{
    const QString digitos = ExtrairDigitos(valor);
    // The limit depends on the portfolio and the agreement, so both must be set before this
    // number; changing them later does not pad it again.
    const int maximo = m_boleto->Banco.CalcularTamMaximoNossoNumero(m_carteira, digitos, m_boleto->Cedente.Convenio);
    if (digitos.size() > maximo)
        throw EFxException(QStringLiteral("Tamanho Máximo do Nosso Número é: %1").arg(maximo));
    m_nossoNumero = CompletarEsquerda(digitos, maximo, QLatin1Char('0'));
}

void TFxTitulo::SetCarteira(const QString &valor)
{
    if (valor == m_carteira)
        return;
    bool ok = false;
    const qint64 n = valor.trimmed().toLongLong(&ok);
    const int largura = m_boleto->Banco.TamanhoCarteira();
    // Only a positive number is padded, and only when the bank gives a width; a portfolio with
    // letters is stored as it came.
    m_carteira = ok && n > 0 && largura > 0 ? NumeroNaLarguraDoBanco(n, largura, QStringLiteral("carteira")) : valor;
}

void TFxTitulo::SetValorDocumento(Currency valor)
{
    m_valorDocumento = Currency::fromDouble(ArredondarNormaABNT(valor.toDouble(), 2, 0.00001));
}

void TFxTitulo::SetCodigoMora(const QString &valor)
{
    if (valor == m_codigoMora)
        return;
    // The comparison above lets the current value through unchecked. Once a code is set, empty
    // text raises, so the code can be replaced but not cleared.
    if (valor.isEmpty() || !m_boleto->Banco.CodigosMoraAceitos().contains(valor))
        throw EFxException(QStringLiteral("Código de Mora/Juros informado não é permitido para este banco!"));
    m_codigoMora = valor;
}

void TFxTitulo::SetCodigoGeracao(const QString &valor)
{
    if (valor == m_codigoGeracao)
        return;
    if (valor.isEmpty() || !m_boleto->Banco.CodigosGeracaoAceitos().contains(valor))
        throw EFxException(QStringLiteral("Código de Geração Inválido!"));
    m_codigoGeracao = valor;
}

// Without a due date nothing is derived and the half that was given waits for SetVencimento. With
// one, an existing date wins over the count: due on the 10th with 5 calendar days gives the 15th,
// and moving the due date to the 12th keeps the 15th and makes the count 3.
void TFxTitulo::Atualizar(Prazo &p) const
{
    if (!m_vencimento.isValid())
        return;
    if (p.data.isValid()) {
        p.dias = p.tipo == TFxTipoDiasIntrucao::diUteis
            ? ContarDiasUteis(QDateTime(m_vencimento, QTime(0, 0)), QDateTime(p.data, QTime(0, 0)))
            : static_cast<int>(m_vencimento.daysTo(p.data));
    } else if (p.dias > 0) {
        p.data = p.tipo == TFxTipoDiasIntrucao::diUteis ? SomarDiasUteis(m_vencimento, p.dias)
                                                         : m_vencimento.addDays(p.dias);
    }
}

void TFxTitulo::SetVencimento(const QDate &data)
{
    if (data == m_vencimento)
        return;
    m_vencimento = data;
    Atualizar(m_protesto);
    Atualizar(m_negativacao);
}

void TFxTitulo::SetDataPrazo(Prazo &p, const QDate &data)
{
    if (data == p.data)
        return;
    p.data = data.isValid() && p.tipo == TFxTipoDiasIntrucao::diUteis ? SomarDiasUteis(data, 0) : data;
    // The old count must go before Atualizar runs; otherwise a null date, meant to clear the
    // deadline, would be rebuilt from it.
    p.dias = 0;
    Atualizar(p);
}

void TFxTitulo::SetDiasPrazo(Prazo &p, int dias)
{
    if (dias == p.dias)
        return;
    p.dias = dias;
    // Dropping the date makes Atualizar take the branch that derives it from the new count.
    p.data = QDate();
    Atualizar(p);
}

void TFxTitulo::SetTipoPrazo(Prazo &p, TFxTipoDiasIntrucao tipo)
{
    if (tipo == p.tipo)
        return;
    p.tipo = tipo;
    // A known count survives the change of type and the date is worked out again; with no positive
    // count the date is kept.
    if (p.dias > 0)
        p.data = QDate();
    Atualizar(p);
}

QByteArray TFxTitulo::CarregaLogoEmp() const
{
    if (ArquivoLogoEmp.trimmed().isEmpty())
        return {};
    QFile f(ArquivoLogoEmp);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}
