// Consultation of issued NFS-e by RPS, by number or period, and of the address at which one is seen.

#include "nfse/component/OperacoesNotaNFSe.h"

#include "dfe/util/FxTexto.h"
#include "nfse/component/NotasFiscaisNFSe.h"
#include "nfse/component/TFxNFSe.h"
#include "nfse/retornos/LimpezaRetornoNFSe.h"

namespace quelvar::nfse {

using P = TnfseProvedor;

namespace {

// Closes the quoted Id attribute that FragmentoNotas opens in its RPS tag.
const QChar Q = QLatin1Char('"');

} // namespace

// Builds the list that the DSF-style body carries, in one of two forms: issued notes by number and
// verification code, or RPS still identified by their own number. Entries lacking the number their
// form needs are left out.
QString TNFSeConsultarNFSeRPS::FragmentoNotas() const
{
    // The read of Items(0) below depends on this exit; an empty list gives an empty fragment.
    if (FNotasFiscais->Count() == 0)
        return {};
    QString r;
    // The first note alone picks the form for the whole list. If it has no Numero and the second
    // has 120, the RPS form is used, and the second note enters only if it also has an RPS number.
    if (!FNotasFiscais->Items(0).NFSe().Numero.isEmpty()) {
        r = QStringLiteral("<NotaConsulta>");
        for (int i = 0; i < FNotasFiscais->Count(); ++i) {
            const TNFSe &n = FNotasFiscais->Items(i).NFSe();
            if (!n.Numero.isEmpty())
                r += NotaDSF(n.Numero, n.CodigoVerificacao, nullptr);
        }
        return r + QStringLiteral("</NotaConsulta>");
    }
    TGerador g;
    AplicarOpcoesGerador(g.Opcoes);
    g.wGrupo(QStringLiteral("RPSConsulta"));
    for (int i = 0; i < FNotasFiscais->Count(); ++i) {
        const TNFSe &n = FNotasFiscais->Items(i).NFSe();
        if (n.IdentificacaoRps.Numero.isEmpty())
            continue;
        QString serie = n.SeriePrestacao;
        // Only these two providers get 99 for a missing series; for the others an empty series
        // goes to the generator as it is.
        if (serie.isEmpty() && em(Provedor, {P::proCTA, P::proSiat}))
            serie = QStringLiteral("99");
        // The attribute is written as part of the group name, so its value has to be escaped here.
        // The Id keeps the RPS number as typed while NumeroRPS takes its digits: A-15 gives
        // rps:A-15 and 15.
        g.wGrupo(QStringLiteral("RPS Id=\"rps:") + EscaparValorXml(n.IdentificacaoRps.Numero) + Q);
        g.wCampo(tcStr, QString(), QStringLiteral("InscricaoMunicipalPrestador"), 1, 11, 1, n.Prestador.InscricaoMunicipal);
        g.wCampo(tcStr, QStringLiteral("#1"), QStringLiteral("NumeroRPS"), 1, 12, 1, ExtrairDigitos(n.IdentificacaoRps.Numero));
        g.wCampo(tcStr, QString(), QStringLiteral("SeriePrestacao"), 1, 2, 1, serie);
        g.wGrupo(QStringLiteral("/RPS"));
    }
    g.wGrupo(QStringLiteral("/RPSConsulta"));
    return g.ArquivoFormatoXML;
}

void TNFSeConsultarNFSeRPS::DefinirDadosMsg()
{
    // These checks run before the body is built because the callbacks below read Items(0) for
    // Governa, Giap and SigISS without testing the count again.
    if (em(Provedor, {P::proIssDSF, P::proGoverna, P::proSiat}))
        ExigirNotas(QStringLiteral("ERRO: Nenhum RPS carregado ao componente"));
    // These two read the first note: without one there is nothing to ask.
    if (em(Provedor, {P::proGiap, P::proSigIss}))
        ExigirNotas(QStringLiteral("ERRO: Nenhum RPS carregado ao componente"));
    // The first callback fills the generator's fields, the second asks it for the text of the
    // body.
    MontarCorpo(
        false,
        [this](TNFSeG &g) {
            const bool dsf = em(Provedor, {P::proIssDSF, P::proCTA, P::proSiat});
            if (dsf)
                vNotas = FragmentoNotas();
            // SigISS asks by the note's own number and sends the issuer's credentials with it, so
            // the request is written here from the first note and left in vNotas.
            if (Provedor == P::proSigIss) {
                const TNFSe &n = FNotasFiscais->Items(0).NFSe();
                TGerador x;
                AplicarOpcoesGerador(x.Opcoes);
                x.Prefixo = Prefixo4;
                x.wGrupo(QStringLiteral("ConsultarNotaPrestador"));
                x.wGrupo(QStringLiteral("DadosPrestador"));
                x.wCampo(tcStr, QStringLiteral("#01"), QStringLiteral("ccm"), 1, 15, 0, QString::number(n.Prestador.Usuario));
                x.wCampo(tcStr, QStringLiteral("#02"), QStringLiteral("cnpj"), 11, 14, 1, ExtrairDigitos(n.Prestador.Cnpj));
                x.wCampo(tcStr, QStringLiteral("#03"), QStringLiteral("senha"), 1, 10, 1, n.Prestador.Senha);
                x.wGrupo(QStringLiteral("/DadosPrestador"));
                x.wCampo(tcStr, QString(), QStringLiteral("nota"), 1, 10, 1, ExtrairDigitos(n.Numero));
                x.wGrupo(QStringLiteral("/ConsultarNotaPrestador"));
                vNotas = x.ArquivoFormatoXML;
            }
            g.NumeroRps = NumeroRps;
            g.SerieRps = Serie;
            g.TipoRps = Tipo;
            g.CodMunicipioTOM = CodMunicipioTOM;
            // Batch number, transaction and note list are passed on for the DSF-style providers
            // only; for the rest these generator fields are not touched here.
            if (dsf) {
                g.NumeroLote = NumeroLote;
                g.Transacao = FNotasFiscais->Transacao;
                g.Notas = vNotas;
            }
            // Governa identifies the request by access key and verification code, both taken from
            // the first note; Giap, below, needs the code alone.
            if (Provedor == P::proGoverna) {
                g.ChaveAcessoPrefeitura = FNotasFiscais->Items(0).NFSe().Prestador.ChaveAcesso;
                g.CodVerificacaoRPS = FNotasFiscais->Items(0).NFSe().CodigoVerificacao;
            }
            if (Provedor == P::proGiap)
                g.CodVerificacaoRPS = FNotasFiscais->Items(0).NFSe().CodigoVerificacao;
        },
        [this](TNFSeG &g) {
            // The integrity element is computed from the finished body, so it can only be appended
            // after that body has been generated.
            const QString corpo = g.Gera_DadosMsgConsNFSeRPS();
            return Provedor == P::proiiBrasilv2 ? corpo + ElementoIntegridade(corpo) : corpo;
        });
    // This provider's message is the bare RPS number, which replaces whatever was generated above.
    if (Provedor == P::proNFSeBrasil)
        DadosMsg = NumeroRps;
    // Signing comes before the declaration and the query body are adjusted, and is skipped when
    // there is no message to sign.
    if (Geral().ConfigAssinar().ConsNFSeRps && !DadosMsg.isEmpty())
        AssinarDadosMsg(DadosMsg, TagGrupo, InfElemento, QStringLiteral("Falha ao Assinar - Consultar NFSe por RPS: "));
    AjustarDeclaracaoDados(Envelope().IncluiEncodingDados);
    AjustarCorpoConsulta(QStringLiteral("ConsultarNfseRpsEnvio"));
    // For this provider the message is its own envelope, so the test below depends on DadosMsg
    // alone.
    if (Provedor == P::proAdm)
        DadosEnvelope = DadosMsg;
    // IPM may go without an envelope, but a message is required of every provider.
    if (DadosMsg.isEmpty() || (DadosEnvelope.isEmpty() && Provedor != P::proIPM))
        Indisponivel();
}

bool TNFSeConsultarNFSeRPS::TratarResposta()
{
    Msg.clear();
    aMsg.clear();
    // The configured group names tell where the answer sits inside the reply; the notes are then
    // read from that cut text, not from the full envelope.
    RetWS = RecortarRetorno(Geral().ConfigGrupoMsgRet().GrupoMsg, Geral().ConfigGrupoMsgRet().ConsNFSeRps);
    return AplicarNotasRetornadas();
}

QString TNFSeConsultarNFSe::PrefixoDoArquivo() const
{
    // An invalid date adds nothing to the name. A period from 1 to 31 March 2024 gives
    // 2024030120240331, the start date alone gives 20240301, and no dates give an empty prefix.
    const auto dia = [](const QDateTime &d) { return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString(); };
    return dia(DataInicial) + dia(DataFinal);
}

void TNFSeConsultarNFSe::DefinirElementos()
{
    // São Paulo uses a separate request group for a period, chosen only when both dates are valid.
    // It must be set before the base method runs, which works from TagGrupo.
    if (Provedor == P::proSP && DataInicial.isValid() && DataFinal.isValid())
        TagGrupo = QStringLiteral("PedidoConsultaNFePeriodo");
    // Governa prefixes only the group and skips the base method altogether.
    if (Provedor == P::proGoverna)
        TagGrupo = Prefixo4 + TagGrupo;
    else
        TNFSeWebService::DefinirElementos();
}

void TNFSeConsultarNFSe::DefinirDadosMsg()
{
    MontarCorpo(
        false,
        [this](TNFSeG &g) {
            g.DataInicial = DataInicial;
            g.DataFinal = DataFinal;
            g.NumeroNFSe = NumeroNFSe;
            g.Pagina = Pagina;
            g.setCNPJTomador(CNPJTomador);
            g.IMTomador = IMTomador;
            g.NomeInter = NomeInter;
            g.setCNPJInter(CNPJInter);
            g.IMInter = IMInter;
            g.NumeroLote = NumeroLote;
            g.SerieNFSe = Serie;
        },
        [](TNFSeG &g) { return g.Gera_DadosMsgConsNFSe(); });
    // As in the consultation by RPS, the bare number replaces the generated body, here the number
    // of the NFS-e.
    if (Provedor == P::proNFSeBrasil)
        DadosMsg = NumeroNFSe;
    if (Geral().ConfigAssinar().ConsNFSe && !DadosMsg.isEmpty())
        AssinarDadosMsg(DadosMsg, TagGrupo, InfElemento, QStringLiteral("Falha ao Assinar - Consultar NFSe: "));
    AjustarDeclaracaoDados(Envelope().IncluiEncodingDados);
    AjustarCorpoConsulta(QStringLiteral("ConsultarNfseEnvio"));
    // No provider is exempt from having an envelope in this consultation.
    if (DadosMsg.isEmpty() || DadosEnvelope.isEmpty())
        Indisponivel();
}

bool TNFSeConsultarNFSe::TratarResposta()
{
    Msg.clear();
    aMsg.clear();
    RetWS = RecortarRetorno(Geral().ConfigGrupoMsgRet().GrupoMsg, Geral().ConfigGrupoMsgRet().ConsNFSe);
    return AplicarNotasRetornadas();
}

bool TretURL::LerXml()
{
    // Arquivo and Provedor must be set by the caller beforehand, since preparing the reader
    // depends on the provider.
    PrepararLeitorResposta(Leitor, Provedor);
    return LerProtegido([this] { return LerXml_ABRASF(); });
}

bool TretURL::LerXml_ABRASF()
{
    // Either root name is accepted. When neither is present the method still returns true and
    // leaves URL empty, so the result does not tell whether an address was found.
    if (Leitor.rExtrai(1, QStringLiteral("ConsultarUrlVisualizacaoNfseResposta")).isEmpty() &&
        Leitor.rExtrai(1, QStringLiteral("ConsultarUrlVisualizacaoNfseResult")).isEmpty())
        return true;
    InfURL.URL = campo("UrlVisualizacao");
    return true;
}

void TNFSeConsultarURL::DefinirElementos()
{
    TNFSeWebService::DefinirElementos();
    // An empty name stays empty; otherwise the prefix alone would pass for an element name.
    if (!DocElemento.isEmpty())
        DocElemento = Prefixo3 + DocElemento;
}

void TNFSeConsultarURL::DefinirDadosMsg()
{
    MontarCorpo(
        false,
        [this](TNFSeG &g) {
            g.CodigoTribMun = CodigoTribMun;
            g.NumeroNFSe = NumeroNFSe;
            g.Protocolo = Protocolo;
            g.NumeroLote = NumeroLote;
        },
        [](TNFSeG &g) { return g.Gera_DadosMsgConsURLNFSe(); });
    DefinirNoAssinatura(TagGrupo);
    if (Geral().ConfigAssinar().ConsURL && !DadosMsg.isEmpty())
        AssinarDadosMsg(DadosMsg, TagGrupo, InfElemento, QStringLiteral("Falha ao Assinar - Consultar URL: "));
    AjustarDeclaracaoDados(Envelope().IncluiEncodingDados);
    if (DadosMsg.isEmpty() || DadosEnvelope.isEmpty())
        Indisponivel();
}

bool TNFSeConsultarURL::TratarResposta()
{
    Msg.clear();
    aMsg.clear();
    // A new reader for each reply keeps an address found by an earlier call from being taken for
    // this one's.
    FRetURL = std::make_unique<TretURL>();
    // The configuration's own group when it names one, else the batch situation's.
    const QString grupo = Geral().ConfigGrupoMsgRet().ConsURL.isEmpty() ? Geral().ConfigGrupoMsgRet().ConsSit
                                                                          : Geral().ConfigGrupoMsgRet().ConsURL;
    RetWS = RecortarRetorno(Geral().ConfigGrupoMsgRet().GrupoMsg, grupo);
    FRetURL->Leitor.Arquivo = RetWS;
    FRetURL->Provedor = Provedor;
    FRetURL->LerXml();
    // Success is judged by the address itself, because LerXml also returns true for a reply
    // without one.
    return !FRetURL->InfURL.URL.isEmpty();
}

} // namespace quelvar::nfse
