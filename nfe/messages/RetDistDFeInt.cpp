/*
 * Turns a distribution answer into header fields plus one item per docZip. LerXml reads the
 * header, then takes each packed document through Base64 and decompression into a reader of its
 * own, and lerDocumento offers it to four methods that each return at once when their root element
 * is absent. Inside that reader the text is held as one character per byte, and it becomes real
 * text only through comDeclaracao, textoReal or lerDecodificado. FtpDFe completes many of the tag
 * names, so one class serves several kinds of document. Field reads look in the group extracted
 * last, which makes the order of the rExtrai calls matter.
 */
#include "nfe/messages/RetDistDFeInt.h"

#include "dfe/util/LimitesDocumento.h"

#include "dfe/util/FxCodificacao.h"
#include "dfe/util/FxCompactacao.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxXmlTexto.h"
#include "nfe/messages/MensagensNFe.h"

#include <QStringDecoder>

#include <exception>

namespace {

// Tells whether the bytes can be read as UTF-8; empty input counts as valid.
bool utf8Valido(const QByteArray &bytes)
{
    // decode() returns a lazy object in Qt 6, and turning it into a QString is what runs the
    // decoder. So t has to be built before hasError() is asked, although its text is not used.
    QStringDecoder d(QStringDecoder::Utf8);
    const QString t = d.decode(bytes);
    return !d.hasError();
}

// The document's text was taken one character per byte: give it back its real characters.
QString textoReal(const QString &bytesComoTexto)
{
    // Undoes the fromLatin1 of LerXml. An "é" sent in UTF-8 is the bytes C3 A9, held here as two
    // characters; toLatin1 gives back C3 A9, which then decodes to one "é".
    const QByteArray b = bytesComoTexto.toLatin1();
    return BytesParaTexto(b, utf8Valido(b));
}

// Gives the XML kept in an item. The group is a piece cut out of the document, so the declaration
// is put in front of it, and only after the text has its real characters, to agree with the
// Unicode string that is stored.
QString comDeclaracao(const QString &grupo)
{
    return IncluirDeclaracaoXmlSeFaltar(textoReal(grupo), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
}

// For free text such as names and reasons, where accents and entities occur. Codes, keys and
// protocol numbers are read with LerTexto, as plain digits are the same in either form.
QString lerDecodificado(TLeitor &l, const QString &tag)
{
    return DecodificarTextoDistribuicao(l.rCampo(tcEsp, tag).toString());
}

QDateTime dataHora(TLeitor &l, const QString &tag) { return l.rCampo(tcDatHor, tag).toDateTime(); }

// The same tpEvento text is converted in the light of the document kind. The ok flag is dropped
// here, so callers get just the value the conversion returns.
TpcnTpEvento tipoEvento(TLeitor &l, const QString &tipoDFe)
{
    bool ok = false;
    return TextoParaTipoEventoDoDFe(ok, LerTexto(l, QStringLiteral("tpEvento")), tipoDFe);
}

}  // namespace

// Works out first whether the text can be bytes in disguise, then which encoding those bytes use,
// and decodes the entities last.
QString DecodificarTextoDistribuicao(const QString &texto)
{
    QByteArray bytes;
    bool umByte = true;
    // One character above 0xFF proves the text is already real text. C3 A9 passes as bytes and is
    // valid UTF-8; a lone E9 passes too but is not valid UTF-8, so the other encoding is used; a
    // "€" (U+20AC) fails, and the text is encoded as UTF-8 instead.
    for (const QChar c : texto)
        umByte = umByte && c.unicode() <= 0xFF;
    bytes = umByte ? texto.toLatin1() : texto.toUtf8();
    return ConverterEntidadesHTML(bytes, true, utf8Valido(bytes));
}

// Header first, documents after: the docZip search moves Leitor.Grupo away from the root group
// that the header fields are read from.
bool TRetDistDFeInt::LerXml()
{
    try {
        // Stored before the root is looked for, so the raw answer is available even when the
        // result is false.
        XML = Leitor.Arquivo.toUtf8();
        if (Leitor.rExtrai(1, QStringLiteral("retDistDFeInt")).isEmpty())
            return false;
        versao = Leitor.rAtributo(QStringLiteral("versao")).toString();
        tpAmb = LerAmbiente(Leitor);
        verAplic = LerTexto(Leitor, QStringLiteral("verAplic"));
        cStat = LerInteiro(Leitor, QStringLiteral("cStat"));
        xMotivo = LerTexto(Leitor, QStringLiteral("xMotivo"));
        dhResp = Leitor.rCampo(tcDatHor, QStringLiteral("dhResp")).toDateTime();
        ultNSU = LerTexto(Leitor, QStringLiteral("ultNSU"));
        maxNSU = LerTexto(Leitor, QStringLiteral("maxNSU"));
        // The index starts at 1 and picks the next docZip on each turn; the first empty result
        // ends the loop, so an answer without documents leaves with true.
        for (int i = 1; !Leitor.rExtrai(2, QStringLiteral("docZip"), QString(), i).isEmpty(); ++i) {
            // The item joins the list before its content is decoded. When Base64 or decompression
            // then fails, it stays as the last item, with NSU, schema and InfZip filled.
            TdocZipCollectionItem &item = *docZip.New();
            item.NSU = Leitor.rAtributo(QStringLiteral("NSU")).toString();
            const QString schema = Leitor.rAtributo(QStringLiteral("schema")).toString();
            bool ok = false;
            item.schema = TextoParaSchemaDFe(ok, schema);
            // A reference, not a copy: it holds as long as Leitor extracts nothing else in this
            // turn, which is why the document gets a separate reader below.
            const QString &g = Leitor.Grupo;
            const qsizetype ini = g.indexOf(QLatin1Char('>'));
            const qsizetype fim = g.indexOf(QLatin1String("</docZip"), ini + 1);
            // Takes what lies between the opening tag and the closing one. In <docZip
            // NSU="7">QUJD</docZip>, ini is 15 and fim is 20, so four characters from position 16
            // are taken. An element without a closing tag gives empty text.
            item.InfZip = (ini < 0 || fim < 0) ? QString() : g.mid(ini + 1, fim - ini - 1).trimmed();
            if (!ok) {
                // A new kind of document must not cost the rest of the answer: keep it, unread.
                item.schema = TSchemaDFe::schDesconhecido;
                lerConteudoBruto(item);
                continue;
            }
            // For a known schema bad Base64 ends the whole reading, unlike the unknown schema
            // above, where it only leaves XML empty.
            const auto bytes = DecodificarBase64(item.InfZip.toLatin1());
            if (!bytes)
                throw EFxErroConversao(QStringLiteral("Conteúdo Base64 inválido no documento NSU ") + item.NSU);
            TLeitor doc;
            // Latin-1 maps each byte to one character and loses nothing, so the choice of encoding
            // can wait until a field or the whole group is converted.
            doc.Arquivo = QString::fromLatin1(DescompactarTexto(*bytes, kLimiteDocumentoDistribuicao));
            lerDocumento(item, doc);
        }
        return true;
    } catch (const std::exception &e) {
        // Failures from decoding, decompression and field reading leave here as one exception
        // type, with their message kept.
        throw EFxException(QString::fromUtf8(e.what()));
    }
}

// Stores the decompressed text whole, without looking for a root element or adding a declaration.
// Decompression errors stop here, so the caller's loop can go on to the next document.
void TRetDistDFeInt::lerConteudoBruto(TdocZipCollectionItem &item)
{
    const auto bytes = DecodificarBase64(item.InfZip.toLatin1());
    if (!bytes)
        return;
    try {
        item.XML = textoReal(QString::fromLatin1(DescompactarTexto(*bytes, kLimiteDocumentoDistribuicao)));
    } catch (const std::exception &) {
        item.XML.clear();
    }
}

// The schema of the item is not consulted: the root element found in the document decides which
// part of the item is filled.
void TRetDistDFeInt::lerDocumento(TdocZipCollectionItem &item, TLeitor &doc)
{
    lerResumoNota(item, doc);
    lerResumoEvento(item, doc);
    lerNotaCompleta(item, doc);
    lerEventoCompleto(item, doc);
}

// With FtpDFe "NFe" the names built here are resNFe, chNFe and cSitNFe.
void TRetDistDFeInt::lerResumoNota(TdocZipCollectionItem &item, TLeitor &doc)
{
    if (doc.rExtrai(1, QStringLiteral("res") + FtpDFe).isEmpty())
        return;
    bool ok = false;
    item.XML = comDeclaracao(doc.Grupo);
    TresDFe &r = item.resDFe;
    r.chDFe = LerTexto(doc, QStringLiteral("ch") + FtpDFe);
    r.CNPJCPF = doc.rCampoCNPJCPF();
    r.xNome = lerDecodificado(doc, QStringLiteral("xNome"));
    r.IE = LerTexto(doc, QStringLiteral("IE"));
    r.dhEmi = dataHora(doc, QStringLiteral("dhEmi"));
    r.tpNF = TextoParaTipoNFe(ok, LerTexto(doc, QStringLiteral("tpNF")));
    r.vNF = Currency::fromDouble(LerDecimal(doc, QStringLiteral("vNF")));
    r.digVal = LerTexto(doc, QStringLiteral("digVal"));
    r.dhRecbto = dataHora(doc, QStringLiteral("dhRecbto"));
    r.nProt = LerTexto(doc, QStringLiteral("nProt"));
    r.cSitDFe = TextoParaSituacaoDFe(ok, LerTexto(doc, QStringLiteral("cSit") + FtpDFe));
}

void TRetDistDFeInt::lerResumoEvento(TdocZipCollectionItem &item, TLeitor &doc)
{
    if (doc.rExtrai(1, QStringLiteral("resEvento")).isEmpty())
        return;
    item.XML = comDeclaracao(doc.Grupo);
    TresEvento &r = item.resEvento;
    r.cOrgao = LerInteiro(doc, QStringLiteral("cOrgao"));
    r.CNPJCPF = doc.rCampoCNPJCPF();
    r.chDFe = LerTexto(doc, QStringLiteral("ch") + FtpDFe);
    r.dhEvento = dataHora(doc, QStringLiteral("dhEvento"));
    r.tpEvento = tipoEvento(doc, FtpDFe);
    r.nSeqEvento = static_cast<qint8>(LerInteiro(doc, QStringLiteral("nSeqEvento")));
    r.xEvento = lerDecodificado(doc, QStringLiteral("xEvento"));
    r.dhRecbto = dataHora(doc, QStringLiteral("dhRecbto"));
    r.nProt = LerTexto(doc, QStringLiteral("nProt"));
}

// Fills the same resDFe as a summary does, gathering it from several groups of the full document.
// They are siblings, so each is asked for at level 1, and its fields must be read before the next
// extraction.
void TRetDistDFeInt::lerNotaCompleta(TdocZipCollectionItem &item, TLeitor &doc)
{
    const QString k = FtpDFe.toLower();
    // For "CTe" this tries cteProc and then cteOSProc. The second search runs only if the first
    // finds nothing, so Grupo holds the one that matched when the XML is stored.
    if (doc.rExtrai(1, k + QStringLiteral("Proc")).isEmpty() && doc.rExtrai(1, k + QStringLiteral("OSProc")).isEmpty())
        return;
    item.XML = comDeclaracao(doc.Grupo);
    TresDFe &r = item.resDFe;
    bool ok = false;
    // The element is spelled infCte, while "inf" plus "CTe" would give infCTe and miss it, as XML
    // names are case-sensitive.
    doc.rExtrai(1, FtpDFe == QLatin1String("CTe") ? QStringLiteral("infCte") : QStringLiteral("inf") + FtpDFe);
    const QString marca = QStringLiteral("Id=\"") + FtpDFe;
    const qsizetype p = doc.Grupo.indexOf(marca);
    // For "NFe" the mark Id="NFe has 7 characters, so the key starts at p + 7 and the letters in
    // front of its 44 digits are left out.
    if (p >= 0)
        r.chDFe = doc.Grupo.mid(p + marca.size(), 44);
    // Narrowed to emit because other parties in a note also carry a CNPJ and an xNome.
    if (!doc.rExtrai(1, QStringLiteral("emit")).isEmpty()) {
        r.CNPJCPF = doc.rCampoCNPJCPF();
        r.xNome = lerDecodificado(doc, QStringLiteral("xNome"));
        r.IE = LerTexto(doc, QStringLiteral("IE"));
    }
    if (!doc.rExtrai(1, QStringLiteral("ide")).isEmpty()) {
        r.dhEmi = dataHora(doc, QStringLiteral("dhEmi"));
        // Documents with only a date in dEmi get midnight: 2013-05-20 becomes 2013-05-20 00:00.
        if (!r.dhEmi.isValid()) {
            const QDate d = doc.rCampo(tcDat, QStringLiteral("dEmi")).toDate();
            if (d.isValid())
                r.dhEmi = QDateTime(d, QTime(0, 0));
        }
        r.tpNF = TextoParaTipoNFe(ok, LerTexto(doc, QStringLiteral("tpNF")));
    }
    if (!doc.rExtrai(1, QStringLiteral("total")).isEmpty())
        r.vNF = Currency::fromDouble(LerDecimal(doc, QStringLiteral("vNF")));
    // Reached with the amount still zero, as for a document whose value stands in vPrest; a
    // zero-value note just finds no such group.
    if (r.vNF == Currency() && !doc.rExtrai(1, QStringLiteral("vPrest")).isEmpty())
        r.vNF = Currency::fromDouble(LerDecimal(doc, QStringLiteral("vTPrest")));
    if (!doc.rExtrai(1, QStringLiteral("infProt")).isEmpty()) {
        r.digVal = LerTexto(doc, QStringLiteral("digVal"));
        r.dhRecbto = dataHora(doc, QStringLiteral("dhRecbto"));
        r.nProt = LerTexto(doc, QStringLiteral("nProt"));
        switch (LerInteiro(doc, QStringLiteral("cStat"))) {
        case 100: r.cSitDFe = TSituacaoDFe::snAutorizado; break;
        case 101: r.cSitDFe = TSituacaoDFe::snCancelado; break;
        case 110: r.cSitDFe = TSituacaoDFe::snDenegado; break;
        case 132: r.cSitDFe = TSituacaoDFe::snEncerrado; break;
        // Other codes leave cSitDFe as it was, which in a new item is snAutorizado.
        default: break;
        }
    }
}

#pragma push_macro("emit")
#undef emit
// Reads from the outside in: event fields, then detEvento, then its inner groups, and last the
// answer. Names such as nProt and verAplic occur in more than one of these, so moving a read past
// an extraction changes which one it gets.
void TRetDistDFeInt::lerEventoCompleto(TdocZipCollectionItem &item, TLeitor &doc)
{
    if (doc.rExtrai(1, QStringLiteral("procEvento") + FtpDFe).isEmpty())
        return;
    item.XML = comDeclaracao(doc.Grupo);
    TprocEvento &e = item.procEvento;
    bool ok = false;
    e.Id = doc.rAtributo(QStringLiteral("Id")).toString();
    e.cOrgao = LerInteiro(doc, QStringLiteral("cOrgao"));
    e.tpAmb = LerTexto(doc, QStringLiteral("tpAmb"));
    e.CNPJ = LerTexto(doc, QStringLiteral("CNPJ"));
    e.chDFe = LerTexto(doc, QStringLiteral("ch") + FtpDFe);
    e.dhEvento = dataHora(doc, QStringLiteral("dhEvento"));
    e.tpEvento = tipoEvento(doc, FtpDFe);
    e.nSeqEvento = LerInteiro(doc, QStringLiteral("nSeqEvento"));
    e.verEvento = LerTexto(doc, QStringLiteral("verEvento"));
    if (!doc.rExtrai(2, QStringLiteral("detEvento")).isEmpty()) {
        TprocEvento_DetEvento &d = e.detEvento;
        d.versao = doc.rAtributo(QStringLiteral("versao")).toString();
        d.nProt = LerTexto(doc, QStringLiteral("nProt"));
        d.xJust = lerDecodificado(doc, QStringLiteral("xJust"));
        d.xCorrecao = lerDecodificado(doc, QStringLiteral("xCorrecao"));
        d.descEvento = lerDecodificado(doc, QStringLiteral("descEvento"));
        d.tpAutor = LerInteiro(doc, QStringLiteral("tpAutor"));
        d.verAplic = LerTexto(doc, QStringLiteral("verAplic"));
        // The nProt and dhEmi read here belong to the CTe group, so those of detEvento had to be
        // taken before this call.
        if (!doc.rExtrai(3, QStringLiteral("CTe")).isEmpty()) {
            d.CTe.chCTe = LerTexto(doc, QStringLiteral("chCTe"));
            d.CTe.modal = TextoParaModal(ok, LerTexto(doc, QStringLiteral("modal")));
            d.CTe.dhEmi = dataHora(doc, QStringLiteral("dhEmi"));
            d.CTe.nProt = LerTexto(doc, QStringLiteral("nProt"));
            d.CTe.dhRecbto = dataHora(doc, QStringLiteral("dhRecbto"));
        }
        if (!doc.rExtrai(3, QStringLiteral("emit")).isEmpty()) {
            // Compiles because the macro is undefined around this method; with Qt's empty emit the
            // line would read d..CNPJ.
            d.emit.CNPJ = LerTexto(doc, QStringLiteral("CNPJ"));
            d.emit.IE = LerTexto(doc, QStringLiteral("IE"));
            d.emit.xNome = lerDecodificado(doc, QStringLiteral("xNome"));
        }
        for (int i = 1; !doc.rExtrai(3, QStringLiteral("itensAverbados"), QString(), i).isEmpty(); ++i) {
            TitensAverbadosCollectionItem &it = *d.itensAverbados.New();
            it.dhEmbarque = dataHora(doc, QStringLiteral("dhEmbarque"));
            it.dhAverbacao = dataHora(doc, QStringLiteral("dhAverbacao"));
            it.nDue = LerTexto(doc, QStringLiteral("nDue"));
            it.nItem = LerInteiro(doc, QStringLiteral("nItem"));
            it.nItemDue = LerInteiro(doc, QStringLiteral("nItemDue"));
            it.qItem = LerInteiro(doc, QStringLiteral("qItem"));
            it.motAlteracao = LerInteiro(doc, QStringLiteral("motAlteracao"));
        }
    }
    // The answer may be named retEvento or carry the suffix, as in retEventoNFe. With neither,
    // RetinfEvento keeps its defaults and the event read so far stands.
    if (doc.rExtrai(2, QStringLiteral("retEvento")).isEmpty() &&
        doc.rExtrai(2, QStringLiteral("retEvento") + FtpDFe).isEmpty())
        return;
    TprocEvento_RetInfEvento &r = e.RetinfEvento;
    r.Id = doc.rAtributo(QStringLiteral("Id")).toString();
    r.tpAmb = LerTexto(doc, QStringLiteral("tpAmb"));
    r.verAplic = LerTexto(doc, QStringLiteral("verAplic"));
    r.cOrgao = LerInteiro(doc, QStringLiteral("cOrgao"));
    r.cStat = LerInteiro(doc, QStringLiteral("cStat"));
    r.xMotivo = lerDecodificado(doc, QStringLiteral("xMotivo"));
    r.chDFe = LerTexto(doc, QStringLiteral("ch") + FtpDFe);
    r.tpEvento = tipoEvento(doc, FtpDFe);
    r.xEvento = lerDecodificado(doc, QStringLiteral("xEvento"));
    r.nSeqEvento = LerInteiro(doc, QStringLiteral("nSeqEvento"));
    r.CNPJDest = LerTexto(doc, QStringLiteral("CNPJDest"));
    r.dhRegEvento = dataHora(doc, QStringLiteral("dhRegEvento"));
    r.nProt = LerTexto(doc, QStringLiteral("nProt"));
}
#pragma pop_macro("emit")
