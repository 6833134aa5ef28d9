/*
 * Runs the NF-e operations on top of TFxDFe: sending notes and events, querying document
 * distribution, mailing and the link to the printer. The component owns the notes, the events and
 * the service set; an operation checks its limits, completes the data and then hands over to a
 * service in FWebServices. Service objects are kept between calls, so each operation clears or
 * overwrites what the previous one left. A refusal goes through Recusar(), which either raises or
 * returns false, and every caller must stop on that false.
 */
#include "nfe/component/FxNFe.h"

#include "dfe/util/FxTexto.h"
#include "nfe/component/NotasFiscais.h"
#include "nfe/component/WebServicesNFe.h"
#include "nfe/messages/EventoNFe.h"
#include "nfe/messages/InutNFe.h"

#include <QUrl>

namespace {

// Both limits are also written out in the refusal texts below, which must be changed along with
// them.
constexpr qsizetype MaximoNotasPorLote = 50;
constexpr qsizetype MaximoEventosPorLote = 20;

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares TEventoNFe,
// and unique_ptr needs the complete type to delete it.
TCartaCorrecao::TCartaCorrecao() : FCCe(std::make_unique<TEventoNFe>()) {}
TCartaCorrecao::~TCartaCorrecao() = default;

TFxNFe::TFxNFe(QObject *owner) : TFxDFe(owner, false)
{
    // The base constructor is told not to initialise, since a virtual call made from there would
    // not reach this class's CriarConfiguracoesDFe. It runs before the members below, which
    // receive this component.
    Inicializar();
    FNotasFiscais = std::make_unique<TNotasFiscais>(this);
    FCartaCorrecao = std::make_unique<TCartaCorrecao>();
    FEventoNFe = std::make_unique<TEventoNFe>();
    FInutNFe = std::make_unique<TinutNFe>();
    FWebServices = std::make_unique<TWebServices>(this);
}

TFxNFe::~TFxNFe()
{
    // The printer must not keep pointing at a component that is going away.
    if (FDANFE && FDANFE->FxNFe() == this)
        FDANFE->SetFxNFe(nullptr);
    // Left alone, the members would be destroyed in reverse order of declaration. The explicit
    // resets free the notes first and the services last, while the base class part still exists.
    FNotasFiscais.reset();
    FCartaCorrecao.reset();
    FEventoNFe.reset();
    FInutNFe.reset();
    FWebServices.reset();
}

QString TFxNFe::GetNomeModeloDFe() { return Regras().GetNomeModeloDFe(); }

// A service name that matches no layout gives an empty text, which GerarNomeArqSchema passes on as
// "no schema".
QString TFxNFe::NomeSchemaDoServico(const QString &servico)
{
    bool ok = false;
    const TLayOut layout = ServicoParaLayOut(ok, servico);
    return ok ? SchemaNFeParaTexto(LayOutParaSchema(layout)) : QString();
}

QString TFxNFe::GerarNomeArqSchema(TLayOut ALayOut, double VersaoServico)
{
    const QString nome = NomeSchemaDoServico(LayOutParaServico(ALayOut));
    if (nome.isEmpty())
        return QString();
    double versao = VersaoServico;
    return LocalizarArquivoSchema(nome, versao);
}

void TFxNFe::SetStatus(TStatusFxNFe stNewStatus)
{
    if (stNewStatus == FStatus)
        return;
    // Stored before the callback runs, so a handler that reads Status() sees the new value.
    // Setting the same status again does not notify.
    FStatus = stNewStatus;
    if (OnStatusChange)
        OnStatusChange();
}

void TFxNFe::LerServicoDeParams(TLayOut LayOutServico, double &Versao, QString &URL, QString &Servico,
                                QString &SoapAction)
{
    const TConfiguracoesNFe *c = Configuracoes();
    QString uf = c->WebServices()->UF();
    // In the two SVC contingency forms the virtual authority takes the place of the configured
    // state in the lookup.
    if (c->Geral()->FormaEmissao == TpcnTipoEmissao::teSVCAN)
        uf = QStringLiteral("SVC-AN");
    else if (c->Geral()->FormaEmissao == TpcnTipoEmissao::teSVCRS)
        uf = QStringLiteral("SVC-RS");
    // Versao goes in as the configured version and may come back changed by the lookup, while the
    // other outputs start empty so that no earlier address survives.
    Versao = VersaoDFParaNumero(c->Geral()->VersaoDF);
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    LerServicoDeParams(GetNomeModeloDFe(), uf, c->WebServices()->Ambiente, LayOutParaServico(LayOutServico), Versao,
                       URL, Servico, SoapAction);
}

void TFxNFe::LerServicoDeParams(const QString &modeloDFe, const QString &uf, TpcnTipoAmbiente ambiente,
                                const QString &servico, double &versao, QString &url, QString &servicoWsdl,
                                QString &soapAction)
{
    TFxDFe::LerServicoDeParams(modeloDFe, uf, ambiente, servico, versao, url, servicoWsdl, soapAction);
    const QString wsdl = GetNameSpaceURI() + QStringLiteral("/wsdl/");
    // Only a non-empty name without a URI scheme gets the prefix; "*" and full URIs stay as the
    // table gives them.
    for (QString *valor : {&servicoWsdl, &soapAction})
        if (!valor->isEmpty() && *valor != QLatin1String("*") && QUrl(*valor).isRelative())
            valor->prepend(wsdl);
}

QString TFxNFe::LerVersaoDeParams(TLayOut LayOutServico)
{
    const TConfiguracoesNFe *c = Configuracoes();
    const double v = TFxDFe::LerVersaoDeParams(GetNomeModeloDFe(), c->WebServices()->UF(), c->WebServices()->Ambiente,
                                               LayOutParaServico(LayOutServico), VersaoDFParaNumero(c->Geral()->VersaoDF));
    // Always two decimals, so 4 becomes "4.00".
    return QString::number(v, 'f', 2);
}

QString TFxNFe::LerURL(const QString &modelo, const QString &uf, TpcnTipoAmbiente ambiente, double versao,
                       const QString &chave) const
{
    // The address interface used by the rules is const while the framework lookup is not, hence
    // the cast. It is valid as long as the component itself was not created as a const object.
    return const_cast<TFxNFe *>(this)->LerURLDeParams(modelo, uf, ambiente, chave, versao);
}

bool TFxNFe::LoteAceitavel()
{
    // Cleared before the checks, so that after a refusal the results of an earlier batch are not
    // mistaken for this one's.
    FWebServices->Enviar.Clear();
    FWebServices->Retorno.Clear();
    const qsizetype quantidade = FNotasFiscais->Count();
    if (quantidade <= 0)
        return Recusar(QStringLiteral("ERRO: Nenhuma NF-e adicionada ao Lote"));
    // A batch of 50 notes passes and one of 51 is refused whole; it is not split.
    if (quantidade > MaximoNotasPorLote)
        return Recusar(QStringLiteral("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: ") +
                       QString::number(quantidade));
    return true;
}

bool TFxNFe::EnviarAssinadas(const QString &ALote, bool Sincrono, bool Zipado)
{
    return LoteAceitavel() && FWebServices->Envia(ALote, Sincrono, Zipado);
}

bool TFxNFe::Enviar(const QString &ALote, bool Imprimir, bool Sincrono, bool Zipado)
{
    if (!LoteAceitavel())
        return false;
    // The batch is checked before this point, so a refused one costs no signatures. Signing
    // precedes validation so that the signed notes are what gets validated.
    FNotasFiscais->Assinar();
    FNotasFiscais->Validar();
    const bool enviado = FWebServices->Envia(ALote, Sincrono, Zipado);
    // Printing depends on each note's own confirmation and not on the result of the batch, so
    // confirmed notes are printed even when Envia() returned false.
    if (Imprimir && DANFE()) {
        for (qsizetype i = 0; i < FNotasFiscais->Count(); ++i)
            if (FNotasFiscais->Items(i)->Confirmada())
                FNotasFiscais->Items(i)->Imprimir();
    }
    return enviado;
}

bool TFxNFe::EnviarEvento(int idLote)
{
    TInfEventoCollection &eventos = FEventoNFe->Evento;
    if (eventos.Count() <= 0)
        return Recusar(QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
    if (eventos.Count() > MaximoEventosPorLote)
        return Recusar(QStringLiteral("ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: ") +
                       QString::number(eventos.Count()));
    TNFeEnvEvento &envio = FWebServices->EnvEvento;
    envio.idLote = idLote;
    for (qsizetype i = 0; i < eventos.Count(); ++i) {
        TInfEvento &evento = eventos[i]->InfEvento;
        // Zero means the caller gave no sequence, and the event counts as the first. The change is
        // made in the stored event and remains after the call.
        if (evento.nSeqEvento == 0)
            evento.nSeqEvento = 1;
        // The configured environment replaces whatever the event carried.
        evento.tpAmb = Configuracoes()->WebServices()->Ambiente;
        // With no notes loaded the events go out as the caller filled them. Otherwise each must
        // match a loaded note, and the first refusal ends the whole batch unsent.
        if (FNotasFiscais->Count() > 0 && !CompletarEventoDaNota(evento))
            return false;
    }
    return envio.ExecutarOuGerarException();
}

bool TFxNFe::Recusar(const QString &motivo)
{
    // A refusal the log handler took still sends nothing: the caller gets false.
    GerarException(motivo);
    return false;
}

bool TFxNFe::CompletarEventoDaNota(TInfEvento &evento)
{
    const QString chave = ExtrairDigitos(evento.chNFe);
    // An event without a key takes the first loaded note; the caller has made sure there is one. A
    // given key is reduced to its digits before the search.
    NotaFiscal *nota = chave.isEmpty() ? FNotasFiscais->Items(0) : FNotasFiscais->NotaDaChave(chave);
    if (!nota)
        return Recusar(QStringLiteral("Não existe NFe com a chave [") + chave + QStringLiteral("] carregada"));
    if (evento.CNPJ.trimmed().isEmpty())
        evento.CNPJ = nota->NFe.Emit.CNPJCPF;
    if (evento.chNFe.trimmed().isEmpty())
        evento.chNFe = nota->NumID();
    // Only a cancellation needs the protocol filled in here, and one given by the caller is kept.
    if (evento.tpEvento != TpcnTpEvento::teCancelamento || !evento.detEvento.nProt.trimmed().isEmpty())
        return true;
    evento.detEvento.nProt = nota->NFe.procNFe.nProt.trimmed();
    if (!evento.detEvento.nProt.isEmpty())
        return true;
    // A note loaded without its authorisation: the authority tells the protocol.
    TNFeConsulta &consulta = FWebServices->Consulta;
    // evento.chNFe is filled by now, either by the caller or from the note above, so the query has
    // a key to ask for.
    consulta.SetNFeChave(evento.chNFe);
    if (!consulta.ExecutarOuGerarException())
        return false;
    evento.detEvento.nProt = consulta.Protocolo;
    return true;
}

bool TFxNFe::DistribuicaoDFePorUltNSU(int AcUFAutor, const QString &ACNPJCPF, const QString &AultNSU)
{
    return ConsultarDistribuicaoDFe(AcUFAutor, ACNPJCPF, AultNSU, QString(), QString());
}

bool TFxNFe::DistribuicaoDFePorChaveNFe(int AcUFAutor, const QString &ACNPJCPF, const QString &AchNFe)
{
    return ConsultarDistribuicaoDFe(AcUFAutor, ACNPJCPF, QString(), QString(), AchNFe);
}

bool TFxNFe::ConsultarDistribuicaoDFe(int AcUFAutor, const QString &ACNPJCPF, const QString &AultNSU,
                                      const QString &ANSU, const QString &AchNFe)
{
    TDistribuicaoDFe &distribuicao = FWebServices->DistribuicaoDFe;
    // All five fields are written on every call, blanks included, because the service object is
    // reused: a key left from an earlier query would otherwise go out with a search by NSU.
    distribuicao.cUFAutor = AcUFAutor;
    distribuicao.CNPJCPF = ACNPJCPF;
    distribuicao.ultNSU = AultNSU;
    distribuicao.NSU = ANSU;
    distribuicao.chNFe = AchNFe;
    return distribuicao.ExecutarOuGerarException();
}

void TFxNFe::EnviarEmail(const QString &sPara, const QString &sAssunto, const QStringList *sMensagem,
                         const QStringList *sCC, const QStringList *Anexos, const QByteArray *StreamNFe,
                         const QString &NomeArq, const QStringList *sReplyTo)
{
    // The status returns to idle on both ways out. The catch-all rethrows the same exception, so
    // the caller still learns of the failure.
    SetStatus(TStatusFxNFe::stNFeEmail);
    try {
        TFxDFe::EnviarEmail(sPara, sAssunto, sMensagem, sCC, Anexos, StreamNFe, NomeArq, sReplyTo);
    } catch (...) {
        SetStatus(TStatusFxNFe::stIdle);
        throw;
    }
    SetStatus(TStatusFxNFe::stIdle);
}

void TFxNFe::SetDANFE(TFxDFeDANFeReport *danfe)
{
    // Also ends the recursion if the printer answers SetFxNFe() by calling back here; for that
    // reason FDANFE is assigned before the new printer is told.
    if (danfe == FDANFE.data())
        return;
    TFxDFeDANFeReport *anterior = FDANFE.data();
    // The old printer is released only if it still points here, so a link it has since made to
    // another component is left alone.
    if (anterior && anterior->FxNFe() == this)
        anterior->SetFxNFe(nullptr);
    FDANFE = danfe;
    if (danfe)
        danfe->SetFxNFe(this);
}

TArquivosConf *TFxNFe::Arquivos() const { return Configuracoes()->Arquivos(); }

bool TFxNFe::EmissaoPathNFe() const { return Configuracoes()->Arquivos()->EmissaoPathNFe; }

int TFxNFe::QuantidadeNotas() const { return int(FNotasFiscais->Count()); }

// The pointer leads into the note itself, so it is not the caller's to free and is valid only
// while that note stays loaded.
const INotaDANFe *TFxNFe::Nota(int indice) const { return &FNotasFiscais->Items(indice)->NotaDANFe(); }
