#pragma once

// The operations the NFS-e web services call, their schemas and titles, the layout versions, and the
// long identifier of an issued NFS-e. No function raises.

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace quelvar::nfse {

enum class TLayOutNFSe : std::uint8_t {
    LayNfseRecepcaoLote, LayNfseConsultaLote, LayNfseConsultaNfseRps, LayNfseConsultaSitLoteRps,
    LayNfseConsultaNfse, LayNfseCancelaNfse, LayNfseGerar, LayNfseRecepcaoLoteSincrono, LayNfseSubstituiNfse,
    LayNfseAbrirSessao, LayNfseFecharSessao, LayNfseConsultaURL
};
enum class TSchemaNFSe : std::uint8_t {
    schErro, schNFSe, schConsNFSe, schCancNFSe, schSubNFSe, schAbrirSessao, schFecharSessao
};
enum class TVersaoNFSe : std::uint8_t { ve100, ve110, ve200 };
// The component's current activity.
enum class TStatusFxNFSe : std::uint8_t {
    stNFSeIdle, stNFSeRecepcao, stNFSeConsulta, stNFSeConsultaSituacao, stNFSeCancelamento, stNFSeEmail,
    stNFSeAguardaProcesso, stNFSeSubstituicao, stNFSeAbrirSessao, stNFSeFecharSessao, stNFSeEnvioWebService
};

// "NfseRecepcaoLote" ...; the URL consultation has no service name (empty text).
QString LayOutNFSeParaServico(TLayOutNFSe layout);
// Case ignored; an unknown name gives LayNfseRecepcaoLote with ok false.
TLayOutNFSe ServicoParaLayOutNFSe(bool &ok, const QString &s);
QString LayOutNFSeParaDescricao(TLayOutNFSe layout);
TSchemaNFSe LayOutNFSeParaSchema(TLayOutNFSe layout);
QString SchemaNFSeParaTexto(TSchemaNFSe schema);
// "1.00", "1.10", "2.00"; anything else ve100 with ok false.
TVersaoNFSe TextoParaVersaoNFSe(bool &ok, const QString &s);
QString VersaoNFSeParaTexto(TVersaoNFSe versao);
double VersaoNFSeParaNumero(TVersaoNFSe versao);

// UF in 2 digits, the date's "YYMM", the CNPJ as given, the model in 2 digits and the number in 15.
QString GerarChaveNFSe(int codigoUF, const QString &cnpj, int modelo, qint64 numero, const QDateTime &emissao);

} // namespace quelvar::nfse
