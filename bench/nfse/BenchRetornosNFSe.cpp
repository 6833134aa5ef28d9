// Reading provider answers: an ABRASF consultation with 50 notes, and an SP batch receipt with 50 keys.
#include "nfse/retornos/TRetornoNFSe.h"
#include "nfse/retornos/TretEnvLote.h"

#include <benchmark/benchmark.h>

using namespace quelvar::nfse;

namespace {

// Two provider answers are built as text, each with 50 numbered entries, and parsed again and
// again by the reader for that kind of answer. The text is made before the loop, so only the
// reading is timed. Each pass uses a new return object, gives it the provider and the XML, calls
// LerXml and then checks that 50 entries came out.
QString respostaABRASF()
{
    QString notas;
    // One arg call replaces each %1 in the block: for i = 7 the note has Id n7, number 7 and code
    // CV7.
    for (int i = 1; i <= 50; ++i)
        notas += QStringLiteral("<CompNfse><Nfse><InfNfse Id=\"n%1\"><Numero>%1</Numero><CodigoVerificacao>CV%1"
                                "</CodigoVerificacao><DataEmissao>2026-03-04T10:20:30</DataEmissao><Servico><Valores>"
                                "<ValorServicos>100.00</ValorServicos></Valores><ItemListaServico>1.01</ItemListaServico>"
                                "<Discriminacao>Servico %1</Discriminacao></Servico></InfNfse></Nfse></CompNfse>")
                     .arg(i);
    return QStringLiteral("<ns3:ConsultarLoteRpsResposta xmlns=\"\"><NumeroLote>12</NumeroLote><Protocolo>P1</Protocolo>"
                          "<ns3:ListaNfse>") + notas + QStringLiteral("</ns3:ListaNfse></ns3:ConsultarLoteRpsResposta>");
}

QString respostaSP()
{
    QString chaves;
    // The same number goes to the note and to its RPS, so entry 7 pairs NumeroNFe 7 and code K7
    // with NumeroRPS 7.
    for (int i = 1; i <= 50; ++i)
        chaves += QStringLiteral("<ChaveNFeRPS><ChaveNFe><InscricaoPrestador>123</InscricaoPrestador><NumeroNFe>%1"
                                 "</NumeroNFe><CodigoVerificacao>K%1</CodigoVerificacao></ChaveNFe><ChaveRPS>"
                                 "<InscricaoPrestador>123</InscricaoPrestador><SerieRPS>A</SerieRPS><NumeroRPS>%1"
                                 "</NumeroRPS></ChaveRPS></ChaveNFeRPS>").arg(i);
    return QStringLiteral("<RetornoEnvioLoteRPS><Cabecalho><Sucesso>true</Sucesso><InformacoesLote><NumeroLote>7"
                          "</NumeroLote></InformacoesLote></Cabecalho>") + chaves + QStringLiteral("</RetornoEnvioLoteRPS>");
}

void BM_RetornoNFSe50Notas(benchmark::State &state)
{
    const QString xml = respostaABRASF();
    for (auto _ : state) {
        TRetornoNFSe r;
        // LerXml takes no arguments, so the provider and the text must be set on the object first.
        r.Provedor = TnfseProvedor::proGINFES;
        r.Leitor.Arquivo = xml;
        r.LerXml();
        // A count other than 50 marks the run as failed, so that a reader losing notes can't pass
        // for a faster one.
        if (r.ListaNFSe.CompNFSe.Count() != 50)
            state.SkipWithError("notas perdidas");
        benchmark::DoNotOptimize(r.ListaNFSe.CompNFSe.Count());
    }
}
BENCHMARK(BM_RetornoNFSe50Notas);

void BM_EnvioLoteSP50Chaves(benchmark::State &state)
{
    const QString xml = respostaSP();
    for (auto _ : state) {
        // A new object each pass keeps the count at 50; keys left from an earlier pass could
        // otherwise hide a loss.
        TretEnvLote r;
        r.Provedor = TnfseProvedor::proSP;
        r.Leitor.Arquivo = xml;
        r.LerXml();
        if (r.InfRec.ListaChaveNFeRPS.Count() != 50)
            state.SkipWithError("chaves perdidas");
        benchmark::DoNotOptimize(r.InfRec.ListaChaveNFeRPS.Count());
    }
}
BENCHMARK(BM_EnvioLoteSP50Chaves);

} // namespace
