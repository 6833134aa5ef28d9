/*
 * Turns the codes of a service invoice into Portuguese text for printing. The nature of operation
 * is found by scanning two constant tables, a small one keyed by provider before the general one,
 * while the tax regime, the ISS retention and yes/no are read from arrays by ordinal. Service
 * items come from a sorted built-in table by binary search, or from a text file in the program's
 * folder. The functions share no changing state, so they can be called in any order.
 */
#include "nfse/conversao/DescricoesNFSe.h"

#include "nfse/conversao/ListaServicosLC116.h"

#include "dfe/util/FxArquivos.h"
#include "dfe/util/FxCodificacao.h"
#include "dfe/util/FxTexto.h"

#include <QFile>

#include <algorithm>

namespace quelvar::nfse {
namespace {

using N = TnfseNaturezaOperacao;

// One general text per nature. The number at the start belongs to the text and isn't computed from
// the enumerator, so a new nature needs its whole caption typed in. Row order is free, because the
// lookup compares the natures one by one.
struct LinhaDescricao {
    N natureza;
    const char *texto;
};

// The natures not listed print nothing (the DANFS-e then hides the caption). The text of no952 is cut
// short as it has always been printed.
constexpr LinhaDescricao kNaturezas[] = {
    {N::no1, "1 - Tributação no município"},
    {N::no2, "2 - Tributação fora do município"},
    {N::no3, "3 - Isenção"},
    {N::no4, "4 - Imune"},
    {N::no5, "5 - Exigibilidade susp. por decisão judicial"},
    {N::no6, "6 - Exigibilidade susp. por proced. adm."},
    {N::no51, "5.1 - Tributacao No Municipio com retenção de ISS"},
    {N::no52, "9 - Tributacao No Municipio Sem Retenção de ISS"},
    {N::no58, "5.8 - Não tributável"},
    {N::no59, "7 - Simples Nacional (Dentro Estado)"},
    {N::no61, "6.1 - Tributacao No Municipio Com Retenção de ISS"},
    {N::no62, "6.2 - Tributacao No Municipio Sem Retenção de ISS"},
    {N::no63, "6.3 - Tributação fora do municipio com retenção de ISS"},
    {N::no64, "6.4 - Tributacao fora do municipio sem retenção de ISS"},
    {N::no68, "6.8 - Não tributável"},
    {N::no69, "8 - Simples Nacional (Fora Estado)"},
    {N::no78, "7.8 - Não tributável"},
    {N::no79, "7.9 - Imposto recolhido pelo regime único de arrecadação"},
    {N::no101, "101 - ISS devido no município"},
    {N::no103, "103 - ISENTO"},
    {N::no106, "106 - ISS FIXO"},
    {N::no107, "107 - ISS devido para o Municipio (Simples Nacional)"},
    {N::no108, "108 - ISS devido para outro Muinicipio (Simples Nacional)"},
    {N::no110, "110 - ISS retido pelo tomador devido para outros municipios (Simples Nacional)"},
    {N::no111, "111 - ISS RECOLHIDO NO PROJETO"},
    {N::no112, "112 - ISS NÃO TRIBUTÁVEL"},
    {N::no113, "113 - Nota Eletronica Avulsa"},
    {N::no114, "104 - ISS devido para origem prestado outro Município"},
    {N::no115, "115 - ISS devido para municipio, prestado em outro municipio"},
    {N::no121, "121 - ISS Fixo (Sociedade de Profissionais)"},
    {N::no201, "201 - ISS retido pelo tomador ou intermediário do serviço"},
    {N::no301, "301 - Operação imune, isenta ou não tributada"},
    {N::no501, "501 - ISS devido no município (Simples Nacional)"},
    {N::no511, "511 - Prestação de serviço no município - iss mensal sem retenção na fonte"},
    {N::no512, "512 - Prestação de serviço no município - iss mensal com retenção na fonte"},
    {N::no515, "515 - Prestação de serviço iss distribuido por rateio com retenção na fonte"},
    {N::no521, "521 - Construção civil - no município - iss mensal sem retenção na fonte"},
    {N::no522, "522 - Construção civil - no município - iss mensal com retenção na fonte"},
    {N::no539, "539 - Prestacao de serviço - recolhimento antecipado"},
    {N::no541, "541 - MEI (Simples Nacional)"},
    {N::no549, "549 - Prestacao de serviço - isento ou imune - nao tributavel"},
    {N::no601, "601 - ISS retido pelo tomador ou intermediário do serviço (Simples Nacional)"},
    {N::no611, "611 - Prestação de serviço em outro município - iss mensal sem retenção na fonte"},
    {N::no612, "612 - Prestação de serviço em outro município - iss mensal com retenção na fonte"},
    {N::no613, "613 - Prestação de serviço em outro município - iss mensal devido no local da prestaçâo"},
    {N::no615, "615 - Prestação de serviço em outro município - devido em outro município - semretenção na fonte"},
    {N::no621, "621 - Construção civil - outro município - iss mensal sem retenção na fonte"},
    {N::no622, "622 - Construção civil - em outro município - iss mensal com retenção na fonte"},
    {N::no701, "701 - Operação imune, isenta ou não tributada (Simples Nacional)"},
    {N::no711, "711 - Prestação de serviço para o exterior - iss mensal sem retenção na fonte"},
    {N::no712, "712 - Prestação de serviço para o exterior - iss mensal com retenção na fonte"},
    {N::no901, "901 - ISS retido ou sujeito à substituição tributária devido no município"},
    {N::no902, "902 - ISS retido ou sujeito à substituição tributária devido para outro município"},
    {N::no911, "911 - Prestação de serviço não enquadrada nas situações anteriores - sem retenção"},
    {N::no912, "912 - Prestação de serviço não enquadrada nas situações anteriores - com retenção"},
    {N::no921, "921 - ISS a ser recolhido pelo prestador do serviço"},
    {N::no931, "931 - Serviço imune, isento ou não tributado"},
    {N::no951, "951 - ISS retido ou sujeito à substituição tributária no município (prestador optante pelo Simples Nacional)"},
    {N::no952, "952 - ISS retido ou sujeito à substituição tributária, devido para outro município (prestador optante pelo Simples"},
    {N::no971, "971 - ISS a ser recolhido pelo prestador do serviço (prestador optante pelo Simples Nacional)"},
    {N::no981, "981 - Serviço imune, isento ou não tributado (prestador optante pelo Simples Nacional)"},
    {N::no991, "991 - Nota Fiscal de Serviços Avulsa (ISS pago antecipadamente pelo prestador)"},
};

// A text that holds for one provider only. Nature and provider must both match; the other
// providers still get the general text from kNaturezas.
struct LinhaProvedorDescricao {
    N natureza;
    TnfseProvedor provedor;
    const char *texto;
};

// For no63 the proThema row says "sem retenção", whereas the general table says "com retenção";
// no64 is the reverse.
constexpr LinhaProvedorDescricao kNaturezasPorProvedor[] = {
    {N::no63, TnfseProvedor::proThema, "6.3 - Tributação fora do municipio sem retenção de ISS"},
    {N::no64, TnfseProvedor::proThema, "6.4 - Tributacao fora do municipio com retenção de ISS"},
    {N::no511, TnfseProvedor::proPublica, "511 - ISS devido para outro município (Simples Nacional)"},
};

// Indexed by ordinal, so the order must be the declaration order of the regime enum; a text
// inserted in the middle would shift the captions of the values after it. Here the printed number
// equals the index, 0 to 14.
const char *const kRegimes[] = {
    "0 - Nenhum", "1 - Microempresa municipal", "2 - Estimativa", "3 - Sociedade de profissionais",
    "4 - Cooperativa", "5 - Microempresário Individual (MEI)",
    "6 - Microempresário e Empresa de Pequeno Porte (ME EPP)", "7 - Lucro Real", "8 - Lucro Presumido",
    "9 - Simples Nacional", "10 - Imune", "11 - Empresa Individual de Resp. Limitada (EIRELI)",
    "12 - Empresa de Pequeno Porte (EPP)", "13 - Microempresário", "14 - Outros/Sem Vinculo"};
// Also by ordinal, but the printed number is one higher than the index: ordinal 0 gives "1 - Sim"
// and ordinal 2 gives "3 - Substituição".
const char *const kIssRetido[] = {"1 - Sim", "2 - Não", "3 - Substituição"};
const char *const kSimNao[] = {"Sim", "Não"};

// T is deduced from the array passed in, so the bound follows the table when a text is added.
// Ordinal 2 on kSimNao, where T is 2, fails the comparison and gives the empty text instead of
// reading past the end.
template <typename E, std::size_t T>
QString porOrdinal(E valor, const char *const (&textos)[T])
{
    const auto i = static_cast<std::size_t>(valor);
    return i < T ? QString::fromUtf8(textos[i]) : QString();
}

} // namespace

QString DescricaoNfseNaturezaOperacao(TnfseNaturezaOperacao natureza, TnfseProvedor provedor)
{
    // The exceptions must be tried before the general table: no511 has a row in both, so with the
    // loops swapped the text for proPublica would never be reached.
    for (const LinhaProvedorDescricao &l : kNaturezasPorProvedor) {
        if (l.natureza == natureza && l.provedor == provedor)
            return QString::fromUtf8(l.texto);
    }
    for (const LinhaDescricao &l : kNaturezas) {
        if (l.natureza == natureza)
            return QString::fromUtf8(l.texto);
    }
    return {};
}

QString DescricaoNfseRegimeEspecialTributacao(TnfseRegimeEspecialTributacao regime) { return porOrdinal(regime, kRegimes); }
QString DescricaoNfseIssRetido(TnfseSituacaoTributaria indicador) { return porOrdinal(indicador, kIssRetido); }
QString DescricaoNfseSimNao(TnfseSimNao valor) { return porOrdinal(valor, kSimNao); }

QString DescricaoItemListaServico(const QString &codigo)
{
    bool ok = false;
    // The conversion is decimal, so a leading zero is dropped and not read as octal: "0107" is
    // looked up as 107. An empty text, or one that still has its point, sets ok to false.
    const int chave = codigo.toInt(&ok);
    if (!ok)
        return {};
    const ItemListaServicoLC116 *inicio = kListaServicosLC116;
    // The header declares the array without a size, so its end has to come from the separate
    // count; std::end wouldn't compile here.
    const ItemListaServicoLC116 *fim = kListaServicosLC116 + kQuantidadeItensLC116;
    // Binary search needs the keys in ascending order; a row out of place could make itself or
    // others impossible to find. It stops at the first key not below the one sought, which need
    // not be equal to it.
    const auto *item = std::lower_bound(inicio, fim, chave,
                                        [](const ItemListaServicoLC116 &i, int c) { return i.chave < c; });
    // The end test must come first, since reading through fim would go beyond the table. A code
    // that falls between two keys lands on the larger one, and the equality test turns that into
    // the empty text.
    return item != fim && item->chave == chave ? QString::fromUtf8(item->texto) : QString();
}

QString DescricaoServicoTabServicos(const QString &codigo)
{
    QFile arquivo(CaminhoComBarra(PastaDoAplicativo()) + QStringLiteral("TabServicos.txt"));
    // indexOf finds an empty code at position 0 of any line, so without this test an empty code
    // would return the first line that isn't blank. A file that can't be opened counts as having
    // no description.
    if (codigo.isEmpty() || !arquivo.open(QIODevice::ReadOnly))
        return {};
    // The shop writes this file with any editor: UTF-8 when it decodes as such, else Windows-1252.
    QString texto = BytesUTF8ParaTexto(arquivo.readAll());
    // Pairs go first; replacing the lone carriage returns first would turn each Windows line
    // ending into two breaks.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    // Taken by value because remove changes the line below.
    for (QString linha : linhas) {
        // The code may stand anywhere in the line, and letter case counts.
        const qsizetype i = linha.indexOf(codigo);
        if (i < 0)
            continue;
        // Cuts out just the occurrence found: with the code "1401", the line "1401 Oficina" leaves
        // " Oficina", which is trimmed to "Oficina".
        const QString resto = Aparar(linha.remove(i, codigo.size()));
        // A line with nothing but the code doesn't end the search, as a later one may still hold a
        // text.
        if (!resto.isEmpty())
            return resto;
    }
    return {};
}

} // namespace quelvar::nfse
