/*
 * Sends a batch of signed notes, queries its receipt and writes the resulting protocols into the
 * notes. TNFeServicoLote chooses version, state, layout and address from the first loaded note, or
 * from the configuration when there is none. TNFeRecepcao then reads either a receipt or, for a
 * synchronous batch, a protocol, while TNFeRetRecepcao takes a receipt number in Recibo and
 * repeats its query as long as the answer is 105. Both hand protocols to AplicarProtocoloNaNota.
 * VersaoDF has to be settled before DefinirURL, whose FLayout and VersaoServico are in turn needed
 * for the service names and the message.
 */
#include "nfe/services/NFeRecepcao.h"

#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"
#include "dfe/util/FxXmlTexto.h"
#include "dfe/validators/UFs.h"
#include "nfe/component/NomesArquivosNFe.h"
#include "nfe/messages/MensagensNFe.h"
#include "nfe/messages/PedidosNFe.h"

#include <QThread>

namespace {

// XML allows a declaration just at the very start of a document, so a note must lose its own
// before it is placed inside nfeProc.
QString semDeclaracao(const QString &xml) { return ApagarDeclaracaoXml(xml).trimmed(); }

}  // namespace

// Settles VersaoDF before the base preparation, because the address and service names depend on
// it. The first note's version overrides the configured one.
void TNFeServicoLote::PrepararServico()
{
    VersaoDF = FPConfiguracoesNFe->Geral()->VersaoDF;
    if (FNotasFiscais && FNotasFiscais->Count() > 0) {
        bool ok = false;
        VersaoDF = NumeroParaVersaoDF(ok, FNotasFiscais->Items(0)->NFe.infNFe.Versao);
    }
    // The header is saved before the base call and put back afterwards for versions below 4.00;
    // from 4.00 the request carries none.
    const QString cabecalho = HeaderElement;
    TNFeWebService::PrepararServico();
    HeaderElement = VersaoDF < TpcnVersaoDF::ve400 ? cabecalho : QString();
}

void TNFeServicoLote::DefinirURL()
{
    TpcnModeloDF modelo = FPConfiguracoesNFe->Geral()->ModeloDF();
    FcUFLote = FPConfiguracoesNFe->WebServices()->UFCodigo();
    if (FNotasFiscais && FNotasFiscais->Count() > 0) {
        const TNFe &n = FNotasFiscais->Items(0)->NFe;
        modelo = n.Ide.modelo == 65 ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe;
        FcUFLote = n.Ide.cUF;
        // A note made for one environment must not be sent to the other, so a mismatch stops the
        // sending before an address is looked up. The first note is the one tested, so the batch
        // is expected to share one environment, state and model.
        if (n.Ide.tpAmb != FPConfiguracoesNFe->WebServices()->Ambiente)
            throw EFxDFeException(QStringLiteral("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                                                 "(Configuracoes.WebServices.Ambiente)"));
    }
    TpAmb = FPConfiguracoesNFe->WebServices()->Ambiente;
    VersaoServico.clear();
    URL.clear();
    // Authorisation or the older reception is a matter of version, model and state together. The
    // derived class supplies the two layouts, which lets sending and receipt query share this
    // method.
    FLayout = TRegrasNFe::EhAutorizacao(VersaoDF, modelo, FcUFLote) ? LayoutAutorizacao() : LayoutRecepcao();
    QString uf = CodigoUFParaSigla(FcUFLote);
    // In SVC contingency the address comes from the contingency service, while FcUFLote keeps the
    // note's state.
    if (FPConfiguracoesNFe->Geral()->FormaEmissao == TpcnTipoEmissao::teSVCAN)
        uf = QStringLiteral("SVC-AN");
    else if (FPConfiguracoesNFe->Geral()->FormaEmissao == TpcnTipoEmissao::teSVCRS)
        uf = QStringLiteral("SVC-RS");
    double versao = VersaoDFParaNumero(VersaoDF);
    FxNFe()->LerServicoDeParams(ModeloDFParaPrefixo(modelo), uf, TpAmb, LayOutParaServico(FLayout), versao, URL,
                                Servico, SoapAction);
    // Taken after the lookup, which receives versao as a variable; two decimals turn 3.1 into
    // 3.10.
    VersaoServico = QString::number(versao, 'f', 2);
}

void TNFeServicoLote::DefinirServicoDoLote(const QString &recepcao, const QString &autorizacao,
                                           const QString &autorizacao4, const QString &acao4)
{
    const QString wsdl = MontarNameSpaceWsdl();
    // On this path service and action are the same text and replace what the lookup gave. From
    // 4.00 the looked-up values stay and the names passed in fill the gaps, Servico first because
    // the action builds on it.
    if (FLayout == LayoutRecepcao() || VersaoDF < TpcnVersaoDF::ve400) {
        Servico = wsdl + (FLayout == LayoutRecepcao() ? recepcao : autorizacao);
        SoapAction = Servico;
        return;
    }
    if (Servico.isEmpty())
        Servico = wsdl + autorizacao4;
    if (SoapAction.isEmpty())
        SoapAction = Servico + acao4;
}

TNFeRecepcao::TNFeRecepcao(TFxNFe *AOwner, TNotasFiscais *notas) : TNFeServicoLote(AOwner, notas) {}

// Resets results and the two parsed answers. Lote and Sincrono are the caller's input and are
// kept.
void TNFeRecepcao::Clear()
{
    TNFeWebService::Clear();
    FStatus = TStatusFxNFe::stNFeRecepcao;
    FLayout = TLayOut::LayNfeRecepcao;
    ArqEnv = QStringLiteral("env-lot");
    ArqResp = QStringLiteral("rec");
    versao.clear();
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    dhRecbto = QDateTime();
    TMed = 0;
    Recibo.clear();
    Protocolo.clear();
    TpAmb = FPConfiguracoesNFe->WebServices()->Ambiente;
    cUF = FPConfiguracoesNFe->WebServices()->UFCodigo();
    FRetSincrono = std::make_unique<TRetConsSitNFe>();
    FRetorno = std::make_unique<TretEnvNFe>();
}

void TNFeRecepcao::DefinirServicoEAction()
{
    DefinirServicoDoLote(QStringLiteral("NfeRecepcao2"), QStringLiteral("NfeAutorizacao"), QStringLiteral("NFeAutorizacao4"),
                         QStringLiteral("/nfeAutorizacaoLote"));
    BodyElement = QStringLiteral("nfeDadosMsg");
}

void TNFeRecepcao::DefinirDadosMsg()
{
    // Stays empty, and so leaves the indSinc element out, when none of the conditions below holds.
    QString indSinc;
    if (FLayout == TLayOut::LayNfeAutorizacao || FPConfiguracoesNFe->Geral()->ModeloDF() == TpcnModeloDF::moNFCe ||
        VersaoDF == TpcnVersaoDF::ve310 || VersaoDF == TpcnVersaoDF::ve400)
        indSinc = QStringLiteral("<indSinc>") + (Sincrono ? QLatin1Char('1') : QLatin1Char('0')) + QStringLiteral("</indSinc>");
    QString notas;
    for (qsizetype i = 0; i < FNotasFiscais->Count(); ++i) {
        const QString xml = FNotasFiscais->Items(i)->XMLAssinado();
        // Just the NFe element is copied, so a declaration or an enclosing nfeProc does not get
        // into the batch. The search is case-sensitive, hence nfeProc itself does not match. The 6
        // below is the length of the closing tag.
        const qsizetype ini = xml.indexOf(QLatin1String("<NFe"));
        const qsizetype fim = xml.indexOf(QLatin1String("</NFe>"), ini);
        if (ini >= 0 && fim > ini)
            notas += xml.mid(ini, fim + 6 - ini);
    }
    DadosMsg = QStringLiteral("<enviNFe ") + AtributoNamespaceNFe() + QStringLiteral(" versao=\"") + VersaoServico +
               QStringLiteral("\"><idLote>") + Lote.trimmed() + QStringLiteral("</idLote>") + indSinc + notas +
               QStringLiteral("</enviNFe>");
    // 512000 is 500 times 1024, so a text of exactly that size still passes.
    if (DadosMsg.size() > 512000)
        LevantarErroServico(QStringLiteral("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: ") +
                            QString::number(DadosMsg.size() / 1024) + QStringLiteral(" Kbytes"));
    // A receipt of an earlier sending must not survive into this one, since PrefixoArquivo picks
    // the file kind by whether Recibo is empty.
    Recibo.clear();
}

// Copies a receipt answer into the public fields and returns true for status 103 alone. The
// receipt number then lies in Recibo, ready for the receipt query.
bool TNFeRecepcao::lerRecibo(const QString &texto)
{
    FRetorno->Leitor.Arquivo = texto;
    FRetorno->LerXml();
    versao = FRetorno->versao;
    TpAmb = FRetorno->tpAmb;
    verAplic = FRetorno->verAplic;
    cStat = FRetorno->cStat;
    xMotivo = FRetorno->xMotivo;
    cUF = FRetorno->cUF;
    dhRecbto = FRetorno->infRec.dhRecbto;
    TMed = FRetorno->infRec.tMed;
    Msg = xMotivo;
    Recibo = FRetorno->infRec.nRec.trimmed();
    return cStat == 103;
}

bool TNFeRecepcao::TratarResposta()
{
    RetWS = ConteudoResposta({QStringLiteral("nfeAutorizacaoLoteResult"), QStringLiteral("nfeAutorizacaoResult"),
                              QStringLiteral("nfeAutorizacaoLoteZipResult"), QStringLiteral("nfeResultMsg"),
                              QStringLiteral("nfeResultMsgZip"), QStringLiteral("nfeRecepcaoLote2Result")});
    VerificarRetornoVazio();
    const QString texto = ConverterEntidadesHTML(RetWS.toUtf8(), true, true);
    // An asynchronous batch is answered with a receipt, and so is an NFe below 3.10 even when
    // Sincrono is set.
    const bool recibo = !Sincrono || (FPConfiguracoesNFe->Geral()->ModeloDF() == TpcnModeloDF::moNFe &&
                                      VersaoDF < TpcnVersaoDF::ve310);
    if (recibo)
        return lerRecibo(texto);
    // A synchronous batch the authority only received (103) has no protocol yet: its receipt is kept
    // so that the caller goes on with the receipt query.
    {
        // Parsed into a local object first, so that FRetorno stays unchanged if the answer turns
        // out to carry a protocol.
        TretEnvNFe previa;
        previa.Leitor.Arquivo = texto;
        if (previa.LerXml() && previa.cStat == 103)
            return lerRecibo(texto);
    }
    QString sinc = texto;
    // The synchronous answer is read with the parser of the situation query, which expects
    // retConsSitNFe as its root. Renaming the element in the text changes the opening and closing
    // tags alike; the second name is tried if the first was not there.
    sinc.replace(QLatin1String("retEnviNFe"), QLatin1String("retConsSitNFe"), Qt::CaseInsensitive);
    if (!sinc.contains(QLatin1String("retConsSitNFe")))
        sinc.replace(QLatin1String("retConsReciNFe"), QLatin1String("retConsSitNFe"), Qt::CaseInsensitive);
    FRetSincrono->Leitor.Arquivo = sinc;
    FRetSincrono->LerXml();
    const TRetConsSitNFe &r = *FRetSincrono;
    versao = r.versao;
    TpAmb = r.tpAmb;
    verAplic = r.verAplic;
    cUF = r.cUF;
    Recibo = r.nRec;
    // The note's own status and reason take precedence over those of the batch: batch 104 with
    // protocol 302 leaves cStat at 302. Without a protocol the batch values remain.
    cStat = r.protNFe.cStat > 0 ? r.protNFe.cStat : r.cStat;
    xMotivo = !r.protNFe.xMotivo.isEmpty() ? r.protNFe.xMotivo : r.xMotivo;
    Msg = xMotivo;
    // This tests r.cStat, as the member cStat may already hold the protocol's status. Success
    // needs a processed batch and a processed note.
    const bool ok = r.cStat == 104 && TRegrasNFe::CstatProcessado(r.protNFe.cStat);
    if (ok) {
        Protocolo = r.protNFe.nProt;
        // Repacked in the form the receipt query delivers, so that both ways share
        // AplicarProtocoloNaNota.
        TProtDFeCollectionItem p;
        p.tpAmb = r.tpAmb;
        p.verAplic = r.verAplic;
        p.chDFe = r.protNFe.chNFe;
        p.dhRecbto = r.protNFe.dhRecbto;
        p.nProt = r.protNFe.nProt;
        p.digVal = r.protNFe.digVal;
        p.cStat = r.protNFe.cStat;
        p.xMotivo = r.protNFe.xMotivo;
        p.cMsg = r.protNFe.cMsg;
        p.xMsg = r.protNFe.xMsg;
        p.XMLprotDFe = r.XMLprotNFe;
        for (qsizetype i = 0; i < FNotasFiscais->Count(); ++i)
            if (FNotasFiscais->Items(i)->NumID() == ExtrairDigitos(p.chDFe)) {
                AplicarProtocoloNaNota(*FNotasFiscais->Items(i), p, VersaoServico,
                                       FPConfiguracoesNFe->Geral()->ValidarDigest);
                break;
            }
    }
    return ok;
}

QString TNFeRecepcao::MontarMensagemErro(const std::exception &)
{
    return QStringLiteral("WebService Retorno de Recepção:\r\n- Inativo ou Inoperante tente novamente.");
}

// Has a side effect: for a synchronous batch it also sets ArqResp. With no receipt the answer is
// saved as pro-lot under the batch number; once lerRecibo or the protocol has filled Recibo it
// becomes pro-rec under the receipt number.
QString TNFeRecepcao::PrefixoArquivo()
{
    if (!Sincrono)
        return DigitosOuData(Lote);
    ArqResp = Recibo.isEmpty() ? QStringLiteral("pro-lot") : QStringLiteral("pro-rec");
    return Recibo.isEmpty() ? DigitosOuData(Lote) : DigitosOuData(Recibo);
}

// Copies the protocol's data into the note and, for a processed status, replaces the note's XML by
// the nfeProc that joins note and protocol.
void AplicarProtocoloNaNota(NotaFiscal &nota, const TProtDFeCollectionItem &p, const QString &versao, bool validarDigest)
{
    // Tested before the first assignment, so a protocol for other content throws and leaves the
    // note untouched. A protocol without a digest skips the test.
    if (validarDigest && !p.digVal.isEmpty() && p.digVal != nota.NFe.signature.DigestValue)
        throw EFxDFeException(QStringLiteral("DigestValue do documento ") + nota.NumID() + QStringLiteral(" não confere."));
    TProcNFe &proc = nota.NFe.procNFe;
    proc.tpAmb = p.tpAmb;
    proc.verAplic = p.verAplic;
    proc.chNFe = p.chDFe;
    proc.dhRecbto = p.dhRecbto;
    proc.nProt = p.nProt;
    proc.digVal = p.digVal;
    proc.cStat = p.cStat;
    proc.xMotivo = p.xMotivo;
    proc.cMsg = p.cMsg;
    proc.xMsg = p.xMsg;
    nota.Msg = p.xMotivo;
    // A note with another status keeps its XML, but its status and message are already stored for
    // the caller to report.
    if (!TRegrasNFe::CstatProcessado(p.cStat))
        return;
    TProcNFe wrapper;
    wrapper.XML_NFe = semDeclaracao(nota.XMLAssinado());
    wrapper.XML_prot = p.XMLprotDFe;
    wrapper.Versao = versao;
    // XMLOriginal changes just when the generation succeeds, so a failure keeps the previous XML.
    if (wrapper.GerarXML())
        nota.XMLOriginal = wrapper.Gerador().ArquivoFormatoXML;
}

TNFeRetRecepcao::TNFeRetRecepcao(TFxNFe *AOwner, TNotasFiscais *notas) : TNFeServicoLote(AOwner, notas)
{
    // Blocks the calling thread for the given time; zero or a negative value returns at once,
    // which also keeps it out of the unsigned conversion.
    Aguardar = [](int ms) {
        if (ms > 0)
            QThread::msleep(static_cast<unsigned long>(ms));
    };
}

// Removes from the notes the protocol data given by the previous answer, then resets the service.
// Recibo is the query's input and is kept.
void TNFeRetRecepcao::Clear()
{
    // The protocol data of the notes always comes from the last answer.
    for (qsizetype i = 0; FNotasFiscais && i < FNotasFiscais->Count(); ++i) {
        NotaFiscal &n = *FNotasFiscais->Items(i);
        // Matching uses the old FRetorno, so this loop has to run before FRetorno is replaced at
        // the end. Notes that the old answer does not mention keep their data.
        for (qsizetype j = 0; j < FRetorno->ProtDFe.Count(); ++j)
            if (n.NumID() == ExtrairDigitos(FRetorno->ProtDFe[j]->chDFe)) {
                TProcNFe &p = n.NFe.procNFe;
                p.verAplic.clear(), p.chNFe.clear(), p.dhRecbto = QDateTime(), p.nProt.clear(), p.digVal.clear();
                p.xMotivo.clear(), p.xMsg.clear(), p.cStat = 0, p.cMsg = 0;
            }
    }
    TNFeWebService::Clear();
    FStatus = TStatusFxNFe::stNFeRetRecepcao;
    FLayout = TLayOut::LayNfeRetRecepcao;
    ArqEnv = QStringLiteral("ped-rec");
    ArqResp = QStringLiteral("pro-rec");
    versao.clear();
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    cMsg = 0;
    xMsg.clear();
    Protocolo.clear();
    ChaveNFe.clear();
    TpAmb = FPConfiguracoesNFe->WebServices()->Ambiente;
    cUF = FPConfiguracoesNFe->WebServices()->UFCodigo();
    FRetorno = std::make_unique<TRetConsReciDFe>(QStringLiteral("NFe"));
}

void TNFeRetRecepcao::DefinirServicoEAction()
{
    DefinirServicoDoLote(QStringLiteral("NfeRetRecepcao2"), QStringLiteral("NfeRetAutorizacao"),
                         QStringLiteral("NFeRetAutorizacao4"), QStringLiteral("/nfeRetAutorizacaoLote"));
}

void TNFeRetRecepcao::DefinirDadosMsg()
{
    TConsReciDFe pedido(VersaoServico, AtributoNamespaceNFe(), QStringLiteral("NFe"));
    AplicarOpcoesGerador(pedido.Gerador.Opcoes);
    pedido.tpAmb = TpAmb;
    // Blanks around the receipt number are dropped, as the caller may set Recibo by hand.
    pedido.nRec = Recibo.trimmed();
    pedido.GerarXML();
    DadosMsg = pedido.Gerador.ArquivoFormatoXML;
}

bool TNFeRetRecepcao::TratarResposta()
{
    RetWS = ConteudoResposta({QStringLiteral("nfeRetAutorizacaoResult"), QStringLiteral("nfeRetAutorizacaoLoteResult"),
                              QStringLiteral("nfeResultMsg"), QStringLiteral("nfeRetRecepcao2Result")});
    VerificarRetornoVazio();
    FRetorno->Leitor.Arquivo = ConverterEntidadesHTML(RetWS.toUtf8(), true, true);
    FRetorno->LerXML();
    versao = FRetorno->versao;
    TpAmb = FRetorno->tpAmb;
    verAplic = FRetorno->verAplic;
    cStat = FRetorno->cStat;
    cUF = FRetorno->cUF;
    xMotivo = FRetorno->xMotivo;
    cMsg = FRetorno->cMsg;
    xMsg = FRetorno->xMsg;
    Msg = xMotivo;
    // Here true means that the batch is still being processed and the query should be repeated,
    // not that it succeeded. Executar reads the result in that sense.
    return cStat == 105;
}

// Restores the status after the base has closed a query, so it remains that of the receipt query
// between repetitions. Executar sets it to idle once at the end.
void TNFeRetRecepcao::EncerrarServico()
{
    const TStatusFxNFe status = FxNFe()->Status();
    TNFeWebService::EncerrarServico();
    FxNFe()->SetStatus(status);
}

// Waits, queries and repeats while the batch is in process, then applies the protocols. The result
// is true when the batch is finished and at least one note is confirmed.
bool TNFeRetRecepcao::Executar()
{
    FxNFe()->SetStatus(TStatusFxNFe::stNFeRetRecepcao);
    bool resultado = false;
    try {
        const TWebServicesConf *ws = FPConfiguracoesNFe->WebServices();
        Aguardar(int(ws->AguardarConsultaRet));
        // At least one second passes between queries: a configured 200 becomes 1000, while 3000
        // stays. The first wait above has no such minimum.
        const int intervalo = qMax(1000, int(ws->IntervaloTentativas()));
        int tentativas = 0;
        bool emProcessamento = TNFeWebService::Executar();
        // The first query is not counted, so Tentativas of 5 allows up to 6 queries. If the batch
        // is still in process after that, cStat remains 105 and the result is false.
        while (emProcessamento && tentativas < ws->Tentativas()) {
            Aguardar(intervalo);
            ++tentativas;
            emProcessamento = TNFeWebService::Executar();
        }
        // The test for 104 must come first, because AplicarProtocolos overwrites cStat with the
        // status of the first protocol.
        resultado = cStat == 104 && AplicarProtocolos();
    } catch (...) {
        // Errors from the query and from a digest mismatch both pass here, so the component does
        // not stay marked as busy.
        FxNFe()->SetStatus(TStatusFxNFe::stIdle);
        throw;
    }
    FxNFe()->SetStatus(TStatusFxNFe::stIdle);
    return resultado;
}

bool TNFeRetRecepcao::AplicarProtocolos()
{
    const auto &prots = FRetorno->ProtDFe;
    // The first protocol's reason replaces the batch's, which suits a batch of one note. With
    // unconfirmed notes Msg is replaced again below.
    if (prots.Count() > 0)
        Msg = xMotivo = prots[0]->xMotivo;
    for (qsizetype j = 0; j < prots.Count(); ++j)
        for (qsizetype i = 0; i < FNotasFiscais->Count(); ++i)
            if (FNotasFiscais->Items(i)->NumID() == ExtrairDigitos(prots[j]->chDFe)) {
                AplicarProtocoloNaNota(*FNotasFiscais->Items(i), *prots[j], VersaoServico,
                                       FPConfiguracoesNFe->Geral()->ValidarDigest);
                // Leaves just the search through the notes; the next protocol is still handled.
                break;
            }
    // Judged on the notes and not on the protocols, so a loaded note without a protocol in the
    // answer is examined too. One confirmed note is enough for success, and the others are listed
    // in Msg.
    bool algumaConfirmada = false;
    QString naoConfirmadas;
    for (qsizetype i = 0; i < FNotasFiscais->Count(); ++i) {
        const NotaFiscal &n = *FNotasFiscais->Items(i);
        if (n.Confirmada())
            algumaConfirmada = true;
        else
            naoConfirmadas += QString::number(n.NFe.Ide.nNF) + QStringLiteral("->") + QString::number(n.cStat()) +
                              QLatin1Char('-') + n.Msg + QStringLiteral("\r\n");
    }
    if (!naoConfirmadas.isEmpty())
        Msg = QStringLiteral("Nota(s) não confirmadas:\r\n") + naoConfirmadas;
    // From here the public fields describe the first protocol and no longer the batch. Without
    // protocols cStat keeps the batch status.
    if (prots.Count() > 0) {
        ChaveNFe = prots[0]->chDFe;
        Protocolo = prots[0]->nProt;
        cStat = prots[0]->cStat;
    }
    return algumaConfirmada;
}
