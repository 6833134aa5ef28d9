// The web-service set's entry points: inputs set, the operation run (inside EL's session), its
// messages raised on False.

#include "nfse/component/OperacoesEnvioNFSe.h"

#include "nfse/component/TFxNFSe.h"
#include "nfse/conversao/EFxNFSeException.h"

namespace quelvar::nfse {

using P = TnfseProvedor;

// Closes the session AbrirSessao opened, identified by the hash left in that object, so it has to
// run after the opening and before another one replaces the hash. `propagar` chooses what happens
// to a standard exception from the closing call: true passes it on, false writes it to the log and
// returns normally.
void TWebServices::FecharSessaoAberta(const QString &lote, bool propagar)
{
    FecharSessao.NumeroLote = lote;
    FecharSessao.HashIdent = AbrirSessao.HashIdent;
    try {
        FecharSessao.Executar();
    } catch (const std::exception &e) {
        // After a failed operation its own error is the one the caller must see.
        if (propagar)
            throw;
        bool tratado = false;
        FxNFSe->FazerLog(QStringLiteral("Sessão não encerrada: ") + QString::fromUtf8(e.what()), tratado);
    }
}

// Common path of the entry points once their inputs are set. For proEL it opens a session, gives
// the operation the session's hash, runs it and closes the session; for other providers it just
// runs the operation. With `levantar` false, a False result is returned without raising the
// operation's message.
bool TWebServices::Executar(TNFSeWebService &operacao, bool levantar)
{
    const bool sessao = FxNFSe->Configuracoes()->Geral()->Provedor() == P::proEL;
    // Opening and closing both use the lot number of the operation, so an entry point must set
    // NumeroLote before coming here if the session is to carry it.
    const QString lote = operacao.NumeroLote;
    if (sessao) {
        AbrirSessao.NumeroLote = lote;
        if (!AbrirSessao.Executar())
            FxNFSe->GerarExcecao(AbrirSessao.MensagemDeFalha());
        // The hash is copied after the opening has succeeded and before the operation runs; taken
        // earlier it would be the one of a previous session.
        operacao.HashIdent = AbrirSessao.HashIdent;
    }
    bool resultado = false;
    try {
        resultado = operacao.Executar();
    } catch (...) {
        // The session is closed before the error leaves. Closing with false keeps a standard
        // exception of its own inside, so the rethrow below still delivers the operation's
        // original exception.
        if (sessao)
            FecharSessaoAberta(lote, false);
        throw;
    }
    if (sessao)
        FecharSessaoAberta(lote, !resultado);
    if (!resultado && levantar)
        FxNFSe->GerarExcecao(operacao.MensagemDeFalha());
    return resultado;
}

// Calls the operation directly instead of going through Executar above: no session is opened, and
// a False result comes back without an exception.
bool TWebServices::GeraLote(const QString &ALote, int AqMaxRps, bool ASincrono)
{
    GerarLoteRPS.NumeroLote = ALote;
    GerarLoteRPS.qMaxRps = AqMaxRps;
    GerarLoteRPS.Sincrono = ASincrono;
    return GerarLoteRPS.Executar();
}

// The operation objects are members that live on between calls, so an input not assigned here
// would keep the value of the previous call.
bool TWebServices::Envia(const QString &ALote, int AqMaxRps)
{
    EnviarLoteRPS.NumeroLote = ALote;
    EnviarLoteRPS.qMaxRps = AqMaxRps;
    return Executar(EnviarLoteRPS);
}

bool TWebServices::TestaEnvio(const QString &ALote)
{
    TesteEnvioLoteRPS.NumeroLote = ALote;
    return Executar(TesteEnvioLoteRPS);
}

// The lot number serves twice: as the operation's input and, for proEL, as the lot of the session.
bool TWebServices::Gera(const QString &ARps, const QString &ALote)
{
    GerarNFSe.NumeroRps = ARps;
    GerarNFSe.NumeroLote = ALote;
    return Executar(GerarNFSe);
}

bool TWebServices::ConsultaSituacao(const QString &AProtocolo, const QString &ANumLote)
{
    ConsSitLoteRPS.Protocolo = AProtocolo;
    ConsSitLoteRPS.NumeroLote = ANumLote;
    return Executar(ConsSitLoteRPS);
}

// The query goes by protocol, but the lot number is still set because Executar reads it from the
// operation for the session.
bool TWebServices::ConsultaLoteRps(const QString &AProtocolo, const QString &ANumLote)
{
    ConsLote.Protocolo = AProtocolo;
    ConsLote.NumeroLote = ANumLote;
    return Executar(ConsLote);
}

bool TWebServices::ConsultaNFSeporRps(const QString &ANumero, const QString &ASerie, const QString &ATipo,
                                      int ACodMunicipioTOM, const QString &ANumLote)
{
    ConsNFSeRps.NumeroRps = ANumero;
    ConsNFSeRps.Serie = ASerie;
    ConsNFSeRps.Tipo = ATipo;
    ConsNFSeRps.CodMunicipioTOM = ACodMunicipioTOM;
    ConsNFSeRps.NumeroLote = ANumLote;
    return Executar(ConsNFSeRps);
}

// Copies the whole filter, blank criteria included, so that a criterion of an earlier query does
// not narrow this one. A field added to the filter must be copied here too, or it has no effect.
bool TWebServices::ConsultaNFSe(const FiltroConsultaNFSe &f)
{
    ConsNFSe.DataInicial = f.DataInicial;
    ConsNFSe.DataFinal = f.DataFinal;
    ConsNFSe.NumeroNFSe = f.NumeroNFSe;
    ConsNFSe.Pagina = f.Pagina;
    ConsNFSe.CNPJTomador = f.CNPJTomador;
    ConsNFSe.IMTomador = f.IMTomador;
    ConsNFSe.NomeInter = f.NomeInter;
    ConsNFSe.CNPJInter = f.CNPJInter;
    ConsNFSe.IMInter = f.IMInter;
    ConsNFSe.Serie = f.Serie;
    ConsNFSe.NumeroLote = f.NumeroLote;
    return Executar(ConsNFSe);
}

bool TWebServices::ConsultaURL(const QString &ANumeroNFSe, const QString &ACNPJPrestador, const QString &ACodigoTribMun,
                               const QString &AProtocolo, const QString &ANumLote)
{
    ConsURL.NumeroNFSe = ANumeroNFSe;
    ConsURL.CNPJPrestador = ACNPJPrestador;
    ConsURL.CodigoTribMun = ACodigoTribMun;
    ConsURL.Protocolo = AProtocolo;
    ConsURL.NumeroLote = ANumLote;
    // An address the provider does not give is an answer, not a failure: False without a message.
    return Executar(ConsURL, false);
}

// A False result is raised with the operation's message, unlike in ConsultaURL.
bool TWebServices::CancelaNFSe(const QString &ACodigoCancelamento, const QString &ANumeroNFSe,
                               const QString &AMotivoCancelamento, const QString &ANumLote,
                               const QString &ACodigoVerificacao)
{
    CancNFSe.CodigoCancelamento = ACodigoCancelamento;
    CancNFSe.NumeroNFSe = ANumeroNFSe;
    CancNFSe.MotivoCancelamento = AMotivoCancelamento;
    CancNFSe.NumeroLote = ANumLote;
    CancNFSe.CodigoVerificacao = ACodigoVerificacao;
    return Executar(CancNFSe);
}

bool TWebServices::SubstituiNFSe(const QString &ACodigoCancelamento, const QString &ANumeroNFSe,
                                 const QString &AMotivoCancelamento)
{
    SubNFSe.CodigoCancelamento = ACodigoCancelamento;
    SubNFSe.NumeroNFSe = ANumeroNFSe;
    SubNFSe.MotivoCancelamento = AMotivoCancelamento;
    return Executar(SubNFSe);
}

} // namespace quelvar::nfse
