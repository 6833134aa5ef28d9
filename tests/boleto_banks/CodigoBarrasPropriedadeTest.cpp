// Random titles for every bank: the bar code is always 44 digits with a correct general digit, and
// the digitable line carries exactly the same 44 digits.

#include "BoletoTeste.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {
using C = TFxTipoCobranca;

QString Digitos(QRandomGenerator &r, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar('0' + r.bounded(10));
    return s;
}

// Fills the issuer and the title with random but valid data for the bank.
void Preencher(TFxBoleto &b, TFxTitulo &t, QRandomGenerator &r)
{
    TFxCedente &c = b.Cedente;
    switch (b.Banco.TipoCobranca()) {
    case C::cobBancoDoBrasil: {
        c.Convenio = Digitos(r, 4 + r.bounded(4));
        c.SetAgencia(Digitos(r, 4));
        c.SetConta(Digitos(r, 8));
        t.SetCarteira(QStringLiteral("17"));
        break;
    }
    case C::cobCaixaEconomica:
        c.CodigoCedente = Digitos(r, 6);
        t.SetCarteira(r.bounded(2) ? QStringLiteral("RG") : QStringLiteral("SR"));
        break;
    case C::cobCaixaSicob:
        c.SetAgencia(Digitos(r, 4));
        c.CodigoCedente = Digitos(r, 11);
        t.SetCarteira(QStringList{"CS", "CR", "SR", "DE"}.at(r.bounded(4)));
        break;
    case C::cobBancoob:
        c.SetAgencia(Digitos(r, 4));
        c.CodigoCedente = Digitos(r, 7);
        c.Modalidade = QStringLiteral("01");
        t.SetCarteira(QStringLiteral("1"));
        t.SetParcela(r.bounded(1, 100));
        break;
    case C::cobBanese:
        c.SetAgencia(Digitos(r, 2));
        c.SetConta(Digitos(r, 8));
        c.ContaDigito = Digitos(r, 1);
        break;
    case C::cobSicred:
        c.SetAgencia(Digitos(r, 4));
        c.AgenciaDigito = Digitos(r, 2);
        c.CodigoCedente = Digitos(r, 5);
        t.DataDocumento = QDate(2020 + r.bounded(6), 1 + r.bounded(12), 1);
        break;
    default:
        c.SetAgencia(Digitos(r, 4));
        c.SetConta(Digitos(r, 5));
        c.ContaDigito = Digitos(r, 1);
        c.CodigoCedente = Digitos(r, 7);
        c.Modalidade = QStringLiteral("101");
        t.SetCarteira(b.Banco.TipoCobranca() == C::cobItau ? QStringLiteral("109") : QStringLiteral("09"));
        break;
    }
    const int tam = b.Banco.CalcularTamMaximoNossoNumero(t.Carteira(), QString(), c.Convenio);
    t.SetNossoNumero(Digitos(r, qMin(tam, 7)));
    t.SetVencimento(QDate(2000, 7, 3).addDays(r.bounded(12000)));
    t.SetValorDocumento(Currency::fromRaw(static_cast<qint64>(r.bounded(99999999)) * 100 + r.bounded(100) * 100));
}
} // namespace

TEST(CodigoBarrasPropriedade, EveryBankEveryRandomTitle)
{
    QRandomGenerator r(20240610);
    const C bancos[] = {C::cobBancoDoBrasil, C::cobBancoDoNordeste, C::cobSantander, C::cobBanese, C::cobCaixaEconomica,
                        C::cobCaixaSicob, C::cobBradesco, C::cobItau, C::cobSicred, C::cobBancoob};
    for (C banco : bancos) {
        for (int i = 0; i < 200; ++i) {
            auto b = NovoBoleto(banco);
            TFxTitulo &t = *b->CriarTituloNaLista();
            Preencher(*b, t, r);
            const QString cb = b->Banco.MontarCodigoBarras(t);
            ASSERT_EQ(cb.size(), 44) << b->Banco.Nome().toStdString() << " " << i;
            ASSERT_TRUE(std::all_of(cb.begin(), cb.end(), [](QChar ch) { return ch.isDigit(); })) << cb.toStdString();
            EXPECT_EQ(cb.mid(4, 1).toInt(), DvGeral(cb)) << cb.toStdString();
            EXPECT_EQ(cb.left(3).toInt(), b->Banco.Numero());
            const QString linha = b->Banco.MontarLinhaDigitavel(cb, t);
            ASSERT_EQ(linha.size(), 54);
            EXPECT_EQ(CodigoDaLinhaDigitavel(linha), cb) << linha.toStdString();
            const QString d = QString(linha).remove(QLatin1Char(' ')).remove(QLatin1Char('.'));
            EXPECT_EQ(d.mid(9, 1).toInt(), Dv10(d.left(9))) << linha.toStdString();
            EXPECT_EQ(d.mid(20, 1).toInt(), Dv10(d.mid(10, 10))) << linha.toStdString();
            EXPECT_EQ(d.mid(31, 1).toInt(), Dv10(d.mid(21, 10))) << linha.toStdString();
        }
    }
}

TEST(CodigoBarrasPropriedade, WorkedBarCodesRoundTripThroughTheDigitableLine)
{
    const char *codigos[] = {"00491971200000100000016001234560000001921000", "04793971200000250002701234567800000013404728",
                             "10496974300001234566543219000100040000000017", "10492974300001234569000000123123400100012345",
                             "34199971200000100001090000000810057123457000", "74894994700000150001124200137701000212345103"};
    auto b = NovoBoleto(C::cobItau);
    TFxTitulo &t = *b->CriarTituloNaLista();
    for (const char *c : codigos) {
        const QString cb = QString::fromLatin1(c);
        EXPECT_EQ(DvGeral(cb), cb.mid(4, 1).toInt()) << c;
        EXPECT_EQ(CodigoDaLinhaDigitavel(b->Banco.MontarLinhaDigitavel(cb, t)), cb) << c;
    }
}
