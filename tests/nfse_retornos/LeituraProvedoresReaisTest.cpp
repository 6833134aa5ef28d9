// What providers really send, read to its fields: element prefixes (GINFES, GISS), a default namespace
// declared on an inner element, blanks and line breaks inside tags, and one empty or malformed field
// that is noted for that field while the rest of the RPS is read.

#include "nfse/reader/TNFSeR.h"
#include "nfse/retornos/TretCancNFSe.h"
#include "nfse/retornos/TretEnvLote.h"

#include "tests/nfse_retornos/LeituraTeste.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using P = TnfseProvedor;

namespace {

// Feeds whole RPS documents and provider answers to the readers and compares the fields that come
// out. Both the provider and Leitor.Arquivo must be set before LerXml runs; the RPS tests do this
// by hand, while the answer test leaves it to the constructor of teste::Leitura. A bad field does
// not make LerXml fail: it is reported in Leitor.ErrosDeCampo, which is why the tests check that
// list beside the values. S decodes literals as UTF-8, so the accented expected messages compare
// correctly.
QString S(const char *t) { return QString::fromUtf8(t); }

// ABRASF 1: the GINFES batch, every element of the RPS in the "tipos" namespace.
const char *const kGinfes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<EnviarLoteRpsEnvio xmlns=\"http://www.ginfes.com.br/servico_enviar_lote_rps_envio_v03.xsd\"\n"
    "    xmlns:tipos=\"http://www.ginfes.com.br/tipos_v03.xsd\">\n"
    "<LoteRps Id=\"L7\"><tipos:NumeroLote>7</tipos:NumeroLote><tipos:Cnpj>11222333000181</tipos:Cnpj>"
    "<tipos:ListaRps><tipos:Rps><tipos:InfRps Id=\"R15\">"
    "<tipos:IdentificacaoRps><tipos:Numero>15</tipos:Numero><tipos:Serie>A</tipos:Serie><tipos:Tipo>1</tipos:Tipo>"
    "</tipos:IdentificacaoRps><tipos:DataEmissao>2026-03-04T10:00:00</tipos:DataEmissao>"
    "<tipos:Servico><tipos:Valores><tipos:ValorServicos>1234.50</tipos:ValorServicos></tipos:Valores>"
    "<tipos:ItemListaServico>0107</tipos:ItemListaServico><tipos:Discriminacao>Suporte</tipos:Discriminacao>"
    "<tipos:CodigoMunicipio>3550308</tipos:CodigoMunicipio></tipos:Servico>"
    "<tipos:Prestador><tipos:Cnpj>11222333000181</tipos:Cnpj><tipos:InscricaoMunicipal>998877"
    "</tipos:InscricaoMunicipal></tipos:Prestador>"
    "<tipos:Tomador><tipos:IdentificacaoTomador><tipos:CpfCnpj><tipos:Cpf>11144477735</tipos:Cpf></tipos:CpfCnpj>"
    "</tipos:IdentificacaoTomador><tipos:RazaoSocial>Maria Tomadora</tipos:RazaoSocial></tipos:Tomador>"
    "</tipos:InfRps></tipos:Rps></tipos:ListaRps></LoteRps></EnviarLoteRpsEnvio>";

// ABRASF 2: the declaration of the RPS with its own default namespace, its tags broken over lines; the
// prefix of %1 is the one the batch uses ("" or "nfse:").
QString abrasf2(const QString &prefixo, const QString &emissao)
{
    // The place marker in this literal takes the emission date, and an empty argument leaves an
    // empty DataEmissao element. Competencia stays a valid date in all variants, so a reader that
    // fell back on it for a bad DataEmissao would be caught.
    QString rps = S("<Rps><InfDeclaracaoPrestacaoServico\n\txmlns=\"http://www.abrasf.org.br/nfse.xsd\"  Id=\"D9\"\n>"
                    "<Rps\n><IdentificacaoRps><Numero>9</Numero><Serie>B</Serie><Tipo>1</Tipo></IdentificacaoRps>"
                    "<DataEmissao>%1</DataEmissao><Status>1</Status></Rps>"
                    "<Competencia>2026-03-04</Competencia><Servico><Valores><ValorServicos>80.00</ValorServicos>"
                    "<Aliquota>2.00</Aliquota></Valores><IssRetido>2</IssRetido><ItemListaServico>01.07"
                    "</ItemListaServico><Discriminacao>Manutencao</Discriminacao><CodigoMunicipio>3550308"
                    "</CodigoMunicipio><ExigibilidadeISS>1</ExigibilidadeISS></Servico>"
                    "<Prestador><CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj><InscricaoMunicipal>554433"
                    "</InscricaoMunicipal></Prestador><Tomador><IdentificacaoTomador><CpfCnpj><Cnpj>"
                    "44555666000172</Cnpj></CpfCnpj></IdentificacaoTomador><RazaoSocial>Loja Tomadora"
                    "</RazaoSocial></Tomador></InfDeclaracaoPrestacaoServico\n></Rps>")
                      .arg(emissao);
    // The first replace puts the prefix after every opening bracket, which spoils closing tags:
    // with nfse: the slash ends up behind the prefix. The second replace moves the slash back in
    // front of it, so the order of the two matters. This works because the RPS text holds no
    // bracket that is not part of a tag.
    if (!prefixo.isEmpty())
        rps.replace(S("<"), S("<") + prefixo).replace(S("<") + prefixo + S("/"), S("</") + prefixo);
    // The batch elements are added after the replacement and so stay without a prefix, while the
    // root declares nfse for the prefixed RPS inside it.
    return S("<EnviarLoteRpsSincronoEnvio xmlns:nfse=\"http://www.abrasf.org.br/nfse.xsd\"><LoteRps versao=\"2.04\">"
             "<NumeroLote>3</NumeroLote><ListaRps>") +
           rps + S("</ListaRps></LoteRps></EnviarLoteRpsSincronoEnvio>");
}

// A null emissao means that no date may be read, and erros is the complete list of field notes
// expected, in order.
struct CasoRps {
    const char *nome;
    P provedor;
    QString xml;
    const char *numero, *serie, *prestador, *tomador, *razaoTomador;
    double valor;
    QDate emissao;
    QStringList erros;
};

} // namespace

// The four ABRASF 2 rows share one RPS and vary only its prefix and emission date, so all other
// expected values stay the same. That shows a bad date does no harm to its neighbours.
TEST(LeituraProvedoresReais, RpsComPrefixosNamespaceInternoECampoRuim)
{
    const QDate dia(2026, 3, 4);
    // The two bad dates differ in outcome: an empty one is passed over without a note, a malformed
    // one is noted. The note quotes '04/0' because those are the first four characters of
    // 04/03/2026, the place where a year stands in 2026-03-04.
    const CasoRps casos[] = {
        {"GINFES com tipos:", P::proGINFES, S(kGinfes), "15", "A", "11222333000181", "11144477735", "Maria Tomadora",
         1234.5, dia, {}},
        {"namespace na declaracao", P::proABRASFv2, abrasf2({}, S("2026-03-04")), "9", "B", "11222333000181",
         "44555666000172", "Loja Tomadora", 80, dia, {}},
        {"GISS com nfse:", P::proGiss, abrasf2(S("nfse:"), S("2026-03-04")), "9", "B", "11222333000181",
         "44555666000172", "Loja Tomadora", 80, dia, {}},
        {"data vazia", P::proABRASFv2, abrasf2({}, {}), "9", "B", "11222333000181", "44555666000172", "Loja Tomadora",
         80, {}, {}},
        {"data malformada", P::proABRASFv2, abrasf2({}, S("04/03/2026")), "9", "B", "11222333000181",
         "44555666000172", "Loja Tomadora", 80, {}, {S("<DataEmissao>: '04/0' não é um valor inteiro válido")}},
    };
    for (const CasoRps &c : casos) {
        SCOPED_TRACE(c.nome);
        // A new note for each row keeps values of the previous row from hiding a field that was
        // not read. It is declared before the reader, which holds a pointer to it, and so outlives
        // it.
        TNFSe n;
        TNFSeR r(&n);
        r.Leitor.Arquivo = c.xml;
        r.Provedor = c.provedor;
        if (!r.LerXml()) {
            // ADD_FAILURE with continue lets the remaining rows run, where an ASSERT would leave
            // the whole test.
            ADD_FAILURE() << "RPS não lido";
            continue;
        }
        EXPECT_EQ(n.IdentificacaoRps.Numero, S(c.numero));
        EXPECT_EQ(n.IdentificacaoRps.Serie, S(c.serie));
        // Comparing only the date lets the GINFES value with its time, 2026-03-04T10:00:00, share
        // the expected day with the rows that have no time.
        EXPECT_EQ(n.DataEmissaoRps.date(), c.emissao);
        EXPECT_EQ(n.PrestadorServico.IdentificacaoPrestador.Cnpj, S(c.prestador));
        // One field takes either document: the 11-digit Cpf in the GINFES row, the 14-digit Cnpj
        // in the others.
        EXPECT_EQ(n.Tomador.IdentificacaoTomador.CpfCnpj, S(c.tomador));
        EXPECT_EQ(n.Tomador.RazaoSocial, S(c.razaoTomador));
        EXPECT_EQ(n.Servico.Valores.ValorServicos, Currency::fromDouble(c.valor));
        EXPECT_EQ(n.Servico.CodigoMunicipio, S("3550308"));
        // The full list is compared, so an unexpected note on a good row fails as well.
        EXPECT_EQ(r.Leitor.ErrosDeCampo, c.erros);
    }
}

// SMARAPD: an empty installment number is noted; the installment and the rest of the RPS stay.
TEST(LeituraProvedoresReais, NumeroDeParcelaVazioNaoPerdeORps)
{
    TNFSe n;
    TNFSeR r(&n);
    r.Provedor = P::proSMARAPD;
    // Amounts here use a decimal comma, so 20,00 has to be read as 20. Only the second installment
    // lacks its number.
    r.Leitor.Arquivo = S("<nfd><numerort>31</numerort><razaotomador>Ana</razaotomador><tbfatura>"
                         "<fatura><numfatura>1</numfatura><valorfatura>10,00</valorfatura></fatura>"
                         "<fatura><numfatura></numfatura><valorfatura>20,00</valorfatura></fatura></tbfatura></nfd>");
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(n.IdentificacaoRps.Numero, S("31"));
    EXPECT_EQ(n.Tomador.RazaoSocial, S("Ana"));
    // Must stop the test on a wrong count, because the next lines access the second installment.
    ASSERT_EQ(n.CondicaoPagamento.Parcelas.Count(), 2);
    // The unreadable number becomes 0, while the amount of the same installment is still read.
    EXPECT_EQ(n.CondicaoPagamento.Parcelas.Items(1)->Parcela, 0);
    EXPECT_EQ(n.CondicaoPagamento.Parcelas.Items(1)->Valor, Currency::fromInt(20));
    // Unlike the empty emission date above, an empty integer is noted, with nothing between the
    // quotes.
    EXPECT_EQ(r.Leitor.ErrosDeCampo, QStringList{S("<numfatura>: '' não é um valor inteiro válido")});
}

TEST(LeituraProvedoresReais, RespostasComPrefixosEQuebrasNasTags)
{
    // São Paulo: the root tag broken after its name; the refusal keeps its code.
    teste::Leitura<TretCancNFSe, P> sp(
        P::proSP, S("<RetornoCancelamentoNFe\n\txmlns=\"http://www.prefeitura.sp.gov.br/nfe\"\n>"
                    "<Cabecalho Versao=\"1\" xmlns=\"\"><Sucesso>false</Sucesso></Cabecalho>"
                    "<Erro xmlns=\"\"><Codigo>1305</Codigo><Descricao>Nota inexistente</Descricao></Erro>"
                    "</RetornoCancelamentoNFe>"));
    // A true result says that the answer was read, not that the note was cancelled; the refusal
    // shows in Sucesso, the missing DataHora and the message code.
    EXPECT_TRUE(sp.ok);
    EXPECT_EQ(sp.r.InfCanc.Sucesso, S("false"));
    EXPECT_FALSE(sp.r.InfCanc.DataHora.isValid());
    EXPECT_EQ(sp.codigosDe(sp.r.InfCanc.MsgRetorno), QStringList{S("1305")});

    // GINFES: the receipt with a prefix of the provider's own choosing.
    teste::Leitura<TretEnvLote, P> ginfes(
        P::proGINFES, S("<ns9:EnviarLoteRpsResposta xmlns:ns9=\"http://www.ginfes.com.br/servico_enviar_lote_rps_resposta_v03.xsd\"\n"
                        "  xmlns:ns8=\"http://www.ginfes.com.br/tipos_v03.xsd\"><ns9:NumeroLote>7</ns9:NumeroLote>"
                        "<ns9:DataRecebimento>2026-03-04T10:00:00</ns9:DataRecebimento>"
                        "<ns9:Protocolo >PRT-77</ns9:Protocolo ></ns9:EnviarLoteRpsResposta>"));
    // The Protocolo tags have a blank before their closing bracket, both when opening and when
    // closing, and the value must still be found.
    EXPECT_TRUE(ginfes.ok);
    EXPECT_EQ(ginfes.r.InfRec.NumeroLote, S("7"));
    EXPECT_EQ(ginfes.r.InfRec.Protocolo, S("PRT-77"));
}
