// Cancellation of an issued NFS-e and its substitution by a new RPS.

#include "nfse/component/OperacoesNotaNFSe.h"

#include "dfe/util/FxTexto.h"
#include "dfe/util/FxXmlTexto.h"
#include "nfse/component/NotasFiscaisNFSe.h"
#include "nfse/component/TFxNFSe.h"

namespace quelvar::nfse {

using P = TnfseProvedor;

namespace {

const QString kCRLF = QStringLiteral("\r\n");
const QString kXhtml = QStringLiteral("http://www.w3.org/TR/2000/REC-xhtml1-20000126/");

// Pads only: a longer value keeps its full length here.
QString zeros(const QString &t, int n) { return t.rightJustified(n, QLatin1Char('0')); }

// 30 December 1899 is day zero of Delphi and OLE dates, so that day counts as no date, like an
// invalid value.
bool comData(const QDateTime &d) { return d.isValid() && d.date() > QDate(1899, 12, 30); }

QString dataHora(const QDateTime &d)
{
    return comData(d) ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

} // namespace

// Drops the date and the parsed answer of the previous cancellation, so neither can be read as
// belonging to the next one.
void TNFSeCancelarNFSe::Clear()
{
    TNFSeWebService::Clear();
    DataHora = QDateTime();
    FRetCancNFSe.reset();
}

// Sets the identifier that DefinirDadosMsg copies into IdCanc. Several forms contain NumeroNFSe,
// so the number must be final before this runs. Providers in the empty group send no identifier;
// those without a case get Canc_ followed by CNPJ, municipal registration and note number.
void TNFSeCancelarNFSe::DefinirURI()
{
    const QString cnpj = Geral().Emitente().CNPJ;
    const QString &n = NumeroNFSe;
    switch (Provedor) {
    case P::proISSNet:
    case P::proISSIntel: URI.clear(); URIRef = kXhtml; return;
    case P::proEquiplano:
    case P::proIssCuritiba:
    case P::proSP:
    case P::proNotaBlu:
    case P::proSMARAPD:
    case P::proIPM:
    case P::proGiap:
    case P::proSigIss:
    case P::proSmarAPDv23: URI.clear(); return;
    case P::proRecife:
    case P::proRJ:
    case P::proFriburgo: URI = "Cancelamento_NF" + n; return;
    case P::proPublica:
    case P::proDigifred:
    case P::proPronimv2: URI = "CANC" + n; return;
    case P::proSaatri: URI = "Cancelamento_" + cnpj; return;
    case P::proGovDigital:
    case P::ProTecnos: URI = n; return;
    case P::proCONAM: URI = QStringLiteral("Sdt_cancelanfe"); return;
    // Passing through an integer drops spaces and leading zeros before padding to 16 digits: 0057
    // and 57 both end in 0000000000000057. Text that is not a number would turn into zero, which
    // is why DefinirDadosMsg checks it.
    case P::proABase: URI = "2" + cnpj + zeros(QString::number(n.trimmed().toLongLong()), 16); return;
    case P::proCenti: URI = FNotasFiscais->Items(0).NFSe().InfID.ID; return;
    case P::proAdm: URI = NumeroLote; return;
    default: URI = "Canc_" + cnpj + Geral().Emitente().InscMun + n; return;
    }
}

// The prefix is added to the names in place, so a second run on names that were not reset would
// add it twice. Betha takes the prefix on the group but not on the document element.
void TNFSeCancelarNFSe::DefinirElementos()
{
    if (!TagGrupo.isEmpty() && !em(Provedor, {P::proGINFES, P::proDSFSJC}))
        TagGrupo = Prefixo3 + TagGrupo;
    if (!DocElemento.isEmpty() && !em(Provedor, {P::proGINFES, P::proBetha, P::proDSFSJC}))
        DocElemento = Prefixo3 + DocElemento;
    if (FNotasFiscais->Count() > 0) {
        const TNFSe &n = FNotasFiscais->Items(0).NFSe();
        // A number set by the caller wins; the first note only fills an empty one. The
        // verification code below is different: for those two providers the first note always
        // replaces it.
        if (NumeroNFSe.isEmpty())
            NumeroNFSe = n.Numero;
        if (em(Provedor, {P::proIssDSF, P::proSiat}))
            CodigoVerificacao = n.CodigoVerificacao;
    }
    // Comes last because the identifier may need the number just taken from the note.
    DefinirURI();
}

// Builds the per-note part of the request, which goes into the generator as Notas. Providers
// without a branch here get an empty text, and their request relies on the single fields set in
// DefinirDadosMsg.
QString TNFSeCancelarNFSe::FragmentoNotas()
{
    QString r;
    if (em(Provedor, {P::proIssDSF, P::proCTA, P::proSiat})) {
        // With no notes loaded, one entry is made from the number and verification code held by
        // the operation itself.
        if (FNotasFiscais->Count() == 0)
            return NotaDSF(NumeroNFSe, CodigoVerificacao, &MotivoCancelamento);
        for (int i = 0; i < FNotasFiscais->Count(); ++i) {
            const TNFSe &n = FNotasFiscais->Items(i).NFSe();
            r += NotaDSF(n.Numero, n.CodigoVerificacao, &MotivoCancelamento);
        }
        return r;
    }
    TGerador g;
    AplicarOpcoesGerador(g.Opcoes);
    const auto texto = [&g](const char *tag, int max, const QString &v, const char *id = "") {
        g.wCampo(tcStr, QString::fromLatin1(id), QString::fromLatin1(tag), 1, qint16(max), 1, v);
    };
    if (em(Provedor, {P::proInfisc, P::proInfiscv11}))
        for (int i = 0; i < FNotasFiscais->Count(); ++i) {
            texto("chvAcessoNFS-e", 39, FNotasFiscais->Items(i).NFSe().ChaveNFSe);
            // For these providers the motivo element carries the cancellation code, not the free
            // text of MotivoCancelamento.
            texto("motivo", 39, CodigoCancelamento);
        }
    else if (Provedor == P::proGoverna)
        for (int i = 0; i < FNotasFiscais->Count(); ++i) {
            const TNFSe &n = FNotasFiscais->Items(i).NFSe();
            // The group tags use Prefixo4 and the fields inside them Prefixo3. The prefix has to
            // be switched back before the groups are closed, or the end tags would not match their
            // start tags.
            g.Prefixo = Prefixo4;
            g.wGrupo(QStringLiteral("NotCan"));
            g.wGrupo(QStringLiteral("InfNotCan"));
            g.Prefixo = Prefixo3;
            texto("NumNot", 10, ExtrairDigitos(n.Numero));
            texto("CodVer", 255, n.CodigoVerificacao);
            texto("DesMotCan", 80, MotivoCancelamento);
            g.Prefixo = Prefixo4;
            g.wGrupo(QStringLiteral("/InfNotCan"));
            g.wGrupo(QStringLiteral("/NotCan"));
        }
    else if (Provedor == P::proSigIss) {
        // Only the first note is cancelled, whatever the size of the list. Reading it without a
        // test relies on ExigirNotas in DefinirDadosMsg having refused an empty list.
        const TNFSe &n = FNotasFiscais->Items(0).NFSe();
        g.Prefixo = Prefixo4;
        g.wGrupo(QStringLiteral("CancelarNota"));
        g.wGrupo(QStringLiteral("DadosPrestador"));
        g.wCampo(tcStr, QStringLiteral("#01"), QStringLiteral("ccm"), 1, 15, 0, QString::number(n.Prestador.Usuario));
        g.wCampo(tcStr, QStringLiteral("#02"), QStringLiteral("cnpj"), 11, 14, 1, ExtrairDigitos(n.Prestador.Cnpj));
        texto("senha", 10, n.Prestador.Senha, "#03");
        g.wGrupo(QStringLiteral("/DadosPrestador"));
        g.wGrupo(QStringLiteral("DescricaoCancelaNota"));
        texto("nota", 10, ExtrairDigitos(n.Numero));
        texto("motivo", 255, MotivoCancelamento);
        texto("email", 80, n.Tomador.Contato.Email);
        g.wGrupo(QStringLiteral("/DescricaoCancelaNota"));
        g.wGrupo(QStringLiteral("/CancelarNota"));
    } else
        return {};
    return g.ArquivoFormatoXML;
}

// Builds the request in stages: fill the generator, generate the body, sign it, then add the outer
// tags and settle the envelope. Tags added after AssinarXML are not part of the text handed to the
// signer, so moving a step across that call changes what is signed.
void TNFSeCancelarNFSe::DefinirDadosMsg()
{
    // Providers that read the first note refuse an empty list before anything is built.
    if (em(Provedor, {P::proInfisc, P::proInfiscv11, P::proGoverna, P::proSigIss, P::proCenti, P::proFiorilli,
                      P::proEgoverneISS}))
        ExigirNotas(QStringLiteral("ERRO: Nenhuma NFS-e carregada ao componente"));
    if (Provedor == P::proABase) {
        bool inteiro = false;
        const QString numero = NumeroNFSe.isEmpty() && FNotasFiscais->Count() > 0 ? FNotasFiscais->Items(0).NFSe().Numero
                                                                                   : NumeroNFSe;
        // An empty or non-numeric number stops here, before a request with a zero in its
        // identifier could go out.
        numero.trimmed().toLongLong(&inteiro);
        if (!inteiro)
            LevantarErroServico(QStringLiteral("Número da NFS-e inválido: ") + numero);
    }
    const bool comNotas = FNotasFiscais->Count() > 0;
    MontarCorpo(
        false,
        [this, comNotas](TNFSeG &g) {
            vNotas = FragmentoNotas();
            g.IdCanc = URI;
            if (em(Provedor, {P::proSP, P::proNotaBlu})) {
                // IM in 8 and the number in 12 digits, signed with the certificate's key.
                const QString texto = zeros(g.IM, 8) + zeros(NumeroNFSe, 12);
                g.AssinaturaCan = QString::fromLatin1(
                    FxNFSe->SSL()->CalcHash(texto.toLatin1(), TSSLDgst::dgstSHA1, TSSLHashOutput::outBase64, true)).trimmed();
            }
            // Null when no note is loaded; the fields below then fall back to the values set on
            // the operation. The Fiorilli and EgoverneISS branches use it untested because
            // ExigirNotas has already guaranteed a note for them.
            const TNFSe *n = comNotas ? &FNotasFiscais->Items(0).NFSe() : nullptr;
            if (Provedor == P::proISSNet && Cfg()->WebServices()->AmbienteCodigo() == 2)
                g.CodMunicipio = 999;
            else if (em(Provedor, {P::proBetha, P::proBethav2}) && n)
                g.CodMunicipio = int(comoInteiro(n->PrestadorServico.Endereco.CodigoMunicipio));
            else if (Provedor == P::proFiorilli)
                g.CodMunicipio = n->Servico.MunicipioIncidencia;
            g.NumeroNFSe = NumeroNFSe;
            g.CodigoCanc = CodigoCancelamento;
            g.MotivoCanc = MotivoCancelamento;
            g.SerieNFSe = n ? n->SeriePrestacao : SerieNFSe;
            g.NumeroRps = n ? n->IdentificacaoRps.Numero : NumeroRps;
            g.SerieRps = n ? n->IdentificacaoRps.Serie : SerieRps;
            g.ValorNota = n ? n->ValoresNfse.ValorLiquidoNfse : ValorNFSe;
            // For EgoverneISS the flag is true when the note is marked as not production, the mark
            // GerarXML sets in the homologation environment. Other providers take the list's own
            // setting.
            g.Transacao = Provedor == P::proEgoverneISS ? n->Producao == TnfseSimNao::snNao : FNotasFiscais->Transacao;
            g.Notas = vNotas;
            // A batch number on the list takes precedence over the operation's own.
            g.NumeroLote = FNotasFiscais->NumeroLote.isEmpty() ? NumeroLote : FNotasFiscais->NumeroLote;
            g.ChaveAcessoPrefeitura = Geral().Emitente().WebChaveAcesso;
            g.CodVerificacaoRPS = CodigoVerificacao;
        },
        [this](TNFSeG &g) {
            const QString corpo = g.Gera_DadosMsgCancelarNFSe();
            return Provedor == P::proAEG ? corpo + DadosSenha : corpo;
        });
    const bool semTags = em(Provedor, {P::proISSNet, P::proISSe, P::ProTecnos});
    if (semTags) {
        // The namespace goes on the signed request itself, then back to the outer group.
        QString corpo = CorpoEntreTags();
        const QString marca = Provedor == P::proISSNet ? QStringLiteral("><tc:InfPedido") : QStringLiteral("><InfPedido");
        const qsizetype i = corpo.indexOf(marca);
        // The match starts at the closing bracket of the parent tag, so the namespace lands inside
        // that tag: <Pedido><InfPedido is split at index 7, right after <Pedido. If the mark is
        // not found, the body is signed as it stands.
        if (i >= 0)
            corpo.insert(i, NameSpaceCan);
        DadosMsg = corpo;
    }
    // This provider's message is the bare note number, which replaces the generated body.
    if (Provedor == P::proNFSeBrasil)
        DadosMsg = NumeroNFSe;
    DefinirNoAssinatura(TagGrupo);
    // Even with signing switched off the text returns with a UTF-8 declaration, while an empty
    // message stays empty.
    DadosMsg = FNotasFiscais->AssinarXML(DadosMsg, DocElemento, InfElemento, Geral().ConfigAssinar().Cancelar,
                                         xSignatureNode, xDSIGNSLote, xIdSignature);
    if (semTags) {
        // Only the first occurrence is removed, the one inserted above, before TagI and TagF
        // enclose the signed request.
        const qsizetype i = NameSpaceCan.isEmpty() ? -1 : DadosMsg.indexOf(NameSpaceCan);
        if (i >= 0)
            DadosMsg.remove(i, NameSpaceCan.size());
        DadosMsg = TagI + DadosMsg + TagF;
    }
    // The group is wrapped around the message after signing, so the signer never receives this
    // tag.
    if (Provedor == P::proBetha)
        DadosMsg = '<' + TagGrupo + NameSpaceDad + '>' + DadosMsg + "</" + TagGrupo + '>';
    AjustarDeclaracaoDados(Envelope().IncluiEncodingDados);
    AjustarCorpoConsulta(QStringLiteral("CancelarNfseEnvio"));
    if (Provedor == P::proAdm)
        DadosEnvelope = DadosMsg;
    // IPM and Adm are exempt, so for them an empty message or envelope does not count as an
    // unavailable service.
    if ((DadosMsg.isEmpty() || DadosEnvelope.isEmpty()) && !em(Provedor, {P::proIPM, P::proAdm}))
        Indisponivel();
}

// Parses the cut-out answer into a new reader object, which stays in FRetCancNFSe afterwards. Msg
// collects the plain message texts and aMsg the formatted report; without messages, aMsg is a
// short summary with number and date, which by itself does not mean the cancellation was accepted.
bool TNFSeCancelarNFSe::TratarResposta()
{
    RetWS = RecortarRetorno(Geral().ConfigGrupoMsgRet().GrupoMsg, Geral().ConfigGrupoMsgRet().Cancelar);
    FRetCancNFSe = std::make_unique<TretCancNFSe>();
    FRetCancNFSe->Leitor.Arquivo = RetWS;
    FRetCancNFSe->Provedor = Provedor;
    FRetCancNFSe->VersaoXML = VersaoXML;
    FRetCancNFSe->LerXml();
    const TInfCanc &inf = FRetCancNFSe->InfCanc;
    DataHora = inf.DataHora;
    Msg.clear();
    aMsg.clear();
    const QString titulo = LayOutNFSeParaDescricao(Layout);
    // When the answer has no date, the summary shows an empty one, because dataHora returns no
    // text for it.
    if (inf.MsgRetorno.Count() == 0) {
        aMsg = QStringLiteral("Método........ : ") + titulo + kCRLF + QStringLiteral("Numero da NFSe : ") + NumeroNFSe +
               kCRLF + QStringLiteral("Data Hora..... : ") + dataHora(DataHora) + kCRLF;
        if (Provedor == P::proGiap)
            Msg = inf.MsgCanc;
    }
    for (qsizetype i = 0; i < inf.MsgRetorno.Count(); ++i) {
        const TMsgRetornoNFSeCollectionItem &m = *inf.MsgRetorno.Items(i);
        Msg += m.Mensagem + kCRLF + m.Correcao + kCRLF;
        aMsg += BlocoMensagem(m);
    }
    // Only the answer's confirmation counts: messages alone decide nothing.
    return comData(DataHora) || inf.Sucesso == QStringLiteral("S") || inf.Sucesso.toUpper() == QStringLiteral("TRUE");
}

// Besides what the base class saves, the cut-out answer is written with the suffix -can.xml, after
// passing through Mascarar. Nothing is added when saving is off or there is no file prefix.
void TNFSeCancelarNFSe::SalvarResposta()
{
    TNFSeWebService::SalvarResposta();
    if (!Cfg()->Arquivos()->Salvar)
        return;
    const QString nome = PrefixoArquivo();
    if (nome.isEmpty())
        return;
    FxNFSe->Gravar(nome + QStringLiteral("-can.xml"), Mascarar(RetWS), Cfg()->Arquivos()->GetPathNFSe(QDateTime(), QString(), QString()));
}

void TNFSeSubstituirNFSe::Clear()
{
    TNFSeWebService::Clear();
    DataHora = QDateTime();
}

// Returns a whole attribute with its leading space, ready to follow the element name. With
// identifier Id and note 57 it is Id="sub57", or Id="57" for ProTecnos; without a configured
// identifier the element gets no attribute.
QString TNFSeSubstituirNFSe::IdSubstituicao() const
{
    const QString id = Geral().ConfigGeral().Identificador;
    if (id.isEmpty())
        return {};
    const QString valor = Provedor == P::ProTecnos ? NumeroNFSe : QStringLiteral("sub") + NumeroNFSe;
    return ' ' + id + "=\"" + EscaparValorXml(valor) + '"';
}

void TNFSeSubstituirNFSe::DefinirElementos()
{
    // The inner request is a cancellation: its element names come from the cancellation's settings.
    const TParamEnvelope &c = Geral().ConfigEnvelope().Cancelar;
    TagElemento = c.TagElemento;
    DocElemento = c.DocElemento;
    InfElemento = c.InfElemento;
    TNFSeWebService::DefinirElementos();
    if (!DocElemento.isEmpty())
        DocElemento = Prefixo3 + DocElemento;
    switch (Provedor) {
    case P::proISSNet:
    case P::proISSIntel: URI.clear(); URIRef = kXhtml; break;
    case P::proEquiplano:
    case P::proPublica: URI.clear(); break;
    case P::proDigifred: URI = "CANC" + NumeroNFSe; break;
    case P::proSaatri: URI = "Cancelamento_" + Geral().Emitente().CNPJ; break;
    case P::ProTecnos: URI = NumeroNFSe; break;
    // Shorter than the cancellation's default: only the note number follows Canc_, without CNPJ or
    // registration.
    default: URI = "Canc_" + NumeroNFSe; break;
    }
}

// Works in two rounds. First a cancellation request is generated and, if configured, signed; then
// its Pedido element is lifted out and placed with the new RPS inside SubstituirNfseEnvio, which
// may get a signature of its own.
void TNFSeSubstituirNFSe::DefinirDadosMsg()
{
    MontarCorpo(
        true,
        [this](TNFSeG &g) {
            if (em(Provedor, {P::proIssDSF, P::proSiat})) {
                // For these two providers the text is rebuilt from the list; clearing it first
                // keeps entries of an earlier run from being sent again.
                vNotas.clear();
                for (int i = 0; i < FNotasFiscais->Count(); ++i) {
                    const TNFSe &n = FNotasFiscais->Items(i).NFSe();
                    vNotas += NotaDSF(n.Numero, n.CodigoVerificacao, &MotivoCancelamento);
                }
            }
            g.IdCanc = URI;
            g.NumeroNFSe = NumeroNFSe;
            g.CodigoCanc = CodigoCancelamento;
            g.MotivoCanc = MotivoCancelamento;
            g.NumeroRps = FNumeroRps;
            g.QtdeNotas = FNotasFiscais->Count();
            g.Notas = vNotas;
            g.NumeroLote = FNotasFiscais->NumeroLote;
            g.Transacao = FNotasFiscais->Transacao;
        },
        [](TNFSeG &g) { return g.Gera_DadosMsgSubstituirNFSe(); });
    if (Provedor != P::proSystemPro)
        DadosMsg = CorpoEntreTags();
    // The inner request is signed before it is lifted out, so that its signature can travel within
    // the extracted element.
    if (Geral().ConfigAssinar().Cancelar && !DadosMsg.isEmpty())
        AssinarDadosMsg(DadosMsg, DocElemento, InfElemento, QStringLiteral("Falha ao Assinar - Cancelar: "));
    if (!DadosMsg.isEmpty() && !DadosEnvelope.isEmpty()) {
        // The new message is built around the signed request.
        const QString pedido = ExtrairConteudoTag(DadosMsg, Prefixo3 + "Pedido", true, true, false);
        const QString abertura = '<' + Prefixo3 + "SubstituirNfseEnvio" + (Provedor == P::proDSFv2 ? QString() : NameSpaceDad) + '>';
        // Two elements are opened here and only TagF follows the content, so TagF has to close
        // both of them.
        DadosMsg = abertura + '<' + Prefixo3 + "SubstituicaoNfse" + IdSubstituicao() + '>' + pedido + vNotas + TagF;
        // WebISSv2 and DeISS get this second signature whatever the setting says; the others only
        // when Substituir is switched on.
        if (em(Provedor, {P::proWebISSv2, P::proDeISS}) || Geral().ConfigAssinar().Substituir)
            AssinarDadosMsg(DadosMsg, Prefixo3 + "SubstituirNfseEnvio", Prefixo3 + "SubstituicaoNfse",
                            QStringLiteral("Falha ao Assinar - SubstituirNfseEnvio: "));
        // Validation runs on the final signed text, and a schema failure leaves the method through
        // the exception thrown by ValidarLote.
        if (Geral().ConfigSchemas().Validar)
            FNotasFiscais->ValidarLote(DadosMsg, Cfg()->Arquivos()->PathSchemas() + Geral().ConfigSchemas().ServicoSubstituir);
    }
    AjustarDeclaracaoDados(Envelope().IncluiEncodingDados);
    // An empty message or envelope skipped the whole second round above and ends here.
    if (DadosMsg.isEmpty() || DadosEnvelope.isEmpty())
        Indisponivel();
}

// The answer brings notes, not just a confirmation, so the result is that of
// AplicarNotasRetornadas. Both message texts are emptied first so that none remain from an earlier
// call.
bool TNFSeSubstituirNFSe::TratarResposta()
{
    Msg.clear();
    aMsg.clear();
    RetWS = RecortarRetorno(Geral().ConfigGrupoMsgRet().GrupoMsg, Geral().ConfigGrupoMsgRet().Substituir);
    return AplicarNotasRetornadas();
}

} // namespace quelvar::nfse
