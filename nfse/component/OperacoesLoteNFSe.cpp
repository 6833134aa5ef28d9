/*
 * Builds, signs and checks the message that carries a list of RPS to the provider, then reads the
 * answer back into the same list. The batch classes share one DefinirDadosMsg, where Teste() turns
 * off many provider-specific steps, and TNFSeGerarLoteRPS reuses it to save the envelope with no
 * transmit step. TNFSeGerarNFSe takes a similar path for direct generation. State travels through
 * the base's members: MontarCorpo comes first, since the code after it works on DadosMsg and
 * DadosEnvelope, signing then replaces DadosMsg, and RetWS must be cut from the answer before the
 * result is read.
 */
#include "nfse/component/OperacoesLoteNFSe.h"

#include "dfe/util/FxTexto.h"
#include "dfe/util/FxXmlTexto.h"
#include "nfse/component/NameSpacesNFSe.h"
#include "nfse/component/NotasFiscaisNFSe.h"
#include "nfse/component/TFxNFSe.h"

namespace quelvar::nfse {

using P = TnfseProvedor;

namespace {

const QString kCRLF = QStringLiteral("\r\n");
// The leading space is part of the text, so removing it from a start tag leaves "<Tag>" and not
// "<Tag >".
const QString kNameSpaceABRASFv1 = QStringLiteral(" xmlns=\"") + ns::kABRASFv1 + QLatin1Char('"');

// With a limit of 50 and 51 notes the text ends in "(máximo de 50 RPS) excedido. Quantidade atual:
// 51".
QString excedido(int maximo, int quantidade)
{
    return QStringLiteral("ERRO: Conjunto de RPS transmitidos (máximo de ") + QString::number(maximo) +
           QStringLiteral(" RPS) excedido. Quantidade atual: ") + QString::number(quantidade);
}

bool positivo(const Currency &v) { return v > Currency(); }

// The batch totals some layouts carry in their header.
struct TotaisLote {
    // Both dates stay invalid while no note has been counted, and totais uses that state to
    // recognise the first one.
    QDateTime inicial, final;
    Currency servicos, deducoes, iss, issRetido, tributos;
    // Counts the positive federal rates over the whole batch, not the distinct taxes: two notes
    // with positive PIS and COFINS rates give 4.
    int aliquotas = 0;
};

// Goes through the list once. An empty list gives invalid dates and zero totals, so callers that
// need real dates must check the count first.
TotaisLote totais(const TNotasFiscais &notas)
{
    TotaisLote t;
    for (int i = 0; i < notas.Count(); ++i) {
        const TNFSe &n = notas.Items(i).NFSe();
        const TValores &v = n.Servico.Valores;
        // The first note sets both limits because they are still invalid; later notes only widen
        // the range. Emissions on the 5th, the 2nd and the 9th give 2 and 9.
        if (!t.inicial.isValid() || n.DataEmissao < t.inicial)
            t.inicial = n.DataEmissao;
        if (!t.final.isValid() || n.DataEmissao > t.final)
            t.final = n.DataEmissao;
        t.servicos += v.ValorServicos;
        t.deducoes += v.ValorDeducoes;
        t.iss += v.ValorIss;
        t.issRetido += v.ValorIssRetido;
        // Sums the five withheld federal taxes; the ISS is kept apart in its own two totals.
        t.tributos += v.ValorIr + v.ValorCofins + v.ValorPis + v.ValorInss + v.ValorCsll;
        for (const Currency &a : {v.AliquotaPis, v.AliquotaCofins, v.AliquotaCsll, v.AliquotaInss, v.AliquotaIr})
            t.aliquotas += positivo(a) ? 1 : 0;
    }
    return t;
}

} // namespace

// Leaves the number of notes and the batch number to the caller, which sets them on g itself.
void PreencherCabecalhoDoLote(TNFSeG &g, const TNotasFiscais &notas)
{
    const TotaisLote t = totais(notas);
    g.Transacao = notas.Transacao;
    g.DataInicial = t.inicial;
    g.DataFinal = t.final;
    g.ValorTotalServicos = t.servicos;
    g.ValorTotalDeducoes = t.deducoes;
}

void TNFSeEnviarLoteRPS::Clear()
{
    TNFSeWebService::Clear();
    Protocolo.clear();
}

// Checks the count, builds the body, signs it, validates it and only then applies the last
// provider adjustments. The order matters: signing needs the finished body, and the size check at
// the end has to see the text with its signature.
void TNFSeEnviarLoteRPS::DefinirDadosMsg()
{
    const int quantidade = FNotasFiscais->Count();
    // The test batch ignores qMaxRps, so a caller that raised the limit still gets 50 here.
    const int maximo = Teste() ? 50 : qMaxRps;
    if (quantidade == 0)
        LevantarErroServico(QStringLiteral("ERRO: Nenhum RPS adicionado ao Lote"));
    if (quantidade > maximo)
        LevantarErroServico(excedido(maximo, quantidade));
    // The first function fills the generator's fields and the second turns them into the body
    // text; both capture this, so they read the operation's members at the time they run.
    MontarCorpo(
        true,
        [this, quantidade](TNFSeG &g) {
            const TotaisLote t = totais(*FNotasFiscais);
            // Header fields that describe a single RPS come from the first note. Items(0) is valid
            // because an empty list has already raised an error.
            const TNFSe &n = FNotasFiscais->Items(0).NFSe();
            g.NumeroLote = NumeroLote;
            g.QtdeNotas = quantidade;
            g.Notas = vNotas;
            PreencherCabecalhoDoLote(g, *FNotasFiscais);
            g.NumeroRps = n.IdentificacaoRps.Numero;
            g.SerieRps = n.IdentificacaoRps.Serie;
            g.OptanteSimples = n.OptanteSimplesNacional;
            g.ChaveAcessoPrefeitura = Provedor == P::proCTA ? Geral().Emitente().WebChaveAcesso : n.Prestador.ChaveAcesso;
            // These totals and rates are filled for this provider alone; for the others the fields
            // keep the generator's own values.
            if (Provedor == P::proCONAM) {
                if (!Teste())
                    g.AliquotaSN = n.Servico.Valores.AliquotaSN;
                g.AliquotaIss = Currency::fromDouble(n.Servico.Valores.Aliquota);
                g.TipoTributacao = QStringLiteral("4");
                g.QtdTributos = t.aliquotas;
                g.ValorNota = t.servicos;
                g.ValorIss = t.iss;
                g.ValorIssRetido = t.issRetido;
                g.ValorTotalTributos = t.tributos;
                g.ExigibilidadeISS = n.Servico.ExigibilidadeISS;
                g.DataOptanteSimples = n.DataOptanteSimplesNacional;
            }
        },
        [this](TNFSeG &g) {
            if (Teste())
                return g.Gera_DadosMsgEnviarLote();
            // DadosSenha is appended after the generated text, so it ends up outside the batch
            // element.
            if (em(Provedor, {P::proISSNet, P::proAEG}))
                return g.Gera_DadosMsgEnviarLote() + DadosSenha;
            // The XML declaration has to go before the escaping, since afterwards its "<?xml"
            // would no longer match. A tag such as "<Rps>" then travels as "&lt;Rps&gt;".
            // HashIdent must already be filled, because it identifies the session in this body.
            if (Provedor == P::proEL) {
                // The batch travels as text inside the session's call.
                const QString b = QString(g.Gera_DadosMsgEnviarLote())
                                      .remove(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"))
                                      .replace('<', QStringLiteral("&lt;"))
                                      .replace('>', QStringLiteral("&gt;"));
                return "<identificacaoPrestador>" + EscaparValorXml(Geral().Emitente().CNPJ) +
                       "</identificacaoPrestador><hashIdentificador>" + EscaparValorXml(HashIdent) +
                       "</hashIdentificador><arquivo>" + b + "</arquivo>";
            }
            return g.Gera_DadosMsgEnviarLote();
        });
    if (!Teste()) {
        // Batches of one to three RPS go to the limited operation. The envelope and the SOAP
        // action are renamed together so that both name the same operation.
        if (Provedor == P::proThema && quantidade < 4) {
            DadosEnvelope.replace(QStringLiteral("recepcionarLoteRps"), QStringLiteral("recepcionarLoteRpsLimitado"));
            SoapAction.replace(QStringLiteral("recepcionarLoteRps"), QStringLiteral("recepcionarLoteRpsLimitado"));
        }
        if (Provedor == P::proAdm)
            DadosEnvelope = DadosMsg;
    }
    // An empty body or envelope means there is nothing to sign. It raises the unavailable error,
    // except for proIPM in a real send, which carries on without signing or validating.
    if (DadosMsg.isEmpty() || DadosEnvelope.isEmpty()) {
        if (Teste() || Provedor != P::proIPM)
            Indisponivel();
    } else {
        // The signature node has to be settled before AssinarLote, which receives xSignatureNode,
        // xDSIGNSLote and xIdSignature.
        DefinirNoAssinatura(TagGrupo);
        // The list receives the batch number before it signs, so both sides agree on it.
        FNotasFiscais->NumeroLote = NumeroLote;
        DadosMsg = FNotasFiscais->AssinarLote(DadosMsg, TagGrupo, TagElemento, Geral().ConfigAssinar().Lote,
                                              xSignatureNode, xDSIGNSLote, xIdSignature);
        if (!Teste()) {
            // Empty namespace declarations are dropped after signing; for proSP and proNotaBlu the
            // text stays exactly as it was signed.
            if (!em(Provedor, {P::proSP, P::proNotaBlu}))
                DadosMsg.remove(QStringLiteral(" xmlns=\"\""));
            if (em(Provedor, {P::proSMARAPD, P::proGiap}))
                DadosMsg.remove(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        }
        // Validation sees the signed text after the removals above, but not the changes
        // AjustarCorpoDoProvedor makes later.
        if (Geral().ConfigSchemas().Validar)
            FNotasFiscais->ValidarLote(DadosMsg, Cfg()->Arquivos()->PathSchemas() + Geral().ConfigSchemas().ServicoEnviar);
    }
    AjustarDeclaracaoDados(Geral().ConfigEnvelope().Recepcionar.IncluiEncodingDados);
    if (!Teste())
        AjustarCorpoDoProvedor();
    // Measured last, on the text after signing and all the adjustments in this method, since each
    // of them changes its length.
    if (const QString excesso = ExcessoDeDados(DadosMsg); !excesso.isEmpty())
        LevantarErroServico(excesso);
}

// Runs after signing and validation. All the steps are plain text replacements, so a pattern that
// does not occur leaves the message as it is.
void TNFSeEnviarLoteRPS::AjustarCorpoDoProvedor()
{
    if (Provedor == P::proPronim)
        DadosMsg.remove(kNameSpaceABRASFv1);
    if (Provedor == P::proDSFSJC)
        DadosMsg.replace(QStringLiteral("http://www.abrasf.org.br/nfse.xsd"), QStringLiteral("http:/www.abrasf.org.br/nfse.xsd"));
    if (Provedor != P::proTinus)
        return;
    const int municipio = Geral().CodigoMunicipio();
    // Two municipalities keep the standard element name. For every other Tinus municipality both
    // the opening and the closing tag become "Arg".
    if (!em(municipio, {2403251, 2607208}))
        DadosMsg.replace(QStringLiteral("EnviarLoteRpsEnvio"), QStringLiteral("Arg"));
    // The three branches exclude each other. Code 2407104 gets "Arg" and loses the namespace,
    // 2607208 keeps the element name and gets the other namespaces, and 2403251 keeps the name but
    // falls to the last branch with the rest.
    if (municipio == 2407104) {
        DadosMsg.remove(QStringLiteral(" xmlns=\"http://www.tinus.com.br\""));
    } else if (municipio == 2607208) {
        NameSpacesTinusParaAbrasf2(DadosMsg);
        DadosEnvelope.remove(QStringLiteral(" xmlns:xd=\"http://www.w3.org/2000/09/xmldsig#\""));
    } else {
        TrocarHostTinus(DadosMsg);
    }
}

// Returns whether the provider gave a usable receipt date; a date up to 30/12/1899 counts as none.
// On the way it replaces FRetEnvLote and sets DataRecebimento, Protocolo and, if the answer has
// one, NumeroLote. The messages are cleared here, so callers add theirs afterwards.
bool TNFSeEnviarLoteRPS::LerRecibo()
{
    Msg.clear();
    aMsg.clear();
    RetWS = RecortarRetorno(Geral().ConfigGrupoMsgRet().GrupoMsg, Geral().ConfigGrupoMsgRet().Recepcionar);
    LerReciboDoLote(FRetEnvLote);
    return DataRecebimento.isValid() && DataRecebimento.date() > QDate(1899, 12, 30);
}

// Stores the receipt in each note, collects the messages and then decides success by a rule that
// depends on the provider. The notes are updated before that decision, so they can carry a
// protocol even when the result is false.
bool TNFSeEnviarLoteRPS::TratarResposta()
{
    const bool recebido = LerRecibo();
    const TInfRec &inf = FRetEnvLote->InfRec;
    const auto &chaves = inf.ListaChaveNFeRPS;
    // Either sign is enough: a protocol without a date, or a date without a protocol.
    if (!Protocolo.isEmpty() || recebido) {
        for (int i = 0; i < FNotasFiscais->Count(); ++i) {
            NotaFiscal &nota = FNotasFiscais->Items(i);
            TNFSe &n = nota.NFSe();
            n.Protocolo = Protocolo;
            n.dhRecebimento = DataRecebimento;
            // A provider that lists fewer keys than notes leaves the others as they were.
            const TChaveNFeRPS *k = i < chaves.Count() ? &chaves.Items(i)->ChaveNFeRPS : nullptr;
            // Keys are matched to notes by position, not by RPS number. With three notes and two
            // keys, the third note gets the protocol and date but no number.
            if (!k)
                continue;
            if (Provedor == P::proGoverna)
                n.Numero = k->Numero;
            else if (em(Provedor, {P::proCTA, P::proSP, P::proNotaBlu})) {
                n.Numero = k->Numero;
                n.CodigoVerificacao = k->CodigoVerificacao;
                n.NumeroLote = inf.NumeroLote;
            } else if (em(Provedor, {P::proIPM, P::proGiap})) {
                n.Numero = k->Numero;
                n.CodigoVerificacao = k->CodigoVerificacao;
                n.Link = k->Link;
                // The XML is generated and saved again only now, because it has to include the
                // number, code and link just stored.
                if (Provedor == P::proGiap) {
                    nota.GerarXML();
                    nota.GravarXML();
                }
            }
        }
        aMsg = BlocoRecebimento(QStringLiteral("Numero do Lote : ") + inf.NumeroLote + kCRLF);
    }
    bool recusa = false;
    // AdicionarMensagem stands on the left of the "or" on purpose: the other way round, the first
    // refusal would stop later messages from being added.
    for (qsizetype i = 0; i < inf.MsgRetorno.Count(); ++i)
        recusa = AdicionarMensagem(*inf.MsgRetorno.Items(i)) || recusa;
    // A refusal outweighs a protocol for this provider, so it is tested before the general rule.
    if (Provedor == P::proDBSeller && recusa)
        return false;
    if (em(Provedor, {P::proSP, P::proNotaBlu}))
        return inf.Sucesso.toUpper() == QStringLiteral("TRUE");
    if (Provedor == P::proGiap)
        return chaves.Count() > 0;
    // Every note needs a key here: three notes and two keys fail. With enough keys the general
    // rule below still has to hold.
    if (Provedor == P::proGoverna && chaves.Count() < FNotasFiscais->Count())
        return false;
    return !Protocolo.isEmpty() || recebido;
}

// Reads the same receipt as the real send but writes nothing to the notes. Success comes from the
// answer's own flag, in any letter case, and not from the protocol.
bool TNFSeTesteEnvioLoteRPS::TratarResposta()
{
    LerRecibo();
    const TInfRec &inf = FRetEnvLote->InfRec;
    if (!Protocolo.isEmpty())
        aMsg = BlocoRecebimento(QStringLiteral("Numero do Lote : ") + inf.NumeroLote + kCRLF);
    for (qsizetype i = 0; i < inf.MsgRetorno.Count(); ++i)
        AdicionarMensagem(*inf.MsgRetorno.Items(i));
    return inf.Sucesso.toUpper() == QStringLiteral("TRUE");
}

void TNFSeGerarLoteRPS::DefinirDadosMsg()
{
    TNFSeEnviarLoteRPS::DefinirDadosMsg();
    // Replacing the bare name changes the opening and the closing tag at once. It runs after the
    // base method, since the element does not exist before that.
    if (Sincrono)
        DadosMsg.replace(QStringLiteral("EnviarLoteRpsEnvio"), QStringLiteral("EnviarLoteRpsSincronoEnvio"));
}

// There is no answer to read, so it clears the messages and records in the first note the path of
// the saved batch. The result is true whatever the list holds.
bool TNFSeGerarLoteRPS::TratarResposta()
{
    Msg.clear();
    aMsg.clear();
    if (FNotasFiscais->Count() > 0)
        FNotasFiscais->Items(0).NomeArq = Cfg()->Arquivos()->PathSalvar() + PrefixoArquivo() + '-' + ArqEnv + ".xml";
    return true;
}

// Replaces the base's run with one that stops at the saved file. The body must exist before the
// envelope is built around it, and the envelope before it is written.
bool TNFSeGerarLoteRPS::Executar()
{
    PrepararServico();
    // EncerrarServico runs on both ways out, and the exception goes on to the caller unchanged.
    try {
        DefinirDadosMsg();
        MontarEnvelopeSoap();
        GravarArquivoEnvio();
        TratarResposta();
    } catch (...) {
        EncerrarServico();
        throw;
    }
    EncerrarServico();
    return true;
}

void TNFSeGerarNFSe::Clear()
{
    TNFSeWebService::Clear();
    Protocolo.clear();
    FSituacao.clear();
}

// The test environment of proCenti has its own operation name. DefinirDadosMsg makes the same
// change in the envelope, and the two must stay in step.
void TNFSeGerarNFSe::DefinirServicoEAction()
{
    TNFSeWebService::DefinirServicoEAction();
    if (Provedor == P::proCenti && Homologacao())
        SoapAction.replace(QStringLiteral("GerarNfse"), QStringLiteral("GerarNfseHomologacao"));
}

// Follows the path of the batch send with a much smaller limit and its own places for the
// signature. The checks come first, so no body is built for an empty or oversized list.
void TNFSeGerarNFSe::DefinirDadosMsg()
{
    const int quantidade = FNotasFiscais->Count();
    if (quantidade == 0)
        LevantarErroServico(QStringLiteral("ERRO: Nenhum RPS adicionado ao componente"));
    // Three providers accept up to three RPS in one call; for the others a second RPS already
    // raises the error.
    const int maximo = em(Provedor, {P::proWebISS, P::proBHISS, P::proTiplanv2}) ? 3 : 1;
    if (quantidade > maximo)
        LevantarErroServico(excedido(maximo, quantidade));
    MontarCorpo(
        true,
        [this, quantidade](TNFSeG &g) {
            // The integrity element is computed from the notes as they stand and appended to them,
            // so this must come before g.Notas takes the text.
            if (Provedor == P::proiiBrasilv2)
                vNotas += ElementoIntegridade(vNotas);
            g.NumeroRps = NumeroRps;
            g.NumeroLote = NumeroLote;
            g.QtdeNotas = quantidade;
            g.Notas = vNotas;
        },
        [](TNFSeG &g) { return g.Gera_DadosMsgGerarNFSe(); });
    if (Provedor == P::proCenti && Homologacao())
        DadosEnvelope.replace(QStringLiteral("GerarNfse"), QStringLiteral("GerarNfseHomologacao"));
    if (DadosMsg.isEmpty() || DadosEnvelope.isEmpty()) {
        if (Provedor != P::proIPM)
            Indisponivel();
    } else {
        // Uses TagGrupo before it is changed below, so the signature node is derived from the
        // original group. The changed value spans the end of the RPS and the closing tag of the
        // message: a prefix "ns:" gives "ns:Rps></GerarNfseEnvio" for the first two providers.
        DefinirNoAssinatura(TagGrupo);
        // The batch signature lands after the RPS for these providers.
        if (em(Provedor, {P::proPublica, P::proBethav2}))
            TagGrupo = Prefixo3 + "Rps></GerarNfseEnvio";
        else if (Provedor == P::proSigep)
            TagGrupo = Prefixo3 + "Rps></" + Prefixo3 + "GerarNfseEnvio";
        DadosMsg = FNotasFiscais->AssinarLote(DadosMsg, TagGrupo, TagElemento, Geral().ConfigAssinar().LoteGerar,
                                              xSignatureNode, xDSIGNSLote, xIdSignature);
        if (Provedor == P::proGoiania) {
            // Goiania wants its signature after the declaration, closing the RPS.
            const qsizetype ini = DadosMsg.indexOf(QStringLiteral("<Signature"));
            // The search starts at the opening tag, so it finds the end of that same signature.
            const qsizetype fim = DadosMsg.indexOf(QStringLiteral("</Signature>"), ini);
            QString assinatura;
            if (ini >= 0 && fim > ini) {
                // The 12 is the length of "</Signature>", which makes the cut include the closing
                // tag. The block is taken out before the insertion point is searched, because its
                // removal shifts the positions after it.
                assinatura = DadosMsg.mid(ini, fim + 12 - ini);
                DadosMsg.remove(ini, fim + 12 - ini);
            }
            const QString marca = QStringLiteral("</InfDeclaracaoPrestacaoServico>");
            const qsizetype corte = DadosMsg.indexOf(marca);
            // Whatever follows the declaration is dropped, and the two closing tags are written
            // again after the signature. Without the marker the message stays as it is, less the
            // signature removed above.
            if (corte >= 0)
                DadosMsg = DadosMsg.left(corte + marca.size()) + assinatura + "</Rps></GerarNfseEnvio>";
        }
        // Checks the message after the signature has been moved, but before the namespace removals
        // below.
        if (Geral().ConfigSchemas().Validar)
            FNotasFiscais->ValidarLote(DadosMsg, Cfg()->Arquivos()->PathSchemas() + Geral().ConfigSchemas().ServicoGerar);
        if (Provedor == P::proNotaBlu)
            DadosMsg.replace(QStringLiteral("EnvioRps xmlns=\"\""), QStringLiteral("EnvioRps"));
        if (Provedor == P::proSimplISSv2)
            DadosMsg.replace(QStringLiteral("Rps xmlns=\"http://www.abrasf.org.br/nfse.xsd\""), QStringLiteral("Rps"));
    }
    AjustarDeclaracaoDados(Envelope().IncluiEncodingDados);
}

// RetWS has to be cut before AplicarNotasRetornadas, which parses it, fills the notes and decides
// the result.
bool TNFSeGerarNFSe::TratarResposta()
{
    Msg.clear();
    aMsg.clear();
    RetWS = RecortarRetorno(Geral().ConfigGrupoMsgRet().GrupoMsg, Geral().ConfigGrupoMsgRet().Gerar);
    return AplicarNotasRetornadas();
}

} // namespace quelvar::nfse
