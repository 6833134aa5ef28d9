// The consultation of NFS-e by number, period, taker or intermediary.

#include "nfse/requisicoes/ConjuntosProvedores.h"
#include "nfse/requisicoes/RequisicoesComuns.h"
#include "nfse/requisicoes/TabelaFormas.h"

#include "dfe/util/FxTexto.h"

namespace quelvar::nfse {

using P = TnfseProvedor;

namespace {

QString S(const char *t) { return QString::fromLatin1(t); }

// Unlike the rule used when consulting by RPS, 4R is no exception here: in version 1.00 it gets
// the lone Cnpj tag.
bool comGrupo(const TNFSeG &g)
{
    return g.VersaoNFSe != TVersaoNFSe::ve100 || g.Provedor == P::proISSNet || g.Provedor == P::proActcon;
}

// Fallback body for the providers that formasNFSe does not list. After the provider's
// identification each filter is added only when its data is filled in, and the filters are
// independent, so number, period, taker and intermediary can all appear together. Their order in
// the XML is the order of the blocks below. Each block leaves Prefixo3 current, which the next one
// and the final Pagina rely on.
void nfsePadrao(TNFSeG &g)
{
    const P p = g.Provedor;
    if (p == P::proSigep)
        credenciaisSigep(g);
    g.prefixo(g.Prefixo3);
    g.grupo(S("Prestador") + g.aNameSpace());
    g.prefixo(g.Prefixo4);
    g.Gera_CPFCNPJ(g.CNPJ(), comGrupo(g), false);
    // Only the first Betha provider drops the empty registration here; Bethav2 still writes the
    // field, although the consultation by RPS omits it for both.
    if (!(p == P::proBetha && g.IM.isEmpty()))
        g.campo(S("InscricaoMunicipal"), 1, 15, g.IM);
    if (p == P::proISSDigital) {
        g.campo(S("Senha"), 6, 10, g.SenhaWeb);
        g.campo(S("FraseSecreta"), 6, 20, g.FraseSecreta);
    }
    g.prefixo(g.Prefixo3);
    g.grupo(S("/Prestador"));

    if (!g.NumeroNFSe.isEmpty()) {
        // Providers in this set accept only a range, so a single note is asked for as a range of
        // one: number 125 goes out as NumeroNfseInicial 125 and NumeroNfseFinal 125.
        if (provedores::FaixaNaConsulta().contem(p)) {
            g.grupo(S("Faixa"));
            g.campo(S("NumeroNfseInicial"), 1, 15, g.NumeroNFSe);
            g.campo(S("NumeroNfseFinal"), 1, 15, g.NumeroNFSe);
            g.grupo(S("/Faixa"));
        } else {
            // The namespace text is stored with a leading space so that it can be appended to a
            // group name. Here it is passed as a separate attribute argument, hence the trim.
            g.campo(S("NumeroNfse"), 1, 15, g.NumeroNFSe, 1, tcStr, g.aNameSpace().trimmed());
        }
    }
    // Both ends must be real dates; with only one of them the period is left out. WebISSv2 and PVH
    // get no period even when both dates are set.
    if (g.temData(g.DataInicial) && g.temData(g.DataFinal) && p != P::proWebISSv2 && p != P::proPVH) {
        g.grupo(S("PeriodoEmissao") + g.aNameSpace());
        g.campo(S("DataInicial"), 10, 10, g.DataInicial.date(), 1, tcDat);
        g.campo(S("DataFinal"), 10, 10, g.DataFinal.date(), 1, tcDat);
        g.grupo(S("/PeriodoEmissao"));
    }
    // Either the document or the municipal registration is enough to open the group. The document
    // is always grouped here, whatever the version, so an 11-digit taker goes out as Cpf.
    if (!g.CNPJTomador().isEmpty() || !g.IMTomador.isEmpty()) {
        g.prefixo(g.Prefixo3);
        g.grupo(S("Tomador") + g.aNameSpace());
        g.prefixo(g.Prefixo4);
        g.Gera_CPFCNPJ(g.CNPJTomador(), true, false);
        g.campo(S("InscricaoMunicipal"), 1, 15, g.IMTomador);
        g.prefixo(g.Prefixo3);
        g.grupo(S("/Tomador"));
    }
    // Name and document are both required; an intermediary with only one of them is left out
    // without an alert from this code.
    if (!g.NomeInter.isEmpty() && !g.CNPJInter().isEmpty()) {
        g.prefixo(g.Prefixo3);
        g.grupo(S("IntermediarioServico") + g.aNameSpace());
        g.prefixo(g.Prefixo4);
        g.campo(S("RazaoSocial"), 1, 115, g.NomeInter);
        g.Gera_CPFCNPJ(g.CNPJInter(), comGrupo(g), false);
        g.campo(S("InscricaoMunicipal"), 1, 15, g.IMInter);
        g.prefixo(g.Prefixo3);
        g.grupo(S("/IntermediarioServico"));
    }
    if (provedores::PaginaNaConsulta().contem(p))
        g.campo(S("Pagina"), 1, 6, g.Pagina, 1, tcInt);
}

// The fields continue the header begun by cabecalhoDSF, which is why Cabecalho is closed here and
// must stay last. CTA gets no NotaInicial, and only Siat gets NumeroLote. The dates are written
// without a temData test, so the caller has to fill them.
void nfseDSF(TNFSeG &g)
{
    cabecalhoDSF(g);
    g.campo(S("InscricaoMunicipalPrestador"), 1, 15, g.IM);
    g.campo(S("dtInicio"), 10, 10, g.DataInicial.date(), 1, tcDat);
    g.campo(S("dtFim"), 10, 10, g.DataFinal.date(), 1, tcDat);
    if (g.Provedor != P::proCTA)
        g.campo(S("NotaInicial"), 1, 15, g.NumeroNFSe, 0);
    if (g.Provedor == P::proSiat)
        g.campo(S("NumeroLote"), 1, 12, g.NumeroLote);
    g.campo(S("Versao"), 1, 5, g.VersaoXML);
    g.grupo(S("/Cabecalho"));
}

// Number and period exclude each other: a filled number wins and the dates are ignored; only an
// empty number leads to the period group.
void nfseEquiplano(TNFSeG &g)
{
    prestadorEquiplano(g);
    if (!g.NumeroNFSe.isEmpty()) {
        g.campo(S("nrNfse"), 1, 14, g.NumeroNFSe);
    } else {
        g.grupo(S("periodoEmissao"));
        g.campo(S("dtInicial"), 10, 10, g.DataInicial.date(), 1, tcDat);
        g.campo(S("dtFinal"), 10, 10, g.DataFinal.date(), 1, tcDat);
        g.grupo(S("/periodoEmissao"));
    }
}

// No prefix is used in the whole body, unlike the Agili consultation by RPS. The one number serves
// as both ends of the range.
void nfseAgili(TNFSeG &g)
{
    g.prefixo(QString());
    const bool v1 = g.VersaoNFSe == TVersaoNFSe::ve100;
    if (v1)
        g.campo(S("UnidadeGestora"), 14, 14, g.CNPJPrefeitura());
    g.grupo(S("IdentificacaoPrestador"));
    g.campo(S("ChaveDigital"), 1, 32, g.ChaveAcessoPrefeitura);
    g.Gera_CPFCNPJ(g.CNPJ(), true, false);
    g.campo(S("InscricaoMunicipal"), 1, 15, g.IM);
    g.grupo(S("/IdentificacaoPrestador"));
    g.campo(S("NumeroNfseInicial"), 1, 15, g.NumeroNFSe);
    g.campo(S("NumeroNfseFinal"), 1, 15, g.NumeroNFSe);
    if (v1)
        g.campo(S("Versao"), 4, 4, S("1.00"));
}

// A flat list without groups. All the filters are passed on each time, filled in or not, so
// leaving out the empty ones is up to campo.
void nfseEL(TNFSeG &g)
{
    g.prefixo(QString());
    g.campo(S("identificacaoPrestador"), 11, 14, g.CNPJ());
    g.campo(S("numeroNfse"), 1, 15, g.NumeroNFSe);
    g.campo(S("dataInicial"), 10, 10, g.DataInicial.date(), 1, tcDat);
    g.campo(S("dataFinal"), 10, 10, g.DataFinal.date(), 1, tcDat);
    g.campo(S("identificacaoTomador"), 11, 14, g.CNPJTomador());
    g.campo(S("identificacaoItermediarioServico"), 11, 14, g.CNPJInter());
}

void nfseInfisc(TNFSeG &g)
{
    g.prefixo(QString());
    g.campo(S("CNPJ"), 14, 14, g.CNPJ());
    g.campo(S("notaInicial"), 1, 15, g.NumeroNFSe);
    g.campo(S("notaFinal"), 1, 15, g.NumeroNFSe);
    // A date that is not filled in is passed as a null variant in a field with zero minimum
    // occurrences, so no placeholder date is handed to the generator as if it were a real limit.
    g.campo(S("emissaoInicial"), 1, 15, g.temData(g.DataInicial) ? QVariant(g.DataInicial.date()) : QVariant(), 0, tcDat);
    g.campo(S("emissaoFinal"), 1, 15, g.temData(g.DataFinal) ? QVariant(g.DataFinal.date()) : QVariant(), 0, tcDat);
    g.campo(S("serieNotaFiscal"), 1, 15, g.SerieNFSe, 0);
}

// Three values travel in fields named for something else: the caller must have put CodCadBic in
// IMTomador, ChvAcs in SerieNFSe and CodVer in NomeInter. The Governa consultation by RPS reads
// IM, ChaveAcessoPrefeitura and CodVerificacaoRPS instead.
void nfseGoverna(TNFSeG &g)
{
    g.prefixo(g.Prefixo3);
    g.campo(S("CodCadBic"), 1, 15, g.IMTomador);
    g.campo(S("ChvAcs"), 1, 15, g.SerieNFSe);
    g.campo(S("NumNot"), 1, 15, g.NumeroNFSe);
    g.campo(S("CodVer"), 1, 15, g.NomeInter);
}

void nfseSP(TNFSeG &g)
{
    cabecalhoSP(g, nullptr);
    g.grupo(S("Detalhe xmlns=\"\""));
    g.grupo(S("ChaveNFe"));
    g.campo(S("InscricaoPrestador"), 1, 11, g.IM);
    g.campo(S("Numero"), 1, 12, g.NumeroNFSe);
    g.grupo(S("/ChaveNFe"));
    g.grupo(S("/Detalhe"));
}

// The provider is identified by login and password inside the body. The note number is reduced to
// its digits, so 12-34 is sent as 1234.
void nfseSigIss(TNFSeG &g)
{
    g.prefixo(g.Prefixo4);
    g.grupo(S("ConsultarNotaPrestador"));
    g.grupo(S("DadosPrestador"));
    g.campo(S("ccm"), 1, 15, g.UserWeb, 0);
    g.campo(S("cnpj"), 11, 14, g.CNPJ());
    g.campo(S("senha"), 1, 10, g.SenhaWeb);
    g.grupo(S("/DadosPrestador"));
    g.campo(S("nota"), 1, 10, ExtrairDigitos(g.NumeroNFSe));
    g.grupo(S("/ConsultarNotaPrestador"));
}

// The provider's document appears twice, before Consulta and inside it, and the note number three
// times: once alone and once for each end of the range.
void nfseGeisWeb(TNFSeG &g)
{
    g.campo(S("CnpjCpf"), 1, 15, g.CNPJ());
    g.grupo(S("Consulta"));
    g.campo(S("CnpjCpfPrestador"), 1, 15, g.CNPJ());
    g.campo(S("NumeroNfse"), 1, 15, g.NumeroNFSe);
    g.campo(S("DtInicial"), 1, 10, g.DataInicial.date(), 1, tcDat);
    g.campo(S("DtFinal"), 1, 10, g.DataFinal.date(), 1, tcDat);
    g.campo(S("NumeroInicial"), 1, 15, g.NumeroNFSe);
    g.campo(S("NumeroFinal"), 1, 15, g.NumeroNFSe);
    g.campo(S("Pagina"), 1, 6, g.Pagina, 1, tcInt);
    g.grupo(S("/Consulta"));
}

// Checked by provider before nfsePadrao is used. WebFisco points to a shared routine rather than
// one of this namespace.
const TabelaFormas &formasNFSe()
{
    static const TabelaFormas t{
        {{P::proIssDSF, P::proCTA, P::proSiat}, nfseDSF},
        {{P::proEquiplano}, nfseEquiplano},
        {{P::proAgili, P::proAgiliv2}, nfseAgili},
        {{P::proEL}, nfseEL},
        {{P::proInfisc, P::proInfiscv11}, nfseInfisc},
        {{P::proGoverna}, nfseGoverna},
        {{P::proSP, P::proNotaBlu}, nfseSP},
        {{P::proSigIss}, nfseSigIss},
        {{P::proWebFisco}, camposWebFisco},
        {{P::proGeisWeb}, nfseGeisWeb},
    };
    return t;
}

} // namespace

// The same set of providers without note requests rules this consultation and the one by RPS, so a
// change to that set affects both.
QString TNFSeG::Gera_DadosMsgConsNFSe()
{
    return gerarCorpo(!provedores::SemRequisicoesDeNota().contem(Provedor), formasNFSe().rotina(Provedor, nfsePadrao));
}

} // namespace quelvar::nfse
