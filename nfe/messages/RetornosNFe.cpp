/*
 * Reads the answers of several NF-e services, one class for each. The caller puts the answer in
 * Leitor.Arquivo and calls LerXml or LerXML, which looks for the expected group, returns false
 * without it, copies the header fields and then goes through the repeated groups. Each reading
 * runs inside protegido, so bad content gives false instead of an exception. True means that the
 * answer was read, not that the service accepted the request; cStat tells that.
 */
#include "nfe/messages/RetornosNFe.h"

#include "nfe/messages/MensagensNFe.h"

#include <exception>

namespace {

// Text that gives no date yields an invalid QDateTime, so callers can test isValid().
QDateTime lerDataHora(TLeitor &l, const QString &tag) { return l.rCampo(tcDatHor, tag).toDateTime(); }
QDate lerData(TLeitor &l, const QString &tag) { return l.rCampo(tcDat, tag).toDate(); }
// Reads from the current group, so it has to be called before another extraction moves Leitor to
// an inner element.
QString versaoDoGrupo(TLeitor &l) { return l.rAtributo(QStringLiteral("versao")).toString(); }

// Document digits trimmed and left-filled with zeros when shorter than the width.
QString documentoCompleto(const QString &texto, int largura)
{
    const QString t = texto.trimmed();
    // "123" with width 11 becomes "00000000123". Empty text stays empty, so a missing document
    // does not turn into a row of zeros, and text longer than the width is returned uncut.
    return (!t.isEmpty() && t.size() < largura) ? t.rightJustified(largura, QLatin1Char('0')) : t;
}

// Runs the body of a reader and turns a std::exception into false. The bodies capture by reference
// and write straight to the members, so values read before the failure remain.
template <class F>
bool protegido(F &&f)
{
    try {
        return f();
    } catch (const std::exception &) {
        return false;
    }
}

}  // namespace

bool TRetConsStatServ::LerXml()
{
    return protegido([&] {
        // The suffix completes the root name and must match the service that answered; otherwise
        // nothing is found and the result is false.
        if (Leitor.rExtrai(1, QStringLiteral("retConsStatServ") + FtagGrupoMsg).isEmpty())
            return false;
        versao = versaoDoGrupo(Leitor);
        tpAmb = LerAmbiente(Leitor);
        verAplic = LerTexto(Leitor, QStringLiteral("verAplic"));
        cStat = LerInteiro(Leitor, QStringLiteral("cStat"));
        xMotivo = LerTexto(Leitor, QStringLiteral("xMotivo"));
        cUF = LerInteiro(Leitor, QStringLiteral("cUF"));
        dhRecbto = lerDataHora(Leitor, QStringLiteral("dhRecbto"));
        tMed = LerInteiro(Leitor, QStringLiteral("tMed"));
        dhRetorno = lerDataHora(Leitor, QStringLiteral("dhRetorno"));
        xObs = LerTexto(Leitor, QStringLiteral("xObs"));
        return true;
    });
}

// Reads the answer to a batch that was sent, with the receipt data in infRec.
bool TretEnvNFe::LerXml()
{
    return protegido([&] {
        if (Leitor.rExtrai(1, QStringLiteral("retEnviNFe")).isEmpty())
            return false;
        versao = versaoDoGrupo(Leitor);
        tpAmb = LerAmbiente(Leitor);
        verAplic = LerTexto(Leitor, QStringLiteral("verAplic"));
        cStat = LerInteiro(Leitor, QStringLiteral("cStat"));
        xMotivo = LerTexto(Leitor, QStringLiteral("xMotivo"));
        cUF = LerInteiro(Leitor, QStringLiteral("cUF"));
        // The receipt fields come from the same group as the header, with no test that a receipt
        // is there, so the result can be true without one.
        infRec.nRec = LerTexto(Leitor, QStringLiteral("nRec"));
        infRec.dhRecbto = lerDataHora(Leitor, QStringLiteral("dhRecbto"));
        infRec.tMed = LerInteiro(Leitor, QStringLiteral("tMed"));
        return true;
    });
}

// Reads the header and, for one status only, the list of protocols, each becoming an item of
// ProtDFe.
bool TRetConsReciDFe::LerXML()
{
    return protegido([&] {
        if (Leitor.rExtrai(1, QStringLiteral("retConsReci") + FtagGrupoMsg).isEmpty())
            return false;
        versao = versaoDoGrupo(Leitor);
        tpAmb = LerAmbiente(Leitor);
        verAplic = LerTexto(Leitor, QStringLiteral("verAplic"));
        nRec = LerTexto(Leitor, QStringLiteral("nRec"));
        cStat = LerInteiro(Leitor, QStringLiteral("cStat"));
        xMotivo = LerTexto(Leitor, QStringLiteral("xMotivo"));
        cUF = LerInteiro(Leitor, QStringLiteral("cUF"));
        cMsg = LerInteiro(Leitor, QStringLiteral("cMsg"));
        xMsg = LerTexto(Leitor, QStringLiteral("xMsg"));
        // Any status but 104 ends here with true: the answer itself was read, and no protocol
        // items are added.
        if (cStat != 104)
            return true;
        const QString grupo = QStringLiteral("prot") + FtagGrupoMsg;
        // Searched at level 1 with a rising index, while infProt is taken at level 2 inside the
        // protocol just found.
        for (int i = 1; !Leitor.rExtrai(1, grupo, QString(), i).isEmpty(); ++i) {
            TProtDFeCollectionItem &p = *ProtDFe.New();
            // Keeps the whole protocol element; after the next extraction Grupo would hold only
            // infProt.
            p.XMLprotDFe = Leitor.Grupo;
            // A protocol without infProt still has its item, with XMLprotDFe alone filled.
            if (Leitor.rExtrai(2, QStringLiteral("infProt")).isEmpty())
                continue;
            p.Id = Leitor.rAtributo(QStringLiteral("Id"), QStringLiteral("infProt")).toString();
            p.tpAmb = LerAmbiente(Leitor);
            p.verAplic = LerTexto(Leitor, QStringLiteral("verAplic"));
            p.chDFe = LerTexto(Leitor, QStringLiteral("ch") + FtagGrupoMsg);
            p.dhRecbto = lerDataHora(Leitor, QStringLiteral("dhRecbto"));
            p.nProt = LerTexto(Leitor, QStringLiteral("nProt"));
            p.digVal = LerTexto(Leitor, QStringLiteral("digVal"));
            p.cStat = LerInteiro(Leitor, QStringLiteral("cStat"));
            p.xMotivo = LerTexto(Leitor, QStringLiteral("xMotivo"));
            p.cMSg = LerInteiro(Leitor, QStringLiteral("cMsg"));
            p.xMsg = LerTexto(Leitor, QStringLiteral("xMsg"));
        }
        return true;
    });
}

// Decides whether LerXml looks for protNFe at all. With 101 it does; with a code not listed, such
// as 217, a protocol present in the answer is left unread.
bool TRetConsSitNFe::StatusComProtocolo(int c)
{
    switch (c) {
    case 100: case 101: case 104: case 110: case 150: case 151: case 155: case 301: case 302: case 303:
        return true;
    default:
        return false;
    }
}

// After the header come three optional parts: the protocol, the cancellation and the events. Each
// starts again at level 1, and the header is read first because those searches replace its group.
bool TRetConsSitNFe::LerXml()
{
    return protegido([&] {
        if (Leitor.rExtrai(1, QStringLiteral("retConsSitNFe")).isEmpty())
            return false;
        versao = versaoDoGrupo(Leitor);
        tpAmb = LerAmbiente(Leitor);
        verAplic = LerTexto(Leitor, QStringLiteral("verAplic"));
        nRec = LerTexto(Leitor, QStringLiteral("nRec"));
        cStat = LerInteiro(Leitor, QStringLiteral("cStat"));
        xMotivo = LerTexto(Leitor, QStringLiteral("xMotivo"));
        cUF = LerInteiro(Leitor, QStringLiteral("cUF"));
        dhRecbto = lerDataHora(Leitor, QStringLiteral("dhRecbto"));
        chNfe = LerTexto(Leitor, QStringLiteral("chNFe"));
        if (StatusComProtocolo(cStat) && !Leitor.rExtrai(1, QStringLiteral("protNFe")).isEmpty()) {
            // Taken before infProt is extracted, so the complete element is kept even if it has no
            // infProt inside.
            XMLprotNFe = Leitor.Grupo;
            if (!Leitor.rExtrai(2, QStringLiteral("infProt")).isEmpty()) {
                protNFe.tpAmb = LerAmbiente(Leitor);
                protNFe.verAplic = LerTexto(Leitor, QStringLiteral("verAplic"));
                protNFe.chNFe = LerTexto(Leitor, QStringLiteral("chNFe"));
                protNFe.dhRecbto = lerDataHora(Leitor, QStringLiteral("dhRecbto"));
                protNFe.nProt = LerTexto(Leitor, QStringLiteral("nProt"));
                protNFe.digVal = LerTexto(Leitor, QStringLiteral("digVal"));
                protNFe.cStat = LerInteiro(Leitor, QStringLiteral("cStat"));
                protNFe.xMotivo = LerTexto(Leitor, QStringLiteral("xMotivo"));
                protNFe.cMsg = LerInteiro(Leitor, QStringLiteral("cMsg"));
                protNFe.xMsg = LerTexto(Leitor, QStringLiteral("xMsg"));
            }
        }
        // Zero marks that no cancellation was read. It is set on each call, so a reused object
        // does not show the status of an earlier query.
        retCancNFe.cStat = 0;
        // These three codes are also in StatusComProtocolo, so a cancelled note can fill both
        // protNFe and retCancNFe.
        if ((cStat == 101 || cStat == 151 || cStat == 155) && !Leitor.rExtrai(1, QStringLiteral("infCanc")).isEmpty()) {
            retCancNFe.tpAmb = LerAmbiente(Leitor);
            retCancNFe.verAplic = LerTexto(Leitor, QStringLiteral("verAplic"));
            retCancNFe.cStat = LerInteiro(Leitor, QStringLiteral("cStat"));
            retCancNFe.xMotivo = LerTexto(Leitor, QStringLiteral("xMotivo"));
            retCancNFe.cUF = LerInteiro(Leitor, QStringLiteral("cUF"));
            retCancNFe.chNFE = LerTexto(Leitor, QStringLiteral("chNFe"));
            retCancNFe.dhRecbto = lerDataHora(Leitor, QStringLiteral("dhRecbto"));
            retCancNFe.nProt = LerTexto(Leitor, QStringLiteral("nProt"));
        }
        // A new list takes the place of the old one, which is destroyed together with its items;
        // references to them end here. It is created even when no event follows, so after a
        // successful read the pointer is not null.
        FprocEventoNFe = std::make_unique<TListaNFe<TRetEventoNFeCollectionItem>>();
        for (int i = 1; !Leitor.rExtrai(1, QStringLiteral("procEventoNFe"), QString(), i).isEmpty(); ++i) {
            TRetEventoNFe &ev = FprocEventoNFe->New()->RetEventoNFe;
            // Each event is handed as a document of its own to the nested reader, whose searches
            // then leave this Leitor alone.
            ev.Leitor.Arquivo = Leitor.Grupo;
            ev.XML = Leitor.Grupo.toUtf8();
            // The result is not examined: an event that cannot be read stays in the list with its
            // XML, and the query still succeeds.
            ev.LerXml();
        }
        return true;
    });
}

// Accepts an answer on its own or stored together with its request, and also a bare infInut.
bool TRetInutNFe::LerXml()
{
    return protegido([&] {
        // The Id comes from the request, so it is set only when inutNFe is present; its absence is
        // not an error.
        if (!Leitor.rExtrai(1, QStringLiteral("inutNFe")).isEmpty())
            Id = Leitor.rAtributo(QStringLiteral("Id")).toString();
        // infInut is tried only without retInutNFe. The fields below are read from whichever one
        // matched.
        if (Leitor.rExtrai(1, QStringLiteral("retInutNFe")).isEmpty() &&
            Leitor.rExtrai(1, QStringLiteral("infInut")).isEmpty())
            return false;
        versao = versaoDoGrupo(Leitor);
        tpAmb = LerAmbiente(Leitor);
        verAplic = LerTexto(Leitor, QStringLiteral("verAplic"));
        cStat = LerInteiro(Leitor, QStringLiteral("cStat"));
        xMotivo = LerTexto(Leitor, QStringLiteral("xMotivo"));
        cUF = LerInteiro(Leitor, QStringLiteral("cUF"));
        ano = LerInteiro(Leitor, QStringLiteral("ano"));
        CNPJ = LerTexto(Leitor, QStringLiteral("CNPJ"));
        Modelo = LerInteiro(Leitor, QStringLiteral("mod"));
        Serie = LerInteiro(Leitor, QStringLiteral("serie"));
        nNFIni = LerInteiro(Leitor, QStringLiteral("nNFIni"));
        nNFFin = LerInteiro(Leitor, QStringLiteral("nNFFin"));
        dhRecbto = lerDataHora(Leitor, QStringLiteral("dhRecbto"));
        nProt = LerTexto(Leitor, QStringLiteral("nProt"));
        // Comes after the other fields because it replaces the group they are read from. The
        // search starts at level 1 again, so the justification is taken from the first infInut it
        // finds there.
        if (!Leitor.rExtrai(1, QStringLiteral("infInut")).isEmpty())
            xJust = LerTexto(Leitor, QStringLiteral("xJust"));
        return true;
    });
}

// Reads a taxpayer registry query: the header from infCons, then one InfCad item per infCad.
bool TRetConsCad::LerXML()
{
    return protegido([&] {
        // No root element is extracted first, so the whole text is made the current group for
        // versaoDoGrupo to find the attribute in. As a result versao is already set when a missing
        // infCons gives false.
        Leitor.Grupo = Leitor.Arquivo;
        versao = versaoDoGrupo(Leitor);
        if (Leitor.rExtrai(1, QStringLiteral("infCons")).isEmpty())
            return false;
        CNPJ = documentoCompleto(LerTexto(Leitor, QStringLiteral("CNPJ")), 14);
        CPF = documentoCompleto(LerTexto(Leitor, QStringLiteral("CPF")), 11);
        verAplic = LerTexto(Leitor, QStringLiteral("verAplic"));
        cStat = LerInteiro(Leitor, QStringLiteral("cStat"));
        xMotivo = LerTexto(Leitor, QStringLiteral("xMotivo"));
        UF = LerTexto(Leitor, QStringLiteral("UF"));
        IE = LerTexto(Leitor, QStringLiteral("IE"));
        dhCons = lerDataHora(Leitor, QStringLiteral("dhCons"));
        cUF = LerInteiro(Leitor, QStringLiteral("cUF"));
        // Declared outside the loop because its final value is needed: two entries leave it at 3,
        // none leave it at 1.
        int i = 1;
        for (; !Leitor.rExtrai(2, QStringLiteral("infCad"), QString(), i).isEmpty(); ++i) {
            TInfCadCollectionItem &c = *InfCad.New();
            // The members of the answer are overwritten with each entry, so after the loop they
            // hold the documents of the last infCad, not those of the header.
            CNPJ = documentoCompleto(LerTexto(Leitor, QStringLiteral("CNPJ")), 14);
            CPF = documentoCompleto(LerTexto(Leitor, QStringLiteral("CPF")), 11);
            c.CNPJ = CNPJ;
            c.CPF = CPF;
            c.IE = LerTexto(Leitor, QStringLiteral("IE"));
            c.UF = LerTexto(Leitor, QStringLiteral("UF"));
            c.cSit = LerInteiro(Leitor, QStringLiteral("cSit"));
            c.indCredNFe = LerInteiro(Leitor, QStringLiteral("indCredNFe"));
            c.indCredCTe = LerInteiro(Leitor, QStringLiteral("indCredCTe"));
            c.xNome = LerTexto(Leitor, QStringLiteral("xNome"));
            c.xFant = LerTexto(Leitor, QStringLiteral("xFant"));
            c.xRegApur = LerTexto(Leitor, QStringLiteral("xRegApur"));
            c.CNAE = LerInteiro(Leitor, QStringLiteral("CNAE"));
            c.dIniAtiv = lerData(Leitor, QStringLiteral("dIniAtiv"));
            c.dUltSit = lerData(Leitor, QStringLiteral("dUltSit"));
            c.dBaixa = lerData(Leitor, QStringLiteral("dBaixa"));
            c.IEUnica = LerTexto(Leitor, QStringLiteral("IEUnica"));
            c.IEAtual = LerTexto(Leitor, QStringLiteral("IEAtual"));
            c.xLgr = LerTexto(Leitor, QStringLiteral("xLgr"));
            c.nro = LerTexto(Leitor, QStringLiteral("nro"));
            c.xCpl = LerTexto(Leitor, QStringLiteral("xCpl"));
            c.xBairro = LerTexto(Leitor, QStringLiteral("xBairro"));
            c.cMun = LerInteiro(Leitor, QStringLiteral("cMun"));
            c.xMun = LerTexto(Leitor, QStringLiteral("xMun"));
            // Held as a number, so leading zeros go: 01234000 becomes 1234000 and needs padding to
            // eight digits when shown.
            c.CEP = LerInteiro(Leitor, QStringLiteral("CEP"));
        }
        // With no entry a blank item is added, so code that takes the first InfCad item after a
        // successful read finds one.
        if (i == 1)
            InfCad.New();
        return true;
    });
}

// Reads the answer about the security codes (CSC) of NFC-e, with one dadosCsc item per code
// returned.
bool TRetAdmCSCNFCe::LerXml()
{
    return protegido([&] {
        if (Leitor.rExtrai(1, QStringLiteral("retAdmCscNFCe")).isEmpty())
            return false;
        bool ok = false;
        versao = versaoDoGrupo(Leitor);
        tpAmb = LerAmbiente(Leitor);
        // The tag is indOp although the member is indOP; XML names are case-sensitive, so the two
        // spellings must not be made alike here.
        indOP = TextoParaIndOperacao(ok, LerTexto(Leitor, QStringLiteral("indOp")));
        cStat = LerInteiro(Leitor, QStringLiteral("cStat"));
        xMotivo = LerTexto(Leitor, QStringLiteral("xMotivo"));
        int i = 1;
        for (; !Leitor.rExtrai(2, QStringLiteral("dadosCsc"), QString(), i).isEmpty(); ++i) {
            TRetdadosCscCollectionItem &d = *dadosCsc.New();
            d.idCsc = LerInteiro(Leitor, QStringLiteral("idCsc"));
            d.codigoCsc = LerTexto(Leitor, QStringLiteral("codigoCsc"));
        }
        // Same rule as in TRetConsCad: an answer without codes, such as a refusal, still leaves
        // one blank item.
        if (i == 1)
            dadosCsc.New();
        return true;
    });
}
