/*
 * Checks the bank-independent part of the CNAB remittance layouts: headers and trailers for 240
 * and 400 columns, the optional message record, and the small code and date slots of a title. A
 * minimal bank class is registered and selected through the facade, and each test then calls the
 * record builders on it directly, so no file is written. The builders read the issuer and the
 * titles from the shared boleto object. The 240 trailer also depends on counters filled earlier by
 * ContarTituloEscrito, so the order header, titles, trailer matters there.
 */
#include "boleto/engine/FxBoleto.h"
#include "dfe/util/FxErros.h"

#include <gtest/gtest.h>

namespace {
// Sets just a number, a name and a width and overrides no writer, so the records under test come
// from TFxBancoClass itself.
class Bradesquinho : public TFxBancoClass {
public:
    explicit Bradesquinho(TFxBanco *d) : TFxBancoClass(d)
    {
        Numero = 237;
        Nome = QStringLiteral("BRADESCO");
        TamanhoMaximoNossoNum = 11;
    }
};

struct Cnab : ::testing::Test {
    TFxBoleto boleto;
    void SetUp() override
    {
        // Registration has to come before SetTipoCobranca, which looks the type up. It runs again
        // before every test, so registering the same type repeatedly must be accepted.
        RegistrarClasseBanco(TFxTipoCobranca::cobBancoMercantil, [](TFxBanco *d) { return std::make_unique<Bradesquinho>(d); });
        boleto.Banco.SetTipoCobranca(TFxTipoCobranca::cobBancoMercantil);
        boleto.Cedente.CodigoCedente = QStringLiteral("4567");
        boleto.Cedente.Nome = QStringLiteral("Loja Modelo");
    }
    // Asks the facade on each call instead of keeping a reference, because selecting another bank
    // type replaces the object.
    TFxBancoClass &banco() { return *boleto.Banco.BancoClass(); }
};
} // namespace

TEST_F(Cnab, Header400)
{
    QStringList r;
    banco().GerarRegistroHeader400(5, r);
    ASSERT_EQ(r.size(), 1);
    const QString &l = r.first();
    ASSERT_EQ(l.size(), 400);
    EXPECT_EQ(l.left(26), QStringLiteral("01REMESSA01COBRANCA       "));
    // The issuer code 4567 is a number field here: right-aligned and filled with zeros to 20
    // digits.
    EXPECT_EQ(l.mid(26, 20), QStringLiteral("00000000000000004567"));
    EXPECT_EQ(l.mid(46, 30), QStringLiteral("LOJA MODELO").leftJustified(30));
    EXPECT_EQ(l.mid(76, 3), QStringLiteral("237"));
    EXPECT_EQ(l.mid(110, 7), QStringLiteral("0000005"));
    EXPECT_EQ(l.right(6), QStringLiteral("000001"));
}

TEST_F(Cnab, Trailer400CountsTheLines)
{
    QStringList r{QString(400, 'h'), QString(400, 'd'), QString(400, 'd'), QString(400, 'd')};
    // The trailer counts itself: four lines are already in the list, so it carries 000005.
    banco().GerarRegistroTrailler400(r);
    EXPECT_EQ(r.last().right(6), QStringLiteral("000005"));
    EXPECT_EQ(r.last().size(), 400);
}

TEST_F(Cnab, Headers240AndTheAccountBlock)
{
    boleto.Cedente.SetConta(QStringLiteral("12345"));
    boleto.Cedente.ContaDigito = QStringLiteral("67");
    // Both headers come back in one string joined by CR LF: l[0] is the file header and l[1] the
    // batch header.
    const QStringList l = banco().GerarRegistroHeader240(3).split(QStringLiteral("\r\n"));
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].size(), 240);
    EXPECT_EQ(l[1].size(), 240);
    // The account takes 12 digits, 000000012345, and the two-character digit 67 is split: 6
    // follows the account and 7 goes into the next column.
    EXPECT_EQ(l[0].mid(58, 14), QStringLiteral("00000001234567"));
    // Building the header has a side effect on the issuer: the second character of ContaDigito is
    // stored here, so this holds only after the call above.
    EXPECT_EQ(boleto.Cedente.DigitoVerificadorAgenciaConta, QStringLiteral("7"));
    EXPECT_EQ(l[0].mid(157, 6), QStringLiteral("000003"));
    EXPECT_EQ(l[1].mid(183, 8), QStringLiteral("00000003"));
    EXPECT_EQ(l[0].mid(171, 69), QString(20, ' ') + QStringLiteral("REMESSA-PRODUCAO    ") + QString(29, ' '));
}

TEST_F(Cnab, Trailers240CountWhatWasWritten)
{
    // The list holds one element for the two headers and one per title with three lines inside.
    // Its size is therefore 3 while it stands for 8 lines, and the trailer must count lines, not
    // elements.
    QStringList r{banco().GerarRegistroHeader240(1)};
    for (int i = 0; i < 2; ++i) {
        TFxTitulo *t = boleto.CriarTituloNaLista();
        t->SetValorDocumento(Currency::fromDouble(10.25));
        r.append(QStringList(3, QString(240, 'x')).join(QStringLiteral("\r\n")));
        // Feeds the title count and the total that the trailer prints; without this call the
        // appended segments alone would not supply them.
        banco().ContarTituloEscrito(*t);
    }
    const QStringList l = banco().GerarRegistroTrailler240(r).split(QStringLiteral("\r\n"));
    // The batch counts its own header, six segments and its own trailer: 1 + 6 + 1 = 8.
    EXPECT_EQ(l[0].mid(17, 6), QStringLiteral("000008"));
    EXPECT_EQ(l[0].mid(23, 6), QStringLiteral("000002"));
    // Two titles of 10.25 add up to 20.50, written in cents without a separator.
    EXPECT_EQ(l[0].mid(29, 17), QStringLiteral("00000000000002050"));
    // The file trailer counts everything: two headers, six segments and two trailers make 10.
    EXPECT_EQ(l[1].mid(23, 6), QStringLiteral("000010"));
    // The trailer clears the counters, so a second remittance from the same bank object starts
    // from zero.
    EXPECT_EQ(banco().QtdRegsLote, 0);
    EXPECT_EQ(banco().QtdRegsCobranca, 0);
}

TEST_F(Cnab, MessageRecord)
{
    TFxTitulo *t = boleto.CriarTituloNaLista();
    t->Mensagem = QStringList{QStringLiteral("um")};
    // The record starts at the second message, so a title with a single one yields no record at
    // all.
    EXPECT_TRUE(banco().MontarRegistroMensagem(*t, 1).isEmpty());
    t->Mensagem = QStringList{QStringLiteral("um"), QStringLiteral("dois"), QStringLiteral("três")};
    const QString r = banco().MontarRegistroMensagem(*t, 1);
    ASSERT_EQ(r.size(), 400);
    EXPECT_EQ(r.mid(1, 80), QStringLiteral("dois").leftJustified(80));
    EXPECT_EQ(r.mid(81, 80), QStringLiteral("tres").leftJustified(80));
    // Two further slots of 80 columns stay blank when there is no message for them.
    EXPECT_EQ(r.mid(161, 160), QString(160, ' '));
    EXPECT_EQ(r.right(6), QStringLiteral("000002"));
}

TEST_F(Cnab, SpeciesCodes)
{
    TFxTitulo *t = boleto.CriarTituloNaLista();
    t->EspecieDoc = QStringLiteral("dm");
    boleto.LayoutRemessa = TFxLayoutRemessa::c240;
    EXPECT_EQ(banco().CodigoEspecieDocumento(*t), QStringLiteral("02"));
    t->EspecieDoc = QStringLiteral("CPR");
    EXPECT_EQ(banco().CodigoEspecieDocumento(*t), QStringLiteral("25"));
    // An unknown species becomes the catch-all 99 in the 240 layout, but passes through unchanged
    // in the 400 layout below.
    t->EspecieDoc = QStringLiteral("XYZ");
    EXPECT_EQ(banco().CodigoEspecieDocumento(*t), QStringLiteral("99"));
    boleto.LayoutRemessa = TFxLayoutRemessa::c400;
    EXPECT_EQ(banco().CodigoEspecieDocumento(*t), QStringLiteral("XYZ"));
    t->EspecieDoc = QStringLiteral("rec");
    EXPECT_EQ(banco().CodigoEspecieDocumento(*t), QStringLiteral("05"));
}

TEST_F(Cnab, InstructionsWithProtestDays)
{
    TFxTitulo *t = boleto.CriarTituloNaLista();
    t->SetVencimento(QDate(2024, 6, 10));
    t->SetDataProtesto(QDate(2024, 6, 15));
    // Two pairs of digits: instruction 06, then the 5 days between the due date and the protest
    // date.
    EXPECT_EQ(banco().MontarInstrucoesCobranca(*t), QStringLiteral("0605"));
    // 120 days do not fit the two-digit count: refused instead of written as 12.
    t->SetDiasDeProtesto(120);
    EXPECT_THROW((void)banco().MontarInstrucoesCobranca(*t), EFxException);
    // With no protest days the title's own two instructions are used, each padded to two digits.
    t->SetDiasDeProtesto(0);
    t->Instrucao1 = QStringLiteral("1");
    t->Instrucao2 = QStringLiteral("2");
    EXPECT_EQ(banco().MontarInstrucoesCobranca(*t), QStringLiteral("0102"));
}

TEST_F(Cnab, CodeSlots)
{
    TFxTitulo *t = boleto.CriarTituloNaLista();
    t->SetVencimento(QDate(2024, 6, 10));
    EXPECT_EQ(banco().CodigoMoraJuros(*t), QStringLiteral("3"));
    // A missing date is written as zeros, as many as the requested format has characters: 8 here
    // and 6 for ddmmyy.
    EXPECT_EQ(banco().DataMoraJurosTexto(*t, QStringLiteral("ddmmyyyy")), QStringLiteral("00000000"));
    EXPECT_EQ(banco().DataDescontoTexto(*t, QStringLiteral("ddmmyy")), QStringLiteral("000000"));
    t->PercentualMulta = 2;
    EXPECT_EQ(banco().CodigoMulta(*t), QStringLiteral("2"));
    // No fine date was given, so the day after the due date is used: 10 June becomes 11 June.
    EXPECT_EQ(banco().DataMultaTexto(*t, QStringLiteral("ddmmyyyy")), QStringLiteral("11062024"));
    t->ValorMoraJuros = Currency::fromDouble(0.33);
    t->CodigoMoraJuros = TFxCodigoJuros::cjTaxaMensal;
    EXPECT_EQ(banco().CodigoMoraJuros(*t), QStringLiteral("2"));
    EXPECT_EQ(banco().FormatarValorMoraJuros(15, *t), QStringLiteral("000000000000033"));
    EXPECT_EQ(banco().CodigoAceite(*t), QStringLiteral("N"));
    EXPECT_EQ(banco().CodigoTipoInscricaoSacado(*t), QStringLiteral("01"));
}
