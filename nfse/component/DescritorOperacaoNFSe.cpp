#include "nfse/component/DescritorOperacaoNFSe.h"

namespace quelvar::nfse::operacoes {

using P = TnfseProvedor;
using L = TLayOutNFSe;
using S = TStatusFxNFSe;

const DescritorOperacaoNFSe &EnviarSincrono()
{
    static const DescritorOperacaoNFSe d{L::LayNfseRecepcaoLoteSincrono, S::stNFSeRecepcao, "env-lotS", "recS",
        "NFSeEnviarSincrono", &TConfigSoapAction::RecSincrono, &TConfigEnvelope::RecSincrono,
        &TConfigSchemas::ServicoEnviarSincrono, &TConfigGrupoMsgRet::RecSincrono, "Enviar Sincrono",
        {P::proIssDSF, P::proBetha, P::proSiat}, &TConfigAssinar::RPS, PrefixoArquivoNFSe::Lote};
    return d;
}

const DescritorOperacaoNFSe &ConsultarSituacao()
{
    static const DescritorOperacaoNFSe d{L::LayNfseConsultaSitLoteRps, S::stNFSeConsultaSituacao, "con-sit", "sit",
        "NFSeConsSitLoteRPS", &TConfigSoapAction::ConsSit, &TConfigEnvelope::ConsSit, &TConfigSchemas::ServicoConSit,
        &TConfigGrupoMsgRet::ConsSit, "Consultar Situação do Lote", {}, &TConfigAssinar::ConsSit,
        PrefixoArquivoNFSe::Protocolo};
    return d;
}

const DescritorOperacaoNFSe &ConsultarLote()
{
    static const DescritorOperacaoNFSe d{L::LayNfseConsultaLote, S::stNFSeConsulta, "con-lot", "lista-nfse",
        "NFSeConsLote", &TConfigSoapAction::ConsLote, &TConfigEnvelope::ConsLote, &TConfigSchemas::ServicoConLot,
        &TConfigGrupoMsgRet::ConsLote, "Consultar Lote", {}, &TConfigAssinar::ConsLote,
        PrefixoArquivoNFSe::ProtocoloSemMascara};
    return d;
}

} // namespace quelvar::nfse::operacoes
