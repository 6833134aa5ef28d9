// The bodies of the requests that carry RPS: batch, synchronous batch and NFS-e generation.

#include "nfse/requisicoes/ConjuntosProvedores.h"
#include "nfse/requisicoes/RequisicoesComuns.h"
#include "nfse/requisicoes/TabelaFormas.h"

namespace quelvar::nfse {

using P = TnfseProvedor;

namespace {

QString S(const char *t) { return QString::fromLatin1(t); }

// Fallback for the providers that formasLote does not list, used by both the batch and the
// synchronous send. Whatever comes before LoteRps must be written first, then the batch header,
// the list of RPS and the closing tag under the prefix that opened the group.
void lotePadrao(TNFSeG &g)
{
    const P p = g.Provedor;
    if (p == P::proSigep)
        credenciaisSigep(g);
    // Elotech wants the requester and its password in a block of their own, ahead of the batch and
    // outside it.
    if (p == P::proElotech) {
        g.prefixo(g.Prefixo4);
        g.grupo(S("IdentificacaoRequerente"));
        g.Gera_CPFCNPJ(g.CNPJ(), true, false);
        g.campo(S("InscricaoMunicipal"), 1, 15, g.IM);
        g.campo(S("Senha"), 1, 5, g.SenhaWeb);
        g.campo(S("Homologa"), 1, 1, g.simNao(g.Transacao), 0);
        g.grupo(S("/IdentificacaoRequerente"));
    }
    g.prefixo(g.Prefixo3);
    // Coplan and SIAPNet take the version before the identifier and no namespace. The attribute
    // texts bring their own leading space, or are empty when they do not apply, so they can be
    // joined without separators.
    if (p == P::proCoplan || p == P::proSIAPNet)
        g.grupo(S("LoteRps") + g.aVersao() + g.aIdentificador());
    else
        g.grupo(S("LoteRps") + g.aIdentificador() + g.aVersao() + g.aNameSpace());
    g.prefixo(g.Prefixo4);
    g.campo(S("NumeroLote"), 1, 15, g.NumeroLote);
    // Actcon is not an exception here as it is in the consultations: in version 1.00 only ISSNet
    // gets the group. The last argument makes the group for SiapSistemas be called Cnpj instead of
    // CpfCnpj, and it counts only when a group is written at all.
    const bool comGrupo = g.VersaoNFSe != TVersaoNFSe::ve100 || p == P::proISSNet;
    g.Gera_CPFCNPJ(g.CNPJ(), comGrupo, p == P::proSiapSistemas);
    if (!(p == P::proBetha && g.IM.isEmpty()))
        g.campo(S("InscricaoMunicipal"), 1, 15, g.IM);
    // For Adm the three authorization fields come before the quantity and Resposta after it, so
    // the quantity is written in both branches to keep each sequence.
    if (p == P::proAdm) {
        g.Gera_ChaveAutorizacao();
        g.campo(S("QuantidadeRps"), 1, 2, g.QtdeNotas, 1, tcInt);
        g.campo(S("Resposta"), 1, 1, g.Resposta, 1, tcInt);
    } else {
        g.campo(S("QuantidadeRps"), 1, 2, g.QtdeNotas, 1, tcInt);
    }
    listaRps(g);
    g.prefixo(g.Prefixo3);
    g.grupo(S("/LoteRps"));
}

// The totals, the count and the period are taken as the caller left them; nothing is added up from
// Notas. The header that cabecalhoDSF begins is completed by fecharCabecalhoComLote, so new header
// fields must go before that call.
void loteDSF(TNFSeG &g)
{
    cabecalhoDSF(g);
    g.campo(S("RazaoSocialRemetente"), 1, 14, g.RazaoSocial);
    g.campo(S("transacao"), 1, 14, g.simNao(g.Transacao));
    g.campo(S("dtInicio"), 10, 10, g.DataInicial.date(), 1, tcDat);
    g.campo(S("dtFim"), 10, 10, g.DataFinal.date(), 1, tcDat);
    g.campo(S("QtdRPS"), 1, 14, g.QtdeNotas, 1, tcInt);
    g.campo(S("ValorTotalServicos"), 1, 14, QVariant::fromValue(g.ValorTotalServicos), 1, tcDe2);
    g.campo(S("ValorTotalDeducoes"), 1, 14, QVariant::fromValue(g.ValorTotalDeducoes), 1, tcDe2);
    g.campo(S("Versao"), 1, 5, g.VersaoXML);
    g.campo(S("MetodoEnvio"), 2, 2, S("WS"));
    fecharCabecalhoComLote(g);
}

void loteEquiplano(TNFSeG &g)
{
    g.prefixo(QString());
    g.grupo(S("lote"));
    g.campo(S("nrLote"), 1, 15, g.NumeroLote);
    g.campo(S("qtRps"), 1, 14, g.QtdeNotas, 1, tcInt);
    g.campo(S("nrVersaoXml"), 1, 5, g.VersaoXML);
    g.grupo(S("prestador"));
    g.campo(S("nrCnpj"), 14, 14, g.CNPJ());
    g.campo(S("nrInscricaoMunicipal"), 1, 15, g.IM);
    // Sent as 1 for an opting provider and 2 for any other value.
    g.campo(S("isOptanteSimplesNacional"), 1, 1, g.OptanteSimples == TnfseSimNao::snSim ? S("1") : S("2"));
    // The entity code comes from a fixed list by municipality, for example 51 for 4104451. A
    // municipality outside the list gives an empty value.
    g.campo(S("idEntidade"), 1, 3, TNFSeG::CodigoEntidadeMunicipio(g.CodMunicipio));
    g.grupo(S("/prestador"));
    g.texto(S("<listaRps>") + g.Notas + S("</listaRps>"));
    g.grupo(S("/lote"));
}

// The version 1.00 fields go outside LoteRps, one before and one after it. UnidadeGestora is
// written before a prefix is chosen, so it takes the one the generator already had.
void loteAgili(TNFSeG &g)
{
    const bool v1 = g.VersaoNFSe == TVersaoNFSe::ve100;
    if (v1)
        g.campo(S("UnidadeGestora"), 14, 14, g.CNPJPrefeitura());
    g.prefixo(g.Prefixo3);
    g.grupo(S("LoteRps"));
    g.prefixo(g.Prefixo4);
    g.campo(S("NumeroLote"), 1, 15, g.NumeroLote);
    prestadorAgili(g);
    g.campo(S("QuantidadeRps"), 1, 2, g.QtdeNotas, 1, tcInt);
    listaRps(g);
    g.prefixo(g.Prefixo3);
    g.grupo(S("/LoteRps"));
    if (v1)
        g.campo(S("Versao"), 4, 4, S("1.00"));
}

void loteEL(TNFSeG &g)
{
    g.prefixo(QString());
    g.grupo(S("LoteRps") + g.aNameSpace());
    // IdLote has just been worked out by Gera_Identificadores from the RPS number and series, not
    // from the batch number.
    g.campo(S("Id"), 13, 32, g.IdLote);
    g.campo(S("NumeroLote"), 1, 14, g.NumeroLote);
    g.campo(S("QuantidadeRps"), 1, 2, g.QtdeNotas, 1, tcInt);
    g.grupo(S("IdentificacaoPrestador"));
    g.campo(S("CpfCnpj"), 11, 14, g.CNPJ());
    // The document holds digits only, so its length tells the kind: 14 digits give 2, any other
    // length gives 1.
    g.campo(S("IndicacaoCpfCnpj"), 1, 1, g.CNPJ().size() == 14 ? S("2") : S("1"));
    g.campo(S("InscricaoMunicipal"), 1, 15, g.IM);
    g.grupo(S("/IdentificacaoPrestador"));
    g.texto(S("<ListaRps>") + g.Notas + S("</ListaRps>"));
    g.grupo(S("/LoteRps"));
}

void loteInfisc(TNFSeG &g)
{
    g.prefixo(g.Prefixo3);
    g.grupo(S("envioLote versao=\"1.0\""));
    g.campo(S("CNPJ"), 1, 14, g.CNPJ());
    // Read from the machine's local clock when the body is built, so building the same batch twice
    // gives different texts.
    g.campo(S("dhTrans"), 1, 19, QDateTime::currentDateTime().toString(S("yyyy-MM-dd hh:mm:ss")));
    g.texto(g.Notas);
    g.grupo(S("/envioLote"));
}

// The municipality code is a hand-written attribute; the version and identifier texts can follow
// its closing quote directly because each starts with a space.
void loteNFSeBrasil(TNFSeG &g)
{
    g.prefixo(g.Prefixo3);
    g.grupo(S("LoteRps codMunicipio=\"") + QString::number(g.CodMunicipio) + S("\"") + g.aVersao()
            + g.aIdentificador());
    camposLoteSimples(g);
    g.prefixo(g.Prefixo3);
    g.grupo(S("/LoteRps"));
}

// Turns the ISS enforceability into CONAM's TipoTrib. Both kinds of suspension share 3, and what
// is not listed falls to 2. Zero, for fixed ISS, is not a code to send: loteCONAM takes it as the
// sign to leave the field out.
int tipoTributacaoCONAM(TnfseExigibilidadeISS e)
{
    using E = TnfseExigibilidadeISS;
    switch (e) {
    case E::exiExigivel: return 1;
    case E::exiExportacao: return 5;
    case E::exiSuspensaDecisaoJudicial:
    case E::exiSuspensaProcessoAdministrativo: return 3;
    case E::exiISSFixo: return 0;
    default: return 2;
    }
}

// The body has three parts in fixed order: identification and period, the notes inside Reg20, and
// the totals inside Reg90. The decimal comma has to be set before the first amount, since each
// field is formatted as it is written.
void loteCONAM(TNFSeG &g)
{
    g.Gerador.Opcoes.DecimalChar = QLatin1Char(',');
    g.prefixo(QString());
    g.grupo(S("Sdt_processarpsin xmlns=\"NFe\""));
    loginCONAM(g);
    g.grupo(S("SDTRPS"));
    // Year and month come from the start of the period: a batch starting on 1 March 2024 gives Ano
    // 2024, Mes 03 and DTIni 01/03/2024. DataFinal affects only DTFin.
    g.campo(S("Ano"), 1, 4, g.DataInicial.toString(S("yyyy")), 0);
    g.campo(S("Mes"), 1, 2, g.DataInicial.toString(S("MM")), 0);
    g.campo(S("CPFCNPJ"), 1, 14, g.CNPJ(), 0);
    g.campo(S("DTIni"), 1, 10, g.DataInicial.toString(S("dd/MM/yyyy")), 0);
    g.campo(S("DTFin"), 1, 10, g.DataFinal.toString(S("dd/MM/yyyy")), 0);
    // Only a provider explicitly outside the Simples regime has its code chosen by enforceability.
    // Any other value of the option sends the fixed 4, along with the date of joining and the
    // rate, which the caller must then have filled in.
    if (g.OptanteSimples == TnfseSimNao::snNao) {
        const int tipo = tipoTributacaoCONAM(g.ExigibilidadeISS);
        if (tipo != 0)
            g.campo(S("TipoTrib"), 1, 1, tipo, 1, tcInt);
    } else {
        g.campo(S("TipoTrib"), 1, 1, 4, 1, tcInt);
        g.campo(S("DtAdeSN"), 1, 10, g.DataOptanteSimples.toString(S("dd/MM/yyyy")));
        g.campo(S("AlqIssSN_IP"), 1, 6, QVariant::fromValue(g.AliquotaSN), 1, tcDe2);
    }
    g.campo(S("Versao"), 1, 4, S("2.00"));
    g.grupo(S("Reg20"));
    g.texto(g.Notas);
    g.grupo(S("/Reg20"));
    // The totals are copied from the object's fields and not computed from Notas, so the caller
    // must keep them in step with the notes sent in Reg20.
    g.grupo(S("Reg90"));
    g.campo(S("QtdRegNormal"), 1, 5, g.QtdeNotas, 1, tcInt);
    g.campo(S("ValorNFS"), 1, 16, QVariant::fromValue(g.ValorTotalServicos), 0, tcDe2);
    g.campo(S("ValorISS"), 1, 16, QVariant::fromValue(g.ValorIss), 0, tcDe2);
    g.campo(S("ValorDed"), 1, 16, QVariant::fromValue(g.ValorTotalDeducoes), 0, tcDe2);
    g.campo(S("ValorIssRetTom"), 1, 16, QVariant::fromValue(g.ValorIssRetido), 0, tcDe2);
    g.campo(S("ValorTributos"), 1, 16, QVariant::fromValue(g.ValorTotalTributos), 0, tcDe2);
    g.campo(S("QtdReg30"), 1, 5, g.QtdTributos, 1, tcInt);
    g.grupo(S("/Reg90"));
    g.grupo(S("/SDTRPS"));
    g.grupo(S("/Sdt_processarpsin"));
}

void loteGoverna(TNFSeG &g) { loteGovernaEm(g, S("LoteRps")); }

// Suppression of decimals must cover both the totals in the header and the notes. The callback
// lets cabecalhoSP place the batch fields inside its own header; the consultations pass null there
// because they have none to add.
void loteSP(TNFSeG &g)
{
    g.Gerador.Opcoes.SuprimirDecimais = true;
    cabecalhoSP(g, [](TNFSeG &x) {
        x.campo(S("transacao"), 1, 5, x.simNao(x.Transacao), 0);
        x.campo(S("dtInicio"), 10, 10, x.DataInicial.date(), 1, tcDat);
        x.campo(S("dtFim"), 10, 10, x.DataFinal.date(), 1, tcDat);
        x.campo(S("QtdRPS"), 1, 14, x.QtdeNotas, 1, tcInt);
        x.campo(S("ValorTotalServicos"), 1, 15, QVariant::fromValue(x.ValorTotalServicos), 1, tcDe2);
        x.campo(S("ValorTotalDeducoes"), 1, 15, QVariant::fromValue(x.ValorTotalDeducoes), 1, tcDe2);
    });
    g.texto(g.Notas);
    // Put back to false, not to an earlier value, so that later bodies from the same generator
    // keep their decimals.
    g.Gerador.Opcoes.SuprimirDecimais = false;
}

void somenteNotas(TNFSeG &g) { g.texto(g.Notas); }

// Batch with the provider in a Prestador group. Putting the version first also drops the
// namespace, as the two forms of the opening tag differ in both. An optional registration is
// written with zero minimum occurrences instead of one.
void lotePrestador(TNFSeG &g, bool versaoAntes, bool imOpcional)
{
    g.prefixo(g.Prefixo3);
    if (versaoAntes)
        g.grupo(S("LoteRps") + g.aVersao() + g.aIdentificador());
    else
        g.grupo(S("LoteRps") + g.aIdentificador() + g.aVersao() + g.aNameSpace());
    g.prefixo(g.Prefixo4);
    g.campo(S("NumeroLote"), 1, 15, g.NumeroLote);
    g.grupo(S("Prestador"));
    g.Gera_CPFCNPJ(g.CNPJ(), true, false);
    g.campo(S("InscricaoMunicipal"), 1, 15, g.IM, imOpcional ? 0 : 1);
    g.grupo(S("/Prestador"));
    g.campo(S("QuantidadeRps"), 1, 2, g.QtdeNotas, 1, tcInt);
    listaRps(g);
    g.prefixo(g.Prefixo3);
    g.grupo(S("/LoteRps"));
}

void lotePrestador204(TNFSeG &g) { lotePrestador(g, false, false); }
void loteJoinville(TNFSeG &g) { lotePrestador(g, true, true); }

// The month and year of competence are today's, not those of DataInicial, so a batch sent on 1
// April carries month 04 even when its notes are from March. The whole message is built as one
// text because chamadaAssessor takes it as an argument.
void loteAssessor(TNFSeG &g)
{
    const QDate hoje = QDate::currentDate();
    chamadaAssessor(g, "1", S("<NFSE><IDENTIFICACAO><MESCOMP>") + hoje.toString(S("MM")) + S("</MESCOMP><ANOCOMP>")
        + hoje.toString(S("yyyy")) + S("</ANOCOMP><INSCRICAO>") + g.IM + S("</INSCRICAO><VERSAO>") + g.VersaoXML
        + S("</VERSAO></IDENTIFICACAO><NOTAS>") + g.Notas + S("</NOTAS></NFSE>"));
}

void loteGeisWeb(TNFSeG &g)
{
    g.campo(S("CnpjCpf"), 1, 15, g.CNPJ());
    g.campo(S("NumeroLote"), 1, 15, g.NumeroLote);
    g.texto(g.Notas);
}

// Serves both the batch and the synchronous send, so an entry changes the two together.
const TabelaFormas &formasLote()
{
    static const TabelaFormas t{
        {{P::proIssDSF, P::proCTA, P::proSiat}, loteDSF},
        {{P::proEquiplano}, loteEquiplano},
        {{P::proAgili, P::proAgiliv2}, loteAgili},
        {{P::proEL}, loteEL},
        {{P::proInfisc, P::proInfiscv11}, loteInfisc},
        {{P::proNFSeBrasil}, loteNFSeBrasil},
        {{P::proCONAM}, loteCONAM},
        {{P::proGoverna}, loteGoverna},
        {{P::proSP, P::proNotaBlu}, loteSP},
        // SigISS has no batch: its send is the note's own call.
        {{P::proSMARAPD, P::proIPM, P::proGiap, P::proSigIss}, somenteNotas},
        {{P::proSmarAPDABRASF, P::proActconv204, P::proELv2, P::proGiss, P::proTcheInfov2}, lotePrestador204},
        {{P::proISSJoinville, P::proAbacov2}, loteJoinville},
        {{P::proAssessorPublico}, loteAssessor},
        {{P::proGeisWeb}, loteGeisWeb},
    };
    return t;
}

void gerarWebISS(TNFSeG &g)
{
    g.prefixo(g.Prefixo3);
    g.grupo(S("LoteRps") + g.aIdentificador() + g.aVersao());
    camposLoteSimples(g);
    g.prefixo(g.Prefixo3);
    g.grupo(S("/LoteRps"));
}

void gerarAgili(TNFSeG &g)
{
    g.campo(S("UnidadeGestora"), 14, 14, g.CNPJPrefeitura());
    g.texto(g.Notas);
}

void gerarSP(TNFSeG &g)
{
    cabecalhoSP(g, nullptr);
    g.texto(g.Notas);
}

void gerarSigep(TNFSeG &g)
{
    credenciaisSigep(g);
    g.texto(g.Notas);
}

// SiapSistemas expects the single note under LoteRps instead of Rps. Only the first match of each
// pattern is changed: the opening Rps just before InfDeclaracao, and the closing Rps just after a
// tag ending in Servico. Text without the pattern passes unchanged. The work is done on a copy, so
// Notas stays as it was for other requests.
void gerarSiapSistemas(TNFSeG &g)
{
    QString notas = g.Notas;
    const auto trocar = [&notas](const QString &de, const QString &para) {
        const qsizetype i = notas.indexOf(de);
        if (i >= 0)
            notas.replace(i, de.size(), para);
    };
    trocar(S("<Rps><InfDeclaracao"), S("<LoteRps><InfDeclaracao"));
    trocar(S("Servico></Rps>"), S("Servico></LoteRps>"));
    g.texto(notas);
}

// Agiliv2 is not listed, so unlike Agili it sends the notes alone, without UnidadeGestora, as do
// all providers that fall back to somenteNotas.
const TabelaFormas &formasGerar()
{
    static const TabelaFormas t{
        {{P::proWebISS, P::proBHISS}, gerarWebISS},
        {{P::proAgili}, gerarAgili},
        {{P::proSP, P::proNotaBlu}, gerarSP},
        {{P::proSigep}, gerarSigep},
        {{P::proSiapSistemas}, gerarSiapSistemas},
    };
    return t;
}

} // namespace

// Offered to every provider except the empty choice proNenhum.
QString TNFSeG::Gera_DadosMsgEnviarLote()
{
    return gerarCorpo(Provedor != P::proNenhum, formasLote().rotina(Provedor, lotePadrao));
}

// Builds the same body as the ordinary batch; only the set of providers that are refused differs.
QString TNFSeG::Gera_DadosMsgEnviarSincrono()
{
    return gerarCorpo(!provedores::SemEnvioSincrono().contem(Provedor), formasLote().rotina(Provedor, lotePadrao));
}

QString TNFSeG::Gera_DadosMsgGerarNFSe()
{
    return gerarCorpo(!provedores::SemGerarNFSe().contem(Provedor), formasGerar().rotina(Provedor, somenteNotas));
}

} // namespace quelvar::nfse
