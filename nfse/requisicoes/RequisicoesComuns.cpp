/*
 * Writes the request blocks that cancellations and consultations have in common, such as issuer
 * groups, headers, logins and batches. All of them append to the TNFSeG they receive and take
 * their values from its fields. The current prefix is shared state: some routines set it and leave
 * it changed, others use whatever the caller chose, so the order of calls decides how the
 * following tags are written.
 */
#include "nfse/requisicoes/RequisicoesComuns.h"

namespace quelvar::nfse {

using P = TnfseProvedor;

namespace {
QString S(const char *t) { return QString::fromLatin1(t); }
} // namespace

void listaRps(TNFSeG &g)
{
    // The tags carry P4 in the text itself, so the current prefix is neither used nor changed.
    g.texto(QLatin1Char('<') + g.Prefixo4 + S("ListaRps>") + g.Notas + S("</") + g.Prefixo4 + S("ListaRps>"));
}

void credenciaisSigep(TNFSeG &g)
{
    g.prefixo(g.Prefixo4);
    g.grupo(S("credenciais"));
    g.campo(S("usuario"), 1, 15, g.UserWeb);
    g.campo(S("senha"), 1, 5, g.SenhaWeb);
    g.campo(S("chavePrivada"), 1, 1, g.ChaveAcessoPrefeitura);
    g.grupo(S("/credenciais"));
}

void cabecalhoDSF(TNFSeG &g)
{
    g.prefixo(QString());
    g.grupo(S("Cabecalho"));
    // CTA alone identifies itself with a token, placed ahead of the city code.
    if (g.Provedor == P::proCTA)
        g.campo(S("TokenEnvio"), 32, 32, g.ChaveAcessoPrefeitura);
    g.campo(S("CodCidade"), 4, 4, g.siafi());
    g.campo(S("CPFCNPJRemetente"), 11, 14, g.CNPJ());
}

void chamadaAssessor(TNFSeG &g, const char *operacao, const QString &webxml)
{
    g.prefixo(QString());
    g.grupo(S("Nfse.Execute xmlns=\"nfse\""));
    g.campo(S("Operacao"), 1, 1, S(operacao));
    g.campo(S("Usuario"), 1, 1, g.UserWeb);
    g.campo(S("Senha"), 1, 1, g.SenhaWeb);
    g.campo(S("Webxml"), 1, 1, webxml);
    g.grupo(S("/Nfse.Execute"));
}

void prestadorEquiplano(TNFSeG &g)
{
    g.prefixo(QString());
    g.grupo(S("prestador"));
    g.campo(S("nrInscricaoMunicipal"), 1, 15, g.IM);
    g.campo(S("cnpj"), 14, 14, g.CNPJ());
    // The entity number is looked up from the municipality code, so CodMunicipio must be set
    // before this runs.
    g.campo(S("idEntidade"), 1, 3, TNFSeG::CodigoEntidadeMunicipio(g.CodMunicipio));
    g.grupo(S("/prestador"));
}

void fecharCabecalhoComLote(TNFSeG &g)
{
    g.grupo(S("/Cabecalho"));
    // Lote is a sibling of Cabecalho, so the header has to be closed first.
    g.texto(S("<Lote") + g.aIdentificador() + S(">") + g.Notas + S("</Lote>"));
}

void cabecalhoDSFComLote(TNFSeG &g, qint16 maxTransacao)
{
    cabecalhoDSF(g);
    // These two fields must come before the last call, which closes the header they belong to.
    g.campo(S("transacao"), 1, maxTransacao, g.simNao(g.Transacao));
    g.campo(S("Versao"), 1, 5, g.VersaoXML);
    fecharCabecalhoComLote(g);
}

void prestadorAgili(TNFSeG &g)
{
    const bool v1 = g.VersaoNFSe == TVersaoNFSe::ve100;
    // The same flag guards the opening and the closing of the group, so the tags stay paired. At
    // ve100 the group and the key surround the document and registration; otherwise those two
    // stand alone.
    if (v1) {
        g.grupo(S("IdentificacaoPrestador"));
        g.campo(S("ChaveDigital"), 1, 32, g.ChaveAcessoPrefeitura);
    }
    g.Gera_CPFCNPJ(g.CNPJ(), true, false);
    g.campo(S("InscricaoMunicipal"), 1, 15, g.IM);
    if (v1)
        g.grupo(S("/IdentificacaoPrestador"));
}

void loteGovernaEm(TNFSeG &g, const QString &grupoP4)
{
    g.prefixo(g.Prefixo4);
    g.grupo(grupoP4);
    // The group has P4 and its fields P3, hence the switch back before the closing tag.
    g.prefixo(g.Prefixo3);
    g.campo(S("CodCadBic"), 1, 15, g.IM);
    // One municipality uses file version 4: code 3104007 gives 4, any other code gives 1.
    g.campo(S("VrsArq"), 1, 1, g.CodMunicipio == 3104007 ? S("4") : S("1"));
    g.campo(S("ChvAcs"), 30, 30, g.ChaveAcessoPrefeitura);
    g.texto(g.Notas);
    g.prefixo(g.Prefixo4);
    g.grupo(QLatin1Char('/') + grupoP4);
}

void camposLoteSimples(TNFSeG &g)
{
    g.prefixo(g.Prefixo4);
    g.campo(S("NumeroLote"), 1, 15, g.NumeroLote);
    g.campo(S("Cnpj"), 14, 14, g.CNPJ());
    g.campo(S("InscricaoMunicipal"), 1, 15, g.IM);
    g.campo(S("QuantidadeRps"), 1, 2, g.QtdeNotas, 1, tcInt);
    listaRps(g);
}

void cabecalhoSP(TNFSeG &g, void (*campos)(TNFSeG &))
{
    g.prefixo(QString());
    g.grupo(S("Cabecalho") + g.aVersao() + S(" xmlns=\"\""));
    g.grupo(S("CPFCNPJRemetente"));
    g.Gerador.wCampoCNPJCPF(QString(), QString(), g.CNPJ());
    g.grupo(S("/CPFCNPJRemetente"));
    // A null pointer is allowed and leaves the sender's document as the only content of the
    // header.
    if (campos)
        campos(g);
    g.grupo(S("/Cabecalho"));
}

void loginCONAM(TNFSeG &g)
{
    // Sets no prefix, so the caller must have cleared it or the tags will carry the last one used.
    g.grupo(S("Login"));
    g.bruto(S("CodigoUsuario"), g.UserWeb);
    g.bruto(S("CodigoContribuinte"), g.SenhaWeb);
    g.grupo(S("/Login"));
}

void camposWebFisco(TNFSeG &g)
{
    const QString tipo = S("xsi:type=\"xsd:string\"");
    g.campo(S("usuario"), 1, 6, g.UserWeb, 1, tcInt, tipo);
    g.campo(S("pass"), 1, 6, g.SenhaWeb, 1, tcInt, tipo);
    g.campo(S("prf"), 1, 18, g.CNPJPrefeitura(), 1, tcStr, tipo);
    g.campo(S("usr"), 1, 18, g.CNPJ(), 1, tcStr, tipo);
    // ctr takes the number of the note and tipo the cancellation code, despite their short names.
    g.campo(S("ctr"), 1, 8, g.NumeroNFSe, 1, tcStr, tipo);
    g.campo(S("tipo"), 1, 8, g.CodigoCanc, 1, tcStr, tipo);
}

} // namespace quelvar::nfse
