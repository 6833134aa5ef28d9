// The bodies of cancellation, substitution and EL's session requests.

#include "nfse/requisicoes/ConjuntosProvedores.h"
#include "nfse/requisicoes/RequisicoesComuns.h"
#include "nfse/requisicoes/TabelaFormas.h"

#include "dfe/util/FxTexto.h"

namespace quelvar::nfse {

using P = TnfseProvedor;

namespace {

QString S(const char *t) { return QString::fromLatin1(t); }
// Text joined by hand into a tag needs this escaping, or an ampersand or angle bracket in a
// password would break the XML.
QString E(const QString &v) { return EscaparValorXml(v); }

const QString kNameSpaceABRASF = S("http://www.abrasf.org.br/nfse.xsd");

// Fallback form for providers without a row in the table. It writes only what goes inside
// InfPedidoCancelamento; the elements around it come from envoltorio.
void cancPadrao(TNFSeG &g)
{
    const P p = g.Provedor;
    g.prefixo(g.Prefixo4);
    g.grupo(S("IdentificacaoNfse"));
    if (p == P::proCenti)
        g.campo(S("Id"), 1, 36, g.IdCanc);
    g.campo(S("Numero"), 1, 15, g.NumeroNFSe);
    // Decides whether the document number gets its wrapping group. At ve100 only 4R and Actcon
    // have it; from any other version on, every provider using this form does.
    const bool comGrupo = g.VersaoNFSe != TVersaoNFSe::ve100 || p == P::pro4R || p == P::proActcon;
    g.Gera_CPFCNPJ(g.CNPJ(), comGrupo, false);
    // For Betha, in both generations, an empty registration leaves the element out altogether.
    // Other providers still go through campo with the empty value.
    if (!((p == P::proBetha || p == P::proBethav2) && g.IM.isEmpty()))
        g.campo(S("InscricaoMunicipal"), 1, 15, g.IM);
    if (p != P::proSigep)
        g.campo(S("CodigoMunicipio"), 1, 7, g.CodMunicipio, 1, tcInt);
    if (p == P::proSigep || p == P::proCenti)
        g.campo(S("CodigoVerificacao"), 1, 9, g.CodVerificacaoRPS);
    g.grupo(S("/IdentificacaoNfse"));
    // Used as both size limits of the code: exactly two characters for Sigep, one for the rest.
    const qint16 tam = p == P::proSigep ? 2 : 1;
    g.campo(S("CodigoCancelamento"), tam, tam, g.CodigoCanc);
    // The reason goes out under three different names depending on the provider. A provider in
    // none of these branches sends the code alone, and MotivoCanc is ignored.
    if (p == P::proISSNet)
        g.campo(S("MotivoCancelamentoNfse"), 1, 255, g.MotivoCanc, 0);
    else if (p == P::proPublica || p == P::ProTecnos || p == P::proFriburgo || p == P::proModernizacaoPublica)
        g.campo(S("MotivoCancelamento"), 1, 255, g.MotivoCanc);
    else if (p == P::proSigep)
        g.campo(S("DescricaoCancelamento"), 15, 200, g.MotivoCanc, 0);
}

void cancGINFES(TNFSeG &g)
{
    // The prefix is switched three times because only the two fields inside Prestador carry P4. It
    // has to be empty again before the closing tag, which would otherwise not match the opening
    // one.
    g.prefixo(QString());
    g.grupo(S("Prestador"));
    g.prefixo(g.Prefixo4);
    g.campo(S("Cnpj"), 14, 14, g.CNPJ());
    g.campo(S("InscricaoMunicipal"), 1, 15, g.IM);
    g.prefixo(QString());
    g.grupo(S("/Prestador"));
    g.campo(S("NumeroNfse"), 1, 15, g.NumeroNFSe);
}

void cancDSF(TNFSeG &g)
{
    // The notes to cancel travel in g.Notas inside the batch, so NumeroNFSe and MotivoCanc are not
    // read on this path.
    cabecalhoDSFComLote(g, 5);
}

void cancEquiplano(TNFSeG &g)
{
    // This call also clears the prefix, which the two fields after it rely on.
    prestadorEquiplano(g);
    g.campo(S("nrNfse"), 1, 15, g.NumeroNFSe);
    g.campo(S("dsMotivoCancelamento"), 1, 255, g.MotivoCanc);
}

void cancCuritiba(TNFSeG &g)
{
    g.prefixo(QString());
    // InfPedidoCancelamento is written here because the Curitiba opening text stops at Pedido;
    // adding it there as well would nest it twice.
    g.grupo(S("InfPedidoCancelamento"));
    g.grupo(S("IdentificacaoNfse"));
    g.campo(S("Cnpj"), 14, 14, g.CNPJ());
    g.campo(S("InscricaoMunicipal"), 1, 15, g.IM);
    g.campo(S("Numero"), 1, 15, g.NumeroNFSe);
    g.grupo(S("/IdentificacaoNfse"));
    g.grupo(S("/InfPedidoCancelamento"));
}

void cancAgili(TNFSeG &g)
{
    const bool v1 = g.VersaoNFSe == TVersaoNFSe::ve100;
    g.prefixo(g.Prefixo4);
    g.grupo(S("IdentificacaoNfse"));
    g.campo(S("Numero"), 1, 15, g.NumeroNFSe);
    // The issuer block sets no prefix of its own, so it takes the P4 chosen above. At ve100 it
    // also adds a group and the digital key.
    prestadorAgili(g);
    g.grupo(S("/IdentificacaoNfse"));
    g.campo(S("CodigoCancelamento"), 1, 1, g.CodigoCanc);
    // The reason and the layout version exist only in ve100; in later versions the cancellation
    // code is the last field.
    if (v1) {
        g.campo(S("JustificativaCancelamento"), 1, 255, g.MotivoCanc);
        g.campo(S("Versao"), 4, 4, S("1.00"));
    }
}

void cancEL(TNFSeG &g)
{
    g.prefixo(QString());
    g.campo(S("identificacaoPrestador"), 11, 14, g.CNPJ());
    g.campo(S("numeroNfse"), 1, 15, g.NumeroNFSe);
}

void cancEgoverne(TNFSeG &g)
{
    // The prefix is a fixed literal here, so Prefixo3 and Prefixo4 have no effect on this form.
    g.prefixo(S("rgm:"));
    g.campo(S("ChaveAutenticacao"), 1, 36, g.ChaveAcessoPrefeitura);
    g.campo(S("Homologacao"), 4, 5, g.simNao(g.Transacao));
    g.campo(S("NumeroNota"), 1, 15, g.NumeroNFSe);
}

void cancInfisc(TNFSeG &g)
{
    g.prefixo(QString());
    g.campo(S("CNPJ"), 14, 14, g.CNPJ());
    // The note entries come ready-made in g.Notas and are appended after the sender's CNPJ.
    g.texto(g.Notas);
}

// The whole content is the RPS number; the NFS-e number is not used.
void cancNFSeBrasil(TNFSeG &g) { g.texto(g.NumeroRps); }

void cancCONAM(TNFSeG &g)
{
    g.prefixo(QString());
    g.Gerador.Opcoes.DecimalChar = QLatin1Char('.');
    // The namespace is passed as part of the group name, so the closing call further down must
    // repeat the bare name without it.
    g.grupo(S("Sdt_cancelanfe xmlns=\"NFe\""));
    g.grupo(S("Login"));
    g.campo(S("CodigoUsuario"), 1, 36, g.UserWeb);
    g.campo(S("CodigoContribuinte"), 1, 36, g.SenhaWeb);
    g.grupo(S("/Login"));
    g.grupo(S("Nota"));
    g.campo(S("SerieNota"), 1, 36, g.SerieNFSe);
    g.campo(S("NumeroNota"), 1, 36, g.NumeroNFSe);
    g.campo(S("SerieRPS"), 1, 36, g.SerieRps);
    g.campo(S("NumeroRps"), 1, 36, g.NumeroRps);
    // Converted to text here with at most 15 significant digits and a point as separator whatever
    // the locale. Trailing zeros disappear: 1234.50 becomes 1234.5 and 1250.00 becomes 1250.
    g.campo(S("ValorNota"), 1, 36, QString::number(g.ValorNota.toDouble(), 'g', 15));
    g.campo(S("MotivoCancelamento"), 1, 36, g.MotivoCanc);
    g.campo(S("PodeCancelarGuia"), 1, 1, S("S"));
    g.grupo(S("/Nota"));
    g.grupo(S("/Sdt_cancelanfe"));
}

// Same layout as a Governa batch under another group name, with the entries taken from g.Notas.
void cancGoverna(TNFSeG &g) { loteGovernaEm(g, S("LoteCancelamento")); }

void cancSP(TNFSeG &g)
{
    // The lambda must stay free of captures, since cabecalhoSP takes a plain function pointer;
    // that is why it works on its own parameter x and not on g.
    cabecalhoSP(g, [](TNFSeG &x) { x.campo(S("transacao"), 1, 5, x.simNao(x.Transacao), 0); });
    g.grupo(S("Detalhe xmlns=\"\""));
    g.grupo(S("ChaveNFe"));
    g.campo(S("InscricaoPrestador"), 1, 11, g.IM);
    g.campo(S("NumeroNFe"), 1, 12, g.NumeroNFSe);
    g.grupo(S("/ChaveNFe"));
    // The signature is only copied from AssinaturaCan, so it must have been computed before the
    // body is generated.
    g.campo(S("AssinaturaCancelamento"), 1, 2000, g.AssinaturaCan);
    g.grupo(S("/Detalhe"));
}

void cancSMARAPD(TNFSeG &g)
{
    g.prefixo(QString());
    g.grupo(S("nfd"));
    g.bruto(S("inscricaomunicipalemissor"), g.IM);
    g.bruto(S("numeronf"), g.NumeroNFSe);
    g.bruto(S("motivocancelamento"), g.MotivoCanc);
    // The date is the current day of the machine's clock, written like 05/03/2024, so the same
    // cancellation generated a day later gives a different body.
    g.bruto(S("datacancelamento"), QDate::currentDate().toString(S("dd/MM/yyyy")));
    g.grupo(S("/nfd"));
}

void cancIPM(TNFSeG &g)
{
    g.prefixo(QString());
    g.grupo(S("solicitacao_cancelamento"));
    g.grupo(S("prestador"));
    g.campo(S("cpfcnpj"), 1, 15, g.CNPJ());
    g.campo(S("cidade"), 1, 4, g.siafi());
    g.grupo(S("/prestador"));
    g.grupo(S("documentos"));
    g.grupo(S("nfse"));
    g.campo(S("numero"), 1, 15, g.NumeroNFSe);
    g.campo(S("serie"), 1, 1, g.SerieNFSe);
    g.campo(S("observacao"), 1, 1, g.MotivoCanc);
    g.grupo(S("/nfse"));
    g.grupo(S("/documentos"));
    g.grupo(S("/solicitacao_cancelamento"));
}

void cancGiap(TNFSeG &g)
{
    g.prefixo(QString());
    g.grupo(S("cancelaNota"));
    g.bruto(S("numeroNota"), g.NumeroNFSe);
    g.bruto(S("codigoMotivo"), g.CodigoCanc);
    g.grupo(S("/cancelaNota"));
}

void cancAssessor(TNFSeG &g)
{
    // Operation 2 is the cancellation; the batch consultations use 3. The note is located by
    // registration, batch and sequence, so NumeroLote must be filled as well as NumeroNFSe.
    chamadaAssessor(g, "2", S("<NFSE><IDENTIFICACAO><INSCRICAO>") + g.IM + S("</INSCRICAO><LOTE>") + g.NumeroLote
        + S("</LOTE><SEQUENCIA>") + g.NumeroNFSe + S("</SEQUENCIA></IDENTIFICACAO></NFSE>"));
}

// Nothing is built here: the complete request must already be in g.Notas.
void cancSigIss(TNFSeG &g) { g.texto(g.Notas); }

void cancWebFisco(TNFSeG &g)
{
    camposWebFisco(g);
    // The shared fields already carry the note number and the cancellation code, so only the
    // reason is left to add, with the same type attribute.
    g.campo(S("obs"), 1, 100, g.MotivoCanc, 1, tcStr, S("xsi:type=\"xsd:string\""));
}

void cancGeisWeb(TNFSeG &g)
{
    g.campo(S("CnpjCpf"), 1, 15, g.CNPJ());
    g.grupo(S("Cancela"));
    // The same CNPJ goes out twice, once as the sender of the request and once as the issuer of
    // the note.
    g.campo(S("CnpjCpfPrestador"), 1, 15, g.CNPJ());
    g.campo(S("NumeroNfse"), 1, 15, g.NumeroNFSe);
    g.grupo(S("/Cancela"));
}

void cancAdm(TNFSeG &g)
{
    // The empty prefix matches the opening and closing texts of this provider, which are written
    // without one too.
    g.prefixo(QString());
    g.grupo(S("IdentificacaoNfse"));
    g.campo(S("Numero"), 1, 15, g.NumeroNFSe);
    g.Gera_CPFCNPJ(g.CNPJ(), true, false);
    g.campo(S("InscricaoMunicipal"), 1, 15, g.IM);
    g.Gera_ChaveAutorizacao();
    g.grupo(S("/IdentificacaoNfse"));
}

const TabelaFormas &formasCancelamento()
{
    // Maps providers to the routine that writes their fields; cancelamento supplies cancPadrao for
    // those not listed. A new row has to agree with envoltorio: either the provider joins
    // CancelamentoSemAbertura and its routine writes the outer elements, or the routine writes
    // only what fits between the opening and closing texts.
    static const TabelaFormas t{
        {{P::proGINFES}, cancGINFES},
        {{P::proIssDSF, P::proCTA, P::proSiat}, cancDSF},
        {{P::proEquiplano}, cancEquiplano},
        {{P::proIssCuritiba}, cancCuritiba},
        {{P::proAgili, P::proAgiliv2}, cancAgili},
        {{P::proEL}, cancEL},
        {{P::proEgoverneISS}, cancEgoverne},
        {{P::proInfisc, P::proInfiscv11}, cancInfisc},
        {{P::proNFSeBrasil}, cancNFSeBrasil},
        {{P::proCONAM}, cancCONAM},
        {{P::proGoverna}, cancGoverna},
        {{P::proSP, P::proNotaBlu}, cancSP},
        {{P::proSMARAPD}, cancSMARAPD},
        {{P::proIPM}, cancIPM},
        {{P::proGiap}, cancGiap},
        {{P::proAssessorPublico}, cancAssessor},
        {{P::proSigIss}, cancSigIss},
        {{P::proWebFisco}, cancWebFisco},
        {{P::proGeisWeb}, cancGeisWeb},
        {{P::proAdm}, cancAdm},
    };
    return t;
}

// Two halves that must balance: each element left open by abertura has to be closed by fechamento,
// in reverse order. Both empty means the form stands alone.
struct Envoltorio {
    QString abertura, fechamento;
};

// The prefix is expected with its colon, as it is joined directly to the name. Only the value is
// escaped.
QString elemento(const QString &prefixo, const QString &nome, const QString &valor)
{
    return S("<") + prefixo + nome + S(">") + E(valor) + S("</") + prefixo + nome + S(">");
}

// The opening and closing texts around the elements; values inside are escaped.
Envoltorio envoltorio(const TNFSeG &g)
{
    const P p = g.Provedor;
    const QString &p3 = g.Prefixo3, &p4 = g.Prefixo4;
    // The standard nesting is Pedido with P3 outside and InfPedidoCancelamento with P4 inside. The
    // identifier attribute belongs to the inner element, and padraoFecha closes the two in
    // reverse.
    const QString inf = S("<") + p4 + S("InfPedidoCancelamento") + g.aIdentificadorCanc() + S(">");
    const QString padraoAbre = S("<") + p3 + S("Pedido>") + inf;
    const QString padraoFecha = S("</") + p4 + S("InfPedidoCancelamento></") + p3 + S("Pedido>");
    // Tested before the switch, so a case added below for a member of this set would never be
    // reached.
    if (provedores::CancelamentoSemAbertura().contem(p))
        return {};
    switch (p) {
    case P::proWebISSv2:
    case P::proRecife:
    case P::proSimplISS:
    case P::proRJ:
        // Only the opening differs from the standard, by the namespace text put into the Pedido
        // tag; the closing tag needs no attributes and stays the same.
        return {S("<") + p3 + S("Pedido") + g.NameSpaceDad + S(">") + inf, padraoFecha};
    case P::proIssCuritiba:
        return {S("<") + p3 + S("Pedido>"), S("</") + p3 + S("Pedido>")};
    case P::proFiorilli:
    case P::ProTecnos:
    case P::proDeISS:
        return {S("<") + p3 + S("Pedido><") + p4 + S("InfPedidoCancelamento ") + g.aIdentificadorCanc()
                    + S(" xmlns=\"") + kNameSpaceABRASF + S("\">"),
                padraoFecha};
    case P::proAgili:
    case P::proAgiliv2:
        // A single element surrounds the fields, without InfPedidoCancelamento and therefore
        // without the identifier attribute.
        return {S("<") + p3 + S("PedidoCancelamento>"), S("</") + p3 + S("PedidoCancelamento>")};
    case P::proSpeedGov:
        // Pedido loses its prefix while the inner element keeps P4, so the standard closing text
        // cannot be used here.
        return {S("<Pedido>") + inf, S("</") + p4 + S("InfPedidoCancelamento></Pedido>")};
    case P::proSigep:
        // The credentials are opened and closed entirely within the opening text, which places
        // them before Pedido and not inside it. They are joined as strings because this function
        // only returns text and must not write to g.
        return {S("<") + p4 + S("credenciais>") + elemento(p4, S("usuario"), g.UserWeb)
                    + elemento(p4, S("senha"), g.SenhaWeb) + elemento(p4, S("chavePrivada"), g.ChaveAcessoPrefeitura)
                    + S("</") + p4 + S("credenciais>") + padraoAbre,
                padraoFecha};
    case P::proElotech:
        // The requester block is also complete before Pedido starts, so the closing text remains
        // the standard one.
        return {S("<") + p4 + S("IdentificacaoRequerente><") + p4 + S("CpfCnpj>") + elemento(p4, S("Cnpj"), g.CNPJ())
                    + S("</") + p4 + S("CpfCnpj>") + elemento(p4, S("InscricaoMunicipal"), g.IM)
                    + elemento(p4, S("Senha"), g.SenhaWeb) + elemento(p4, S("Homologa"), g.simNao(g.Transacao))
                    + S("</") + p4 + S("IdentificacaoRequerente>") + padraoAbre,
                padraoFecha};
    case P::proAdm:
        return {S("<Pedido><InfPedidoCancelamento") + g.aIdentificadorCanc() + S(">"),
                S("</InfPedidoCancelamento></Pedido>")};
    default:
        return {padraoAbre, padraoFecha};
    }
}

void cancelamento(TNFSeG &g)
{
    // Both texts are made before the form runs and spell out their own prefixes, so the prefix
    // changes a form leaves behind cannot affect the closing tags.
    const Envoltorio env = envoltorio(g);
    g.texto(env.abertura);
    formasCancelamento().rotina(g.Provedor, cancPadrao)(g);
    g.texto(env.fechamento);
}

void sessaoEL(TNFSeG &g, const QString &grupo, FormaRequisicao campos)
{
    // The group takes P3 and its fields P4. P3 is set again before the closing tag so that it
    // matches the opening one, whatever the field routine did to the prefix.
    g.prefixo(g.Prefixo3);
    g.grupo(grupo);
    g.prefixo(g.Prefixo4);
    campos(g);
    g.prefixo(g.Prefixo3);
    g.grupo(QLatin1Char('/') + grupo);
}

} // namespace

QString TNFSeG::Gera_DadosMsgCancelarNFSe()
{
    return gerarCorpo(!provedores::SemRequisicoesDeNota().contem(Provedor), cancelamento);
}

QString TNFSeG::Gera_DadosMsgSubstituirNFSe()
{
    // Runs the same routine as the cancellation. proNenhum belongs to the set as well, so both
    // operations are offered to the same providers.
    return gerarCorpo(Provedor != P::proNenhum && !provedores::SemRequisicoesDeNota().contem(Provedor), cancelamento);
}

QString TNFSeG::Gera_DadosMsgAbrirSessao()
{
    // Only EL works with sessions; the condition is false for every other provider.
    return gerarCorpo(Provedor == P::proEL, [](TNFSeG &g) {
        sessaoEL(g, S("autenticarContribuinte"), [](TNFSeG &x) {
            x.campo(S("identificacaoPrestador"), 14, 14, x.CNPJ());
            x.campo(S("senha"), 1, 14, x.SenhaWeb);
        });
    });
}

QString TNFSeG::Gera_DadosMsgFecharSessao()
{
    return gerarCorpo(Provedor == P::proEL, [](TNFSeG &g) {
        // HashIdent must already hold the session identifier, because nothing here obtains it.
        sessaoEL(g, S("finalizarSessao"), [](TNFSeG &x) { x.campo(S("hashIdentificador"), 1, 40, x.HashIdent); });
    });
}

} // namespace quelvar::nfse
