// Governa documents read into the model: the consultation's note with its ItemNfse groups, pt-BR numbers
// and dates whatever the locale, empty item values as zero, a second read from zero, and the RPS batch
// this program writes read back by its keys.

#include "dfe/util/FxErros.h"
#include "tests/nfse_reader/LeitoresTeste.h"
#include "tests/nfse_writer/ModeloExemplo.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

namespace {

QString item(const char *quantidade, const char *unitario)
{
    return QStringLiteral("<ItemNfse><DesSvc>Hora</DesSvc><QdeSvc>%1</QdeSvc><VlrUnt>%2</VlrUnt></ItemNfse>")
        .arg(QLatin1String(quantidade), QLatin1String(unitario));
}

QString resposta(const QString &itens, const char *data = "05/03/2026")
{
    return QStringLiteral("<RetornoConsultaRPS><CodCadBic>12345</CodCadBic><ChvAcs>KKK</ChvAcs><NumNot>88</NumNot>"
                          "<NumRps>15</NumRps><CodVer>V1</CodVer><Nfse><NumNot>89</NumNot><NumRps>16</NumRps><CodVer>V2"
                          "</CodVer><RzSocialPr>Prestadora</RzSocialPr><CNPJPr>11222333000181</CNPJPr><IEPr>ISENTO</IEPr>"
                          "<CodCadBic>12345</CodCadBic><EndLogradouroPr>Rua B</EndLogradouroPr><EndCidadePr>Contagem"
                          "</EndCidadePr><EndUFPr>MG</EndUFPr><VlrPIS>1.234,50</VlrPIS><VlrINSS>2,00</VlrINSS>"
                          "<DtemiNfse>%1</DtemiNfse><NomTmd>Cliente</NomTmd><NumDocTmd>12345678901</NumDocTmd>"
                          "<TipRec>A</TipRec><Obs>Contrato</Obs><DesEndTmd>Rua A</DesEndTmd><CodEstTmd>SP</CodEstTmd>"
                          "<CodAti>0107</CodAti><DesSvc>Suporte</DesSvc><DescricaoServ>Suporte mensal</DescricaoServ>"
                          "%2</Nfse></RetornoConsultaRPS>")
        .arg(QLatin1String(data), itens);
}

} // namespace

TEST(NFSeGoverna, ConsultationNoteWithItems)
{
    TNFSe n;
    ASSERT_TRUE(LerTexto(n, resposta(item("2,5", "100,00") + item("1", "1.234,50")), P::proGoverna));
    EXPECT_EQ(n.Prestador.InscricaoMunicipal, "12345");
    EXPECT_EQ(n.Prestador.ChaveAcesso, "KKK");
    EXPECT_EQ(n.Numero, "89");
    EXPECT_EQ(n.IdentificacaoRps.Numero, "16");
    EXPECT_EQ(n.CodigoVerificacao, "V2");
    EXPECT_EQ(n.dhRecebimento, QDateTime(QDate::currentDate(), QTime(0, 0)));
    EXPECT_EQ(n.PrestadorServico.RazaoSocial, "Prestadora");
    EXPECT_EQ(n.PrestadorServico.IdentificacaoPrestador.Cnpj, "11222333000181");
    EXPECT_EQ(n.PrestadorServico.Endereco.xMunicipio, "Contagem");
    EXPECT_EQ(n.Servico.Valores.ValorPis, Currency::fromDouble(1234.5));
    EXPECT_EQ(n.Servico.Valores.ValorInss, Currency::fromInt(2));
    EXPECT_EQ(n.DataEmissao, QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    EXPECT_EQ(n.Competencia, "05/03/2026");
    EXPECT_EQ(n.TipoRecolhimento, "A");
    EXPECT_EQ(n.Tomador.Endereco.UF, "SP");
    EXPECT_EQ(n.Servico.CodigoCnae, "0107");
    EXPECT_EQ(n.Servico.Discriminacao, "Suporte");
    EXPECT_EQ(n.Servico.Descricao, "Suporte mensal");
    ASSERT_EQ(n.Servico.ItemServico.Count(), 2);
    EXPECT_EQ(n.Servico.ItemServico.Items(0)->Quantidade, Currency::fromDouble(2.5));
    EXPECT_EQ(n.Servico.ItemServico.Items(0)->ValorTotal, Currency::fromInt(250));
    EXPECT_EQ(n.Servico.ItemServico.Items(1)->ValorTotal, Currency::fromDouble(1234.5));
    EXPECT_EQ(n.Servico.Valores.ValorLiquidoNfse, Currency::fromDouble(1484.5));

    // A second read gives the same items and net value, not twice as many.
    ASSERT_TRUE(LerTexto(n, resposta(item("2,5", "100,00") + item("1", "1.234,50")), P::proGoverna));
    EXPECT_EQ(n.Servico.ItemServico.Count(), 2);
    EXPECT_EQ(n.Servico.Valores.ValorLiquidoNfse, Currency::fromDouble(1484.5));
}

TEST(NFSeGoverna, ReadingCases)
{
    // An empty quantity or price is zero; the rest of the note is still read.
    TNFSe vazio;
    ASSERT_TRUE(LerTexto(vazio, resposta(item("", "10,00") + item("3", "")), P::proGoverna));
    ASSERT_EQ(vazio.Servico.ItemServico.Count(), 2);
    EXPECT_EQ(vazio.Servico.Valores.ValorLiquidoNfse, Currency());
    EXPECT_EQ(vazio.Servico.ItemServico.Items(1)->Quantidade, Currency::fromInt(3));

    // A price that is no number, or a date that is no date, is said for its field; the rest of the note
    // is still read.
    for (const auto &[texto, tag] : {std::pair{resposta(item("1", "dez")), "<VlrUnt>"},
                                     std::pair{resposta(QString(), "2026-13-45"), "<DtemiNfse>"}}) {
        TNFSe ruim;
        const QStringList erros = ErrosDaLeitura(ruim, texto, P::proGoverna);
        ASSERT_FALSE(erros.isEmpty()) << tag;
        for (const QString &e : erros)
            EXPECT_TRUE(e.startsWith(QLatin1String(tag))) << e.toStdString();
        EXPECT_EQ(ruim.Numero, "89");
        EXPECT_EQ(ruim.CodigoVerificacao, "V2");
    }

    // Without the note group only the answer's keys are read.
    TNFSe chaves;
    ASSERT_TRUE(LerTexto(chaves, QStringLiteral("<RetornoConsultaRPS><NumNot>88</NumNot><CodVer>V1</CodVer>"
                                                "</RetornoConsultaRPS>"),
                         P::proGoverna));
    EXPECT_EQ(chaves.Numero, "88");
    EXPECT_EQ(chaves.CodigoVerificacao, "V1");
    EXPECT_EQ(chaves.Servico.ItemServico.Count(), 0);
}

TEST(NFSeGoverna, RpsReadBack)
{
    TNFSe escrita;
    PreencherModelo(escrita);
    escrita.IdentificacaoRps.Numero = QStringLiteral("15");
    escrita.CodigoVerificacao = QStringLiteral("ABC");
    escrita.Prestador.InscricaoMunicipal = QStringLiteral("12345");
    escrita.Prestador.ChaveAcesso = QString(30, QLatin1Char('K'));
    // Without prefixes, and with the ones a provider file may set.
    for (const auto &[p3, p4] : {std::pair{"", ""}, std::pair{"tc:", "ts:"}}) {
        SCOPED_TRACE(p3);
        TNFSeW w(&escrita);
        w.SetLayOutXML(TLayOutXML::loGoverna);
        w.NFSeWClass().Provedor = P::proGoverna;
        w.NFSeWClass().Prefixo3 = QString::fromLatin1(p3);
        w.NFSeWClass().Prefixo4 = QString::fromLatin1(p4);
        w.GerarXml();
        const QString xml = w.NFSeWClass().Gerador.ArquivoFormatoXML;
        EXPECT_EQ(xml.contains(QStringLiteral("<tc:CodVer>")), *p3 != 0) << xml.toStdString();
        TNFSe lida;
        ASSERT_TRUE(LerTexto(lida, xml, P::proGoverna)) << xml.toStdString();
        EXPECT_EQ(lida.IdentificacaoRps.Numero, "15");
        EXPECT_EQ(lida.CodigoVerificacao, "ABC");
        EXPECT_EQ(lida.Prestador.InscricaoMunicipal, "12345");
        EXPECT_EQ(lida.Prestador.ChaveAcesso, QString(30, QLatin1Char('K')));
        EXPECT_EQ(lida.dhRecebimento, QDateTime(QDate::currentDate(), QTime(0, 0)));
    }

    // A batch without its RPS is not read.
    TNFSe semRps;
    EXPECT_FALSE(LerTexto(semRps, QStringLiteral("<LoteRps><CodCadBic>1</CodCadBic><Rps2/></LoteRps><rps/>"), P::proGoverna));
}
