/*
 * Drives the NFS-e operations: the sending methods sign the listed RPS as the settings ask and
 * hand over to the web-service set, and EnviarSincrono, Enviar and Gerar then print the confirmed
 * notes. Consultations and cancellation only delegate. The helpers at the end supply the address,
 * layout version, schema name, note identifier and integrity hash. Status changes are announced
 * through a callback, and the link to the printer is two-way, so both ends have to be updated
 * together.
 */
#include "nfse/component/TFxNFSe.h"

#include "dfe/util/FxTexto.h"
#include "nfse/component/OperacoesEnvioNFSe.h"
#include "nfse/component/TFxNFSeDANFSeClass.h"
#include "nfse/conversao/EFxNFSeException.h"

#include <QThread>

namespace quelvar::nfse {

namespace {

// Checked by EnviarSincrono only; Enviar and GerarLote take their limit as AqMaxRps. The error
// text spells out 50 itself and has to change along with this.
constexpr int kMaximoRps = 50;

} // namespace

TFxNFSe::TFxNFSe(QObject *owner) : TFxDFe(owner, false)
{
    // In this body virtual calls such as CriarConfiguracoesDFe reach this class's override; inside
    // the base constructor they would not.
    Inicializar();
    // Blocks the calling thread. A negative wait is raised to 0 first, as -1 cast to unsigned
    // would become an enormous sleep.
    Aguardar = [](int ms) { QThread::msleep(static_cast<unsigned long>(std::max(ms, 0))); };
    FNotasFiscais = std::make_unique<TNotasFiscais>(this);
    FWebServices = std::make_unique<TWebServices>(this);
}

// The printer is not owned, so it is told to drop its link before this component goes away. The
// QPointer is already null if the printer was destroyed first.
TFxNFSe::~TFxNFSe()
{
    if (FDANFSE)
        FDANFSE->SetFxNFSe(nullptr);
}

TConfiguracoes *TFxNFSe::CriarConfiguracoesDFe() { return new TConfiguracoesNFSe(this); }

// Logs, then throws whatever the log call leaves in tratado. As it never returns, callers use it
// as a guard with no return after it.
void TFxNFSe::GerarExcecao(const QString &texto) const
{
    bool tratado = false;
    const_cast<TFxNFSe *>(this)->FazerLog(QStringLiteral("ERRO: ") + texto, tratado);
    throw EFxNFSeException(texto);
}

void TFxNFSe::EnviarEmail(const QString &sPara, const QString &sAssunto, const QStringList *sMensagem,
                          const QStringList *sCC, const QStringList *anexos, const QByteArray *streamNFe,
                          const QString &nomeArq, const QStringList *sReplyTo)
{
    SetStatus(TStatusFxNFSe::stNFSeEmail);
    try {
        TFxDFe::EnviarEmail(sPara, sAssunto, sMensagem, sCC, anexos, streamNFe, nomeArq, sReplyTo);
    } catch (...) {
        SetStatus(TStatusFxNFSe::stNFSeIdle);
        throw;
    }
    SetStatus(TStatusFxNFSe::stNFSeIdle);
}

void TFxNFSe::SetStatus(TStatusFxNFSe status)
{
    if (status == FStatus)
        return;
    // Stored before the callback, so a handler that asks Status() sees the new value.
    FStatus = status;
    if (OnStatusChange)
        OnStatusChange();
}

void TFxNFSe::SetDANFSE(TFxNFSeDANFSeClass *danfse)
{
    if (danfse == FDANFSE.data())
        return;
    TFxNFSeDANFSeClass *antigo = FDANFSE.data();
    // Stored before either printer is called: should SetFxNFSe call back with the same printer,
    // the check at the top ends the recursion. The old one is released only if it still points
    // here.
    FDANFSE = danfse;
    if (antigo && antigo->FxNFSe() == this)
        antigo->SetFxNFSe(nullptr);
    if (danfse && danfse->FxNFSe() != this)
        danfse->SetFxNFSe(this);
}

// The count is checked before signing: 0 or 51 notes raise, 1 to 50 go on.
bool TFxNFSe::EnviarSincrono(const QString &ALote, bool Imprimir)
{
    const int quantidade = FNotasFiscais->Count();
    if (quantidade == 0)
        GerarExcecao(QStringLiteral("ERRO: Nenhum RPS adicionado ao Lote"));
    if (quantidade > kMaximoRps)
        GerarExcecao(QStringLiteral("ERRO: Conjunto de RPS transmitidos (máximo de 50 RPS) excedido. Quantidade atual: ") +
                     QString::number(quantidade));
    FNotasFiscais->Assinar(Configuracoes()->Geral()->ConfigAssinar().RPS);
    const bool resultado = FWebServices->EnviaSincrono(ALote);
    ImprimirConfirmadas(Imprimir);
    return resultado;
}

// Prints only the notes marked Confirmada. With a printer attached, the status returns to idle
// even when Imprimir is false.
void TFxNFSe::ImprimirConfirmadas(bool Imprimir)
{
    if (!FDANFSE)
        return;
    if (Imprimir)
        for (int i = 0; i < FNotasFiscais->Count(); ++i)
            if (FNotasFiscais->Items(i).Confirmada)
                FNotasFiscais->Items(i).Imprimir();
    SetStatus(TStatusFxNFSe::stNFSeIdle);
}

bool TFxNFSe::GerarLote(const QString &ALote, int AqMaxRps, bool ASincrono)
{
    FNotasFiscais->Assinar(Configuracoes()->Geral()->ConfigAssinar().RPS);
    return FWebServices->GeraLote(ALote, AqMaxRps, ASincrono);
}

bool TFxNFSe::Enviar(const QString &ALote, bool Imprimir, int AqMaxRps)
{
    FNotasFiscais->Assinar(Configuracoes()->Geral()->ConfigAssinar().RPS);
    const bool resultado = FWebServices->Envia(ALote, AqMaxRps);
    ImprimirConfirmadas(Imprimir);
    return resultado;
}

bool TFxNFSe::TesteEnviar(const QString &ALote)
{
    FNotasFiscais->Assinar(Configuracoes()->Geral()->ConfigAssinar().RPS);
    return FWebServices->TestaEnvio(ALote);
}

bool TFxNFSe::Gerar(const QString &ARps, const QString &ALote, bool Imprimir)
{
    const TConfigAssinar &a = Configuracoes()->Geral()->ConfigAssinar();
    // Either the general flag or the one for this operation is enough to sign; SubstituirNFSe
    // combines its own flag in the same way.
    FNotasFiscais->Assinar(a.RPS || a.RpsGerar);
    const bool resultado = FWebServices->Gera(ARps, ALote);
    ImprimirConfirmadas(Imprimir);
    return resultado;
}

bool TFxNFSe::ConsultarSituacao(const QString &AProtocolo, const QString &ANumLote)
{
    return FWebServices->ConsultaSituacao(AProtocolo, ANumLote);
}

bool TFxNFSe::ConsultarLoteRps(const QString &AProtocolo, const QString &ANumLote)
{
    return FWebServices->ConsultaLoteRps(AProtocolo, ANumLote);
}

bool TFxNFSe::ConsultarNFSeporRps(const QString &ANumero, const QString &ASerie, const QString &ATipo,
                                  int ACodMunicipioTOM, const QString &ANumLote)
{
    return FWebServices->ConsultaNFSeporRps(ANumero, ASerie, ATipo, ACodMunicipioTOM, ANumLote);
}

bool TFxNFSe::ConsultarNFSe(const FiltroConsultaNFSe &AFiltro) { return FWebServices->ConsultaNFSe(AFiltro); }

bool TFxNFSe::ConsultarURL(const QString &ANumeroNFSe, const QString &ACNPJPrestador, const QString &ACodigoTribMun)
{
    return FWebServices->ConsultaURL(ANumeroNFSe, ACNPJPrestador, ACodigoTribMun);
}

bool TFxNFSe::CancelarNFSe(const QString &ACodigoCancelamento, const QString &ANumeroNFSe,
                           const QString &AMotivoCancelamento)
{
    return FWebServices->CancelaNFSe(ACodigoCancelamento, ANumeroNFSe, AMotivoCancelamento);
}

bool TFxNFSe::SubstituirNFSe(const QString &ACodigoCancelamento, const QString &ANumeroNFSe,
                             const QString &AMotivoCancelamento)
{
    const TConfigAssinar &a = Configuracoes()->Geral()->ConfigAssinar();
    FNotasFiscais->Assinar(a.RPS || a.SubstituirRps);
    return FWebServices->SubstituiNFSe(ACodigoCancelamento, ANumeroNFSe, AMotivoCancelamento);
}

QString TFxNFSe::GetNumID(const TNFSe *ANFSe) const
{
    if (!ANFSe)
        throw EFxNFSeException(QStringLiteral("Não foi informado o objeto TNFSe para gerar a chave!"));
    const QString numero = ANFSe->Numero.isEmpty() ? ANFSe->IdentificacaoRps.Numero : ANFSe->Numero;
    const QString cnpj = ANFSe->PrestadorServico.IdentificacaoPrestador.Cnpj.isEmpty()
                             ? ANFSe->Prestador.Cnpj
                             : ANFSe->PrestadorServico.IdentificacaoPrestador.Cnpj;
    if (Configuracoes()->Arquivos()->NomeLongoNFSe)
        return GerarChaveNFSe(Configuracoes()->WebServices()->UFCodigo(), ExtrairDigitos(cnpj), 56, comoInteiro(numero),
                              ANFSe->DataEmissao);
    // Short form: an unnumbered note with RPS 12 of series A gives "12A"; once numbered 345 it
    // gives "345A", the series still coming from the RPS.
    return numero + ANFSe->IdentificacaoRps.Serie;
}

QString TFxNFSe::GerarIntegridade(const QString &AXML)
{
    QString texto;
    // Keeps printable ASCII without the blank, so spaces, line breaks and accented letters do not
    // affect the hash: "<a> é </a>" counts as "<a></a>".
    for (const QChar c : AXML)
        if (c.unicode() >= 33 && c.unicode() <= 126)
            texto += c;
    // Appended after the filter, so the key enters the hash with its characters unfiltered.
    texto += Configuracoes()->Geral()->Emitente().WebChaveAcesso;
    return QString::fromLatin1(SSL()->CalcHash(texto.toLatin1(), TSSLDgst::dgstSHA512, TSSLHashOutput::outHexa)).toLower();
}

// Only url is written; the version parameter is unnamed and the caller's value stays.
// taHomologacao picks the Hom address, another environment the Pro one, and a layout without a
// case leaves url as it was.
void TFxNFSe::LerServicoDeParams(TLayOutNFSe layout, double &, QString &url) const
{
    const TConfigURL &u = Configuracoes()->Geral()->ConfigURL();
    const bool h = Configuracoes()->WebServices()->Ambiente == TpcnTipoAmbiente::taHomologacao;
    using L = TLayOutNFSe;
    const auto par = [h, &url](const QString &hom, const QString &pro) { url = h ? hom : pro; };
    switch (layout) {
    case L::LayNfseRecepcaoLote: par(u.HomRecepcaoLoteRPS, u.ProRecepcaoLoteRPS); break;
    case L::LayNfseConsultaLote: par(u.HomConsultaLoteRPS, u.ProConsultaLoteRPS); break;
    case L::LayNfseConsultaNfseRps: par(u.HomConsultaNFSeRPS, u.ProConsultaNFSeRPS); break;
    case L::LayNfseConsultaSitLoteRps: par(u.HomConsultaSitLoteRPS, u.ProConsultaSitLoteRPS); break;
    case L::LayNfseConsultaNfse: par(u.HomConsultaNFSe, u.ProConsultaNFSe); break;
    case L::LayNfseCancelaNfse: par(u.HomCancelaNFSe, u.ProCancelaNFSe); break;
    case L::LayNfseGerar: par(u.HomGerarNFSe, u.ProGerarNFSe); break;
    case L::LayNfseRecepcaoLoteSincrono: par(u.HomRecepcaoSincrono, u.ProRecepcaoSincrono); break;
    case L::LayNfseSubstituiNfse: par(u.HomSubstituiNFSe, u.ProSubstituiNFSe); break;
    case L::LayNfseAbrirSessao: par(u.HomAbrirSessao, u.ProAbrirSessao); break;
    case L::LayNfseFecharSessao: par(u.HomFecharSessao, u.ProFecharSessao); break;
    case L::LayNfseConsultaURL: par(u.HomConsultaURL, u.ProConsultaURL); break;
    }
}

QString TFxNFSe::LerVersaoDeParams(TLayOutNFSe layout)
{
    const double v = TFxDFe::LerVersaoDeParams(GetNomeModeloDFe(), Configuracoes()->WebServices()->UF(),
                                               Configuracoes()->WebServices()->Ambiente, LayOutNFSeParaServico(layout), 1.00);
    // Two decimals with a point, independent of the system locale: 1 becomes "1.00".
    return QString::number(v, 'f', 2);
}

QString TFxNFSe::NomeSchemaDoServico(const QString &servico)
{
    bool ok = false;
    const TLayOutNFSe layout = ServicoParaLayOutNFSe(ok, servico);
    // An unknown service name gives an empty schema name, and layout is not used.
    if (!ok)
        return {};
    return SchemaNFSeParaTexto(LayOutNFSeParaSchema(layout));
}

} // namespace quelvar::nfse
