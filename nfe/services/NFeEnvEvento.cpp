/*
 * Sends a batch of events on notes and pairs the answers with the events that were sent.
 * DefinirURL takes address, environment and layout from the first event, DefinirServicoEAction
 * completes the service names, DefinirDadosMsg builds, signs and validates the batch, and
 * TratarResposta reads the reply. The steps depend on that order, since TpAmb, FLayout and
 * VersaoServico set with the address are used to build the message. DadosMsg and RetWS must stay
 * as sent and received until the reply is handled, because procEvento cuts its pieces out of both
 * texts.
 */
#include "nfe/services/NFeEnvEvento.h"

#include "dfe/util/FxDatas.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxXmlTexto.h"
#include "dfe/validators/UFs.h"
#include "nfe/component/NomesArquivosNFe.h"
#include "nfe/messages/MensagensNFe.h"

#include <QRegularExpression>

namespace {

// The n-th (from 1) whole element of that name in the text.
QString elemento(const QString &xml, const QString &tag, int n)
{
    // The opening tag is searched without its closing bracket so that elements with attributes
    // match too. The loop below then demands a bracket or a blank after the name, so a search for
    // infEvento passes over a longer name such as infEventoX.
    const QString abre = QLatin1Char('<') + tag;
    const QString fecha = QStringLiteral("</") + tag + QLatin1Char('>');
    qsizetype p = 0;
    for (int i = 1;; ++i) {
        p = xml.indexOf(abre, p);
        while (p >= 0 && p + abre.size() < xml.size() && xml.at(p + abre.size()) != QLatin1Char('>') &&
               xml.at(p + abre.size()) != QLatin1Char(' '))
            p = xml.indexOf(abre, p + 1);
        if (p < 0)
            return QString();
        // The first closing tag after the opening one ends the element, so this suits names that
        // do not nest inside themselves.
        const qsizetype f = xml.indexOf(fecha, p);
        if (f < 0)
            return QString();
        if (i == n)
            return xml.mid(p, f + fecha.size() - p);
        // Counting resumes behind the closing tag, so the content of a counted element is not
        // searched again. An n beyond the last element ends in an empty string.
        p = f + fecha.size();
    }
}

// Event types that go to the service of the note's own state. DefinirURL sends the others to AN,
// apart from the EPEC case it tests first.
bool noEstado(TpcnTpEvento t)
{
    using T = TpcnTpEvento;
    return t == T::teCCe || t == T::teCancelamento || t == T::tePedProrrog1 || t == T::tePedProrrog2 ||
           t == T::teCanPedProrrog1 || t == T::teCanPedProrrog2 || t == T::teCancSubst;
}

}  // namespace

// Resets the service's own fields and the parsed reply. The events waiting in FEvento are not
// touched here.
void TNFeEnvEvento::Clear()
{
    TNFeWebService::Clear();
    FStatus = TStatusFxNFe::stNFeEvento;
    FLayout = TLayOut::LayNFeEvento;
    ArqEnv = QStringLiteral("ped-eve");
    ArqResp = QStringLiteral("eve");
    cStat = 0;
    xMotivo.clear();
    CNPJ.clear();
    TpAmb = FPConfiguracoesNFe->WebServices()->Ambiente;
    FEventoRetorno = std::make_unique<TRetEventoNFe>();
}

void TNFeEnvEvento::DefinirURL()
{
    // Later steps index the first and the last event without a test of their own, so an empty
    // batch has to stop here.
    if (FEvento->Evento.Count() == 0)
        throw EFxDFeException(QStringLiteral("Nenhum evento informado."));
    FLayout = TLayOut::LayNFeEvento;
    double versao = VersaoDFParaNumero(FPConfiguracoesNFe->Geral()->VersaoDF);
    // The first event speaks for the whole batch: its environment, key and type decide where
    // everything is sent, so events bound for different services do not belong together.
    const TInfEvento &primeiro = FEvento->Evento[0]->InfEvento;
    CNPJ = primeiro.CNPJ;
    TpAmb = primeiro.tpAmb;
    IE = primeiro.detEvento.IE;
    const QString modelo = ModeloDaChaveOuPadrao(primeiro.chNFe) == TpcnModeloDF::moNFCe ? QStringLiteral("NFCe")
                                                                                         : QStringLiteral("NFe");
    // The access key begins with the two-digit state code, so a key starting with 35 is looked up
    // as state 35, whatever state is configured.
    QString uf = CodigoUFParaSigla(primeiro.chNFe.left(2).toInt());
    if (FPConfiguracoesNFe->Geral()->FormaEmissao == TpcnTipoEmissao::teSVCAN)
        uf = QStringLiteral("SVC-AN");
    else if (FPConfiguracoesNFe->Geral()->FormaEmissao == TpcnTipoEmissao::teSVCRS)
        uf = QStringLiteral("SVC-RS");
    // Order matters: this block runs after the contingency choice, so an event outside noEstado
    // goes to AN even when SVC-AN or SVC-RS was selected. The EPEC exception changes the layout
    // but keeps the uf found above.
    if (primeiro.tpEvento == TpcnTpEvento::teEPECNFe && FPConfiguracoesNFe->WebServices()->UFCodigo() == 35 &&
        FPConfiguracoesNFe->Geral()->ModeloDF() == TpcnModeloDF::moNFCe) {
        FLayout = TLayOut::LayNFCeEPEC;
    } else if (!noEstado(primeiro.tpEvento)) {
        FLayout = TLayOut::LayNFeEventoAN;
        uf = QStringLiteral("AN");
    }
    URL.clear();
    FxNFe()->LerServicoDeParams(modelo, uf, TpAmb, LayOutParaServico(FLayout), versao, URL, Servico, SoapAction);
    // Formatted after the lookup, which receives versao as a variable, and with two decimals: 4
    // becomes 4.00. The text goes into the message and is turned back into a number to find the
    // schema.
    VersaoServico = QString::number(versao, 'f', 2);
}

void TNFeEnvEvento::DefinirServicoEAction()
{
    const QString wsdl = MontarNameSpaceWsdl();
    // Before 4.00 the names are fixed and replace what the lookup gave. From 4.00 the looked-up
    // names win and the defaults fill just the empty ones.
    if (FPConfiguracoesNFe->Geral()->VersaoDF != TpcnVersaoDF::ve400) {
        Servico = wsdl + QStringLiteral("RecepcaoEvento");
        SoapAction = Servico;
        return;
    }
    if (Servico.isEmpty())
        Servico = wsdl + QStringLiteral("NFeRecepcaoEvento4");
    // Servico must be complete by now, since the default action is built from it.
    if (SoapAction.isEmpty())
        SoapAction = Servico + QStringLiteral("/nfeRecepcaoEvento");
}

void TNFeEnvEvento::DefinirDadosMsg()
{
    TEventoNFe pedido;
    pedido.idLote = idLote;
    for (qsizetype i = 0; i < FEvento->Evento.Count(); ++i) {
        TInfEvento &inf = pedido.New()->InfEvento;
        inf.Assign(FEvento->Evento[i]->InfEvento);
        // The whole batch carries the environment DefinirURL took from the first event, even if a
        // later event holds another one.
        inf.tpAmb = TpAmb;
        inf.setCOrgao(FEvento->Evento[i]->InfEvento.cOrgao());
    }
    pedido.Versao = VersaoServico;
    AplicarOpcoesGerador(pedido.Gerador.Opcoes);
    // The last event of the batch decides for all of them whether accents are kept, because the
    // option belongs to the generator that writes the entire text.
    if (FEvento->Evento[FEvento->Evento.Count() - 1]->InfEvento.tpEvento == TpcnTpEvento::teAtorInteressadoNFe)
        pedido.Gerador.Opcoes.RetirarAcentos = false;
    pedido.GerarXML();
    const QString texto = pedido.Gerador.ArquivoFormatoXML;
    // The text is split into the envelope's head and its events, because the signature belongs to
    // the single event and not to the batch.
    const qsizetype inicio = texto.indexOf(QLatin1String("<evento "));
    const QString cabeca = texto.left(inicio);
    QString corpo = texto.mid(inicio);
    QString assinados;
    qsizetype fim;
    while ((fim = corpo.indexOf(QLatin1String("</evento>"))) >= 0) {
        // 9 is the length of the closing evento tag, so the cut falls right behind it.
        const QString evento = corpo.left(fim + 9);
        corpo = corpo.mid(fim + 9);
        AssinarDadosMsg(evento, QStringLiteral("evento"), QStringLiteral("infEvento"),
                        QStringLiteral("Falha ao assinar o Envio de Evento "));
        // AssinarDadosMsg leaves its result in DadosMsg, which serves as a work area here and gets
        // the full batch after the loop.
        assinados += DadosMsg;
    }
    // One declaration in front of the batch, none left inside it.
    static const QRegularExpression declaracao(QStringLiteral("<\\?xml[^>]*\\?>"));
    const QRegularExpressionMatch m = declaracao.match(assinados);
    assinados.remove(declaracao);
    // The loop dropped what followed the last event, including the envelope's end tag, so that tag
    // is written again here.
    DadosMsg = (m.hasMatch() ? m.captured(0) : QString()) + cabeca + assinados + QStringLiteral("</envEvento>");
    double versao = VersaoServico.toDouble();
    const QString schema = FxNFe()->LocalizarArquivoSchema(FxNFe()->NomeSchemaDoServico(LayOutParaServico(FLayout)), versao);
    QString erro;
    // A schema that is not found stops the sending just like a failed validation; erro is then
    // still empty, which selects the fixed text.
    if (schema.isEmpty() || !FxNFe()->SSL()->Validar(DadosMsg, schema, erro))
        throw EFxDFeException(QStringLiteral("Falha na validação da Mensagem do Evento: ") +
                              (erro.isEmpty() ? QStringLiteral("Schema do Evento não foi definido") : erro));
    // The events were copied into pedido, so the ids have to be carried back. TratarResposta
    // derives the file name from them.
    for (qsizetype i = 0; i < pedido.Evento.Count(); ++i)
        FEvento->Evento[i]->InfEvento.id = pedido.Evento[i]->InfEvento.id;
}

// Builds the procEventoNFe document of one event: the i-th one sent, with its signature, and the
// j-th infEvento of the reply, both counted from 1. The signed parts are cut from DadosMsg as text
// rather than generated again, since a changed character would break the signature.
QString TNFeEnvEvento::procEvento(int i, int j, const QString &versao) const
{
    const QString v = QStringLiteral(" versao=\"") + versao + QLatin1Char('"');
    return QStringLiteral("<procEventoNFe") + v + QLatin1Char(' ') + AtributoNamespaceNFe() + QStringLiteral("><evento") + v +
           QLatin1Char('>') + elemento(DadosMsg, QStringLiteral("infEvento"), i) +
           QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">") +
           elemento(DadosMsg, QStringLiteral("SignedInfo"), i) + elemento(DadosMsg, QStringLiteral("SignatureValue"), i) +
           elemento(DadosMsg, QStringLiteral("KeyInfo"), i) + QStringLiteral("</Signature></evento><retEvento") + v +
           QLatin1Char('>') + elemento(RetWS, QStringLiteral("infEvento"), j) + QStringLiteral("</retEvento></procEventoNFe>");
}

bool TNFeEnvEvento::TratarResposta()
{
    FEvento->idLote = idLote;
    RetWS = ConteudoResposta({QStringLiteral("nfeRecepcaoEventoResult"), QStringLiteral("nfeRecepcaoEventoNFResult"),
                              QStringLiteral("nfeResultMsg")});
    VerificarRetornoVazio();
    FEventoRetorno->Leitor.Arquivo = ConverterEntidadesHTML(RetWS.toUtf8(), true, true);
    FEventoRetorno->LerXml();
    cStat = FEventoRetorno->cStat;
    xMotivo = FEventoRetorno->xMotivo;
    TpAmb = FEventoRetorno->tpAmb;
    Msg = xMotivo;
    // With another batch status the method reports failure and leaves the events as they were.
    if (cStat != 128)
        return false;
    const QString versao = FxNFe()->LerVersaoDeParams(TLayOut::LayNFeEvento);
    TArquivosConfNFe *a = FPConfiguracoesNFe->Arquivos();
    for (qsizetype i = 0; i < FEvento->Evento.Count(); ++i) {
        TInfEventoCollectionItem &ev = *FEvento->Evento[i];
        for (qsizetype j = 0; j < FEventoRetorno->retEvento.Count(); ++j) {
            TRetInfEvento &r = FEventoRetorno->retEvento[j]->RetInfEvento;
            // Replies are paired by access key and not by position, so they may come back in
            // another order. The first reply with the key is taken and the inner search ends.
            if (r.chNFe != ev.InfEvento.chNFe)
                continue;
            TRetInfEvento &destino = ev.RetInfEvento();
            destino.tpAmb = r.tpAmb;
            destino.nProt = r.nProt;
            destino.dhRegEvento = r.dhRegEvento;
            destino.cStat = r.cStat;
            destino.xMotivo = r.xMotivo;
            // Just these three statuses produce a procEventoNFe; with another one the event still
            // receives status, reason and protocol number, but no XML.
            if (r.cStat == 135 || r.cStat == 136 || r.cStat == 155) {
                // The loops count from 0 and procEvento from 1, so the first event answered by the
                // second reply is asked for as 1 and 2.
                const QString proc = procEvento(int(i + 1), int(j + 1), versao);
                const QString digitos = DigitosDoIdEvento(ev.InfEvento.id);
                // Saving needs both the setting and digits in the id, as the digits form the file
                // name. The XML is kept in memory either way.
                if (a->Salvar && !digitos.isEmpty()) {
                    const QString pasta = a->GetPathEvento(FEvento->Evento[0]->InfEvento.tpEvento, ev.InfEvento.CNPJ,
                                                           ev.InfEvento.detEvento.IE);
                    const QString nome = CaminhoNaPasta(pasta, digitos + QStringLiteral("-procEventoNFe.xml"));
                    FxNFe()->Gravar(nome, proc);
                    r.NomeArquivo = destino.NomeArquivo = nome;
                }
                r.XML = destino.XML = DecodificarXmlUTF8(proc).toUtf8();
                ev.XML = proc;
            }
            break;
        }
    }
    return true;
}

QString TNFeEnvEvento::MontarMensagemLog()
{
    QString log = QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                                 "Status Descrição: %5 \r\n")
                      .arg(FEventoRetorno->versao, TipoAmbienteParaTexto(FEventoRetorno->tpAmb), FEventoRetorno->verAplic,
                           QString::number(cStat), xMotivo);
    if (FEventoRetorno->retEvento.Count() > 0) {
        const QDateTime d = FEventoRetorno->retEvento[0]->RetInfEvento.dhRegEvento;
        // The time comes from the first reply alone, and an invalid date leaves the field blank.
        log += QStringLiteral("Recebimento: ") + (d.isValid() ? FormatarDataHora(d) : QString()) + QStringLiteral(" \r\n");
    }
    return log;
}
