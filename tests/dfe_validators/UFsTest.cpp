/*
 * Checks the lookup tables and small format rules shared by the fiscal documents, and the 44-digit
 * access key that packs several of those fields together. State, municipality and country codes
 * are tried with listed values, special values and near misses. Keys are built by a helper that
 * appends a correct check digit, so a test can spoil one field and know that nothing else is
 * wrong.
 */
#include "dfe/validators/ChaveAcesso.h"
#include "dfe/validators/UFs.h"

#include "DigitosTeste.h"
#include "ImpressaoQString.h"

#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

TEST(UFs, CodigosESiglas)
{
    // All 27 units are tried in both directions, so a swapped pair in either table shows up.
    const std::pair<int, const char *> ufs[] = {
        {12, "AC"}, {27, "AL"}, {16, "AP"}, {13, "AM"}, {29, "BA"}, {23, "CE"}, {53, "DF"}, {32, "ES"}, {52, "GO"},
        {21, "MA"}, {51, "MT"}, {50, "MS"}, {31, "MG"}, {15, "PA"}, {25, "PB"}, {41, "PR"}, {26, "PE"}, {22, "PI"},
        {33, "RJ"}, {24, "RN"}, {43, "RS"}, {11, "RO"}, {14, "RR"}, {42, "SC"}, {35, "SP"}, {28, "SE"}, {17, "TO"}};
    for (const auto &[codigo, sigla] : ufs) {
        EXPECT_EQ(CodigoUFParaSigla(codigo), QString::fromLatin1(sigla));
        EXPECT_EQ(SiglaUFParaCodigo(QString::fromLatin1(sigla)), codigo);
        EXPECT_TRUE(CodigoUFValido(codigo));
        EXPECT_TRUE(SiglaUFValida(QString::fromLatin1(sigla)));
    }
    // 90 and 91 lead to DF in this direction only; DF itself maps back to 53.
    EXPECT_EQ(CodigoUFParaSigla(90), QStringLiteral("DF"));
    EXPECT_EQ(CodigoUFParaSigla(91), QStringLiteral("DF"));
    for (int c : {0, 1, 2, 10, 99, -35, 350})
        EXPECT_EQ(CodigoUFParaSigla(c), QString()) << c;
    // EX is a valid abbreviation but has no numeric code, so a result of 0 does not prove the
    // abbreviation invalid.
    EXPECT_TRUE(SiglaUFValida(QStringLiteral("EX")));
    // The entries with dots, and AC.AL below, would slip through a lookup that merely searched for
    // the text inside a joined list.
    for (const char *s : {"EX", "sp", "XX", "", "S", ".SP", "SP."})
        EXPECT_EQ(SiglaUFParaCodigo(QString::fromLatin1(s)), 0) << s;
    EXPECT_FALSE(SiglaUFValida(QStringLiteral("sp")));
    EXPECT_FALSE(SiglaUFValida(QStringLiteral("AC.AL")));
}

TEST(UFs, MunicipiosDoCadastroIBGESaoValidos)
{
    // The directory macro is a string literal joined to the path at compile time. Failing to open
    // the file ends the test at once, as nothing after it would make sense.
    QFile arquivo(QStringLiteral(QUELVAR_SHARED_DIR "/data/municipios-ibge-siafi.csv"));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&arquivo);
    // Skips the heading line, whose first column would otherwise be read as code 0 and fail.
    in.readLine();
    int lidos = 0;
    while (!in.atEnd()) {
        // A first column that is not a number becomes 0, which is refused, so a damaged row fails
        // the test. Codes ending in 9 are left out of the second check because adding 1 would
        // carry into the tens and change more than the last digit.
        const int codigo = in.readLine().section(QLatin1Char(','), 0, 0).toInt();
        EXPECT_TRUE(CodigoMunicipioValido(codigo)) << codigo;
        // Any other last digit breaks the check digit.
        if (codigo % 10 != 9)
            EXPECT_FALSE(CodigoMunicipioValido(codigo + 1)) << codigo;
        ++lidos;
    }
    // Without this count an empty or truncated file would pass, since the loop would have little
    // or nothing to check.
    EXPECT_GE(lidos, 5570);
}

TEST(UFs, MunicipiosCasosEspeciais)
{
    // Weights 1 and 2 alternate and the digits of each product are added: 3 + (1+0) + 5 + 0 + 3 +
    // 0 = 12, and 8 completes it to 20.
    EXPECT_TRUE(CodigoMunicipioValido(3550308));
    EXPECT_FALSE(CodigoMunicipioValido(3550300));
    EXPECT_TRUE(CodigoMunicipioValido(9999999));
    // An exception to the calculation: 220191 sums to 19 and would call for a 1, yet the code
    // ending in 9 is the accepted one. 9999999 above is likewise accepted against the calculation,
    // which gives 6.
    EXPECT_TRUE(CodigoMunicipioValido(2201919));
    EXPECT_FALSE(CodigoMunicipioValido(2201910));
    EXPECT_FALSE(CodigoMunicipioValido(3500000));
    EXPECT_FALSE(CodigoMunicipioValido(9900000));
    // The first code of this test without its check digit: six digits are not enough.
    EXPECT_FALSE(CodigoMunicipioValido(355030));
    EXPECT_FALSE(CodigoMunicipioValido(0));
    EXPECT_FALSE(CodigoMunicipioValido(-3550308));
}

// Three results: 1 for a listed country, 0 for an unlisted code whose check digit is right, and -1
// for a wrong digit. 1504 is listed although its digit does not fit: 4 + 15 + 0 = 19, remainder 8,
// would give 3.
TEST(UFs, Paises)
{
    EXPECT_EQ(VerificarCodigoPais(1058), 1);
    EXPECT_EQ(VerificarCodigoPais(132), 1);
    EXPECT_EQ(VerificarCodigoPais(1504), 1);
    EXPECT_EQ(VerificarCodigoPais(6653), 1);
    EXPECT_EQ(VerificarCodigoPais(9999), -1);
    // 1066: 1x4 + 0x3 + 6x2 = 16, remainder 5, digit 6 is right though not listed.
    EXPECT_EQ(VerificarCodigoPais(1066), 0);
    EXPECT_EQ(VerificarCodigoPais(1067), -1);
    EXPECT_EQ(VerificarCodigoPais(-1), -1);
}

TEST(UFs, ListasEFormatos)
{
    EXPECT_TRUE(ItemListaServicoValido(101));
    EXPECT_TRUE(ItemListaServicoValido(4001));
    EXPECT_FALSE(ItemListaServicoValido(301));
    EXPECT_FALSE(ItemListaServicoValido(1707));
    // Model 2 depends on the layout version: refused at 3.10 and accepted at 4.00, while model 1
    // is already accepted at 3.10.
    EXPECT_FALSE(ModeloNFReferenciadaValido(2, 3.10));
    EXPECT_TRUE(ModeloNFReferenciadaValido(2, 4.00));
    EXPECT_TRUE(ModeloNFReferenciadaValido(1, 3.10));
    EXPECT_FALSE(ModeloNFReferenciadaValido(55, 4.00));
    // The text is a two-digit year followed by the month, so 13 and 00 are refused as months.
    EXPECT_FALSE(AnoMesValido(QStringLiteral("1913")));
    EXPECT_TRUE(AnoMesValido(QStringLiteral("1912")));
    EXPECT_FALSE(AnoMesValido(QStringLiteral("191")));
    EXPECT_FALSE(AnoMesValido(QStringLiteral("1900")));
    EXPECT_FALSE(AnoMesValido(QStringLiteral("19a1")));
    // The width is exact: a longer number loses its leading digits, a shorter one gets zeros.
    EXPECT_EQ(InteiroParaTextoFixo(123, 2), QStringLiteral("23"));
    EXPECT_EQ(InteiroParaTextoFixo(5, 4), QStringLiteral("0005"));
    EXPECT_EQ(DataHoraParaTextoISO(QDateTime(QDate(2018, 12, 1), QTime(10, 20, 30, 999))),
              QStringLiteral("2018-12-01T10:20:30"));
    EXPECT_TRUE(TextoNumerico(QStringLiteral("0123")));
    EXPECT_FALSE(TextoNumerico(QString()));
    EXPECT_FALSE(TextoNumerico(QStringLiteral("1 2")));
    EXPECT_EQ(CondicionalVariant(true, 1, QStringLiteral("b")), QVariant(1));
    EXPECT_EQ(CondicionalVariant(false, 1, QStringLiteral("b")), QVariant(QStringLiteral("b")));
}

TEST(UFs, TagNaListaDoTextoEDosItensConcordam)
{
    // An item matches when the tag, or a part of it after a bar, begins with that item. The
    // reverse does not hold: "inf" does not match infNFe.
    struct Caso {
        const char *tag, *lista;
        bool esperado;
    } casos[] = {
        {"obsCont", "|obsCont|", true},     {"obsCont", "obsCont", true},   {"a|obsContX", "|obsCont|", true},
        {"a|b", "||b||", true},             {"a|b", "|a|", true},           {"xobsCont", "|obsCont", false},
        {"", "|a|", false},                 {"a", "", false},               {"a", "|||", false},
        {"infNFe versao", "|infNFe|", true}, {"inf", "|infNFe|", false},    {"|", "|", false},
    };
    for (const auto &c : casos) {
        const QString tag = QString::fromUtf8(c.tag), lista = QString::fromUtf8(c.lista);
        EXPECT_EQ(TagNaLista(tag, lista), c.esperado) << c.tag << " in " << c.lista;
        // Splitting "|obsCont|" yields empty items at both ends. They must be skipped, since any
        // tag begins with an empty text; the rows with "|||" and "|" guard this.
        EXPECT_EQ(TagNaLista(tag, lista.split(QLatin1Char('|'))), c.esperado) << c.tag << " in " << c.lista;
    }
}

TEST(UFs, TagNaListaEPosicao)
{
    const QString lista = QStringLiteral("|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|");
    EXPECT_TRUE(TagNaLista(QStringLiteral("obsCont"), lista));
    EXPECT_TRUE(TagNaLista(QStringLiteral("obsContX"), lista));
    EXPECT_TRUE(TagNaLista(QStringLiteral("NFe xmlns=\"x\""), lista));
    EXPECT_FALSE(TagNaLista(QStringLiteral("infAdic"), lista));
    EXPECT_FALSE(TagNaLista(QStringLiteral("xobsCont"), lista));
    // Positions count from 1, and 0 means not found. In "banana" the letter a stands at 2, 4 and
    // 6, so a search from 3 finds 4, and one from 7 is past the end.
    EXPECT_EQ(PosicaoAPartirDe(QStringLiteral("a"), QStringLiteral("banana"), 1), 2);
    EXPECT_EQ(PosicaoAPartirDe(QStringLiteral("a"), QStringLiteral("banana"), 3), 4);
    EXPECT_EQ(PosicaoAPartirDe(QStringLiteral("x"), QStringLiteral("banana"), 1), 0);
    EXPECT_EQ(PosicaoAPartirDe(QStringLiteral("a"), QStringLiteral("banana"), 7), 0);
}

TEST(UFs, NumerosDeDocumentos)
{
    EXPECT_TRUE(CNPJValido(QStringLiteral("11.222.333/0001-81")));
    EXPECT_FALSE(CNPJValido(QStringLiteral("11.222.333/0001-82")));
    EXPECT_TRUE(CPFValido(QStringLiteral("123.456.789-09")));
    EXPECT_TRUE(CNPJouCPFValido(QStringLiteral("12345678909")));
    EXPECT_TRUE(InscricaoEstadualValida(QStringLiteral("110042490114"), QStringLiteral("SP")));
    EXPECT_FALSE(InscricaoEstadualValida(QStringLiteral("110042490115"), QStringLiteral("SP")));
    // Eight digits plus the check digit make nine; a dot inside is ignored, but the eight digits
    // alone are refused.
    const QString suframa = teste::ComMod11(QStringLiteral("20012345"));
    EXPECT_TRUE(InscricaoSuframaValida(suframa));
    EXPECT_TRUE(InscricaoSuframaValida(suframa.left(4) + QStringLiteral(".") + suframa.mid(4)));
    EXPECT_FALSE(InscricaoSuframaValida(teste::TrocarUltimoDigito(suframa)));
    EXPECT_FALSE(InscricaoSuframaValida(suframa.left(8)));
    // The first argument is the random code and the second the document number. Refused are 0, a
    // code equal to the number, and plain sequences, including 1234567, which is 01234567 once
    // padded to eight digits.
    EXPECT_TRUE(CodigoNumericoPermitido(12345679, 123));
    EXPECT_FALSE(CodigoNumericoPermitido(12345678, 1));
    EXPECT_FALSE(CodigoNumericoPermitido(1234567, 1));
    EXPECT_FALSE(CodigoNumericoPermitido(0, 1));
    EXPECT_FALSE(CodigoNumericoPermitido(123, 123));
}

// UF 35, April 2024, CNPJ or CPF, model, series, number, emission form, code.
QString Chave(const QString &documento14, const char *modelo, const char *serie)
{
    // The parts add up to 6 + 14 + 2 + 3 + 9 + 1 + 8 = 43 digits, and the check digit makes 44. A
    // document of another length would shift every field after it, so a CPF must come with three
    // zeros in front.
    return teste::ComMod11(QStringLiteral("352404") + documento14 + QLatin1String(modelo) + QLatin1String(serie) +
                           QStringLiteral("000000123") + QStringLiteral("1") + QStringLiteral("12345678"));
}

TEST(ChaveAcesso, CamposEValidade)
{
    const QString chave = Chave(QStringLiteral("11222333000181"), "55", "001");
    ASSERT_EQ(chave.size(), 44);
    EXPECT_TRUE(ChaveAcessoValida(chave));
    EXPECT_FALSE(ChaveAcessoValida(teste::TrocarUltimoDigito(chave)));
    QString outroDigito = chave;
    // Index 30 lies inside the document number, at a 0 that becomes 9. The check digit stays the
    // same and so no longer fits.
    outroDigito[30] = QLatin1Char(outroDigito.at(30) == u'9' ? '0' : '9');
    EXPECT_FALSE(ChaveAcessoValida(outroDigito));

    // Eleven groups of four, each followed by a space, as keys are often printed.
    QString espacada;
    for (int i = 0; i < 44; i += 4)
        espacada += chave.mid(i, 4) + QLatin1Char(' ');
    EXPECT_TRUE(ChaveAcessoValida(espacada));

    EXPECT_EQ(ModeloDaChave(chave), QStringLiteral("55"));
    EXPECT_EQ(CodigoUFDaChave(chave), 35);
    EXPECT_EQ(SerieDaChave(chave), 1);
    EXPECT_EQ(CodigoNumericoDaChave(chave), 12345678);
    EXPECT_EQ(TipoEmissaoDaChave(chave), 1);
    EXPECT_EQ(DigitoDaChave(chave), chave.right(1).toInt());
    EXPECT_EQ(DigitoDaChave(QStringLiteral("abc")), 0);
    EXPECT_EQ(CNPJCPFDaChave(chave), QStringLiteral("11222333000181"));

    // Starts at -1 so that the calls are seen to write it. Failure also writes: 42 digits return
    // false and leave 0.
    int digito = -1;
    EXPECT_TRUE(DigitoChaveAcesso(chave.left(43), digito));
    EXPECT_EQ(digito, DigitoDaChave(chave));
    EXPECT_FALSE(DigitoChaveAcesso(chave.left(42), digito));
    EXPECT_EQ(digito, 0);
}

TEST(ChaveAcesso, EmitentePessoaFisica)
{
    // Models 55 and 65 with a series in the range for individuals yield the 11-digit CPF; 910 and
    // 969 are tried. Series 909 gives all 14 digits, and the key is then invalid because they do
    // not form a CNPJ. Model 58 gives 14 digits even with series 915.
    const QString chave = Chave(QStringLiteral("00012345678909"), "55", "910");
    EXPECT_EQ(ExtrairDocumentoDaChave(chave), QStringLiteral("12345678909"));
    EXPECT_TRUE(ChaveAcessoValida(chave));
    const QString nfce = Chave(QStringLiteral("00012345678909"), "65", "969");
    EXPECT_EQ(ExtrairDocumentoDaChave(nfce), QStringLiteral("12345678909"));
    const QString cnpj = Chave(QStringLiteral("00012345678909"), "55", "909");
    EXPECT_EQ(ExtrairDocumentoDaChave(cnpj), QStringLiteral("00012345678909"));
    EXPECT_FALSE(ChaveAcessoValida(cnpj));
    const QString mdfe = Chave(QStringLiteral("00012345678909"), "58", "915");
    EXPECT_EQ(ExtrairDocumentoDaChave(mdfe), QStringLiteral("00012345678909"));
}

TEST(ChaveAcesso, ChaveInvalidaPorUFOuMes)
{
    QString uf = Chave(QStringLiteral("11222333000181"), "55", "001");
    // The check digit is computed again after the change, so the state 99 is the sole reason for
    // refusal; the month 13 below works the same way. Each piece is cut so that 43 digits go in: 2
    // + 41 here, 4 + 2 + 37 there.
    uf = teste::ComMod11(QStringLiteral("99") + uf.mid(2, 41));
    EXPECT_FALSE(ChaveAcessoValida(uf));
    QString mes = Chave(QStringLiteral("11222333000181"), "55", "001");
    mes = teste::ComMod11(mes.left(4) + QStringLiteral("13") + mes.mid(6, 37));
    EXPECT_FALSE(ChaveAcessoValida(mes));
}

} // namespace
