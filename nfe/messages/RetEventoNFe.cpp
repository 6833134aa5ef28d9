/*
 * Reads the two halves of an event: the signed request and the authority's answer, either of which
 * may be absent. LerXml first lets lerEventoAssinado fill InfEvento and signature, then looks for
 * an answer, from which lerResposta fills the header fields and the retEvento list. The methods
 * share Leitor, and field reads look in its current Grupo, so outer fields are read before an
 * inner group is extracted. An exception on the way turns into false.
 */
#include "nfe/messages/RetEventoNFe.h"

#include "dfe/util/FxTexto.h"
#include "nfe/messages/MensagensNFe.h"

#include <exception>

// Copies field by field and rebuilds the pending keys as new items, so the two objects share no
// list entries.
void TRetInfEvento::Assign(const TRetInfEvento &o)
{
    Id = o.Id;
    NomeArquivo = o.NomeArquivo;
    tpAmb = o.tpAmb;
    verAplic = o.verAplic;
    cOrgao = o.cOrgao;
    cStat = o.cStat;
    xMotivo = o.xMotivo;
    chNFe = o.chNFe;
    tpEvento = o.tpEvento;
    xEvento = o.xEvento;
    nSeqEvento = o.nSeqEvento;
    CNPJDest = o.CNPJDest;
    emailDest = o.emailDest;
    cOrgaoAutor = o.cOrgaoAutor;
    dhRegEvento = o.dhRegEvento;
    nProt = o.nProt;
    // Without this the copied keys would be added to the old ones: two here and three in the
    // source must give three, not five.
    chNFePend.Clear();
    for (qsizetype i = 0; i < o.chNFePend.Count(); ++i)
        chNFePend.New()->ChavePend = o.chNFePend[i]->ChavePend;
    XML = o.XML;
}

// True when at least one half was found. On false after an exception, fields that were read before
// it keep their new values.
bool TRetEventoNFe::LerXml()
{
    try {
        // Kept for the case where no answer follows; an event stored without one still counts as
        // read.
        bool resultado = lerEventoAssinado();
        // Drops the group left over from the signed event before the answer is looked for.
        Leitor.Grupo.clear();
        // A batch answer has retEnvEvento as its root, a single or stored one just retEvento. The
        // second is tried only when the first is absent.
        if (Leitor.rExtrai(1, QStringLiteral("retEnvEvento")).isEmpty() &&
            Leitor.rExtrai(1, QStringLiteral("retEvento")).isEmpty())
            return resultado;
        lerResposta();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// The evento element alone decides the result: without infEvento or Signature it is still true,
// and the matching members stay untouched.
bool TRetEventoNFe::lerEventoAssinado()
{
    if (Leitor.rExtrai(1, QStringLiteral("evento")).isEmpty())
        return false;
    if (!Leitor.rExtrai(2, QStringLiteral("infEvento")).isEmpty()) {
        InfEvento.id = Leitor.rAtributo(QStringLiteral("Id"), QStringLiteral("infEvento")).toString();
        InfEvento.setCOrgao(LerInteiro(Leitor, QStringLiteral("cOrgao")));
        InfEvento.tpAmb = LerAmbiente(Leitor);
        {
            // The author comes before detEvento, whose own CNPJ/CPF elements belong to others.
            const QString grupo = Leitor.Grupo;
            // Position of the cut: the text before detEvento still holds the author's CNPJ or CPF.
            // Without a detEvento the index is -1 and the whole group is used.
            const qsizetype det = grupo.indexOf(QLatin1String("<detEvento"));
            Leitor.Grupo = det < 0 ? grupo : grupo.left(det);
            InfEvento.CNPJ = Leitor.rCampoCNPJCPF();
            // Puts the full infEvento group back, since the reads that follow are meant to see all
            // of it.
            Leitor.Grupo = grupo;
        }
        InfEvento.chNFe = LerTexto(Leitor, QStringLiteral("chNFe"));
        InfEvento.dhEvento = Leitor.rCampo(tcDatHor, QStringLiteral("dhEvento")).toDateTime();
        InfEvento.tpEvento = LerTipoEvento(Leitor);
        InfEvento.nSeqEvento = LerInteiro(Leitor, QStringLiteral("nSeqEvento"));
        // Goes through a number, so trailing zeros vanish: "1.00" becomes "1" and "1.10" becomes
        // "1.1".
        InfEvento.versaoEvento = QString::number(LerDecimal(Leitor, QStringLiteral("verEvento")), 'g', 15);
        // Last in this block because it moves Grupo into detEvento, where the event's own fields
        // can no longer be read.
        if (!Leitor.rExtrai(3, QStringLiteral("detEvento")).isEmpty())
            lerDetalhes();
    }
    // Back to level 2, as Signature stands beside infEvento and not inside it.
    if (!Leitor.rExtrai(2, QStringLiteral("Signature")).isEmpty()) {
        signature.URI = Leitor.rAtributo(QStringLiteral("URI"), QStringLiteral("Reference")).toString();
        signature.DigestValue = LerTexto(Leitor, QStringLiteral("DigestValue"));
        signature.SignatureValue = LerTexto(Leitor, QStringLiteral("SignatureValue"));
        signature.X509Certificate = LerTexto(Leitor, QStringLiteral("X509Certificate"));
    }
    return true;
}

// Expects the caller to have just extracted detEvento at level 3. One method covers the different
// event types, so a given event carries only some of these fields. The ok flag is shared by the
// conversions and not examined.
void TRetEventoNFe::lerDetalhes()
{
    TDetEvento &d = InfEvento.detEvento;
    bool ok = false;
    d.versao = Leitor.rAtributo(QStringLiteral("versao"), QStringLiteral("detEvento")).toString();
    d.descEvento = LerTexto(Leitor, QStringLiteral("descEvento"));
    d.xCorrecao = LerTexto(Leitor, QStringLiteral("xCorrecao"));
    d.setXCondUso(LerTexto(Leitor, QStringLiteral("xCondUso")));
    d.nProt = LerTexto(Leitor, QStringLiteral("nProt"));
    d.xJust = LerTexto(Leitor, QStringLiteral("xJust"));
    d.cOrgaoAutor = LerInteiro(Leitor, QStringLiteral("cOrgaoAutor"));
    d.tpAutor = TextoParaTipoAutor(ok, LerTexto(Leitor, QStringLiteral("tpAutor")));
    d.verAplic = LerTexto(Leitor, QStringLiteral("verAplic"));
    d.dhEmi = Leitor.rCampo(tcDatHor, QStringLiteral("dhEmi")).toDateTime();
    d.tpNF = TextoParaTipoNFe(ok, LerTexto(Leitor, QStringLiteral("tpNF")));
    d.IE = LerTexto(Leitor, QStringLiteral("IE"));
    d.dhEntrega = Leitor.rCampo(tcDatHor, QStringLiteral("dhEntrega")).toDateTime();
    d.nDoc = LerTexto(Leitor, QStringLiteral("nDoc"));
    d.xNome = LerTexto(Leitor, QStringLiteral("xNome"));
    d.latGPS = LerDecimal(Leitor, QStringLiteral("latGPS"));
    d.longGPS = LerDecimal(Leitor, QStringLiteral("longGPS"));
    d.hashComprovante = LerTexto(Leitor, QStringLiteral("hashComprovante"));
    d.dhHashComprovante = Leitor.rCampo(tcDatHor, QStringLiteral("dhHashComprovante")).toDateTime();
    d.nProtEvento = LerTexto(Leitor, QStringLiteral("nProtEvento"));
    d.tpAutorizacao = TextoParaAutorizacao(ok, LerTexto(Leitor, QStringLiteral("tpAutorizacao")));
    // IE occurs both in detEvento and in dest, so d.IE is read before this call narrows the group.
    // The three amounts are read here because they are looked for inside dest.
    if (!Leitor.rExtrai(4, QStringLiteral("dest")).isEmpty()) {
        d.dest.UF = LerTexto(Leitor, QStringLiteral("UF"));
        d.dest.CNPJCPF = Leitor.rCampoCNPJCPF();
        d.dest.idEstrangeiro = LerTexto(Leitor, QStringLiteral("idEstrangeiro"));
        d.dest.IE = LerTexto(Leitor, QStringLiteral("IE"));
        d.vNF = Currency::fromDouble(LerDecimal(Leitor, QStringLiteral("vNF")));
        d.vICMS = Currency::fromDouble(LerDecimal(Leitor, QStringLiteral("vICMS")));
        d.vST = Currency::fromDouble(LerDecimal(Leitor, QStringLiteral("vST")));
    }
    // Emptied first, so that a second reading with the same object does not add to the earlier
    // list.
    d.autXML.Clear();
    for (int i = 1; !Leitor.rExtrai(4, QStringLiteral("autXML"), QString(), i).isEmpty(); ++i)
        d.autXML.New()->CNPJCPF = Leitor.rCampoCNPJCPF();
}

// Works on whichever element LerXml matched. The header comes first, because the loop over
// infEvento replaces the group.
void TRetEventoNFe::lerResposta()
{
    versao = Leitor.rAtributo(QStringLiteral("versao")).toString();
    idLote = LerInteiro(Leitor, QStringLiteral("idLote"));
    tpAmb = LerAmbiente(Leitor);
    verAplic = LerTexto(Leitor, QStringLiteral("verAplic"));
    cOrgao = LerInteiro(Leitor, QStringLiteral("cOrgao"));
    cStat = LerInteiro(Leitor, QStringLiteral("cStat"));
    xMotivo = LerTexto(Leitor, QStringLiteral("xMotivo"));
    for (int i = 1; !Leitor.rExtrai(2, QStringLiteral("infEvento"), QString(), i).isEmpty(); ++i) {
        TRetInfEvento &r = retEvento.New()->RetInfEvento;
        // Stored while Grupo is still the whole infEvento, before the search for pending keys
        // narrows it.
        r.XML = Leitor.Grupo.toUtf8();
        r.Id = Leitor.rAtributo(QStringLiteral("Id"), QStringLiteral("infEvento")).toString();
        r.tpAmb = LerAmbiente(Leitor);
        r.verAplic = LerTexto(Leitor, QStringLiteral("verAplic"));
        r.cOrgao = LerInteiro(Leitor, QStringLiteral("cOrgao"));
        r.cStat = LerInteiro(Leitor, QStringLiteral("cStat"));
        r.xMotivo = LerTexto(Leitor, QStringLiteral("xMotivo"));
        r.chNFe = LerTexto(Leitor, QStringLiteral("chNFe"));
        r.tpEvento = LerTipoEvento(Leitor);
        r.xEvento = LerTexto(Leitor, QStringLiteral("xEvento"));
        r.nSeqEvento = LerInteiro(Leitor, QStringLiteral("nSeqEvento"));
        r.CNPJDest = LerTexto(Leitor, QStringLiteral("CNPJDest"));
        // The recipient is identified by CNPJ or by CPF; both end up in CNPJDest, so its length
        // tells them apart.
        if (r.CNPJDest.isEmpty())
            r.CNPJDest = LerTexto(Leitor, QStringLiteral("CPFDest"));
        r.emailDest = LerTexto(Leitor, QStringLiteral("emailDest"));
        r.cOrgaoAutor = LerInteiro(Leitor, QStringLiteral("cOrgaoAutor"));
        r.dhRegEvento = Leitor.rCampo(tcDatHor, QStringLiteral("dhRegEvento")).toDateTime();
        r.nProt = LerTexto(Leitor, QStringLiteral("nProt"));
        // Must stay the last read of the turn: each level 3 extraction replaces the infEvento
        // group that the fields above come from.
        for (int j = 1; !Leitor.rExtrai(3, QStringLiteral("chNFePend"), QString(), j).isEmpty(); ++j)
            r.chNFePend.New()->ChavePend = LerTexto(Leitor, QStringLiteral("chNFePend"));
    }
}
