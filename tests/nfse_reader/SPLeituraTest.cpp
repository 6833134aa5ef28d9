// Reading the SP layout: the issued NFe of a consultation answer, the rate scale by provider, the codes
// of the RPS and the NFS-e, and an RPS written by the layout read back.

#include "tests/nfse_reader/LeitoresTeste.h"
#include "tests/nfse_writer/ModeloExemplo.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

// Reads the SP layout for proSP and proNotaBlu, which share its tags but not the scale of the
// rate. The input is a stored consultation answer, edited copies of it, small hand-made RPS
// fragments, and text that the writer has just produced. LerTexto sets the provider before the
// read because the same rate text gives a different number for each of the two. The round trip at
// the end repeats for both providers, so a scale handled differently by writer and reader would
// show there.
TEST(NFSeRSP, IssuedNoteOfAConsultation)
{
    TNFSe n;
    ASSERT_TRUE(LerTexto(n, Resposta("SP_NFe.xml"), P::proSP));
    EXPECT_EQ(n.Numero, QStringLiteral("901"));
    EXPECT_EQ(n.CodigoVerificacao, QStringLiteral("XY12ZW34"));
    EXPECT_EQ(n.NumeroLote, QStringLiteral("77"));
    // The batch number fills two fields: NumeroLote and Protocolo.
    EXPECT_EQ(n.Protocolo, QStringLiteral("77"));
    EXPECT_EQ(n.DataEmissao, QDateTime(QDate(2026, 3, 5), QTime(9, 15)));
    EXPECT_EQ(n.DataEmissaoRps.date(), QDate(2026, 3, 4));
    // The identifier is built from the RPS, number 123 and then A, and not from the note number
    // 901.
    EXPECT_EQ(n.InfID.ID, QStringLiteral("123A"));
    EXPECT_EQ(n.IdentificacaoRps.Numero, QStringLiteral("123"));
    EXPECT_EQ(n.PrestadorServico.IdentificacaoPrestador.InscricaoMunicipal, QStringLiteral("12345678"));
    EXPECT_EQ(n.PrestadorServico.IdentificacaoPrestador.Cnpj, QStringLiteral("11222333000181"));
    EXPECT_EQ(n.PrestadorServico.Endereco.Complemento, QStringLiteral("Cj 3"));
    EXPECT_EQ(n.PrestadorServico.Endereco.xMunicipio, QStringLiteral("Sao Paulo/SP"));
    EXPECT_EQ(n.PrestadorServico.Contato.Email, QStringLiteral("prestadora@example.com"));
    EXPECT_EQ(n.Tomador.IdentificacaoTomador.CpfCnpj, QStringLiteral("11144477735"));
    EXPECT_EQ(n.Tomador.Endereco.xMunicipio, QStringLiteral("Campinas/SP"));
    EXPECT_EQ(n.Status, TnfseStatusRPS::srNormal);
    EXPECT_EQ(n.TipoTributacaoRPS, TnfseTTributacaoRPS::ttTribforaMun);
    EXPECT_EQ(n.OptanteSimplesNacional, TnfseSimNao::snNao);
    EXPECT_EQ(n.Servico.ItemListaServico, QStringLiteral("26.58"));
    EXPECT_EQ(n.Servico.Valores.Aliquota, 5);
    // The rate is stored both in the service values and in the note's own values, and both must be
    // on the same scale.
    EXPECT_EQ(n.ValoresNfse.Aliquota, 5);
    EXPECT_EQ(n.Servico.Valores.ValorIss, Currency::fromInt(50));
    EXPECT_EQ(n.Servico.Valores.IssRetido, TnfseSituacaoTributaria::stNormal);
    EXPECT_EQ(n.Servico.Valores.ValorLiquidoNfse, Currency::fromDouble(963.5));

    TNFSe blu;
    // The same file read for proNotaBlu leaves the rate as the fraction 0.05, where proSP gives
    // the percentage 5, a factor of 100.
    ASSERT_TRUE(LerTexto(blu, Resposta("SP_NFe.xml"), P::proNotaBlu));
    EXPECT_DOUBLE_EQ(blu.Servico.Valores.Aliquota, 0.05);
}

TEST(NFSeRSP, CodesOfTheNote)
{
    // Reads the stored answer with one fragment swapped. QString::replace changes nothing when the
    // fragment is not found, so each searched text must match the fixture exactly. The check
    // inside is an EXPECT because ASSERT macros work only in functions that return void, and this
    // lambda returns the model.
    const auto ler = [](const QString &de, const QString &para) {
        QString xml = Resposta("SP_NFe.xml");
        xml.replace(de, para);
        auto n = std::make_unique<TNFSe>();
        EXPECT_TRUE(LerTexto(*n, xml, P::proSP));
        return n;
    };
    // The flag is understood in capitals as well: TRUE means withheld.
    EXPECT_EQ(ler("<ISSRetido>false</ISSRetido>", "<ISSRetido>TRUE</ISSRetido>")->Servico.Valores.IssRetido,
              TnfseSituacaoTributaria::stRetencao);
    // An absent flag is not a withheld ISS.
    EXPECT_EQ(ler("<ISSRetido>false</ISSRetido>", "")->Servico.Valores.IssRetido, TnfseSituacaoTributaria::stNormal);
    // The status letter is case-sensitive: a small c does not cancel the note, a capital C does.
    EXPECT_EQ(ler("<StatusNFe>N</StatusNFe>", "<StatusNFe>c</StatusNFe>")->Status, TnfseStatusRPS::srNormal);
    // Kept in a variable because two fields are checked; the pointer returned in the one-line
    // checks lives only until the end of its statement.
    const auto cancelada = ler("<StatusNFe>N</StatusNFe>", "<StatusNFe>C</StatusNFe>");
    EXPECT_EQ(cancelada->Status, TnfseStatusRPS::srCancelado);
    EXPECT_EQ(cancelada->Cancelada, TnfseSimNao::snSim);
    // A missing OpcaoSimples is not the same as 0: absent gives snSim, while the 0 of the
    // unchanged fixture gives snNao.
    EXPECT_EQ(ler("<OpcaoSimples>0</OpcaoSimples>", "")->OptanteSimplesNacional, TnfseSimNao::snSim);

    // Neither NFe nor CompNfse: False, and the model keeps what it held.
    TNFSe n;
    // A value set beforehand makes it visible if a refused read clears or overwrites the model.
    n.Numero = QStringLiteral("5");
    EXPECT_FALSE(LerTexto(n, QStringLiteral("<Nota><X>1</X></Nota>"), P::proSP));
    EXPECT_EQ(n.Numero, QStringLiteral("5"));
}

TEST(NFSeRSP, CodesOfTheRps)
{
    // Wraps a fragment in the RPS root, so each case spells out only the tags it is about.
    const auto rps = [](const char *corpo) {
        return QStringLiteral("<RPS>%1</RPS>").arg(QString::fromLatin1(corpo));
    };
    TNFSe n;
    ASSERT_TRUE(LerTexto(n, rps("<AliquotaServicos>0.05</AliquotaServicos><ISSRetido>TRUE</ISSRetido>"
                                "<TributacaoRPS>Z</TributacaoRPS>"), P::proSP));
    // For proSP the fraction is turned into a percentage: 0.05 x 100 = 5.
    EXPECT_DOUBLE_EQ(n.Servico.Valores.Aliquota, 5);
    EXPECT_EQ(n.Servico.Valores.IssRetido, TnfseSituacaoTributaria::stRetencao);
    // The code Z ends up as ttTribnoMun.
    EXPECT_EQ(n.TipoTributacaoRPS, TnfseTTributacaoRPS::ttTribnoMun);
    TNFSe blu;
    ASSERT_TRUE(LerTexto(blu, rps("<AliquotaServicos>0.05</AliquotaServicos>"), P::proNotaBlu));
    // The same text for proNotaBlu stays a fraction, as it does in the issued note.
    EXPECT_DOUBLE_EQ(blu.Servico.Valores.Aliquota, 0.05);
}

TEST(NFSeIdaEVoltaOutros, SpRpsReadBack)
{
    for (P provedor : {P::proSP, P::proNotaBlu}) {
        SCOPED_TRACE(NfseProvedorParaTexto(provedor).toStdString());
        TNFSe n;
        PreencherModelo(n);
        // These values are set after PreencherModelo so that they replace whatever it filled in.
        n.IdentificacaoRps.Numero = QStringLiteral("15");
        // Midnight is used because the whole date and time is compared after the round trip, not
        // just the day.
        n.DataEmissao = QDateTime(QDate(2026, 3, 4), QTime(0, 0));
        n.Status = TnfseStatusRPS::srCancelado;
        n.TipoTributacaoRPS = TnfseTTributacaoRPS::ttTribforaMunIsento;
        // A rate with a decimal part also checks that scaling on the way out and back loses no
        // digits.
        n.Servico.Valores.Aliquota = 2.5;
        n.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stRetencao;
        n.Servico.Valores.ValorDeducoes = Currency::fromDouble(10.5);
        n.Servico.Valores.ValorCsll = Currency::fromInt(1);
        n.Servico.ItemListaServico = QStringLiteral("07.02");
        n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("11144477735");
        n.Tomador.IdentificacaoTomador.InscricaoMunicipal = QStringLiteral("998877");
        n.Tomador.Endereco.Complemento = QStringLiteral("Sala 2");
        const QString xml = EscreverTexto(n, provedor);

        TNFSe lido;
        ASSERT_TRUE(LerTexto(lido, xml, provedor)) << xml.toStdString();
        EXPECT_EQ(lido.IdentificacaoRps.Numero, n.IdentificacaoRps.Numero);
        EXPECT_EQ(lido.IdentificacaoRps.Serie, n.IdentificacaoRps.Serie);
        EXPECT_EQ(lido.Prestador.InscricaoMunicipal, n.Prestador.InscricaoMunicipal);
        EXPECT_EQ(lido.DataEmissao, n.DataEmissao);
        // The one emission date of the written RPS must come back in both date fields.
        EXPECT_EQ(lido.DataEmissaoRps, n.DataEmissao);
        EXPECT_EQ(lido.Status, n.Status);
        EXPECT_EQ(lido.TipoTributacaoRPS, n.TipoTributacaoRPS);
        EXPECT_EQ(lido.Servico.Valores.ValorServicos, n.Servico.Valores.ValorServicos);
        EXPECT_EQ(lido.Servico.Valores.ValorDeducoes, n.Servico.Valores.ValorDeducoes);
        EXPECT_EQ(lido.Servico.Valores.ValorCsll, n.Servico.Valores.ValorCsll);
        // Scaling a rate there and back can leave a rounding difference in the last bits, which
        // EXPECT_DOUBLE_EQ tolerates and EXPECT_EQ would not.
        EXPECT_DOUBLE_EQ(lido.Servico.Valores.Aliquota, n.Servico.Valores.Aliquota);
        EXPECT_EQ(lido.Servico.Valores.IssRetido, n.Servico.Valores.IssRetido);
        EXPECT_EQ(lido.Servico.ItemListaServico, n.Servico.ItemListaServico);
        EXPECT_EQ(lido.Servico.Discriminacao, n.Servico.Discriminacao);
        EXPECT_EQ(lido.Tomador.IdentificacaoTomador.CpfCnpj, n.Tomador.IdentificacaoTomador.CpfCnpj);
        EXPECT_EQ(lido.Tomador.IdentificacaoTomador.InscricaoMunicipal, QStringLiteral("998877"));
        EXPECT_EQ(lido.Tomador.RazaoSocial, n.Tomador.RazaoSocial);
        EXPECT_EQ(lido.Tomador.Endereco.Endereco, n.Tomador.Endereco.Endereco);
        EXPECT_EQ(lido.Tomador.Endereco.Complemento, n.Tomador.Endereco.Complemento);
        EXPECT_EQ(lido.Tomador.Endereco.CodigoMunicipio, n.Tomador.Endereco.CodigoMunicipio);
        EXPECT_EQ(lido.Tomador.Endereco.UF, n.Tomador.Endereco.UF);
        // Compared with eight plain digits instead of the model's own text, since digits alone are
        // what the reader must return.
        EXPECT_EQ(lido.Tomador.Endereco.CEP, QStringLiteral("01001000"));
        EXPECT_EQ(lido.Tomador.Contato.Email, n.Tomador.Contato.Email);
    }
}
