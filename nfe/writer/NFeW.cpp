/*
 * Turns one TNFe into the XML of the national layout, either as a whole note or as one group.
 * GerarXml and GerarGrupo both start with prepararGeracao, which clears the alerts and the refusal
 * flag and derives the version settings that the group writers read. The writers then append to
 * the shared FGerador in schema order. A refusal does not stop the run: it sets FRejeitado, the
 * remaining groups still add their alerts, and the XML is dropped at the end. The whole note also
 * settles the access key first, because the Id, the signature reference and the protocol check
 * depend on it.
 */
#include "nfe/writer/NFeW.h"

#include "dfe/util/FxTexto.h"
#include "dfe/signature/FxDFeUtil.h"
#include "dfe/validators/ChaveAcesso.h"
#include "dfe/validators/FusoHorario.h"
#include "dfe/validators/UFs.h"
#include "nfe/model/TextoXml.h"
#include "nfe/writer/LayoutTXTNFe.h"


namespace {
const QString kInvalido = QStringLiteral("Conteúdo inválido");
const QString kNamespace = QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
} // namespace

TNFeW::TNFeW(TNFe &nfe) : FNFe(nfe)
{
    FGerador.IgnorarTagNivel = QStringLiteral("|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|");
    FGerador.Opcoes.QuebraLinha = QStringLiteral(";");
}

// The limits are narrowed to qint16 for the generator, so min, max and occ must fit in 16 bits.
// Callers that pass text already escaped must set parse to false.
void TNFeW::campo(TpcnTipoCampo tipo, const QString &id, const QString &tag, int min, int max, int occ,
                  const QVariant &v, const QString &desc, bool parse)
{
    // Numbers and dates are written from their own digits: nothing in them needs escaping.
    const bool texto = tipo == tcStr || tipo == tcEsp;
    FGerador.wCampo(tipo, id, tag, qint16(min), qint16(max), qint16(occ), v, desc, parse && texto);
}

void TNFeW::valor(const QString &id, const QString &tag, Currency v, int occ, const QString &desc)
{
    campo(tcDe2, id, tag, 1, 15, occ, QVariant::fromValue(v), desc);
}

// FUsar_tcDe4 is set by prepararGeracao, so the rate format is right only after that call. Layouts
// from 3.10 on take the tcDe4 form with up to 7 characters, earlier ones the tcDe2 form with up to
// 5.
void TNFeW::taxa(const QString &id, const QString &tag, Currency v, int occ, const QString &desc)
{
    if (FUsar_tcDe4)
        campo(tcDe4, id, tag, 1, 7, occ, QVariant::fromValue(v), desc);
    else
        taxa2(id, tag, v, occ, desc);
}

void TNFeW::taxa2(const QString &id, const QString &tag, Currency v, int occ, const QString &desc)
{
    campo(tcDe2, id, tag, 1, 5, occ, QVariant::fromValue(v), desc);
}

void TNFeW::alerta(const QString &id, const QString &tag, const QString &desc, const QString &msg)
{
    FGerador.wAlerta(id, tag, desc, msg);
}

// Only the flag is raised here; writing goes on, so one run reports the later problems too.
// GerarXml and GerarGrupo test the flag at their end and discard the XML.
void TNFeW::rejeitar(const QString &id, const QString &tag, const QString &desc, const QString &motivo)
{
    FRejeitado = true;
    alerta(id, tag, desc, QStringLiteral("Rejeitado: ") + motivo);
}

// The maximum itself is accepted: with 120 allowed, 120 entries pass and 121 refuse the note.
// Nothing is cut from the list.
void TNFeW::limite(qsizetype quantidade, int maximo, const QString &id, const QString &tag, const QString &desc)
{
    if (quantidade > maximo)
        rejeitar(id, tag, desc,
                 QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo %1").arg(maximo));
}

QString TNFeW::ufEmitente() const { return CodigoUFParaSigla(FNFe.Ide.cUF); }

// The offset depends on the issuer's state as well as on the date, so Ide.cUF must be filled
// before a date is written.
QString TNFeW::dataHoraComFuso(const QDateTime &dh) const
{
    return DataHoraParaTextoISO(dh) + FusoHorarioDaDataHora(ufEmitente(), dh);
}

// Settles the access key and writes it back to the model, so Id, cDV and cNF agree with FChaveNFe.
// It must run before anything that writes one of them.
void TNFeW::montarChave()
{
    const TIde &ide = FNFe.Ide;
    // A filled Avulsa CNPJ takes the issuer's place in the key.
    const QString doc = FNFe.Avulsa.CNPJ.trimmed().isEmpty() ? FNFe.Emit.CNPJCPF : FNFe.Avulsa.CNPJ;
    // A cNF outside 1 to 99999999, or one refused for this nNF, becomes 0, which below means that
    // no particular code is demanded.
    const int codigo = ide.cNF > 0 && ide.cNF <= 99999999 && CodigoNumericoPermitido(ide.cNF, ide.nNF) ? ide.cNF : 0;
    const int tpEmis = TipoEmissaoParaTexto(ide.tpEmis).toInt();
    const QString atual = FNFe.infNFe.ID.startsWith(QLatin1String("NFe")) ? FNFe.infNFe.ID.mid(3) : QString();
    // A regenerated note keeps its key (it must match the printed one) only while the key still states
    // the note's fields; a changed number, series, emission form or date needs a new key.
    const QString campos = MontarChaveAcesso(ide.cUF, ide.dEmi, doc, ide.serie, ide.nNF, tpEmis, -2, ide.modelo).left(35);
    // An authorised note's key is its identity: its protocol names it, whatever its fields say.
    const bool autorizada = atual.size() == 44 && !FNFe.procNFe.nProt.isEmpty() && FNFe.procNFe.chNFe == atual;
    // The 44 digits are state 2, year and month 4, CNPJ 14, model 2, series 3, number 9, emission
    // form 1, code 8 and check digit 1. The first seven add up to the 35 compared here; the code
    // is compared apart, and only when the model gives a usable one.
    const bool mantem = autorizada || (atual.size() == 44 && ChaveAcessoValida(atual) && atual.startsWith(campos)
                                       && (codigo == 0 || codigo == CodigoNumericoDaChave(atual)));
    FChaveNFe = mantem ? atual : MontarChaveAcesso(ide.cUF, ide.dEmi, doc, ide.serie, ide.nNF, tpEmis, codigo, ide.modelo);
    FNFe.infNFe.ID = QStringLiteral("NFe") + FChaveNFe;
    FNFe.Ide.cDV = DigitoDaChave(FChaveNFe);
    // The code is read back from the key because the key may hold another one than the model did,
    // as when codigo was 0.
    FNFe.Ide.cNF = CodigoNumericoDaChave(FChaveNFe);
}

// Has to come first in each run: alerts or a refusal left from the previous run would otherwise
// count against this one.
void TNFeW::prepararGeracao(bool comChave)
{
    FGerador.ListaDeAlertas.clear();
    FRejeitado = false;
    FUsar_tcDe4 = versao() >= 3.10;
    // Written once per group when a note is built group by group: the usual layout needs no formatting.
    static const QString k400 = QStringLiteral("4.00");
    // For a version attribute written as versao="3.10", mid(8, 4) skips the eight characters up to
    // the opening quote and takes 3.10.
    FVersao = versao() == 4.0 ? k400 : FNFe.infNFe.VersaoStr().mid(8, 4);
    if (comChave)
        montarChave();
}

// Uses the same generator as GerarXml and empties it first, so a call discards the output of the
// previous one; the caller must take the returned text before the next call.
QString TNFeW::GerarGrupo(TGrupoNFe grupo)
{
    prepararGeracao(false);
    FChaveNFe = FNFe.infNFe.ID.startsWith(QLatin1String("NFe")) ? FNFe.infNFe.ID.mid(3) : QString();
    FGerador.LayoutArquivoTXT.clear();
    FGerador.ArquivoFormatoXML.clear();
    FGerador.ArquivoFormatoXML.reserve(1024);  // a group of an item in one allocation
    FGerador.ArquivoFormatoTXT.clear();
    switch (grupo) {
    case TGrupoNFe::Ide: GerarIde(); break;
    case TGrupoNFe::NFref: GerarIdeNFref(); break;
    case TGrupoNFe::Emit: GerarEmit(); break;
    case TGrupoNFe::Dest: GerarDest(); break;
    case TGrupoNFe::Entrega: GerarLocal(FNFe.Entrega, QStringLiteral("entrega"), QStringLiteral("G"), false); break;
    case TGrupoNFe::AutXML: GerarAutXML(); break;
    case TGrupoNFe::Total: GerarTotal(); break;
    case TGrupoNFe::Transp: GerarTransp(); break;
    case TGrupoNFe::Cobr: GerarCobr(); break;
    case TGrupoNFe::Pag: GerarPag(); break;
    case TGrupoNFe::InfAdic: GerarInfAdic(); break;
    case TGrupoNFe::Exporta: GerarExporta(); break;
    case TGrupoNFe::InfRespTec: GerarInfRespTec(); break;
    case TGrupoNFe::InfNFeSupl: GerarInfNFeSupl(); break;
    // The groups without a case above belong to an item and are sorted out by GerarGrupoItem.
    default: GerarGrupoItem(grupo); break;
    }
    if (FRejeitado)
        FGerador.ArquivoFormatoXML.clear();
    return FGerador.ArquivoFormatoXML;
}

void TNFeW::GerarInfNFeSupl()
{
    if (FNFe.infNFeSupl.qrCode.isEmpty())
        return;
    FGerador.wGrupo(QStringLiteral("infNFeSupl"));
    const QString qr = FNFe.infNFeSupl.qrCode;
    // A plain URL needs no CDATA; anything else is kept whole inside one (with "]]>" split).
    const QString qrXml = qr.contains(QLatin1String("?p="))
                              ? EscaparXml(qr)
                              : QStringLiteral("<![CDATA[") +
                                    QString(qr).replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>")) +
                                    QStringLiteral("]]>");
    // Parse is off because qrXml is already escaped or wrapped; a second escaping would corrupt
    // the ampersands of the URL or the CDATA marks.
    campo(tcStr, QStringLiteral("ZX02"), QStringLiteral("qrCode"), 100, 600, 1, qrXml,
          QStringLiteral("Texto com o QR-Code impresso no DANFE NFC-e."), false);
    if (versao() >= 4.0)
        campo(tcStr, QStringLiteral("ZX03"), QStringLiteral("urlChave"), 21, 85, 1,
              EscaparXml(FNFe.infNFeSupl.urlChave),
              QStringLiteral("URL de consulta por chave de acesso a ser impressa no DANFE NFC-e"), false);
    FGerador.wGrupo(QStringLiteral("/infNFeSupl"));
}

bool TNFeW::GerarXml()
{
    prepararGeracao(true);
    FGerador.LayoutArquivoTXT.clear();
    // The TXT layout is chosen by FVersao, so it can be loaded only after prepararGeracao.
    if (Opcoes.GerarTXTSimultaneamente)
        FGerador.LayoutArquivoTXT = ObterLayoutTXTNFe(FVersao).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    FGerador.ArquivoFormatoXML.clear();
    // The size grows with the items to avoid repeated reallocation: 10 items reserve 4096 + 14000
    // = 18096 characters. It is only a starting capacity, not a limit.
    FGerador.ArquivoFormatoXML.reserve(4096 + 1400 * FNFe.Det.Count());
    FGerador.ArquivoFormatoTXT.clear();

    // A protocol number decides whether the note is wrapped in nfeProc. The same flag closes the
    // wrapper below, so the two tags stay paired.
    const bool comProtocolo = !FNFe.procNFe.nProt.isEmpty();
    if (comProtocolo)
        FGerador.wGrupo(QStringLiteral("nfeProc ") + FNFe.infNFe.VersaoStr() + QLatin1Char(' ') + kNamespace);
    FGerador.wGrupo(QStringLiteral("NFe ") + kNamespace);
    FGerador.wGrupo(QStringLiteral("infNFe ") + FNFe.infNFe.VersaoStr() + QStringLiteral(" Id=\"") +
                    EscaparXml(FNFe.infNFe.ID) + QLatin1Char('"'));
    GerarInfNFe();
    FGerador.wGrupo(QStringLiteral("/infNFe"));

    GerarInfNFeSupl();

    const TSignature &sig = FNFe.signature;
    // A signature with only some of its three parts is neither complete nor empty, so both
    // conditional modes leave it out.
    const bool completa = !sig.DigestValue.isEmpty() && !sig.SignatureValue.isEmpty() && !sig.X509Certificate.isEmpty();
    const bool vazia = sig.DigestValue.isEmpty() && sig.SignatureValue.isEmpty() && sig.X509Certificate.isEmpty();
    bool assinar = false;
    switch (Opcoes.GerarTagAssinatura) {
    case TpcnTagAssinatura::taNunca: assinar = false; break;
    case TpcnTagAssinatura::taSempre: assinar = true; break;
    case TpcnTagAssinatura::taSomenteSeAssinada: assinar = completa; break;
    case TpcnTagAssinatura::taSomenteParaNaoAssinada: assinar = vazia; break;
    }
    if (assinar) {
        // Values read from another document are escaped: only base64 text belongs there.
        TSignature bloco;
        bloco.DigestValue = EscaparXml(sig.DigestValue);
        bloco.SignatureValue = EscaparXml(sig.SignatureValue);
        bloco.X509Certificate = EscaparXml(sig.X509Certificate);
        // The reference must name the Id written on infNFe, which montarChave has already set.
        bloco.URI = QStringLiteral("#NFe") + ExtrairDigitos(FNFe.infNFe.ID);
        bloco.Gerador.Opcoes.IdentarXML = FGerador.Opcoes.IdentarXML;
        bloco.GerarXML();
        FGerador.wTexto(bloco.Gerador.ArquivoFormatoXML);
    }
    FGerador.wGrupo(QStringLiteral("/NFe"));

    if (comProtocolo) {
        const TProcNFe &p = FNFe.procNFe;
        if (p.chNFe != FChaveNFe)
            rejeitar(QStringLiteral("XR01"), QStringLiteral("protNFe"), QStringLiteral("Chave do protocolo"),
                     QStringLiteral("protocolo de outra chave de acesso"));
        // An invalid receipt date gives an empty dhRecbto. The offset is added from layout 3.10
        // on.
        QString dh = p.dhRecbto.isValid() ? DataHoraParaTextoISO(p.dhRecbto) : QString();
        if (p.dhRecbto.isValid() && versao() >= 3.10)
            dh += FusoHorarioDaDataHora(ufEmitente(), p.dhRecbto);
        // Both values go in one arg call, so a percent sign followed by a digit inside the text is
        // not taken for a placeholder.
        auto el = [](const char *tag, const QString &v) {
            return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), EscaparXml(v));
        };
        QString prot = QStringLiteral("<protNFe ") + FNFe.infNFe.VersaoStr() + QStringLiteral("><infProt>") +
                       el("tpAmb", TipoAmbienteParaTexto(p.tpAmb)) + el("verAplic", p.verAplic) +
                       el("chNFe", p.chNFe) + el("dhRecbto", dh) + el("nProt", p.nProt) + el("digVal", p.digVal) +
                       el("cStat", QString::number(p.cStat)) + el("xMotivo", p.xMotivo);
        // The message pair exists from layout 4.00 on, and its text may not be empty.
        if (versao() >= 4.0 && !p.xMsg.isEmpty())
            prot += el("cMsg", QString::number(p.cMsg)) + el("xMsg", p.xMsg);
        FGerador.wTexto(prot + QStringLiteral("</infProt></protNFe>"));
        FGerador.wGrupo(QStringLiteral("/nfeProc"));
    }
    FGerador.gtAjustarRegistros(FNFe.infNFe.ID);
    if (FRejeitado) {
        FGerador.ArquivoFormatoXML.clear();
        FGerador.ArquivoFormatoTXT.clear();
    }
    // A plain alert also returns false but leaves the XML in the generator; Rejeitado() tells the
    // two cases apart.
    return FGerador.ListaDeAlertas.isEmpty();
}

// The schema fixes the sequence of the groups, so the order of these calls is part of the format.
void TNFeW::GerarInfNFe()
{
    GerarIde();
    GerarEmit();
    GerarAvulsa();
    const TDest &d = FNFe.Dest;
    // A consumer note, model 65, may go without a recipient; any other model gets the dest group
    // even when it is empty.
    if (!d.CNPJCPF.isEmpty() || !d.idEstrangeiro.isEmpty() || d.EnderDest.UF == QLatin1String("EX") ||
        FNFe.Ide.modelo != 65)
        GerarDest();
    GerarLocal(FNFe.Retirada, QStringLiteral("retirada"), QStringLiteral("F"), true);
    GerarLocal(FNFe.Entrega, QStringLiteral("entrega"), QStringLiteral("G"), false);
    GerarAutXML();
    GerarDet();
    GerarTotal();
    GerarTransp();
    GerarCobr();
    // Below 3.0 no note has pag, from 3.0 up to 4.00 only models other than 55 do, and from 4.00
    // on each note does.
    if ((versao() >= 3.0 && FNFe.Ide.modelo != 55) || versao() >= 4.0)
        GerarPag();
    if (versao() >= 4.0)
        GerarInfIntermed();
    GerarInfAdic();
    GerarExporta();
    GerarCompra();
    GerarCana();
    if (versao() >= 4.0)
        GerarInfRespTec();
}
