// Remittance rules of single banks, the faults mended among them.

#include "BoletoTeste.h"
#include "DadosTeste.h"

#include "boleto/banks/FxBancoCaixa.h"

#include <gtest/gtest.h>

namespace {
using C = TFxTipoCobranca;

// Builds a boleto for one bank and layout and fills its titles from a generator seeded with
// semente, so the same arguments repeat the same random draws. Tests set the fields they care
// about after this returns, because filling them earlier would let the random data overwrite them.
std::unique_ptr<TFxBoleto> Lote(C tipo, TFxLayoutRemessa layout, int titulos, quint32 semente = 7)
{
    QRandomGenerator r(semente);
    auto b = NovoBoleto(tipo);
    b->LayoutRemessa = layout;
    for (int i = 0; i < titulos; ++i)
        PreencherParaRemessa(*b, *b->CriarTituloNaLista(), r);
    return b;
}

// Mounts the file from the current field values, so a test can change a title and call this again
// for a fresh result. Index 0 is the file header. Offsets given to mid count from 0: mid(62, 7)
// reads positions 63 to 69.
QList<QByteArray> Linhas(TFxBoleto &b) { return b.MontarLinhasRemessa(1); }
} // namespace

TEST(CaixaSigcbRemessa, SegmentSKeepsEveryMessageLineInOrder)
{
    auto b = Lote(C::cobCaixaEconomica, TFxLayoutRemessa::c240, 1);
    TFxTitulo &t = *b->ListadeBoletos[0];
    t.Mensagem = QStringList{QStringLiteral("linha 1"), QStringLiteral("linha 2"), QStringLiteral("linha 3")};
    const QList<QByteArray> l = Linhas(*b);
    // Indexes 0 and 1 are the file and batch headers and 2 to 4 the title's earlier segments,
    // which puts S at 5. The assertion on its letter stops the test if that order shifts.
    const QByteArray &s = l[5];
    ASSERT_EQ(s.mid(13, 1), "S");
    // Three lines select form 3, where each text has its own 40-column slot, starting at offsets
    // 18, 58 and 98.
    EXPECT_EQ(s.mid(17, 1), "3");
    EXPECT_EQ(s.mid(18, 40).trimmed(), "linha 1");
    EXPECT_EQ(s.mid(58, 40).trimmed(), "linha 2");
    EXPECT_EQ(s.mid(98, 40).trimmed(), "linha 3");
    t.Mensagem = QStringList{QStringLiteral("um"), QStringLiteral("dois")};
    // Two lines take another form: a 2, then 00, then both texts joined by a slash in one field.
    EXPECT_EQ(Linhas(*b)[5].mid(17, 24), "200um / dois            ");
    // Six is one above the limit, and the call must fail rather than drop the last line.
    t.Mensagem = QStringList(6, QStringLiteral("linha"));
    EXPECT_TRUE(MensagemDeErro([&] { Linhas(*b); }).contains(QStringLiteral("no máximo 5 linhas")));
}

TEST(CaixaSigcbRemessa, TrailerCountsAndTotals)
{
    auto b = Lote(C::cobCaixaEconomica, TFxLayoutRemessa::c240, 2);
    b->ListadeBoletos[0]->SetValorDocumento(Currency::fromInt(10));
    b->ListadeBoletos[1]->SetValorDocumento(Currency::fromDouble(5.5));
    // A message would add a segment S to its title, while the counts below allow for three
    // segments per title.
    for (qsizetype i = 0; i < 2; ++i)
        b->ListadeBoletos[i]->Mensagem.clear();
    const QList<QByteArray> l = Linhas(*b);
    ASSERT_EQ(l.size(), 10);
    // Three adjoining fields: 000008 records, 000002 titles and 00000000000001550 cents for 10.00
    // + 5.50. The 8 is two titles of three segments plus the batch header and trailer; the file
    // header and trailer then make 10 lines.
    EXPECT_EQ(l[8].mid(17, 29), "00000800000200000000000001550");
    EXPECT_EQ(l[9].mid(23, 6), "000010");
}

TEST(CaixaSicobRemessa, FifteenDigitNumberIsRefusedNotCut)
{
    auto b = Lote(C::cobCaixaSicob, TFxLayoutRemessa::c240, 1);
    b->Cedente.Convenio = QStringLiteral("870123");
    b->Cedente.TipoCarteira = TFxTipoCarteira::tctEletronica;
    TFxTitulo &t = *b->ListadeBoletos[0];
    t.SetCarteira(QStringLiteral("SR"));
    t.SetNossoNumero(QStringLiteral("800000000000123"));
    EXPECT_TRUE(MensagemDeErro([&] { Linhas(*b); }).contains(QStringLiteral("nosso número")));
    // Convenio and TipoCarteira stay as they were, so the carteira and the shorter number alone
    // turn the refusal into a written file.
    t.SetCarteira(QStringLiteral("CR"));
    t.SetNossoNumero(QStringLiteral("123"));
    const QList<QByteArray> l = Linhas(*b);
    // The number 123 is padded to nine digits after a 9 and followed by one more digit: 9,
    // 000000123, 1.
    EXPECT_EQ(l[2].mid(46, 11), "90000001231");
}

TEST(SantanderRemessa, TwelveDigitNumberIsRefusedInCnab400)
{
    auto b = Lote(C::cobSantander, TFxLayoutRemessa::c400, 2);
    b->ListadeBoletos[0]->SetNossoNumero(QStringLiteral("1234567"));
    b->ListadeBoletos[1]->SetNossoNumero(QStringLiteral("1"));
    b->ListadeBoletos[0]->SetValorDocumento(Currency::fromInt(100));
    b->ListadeBoletos[1]->SetValorDocumento(Currency::fromDouble(50.5));
    for (qsizetype i = 0; i < 2; ++i)
        b->ListadeBoletos[i]->Mensagem.clear();
    const QList<QByteArray> l = Linhas(*b);
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[1].mid(62, 7), "1234567");
    // The trailer holds 000004 lines, itself and the header included, then 0000000015050 cents for
    // 100.00 + 50.50.
    EXPECT_EQ(l[3].mid(1, 19), "0000040000000015050");
    // One refused title out of two is enough to fail the whole call.
    b->ListadeBoletos[0]->SetNossoNumero(QStringLiteral("123456789012"));
    EXPECT_TRUE(MensagemDeErro([&] { Linhas(*b); }).contains(QStringLiteral("nosso número")));
}

TEST(CaixaSicobRemessa, Cnab400GuarantorFineAndFifteenDigits)
{
    auto b = Lote(C::cobCaixaSicob, TFxLayoutRemessa::c400, 1);
    TFxTitulo &t = *b->ListadeBoletos[0];
    t.SetCarteira(QStringLiteral("SR"));
    t.SetNossoNumero(QStringLiteral("123"));
    t.SetValorDocumento(Currency::fromInt(150));
    t.PercentualMulta = 2;
    t.Sacado.SacadoAvalista.NomeAvalista = QStringLiteral("Avalista Garantidor");
    QList<QByteArray> l = Linhas(*b);
    // Carteira SR gives 82 followed by 123 padded to eight digits.
    EXPECT_EQ(l[1].mid(62, 10), "8200000123");
    // The field carries money, not a rate: 2% of 150.00 is 3.00, written as 300 cents.
    EXPECT_EQ(l[1].mid(357, 10), "0000000300");
    EXPECT_EQ(l[1].mid(367, 22).trimmed(), "AVALISTA GARANTIDOR");
    t.MultaValorFixo = true;
    // With MultaValorFixo on, PercentualMulta is read as an amount, so 7.5 becomes 750 cents
    // whatever the document is worth.
    t.PercentualMulta = 7.5;
    EXPECT_EQ(Linhas(*b)[1].mid(357, 10), "0000000750");
    b->Cedente.Convenio = QStringLiteral("870123");
    b->Cedente.TipoCarteira = TFxTipoCarteira::tctEletronica;
    t.SetNossoNumero(QStringLiteral("800000000000123"));
    EXPECT_TRUE(MensagemDeErro([&] { Linhas(*b); }).contains(QStringLiteral("nosso número")));
}

TEST(CaixaSigcbRemessa, Cnab400FixedFineIsItsAmount)
{
    auto b = Lote(C::cobCaixaEconomica, TFxLayoutRemessa::c400, 1);
    TFxTitulo &t = *b->ListadeBoletos[0];
    t.Mensagem.clear();
    t.SetValorDocumento(Currency::fromInt(150));
    t.PercentualMulta = 2;
    EXPECT_EQ(Linhas(*b)[1].mid(357, 10), "0000000300");
    t.MultaValorFixo = true;
    // As a rate, 4.25 on 150.00 would come to more than 6.00; the expected 425 cents prove that it
    // was taken as an amount.
    t.PercentualMulta = 4.25;
    EXPECT_EQ(Linhas(*b)[1].mid(357, 10), "0000000425");
    t.ValorDesconto = Currency::fromInt(5);
    EXPECT_EQ(Linhas(*b)[1].mid(173, 6), "777777");
}

TEST(BaneseRemessa, NumberLargerThanSevenDigitsIsRefused)
{
    auto b = Lote(C::cobBanese, TFxLayoutRemessa::c240, 1);
    b->Cedente.SetAgencia(QStringLiteral("27"));
    TFxTitulo &t = *b->ListadeBoletos[0];
    // Eight characters pass here because leading zeros do not count. The field ends in 134, which
    // is 13 with one more digit appended.
    t.SetNossoNumero(QStringLiteral("00000013"));
    EXPECT_EQ(Linhas(*b)[2].mid(37, 20), "00000000000000000134");
    // Seven digits are already refused, since the number is written with that appended digit.
    t.SetNossoNumero(QStringLiteral("1234567"));
    EXPECT_TRUE(MensagemDeErro([&] { Linhas(*b); }).contains(QStringLiteral("7 dígitos")));
}

TEST(BaneseRemessa, Cnab400DocumentIsZeroFilledOnTheLeft)
{
    auto b = Lote(C::cobBanese, TFxLayoutRemessa::c400, 1);
    b->Cedente.TipoInscricao = TFxPessoa::pFisica;
    b->Cedente.SetCNPJCPF(QStringLiteral("52998224725"));
    b->Cedente.SetAgencia(QStringLiteral("27"));
    TFxTitulo &t = *b->ListadeBoletos[0];
    t.SetNossoNumero(QStringLiteral("13"));
    const QList<QByteArray> l = Linhas(*b);
    // 01 is followed by the document in 14 positions, so an 11-digit CPF gets three zeros in
    // front.
    EXPECT_EQ(l[1].mid(1, 16), "0100052998224725");
    // The same agency and number as in the 240 layout give 134 again, here with one more 0 after
    // it.
    EXPECT_EQ(l[1].mid(62, 10), "0000001340");
}

// Position 108 holds one digit: a two-digit carteira writes its first one.
TEST(BaneseRemessa, Cnab400CarteiraWritesItsFirstDigit)
{
    auto b = Lote(C::cobBanese, TFxLayoutRemessa::c400, 1);
    TFxTitulo &t = *b->ListadeBoletos[0];
    // The row 01 expects 1, so a leading zero is passed over, and RG, which has no digit, falls
    // back to 0.
    const struct { const char *carteira, *posicao; } casos[] = {{"11", "1"}, {"12", "1"}, {"01", "1"}, {"99", "9"}, {"7", "7"}, {"RG", "0"}};
    for (const auto &c : casos) {
        t.SetCarteira(QString::fromLatin1(c.carteira));
        EXPECT_EQ(Linhas(*b)[1].mid(107, 1), c.posicao) << c.carteira;
    }
}

// Texts are left-aligned and blank-filled on the right.
TEST(BaneseRemessa, Cnab240TextsAreLeftAligned)
{
    auto b = Lote(C::cobBanese, TFxLayoutRemessa::c240, 1);
    b->Cedente.Nome = QStringLiteral("LOJA SOL");
    TFxSacado &s = b->ListadeBoletos[0]->Sacado;
    s.NomeSacado = QStringLiteral("ANA LIMA");
    s.Logradouro = QStringLiteral("RUA A");
    s.Numero = QStringLiteral("10");
    s.Complemento = QStringLiteral("SALA 2");
    s.Bairro = QStringLiteral("CENTRO");
    s.Cidade = QStringLiteral("ARACAJU");
    s.SacadoAvalista.NomeAvalista = QStringLiteral("RUI REIS");
    s.SacadoAvalista.Pessoa = TFxPessoa::pFisica;
    s.SacadoAvalista.CNPJCPF = QStringLiteral("52998224725");
    const QList<QByteArray> l = Linhas(*b);
    // The full width is compared without trimming, so both a shifted text and a wrong filler would
    // fail.
    EXPECT_EQ(l[1].mid(73, 30), QByteArray("LOJA SOL").leftJustified(30));
    const QByteArray &q = l[3];
    ASSERT_EQ(q.mid(13, 1), "Q");
    EXPECT_EQ(q.mid(33, 40), QByteArray("ANA LIMA").leftJustified(40));
    // Street, number and complement share one field, joined by single spaces: 15 characters and 25
    // blanks.
    EXPECT_EQ(q.mid(73, 40), QByteArray("RUA A 10 SALA 2").leftJustified(40));
    EXPECT_EQ(q.mid(113, 15), QByteArray("CENTRO").leftJustified(15));
    EXPECT_EQ(q.mid(136, 15), QByteArray("ARACAJU").leftJustified(15));
    EXPECT_EQ(q.mid(169, 40), QByteArray("RUI REIS").leftJustified(40));
}

TEST(SicoobRemessa, Cnab400HeaderNameLeftAlignedAndRebateWritten)
{
    auto b = Lote(C::cobBancoob, TFxLayoutRemessa::c400, 1);
    b->Cedente.Nome = QStringLiteral("LOJA SOL");
    TFxTitulo &t = *b->ListadeBoletos[0];
    t.SetCarteira(QStringLiteral("1"));
    t.ValorAbatimento = Currency::fromDouble(12.34);
    QList<QByteArray> l = Linhas(*b);
    EXPECT_EQ(l[0].mid(46, 30), QByteArray("LOJA SOL").leftJustified(30));
    EXPECT_EQ(l[1].mid(205, 13), "0000000001234");
    // A rebate of zero still fills its thirteen positions with zeros, not blanks.
    t.ValorAbatimento = Currency();
    EXPECT_EQ(Linhas(*b)[1].mid(205, 13), "0000000000000");
}
