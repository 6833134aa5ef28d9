// The SigISS DadosNota answer read into the model: values, parties, the retention flag and the
// cancelled status.

#include "tests/nfse_reader/LeitoresTeste.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;
using ST = TnfseSituacaoTributaria;

// Reads a stored SigISS answer and checks how it fills the model. One test takes the fixture as it
// is, another replaces a single tag per case to reach the retention and cancellation branches, and
// the last one changes the case of the tag names and expects the same result. The retention tag
// may hold a word or an amount, so flag, withheld value and net value have to be checked together.
TEST(NFSeSigISS, DadosNotaIsRead)
{
    TNFSe n;
    ASSERT_TRUE(LerTexto(n, Resposta("SigISS_DadosNota.xml"), P::proSigIss));
    EXPECT_EQ(n.Numero, "321");
    EXPECT_EQ(n.CodigoVerificacao, "AB12CD34");
    EXPECT_EQ(n.id_sis_legado, 77);
    EXPECT_EQ(n.DataEmissao.date(), QDate(2026, 3, 4));
    EXPECT_EQ(n.DataEmissaoRps.date(), QDate(2026, 3, 3));
    // Only the validity of the receipt time is checked, not its value.
    EXPECT_TRUE(n.dhRecebimento.isValid());
    EXPECT_EQ(n.Status, TnfseStatusRPS::srNormal);
    EXPECT_EQ(n.OptanteSimplesNacional, TnfseSimNao::snNao);
    EXPECT_EQ(n.Servico.Valores.ValorServicos, Currency::fromInt(1500));
    EXPECT_EQ(n.ValoresNfse.BaseCalculo, Currency::fromInt(1500));
    EXPECT_DOUBLE_EQ(n.Servico.Valores.Aliquota, 5.0);
    // 5% of the base of 1500 is 75.
    EXPECT_EQ(n.ValoresNfse.ValorIss, Currency::fromInt(75));
    EXPECT_EQ(n.Servico.Valores.IssRetido, ST::stNormal);
    // The ISS is not withheld, so the 75 is not taken off the net value.
    EXPECT_EQ(n.Servico.Valores.ValorLiquidoNfse, Currency::fromInt(1500));
    EXPECT_EQ(n.Servico.Discriminacao, "Suporte mensal");
    EXPECT_EQ(n.PrestadorServico.RazaoSocial, "Prestadora Ltda");
    EXPECT_EQ(n.PrestadorServico.Endereco.xMunicipio, "Londrina");
    EXPECT_EQ(n.PrestadorServico.Endereco.CEP, "86010000");
    EXPECT_EQ(n.Tomador.IdentificacaoTomador.CpfCnpj, "11222333000181");
    // The ampersand must arrive as a plain character, not as an XML entity.
    EXPECT_EQ(n.Tomador.RazaoSocial, "Cliente & Cia");
    EXPECT_EQ(n.Tomador.Endereco.Bairro, "Vila");
    EXPECT_EQ(n.Tomador.Contato.Email, "cliente@example.com");
    EXPECT_EQ(n.Link, "https://iss.londrina.pr.gov.br/nota?c=AB12CD34");
}

TEST(NFSeSigISS, RetentionStatusAndMissingGroup)
{
    const QString base = Resposta("SigISS_DadosNota.xml");
    // Each case replaces the text de by para in the fixture. NAO means no retention, SIM means
    // retention without a known amount, and a number such as 15,00 means retention of that amount.
    const struct {
        const char *nome;
        QString de, para;
        ST retido;
        Currency valorRetido;
        TnfseStatusRPS status;
    } casos[] = {
        {"retido", "<ISSRetido>NAO</ISSRetido>", "<ISSRetido>15,00</ISSRetido>", ST::stRetencao, Currency::fromInt(15),
         TnfseStatusRPS::srNormal},
        {"retido sem valor", "<ISSRetido>NAO</ISSRetido>", "<ISSRetido>SIM</ISSRetido>", ST::stRetencao, Currency(),
         TnfseStatusRPS::srNormal},
        // An answer without the flag is a note without retention.
        {"sem a marca", "<ISSRetido>NAO</ISSRetido>", "", ST::stNormal, Currency(), TnfseStatusRPS::srNormal},
        {"cancelada", "<StatusNFe>Ativa</StatusNFe>", "<StatusNFe>Cancelada</StatusNFe>", ST::stNormal, Currency(),
         TnfseStatusRPS::srCancelado},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        TNFSe n;
        // replace works in place, so each case edits its own copy and base stays intact for the
        // next one.
        ASSERT_TRUE(LerTexto(n, QString(base).replace(c.de, c.para), P::proSigIss));
        EXPECT_EQ(n.Servico.Valores.IssRetido, c.retido);
        EXPECT_EQ(n.Servico.Valores.ValorIssRetido, c.valorRetido);
        // The withheld amount is what lowers the net value: 1500 - 15 = 1485 for the first case,
        // and still 1500 for SIM, whose amount is zero.
        EXPECT_EQ(n.Servico.Valores.ValorLiquidoNfse, Currency::fromInt(1500) - c.valorRetido);
        EXPECT_EQ(n.Status, c.status);
        // Cancelada must always agree with Status, so it is derived from the expected status
        // instead of having a column.
        EXPECT_EQ(n.Cancelada, c.status == TnfseStatusRPS::srCancelado ? TnfseSimNao::snSim : TnfseSimNao::snNao);
    }
    TNFSe n;
    // The answer below has no DadosNota group, so the read must fail and leave this earlier number
    // in place.
    n.Numero = QStringLiteral("antes");
    EXPECT_FALSE(LerTexto(n, QStringLiteral("<RetornoNota><autenticidade>X</autenticidade></RetornoNota>"), P::proSigIss));
    EXPECT_EQ(n.Numero, "antes");
}

TEST(NFSeSigISS, TagsMatchWhateverTheirCase)
{
    TNFSe normal, trocada;
    ASSERT_TRUE(LerTexto(normal, Resposta("SigISS_DadosNota.xml"), P::proSigIss));
    // Opening and closing tags are both swapped, so the document stays well formed. Only nota
    // keeps its spelling; every other name must be matched without regard to case.
    ASSERT_TRUE(LerTexto(trocada, TrocarCaixaDasTags(Resposta("SigISS_DadosNota.xml"), {QStringLiteral("nota")}), P::proSigIss));
    EXPECT_EQ(trocada.Numero, normal.Numero);
    EXPECT_EQ(trocada.CodigoVerificacao, normal.CodigoVerificacao);
    EXPECT_EQ(trocada.DataEmissao, normal.DataEmissao);
    EXPECT_EQ(trocada.Servico.Valores.ValorServicos, normal.Servico.Valores.ValorServicos);
    EXPECT_EQ(trocada.Servico.Valores.IssRetido, normal.Servico.Valores.IssRetido);
    EXPECT_EQ(trocada.Tomador.RazaoSocial, normal.Tomador.RazaoSocial);
    EXPECT_EQ(trocada.PrestadorServico.Endereco.CEP, normal.PrestadorServico.Endereco.CEP);
    EXPECT_EQ(trocada.Link, normal.Link);
}
