/*
 * Holds the table of web-service operations as functions that hand out one constant row apiece. A
 * row is a function-local static, built on the first call and shared by reference afterwards, so
 * callers must not expect a copy of their own. The SOAP action, envelope, schema, answer group and
 * signing switch are pointers to members: they say which field to read, and the value comes from
 * the configuration object they are applied to. That lets one row serve different providers
 * without being rebuilt.
 */
#include "nfse/component/DescritorOperacaoNFSe.h"

namespace quelvar::nfse::operacoes {

using P = TnfseProvedor;
using L = TLayOutNFSe;
using S = TStatusFxNFSe;

const DescritorOperacaoNFSe &EnviarSincrono()
{
    // The values are matched to the struct's fields by position, so a field inserted or moved
    // there must be moved in these rows too. Several neighbours share a type, and swapping two of
    // them, such as "env-lotS" and "recS", would still compile.
    static const DescritorOperacaoNFSe d{L::LayNfseRecepcaoLoteSincrono, S::stNFSeRecepcao, "env-lotS", "recS",
        "NFSeEnviarSincrono", &TConfigSoapAction::RecSincrono, &TConfigEnvelope::RecSincrono,
        &TConfigSchemas::ServicoEnviarSincrono, &TConfigGrupoMsgRet::RecSincrono, "Enviar Sincrono",
        {P::proIssDSF, P::proBetha, P::proSiat}, &TConfigAssinar::RPS, PrefixoArquivoNFSe::Lote};
    return d;
}

const DescritorOperacaoNFSe &ConsultarSituacao()
{
    // The empty braces are an empty provider set: for this operation no provider is listed as
    // keeping its element without a prefix.
    static const DescritorOperacaoNFSe d{L::LayNfseConsultaSitLoteRps, S::stNFSeConsultaSituacao, "con-sit", "sit",
        "NFSeConsSitLoteRPS", &TConfigSoapAction::ConsSit, &TConfigEnvelope::ConsSit, &TConfigSchemas::ServicoConSit,
        &TConfigGrupoMsgRet::ConsSit, "Consultar Situação do Lote", {}, &TConfigAssinar::ConsSit,
        PrefixoArquivoNFSe::Protocolo};
    return d;
}

const DescritorOperacaoNFSe &ConsultarLote()
{
    // Shares its status with the NFSe, RPS and URL queries, so the layout is what tells them
    // apart. The files are named from the protocol as in ConsultarSituacao, but by the variant
    // without the mask.
    static const DescritorOperacaoNFSe d{L::LayNfseConsultaLote, S::stNFSeConsulta, "con-lot", "lista-nfse",
        "NFSeConsLote", &TConfigSoapAction::ConsLote, &TConfigEnvelope::ConsLote, &TConfigSchemas::ServicoConLot,
        &TConfigGrupoMsgRet::ConsLote, "Consultar Lote", {}, &TConfigAssinar::ConsLote,
        PrefixoArquivoNFSe::ProtocoloSemMascara};
    return d;
}

namespace {

// The set used by both EnviarLote and GerarLote. Being a function with a local static, it is built
// when the first of those rows asks for it, whatever the initialisation order of other units. The
// rows store their own copy of the set.
const ConjuntoProvedores &semPrefixoLote()
{
    static const ConjuntoProvedores c{P::proIssDSF, P::proBetha, P::proCTA, P::proSigIss, P::proSiat};
    return c;
}

} // namespace

const DescritorOperacaoNFSe &EnviarLote()
{
    // The signing switch is the one for RPS, not one of the lot's own; EnviarSincrono,
    // TesteEnvioLote and GerarLote point to the same field.
    static const DescritorOperacaoNFSe d{L::LayNfseRecepcaoLote, S::stNFSeRecepcao, "env-lot", "rec", "EnviarLoteRPS",
        &TConfigSoapAction::Recepcionar, &TConfigEnvelope::Recepcionar, &TConfigSchemas::ServicoEnviar,
        &TConfigGrupoMsgRet::Recepcionar, "Enviar Lote", semPrefixoLote(), &TConfigAssinar::RPS, PrefixoArquivoNFSe::Lote};
    return d;
}

const DescritorOperacaoNFSe &TesteEnvioLote()
{
    // Layout, status, file suffixes and answer group are those of EnviarLote, while service name,
    // action, envelope and schema are the test's own. The provider set is written out because it
    // differs from semPrefixoLote(): proSigIss is not in it.
    static const DescritorOperacaoNFSe d{L::LayNfseRecepcaoLote, S::stNFSeRecepcao, "env-lot", "rec",
        "TesteEnvioLoteRPS", &TConfigSoapAction::Teste, &TConfigEnvelope::Teste, &TConfigSchemas::ServicoTeste,
        &TConfigGrupoMsgRet::Recepcionar, "Enviar Lote", {P::proIssDSF, P::proBetha, P::proCTA, P::proSiat},
        &TConfigAssinar::RPS, PrefixoArquivoNFSe::Lote};
    return d;
}

const DescritorOperacaoNFSe &GerarLote()
{
    // Differs from EnviarLote in the two file suffixes alone: the message is kept as "lot-rps" and
    // the answer suffix is empty. A change to the other fields of EnviarLote normally belongs here
    // as well.
    static const DescritorOperacaoNFSe d{L::LayNfseRecepcaoLote, S::stNFSeRecepcao, "lot-rps", "", "EnviarLoteRPS",
        &TConfigSoapAction::Recepcionar, &TConfigEnvelope::Recepcionar, &TConfigSchemas::ServicoEnviar,
        &TConfigGrupoMsgRet::Recepcionar, "Enviar Lote", semPrefixoLote(), &TConfigAssinar::RPS, PrefixoArquivoNFSe::Lote};
    return d;
}

const DescritorOperacaoNFSe &GerarNFSe()
{
    // Signing follows RpsGerar instead of the RPS switch of the lot operations, so the two can be
    // configured apart. The answer suffix "lista-nfse" is also used by ConsultarLote and
    // ConsultarNFSe.
    static const DescritorOperacaoNFSe d{L::LayNfseGerar, S::stNFSeRecepcao, "ger-nfse", "lista-nfse", "NFSeGerarNFSe",
        &TConfigSoapAction::Gerar, &TConfigEnvelope::Gerar, &TConfigSchemas::ServicoGerar, &TConfigGrupoMsgRet::Gerar,
        "Gerar NFSe", {P::proEgoverneISS}, &TConfigAssinar::RpsGerar, PrefixoArquivoNFSe::Rps};
    return d;
}

const DescritorOperacaoNFSe &AbrirSessao()
{
    // Files are named from the lot, as in FecharSessao; the suffixes "abr-ses" and "fec-ses" keep
    // the two calls apart.
    static const DescritorOperacaoNFSe d{L::LayNfseAbrirSessao, S::stNFSeAbrirSessao, "abr-ses", "sesA",
        "NFSeAbrirSessao", &TConfigSoapAction::AbrirSessao, &TConfigEnvelope::AbrirSessao,
        &TConfigSchemas::ServicoAbrirSessao, &TConfigGrupoMsgRet::AbrirSessao, "Abrir Sessão", {},
        &TConfigAssinar::AbrirSessao, PrefixoArquivoNFSe::Lote};
    return d;
}

const DescritorOperacaoNFSe &FecharSessao()
{
    // Has its own status, action, envelope, schema and signing switch, so closing is configured
    // independently of opening.
    static const DescritorOperacaoNFSe d{L::LayNfseFecharSessao, S::stNFSeFecharSessao, "fec-ses", "sesF",
        "NFSeFecharSessao", &TConfigSoapAction::FecharSessao, &TConfigEnvelope::FecharSessao,
        &TConfigSchemas::ServicoFecharSessao, &TConfigGrupoMsgRet::FecharSessao, "Fechar Sessão", {},
        &TConfigAssinar::FecharSessao, PrefixoArquivoNFSe::Lote};
    return d;
}

const DescritorOperacaoNFSe &EnvioWebService()
{
    // The caller gives address, action and message: nothing of the provider's templates is used.
    static const DescritorOperacaoNFSe d{L::LayNfseRecepcaoLote, S::stNFSeEnvioWebService, "", "", "",
        &TConfigSoapAction::Recepcionar, &TConfigEnvelope::Recepcionar, &TConfigSchemas::ServicoEnviar,
        &TConfigGrupoMsgRet::Recepcionar, "Envio WebService", {}, &TConfigAssinar::RPS, PrefixoArquivoNFSe::Lote};
    return d;
}

const DescritorOperacaoNFSe &ConsultarNFSeRps()
{
    // "comp-nfse" as answer suffix keeps this query apart from the "lista-nfse" ones.
    static const DescritorOperacaoNFSe d{L::LayNfseConsultaNfseRps, S::stNFSeConsulta, "con-nfse-rps", "comp-nfse",
        "NFSeConsNfseRPS", &TConfigSoapAction::ConsNFSeRps, &TConfigEnvelope::ConsNFSeRps,
        &TConfigSchemas::ServicoConRps, &TConfigGrupoMsgRet::ConsNFSeRps, "Consultar NFSe por RPS", {},
        &TConfigAssinar::ConsNFSeRps, PrefixoArquivoNFSe::Rps};
    return d;
}

const DescritorOperacaoNFSe &ConsultarNFSe()
{
    // Although it looks up notes and not RPS, its files take the Rps naming, like the cancel,
    // substitute and URL rows.
    static const DescritorOperacaoNFSe d{L::LayNfseConsultaNfse, S::stNFSeConsulta, "con-nfse", "lista-nfse",
        "NFSeConsNfse", &TConfigSoapAction::ConsNFSe, &TConfigEnvelope::ConsNFSe, &TConfigSchemas::ServicoConNfse,
        &TConfigGrupoMsgRet::ConsNFSe, "Consultar NFSe", {}, &TConfigAssinar::ConsNFSe, PrefixoArquivoNFSe::Rps};
    return d;
}

const DescritorOperacaoNFSe &CancelarNFSe()
{
    // The request is saved with "ped-can" and the answer with "can".
    static const DescritorOperacaoNFSe d{L::LayNfseCancelaNfse, S::stNFSeCancelamento, "ped-can", "can",
        "NFSeCancNfse", &TConfigSoapAction::Cancelar, &TConfigEnvelope::Cancelar, &TConfigSchemas::ServicoCancelar,
        &TConfigGrupoMsgRet::Cancelar, "Cancelar NFSe", {}, &TConfigAssinar::Cancelar, PrefixoArquivoNFSe::Rps};
    return d;
}

const DescritorOperacaoNFSe &SubstituirNFSe()
{
    // The signing switch is SubstituirRps, while the other configuration pointers go to fields
    // named Substituir.
    static const DescritorOperacaoNFSe d{L::LayNfseSubstituiNfse, S::stNFSeSubstituicao, "ped-sub", "sub",
        "NFSeSubNfse", &TConfigSoapAction::Substituir, &TConfigEnvelope::Substituir, &TConfigSchemas::ServicoSubstituir,
        &TConfigGrupoMsgRet::Substituir, "Substituir NFSe", {}, &TConfigAssinar::SubstituirRps, PrefixoArquivoNFSe::Rps};
    return d;
}

const DescritorOperacaoNFSe &ConsultarURL()
{
    // Uses the general query status; layout, suffixes and configuration fields are its own.
    static const DescritorOperacaoNFSe d{L::LayNfseConsultaURL, S::stNFSeConsulta, "cons-url-nfse", "url",
        "NFSeConsURL", &TConfigSoapAction::ConsURL, &TConfigEnvelope::ConsURL, &TConfigSchemas::ServicoConURL,
        &TConfigGrupoMsgRet::ConsURL, "Consultar URL", {}, &TConfigAssinar::ConsURL, PrefixoArquivoNFSe::Rps};
    return d;
}

} // namespace quelvar::nfse::operacoes
