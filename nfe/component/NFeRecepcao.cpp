/*
 * Sends a batch of signed notes and reads either kind of answer: a receipt to be queried later or,
 * for a synchronous batch, a protocol that is applied to the matching note at once. The shared
 * batch base first settles the version, then the address and layout, taking them from the first
 * note when there is one; service name, action and message depend on those choices. TNFeRecepcao
 * then wraps the notes, optionally compresses them, and stops a batch that is too large before it
 * is sent.
 */
#include "nfe/component/NFeRecepcao.h"

#include "dfe/enums/Conversao.h"
#include "dfe/util/FxCodificacao.h"
#include "dfe/util/FxCompactacao.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxXmlTexto.h"
#include "dfe/validators/UFs.h"
#include "nfe/component/NomesArquivosNFe.h"
#include "nfe/messages/MensagensNFe.h"

namespace {

// 500 × 1024. It is compared with the size of the final text, so for a zipped batch the Base64
// form counts, not the XML it came from.
constexpr qsizetype TamanhoMaximoDados = 512000;

// A batch refused before sending whose error the log handler took: the call ends without sending.
struct LoteRecusado {};

}  // namespace

void TNFeServicoLote::PrepararServico()
{
    // The first note decides the version for the whole batch; the settings count only when there
    // is no note. DefinirURL and DefinirServicoDoLote both branch on VersaoDF, so it has to be
    // settled first.
    VersaoDF = FPConfiguracoesNFe->Geral()->VersaoDF;
    if (FNotasFiscais && FNotasFiscais->Count() > 0) {
        bool ok = false;
        VersaoDF = NumeroParaVersaoDF(ok, FNotasFiscais->Items(0)->NFe.infNFe.Versao);
    }
    // Read before the base call so that the value from before it can be put back for versions
    // under 4.00; from 4.00 on the header element is left empty.
    const QString cabecalho = HeaderElement;
    TNFeWebService::PrepararServico();
    HeaderElement = VersaoDF < TpcnVersaoDF::ve400 ? cabecalho : QString();
}

void TNFeServicoLote::DefinirURL()
{
    TpcnModeloDF modelo = FPConfiguracoesNFe->Geral()->ModeloDF();
    cUF = FPConfiguracoesNFe->WebServices()->UFCodigo();
    if (FNotasFiscais && FNotasFiscais->Count() > 0) {
        const TNFe &n = FNotasFiscais->Items(0)->NFe;
        modelo = n.Ide.modelo == 65 ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe;
        cUF = n.Ide.cUF;
        // Stops a note made for one environment from going to the other one's address. Only the
        // first note is compared.
        if (n.Ide.tpAmb != FPConfiguracoesNFe->WebServices()->Ambiente)
            throw EFxNFeException(QStringLiteral("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                                                 "(Configuracoes.WebServices.Ambiente)"));
    }
    TpAmb = FPConfiguracoesNFe->WebServices()->Ambiente;
    // DefinirServicoDoLote and the indSinc choice in DefinirDadosMsg both depend on this layout,
    // so the address step must come before them.
    FLayout = TRegrasNFe::EhAutorizacao(VersaoDF, modelo, cUF) ? LayoutAutorizacao() : LayoutRecepcao();
    LerServicoDaTabela(ModeloDFParaPrefixo(modelo), UFDoServico(cUF), TpAmb, VersaoDF);
}

void TNFeServicoLote::DefinirServicoDoLote(const QString &recepcao, const QString &autorizacao,
                                           const QString &autorizacao4, const QString &acao4)
{
    const QString wsdl = MontarNameSpaceWsdl();
    // The old reception layout wins whatever the version is. In this branch the action is the full
    // service name, while the other one goes through the service table with the 4.00 names as
    // defaults.
    if (FLayout == LayoutRecepcao() || VersaoDF < TpcnVersaoDF::ve400) {
        Servico = wsdl + (FLayout == LayoutRecepcao() ? recepcao : autorizacao);
        SoapAction = Servico;
        return;
    }
    ServicoDaTabelaOuPadrao(autorizacao4, acao4);
}

TNFeRecepcao::TNFeRecepcao(TFxNFe *AOwner, TNotasFiscais *notas) : TNFeServicoLote(AOwner, notas) {}

void TNFeRecepcao::Clear()
{
    LimparServico(TStatusFxNFe::stNFeRecepcao, TLayOut::LayNfeRecepcao, QStringLiteral("env-lot"), QStringLiteral("rec"));
    versao.clear();
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    dhRecbto = QDateTime();
    TMed = 0;
    Recibo.clear();
    Protocolo.clear();
    FRespostaSincrona = false;
    TpAmb = FPConfiguracoesNFe->WebServices()->Ambiente;
    cUF = FPConfiguracoesNFe->WebServices()->UFCodigo();
    // The answer objects are replaced, not emptied, so references taken earlier from
    // NFeRetornoSincrono() or NFeRetorno() are invalid after a Clear.
    FRetSincrono = std::make_unique<TRetConsSitNFe>();
    FRetorno = std::make_unique<TretEnvNFe>();
}

bool TNFeRecepcao::Executar()
{
    try {
        return TNFeServicoLote::Executar();
    } catch (const LoteRecusado &) {
        // Only the refused batch becomes a plain false, with the reason in Msg; other exceptions
        // still reach the caller.
        return false;
    }
}

void TNFeRecepcao::DefinirServicoEAction()
{
    DefinirServicoDoLote(QStringLiteral("NfeRecepcao2"), QStringLiteral("NfeAutorizacao"), QStringLiteral("NFeAutorizacao4"),
                         QStringLiteral("/nfeAutorizacaoLote"));
    BodyElement = Zipado ? QStringLiteral("nfeDadosMsgZip") : QStringLiteral("nfeDadosMsg");
    // Appended to the action DefinirServicoDoLote has just set, so it must follow that call:
    // "...NfeAutorizacao" becomes "...NfeAutorizacaoLoteZip" before 4.00, and from 4.00 the ending
    // is "ZIP".
    if (Zipado)
        SoapAction += VersaoDF < TpcnVersaoDF::ve400 ? QStringLiteral("LoteZip") : QStringLiteral("ZIP");
}

void TNFeRecepcao::DefinirDadosMsg()
{
    QString indSinc;
    if (FLayout == TLayOut::LayNfeAutorizacao || FPConfiguracoesNFe->Geral()->ModeloDF() == TpcnModeloDF::moNFCe ||
        VersaoDF == TpcnVersaoDF::ve310 || VersaoDF == TpcnVersaoDF::ve400)
        indSinc = QStringLiteral("<indSinc>") + (Sincrono ? QLatin1Char('1') : QLatin1Char('0')) + QStringLiteral("</indSinc>");
    QString notas;
    for (qsizetype i = 0; i < FNotasFiscais->Count(); ++i) {
        // Only the NFe element goes: no declaration, no wrapper around it.
        const QString xml = FNotasFiscais->Items(i)->XMLAssinado();
        const qsizetype ini = xml.indexOf(QLatin1String("<NFe"));
        const qsizetype fim = xml.indexOf(QLatin1String("</NFe>"), ini);
        // The 6 is the length of "</NFe>". In "<nfeProc><NFe>x</NFe></nfeProc>" ini is 9 and fim
        // is 15, so 12 characters are copied, closing tag included. The search is case-sensitive,
        // which is why "<nfeProc" does not match.
        if (ini >= 0 && fim > ini)
            notas += xml.mid(ini, fim + 6 - ini);
    }
    DadosMsg = QStringLiteral("<enviNFe ") + AtributoNamespaceNFe() + QStringLiteral(" versao=\"") + VersaoServico +
               QStringLiteral("\"><idLote>") + Lote.trimmed() + QStringLiteral("</idLote>") + indSinc + notas +
               QStringLiteral("</enviNFe>");
    if (Zipado)
        DadosMsg = QString::fromLatin1(CodificarBase64(CompactarTexto(DadosMsg.toUtf8(), FormatoCompactacao::GZip)));
    if (DadosMsg.size() > TamanhoMaximoDados) {
        const QString erro = QStringLiteral("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: ") +
                             QString::number(DadosMsg.size() / 1024) + QStringLiteral(" Kbytes");
        // This may return when the log handler takes the error. The throw below then keeps the
        // oversized message from being sent, and Executar turns it into false.
        LevantarErroServico(erro);
        Msg = erro;
        throw LoteRecusado{};
    }
    // A receipt left from an earlier batch would otherwise name the files of this synchronous one,
    // since PrefixoArquivo prefers Recibo over Lote.
    Recibo.clear();
}

bool TNFeRecepcao::lerRecibo(const QString &texto)
{
    FRespostaSincrona = false;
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

bool TNFeRecepcao::lerSincrono(const QString &texto)
{
    FRespostaSincrona = true;
    QString sinc = texto;
    // TRetConsSitNFe is made for a retConsSitNFe answer, so the root is renamed to let the same
    // reader take a batch or receipt answer. The replacement covers opening and closing tags
    // alike.
    if (sinc.contains(QLatin1String("retEnviNFe"), Qt::CaseInsensitive))
        sinc.replace(QLatin1String("retEnviNFe"), QLatin1String("retConsSitNFe"), Qt::CaseInsensitive);
    else
        sinc.replace(QLatin1String("retConsReciNFe"), QLatin1String("retConsSitNFe"), Qt::CaseInsensitive);
    FRetSincrono->Leitor.Arquivo = sinc;
    FRetSincrono->LerXml();
    const TRetConsSitNFe &r = *FRetSincrono;
    versao = r.versao;
    TpAmb = r.tpAmb;
    verAplic = r.verAplic;
    cUF = r.cUF;
    Recibo = r.nRec.trimmed();
    // The note's own result outranks the batch's: a batch at 104 whose protocol says 302 leaves
    // cStat at 302. The batch status remains only when the protocol has none.
    cStat = r.protNFe.cStat > 0 ? r.protNFe.cStat : r.cStat;
    xMotivo = !r.protNFe.xMotivo.isEmpty() ? r.protNFe.xMotivo : r.xMotivo;
    Msg = xMotivo;
    // Tests the status in the answer object, because the cStat field may already hold the
    // protocol's. Both the batch and the note must have been processed before any note is touched.
    if (r.cStat != 104 || !TRegrasNFe::CstatProcessado(r.protNFe.cStat))
        return false;
    Protocolo = r.protNFe.nProt;
    TProtDFeCollectionItem p;
    p.tpAmb = r.tpAmb;
    p.verAplic = r.verAplic;
    p.chDFe = r.protNFe.chNFe;
    p.dhRecbto = r.protNFe.dhRecbto;
    p.nProt = r.protNFe.nProt;
    p.digVal = r.protNFe.digVal;
    p.cStat = r.protNFe.cStat;
    p.xMotivo = r.protNFe.xMotivo;
    p.cMSg = r.protNFe.cMsg;
    p.xMsg = r.protNFe.xMsg;
    p.XMLprotDFe = r.XMLprotNFe;
    // A protocol whose key matches no note in the list changes none of them, yet the call still
    // returns true.
    if (NotaFiscal *nota = NotaDaChave(FNotasFiscais, p.chDFe))
        AplicarProtocoloNaNota(*nota, p);
    return true;
}

bool TNFeRecepcao::TratarResposta()
{
    RetWS = ConteudoResposta({QStringLiteral("nfeAutorizacaoLoteResult"), QStringLiteral("nfeAutorizacaoResult"),
                              QStringLiteral("nfeAutorizacaoLoteZipResult"), QStringLiteral("nfeResultMsg"),
                              QStringLiteral("nfeResultMsgZip"), QStringLiteral("nfeRecepcaoLote2Result")});
    VerificarRetornoVazio();
    const QString texto = XmlDaResposta(RetWS);
    // A synchronous request is still read as a receipt when the configured model is NF-e and the
    // version is below 3.10.
    const bool recibo = !Sincrono || (FPConfiguracoesNFe->Geral()->ModeloDF() == TpcnModeloDF::moNFe &&
                                      VersaoDF < TpcnVersaoDF::ve310);
    if (recibo)
        return lerRecibo(texto);
    // A synchronous batch the authority only received (103) has no protocol yet: its receipt is kept
    // so that the caller goes on with the receipt query.
    TretEnvNFe previa;
    // A separate object does the probing, so FRetorno is filled only if the answer really is a
    // receipt.
    previa.Leitor.Arquivo = texto;
    if (previa.LerXml() && previa.cStat == 103)
        return lerRecibo(texto);
    return lerSincrono(texto);
}

QString TNFeRecepcao::MontarMensagemLog()
{
    // The log reads the object filled by the last answer; the flag set in lerRecibo and
    // lerSincrono tells which one that is.
    if (FRespostaSincrona) {
        const TRetConsSitNFe &r = *FRetSincrono;
        return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                              "Status Descrição: %5 \r\nUF: %6 \r\ndhRecbto: %7 \r\nchNFe: %8 \r\n")
            .arg(r.versao, TipoAmbienteParaTexto(r.tpAmb), r.verAplic, QString::number(r.protNFe.cStat),
                 r.protNFe.xMotivo, CodigoUFParaSigla(r.cUF), DataHoraOuVazio(r.dhRecbto),
                 r.chNfe.isEmpty() ? r.protNFe.chNFe : r.chNfe);
    }
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                          "Status Descrição: %5 \r\nUF: %6 \r\nRecibo: %7 \r\nRecebimento: %8 \r\nTempo Médio: %9 \r\n")
        .arg(FRetorno->versao, TipoAmbienteParaTexto(FRetorno->tpAmb), FRetorno->verAplic,
             QString::number(FRetorno->cStat), FRetorno->xMotivo, CodigoUFParaSigla(FRetorno->cUF),
             FRetorno->infRec.nRec, DataHoraOuVazio(FRetorno->infRec.dhRecbto), QString::number(FRetorno->infRec.tMed));
}

QString TNFeRecepcao::PrefixoArquivo()
{
    if (!Sincrono)
        return DigitosOuData(Lote);
    // Asking for the prefix also switches the response file's suffix, so both change together once
    // a receipt is known.
    ArqResp = Recibo.isEmpty() ? QStringLiteral("pro-lot") : QStringLiteral("pro-rec");
    return Recibo.isEmpty() ? DigitosOuData(Lote) : DigitosOuData(Recibo);
}
