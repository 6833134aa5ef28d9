/*
 * Joins an authorised note and its protocol into one nfeProc document. GerarXML drives the work:
 * it takes both texts from XML_NFe and XML_prot or, when both are empty, has obterTextos load
 * them, then matches them by key and leaves the result in FGerador.ArquivoFormatoXML. The protocol
 * can come from a receipt answer, a status answer or the object's own fields. Note and protocol
 * are cut out and joined as text, not rebuilt from a tree. Each failure adds an alert to FGerador
 * and returns false.
 */
#include "nfe/model/ProcNFe.h"

#include "dfe/util/FxXmlTexto.h"
#include "dfe/validators/FusoHorario.h"
#include "dfe/validators/UFs.h"
#include "nfe/model/NoXml.h"
#include "nfe/model/TextoXml.h"

#include <QFile>
#include <QRegularExpression>

namespace {

const QString nsNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// `existe` is false for an empty path, a missing file and one that cannot be opened. An empty file
// counts as existing and gives empty text.
QString lerArquivo(const QString &caminho, bool &existe)
{
    QFile f(caminho);
    existe = !caminho.isEmpty() && f.exists() && f.open(QIODevice::ReadOnly);
    if (!existe)
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Every protNFe element of a text, as written (start tag to end tag).
QStringList elementosProtocolo(const QString &texto)
{
    QStringList r;
    qsizetype de = 0;
    for (;;) {
        qsizetype i = texto.indexOf(QLatin1String("<protNFe"), de);
        if (i < 0)
            break;
        // The 8 characters of "<protNFe" may also begin a longer name, so the next one must be ">"
        // or a blank; otherwise the search resumes after them.
        const QChar depois = i + 8 < texto.size() ? texto.at(i + 8) : QChar();
        if (depois != QLatin1Char('>') && !depois.isSpace()) {
            de = i + 8;
            continue;
        }
        // An element without its end tag ends the scan, keeping those already found. The 10 added
        // below is the length of "</protNFe>".
        const qsizetype f = texto.indexOf(QLatin1String("</protNFe>"), i);
        if (f < 0)
            break;
        r.append(texto.mid(i, f + 10 - i));
        de = f + 10;
    }
    return r;
}

// chNFe and nProt of one protNFe element, decoded by the parser; empty when it does not parse.
bool lerProtocolo(const QString &elemento, QString &chave, QString &protocolo)
{
    // On failure both outputs are left untouched, so callers pass fresh strings for each element.
    QString erro;
    auto doc = TDocumentoXml::Ler(elemento, erro);
    if (!doc)
        return false;
    chave = doc->Raiz().Texto(QStringLiteral("chNFe"));
    protocolo = doc->Raiz().Texto(QStringLiteral("nProt"));
    return true;
}

// The content is already escaped in the source text, so it is copied as it stands; escaping it
// again would turn &amp; into &amp;amp;.
QString copiarElemento(const QString &tag, const QString &texto)
{
    return QStringLiteral("<%1>%2</%1>").arg(tag, TextoEntreMarcadores(texto, QStringLiteral("<%1>").arg(tag),
                                                                       QStringLiteral("</%1>").arg(tag)));
}

// The message pair exists from layout 4.00 on, and its text may not be empty.
bool comMensagem(const QString &versao, const QString &xMsg) { return versao >= QLatin1String("4.00") && !xMsg.isEmpty(); }

// The NFe element of a text, from its start tag to its end tag, with the namespace declared on it: an NFe
// inside an nfeProc of another program may inherit it. Empty when there is none.
QString elementoNFe(const QString &xml)
{
    // The blank or ">" after the name keeps longer names that begin with NFe from matching.
    static const QRegularExpression abre(QStringLiteral("<NFe[\\s>]"));
    const QRegularExpressionMatch m = abre.match(xml);
    const qsizetype fim = m.hasMatch() ? xml.indexOf(QLatin1String("</NFe>"), m.capturedStart()) : -1;
    if (fim < 0)
        return QString();
    QString nfe = xml.mid(m.capturedStart(), fim + 6 - m.capturedStart());
    const qsizetype fimTag = nfe.indexOf(QLatin1Char('>'));
    // Only the start tag is examined, as a declaration on an inner element does not cover the NFe.
    // Position 4 is just after "<NFe", so <NFe> becomes <NFe xmlns="...">.
    if (!nfe.left(fimTag).contains(QLatin1String("xmlns=")))
        nfe.insert(4, QStringLiteral(" xmlns=\"%1\"").arg(nsNFe));
    return nfe;
}

} // namespace

// Picks the region whose time zone applies: "SV" when verAplic begins so, else the state given by
// the first two digits of the key. A key starting with 35 looks up code 35; one that does not
// start with a number gives an empty string. chNFe must be set before the call.
QString TProcNFe::ufDoFuso() const
{
    if (verAplic.startsWith(QLatin1String("SV")))
        return QStringLiteral("SV");
    bool ok = false;
    const int codigo = chNFe.left(2).toInt(&ok);
    return ok ? CodigoUFParaSigla(codigo) : QString();
}

QString TProcNFe::MontarProtocolo(const QString &uf) const
{
    // The prefix goes on the Id attribute alone: nProt 123 gives Id="ID123", while the nProt
    // element keeps 123.
    const QString id = nProt.contains(QLatin1String("ID")) ? nProt : QStringLiteral("ID") + nProt;
    QString dh = dhRecbto.isValid() ? dhRecbto.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : QString();
    // Versions are compared as text, which orders them properly while they have one digit before
    // the point: "4.00" passes and "2.00" does not. An invalid date leaves dhRecbto empty and
    // without an offset.
    if (dhRecbto.isValid() && Versao >= QLatin1String("3.10"))
        dh += FusoHorarioDaDataHora(uf, dhRecbto);
    // Field values are plain text, so they are escaped here, unlike the fragments copiarElemento
    // takes from XML.
    auto el = [](const char *tag, const QString &valor) {
        return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), EscaparXml(valor));
    };
    return QStringLiteral("<protNFe versao=\"%1\"><infProt Id=\"%2\">").arg(EscaparXml(Versao), EscaparXml(id)) +
           el("tpAmb", TipoAmbienteParaTexto(tpAmb)) + el("verAplic", verAplic) + el("chNFe", chNFe) +
           el("dhRecbto", dh) + el("nProt", nProt) + el("digVal", digVal) + el("cStat", QString::number(cStat)) +
           el("xMotivo", xMotivo) + (comMensagem(Versao, xMsg) ? el("cMsg", QString::number(cMsg)) + el("xMsg", xMsg) : QString()) +
           QStringLiteral("</infProt></protNFe>");
}

// Needs chNFe, which obterTextos sets first. nProt and XML_prot change only when a protocol is
// found.
bool TProcNFe::protocoloDoRecibo(const QString &caminho)
{
    bool existe = false;
    const QString texto = lerArquivo(caminho, existe);
    if (!existe) {
        FGerador.wAlerta(QStringLiteral("XR06"), QStringLiteral("PROTOCOLO"), QStringLiteral("PROTOCOLO"),
                         QStringLiteral("Arquivo não encontrado"));
        return false;
    }
    // The protocol is the one of this note's key, wherever it stands in the answer.
    for (const QString &elemento : elementosProtocolo(texto)) {
        QString chave, protocolo;
        // An element with the right key but no protocol number is passed over, and the search
        // continues with the next one.
        if (lerProtocolo(elemento, chave, protocolo) && chave == chNFe && !protocolo.isEmpty()) {
            nProt = protocolo;
            XML_prot = elemento;
            return true;
        }
    }
    FGerador.wAlerta(QStringLiteral("XR01"), QStringLiteral("PROTOCOLO/NFe"), QStringLiteral("Numero do protocolo"),
                     QStringLiteral("Nenhum valor informado"));
    return false;
}

// Builds the protocol from a status answer instead of cutting it out. It succeeds whenever the
// file can be read; the answer's own chNFe is copied in, and GerarXML later compares it with the
// note's key.
bool TProcNFe::protocoloDaSituacao(const QString &caminho)
{
    bool existe = false;
    const QString s = lerArquivo(caminho, existe);
    if (!existe) {
        FGerador.wAlerta(QStringLiteral("XR06"), QStringLiteral("SITUAÇÃO"), QStringLiteral("SITUAÇÃO"),
                         QStringLiteral("Arquivo não encontrado"));
        return false;
    }
    const QString situacao = TextoEntreMarcadores(s, QStringLiteral("<cStat>"), QStringLiteral("</cStat>")).trimmed();
    // These codes decide which group supplies the number and date: infCanc for the three listed,
    // infProt for the rest.
    const bool cancelada = situacao == QLatin1String("101") || situacao == QLatin1String("151") ||
                           situacao == QLatin1String("155");
    // The start markers have no ">" because these tags may carry attributes. What is left of the
    // tag stays at the head of `p`, which does no harm to the lookups by element.
    const QString p = cancelada ? TextoEntreMarcadores(s, QStringLiteral("<infCanc"), QStringLiteral("</infCanc>"))
                                : TextoEntreMarcadores(s, QStringLiteral("<infProt"), QStringLiteral("</infProt>"));
    const QString id = TextoEntreMarcadores(p, QStringLiteral("<nProt>"), QStringLiteral("</nProt>"));
    // nProt and dhRecbto are taken from `p`, the chosen group; the other elements are looked up in
    // the whole answer `s`.
    XML_prot = QStringLiteral("<protNFe versao=\"%1\"><infProt Id=\"ID%2\">").arg(EscaparXml(Versao), id) +
               copiarElemento(QStringLiteral("tpAmb"), s) + copiarElemento(QStringLiteral("verAplic"), s) +
               copiarElemento(QStringLiteral("chNFe"), s) + copiarElemento(QStringLiteral("dhRecbto"), p) +
               copiarElemento(QStringLiteral("nProt"), p) + copiarElemento(QStringLiteral("digVal"), s) +
               copiarElemento(QStringLiteral("cStat"), s) + copiarElemento(QStringLiteral("xMotivo"), s);
    const QString mensagem = TextoEntreMarcadores(s, QStringLiteral("<xMsg>"), QStringLiteral("</xMsg>"));
    if (comMensagem(Versao, mensagem))
        XML_prot += copiarElemento(QStringLiteral("cMsg"), s) + copiarElemento(QStringLiteral("xMsg"), s);
    XML_prot += QStringLiteral("</infProt></protNFe>");
    return true;
}

// Loads the note first, since its key is needed to find or build the protocol. Then exactly one
// source is used: the receipt file, the status file or, with neither path given, the fields of
// this object. Giving both paths is refused.
bool TProcNFe::obterTextos()
{
    bool existe = false;
    XML_NFe = lerArquivo(PathNFe, existe);
    // No return yet: with no text there is no key either, so the next check adds its alert and
    // ends the call.
    if (!existe)
        FGerador.wAlerta(QStringLiteral("XR04"), QStringLiteral("NFE"), QStringLiteral("NFE"),
                         QStringLiteral("Arquivo não encontrado"));
    // The key is what follows the NFe prefix of the Id: Id="NFe35..." gives 35...
    chNFe = TextoEntreMarcadores(XML_NFe, QStringLiteral("Id=\"NFe"), QStringLiteral("\""));
    if (chNFe.trimmed().isEmpty()) {
        FGerador.wAlerta(QStringLiteral("XR01"), QStringLiteral("ID/NFE"), QStringLiteral("Numero da chave da NFe"),
                         QStringLiteral("Nenhum valor informado"));
        return false;
    }
    const bool recibo = !PathRetConsReciNFe.isEmpty();
    const bool situacao = !PathRetConsSitNFe.isEmpty();
    if (recibo && !situacao)
        return protocoloDoRecibo(PathRetConsReciNFe);
    if (situacao && !recibo)
        return protocoloDaSituacao(PathRetConsSitNFe);
    if (recibo && situacao) {
        FGerador.wAlerta(QStringLiteral("XR06"), QStringLiteral("RECIBO/SITUAÇÃO"), QStringLiteral("RECIBO/SITUAÇÃO"),
                         QStringLiteral("Informe só um arquivo de resposta"));
        return false;
    }
    // Without an answer file the protocol is built from fields the caller filled in, and nProt is
    // the one that must be there.
    if (nProt.trimmed().isEmpty()) {
        FGerador.wAlerta(QStringLiteral("XR06"), QStringLiteral("RECIBO/SITUAÇÃO"), QStringLiteral("RECIBO/SITUAÇÃO"),
                         QStringLiteral("Arquivo não encontrado"));
        return false;
    }
    XML_prot = MontarProtocolo(ufDoFuso());
    return true;
}

bool TProcNFe::GerarXML()
{
    // The result at the end depends on this list being empty, so alerts of an earlier run must go
    // first.
    FGerador.ListaDeAlertas.clear();
    // Files are read only when both texts are empty; once one is given, the other must be given
    // too. Both stay set after a run, so clear them before using the same object for another pair
    // of paths.
    if (XML_NFe.isEmpty() && XML_prot.isEmpty()) {
        if (!obterTextos())
            return false;
    } else if (XML_NFe.trimmed().isEmpty()) {
        FGerador.wAlerta(QStringLiteral("XR04"), QStringLiteral("NFE"), QStringLiteral("NFE"),
                         QStringLiteral("Nenhum valor informado"));
        return false;
    } else if (XML_prot.trimmed().isEmpty()) {
        FGerador.wAlerta(QStringLiteral("XR06"), QStringLiteral("PROTOCOLO"), QStringLiteral("PROTOCOLO"),
                         QStringLiteral("Nenhum valor informado"));
        return false;
    }

    // The key is read again from the cut element because chNFe is not filled when the caller
    // supplies the texts.
    const QString nfe = elementoNFe(XML_NFe);
    const QString chave = TextoEntreMarcadores(nfe, QStringLiteral("Id=\"NFe"), QStringLiteral("\""));
    if (nfe.isEmpty() || chave.isEmpty()) {
        FGerador.wAlerta(QStringLiteral("XR01"), QStringLiteral("ID/NFE"), QStringLiteral("Numero da chave da NFe"),
                         QStringLiteral("Nenhum valor informado"));
        return false;
    }
    // Only the protocol of this note's key goes into the wrapper, even when several are given.
    QString protocolo;
    // The comparison uses the parsed key, so an element that is not well-formed is skipped. This
    // also covers a protocol built from a status answer.
    for (const QString &elemento : elementosProtocolo(XML_prot)) {
        QString chaveProt, numero;
        if (lerProtocolo(elemento, chaveProt, numero) && chaveProt == chave) {
            protocolo = elemento;
            break;
        }
    }
    if (protocolo.isEmpty()) {
        FGerador.wAlerta(QStringLiteral("XR01"), QStringLiteral("PROTOCOLO/NFe"), QStringLiteral("Chave do protocolo"),
                         QStringLiteral("Nenhum protocolo da chave ") + chave);
        return false;
    }
    // Stored only after the match, so a refused pair does not replace the fields.
    XML_prot = protocolo;
    chNFe = chave;

    // Line breaks go between the parts only. The note is not indented inside, since added blanks
    // would count in a signature made over it.
    const bool identar = FGerador.Opcoes.IdentarXML;
    const QString quebra = identar ? QStringLiteral("\n") : QString();
    FGerador.ArquivoFormatoXML = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + quebra +
                                 QStringLiteral("<nfeProc versao=\"%1\" xmlns=\"%2\">").arg(EscaparXml(Versao), nsNFe) +
                                 quebra + nfe + quebra +
                                 protocolo + quebra + QStringLiteral("</nfeProc>");
    return FGerador.ListaDeAlertas.isEmpty();
}
