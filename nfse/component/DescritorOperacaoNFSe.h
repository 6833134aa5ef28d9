#pragma once

// One row per web-service operation: everything the common send sequence needs to know about it
// (layout, status, saved-file suffixes, service name, SOAP action, envelope, schema, answer group,
// title, the providers whose element keeps no prefix, the RPS signing switch besides the general one
// and what names the files).

#include "nfse/config/ConfigProvedorNFSe.h"
#include "nfse/conversao/OperacoesNFSe.h"
#include "nfse/conversao/ProvedoresNFSe.h"
#include "nfse/requisicoes/ConjuntosProvedores.h"

#include <algorithm>
#include <initializer_list>

namespace quelvar::nfse {

enum class PrefixoArquivoNFSe : std::uint8_t { Lote, Protocolo, ProtocoloSemMascara, Rps };

struct DescritorOperacaoNFSe {
    TLayOutNFSe Layout;
    TStatusFxNFSe Status;
    const char *ArqEnv;
    const char *ArqResp;
    const char *Servico;
    QString TConfigSoapAction::*SoapAction;
    TParamEnvelope TConfigEnvelope::*Envelope;
    QString TConfigSchemas::*Schema;
    QString TConfigGrupoMsgRet::*GrupoRet;
    const char *Titulo;
    ConjuntoProvedores ElementoSemPrefixo;
    bool TConfigAssinar::*Assinar;
    PrefixoArquivoNFSe Prefixo;
};

// The value is one of the list (providers, layouts).
template <class T>
bool em(T v, std::initializer_list<T> lista)
{
    return std::find(lista.begin(), lista.end(), v) != lista.end();
}

// The text as a 64-bit integer; 0 when it is no number.
inline qint64 comoInteiro(const QString &t)
{
    bool ok = false;
    const qint64 v = t.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

namespace operacoes {
const DescritorOperacaoNFSe &EnviarSincrono();
const DescritorOperacaoNFSe &ConsultarSituacao();
const DescritorOperacaoNFSe &ConsultarLote();
const DescritorOperacaoNFSe &EnviarLote();
const DescritorOperacaoNFSe &TesteEnvioLote();
const DescritorOperacaoNFSe &GerarLote();
const DescritorOperacaoNFSe &GerarNFSe();
const DescritorOperacaoNFSe &AbrirSessao();
const DescritorOperacaoNFSe &FecharSessao();
const DescritorOperacaoNFSe &EnvioWebService();
const DescritorOperacaoNFSe &ConsultarNFSeRps();
const DescritorOperacaoNFSe &ConsultarNFSe();
const DescritorOperacaoNFSe &CancelarNFSe();
const DescritorOperacaoNFSe &SubstituirNFSe();
const DescritorOperacaoNFSe &ConsultarURL();
} // namespace operacoes

} // namespace quelvar::nfse
