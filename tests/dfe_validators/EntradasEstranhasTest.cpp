// Hostile or odd input never crashes a check or a mask and always ends in a
// verdict (with a message when invalid); run under the sanitizers.

#include "dfe/validators/ChaveAcesso.h"
#include "dfe/validators/FxValidador.h"
#include "dfe/validators/Mascaras.h"
#include "dfe/validators/UFs.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Joins hand-picked edge cases with random short texts. The fixed ones include a null string,
// separators with no digits, 200 nines that overflow any integer type, and a text with an embedded
// NUL.
QStringList Entradas()
{
    QStringList r = {QString(),
                     QStringLiteral(" "),
                     QStringLiteral("P"),
                     QStringLiteral("P-"),
                     QStringLiteral("./-"),
                     QStringLiteral("@"),
                     QStringLiteral("a@b"),
                     QStringLiteral("@@@@@@@@@"),
                     QStringLiteral("........"),
                     QStringLiteral("0"),
                     QStringLiteral("9"),
                     QString(200, QLatin1Char('9')),
                     QString(15, QLatin1Char('x')),
                     QStringLiteral("\u00e7\u00e3o\u0000\t\n"),
                     QStringLiteral("ISENTO2"),
                     QStringLiteral("123456789012345678901234567890")};
    // The fixed seed yields the same texts on each run, so a failure can be repeated.
    QRandomGenerator gerador(20261216);
    const QString alfabeto = QStringLiteral("0123456789P.-/ @abcXYZ\u00e7");
    for (int i = 0; i < 300; ++i) {
        QString t;
        // Lengths run from 0 to 19, so empty strings turn up here as well.
        const int n = int(gerador.bounded(20));
        for (int j = 0; j < n; ++j)
            t.append(alfabeto.at(qsizetype(gerador.bounded(int(alfabeto.size())))));
        r << t;
    }
    return r;
}

TEST(EntradasEstranhas, ValidadoresSempreDaoVeredito)
{
    // Covers an empty state, real ones, EX, a lower-case code and an unknown one.
    const QStringList ufs = {QString(), QStringLiteral("SP"), QStringLiteral("BA"), QStringLiteral("MT"),
                             QStringLiteral("AP"), QStringLiteral("EX"), QStringLiteral("sp"), QStringLiteral("X")};
    for (const QString &entrada : Entradas()) {
        // Types are walked by number, so one numbered above docCNS would not be reached.
        for (int tipo = 0; tipo <= int(TFxValTipoDocto::docCNS); ++tipo) {
            for (const QString &uf : ufs) {
                TFxValidador v;
                v.SetTipoDocto(static_cast<TFxValTipoDocto>(tipo));
                v.SetDocumento(entrada);
                v.SetComplemento(uf);
                // Both passes use the same object, so the second also shows that an earlier
                // verdict does not leak into the next.
                for (bool ajustar : {false, true}) {
                    v.SetAjustarTamanho(ajustar);
                    const bool valido = v.Validar();
                    // This holds both ways: a refusal needs a message, and an acceptance must
                    // leave none behind.
                    EXPECT_EQ(valido, v.MsgErro().isEmpty()) << tipo << " " << entrada.toStdString();
                    (void)v.Formatar();
                }
            }
        }
        for (const QString &uf : ufs)
            (void)MascararInscricaoEstadual(entrada, uf);
        (void)MascararCPF(entrada);
        (void)MascararCNPJouCPF(entrada);
        (void)MascararCEP(entrada);
        (void)MascararPlaca(entrada);
        (void)MascararNumeroCheque(entrada);
        (void)MascararPIS(entrada);
        (void)FormatarNumeroTelefone(entrada, entrada);
        (void)AplicarMascara(entrada, entrada);
        // No entry may be a valid access key; adding one to the list would break this check.
        EXPECT_FALSE(ChaveAcessoValida(entrada));
        (void)ExtrairDocumentoDaChave(entrada);
        (void)CodigoNumericoDaChave(entrada);
        (void)SerieDaChave(entrada);
        (void)TagNaLista(entrada, entrada);
        (void)PosicaoAPartirDe(entrada, entrada, 3);
        (void)InscricaoSuframaValida(entrada);
        (void)AnoMesValido(entrada);
    }
}

TEST(EntradasEstranhas, CodigosNumericosExtremos)
{
    // The values sit on the limits of int and on both sides of digit-count steps, such as 9999999
    // and 10000000. INT_MIN matters because its negation does not fit in an int.
    for (int c : {INT_MIN, -1, 0, 1, 99, 9999, 10000, 9999999, 10000000, INT_MAX}) {
        (void)CodigoMunicipioValido(c);
        (void)VerificarCodigoPais(c);
        (void)CodigoUFParaSigla(c);
        (void)ItemListaServicoValido(c);
        (void)MascararCEPNumerico(c);
    }
    // A width of zero leaves room for no digit, so the result is empty.
    EXPECT_EQ(InteiroParaTextoFixo(7, 0), QString());
}

} // namespace
