// The bodies of the five consultations: batch situation, batch result, NFS-e by RPS, NFS-e by number or
// period, and the address of an NFS-e.

#include "nfse/requisicoes/ConjuntosProvedores.h"
#include "nfse/requisicoes/RequisicoesComuns.h"
#include "nfse/requisicoes/TabelaFormas.h"

namespace quelvar::nfse {

using P = TnfseProvedor;

namespace {

QString S(const char *t) { return QString::fromLatin1(t); }

bool comGrupoPrestador(const TNFSeG &g, bool pro4R)
{
    // True when the document number needs its wrapping group. 4R counts at ve100 only if the
    // caller asks for it; the calls below pass false, unlike the cancellation, where 4R at ve100
    // has the group.
    return g.VersaoNFSe != TVersaoNFSe::ve100 || g.Provedor == P::proISSNet || g.Provedor == P::proActcon
        || (pro4R && g.Provedor == P::pro4R);
}

// The Prestador block with the operation's extra fields; the prefix is P3 afterwards.
void blocoPrestador(TNFSeG &g, void (*extras)(TNFSeG &), bool imOpcionalBethav2 = false)
{
    g.prefixo(g.Prefixo3);
    // The namespace text is glued to the tag name, so it must bring its own leading space.
    g.grupo(S("Prestador") + g.aNameSpace());
    g.prefixo(g.Prefixo4);
    g.Gera_CPFCNPJ(g.CNPJ(), comGrupoPrestador(g, false), false);
    const bool betha = g.Provedor == P::proBetha || (imOpcionalBethav2 && g.Provedor == P::proBethav2);
    // An empty registration is left out for Betha, and for proBethav2 only when the caller asks
    // for it, as the address consultation does.
    if (!(betha && g.IM.isEmpty()))
        g.campo(S("InscricaoMunicipal"), 1, 15, g.IM);
    if (extras)
        extras(g);
    g.prefixo(g.Prefixo3);
    g.grupo(S("/Prestador"));
}

// Here the namespace is passed as a separate attribute argument, so its surrounding spaces are
// trimmed. The element takes the current prefix, which is P3 after blocoPrestador.
void protocolo(TNFSeG &g) { g.campo(S("Protocolo"), 1, 50, g.Protocolo, 1, tcStr, g.aNameSpace().trimmed()); }

// ---- batch situation

void sitPadrao(TNFSeG &g)
{
    blocoPrestador(g, nullptr);
    protocolo(g);
}

void sitPublica(TNFSeG &g)
{
    g.prefixo(g.Prefixo3);
    // The identifier joins a fixed text, the CNPJ and the registration with no separator:
    // 11222333000181 and 45 give Ass_1122233300018145.
    g.grupo(S("Prestador ") + g.Identificador + S("=\"Ass_") + g.CNPJ() + g.IM + S("\""));
    g.prefixo(g.Prefixo4);
    g.Gera_CPFCNPJ(g.CNPJ(), comGrupoPrestador(g, false), false);
    g.campo(S("InscricaoMunicipal"), 1, 15, g.IM);
    g.prefixo(g.Prefixo3);
    g.grupo(S("/Prestador"));
    protocolo(g);
}

void loteEquiplanoConsulta(TNFSeG &g)
{
    // Leaves the prefix empty, so the batch number goes out without one. The situation and the
    // result use this same form.
    prestadorEquiplano(g);
    g.campo(S("nrLoteRps"), 1, 14, g.NumeroLote);
}

void protocoloEL(TNFSeG &g)
{
    g.prefixo(QString());
    g.campo(S("identificacaoPrestador"), 11, 14, g.CNPJ());
    g.campo(S("numeroProtocolo"), 1, 50, g.Protocolo);
}

void sitInfisc(TNFSeG &g)
{
    g.campo(S("CNPJ"), 14, 14, g.CNPJ());
    // The element named for the batch receives the protocol, not NumeroLote.
    g.campo(S("cLote"), 1, 15, g.Protocolo);
}

void protocoloPuro(TNFSeG &g) { g.texto(g.Protocolo); }

void sitCONAM(TNFSeG &g, const char *grupo)
{
    g.prefixo(QString());
    // The opening tag carries the namespace and the closing one only the name, so the two are
    // built separately from the same text. The two operations differ in nothing but this name.
    g.grupo(S(grupo) + S(" xmlns=\"NFe\""));
    g.bruto(S("Protocolo"), g.Protocolo);
    loginCONAM(g);
    g.grupo(S("/") + S(grupo));
}

void sitCONAMSituacao(TNFSeG &g) { sitCONAM(g, "Sdt_consultaprotocoloin"); }
void sitCONAMLote(TNFSeG &g) { sitCONAM(g, "Sdt_consultanotasprotocoloin"); }

void sitSP(TNFSeG &g)
{
    cabecalhoSP(g, [](TNFSeG &x) {
        x.campo(S("NumeroLote"), 1, 14, x.NumeroLote);
        x.campo(S("InscricaoPrestador"), 1, 15, x.IM);
    });
}

QString webxmlLote(const TNFSeG &g)
{
    return S("<NFSE><IDENTIFICACAO><INSCRICAO>") + g.IM + S("</INSCRICAO><LOTE>") + g.NumeroLote
        + S("</LOTE></IDENTIFICACAO></NFSE>");
}

// Registered in both tables, so situation and result send the same call, operation 3.
void sitAssessor(TNFSeG &g) { chamadaAssessor(g, "3", webxmlLote(g)); }

const TabelaFormas &formasSituacao()
{
    // Providers not listed here fall back to sitPadrao, which sends the issuer and the protocol.
    static const TabelaFormas t{
        {{P::proEquiplano}, loteEquiplanoConsulta},
        {{P::proPublica}, sitPublica},
        {{P::proEL}, protocoloEL},
        {{P::proInfisc, P::proInfiscv11}, sitInfisc},
        {{P::proNFSeBrasil}, protocoloPuro},
        {{P::proCONAM}, sitCONAMSituacao},
        {{P::proSP, P::proNotaBlu}, sitSP},
        {{P::proAssessorPublico}, sitAssessor},
    };
    return t;
}

// ---- batch result

void extrasLote(TNFSeG &g)
{
    // These fields land inside Prestador, after the registration. Providers other than the three
    // tested add nothing.
    if (g.Provedor == P::ProTecnos)
        g.campo(S("RazaoSocial"), 1, 115, g.RazaoSocial);
    if (g.Provedor == P::proISSDigital) {
        g.campo(S("Senha"), 6, 10, g.SenhaWeb);
        g.campo(S("FraseSecreta"), 6, 20, g.FraseSecreta);
    }
    if (g.Provedor == P::proAdm)
        g.Gera_ChaveAutorizacao();
}

void lotePadraoConsulta(TNFSeG &g)
{
    // Sigep's credentials stand before Prestador. They leave P4 as the prefix, which does no harm
    // because blocoPrestador sets its own.
    if (g.Provedor == P::proSigep)
        credenciaisSigep(g);
    blocoPrestador(g, extrasLote);
    protocolo(g);
}

void loteDSFConsulta(TNFSeG &g)
{
    cabecalhoDSF(g);
    g.campo(S("Versao"), 1, 5, g.VersaoXML);
    // CTA looks a batch up by its protocol, sent in the element the other two fill with the batch
    // number.
    g.campo(S("NumeroLote"), 1, 14, g.Provedor == P::proCTA ? g.Protocolo : g.NumeroLote);
    g.grupo(S("/Cabecalho"));
}

void prestadorAgiliConsulta(TNFSeG &g)
{
    // Unlike prestadorAgili, the group and the key are written in every version, not only at
    // ve100.
    g.grupo(S("IdentificacaoPrestador"));
    g.campo(S("ChaveDigital"), 1, 32, g.ChaveAcessoPrefeitura);
    g.Gera_CPFCNPJ(g.CNPJ(), true, false);
    g.campo(S("InscricaoMunicipal"), 1, 15, g.IM);
    g.grupo(S("/IdentificacaoPrestador"));
}

void versaoAgili(TNFSeG &g)
{
    if (g.VersaoNFSe == TVersaoNFSe::ve100)
        g.campo(S("Versao"), 4, 4, S("1.00"));
}

void loteAgiliConsulta(TNFSeG &g)
{
    prestadorAgiliConsulta(g);
    protocolo(g);
    versaoAgili(g);
}

void loteSPConsulta(TNFSeG &g)
{
    cabecalhoSP(g, [](TNFSeG &x) { x.campo(S("NumeroLote"), 1, 14, x.NumeroLote); });
}

void loteSMARAPD(TNFSeG &g) { g.texto(S("<recibo><codrecibo>") + g.Protocolo + S("</codrecibo></recibo>")); }

void loteIPM(TNFSeG &g)
{
    g.grupo(S("nfse"));
    g.grupo(S("pesquisa"));
    // Only the protocol is used for the search; the other three criteria are sent empty.
    g.campo(S("codigo_autenticidade"), 1, 16, g.Protocolo, 0);
    g.campo(S("numero"), 0, 9, QString());
    g.campo(S("serie"), 0, 1, QString());
    g.campo(S("cadastro"), 0, 9, QString());
    g.grupo(S("/pesquisa"));
    g.grupo(S("/nfse"));
}

void loteGeisWebConsulta(TNFSeG &g)
{
    g.campo(S("CnpjCpf"), 1, 15, g.CNPJ());
    g.grupo(S("Consulta"));
    g.campo(S("CnpjCpfPrestador"), 1, 15, g.CNPJ());
    g.campo(S("NumeroLote"), 1, 15, g.NumeroLote);
    g.grupo(S("/Consulta"));
}

// Keeps Infisc away from the fallback: without its row in the table the standard issuer and
// protocol would be written.
void vazio(TNFSeG &) {}

void consultaURL(TNFSeG &g)
{
    blocoPrestador(g, nullptr, true);
    g.prefixo(g.Prefixo3);
    // Numero and the tax code come after the closed Prestador, with P3.
    g.campo(S("Numero"), 1, 15, g.NumeroNFSe);
    g.campo(S("CodigoTributacaoMunicipio"), 1, 20, g.CodigoTribMun, 0);
}

const TabelaFormas &formasLote()
{
    static const TabelaFormas t{
        {{P::proIssDSF, P::proCTA, P::proSiat}, loteDSFConsulta},
        {{P::proEquiplano}, loteEquiplanoConsulta},
        {{P::proAgili, P::proAgiliv2}, loteAgiliConsulta},
        {{P::proEL}, protocoloEL},
        {{P::proInfisc, P::proInfiscv11}, vazio},
        {{P::proNFSeBrasil}, protocoloPuro},
        {{P::proCONAM}, sitCONAMLote},
        {{P::proSP, P::proNotaBlu}, loteSPConsulta},
        {{P::proSMARAPD}, loteSMARAPD},
        {{P::proIPM}, loteIPM},
        {{P::proAssessorPublico}, sitAssessor},
        {{P::proGeisWeb}, loteGeisWebConsulta},
    };
    return t;
}

} // namespace

QString TNFSeG::Gera_DadosMsgConsSitLote()
{
    return gerarCorpo(!provedores::SemConsultaSituacao().contem(Provedor), formasSituacao().rotina(Provedor, sitPadrao));
}

QString TNFSeG::Gera_DadosMsgConsLote()
{
    // Siam belongs to the set but still has this one operation, so it is tested first.
    const bool oferecido = Provedor == P::proSiam || !provedores::SemRequisicoesDeNota().contem(Provedor);
    return gerarCorpo(oferecido, formasLote().rotina(Provedor, lotePadraoConsulta));
}

QString TNFSeG::Gera_DadosMsgConsURLNFSe()
{
    // Shares the availability set of the situation request, but has no table: every provider
    // offered gets the same form.
    return gerarCorpo(!provedores::SemConsultaSituacao().contem(Provedor), consultaURL);
}

} // namespace quelvar::nfse
