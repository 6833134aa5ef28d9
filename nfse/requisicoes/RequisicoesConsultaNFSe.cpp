// The consultations of issued NFS-e: by RPS and by number, period, taker or intermediary.

#include "nfse/requisicoes/ConjuntosProvedores.h"
#include "nfse/requisicoes/RequisicoesComuns.h"
#include "nfse/requisicoes/TabelaFormas.h"

namespace quelvar::nfse {

using P = TnfseProvedor;

namespace {

QString S(const char *t) { return QString::fromLatin1(t); }

// The result goes to Gera_CPFCNPJ, where false yields a lone Cnpj tag and true the group that can
// hold either a Cpf or a Cnpj. Version 1.00 is ungrouped except for ISSNet and Actcon, and for 4R
// when the caller asks for it.
bool comGrupo(const TNFSeG &g, bool com4R)
{
    return g.VersaoNFSe != TVersaoNFSe::ve100 || g.Provedor == P::proISSNet || g.Provedor == P::proActcon
        || (com4R && g.Provedor == P::pro4R);
}

// Fallback body for the providers that formasRps does not list. A closing tag must be written
// under the same prefix as its opening one, so Prefixo3 is put back before each group is closed
// and Prefixo4 covers only the fields inside.
void rpsPadrao(TNFSeG &g)
{
    const P p = g.Provedor;
    if (p == P::proSigep)
        credenciaisSigep(g);
    g.prefixo(g.Prefixo3);
    g.grupo(S("IdentificacaoRps") + g.aNameSpace());
    g.prefixo(g.Prefixo4);
    g.campo(S("Numero"), 1, 15, g.NumeroRps);
    // MegaSoft identifies the RPS by number alone; the others also need series and type.
    if (p != P::proMegaSoft) {
        g.campo(S("Serie"), 1, 5, g.SerieRps);
        g.campo(S("Tipo"), 1, 1, g.TipoRps);
    }
    g.prefixo(g.Prefixo3);
    g.grupo(S("/IdentificacaoRps"));
    g.grupo(S("Prestador") + g.aNameSpace());
    g.prefixo(g.Prefixo4);
    g.Gera_CPFCNPJ(g.CNPJ(), comGrupo(g, true), false);
    if (p == P::ProTecnos)
        g.campo(S("RazaoSocial"), 1, 115, g.RazaoSocial);
    // With no municipal registration the two Betha providers get no tag at all, while the others
    // still pass the empty value to campo.
    if (!((p == P::proBetha || p == P::proBethav2) && g.IM.isEmpty()))
        g.campo(S("InscricaoMunicipal"), 1, 15, g.IM);
    if (p == P::proAsten)
        g.campo(S("Token"), 1, 30, g.ChaveAcessoPrefeitura);
    // These credentials belong inside Prestador, so they must be written before the prefix goes
    // back to Prefixo3 and the group is closed.
    if (p == P::proISSDigital) {
        g.campo(S("Senha"), 6, 10, g.SenhaWeb);
        g.campo(S("FraseSecreta"), 6, 20, g.FraseSecreta);
    } else if (p == P::proAdm) {
        g.Gera_ChaveAutorizacao();
    }
    g.prefixo(g.Prefixo3);
    g.grupo(S("/Prestador"));
}

void rpsDSF(TNFSeG &g)
{
    cabecalhoDSFComLote(g, 14);
}

void rpsEquiplano(TNFSeG &g)
{
    g.prefixo(QString());
    g.grupo(S("rps"));
    g.campo(S("nrRps"), 1, 15, g.NumeroRps);
    g.campo(S("nrEmissorRps"), 1, 1, S("1"));
    g.grupo(S("/rps"));
    prestadorEquiplano(g);
}

// Agili takes negative codes for the RPS type: a plain RPS becomes -2, a combined note -4 and a
// coupon -5. Another type gives an empty string, which rpsAgili passes on as the Tipo value.
QString tipoAgili(const QString &tipo)
{
    bool ok = false;
    switch (TextoParaNfseTipoRPS(ok, tipo)) {
    case TnfseTipoRPS::trRPS: return S("-2");
    case TnfseTipoRPS::trNFConjugada: return S("-4");
    case TnfseTipoRPS::trCupom: return S("-5");
    default: return {};
    }
}

// Version 1.00 wraps the same content between UnidadeGestora and Versao. ChaveDigital is written
// while Prefixo3 is still current, unlike the other provider fields, so moving the prefix change
// above it would rename that tag.
void rpsAgili(TNFSeG &g)
{
    const bool v1 = g.VersaoNFSe == TVersaoNFSe::ve100;
    if (v1)
        g.campo(S("UnidadeGestora"), 14, 14, g.CNPJPrefeitura());
    g.prefixo(g.Prefixo3);
    g.grupo(S("IdentificacaoRps") + g.aNameSpace());
    g.prefixo(g.Prefixo4);
    g.campo(S("Numero"), 1, 15, g.NumeroRps);
    g.campo(S("Serie"), 1, 5, g.SerieRps);
    g.campo(S("Tipo"), 1, 2, tipoAgili(g.TipoRps));
    g.prefixo(g.Prefixo3);
    g.grupo(S("/IdentificacaoRps"));
    g.grupo(S("IdentificacaoPrestador"));
    g.campo(S("ChaveDigital"), 1, 32, g.ChaveAcessoPrefeitura);
    g.prefixo(g.Prefixo4);
    g.Gera_CPFCNPJ(g.CNPJ(), true, false);
    g.campo(S("InscricaoMunicipal"), 1, 15, g.IM);
    g.prefixo(g.Prefixo3);
    g.grupo(S("/IdentificacaoPrestador"));
    if (v1)
        g.campo(S("Versao"), 4, 4, S("1.00"));
}

void rpsEL(TNFSeG &g)
{
    g.prefixo(QString());
    g.campo(S("identificacaoPrestador"), 11, 14, g.CNPJ());
    g.campo(S("identificacaoRps"), 1, 15, g.NumeroRps);
}

// Stands for a request that exists but has no body: gerarCorpo still runs it and goes through
// concluir, instead of taking the semCorpo path.
void vazio(TNFSeG &) {}

// The prefixes are used the other way round from rpsPadrao: groups under Prefixo4, fields under
// Prefixo3. VrsArq is 4 for municipality 3104007 and 1 elsewhere.
void rpsGoverna(TNFSeG &g)
{
    g.prefixo(g.Prefixo4);
    g.grupo(S("ConsultaRps"));
    g.prefixo(g.Prefixo3);
    g.campo(S("CodCadBic"), 1, 10, g.IM);
    g.campo(S("VrsArq"), 1, 1, g.CodMunicipio == 3104007 ? S("4") : S("1"));
    g.campo(S("ChvAcs"), 1, 30, g.ChaveAcessoPrefeitura);
    g.prefixo(g.Prefixo4);
    g.grupo(S("InfConsultaRPS"));
    g.prefixo(g.Prefixo3);
    g.campo(S("NumRPS"), 1, 10, g.NumeroRps);
    g.campo(S("CodVer"), 1, 10, g.CodVerificacaoRPS);
    g.prefixo(g.Prefixo4);
    g.grupo(S("/InfConsultaRPS"));
    g.grupo(S("/ConsultaRps"));
}

// The empty xmlns takes Detalhe and its children out of the default namespace. The closing tag
// repeats only the name, without the attribute.
void rpsSP(TNFSeG &g)
{
    cabecalhoSP(g, nullptr);
    g.grupo(S("Detalhe xmlns=\"\""));
    g.grupo(S("ChaveRPS"));
    g.campo(S("InscricaoPrestador"), 1, 11, g.IM);
    g.campo(S("SerieRPS"), 1, 2, g.SerieRps);
    g.campo(S("NumeroRPS"), 1, 12, g.NumeroRps);
    g.grupo(S("/ChaveRPS"));
    g.grupo(S("/Detalhe"));
}

void rpsIPM(TNFSeG &g)
{
    g.grupo(S("consulta_rps"));
    g.campo(S("cidade"), 1, 4, QString::number(g.CodMunicipioTOM));
    g.campo(S("serie_rps"), 1, 2, g.SerieRps);
    g.campo(S("numero_rps"), 1, 9, g.NumeroRps);
    g.grupo(S("/consulta_rps"));
}

void rpsGiap(TNFSeG &g)
{
    g.grupo(S("consulta"));
    g.campo(S("inscricaoMunicipal"), 1, 11, g.IM);
    g.campo(S("codigoVerificacao"), 1, 2, g.CodVerificacaoRPS);
    g.grupo(S("/consulta"));
}

void somenteNotas(TNFSeG &g) { g.texto(g.Notas); }

// The table is built once, on the first call, and shared afterwards. A provider that is not listed
// gets the fallback given to rotina, so a new special layout needs both its routine and an entry
// here.
const TabelaFormas &formasRps()
{
    static const TabelaFormas t{
        {{P::proIssDSF, P::proCTA, P::proSiat}, rpsDSF},
        {{P::proEquiplano}, rpsEquiplano},
        {{P::proAgili, P::proAgiliv2}, rpsAgili},
        {{P::proEL}, rpsEL},
        {{P::proInfisc, P::proNFSeBrasil, P::proInfiscv11}, vazio},
        {{P::proGoverna}, rpsGoverna},
        {{P::proSP, P::proNotaBlu}, rpsSP},
        {{P::proIPM}, rpsIPM},
        {{P::proGiap}, rpsGiap},
        {{P::proSigIss}, somenteNotas},
    };
    return t;
}

} // namespace

// Membership in SemRequisicoesDeNota is decided before the layout: such a provider gets semCorpo
// even if the table has a routine for it.
QString TNFSeG::Gera_DadosMsgConsNFSeRPS()
{
    return gerarCorpo(!provedores::SemRequisicoesDeNota().contem(Provedor), formasRps().rotina(Provedor, rpsPadrao));
}

} // namespace quelvar::nfse
