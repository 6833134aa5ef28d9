/*
 * Sends a batch of events, signing and validating it first, and joins each accepted event with its
 * answer into one procEventoNFe document. The first event fixes address, layout and environment,
 * so DefinirURL has to run before DefinirDadosMsg. That method generates a copy of the events as
 * one text, cuts it apart to sign each event and puts it together again. Answers are matched by
 * key, type and sequence, but the XML parts are fetched by position from DadosMsg and RetWS, so
 * the events must keep their order between sending and answer.
 */
#include "nfe/component/NFeEnvEvento.h"

#include "dfe/report/FxNFeDANFe.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxXmlTexto.h"
#include "nfe/component/NomesArquivosNFe.h"
#include "nfe/messages/MensagensNFe.h"

#include <QRegularExpression>

namespace {

// The n-th (from 1) whole element of that name in the text.
QString elemento(const QString &xml, const QString &tag, int n)
{
    const QString abre = QLatin1Char('<') + tag;
    const QString fecha = QStringLiteral("</") + tag + QLatin1Char('>');
    qsizetype p = 0;
    for (int i = 1;; ++i) {
        p = xml.indexOf(abre, p);
        // The tag was searched without its end, so the next character tells a whole name from a
        // longer one: for evento, a blank or a closing bracket must follow, and eventoX is passed
        // over.
        while (p >= 0 && p + abre.size() < xml.size() && xml.at(p + abre.size()) != QLatin1Char('>') &&
               xml.at(p + abre.size()) != QLatin1Char(' '))
            p = xml.indexOf(abre, p + 1);
        if (p < 0)
            return QString();
        // The first closing tag ends the element, so this does not fit an element that contains
        // another of its own name.
        const qsizetype f = xml.indexOf(fecha, p);
        if (f < 0)
            return QString();
        // With n = 2 the first hit moves p past its closing tag and the second round returns. An n
        // below 1 matches no round and ends with the empty string.
        if (i == n)
            return xml.mid(p, f + fecha.size() - p);
        p = f + fecha.size();
    }
}

// Types in this list go to the service of the state in the key. DefinirURL sends the others to AN,
// apart from one EPEC case, so a type left out here goes there too.
bool noEstado(TpcnTpEvento t)
{
    using T = TpcnTpEvento;
    return t == T::teCCe || t == T::teCancelamento || t == T::tePedProrrog1 || t == T::tePedProrrog2 ||
           t == T::teCanPedProrrog1 || t == T::teCanPedProrrog2 || t == T::teCancSubst;
}

// Copies the detail fields the event of that type carries; gives the schema of its detail, or schErro
// for a type the service does not send.
TSchemaNFe copiarDetalhes(const TDetEvento &o, TpcnTpEvento tipo, TDetEvento &d)
{
    using T = TpcnTpEvento;
    using S = TSchemaNFe;
    // Fields that five of the types share; d is captured by reference, so a call writes straight
    // into the target.
    const auto autor = [&] {
        d.cOrgaoAutor = o.cOrgaoAutor;
        d.tpAutor = o.tpAutor;
        d.verAplic = o.verAplic;
    };
    switch (tipo) {
    case T::teCCe:
        d.xCorrecao = o.xCorrecao;
        d.setXCondUso(o.xCondUso());
        return S::schEnvCCe;
    case T::teCancelamento:
        d.nProt = o.nProt;
        d.xJust = o.xJust;
        return S::schcancNFe;
    // Nothing is copied for this type and the next two: the schema is all they give.
    case T::teManifDestConfirmacao: return S::schManifDestConfirmacao;
    case T::teManifDestCiencia: return S::schManifDestCiencia;
    case T::teManifDestDesconhecimento: return S::schManifDestDesconhecimento;
    case T::teManifDestOperNaoRealizada: d.xJust = o.xJust; return S::schManifDestOperNaoRealizada;
    case T::teEPECNFe:
        autor();
        d.dhEmi = o.dhEmi;
        d.tpNF = o.tpNF;
        d.IE = o.IE;
        d.dest = o.dest;
        d.vNF = o.vNF;
        d.vICMS = o.vICMS;
        d.vST = o.vST;
        return S::schEnvEPEC;
    case T::tePedProrrog1:
    case T::tePedProrrog2:
        d.nProt = o.nProt;
        // Items are appended, so the target has to arrive empty, as those of a new request do.
        for (qsizetype i = 0; i < o.itemPedido.Count(); ++i) {
            TitemPedidoCollectionItem *item = d.itemPedido.New();
            item->numItem = o.itemPedido[i]->numItem;
            item->qtdeItem = o.itemPedido[i]->qtdeItem;
        }
        return tipo == T::tePedProrrog1 ? S::schPedProrrog1 : S::schPedProrrog2;
    case T::teCanPedProrrog1:
    case T::teCanPedProrrog2:
        d.idPedidoCancelado = o.idPedidoCancelado;
        d.nProt = o.nProt;
        return tipo == T::teCanPedProrrog1 ? S::schCanPedProrrog1 : S::schCanPedProrrog2;
    case T::teCancSubst:
        autor();
        d.nProt = o.nProt;
        d.xJust = o.xJust;
        d.chNFeRef = o.chNFeRef;
        return S::schCancSubst;
    case T::teComprEntregaNFe:
        autor();
        d.dhEntrega = o.dhEntrega;
        d.nDoc = o.nDoc;
        d.xNome = o.xNome;
        d.latGPS = o.latGPS;
        d.longGPS = o.longGPS;
        d.hashComprovante = o.hashComprovante;
        d.dhHashComprovante = o.dhHashComprovante;
        return S::schCompEntrega;
    case T::teCancComprEntregaNFe:
        autor();
        d.nProtEvento = o.nProtEvento;
        return S::schCancCompEntrega;
    case T::teAtorInteressadoNFe:
        autor();
        for (qsizetype i = 0; i < o.autXML.Count(); ++i)
            d.autXML.New()->CNPJCPF = o.autXML[i]->CNPJCPF;
        d.tpAutorizacao = o.tpAutorizacao;
        d.setXCondUso(o.xCondUso());
        return S::schAtorInteressadoNFe;
    // The detail stays empty for such a type, and the caller has to recognise it by this value.
    default: return S::schErro;
    }
}

// The answer of the batch that belongs to the event: the same key and, when the answer tells them,
// the same type and sequence (two events of one note in a batch must not share an answer).
qsizetype respostaDoEvento(const TInfEvento &ev, TRetInfEventoCollection &respostas)
{
    for (qsizetype j = 0; j < respostas.Count(); ++j) {
        const TRetInfEvento &r = respostas[j]->RetInfEvento;
        // Both must be known before they count. Two events of one key with sequences 1 and 2 then
        // each find their own answer, while an answer without type or sequence is accepted on the
        // key alone. The first answer that fits wins.
        const bool tipoInformado = r.tpEvento != TpcnTpEvento::teNaoMapeado && r.nSeqEvento > 0;
        if (r.chNFe == ev.chNFe && (!tipoInformado || (r.tpEvento == ev.tpEvento && r.nSeqEvento == ev.nSeqEvento)))
            return j;
    }
    return -1;
}

}  // namespace

void TNFeEnvEvento::Clear()
{
    LimparServico(TStatusFxNFe::stNFeEvento, TLayOut::LayNFeEvento, QStringLiteral("ped-eve"), QStringLiteral("eve"));
    cStat = 0;
    xMotivo.clear();
    CNPJ.clear();
    TpAmb = FPConfiguracoesNFe->WebServices()->Ambiente;
    // The events to send are left alone; the parsed answer is replaced, so a reference into the
    // old one dangles.
    FEventoRetorno = std::make_unique<TRetEventoNFe>();
}

void TNFeEnvEvento::DefinirURL()
{
    // Guards the access to item 0 that follows.
    if (FEvento->Evento.Count() == 0)
        throw EFxNFeException(QStringLiteral("Nenhum evento informado."));
    FLayout = TLayOut::LayNFeEvento;
    // The batch goes out as one message to one address, so the events put together in it have to
    // suit the state, type group and environment of the first.
    const TInfEvento &primeiro = FEvento->Evento[0]->InfEvento;
    CNPJ = primeiro.CNPJ;
    TpAmb = primeiro.tpAmb;
    IE = primeiro.detEvento.IE;
    QString uf = UFDoServico(primeiro.chNFe.left(2).toInt());
    // Tested first because EPEC is not among the state types and would otherwise go to AN. With
    // configured state 35 and model NFC-e it keeps the service of the key's state and gets a
    // layout of its own.
    if (primeiro.tpEvento == TpcnTpEvento::teEPECNFe && FPConfiguracoesNFe->WebServices()->UFCodigo() == 35 &&
        FPConfiguracoesNFe->Geral()->ModeloDF() == TpcnModeloDF::moNFCe) {
        FLayout = TLayOut::LayNFCeEPEC;
    } else if (!noEstado(primeiro.tpEvento)) {
        FLayout = TLayOut::LayNFeEventoAN;
        uf = QStringLiteral("AN");
    }
    LerServicoDaTabela(ModeloDFParaPrefixo(ModeloDaChaveOuPadrao(primeiro.chNFe)), uf, TpAmb,
                       FPConfiguracoesNFe->Geral()->VersaoDF);
}

void TNFeEnvEvento::DefinirServicoEAction()
{
    const QString wsdl = MontarNameSpaceWsdl();
    if (FPConfiguracoesNFe->Geral()->VersaoDF != TpcnVersaoDF::ve400) {
        Servico = wsdl + QStringLiteral("RecepcaoEvento");
        SoapAction = Servico;
        return;
    }
    ServicoDaTabelaOuPadrao(QStringLiteral("NFeRecepcaoEvento4"), QStringLiteral("/nfeRecepcaoEvento"));
}

void TNFeEnvEvento::DefinirDadosMsg()
{
    // A fresh request, so that nothing of the caller's events but what the type carries is sent.
    TEventoNFe pedido;
    pedido.idLote = idLote;
    TSchemaNFe schemaLote = TSchemaNFe::schErro;
    QList<TSchemaNFe> schemas;
    for (qsizetype i = 0; i < FEvento->Evento.Count(); ++i) {
        const TInfEvento &o = FEvento->Evento[i]->InfEvento;
        TInfEvento &d = pedido.New()->InfEvento;
        // The first event's environment is applied to each copy, so that the batch agrees with the
        // address it goes to.
        d.tpAmb = TpAmb;
        d.CNPJ = o.CNPJ;
        d.setCOrgao(o.cOrgao());
        d.chNFe = o.chNFe;
        d.dhEvento = o.dhEvento;
        d.tpEvento = o.tpEvento;
        d.nSeqEvento = o.nSeqEvento;
        d.versaoEvento = o.versaoEvento;
        const TSchemaNFe s = copiarDetalhes(o.detEvento, o.tpEvento, d.detEvento);
        if (s != TSchemaNFe::schErro)
            schemaLote = s;
        schemas << schemaLote;
    }
    pedido.Versao = VersaoServico;
    AplicarOpcoesGerador(pedido.Gerador.Opcoes);
    if (schemaLote == TSchemaNFe::schAtorInteressadoNFe)
        pedido.Gerador.Opcoes.RetirarAcentos = false;
    pedido.GerarXML();
    const QString texto = pedido.Gerador.ArquivoFormatoXML;
    // Split at the first event: cabeca is the start of the envelope, corpo the events plus the
    // envelope's end.
    const qsizetype inicio = texto.indexOf(QLatin1String("<evento "));
    const QString cabeca = texto.left(inicio);
    QString corpo = texto.mid(inicio);
    QString assinados;
    qsizetype fim;
    while ((fim = corpo.indexOf(QLatin1String("</evento>"))) >= 0) {
        // 9 is the length of the closing evento tag, so the piece ends right behind it and corpo
        // goes on with the next event.
        const QString evento = corpo.left(fim + 9);
        corpo = corpo.mid(fim + 9);
        // The signed event comes back in DadosMsg, which each round overwrites, so it has to be
        // collected before the next call.
        AssinarDadosMsg(evento, QStringLiteral("evento"), QStringLiteral("infEvento"),
                        QStringLiteral("Falha ao assinar o Envio de Evento "));
        assinados += DadosMsg;
    }
    // One declaration in front of the batch, none left inside it.
    static const QRegularExpression declaracao(QStringLiteral("<\\?xml[^>]*\\?>"));
    const QRegularExpressionMatch m = declaracao.match(assinados);
    assinados.remove(declaracao);
    // The envelope's end is written again because the loop left it behind in corpo.
    DadosMsg = (m.hasMatch() ? m.captured(0) : QString()) + cabeca + assinados + QStringLiteral("</envEvento>");

    // FLayout was set by DefinirURL, so the schema follows the choice made there between state
    // service, AN and NFC-e EPEC.
    const QString schema = FxNFe()->GerarNomeArqSchema(FLayout, VersaoServico.toDouble());
    QString erro;
    const bool valido = FxNFe()->SSL()->Validar(DadosMsg, schema, erro);
    Msg = erro;
    // schemaLote is still schErro when no event had a supported type. That fails even if the
    // validation passed, and Msg then needs a text of its own.
    if (!valido || schemaLote == TSchemaNFe::schErro) {
        if (Msg.isEmpty())
            Msg = QStringLiteral("Schema do Evento não foi definido");
        throw EFxNFeException(QStringLiteral("Falha na validação da Mensagem do Evento: ") + Msg);
    }
    // Each detail against the schema of its own type, before anything is sent.
    const TRegrasNFe regras = FxNFe()->Regras();
    // The detail is cut from the unsigned text by position and wrapped anew with the namespace, so
    // that it can be validated as a document of its own. Positions in elemento count from 1, hence
    // i + 1.
    for (qsizetype i = 0; i < pedido.Evento.Count(); ++i) {
        const QString detalhe = QStringLiteral("<detEvento versao=\"") + VersaoServico + QStringLiteral("\" ") +
                                AtributoNamespaceNFe() + QLatin1Char('>') +
                                ExtrairConteudoTag(elemento(texto, QStringLiteral("evento"), int(i + 1)), QStringLiteral("detEvento")) +
                                QStringLiteral("</detEvento>");
        if (!FxNFe()->SSL()->Validar(detalhe, regras.GerarNomeArqSchemaEvento(schemas[i], VersaoServico.toDouble()), erro)) {
            Msg = erro;
            throw EFxNFeException(QStringLiteral("Falha na validação dos dados do Evento: ") + Msg);
        }
    }
    // The ids stand in the copies and are handed back because TratarResposta names the files by
    // them. A failed validation throws before this, leaving the caller's events unchanged.
    for (qsizetype i = 0; i < pedido.Evento.Count(); ++i)
        FEvento->Evento[i]->InfEvento.id = pedido.Evento[i]->InfEvento.id;
}

// Builds the document from pieces of the two raw texts: i counts the event in DadosMsg and j its
// answer in RetWS, both from 1. The signed infEvento is taken over as sent, since a change in its
// content would break the signature.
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
    FEventoRetorno->Leitor.Arquivo = XmlDaResposta(RetWS);
    FEventoRetorno->LerXml();
    cStat = FEventoRetorno->cStat;
    xMotivo = FEventoRetorno->xMotivo;
    TpAmb = FEventoRetorno->tpAmb;
    Msg = xMotivo;
    // With any other status the method ends before the answers of the single events are handed
    // out.
    if (cStat != 128)
        return false;
    const QString versao = FxNFe()->LerVersaoDeParams(TLayOut::LayNFeEvento);
    TArquivosConfNFe *a = FPConfiguracoesNFe->Arquivos();
    for (qsizetype i = 0; i < FEvento->Evento.Count(); ++i) {
        TInfEventoCollectionItem &ev = *FEvento->Evento[i];
        // Matched by content, so the answers may come in another order or be fewer than the
        // events. An event without one is passed over and its RetInfEvento is not written.
        const qsizetype j = respostaDoEvento(ev.InfEvento, FEventoRetorno->retEvento);
        if (j < 0)
            continue;
        TRetInfEvento &r = FEventoRetorno->retEvento[j]->RetInfEvento;
        TRetInfEvento &destino = ev.RetInfEvento();
        destino.tpAmb = r.tpAmb;
        destino.nProt = r.nProt;
        destino.dhRegEvento = r.dhRegEvento;
        destino.cStat = r.cStat;
        destino.xMotivo = r.xMotivo;
        // A rejection keeps no document, also none of an earlier sending of this event.
        destino.XML.clear();
        destino.NomeArquivo.clear();
        // With one of these three statuses the event gets its document; with any other it keeps
        // the copied status and reason but no XML in RetInfEvento.
        if (r.cStat != 135 && r.cStat != 136 && r.cStat != 155)
            continue;
        // Shifts from indexes to positions: event 0 with answer 2 becomes procEvento(1, 3).
        const QString proc = procEvento(int(i + 1), int(j + 1), versao);
        const QString digitos = DigitosDoIdEvento(ev.InfEvento.id);
        // With saving off or no digits in the id no file is written, but the document is still
        // kept in memory below.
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
    // True speaks for the batch as a whole: a rejected event inside it does not change the result,
    // so the caller has to look at each event's RetInfEvento.
    return true;
}

QString TNFeEnvEvento::MontarMensagemLog()
{
    QString log = QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                                 "Status Descrição: %5 \r\n")
                      .arg(FEventoRetorno->versao, TipoAmbienteParaTexto(FEventoRetorno->tpAmb), FEventoRetorno->verAplic,
                           QString::number(cStat), xMotivo);
    // The time logged is that of the first answer; a batch refused without answers for its events
    // gets no such line.
    if (FEventoRetorno->retEvento.Count() > 0) {
        const QDateTime d = FEventoRetorno->retEvento[0]->RetInfEvento.dhRegEvento;
        log += QStringLiteral("Recebimento: ") + DataHoraOuVazio(d) + QStringLiteral(" \r\n");
    }
    return log;
}
