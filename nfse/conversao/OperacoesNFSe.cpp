/*
 * Maps web-service operations to their service name, title and schema, and names back to
 * operations, through constant tables. The three functions that start from an operation share one
 * row lookup and read one column each, with their own answer when there is no row. Versions have a
 * separate table, and the long identifier is built by joining its pieces in a fixed order.
 */
#include "nfse/conversao/OperacoesNFSe.h"

#include "dfe/enums/BuscaEnumerado.h"
#include "dfe/util/FxTexto.h"

namespace quelvar::nfse {
namespace {

using LN = TLayOutNFSe;
using SC = TSchemaNFSe;

struct LinhaOperacao {
    LN layout;
    const char *servico;
    const char *descricao;
    SC schema;
};

constexpr LinhaOperacao kOperacoes[] = {
    {LN::LayNfseRecepcaoLote, "NfseRecepcaoLote", "Enviar Lote", SC::schNFSe},
    {LN::LayNfseConsultaLote, "NfseConsultaLote", "Consultar Lote", SC::schConsNFSe},
    {LN::LayNfseConsultaNfseRps, "NfseConsultaNfseRps", "Consultar NFS-e por RPS", SC::schConsNFSe},
    {LN::LayNfseConsultaSitLoteRps, "NfseConsultaSitLoteRps", "Consultar Situação do Lote", SC::schConsNFSe},
    {LN::LayNfseConsultaNfse, "NfseConsultaNfse", "Consultar NFS-e", SC::schConsNFSe},
    {LN::LayNfseCancelaNfse, "NfseCancelaNfse", "Cancelar NFS-e", SC::schCancNFSe},
    {LN::LayNfseGerar, "NfseGerar", "Gerar", SC::schNFSe},
    {LN::LayNfseRecepcaoLoteSincrono, "NfseRecepcaoLoteSincrono", "Enviar Lote - Síncrono", SC::schNFSe},
    {LN::LayNfseSubstituiNfse, "NfseSubstituiNfse", "Substituir NFS-e", SC::schSubNFSe},
    {LN::LayNfseAbrirSessao, "NfseAbrirSessao", "Abrir Sessão", SC::schAbrirSessao},
    {LN::LayNfseFecharSessao, "NfseFecharSessao", "Fechar Sessão", SC::schFecharSessao},
};

// The position of the row is the key, so kOperacoes must keep the enum's order, and a value
// without a row can only come at the end. LayNfseConsultaURL has ordinal 11 against 11 rows and
// gives nullptr, which callers must test.
const LinhaOperacao *operacao(TLayOutNFSe layout)
{
    const auto i = static_cast<std::size_t>(layout);
    return i < std::size(kOperacoes) ? &kOperacoes[i] : nullptr;
}

// These names repeat the servico column of kOperacoes; a change in one table has to be made in the
// other, or a name no longer leads back to its operation.
const LinhaEnum<LN> kServicos[] = {
    {"NfseRecepcaoLote", LN::LayNfseRecepcaoLote}, {"NfseConsultaLote", LN::LayNfseConsultaLote},
    {"NfseConsultaNfseRps", LN::LayNfseConsultaNfseRps}, {"NfseConsultaSitLoteRps", LN::LayNfseConsultaSitLoteRps},
    {"NfseConsultaNfse", LN::LayNfseConsultaNfse}, {"NfseCancelaNfse", LN::LayNfseCancelaNfse},
    {"NfseGerar", LN::LayNfseGerar}, {"NfseRecepcaoLoteSincrono", LN::LayNfseRecepcaoLoteSincrono},
    {"NfseSubstituiNfse", LN::LayNfseSubstituiNfse}, {"NfseAbrirSessao", LN::LayNfseAbrirSessao},
    {"NfseFecharSessao", LN::LayNfseFecharSessao}};

const LinhaEnum<TVersaoNFSe> kVersoes[] = {
    {"1.00", TVersaoNFSe::ve100}, {"1.10", TVersaoNFSe::ve110}, {"2.00", TVersaoNFSe::ve200}};

// Indexed by the ordinal of TSchemaNFSe. "Erro" stands at 0 for schErro, the schema given to an
// operation that has no row.
const char *const kSchemas[] = {"Erro", "NFSe", "ConsNFSe", "CancNFSe", "SubNFSe", "AbrirSessao", "FecharSessao"};

} // namespace

QString LayOutNFSeParaServico(TLayOutNFSe layout)
{
    const LinhaOperacao *l = operacao(layout);
    return l ? QString::fromLatin1(l->servico) : QString();
}

TLayOutNFSe ServicoParaLayOutNFSe(bool &ok, const QString &s) { return BuscarEnumerado(ok, s, kServicos); }

QString LayOutNFSeParaDescricao(TLayOutNFSe layout)
{
    const LinhaOperacao *l = operacao(layout);
    return l ? QString::fromUtf8(l->descricao) : QString();
}

TSchemaNFSe LayOutNFSeParaSchema(TLayOutNFSe layout)
{
    const LinhaOperacao *l = operacao(layout);
    return l ? l->schema : TSchemaNFSe::schErro;
}

QString SchemaNFSeParaTexto(TSchemaNFSe schema)
{
    const auto i = static_cast<std::size_t>(schema);
    return i < std::size(kSchemas) ? QString::fromLatin1(kSchemas[i]) : QString();
}

TVersaoNFSe TextoParaVersaoNFSe(bool &ok, const QString &s) { return BuscarEnumerado(ok, s, kVersoes); }
QString VersaoNFSeParaTexto(TVersaoNFSe versao) { return BuscarTexto(versao, kVersoes); }

double VersaoNFSeParaNumero(TVersaoNFSe versao)
{
    // With no default case, compilers that check enum switches can warn when a version is added; a
    // value outside the enum leaves the switch and gives 0.
    switch (versao) {
    case TVersaoNFSe::ve100: return 1.0;
    case TVersaoNFSe::ve110: return 1.1;
    case TVersaoNFSe::ve200: return 2.0;
    }
    return 0;
}

QString GerarChaveNFSe(int codigoUF, const QString &cnpj, int modelo, qint64 numero, const QDateTime &emissao)
{
    // UF 35, March 2024, a 14-digit CNPJ, model 56 and number 123 give "35", "2403", the CNPJ,
    // "56" and "000000000000123", 37 characters. The CNPJ is neither padded nor stripped, so its
    // form is up to the caller. An invalid date formats as empty text and makes the result four
    // characters shorter.
    return CodigoComZeros(codigoUF, 2) + emissao.date().toString(QStringLiteral("yyMM")) + cnpj +
           CodigoComZeros(modelo, 2) + CodigoComZeros(numero, 15);
}

} // namespace quelvar::nfse
