/*
 * Writes the envEvent batch: a lot number, then one evento per item with its identification, its
 * author, the details of its kind and, once signed, its signature. GerarXML drives this and
 * appends to the shared Gerador, so the order of the calls is the order of the elements in the
 * XML. Problems found on the way become alerts rather than exceptions; the text is completed
 * anyway and the result tells whether there were any. Generation also stores the computed Id in
 * each item.
 */
#include "nfe/messages/EventoNFe.h"

#include "dfe/util/FxTexto.h"
#include "dfe/validators/ChaveAcesso.h"
#include "dfe/validators/FusoHorario.h"
#include "dfe/validators/UFs.h"
#include "nfe/messages/MensagensNFe.h"
#include "nfe/messages/RetEventoNFe.h"

namespace {

// Default text of each TDetEvento, written as xCondUso by the correction letter. It is part of the
// signed content, so editing it changes what the issuer declares.
const QString kCondicoesCCe = QStringLiteral(
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de "
    "1970 e pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde que o "
    "erro nao esteja relacionado com: I - as variaveis que determinam o valor do imposto tais como: base de "
    "calculo, aliquota, diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a correcao de "
    "dados cadastrais que implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.");

// Taken straight from here by gerarDetalhes: the xCondUso held in TDetEvento has no effect on this
// event.
const QString kCondicoesAtorInteressado = QStringLiteral(
    "O emitente ou destinatário da NF-e, declara que permite o transportador declarado no campo CNPJ/CPF deste "
    "evento a autorizar os transportadores subcontratados ou redespachados a terem acesso ao download da NF-e");

// The four events in which the recipient speaks about the note. gerarAutor needs the distinction
// because the author is then not the issuer named in the key.
bool ehManifestacao(TpcnTpEvento t)
{
    return t == TpcnTpEvento::teManifDestConfirmacao || t == TpcnTpEvento::teManifDestCiencia ||
           t == TpcnTpEvento::teManifDestDesconhecimento || t == TpcnTpEvento::teManifDestOperNaoRealizada;
}

// Currency is not one of QVariant's built-in types, so it has to be wrapped explicitly before it
// is passed as a field value.
QVariant moeda(Currency c) { return QVariant::fromValue(c); }

}  // namespace

// Writes the local date and time followed by the offset, 19 characters plus 6 for an offset such
// as "-03:00". That makes the 25 characters which the delivery dates in gerarDetalhes require. An
// invalid date gives an empty text.
QString DataHoraComFusoDoOrgao(const QDateTime &dataHora, int cOrgao)
{
    if (!dataHora.isValid())
        return QString();
    // 90 and 91 are national bodies, not states, so they have no state abbreviation to look up;
    // they follow the clock of Brasília.
    const QString uf = (cOrgao == 90 || cOrgao == 91) ? QStringLiteral("DF") : CodigoUFParaSigla(cOrgao);
    // A date-time that carries its offset (the state's clock of the caller) keeps the instant it names.
    return dataHora.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + FusoHorarioDaDataHora(uf, dataHora);
}

TDetEvento::TDetEvento() : FxCondUso(kCondicoesCCe) {}

QString TDetEvento::CondicoesCartaCorrecao() { return kCondicoesCCe; }

// An empty value restores the standard text, so clearing the field does not leave a correction
// letter without its conditions.
void TDetEvento::setXCondUso(const QString &valor) { FxCondUso = valor.isEmpty() ? kCondicoesCCe : valor; }

// Copies field by field, so a new member has to be added here too. The lists are emptied before
// they are refilled from o, which must therefore be a different object.
void TDetEvento::Assign(const TDetEvento &o)
{
    versao = o.versao;
    descEvento = o.descEvento;
    xCorrecao = o.xCorrecao;
    FxCondUso = o.FxCondUso;
    nProt = o.nProt;
    xJust = o.xJust;
    cOrgaoAutor = o.cOrgaoAutor;
    tpAutor = o.tpAutor;
    verAplic = o.verAplic;
    dhEmi = o.dhEmi;
    tpNF = o.tpNF;
    IE = o.IE;
    dest = o.dest;
    vNF = o.vNF;
    vICMS = o.vICMS;
    vST = o.vST;
    itemPedido.Clear();
    // Each entry is copied into a new item of this list, so later changes to one list do not reach
    // the other.
    for (qsizetype i = 0; i < o.itemPedido.Count(); ++i)
        *itemPedido.New() = *o.itemPedido[i];
    idPedidoCancelado = o.idPedidoCancelado;
    chNFeRef = o.chNFeRef;
    dhEntrega = o.dhEntrega;
    nDoc = o.nDoc;
    xNome = o.xNome;
    latGPS = o.latGPS;
    longGPS = o.longGPS;
    hashComprovante = o.hashComprovante;
    dhHashComprovante = o.dhHashComprovante;
    nProtEvento = o.nProtEvento;
    autXML.Clear();
    for (qsizetype i = 0; i < o.autXML.Count(); ++i)
        *autXML.New() = *o.autXML[i];
    tpAutorizacao = o.tpAutorizacao;
}

// The body set by the caller wins. Otherwise it is the state code that opens the key: a key
// starting with "35" gives 35. An empty key, or one that does not start with a number, gives 0.
int TInfEvento::cOrgao() const
{
    if (FcOrgao != 0)
        return FcOrgao;
    bool ok = false;
    const int n = chNFe.left(2).toInt(&ok);
    return ok ? n : 0;
}

// Gives the text written as descEvento inside the signed part, which is why it is kept without
// accents and should not be reworded freely. Variants of one event share a text. A type with no
// case here gives an empty description, so a new event needs its entry both here and in
// gerarDetalhes.
QString TInfEvento::DescEvento() const
{
    using T = TpcnTpEvento;
    switch (tpEvento) {
    case T::teCCe: return QStringLiteral("Carta de Correcao");
    case T::teCancelamento: return QStringLiteral("Cancelamento");
    case T::teManifDestConfirmacao: return QStringLiteral("Confirmacao da Operacao");
    case T::teManifDestCiencia: return QStringLiteral("Ciencia da Operacao");
    case T::teManifDestDesconhecimento: return QStringLiteral("Desconhecimento da Operacao");
    case T::teManifDestOperNaoRealizada: return QStringLiteral("Operacao nao Realizada");
    case T::teEncerramento: return QStringLiteral("Encerramento");
    case T::teEPEC:
    case T::teEPECNFe: return QStringLiteral("EPEC");
    case T::teInclusaoCondutor: return QStringLiteral("Inclusao Condutor");
    case T::teMultiModal: return QStringLiteral("Registro Multimodal");
    case T::teRegistroPassagem: return QStringLiteral("Registro de Passagem");
    case T::teRegistroPassagemBRId: return QStringLiteral("Registro de Passagem BRId");
    case T::teRegistroCTe: return QStringLiteral("CT-e Autorizado para NF-e");
    case T::teRegistroPassagemNFeCancelado: return QStringLiteral("Registro de Passagem para NF-e Cancelado");
    case T::teRegistroPassagemNFeRFID: return QStringLiteral("Registro de Passagem para NF-e RFID");
    case T::teCTeCancelado: return QStringLiteral("CT-e Cancelado");
    case T::teMDFeCancelado:
    case T::teMDFeCancelado2: return QStringLiteral("MDF-e Cancelado");
    case T::teVistoriaSuframa: return QStringLiteral("Vistoria SUFRAMA");
    case T::tePedProrrog1:
    case T::tePedProrrog2: return QStringLiteral("Pedido de Prorrogacao");
    case T::teCanPedProrrog1:
    case T::teCanPedProrrog2: return QStringLiteral("Cancelamento de Pedido de Prorrogacao");
    case T::teEventoFiscoPP1:
    case T::teEventoFiscoPP2:
    case T::teEventoFiscoCPP1:
    case T::teEventoFiscoCPP2: return QStringLiteral("Evento Fisco");
    case T::teRegistroPassagemNFe: return QStringLiteral("Registro de Passagem NF-e");
    case T::teConfInternalizacao: return QStringLiteral("Confirmacao de Internalizacao da Mercadoria na SUFRAMA");
    case T::teCTeAutorizado: return QStringLiteral("CT-e Autorizado");
    case T::teMDFeAutorizado:
    case T::teMDFeAutorizado2: return QStringLiteral("MDF-e Autorizado");
    case T::teCancSubst: return QStringLiteral("Cancelamento por substituicao");
    case T::teComprEntrega: return QStringLiteral("Comprovante de Entrega do CT-e");
    case T::teComprEntregaNFe: return QStringLiteral("Comprovante de Entrega da NF-e");
    case T::teCancComprEntregaNFe: return QStringLiteral("Cancelamento Comprovante de Entrega da NF-e");
    case T::teAtorInteressadoNFe: return QStringLiteral("Ator interessado na NF-e");
    default: return QString();
    }
}

// A code starting with "-" stands for no real event and gives an empty text. The Id built from it
// is then six characters short, which gerarEvento reports.
QString TInfEvento::TipoEvento() const
{
    const QString codigo = TipoEventoParaCodigo(tpEvento);
    return codigo.startsWith(QLatin1Char('-')) ? QString() : codigo;
}

void TInfEvento::Assign(const TInfEvento &o)
{
    id = o.id;
    tpAmb = o.tpAmb;
    CNPJ = o.CNPJ;
    // The stored field is copied, not the result of cOrgao(): a body that was left at 0 keeps
    // following the key of the copy.
    FcOrgao = o.FcOrgao;
    chNFe = o.chNFe;
    dhEvento = o.dhEvento;
    tpEvento = o.tpEvento;
    nSeqEvento = o.nSeqEvento;
    versaoEvento = o.versaoEvento;
    detEvento.Assign(o.detEvento);
}

// The item owns its TRetInfEvento, created here and deleted by the destructor. Both need the full
// type, which RetEventoNFe.h brings in.
TInfEventoCollectionItem::TInfEventoCollectionItem() : FRetInfEvento(new TRetInfEvento) {}
TInfEventoCollectionItem::~TInfEventoCollectionItem() { delete FRetInfEvento; }

bool TEventoNFe::GerarXML()
{
    // Starting from an empty text and no alerts lets the same object be generated again, for
    // example once to obtain the text to sign and once more with the signatures filled in.
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ListaDeAlertas.clear();
    Gerador.wGrupo(QStringLiteral("envEvento ") + AtributoNamespaceNFe() + QStringLiteral(" versao=\"") + Versao +
                   QLatin1Char('"'));
    Gerador.wCampo(tcInt, QStringLiteral("HP03"), QStringLiteral("idLote"), 1, 15, 1, idLote,
                   QStringLiteral("Numero do Lote"));
    for (qsizetype i = 0; i < Evento.Count(); ++i)
        gerarEvento(*Evento[i]);
    Gerador.wGrupo(QStringLiteral("/envEvento"));
    // False means that at least one alert was raised, not that the text is missing: it stays in
    // Gerador.ArquivoFormatoXML either way.
    return Gerador.ListaDeAlertas.isEmpty();
}

void TEventoNFe::gerarEvento(TInfEventoCollectionItem &item)
{
    TInfEvento &inf = item.InfEvento;
    // Any Id set earlier is replaced. It is "ID", the six-digit event code, the 44 digits of the
    // key and the sequence in two digits: 2 + 6 + 44 + 2 = 54 characters, with sequence 1 written
    // "01". It must be ready before infEvento opens, since the signature refers to the element by
    // this Id.
    inf.id = QStringLiteral("ID") + inf.TipoEvento() + ExtrairDigitos(inf.chNFe) +
             QString::number(inf.nSeqEvento).rightJustified(2, QLatin1Char('0'));

    Gerador.wGrupo(QStringLiteral("evento ") + AtributoNamespaceNFe() + QStringLiteral(" versao=\"") + Versao +
                   QLatin1Char('"'));
    Gerador.wGrupo(QStringLiteral("infEvento Id=\"") + inf.id + QLatin1Char('"'));
    // Fewer than 54 characters means that a part is missing, such as an unknown event code or an
    // incomplete key.
    if (inf.id.size() < 54)
        Gerador.wAlerta(QStringLiteral("HP07"), QStringLiteral("ID"), QString(), QStringLiteral("ID de Evento inválido"));
    Gerador.wCampo(tcInt, QStringLiteral("HP08"), QStringLiteral("cOrgao"), 1, 2, 1, inf.cOrgao());
    Gerador.wCampo(tcStr, QStringLiteral("HP09"), QStringLiteral("tpAmb"), 1, 1, 1, TipoAmbienteParaTexto(inf.tpAmb),
                   QStringLiteral("Identificação do Ambiente"));
    gerarAutor(inf);
    Gerador.wCampo(tcStr, QStringLiteral("HP12"), QStringLiteral("chNFe"), 44, 44, 1, inf.chNFe,
                   QStringLiteral("Chave do DFe"));
    if (!ChaveAcessoValida(inf.chNFe))
        Gerador.wAlerta(QStringLiteral("HP12"), QStringLiteral("chNFe"), QString(), QStringLiteral("Chave de NFe inválida"));
    // The offset follows the body that receives the event, so a change of cOrgao can change this
    // text as well.
    Gerador.wCampo(tcStr, QStringLiteral("HP13"), QStringLiteral("dhEvento"), 1, 50, 1,
                   DataHoraComFusoDoOrgao(inf.dhEvento, inf.cOrgao()));
    Gerador.wCampo(tcInt, QStringLiteral("HP14"), QStringLiteral("tpEvento"), 6, 6, 1, inf.TipoEvento());
    Gerador.wCampo(tcInt, QStringLiteral("HP15"), QStringLiteral("nSeqEvento"), 1, 2, 1, inf.nSeqEvento);
    Gerador.wCampo(tcStr, QStringLiteral("HP16"), QStringLiteral("verEvento"), 1, 4, 1, Versao);
    Gerador.wGrupo(QStringLiteral("detEvento versao=\"") + Versao + QLatin1Char('"'));
    Gerador.wCampo(tcStr, QStringLiteral("HP19"), QStringLiteral("descEvento"), 4, 60, 1, inf.DescEvento());
    gerarDetalhes(inf);
    Gerador.wGrupo(QStringLiteral("/detEvento"));
    Gerador.wGrupo(QStringLiteral("/infEvento"));
    // The signature is written only when it has a URI, and after infEvento closes, because it
    // signs that element and stands beside it. Its own generator takes over the indentation
    // setting so that both parts are laid out alike.
    if (!item.signature.URI.isEmpty()) {
        item.signature.Gerador.Opcoes.IdentarXML = Gerador.Opcoes.IdentarXML;
        item.signature.GerarXML();
        Gerador.wTexto(item.signature.Gerador.ArquivoFormatoXML);
    }
    Gerador.wGrupo(QStringLiteral("/evento"));
}

// Writes the author of the event as CPF or CNPJ, decided by the number of digits. Without an
// informed document the issuer's is taken from the key. A number with wrong check digits is still
// written, together with an alert.
void TEventoNFe::gerarAutor(const TInfEvento &inf)
{
    QString doc = ExtrairDigitos(inf.CNPJ);
    if (doc.isEmpty())
        doc = CNPJCPFDaChave(inf.chNFe);
    // In series 910 to 969 the 14 positions hold a CPF with three zeros in front, so
    // "00012345678909" is cut to "12345678909". Recipient events are left out because the series
    // describes the issuer's document, not the recipient's.
    if (doc.size() == 14 && !ehManifestacao(inf.tpEvento)) {
        const int serie = SerieDaChave(inf.chNFe);
        if (serie >= 910 && serie <= 969)
            doc = doc.mid(3, 11);
    }
    if (doc.size() == 11) {
        Gerador.wCampo(tcStr, QStringLiteral("HP11"), QStringLiteral("CPF"), 11, 11, 1, doc, QStringLiteral("CPF"));
        if (!CPFValido(doc))
            Gerador.wAlerta(QStringLiteral("HP11"), QStringLiteral("CPF"), QStringLiteral("CPF"),
                            QStringLiteral("Conteúdo inválido"));
    } else if (doc.size() == 14) {
        Gerador.wCampo(tcStr, QStringLiteral("HP10"), QStringLiteral("CNPJ"), 14, 14, 1, doc,
                       QStringLiteral("CNPJ(MF)"));
        if (!CNPJValido(doc))
            Gerador.wAlerta(QStringLiteral("HP10"), QStringLiteral("CNPJ"), QStringLiteral("CNPJ(MF)"),
                            QStringLiteral("Conteúdo inválido"));
    }
}

// Writes the author fields that open several kinds of detail. With tpAutorFixo the type is written
// as 1 and det.tpAutor is ignored; the flag also selects the "HP" or "P" field codes, while the
// element names stay the same.
void TEventoNFe::gerarAutorEvento(const TDetEvento &det, bool tpAutorFixo)
{
    const QString p = tpAutorFixo ? QStringLiteral("HP") : QStringLiteral("P");
    Gerador.wCampo(tcInt, p + QStringLiteral("20"), QStringLiteral("cOrgaoAutor"), 1, 2, 1, det.cOrgaoAutor);
    if (tpAutorFixo)
        Gerador.wCampo(tcInt, QStringLiteral("HP21"), QStringLiteral("tpAutor"), 1, 1, 1, 1);
    else
        Gerador.wCampo(tcStr, QStringLiteral("P21"), QStringLiteral("tpAutor"), 1, 1, 1, TipoAutorParaTexto(det.tpAutor));
    Gerador.wCampo(tcStr, p + QStringLiteral("22"), QStringLiteral("verAplic"), 1, 20, 1, det.verAplic);
}

// Writes what is specific to each event, after descEvento. The layout defines these elements as a
// sequence, so the calls must keep their order. Kinds without a case add nothing; that is normal
// for the recipient's confirmation, awareness and denial of knowledge, which consist of the
// description alone.
void TEventoNFe::gerarDetalhes(const TInfEvento &inf)
{
    const TDetEvento &det = inf.detEvento;
    using T = TpcnTpEvento;
    switch (inf.tpEvento) {
    case T::teCCe:
        Gerador.wCampo(tcStr, QStringLiteral("HP20"), QStringLiteral("xCorrecao"), 15, 1000, 1, det.xCorrecao);
        Gerador.wCampo(tcStr, QStringLiteral("HP20a"), QStringLiteral("xCondUso"), 1, 5000, 1, det.xCondUso());
        break;
    case T::teCancelamento:
        Gerador.wCampo(tcStr, QStringLiteral("HP20"), QStringLiteral("nProt"), 15, 15, 1, det.nProt);
        Gerador.wCampo(tcStr, QStringLiteral("HP21"), QStringLiteral("xJust"), 15, 255, 1, det.xJust);
        break;
    // The only one of the four recipient events that has to be justified.
    case T::teManifDestOperNaoRealizada:
        Gerador.wCampo(tcStr, QStringLiteral("HP21"), QStringLiteral("xJust"), 15, 255, 1, det.xJust);
        break;
    case T::teEPECNFe:
        Gerador.wCampo(tcInt, QStringLiteral("P20"), QStringLiteral("cOrgaoAutor"), 1, 2, 1, det.cOrgaoAutor);
        Gerador.wCampo(tcStr, QStringLiteral("P21"), QStringLiteral("tpAutor"), 1, 1, 1, TipoAutorParaTexto(det.tpAutor));
        Gerador.wCampo(tcStr, QStringLiteral("P22"), QStringLiteral("verAplic"), 1, 20, 1, det.verAplic);
        // The issue date takes the offset of the authoring body, whereas dhEvento in gerarEvento
        // takes that of the receiving body; the two can differ.
        Gerador.wCampo(tcStr, QStringLiteral("P23"), QStringLiteral("dhEmi"), 1, 50, 1,
                       DataHoraComFusoDoOrgao(det.dhEmi, det.cOrgaoAutor));
        Gerador.wCampo(tcStr, QStringLiteral("P24"), QStringLiteral("tpNF"), 1, 1, 1, TipoNFeParaTexto(det.tpNF));
        Gerador.wCampo(tcStr, QStringLiteral("P25"), QStringLiteral("IE"), 2, 14, 1, det.IE);
        gerarDestinatarioEPEC(inf);
        break;
    case T::tePedProrrog1:
    case T::tePedProrrog2:
        Gerador.wCampo(tcStr, QStringLiteral("P19"), QStringLiteral("nProt"), 15, 15, 1, det.nProt);
        // Each entry names an item of the original note by its number, given as an attribute, with
        // the quantity the request covers.
        for (qsizetype i = 0; i < det.itemPedido.Count(); ++i) {
            const TitemPedidoCollectionItem &it = *det.itemPedido[i];
            Gerador.wGrupo(QStringLiteral("itemPedido numItem=\"") + QString::number(it.numItem) + QLatin1Char('"'));
            Gerador.wCampo(tcDe2, QStringLiteral("P22"), QStringLiteral("qtdeItem"), 1, 15, 1, moeda(it.qtdeItem),
                           QStringLiteral("***"));
            Gerador.wGrupo(QStringLiteral("/itemPedido"));
        }
        break;
    case T::teCanPedProrrog1:
    case T::teCanPedProrrog2:
        // This is the Id of the extension request being cancelled, hence the same 54 characters
        // that gerarEvento builds.
        Gerador.wCampo(tcStr, QStringLiteral("P19"), QStringLiteral("idPedidoCancelado"), 54, 54, 1,
                       det.idPedidoCancelado);
        Gerador.wCampo(tcStr, QStringLiteral("P20"), QStringLiteral("nProt"), 15, 15, 1, det.nProt);
        break;
    case T::teCancSubst:
        gerarAutorEvento(det, true);
        Gerador.wCampo(tcStr, QStringLiteral("HP23"), QStringLiteral("nProt"), 15, 15, 1, det.nProt);
        Gerador.wCampo(tcStr, QStringLiteral("HP30"), QStringLiteral("xJust"), 15, 255, 1, det.xJust);
        // chNFeRef is the key of the note that replaces the cancelled one, whose own key is
        // already in chNFe. It gets the same check, since a well-formed length does not prove the
        // check digit.
        Gerador.wCampo(tcStr, QStringLiteral("HP31"), QStringLiteral("chNFeRef"), 44, 44, 1, det.chNFeRef,
                       QStringLiteral("Chave do DFe"));
        if (!ChaveAcessoValida(det.chNFeRef))
            Gerador.wAlerta(QStringLiteral("HP31"), QStringLiteral("chNFeRef"), QString(),
                            QStringLiteral("Chave de NFe Refenciada inválida"));
        break;
    case T::teComprEntregaNFe:
        gerarAutorEvento(det, false);
        Gerador.wCampo(tcStr, QStringLiteral("P30"), QStringLiteral("dhEntrega"), 25, 25, 1,
                       DataHoraComFusoDoOrgao(det.dhEntrega, det.cOrgaoAutor), QStringLiteral("Data de emissão"));
        Gerador.wCampo(tcStr, QStringLiteral("P31"), QStringLiteral("nDoc"), 2, 20, 1, det.nDoc);
        Gerador.wCampo(tcStr, QStringLiteral("P32"), QStringLiteral("xNome"), 2, 60, 1, det.xNome);
        // With six decimals a latitude such as "-23.550520" takes 10 characters; a longitude can
        // have three whole digits, as in "-123.456789", and needs 11.
        Gerador.wCampo(tcDe6, QStringLiteral("P33"), QStringLiteral("latGPS"), 1, 10, 0, det.latGPS);
        Gerador.wCampo(tcDe6, QStringLiteral("P34"), QStringLiteral("longGPS"), 1, 11, 0, det.longGPS);
        Gerador.wCampo(tcStr, QStringLiteral("P35"), QStringLiteral("hashComprovante"), 28, 28, 1, det.hashComprovante);
        Gerador.wCampo(tcStr, QStringLiteral("P36"), QStringLiteral("dhHashComprovante"), 25, 25, 1,
                       DataHoraComFusoDoOrgao(det.dhHashComprovante, det.cOrgaoAutor));
        break;
    case T::teCancComprEntregaNFe:
        gerarAutorEvento(det, false);
        // The protocol of the delivery event being cancelled, not the one that authorised the
        // note.
        Gerador.wCampo(tcStr, QStringLiteral("P23"), QStringLiteral("nProtEvento"), 15, 15, 1, det.nProtEvento);
        break;
    case T::teAtorInteressadoNFe:
        gerarAutorEvento(det, false);
        // One autXML group for each person who gains access; the document is written as CNPJ or
        // CPF under its own field code.
        for (qsizetype i = 0; i < det.autXML.Count(); ++i) {
            Gerador.wGrupo(QStringLiteral("autXML"));
            Gerador.wCampoCNPJCPF(QStringLiteral("P24"), QStringLiteral("P25"), det.autXML[i]->CNPJCPF, true, true);
            Gerador.wGrupo(QStringLiteral("/autXML"));
        }
        Gerador.wCampo(tcStr, QStringLiteral("P26"), QStringLiteral("tpAutorizacao"), 1, 1, 1,
                       AutorizacaoParaTexto(det.tpAutorizacao));
        if (det.tpAutorizacao == TAutorizacao::taPermite)
            // The layout fixes this text with its accent: written as is, whatever the accent option.
            Gerador.wCampo(tcStr, QStringLiteral("P27"), QStringLiteral("xCondUso"), 1, 255, 1, kCondicoesAtorInteressado,
                           QString(), false);
        break;
    default:
        break;
    }
}

// Writes one identification of the recipient. A foreign one comes first: an idEstrangeiro, or the
// state "EX", means that CNPJCPF is not looked at. With "EX" the element is requested even when
// the identifier is empty. Otherwise the number of digits chooses between CPF and CNPJ, and bad
// check digits only raise an alert.
void TEventoNFe::gerarDocumentoDestinatario(const TDestinatario &dest)
{
    if (!dest.idEstrangeiro.isEmpty() || dest.UF == QLatin1String("EX")) {
        Gerador.wCampo(tcStr, QStringLiteral("P30"), QStringLiteral("idEstrangeiro"), 5, 20, 1, dest.idEstrangeiro);
        return;
    }
    const QString doc = ExtrairDigitos(dest.CNPJCPF);
    if (doc.size() == 11) {
        Gerador.wCampo(tcStr, QStringLiteral("P29"), QStringLiteral("CPF"), 11, 11, 1, doc);
        if (!CPFValido(doc))
            Gerador.wAlerta(QStringLiteral("P29"), QStringLiteral("CPF"), QStringLiteral("CPF"),
                            QStringLiteral("Conteúdo inválido"));
    } else if (doc.size() == 14) {
        Gerador.wCampo(tcStr, QStringLiteral("P28"), QStringLiteral("CNPJ"), 14, 14, 1, doc, QStringLiteral("CNPJ(MF)"));
        if (!CNPJValido(doc))
            Gerador.wAlerta(QStringLiteral("P28"), QStringLiteral("CNPJ"), QStringLiteral("CNPJ(MF)"),
                            QStringLiteral("Conteúdo inválido"));
    }
}

// Closes the EPEC details with the recipient and the totals, whose places depend on the model of
// the note. NF-e has a required dest group with the totals inside it, including vST. Other models
// have an optional dest and the totals after it, without vST.
void TEventoNFe::gerarDestinatarioEPEC(const TInfEvento &inf)
{
    const TDetEvento &det = inf.detEvento;
    const TDestinatario &dest = det.dest;
    const auto valores = [&](bool comST) {
        Gerador.wCampo(tcDe2, QStringLiteral("P32"), QStringLiteral("vNF"), 1, 15, 1, moeda(det.vNF),
                       QStringLiteral("Valor Total do DF-e"));
        Gerador.wCampo(tcDe2, QStringLiteral("P33"), QStringLiteral("vICMS"), 1, 15, 1, moeda(det.vICMS),
                       QStringLiteral("Valor do ICMS"));
        if (comST)
            Gerador.wCampo(tcDe2, QStringLiteral("P34"), QStringLiteral("vST"), 1, 15, 1, moeda(det.vST),
                           QStringLiteral("Valor TOTAL Icms substituição Tributária"));
    };
    // The model sits at offset 20 of the key, after state (2), year and month (4) and CNPJ (14).
    // The digits are extracted first so that separators do not shift it.
    if (ExtrairDigitos(inf.chNFe).mid(20, 2) == QLatin1String("55")) {
        Gerador.wGrupo(QStringLiteral("dest"));
        Gerador.wCampo(tcStr, QStringLiteral("P27"), QStringLiteral("UF"), 2, 2, 1, dest.UF);
        gerarDocumentoDestinatario(dest);
        // The state registration is left out when empty, as not every recipient has one.
        if (!dest.IE.isEmpty())
            Gerador.wCampo(tcStr, QStringLiteral("P31"), QStringLiteral("IE"), 2, 14, 1, dest.IE);
        valores(true);
        Gerador.wGrupo(QStringLiteral("/dest"));
        return;
    }
    // A consumer may remain unidentified, so the group appears only with a state and some
    // document; half of this data is not written.
    if (!dest.UF.isEmpty() && (!dest.CNPJCPF.isEmpty() || !dest.idEstrangeiro.isEmpty())) {
        Gerador.wGrupo(QStringLiteral("dest"));
        Gerador.wCampo(tcStr, QStringLiteral("P27"), QStringLiteral("UF"), 2, 2, 1, dest.UF);
        gerarDocumentoDestinatario(dest);
        Gerador.wGrupo(QStringLiteral("/dest"));
    }
    valores(false);
}
