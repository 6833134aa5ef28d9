/*
 * Fills slip components with random data shaped to the chosen bank, drawn from the caller's
 * generator, so the seed and the order of calls decide the result. Preencher sets the issuer
 * first, then the portfolio, and then asks the bank how long the title's number may be.
 * PreencherParaRemessa runs it and completes whatever it left empty, adding the payer.
 */
#include "DadosTeste.h"

namespace {
using C = TFxTipoCobranca;
}

// Leading zeros can occur, and n = 0 gives an empty string.
QString Digitos(QRandomGenerator &r, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar('0' + r.bounded(10));
    return s;
}

void Preencher(TFxBoleto &b, TFxTitulo &t, QRandomGenerator &r)
{
    // The issuer is drawn once per component: later titles of a batch keep it.
    TFxCedente &c = b.Cedente;
    // The empty agency marks a new issuer. It is read once, before agencia() fills it; testing it
    // again later would leave the account and codes undrawn.
    const bool novo = c.Agencia().isEmpty();
    const auto agencia = [&](int n) { if (novo) c.SetAgencia(Digitos(r, n)); };
    const auto conta = [&](int n) { if (novo) c.SetConta(Digitos(r, n)); };
    const auto texto = [&](QString &campo, int n) { if (novo) campo = Digitos(r, n); };
    switch (b.Banco.TipoCobranca()) {
    case C::cobBancoDoBrasil:
        // Agreements have 4 to 7 digits, and their length changes how long the bank lets the
        // number be.
        if (novo)
            c.Convenio = Digitos(r, 4 + r.bounded(4));
        agencia(4);
        conta(8);
        t.SetCarteira(QStringLiteral("17"));
        break;
    case C::cobCaixaEconomica:
        agencia(5);
        texto(c.CodigoCedente, 6);
        t.SetCarteira(r.bounded(2) ? QStringLiteral("RG") : QStringLiteral("SR"));
        break;
    case C::cobCaixaSicob:
        agencia(4);
        texto(c.CodigoCedente, 11);
        t.SetCarteira(QStringList{"CS", "CR", "SR", "DE"}.at(r.bounded(4)));
        break;
    case C::cobBancoob:
        agencia(4);
        texto(c.CodigoCedente, 7);
        c.Modalidade = QStringLiteral("01");
        t.SetCarteira(QStringLiteral("1"));
        // The upper bound is exclusive, so instalments run from 1 to 99.
        t.SetParcela(r.bounded(1, 100));
        break;
    case C::cobBanese:
        agencia(2);
        conta(8);
        texto(c.ContaDigito, 1);
        break;
    case C::cobSicred:
        agencia(4);
        texto(c.AgenciaDigito, 2);
        texto(c.CodigoCedente, 5);
        // Sicredi writes the year of this date into the number, so it is set before
        // SetNossoNumero.
        t.DataDocumento = QDate(2020 + r.bounded(6), 1 + r.bounded(12), 1);
        break;
    default:
        agencia(4);
        conta(5);
        texto(c.ContaDigito, 1);
        texto(c.CodigoCedente, 7);
        c.Modalidade = QStringLiteral("101");
        t.SetCarteira(b.Banco.TipoCobranca() == C::cobItau ? QStringLiteral("109") : QStringLiteral("09"));
        break;
    }
    // Portfolio and agreement must be in place by now, as the limit can depend on both. Below, a
    // limit of 5 stays 5 and one of 10 is cut to 7.
    const int tam = b.Banco.CalcularTamMaximoNossoNumero(t.Carteira(), QString(), c.Convenio);
    // Banese remittances carry six digits of the number and its check digit.
    t.SetNossoNumero(Digitos(r, qMin(tam, b.Banco.TipoCobranca() == C::cobBanese ? 6 : 7)));
    // Due-date factors count days from 7 October 1997, so the range starts at factor 1000 and runs
    // past 21 February 2025, the day of factor 9999.
    t.SetVencimento(QDate(2000, 7, 3).addDays(r.bounded(12000)));
    // The cast comes before the product: 99999998 * 100 does not fit in a 32-bit int.
    t.SetValorDocumento(Currency::fromRaw(static_cast<qint64>(r.bounded(99999999)) * 100 + r.bounded(100) * 100));
}

void PreencherParaRemessa(TFxBoleto &b, TFxTitulo &t, QRandomGenerator &r)
{
    // This runs before the defaults below; an agency set earlier would make it skip the bank's own
    // issuer data.
    Preencher(b, t, r);
    TFxCedente &c = b.Cedente;
    c.Nome = QStringLiteral("Comércio de Peças São José Ltda");
    c.TipoInscricao = TFxPessoa::pJuridica;
    c.SetCNPJCPF(QStringLiteral("11222333000181"));
    if (c.Conta().isEmpty())
        c.SetConta(Digitos(r, 5));
    if (c.ContaDigito.isEmpty())
        c.ContaDigito = Digitos(r, 1);
    if (c.AgenciaDigito.isEmpty())
        c.AgenciaDigito = Digitos(r, 1);
    if (c.Agencia().isEmpty())
        c.SetAgencia(Digitos(r, 4));
    if (c.CodigoCedente.isEmpty())
        c.CodigoCedente = Digitos(r, 6);
    if (c.Convenio.isEmpty())
        c.Convenio = Digitos(r, 6);
    t.NumeroDocumento = Digitos(r, 6);
    t.SeuNumero = Digitos(r, 8);
    // A date drawn for Sicredi is kept, because the number already carries its year.
    t.DataDocumento = t.DataDocumento.isValid() ? t.DataDocumento : QDate(2024, 6, 3);
    TFxSacado &s = t.Sacado;
    s.Pessoa = r.bounded(2) ? TFxPessoa::pFisica : TFxPessoa::pJuridica;
    s.CNPJCPF = s.Pessoa == TFxPessoa::pFisica ? QStringLiteral("52998224725") : QStringLiteral("11222333000181");
    s.NomeSacado = QStringLiteral("João da Conceição Araújo");
    s.Logradouro = QStringLiteral("Rua das Flôres");
    s.Numero = QString::number(r.bounded(1, 2000));
    s.Bairro = QStringLiteral("Centro");
    s.Cidade = QStringLiteral("Aracaju");
    s.UF = QStringLiteral("SE");
    s.CEP = QStringLiteral("49010-000");
    s.Email = QStringLiteral("joao@example.com");
    if (r.bounded(3) == 0)
        t.Mensagem = QStringList{QStringLiteral("Não receber após 30 dias"), QStringLiteral("Após o vencimento, multa")};
}
