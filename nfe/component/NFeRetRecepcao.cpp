/*
 * Queries a receipt until its batch leaves processing, then writes each returned protocol into the
 * note with the same key. TNFeServicoRecibo holds the request and the reading of the answer;
 * TNFeRetRecepcao adds the waiting, the repeats and the update of the notes, while TNFeRecibo asks
 * for the status alone. AplicarProtocoloNaNota also serves the synchronous path of TNFeRecepcao,
 * so a change there affects both ways of authorising a note.
 */
#include "nfe/component/NFeRecepcao.h"

#include "dfe/enums/Conversao.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxXmlTexto.h"
#include "dfe/validators/UFs.h"
#include "nfe/component/NomesArquivosNFe.h"
#include "nfe/messages/MensagensNFe.h"
#include "nfe/messages/PedidosNFe.h"

#include <QThread>

void TNFeServicoLote::AplicarProtocoloNaNota(NotaFiscal &nota, const TProtDFeCollectionItem &p)
{
    // Checked before anything in the note changes, so a mismatch leaves it as it was. The
    // comparison is skipped when the setting is off or the protocol brings no digest.
    if (FPConfiguracoesNFe->Geral()->ValidarDigest && !p.digVal.isEmpty() && p.digVal != nota.NFe.signature.DigestValue)
        throw EFxNFeException(QStringLiteral("DigestValue do documento ") + nota.NumID() + QStringLiteral(" não confere."));
    // An authorised note is confirmed only together with its nfeProc: a wrapper that cannot be built
    // leaves the note's protocol untouched and stops the call with the reason.
    QString nfeProc;
    if (TRegrasNFe::CstatProcessado(p.cStat)) {
        TProcNFe wrapper;
        AplicarOpcoesGerador(wrapper.Gerador().Opcoes);
        wrapper.XML_NFe = ApagarDeclaracaoXml(nota.XMLAssinado()).trimmed();
        wrapper.XML_prot = p.XMLprotDFe;
        wrapper.Versao = VersaoServico;
        if (!wrapper.GerarXML())
            throw EFxNFeException(MensagemNfeProcNaoMontado(nota, wrapper));
        nfeProc = wrapper.Gerador().ArquivoFormatoXML;
    }
    TProcNFe &proc = nota.NFe.procNFe;
    proc.tpAmb = p.tpAmb;
    proc.verAplic = p.verAplic;
    proc.chNFe = p.chDFe;
    proc.dhRecbto = p.dhRecbto;
    proc.nProt = p.nProt;
    proc.digVal = p.digVal;
    proc.cStat = p.cStat;
    proc.xMotivo = p.xMotivo;
    proc.cMsg = p.cMSg;
    proc.xMsg = p.xMsg;
    // A note that was not processed ends here: it keeps the protocol's status and reason, but its
    // XML is neither replaced nor saved.
    if (nfeProc.isEmpty())
        return;
    nota.SetXMLOriginal(nfeProc);
    SalvarNotaProcessada(nota);
}

void TNFeServicoRecibo::LimparResposta(TStatusFxNFe status)
{
    // The reception layout is just the starting value; DefinirURL picks between it and the
    // authorisation layout for each query.
    LimparServico(status, TLayOut::LayNfeRetRecepcao, QStringLiteral("ped-rec"), QStringLiteral("pro-rec"));
    versao.clear();
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    cMsg = 0;
    xMsg.clear();
    TpAmb = FPConfiguracoesNFe->WebServices()->Ambiente;
    cUF = FPConfiguracoesNFe->WebServices()->UFCodigo();
    FRetorno = std::make_unique<TRetConsReciDFe>(QStringLiteral("NFe"));
}

void TNFeServicoRecibo::DefinirServicoEAction()
{
    DefinirServicoDoLote(QStringLiteral("NfeRetRecepcao2"), QStringLiteral("NfeRetAutorizacao"),
                         QStringLiteral("NFeRetAutorizacao4"), QStringLiteral("/nfeRetAutorizacaoLote"));
}

void TNFeServicoRecibo::DefinirDadosMsg()
{
    TConsReciDFe pedido(VersaoServico, AtributoNamespaceNFe(), QStringLiteral("NFe"));
    AplicarOpcoesGerador(pedido.Gerador.Opcoes);
    pedido.tpAmb = TpAmb;
    pedido.nRec = Recibo.trimmed();
    pedido.GerarXML();
    DadosMsg = pedido.Gerador.ArquivoFormatoXML;
}

int TNFeServicoRecibo::LerResposta()
{
    RetWS = ConteudoResposta({QStringLiteral("nfeRetAutorizacaoResult"), QStringLiteral("nfeRetAutorizacaoLoteResult"),
                              QStringLiteral("nfeResultMsg"), QStringLiteral("nfeRetRecepcao2Result")});
    VerificarRetornoVazio();
    FRetorno->Leitor.Arquivo = XmlDaResposta(RetWS);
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
    // The callers give this code opposite meanings: TNFeRetRecepcao answers true on 105, meaning
    // that another query is needed, and TNFeRecibo answers true on 104, meaning that the batch is
    // done.
    return cStat;
}

QString TNFeServicoRecibo::MontarMensagemLog()
{
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nRecibo: %4 \r\n"
                          "Status Código: %5 \r\nStatus Descrição: %6 \r\nUF: %7 \r\n")
        .arg(FRetorno->versao, TipoAmbienteParaTexto(FRetorno->tpAmb), FRetorno->verAplic, FRetorno->nRec,
             QString::number(FRetorno->cStat), FRetorno->xMotivo, CodigoUFParaSigla(FRetorno->cUF));
}

void TNFeRecibo::Clear()
{
    LimparResposta(TStatusFxNFe::stNFeRecibo);
}

TNFeRetRecepcao::TNFeRetRecepcao(TFxNFe *AOwner, TNotasFiscais *notas) : TNFeServicoRecibo(AOwner, notas)
{
    Aguardar = [](int ms) {
        // A negative wait cast to unsigned long would become an enormous one, so zero and below do
        // not sleep at all.
        if (ms > 0)
            QThread::msleep(static_cast<unsigned long>(ms));
    };
}

void TNFeRetRecepcao::Clear()
{
    // The protocol data of the notes always comes from the last answer.
    for (qsizetype j = 0; j < FRetorno->ProtDFe.Count(); ++j)
        if (NotaFiscal *n = NotaDaChave(FNotasFiscais, FRetorno->ProtDFe[j]->chDFe)) {
            TProcNFe &p = n->NFe.procNFe;
            p.verAplic.clear(), p.chNFe.clear(), p.dhRecbto = QDateTime(), p.nProt.clear(), p.digVal.clear();
            p.xMotivo.clear(), p.xMsg.clear(), p.cStat = 0, p.cMsg = 0;
        }
    // Must come after the loop: it replaces FRetorno, whose protocol list tells which notes to
    // reset.
    LimparResposta(TStatusFxNFe::stNFeRetRecepcao);
    Protocolo.clear();
    ChaveNFe.clear();
}

QString TNFeRetRecepcao::MontarMensagemLog()
{
    return TNFeServicoRecibo::MontarMensagemLog() +
           QStringLiteral("cMsg: %1 \r\nxMsg: %2 \r\n").arg(QString::number(FRetorno->cMsg), FRetorno->xMsg);
}

// The receipt comes from the authority's answer: only its digits name a file.
QString TNFeRetRecepcao::PrefixoArquivo() { return DigitosOuData(Recibo); }

bool TNFeRetRecepcao::Executar()
{
    FxNFe()->SetStatus(TStatusFxNFe::stNFeRetRecepcao);
    bool resultado = false;
    try {
        const TWebServicesConf *ws = FPConfiguracoesNFe->WebServices();
        Aguardar(int(ws->AguardarConsultaRet));
        // Waits at least one second between queries: a configured 200 becomes 1000. The first
        // wait, above, has no such minimum.
        const int intervalo = qMax(1000, int(ws->IntervaloTentativas()));
        int tentativas = 0;
        bool emProcessamento = TNFeServicoRecibo::Executar();
        // The first query is not counted, so Tentativas of 5 allows up to 6 queries in all.
        while (emProcessamento && tentativas < ws->Tentativas()) {
            Aguardar(intervalo);
            ++tentativas;
            emProcessamento = TNFeServicoRecibo::Executar();
        }
        // Protocols are applied only at 104. If the batch is still at 105 when the attempts run
        // out, the result is false and the notes are not updated.
        resultado = cStat == 104 && AplicarProtocolos();
    } catch (...) {
        // Both the queries and AplicarProtocolos can throw, and without this the component would
        // keep showing a query in progress.
        FxNFe()->SetStatus(TStatusFxNFe::stIdle);
        throw;
    }
    FxNFe()->SetStatus(TStatusFxNFe::stIdle);
    return resultado;
}

bool TNFeRetRecepcao::AplicarProtocolos()
{
    const auto &prots = FRetorno->ProtDFe;
    if (prots.Count() > 0)
        Msg = xMotivo = prots[0]->xMotivo;
    // An exception from one note stops the loop, and notes handled before it keep their new
    // protocol data.
    for (qsizetype j = 0; j < prots.Count(); ++j)
        if (NotaFiscal *nota = NotaDaChave(FNotasFiscais, prots[j]->chDFe))
            AplicarProtocoloNaNota(*nota, *prots[j]);
    bool algumaConfirmada = false;
    QString naoConfirmadas;
    // Goes through the whole list, not just the notes named in the answer, so a note without a
    // protocol is judged by the state it already had. One confirmed note is enough for true.
    for (qsizetype i = 0; i < FNotasFiscais->Count(); ++i) {
        const NotaFiscal &n = *FNotasFiscais->Items(i);
        if (n.Confirmada())
            algumaConfirmada = true;
        else
            naoConfirmadas += QString::number(n.NFe.Ide.nNF) + QStringLiteral("->") + QString::number(n.cStat()) +
                              QLatin1Char('-') + n.Msg() + QStringLiteral("\r\n");
    }
    // Replaces the first protocol's reason put in Msg above, so with mixed results the caller sees
    // the notes that failed.
    if (!naoConfirmadas.isEmpty())
        Msg = QStringLiteral("Nota(s) não confirmadas:\r\n") + naoConfirmadas;
    if (prots.Count() > 0) {
        ChaveNFe = prots[0]->chDFe;
        Protocolo = prots[0]->nProt;
        // From here cStat holds the first protocol's status instead of the batch's 104. Executar
        // has already tested for 104 by then, so the order of its condition matters.
        cStat = prots[0]->cStat;
    }
    return algumaConfirmada;
}
