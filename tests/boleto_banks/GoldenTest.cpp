// Remittance files of fixed titles compared byte for byte with the files kept in golden/.
// QUELVAR_ATUALIZAR_GOLDEN=1 rewrites them (review the difference before committing).

#include "BoletoTeste.h"
#include "Layouts.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {
using C = TFxTipoCobranca;

// The common check digits are set first so that a bank's case can replace them, as Itaú, Banese
// and Sicredi do. Every value is a constant, because any change here alters the bytes compared
// with the golden files.
void Emissor(TFxBoleto &b)
{
    TFxCedente &c = b.Cedente;
    c.Nome = QStringLiteral("Loja Modelo Comércio Ltda");
    c.TipoInscricao = TFxPessoa::pJuridica;
    c.SetCNPJCPF(QStringLiteral("11222333000181"));
    c.AgenciaDigito = QStringLiteral("5");
    c.ContaDigito = QStringLiteral("6");
    switch (b.Banco.TipoCobranca()) {
    case C::cobBancoDoBrasil:
        c.Convenio = QStringLiteral("1234567");
        c.SetAgencia(QStringLiteral("1234"));
        c.SetConta(QStringLiteral("12345"));
        c.Modalidade = QStringLiteral("019");
        break;
    case C::cobSantander:
        c.SetAgencia(QStringLiteral("3003"));
        c.SetConta(QStringLiteral("00130000012"));
        c.CodigoCedente = QStringLiteral("1234567");
        c.CodigoTransmissao = QStringLiteral("300300001300000");
        c.Modalidade = QStringLiteral("101");
        break;
    case C::cobCaixaEconomica:
        c.SetAgencia(QStringLiteral("01234"));
        c.CodigoCedente = QStringLiteral("654321");
        break;
    case C::cobCaixaSicob:
        c.SetAgencia(QStringLiteral("01234"));
        c.CodigoCedente = QStringLiteral("00100012345");
        break;
    case C::cobBradesco:
        c.SetAgencia(QStringLiteral("1234"));
        c.SetConta(QStringLiteral("0012345"));
        c.CodigoCedente = QStringLiteral("4567");
        break;
    case C::cobItau:
        c.SetAgencia(QStringLiteral("0057"));
        c.SetConta(QStringLiteral("12345"));
        c.ContaDigito = QStringLiteral("7");
        break;
    case C::cobBanese:
        c.SetAgencia(QStringLiteral("27"));
        c.SetConta(QStringLiteral("1234567"));
        c.ContaDigito = QStringLiteral("8");
        c.Convenio = QStringLiteral("4711");
        break;
    case C::cobBancoDoNordeste:
        c.SetAgencia(QStringLiteral("0016"));
        c.SetConta(QStringLiteral("0012345"));
        break;
    case C::cobBancoob:
        c.SetAgencia(QStringLiteral("3069"));
        c.CodigoCedente = QStringLiteral("123456");
        c.Modalidade = QStringLiteral("01");
        c.Convenio = QStringLiteral("123456");
        break;
    case C::cobSicred:
        c.SetAgencia(QStringLiteral("0100"));
        c.AgenciaDigito = QStringLiteral("02");
        c.CodigoCedente = QStringLiteral("12345");
        c.SetConta(QStringLiteral("123456"));
        c.ContaDigito = QStringLiteral("7");
        break;
    default:
        break;
    }
    // The two Caixa cases and the Bancoob case set no account, so they get this one.
    if (c.Conta().isEmpty())
        c.SetConta(QStringLiteral("12345"));
    // Each case above sets an agency, so this serves a type that falls to the default branch.
    if (c.Agencia().isEmpty())
        c.SetAgencia(QStringLiteral("1234"));
}

// The index i selects the variant: title 0 is a plain one for a natural person, title 1 is for a
// company and carries the optional data. The portfolio is set before the number because Banco do
// Brasil refuses a number without it.
void Titulo(TFxBoleto &b, TFxTitulo &t, int i)
{
    switch (b.Banco.TipoCobranca()) {
    case C::cobBancoDoBrasil: t.SetCarteira(QStringLiteral("17")); break;
    case C::cobSantander: t.SetCarteira(QStringLiteral("101")); break;
    case C::cobCaixaEconomica: t.SetCarteira(QStringLiteral("RG")); break;
    case C::cobCaixaSicob: t.SetCarteira(QStringLiteral("CR")); break;
    case C::cobBradesco: t.SetCarteira(QStringLiteral("09")); break;
    case C::cobBancoob: t.SetCarteira(QStringLiteral("1")); break;
    case C::cobBancoDoNordeste: t.SetCarteira(QStringLiteral("01")); break;
    // Itaú gets a different portfolio for each title, so one file covers both.
    case C::cobItau: t.SetCarteira(i == 0 ? QStringLiteral("109") : QStringLiteral("102")); break;
    default: break;
    }
    t.SetNossoNumero(QString::number(42 + i));
    t.NumeroDocumento = QStringLiteral("NF%1").arg(1000 + i);
    t.SeuNumero = QStringLiteral("S%1").arg(i + 1);
    t.DataDocumento = QDate(2024, 6, 3);
    // The due dates are 10 June and 10 July 2024, with values of 1234.56 and 1334.56.
    t.SetVencimento(QDate(2024, 6, 10).addDays(30 * i));
    t.SetValorDocumento(Currency::fromDouble(1234.56 + 100 * i));
    t.ValorMoraJuros = Currency::fromDouble(0.41);
    t.DataMoraJuros = t.Vencimento().addDays(1);
    t.PercentualMulta = 2;
    t.DataMulta = t.Vencimento().addDays(1);
    // The second title adds a discount that ends five days before its due date, a protest term,
    // four message lines and delivery by e-mail, so the optional parts of a layout are compared
    // too.
    if (i == 1) {
        t.ValorDesconto = Currency::fromInt(10);
        t.DataDesconto = QDate(2024, 7, 5);
        t.SetDiasDeProtesto(5);
        t.Mensagem = QStringList{QStringLiteral("Não receber após 30 dias"), QStringLiteral("Juros de mora após o vencimento"),
                                 QStringLiteral("Terceira linha"), QStringLiteral("Quarta linha")};
        t.CarteiraEnvio = TFxCarteiraEnvio::tceBancoEmail;
    }
    TFxSacado &s = t.Sacado;
    s.Pessoa = i == 0 ? TFxPessoa::pFisica : TFxPessoa::pJuridica;
    // Payer documents keep their punctuation, unlike the issuer's, so the golden files also pin
    // how a layout writes them.
    s.CNPJCPF = i == 0 ? QStringLiteral("529.982.247-25") : QStringLiteral("11.444.777/0001-61");
    s.NomeSacado = i == 0 ? QStringLiteral("José da Conceição") : QStringLiteral("Açougue Bom Preço Ltda");
    s.Logradouro = QStringLiteral("Av. Ivo do Prado");
    s.Numero = QString::number(100 + i);
    s.Complemento = i == 0 ? QStringLiteral("Apto 2") : QString();
    s.Bairro = QStringLiteral("São José");
    s.Cidade = QStringLiteral("Aracaju");
    s.UF = QStringLiteral("SE");
    s.CEP = QStringLiteral("49015-000");
    s.Email = QStringLiteral("cliente%1@example.com").arg(i);
}

// Builds one remittance from a new component. Layout, clock and issuer are set before the titles
// are added and the lines built, since numbering and line contents depend on them.
QByteArray Gerar(const LayoutDeRemessa &l)
{
    auto b = NovoBoleto(l.tipo);
    b->LayoutRemessa = l.layout;
    // A fixed clock keeps the generation date and time in the file from changing between runs.
    b->Relogio = [] { return QDateTime(QDate(2024, 6, 14), QTime(10, 30, 15)); };
    Emissor(*b);
    for (int i = 0; i < 2; ++i)
        Titulo(*b, *b->CriarTituloNaLista(), i);
    QByteArray tudo;
    // Each line, the last one included, ends in CR LF, so splitting the result at line feeds
    // leaves an empty last item on both sides of the comparison.
    for (const QByteArray &linha : b->MontarLinhasRemessa(12))
        tudo += linha + "\r\n";
    return tudo;
}
} // namespace

TEST(Golden, EveryLayoutMatchesItsFile)
{
    const QDir pasta(QStringLiteral(QUELVAR_SOURCE_DIR "/tests/boleto_banks/golden"));
    // Only the presence of the variable counts: a value of 0 also turns rewriting on.
    const bool atualizar = qEnvironmentVariableIsSet("QUELVAR_ATUALIZAR_GOLDEN");
    for (const LayoutDeRemessa &l : LayoutsDeRemessa()) {
        const QByteArray gerado = Gerar(l);
        QFile f(pasta.filePath(QString::fromLatin1(l.nome) + QStringLiteral(".rem")));
        if (atualizar) {
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(gerado);
            // A rewriting run compares nothing; it fails only when a file cannot be opened.
            continue;
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << l.nome;
        // The file is opened without text translation and split at the line feed alone, so the CR
        // stays at the end of each item and a wrong line ending shows up as a difference.
        const QList<QByteArray> esperado = f.readAll().split('\n');
        const QList<QByteArray> obtido = gerado.split('\n');
        // Equal sizes are required before the loop, which indexes both lists with the same i.
        ASSERT_EQ(obtido.size(), esperado.size()) << l.nome;
        for (qsizetype i = 0; i < esperado.size(); ++i)
            EXPECT_EQ(obtido[i], esperado[i]) << l.nome << " linha " << i + 1;
    }
}
