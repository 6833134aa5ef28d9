/*
 * Builds ready-to-write notes and checks written XML against the NF-e schemas for the tests.
 * NotaBase fills header, issuer, totals and payment and takes its goods item from NovoItem, which
 * cases also call to add more. A test then alters the note, lets AssinaturaFicticia fill the
 * signature, writes the XML and hands it to ValidarSchema. Loaded schemas are the only state kept
 * between calls, behind a mutex.
 */
#include "ApoioNFe.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <QDir>
#include <QFile>

#include <cstdarg>
#include <cstdio>
#include <QHash>

#include <mutex>

namespace apoio {

namespace {
// Has the printf-like shape libxml2 expects of an error handler. ctx must be the QString given at
// registration; messages are appended, so one run can gather several.
void juntarErro(void *ctx, const char *fmt, ...)
{
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    // Bounded by the buffer: a message longer than 1023 bytes is cut.
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    *static_cast<QString *>(ctx) += QString::fromUtf8(buf);
}

// The parse result is dereferenced unchecked, so pass only literals that fromXml accepts, such as
// "1.65".
Currency c(const char *texto) { return *Currency::fromXml(QString::fromLatin1(texto)); }
} // namespace

// The macro must expand to a string literal for the pieces to join, and the final slash matters
// because file names are appended directly.
QString PastaSchemas() { return QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfe/PL_009_V4/"); }

QString ValidarSchema(const QString &xml, const QString &arquivoXsd)
{
    // Parsed schemas live until the end of the run and are freed then.
    struct Cache : QHash<QString, xmlSchemaPtr> {
        // The hash holds plain pointers and would drop them without releasing the schemas.
        ~Cache()
        {
            for (xmlSchemaPtr s : std::as_const(*this))
                xmlSchemaFree(s);
        }
    };
    static std::mutex trava;
    static Cache cache;
    // Held until return, so lookup, loading and validation run one call at a time.
    std::lock_guard<std::mutex> guarda(trava);
    QString erros;
    // A name not loaded yet gives a null pointer, which starts the load below.
    xmlSchemaPtr schema = cache.value(arquivoXsd);
    if (!schema) {
        const QByteArray caminho = QFile::encodeName(PastaSchemas() + arquivoXsd);
        xmlSchemaParserCtxtPtr pc = xmlSchemaNewParserCtxt(caminho.constData());
        // Registered before parsing, or the reasons for a failed load would not reach erros.
        xmlSchemaSetParserErrors(pc, juntarErro, juntarErro, &erros);
        schema = xmlSchemaParse(pc);
        xmlSchemaFreeParserCtxt(pc);
        if (!schema)
            return QStringLiteral("schema não carregado: ") + erros;
        // Only a schema that loaded is kept, so after a failure the next call tries again. From
        // here the cache owns the pointer.
        cache.insert(arquivoXsd, schema);
    }
    const QByteArray bytes = xml.toUtf8();
    xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8", XML_PARSE_NONET);
    if (!doc)
        return QStringLiteral("XML mal formado");
    xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(schema);
    // Warnings share the handler with errors, so a warning alone also makes the result non-empty.
    xmlSchemaSetValidErrors(vc, juntarErro, juntarErro, &erros);
    const int r = xmlSchemaValidateDoc(vc, doc);
    xmlSchemaFreeValidCtxt(vc);
    xmlFreeDoc(doc);
    // Callers read empty text as valid, so a non-zero result that came without a message still
    // needs some text.
    if (r != 0 && erros.isEmpty())
        erros = QStringLiteral("inválido");
    return erros;
}

// Only 55 is tested for: any other model takes the NFC-e path, with no exit date, no recipient and
// the NFC-e print type.
std::unique_ptr<TNFe> NotaBase(int modelo)
{
    auto nfe = std::make_unique<TNFe>();
    TNFe &n = *nfe;
    n.infNFe.Versao = 4.0;
    TIde &ide = n.Ide;
    ide.cUF = 35;
    ide.cNF = 12345678;
    ide.natOp = QStringLiteral("VENDA DE MERCADORIA");
    ide.modelo = modelo;
    ide.serie = 1;
    ide.nNF = 123;
    ide.dEmi = QDateTime(QDate(2023, 6, 7), QTime(10, 15, 0));
    if (modelo == 55)
        ide.dSaiEnt = QDateTime(QDate(2023, 6, 7), QTime(11, 0, 0));
    ide.tpNF = TpcnTipoNFe::tnSaida;
    ide.idDest = TpcnDestinoOperacao::doInterna;
    ide.cMunFG = 3550308;
    ide.tpImp = modelo == 55 ? TpcnTipoImpressao::tiRetrato : TpcnTipoImpressao::tiNFCe;
    ide.tpEmis = TpcnTipoEmissao::teNormal;
    ide.tpAmb = TpcnTipoAmbiente::taProducao;
    ide.finNFe = TpcnFinalidadeNFe::fnNormal;
    ide.indFinal = TpcnConsumidorFinal::cfConsumidorFinal;
    ide.indPres = TpcnPresencaComprador::pcPresencial;
    ide.indIntermed = TindIntermed::iiOperacaoSemIntermediador;
    ide.procEmi = TpcnProcessoEmissao::peAplicativoContribuinte;
    ide.verProc = QStringLiteral("Quelvar 1.0");

    TEmit &e = n.Emit;
    e.CNPJCPF = QStringLiteral("12345678000195");
    e.xNome = QStringLiteral("EMPRESA TESTE LTDA");
    e.xFant = QStringLiteral("LOJA TESTE");
    e.EnderEmit.xLgr = QStringLiteral("RUA DAS FLORES");
    e.EnderEmit.nro = QStringLiteral("100");
    e.EnderEmit.xBairro = QStringLiteral("CENTRO");
    e.EnderEmit.cMun = 3550308;
    e.EnderEmit.xMun = QStringLiteral("SAO PAULO");
    e.EnderEmit.UF = QStringLiteral("SP");
    // Held as a number, so the leading zero of 01001-000 is not there.
    e.EnderEmit.CEP = 1001000;
    e.EnderEmit.fone = QStringLiteral("(11) 3333-4444");
    e.IE = QStringLiteral("110042490114");
    e.CRT = TpcnCRT::crtRegimeNormal;

    if (modelo == 55) {
        TDest &d = n.Dest;
        d.CNPJCPF = QStringLiteral("11144477735");
        d.xNome = QStringLiteral("CLIENTE DE TESTE");
        d.EnderDest.xLgr = QStringLiteral("AVENIDA BRASIL");
        d.EnderDest.nro = QStringLiteral("2000");
        d.EnderDest.xBairro = QStringLiteral("JARDIM");
        d.EnderDest.cMun = 3550308;
        d.EnderDest.xMun = QStringLiteral("SAO PAULO");
        d.EnderDest.UF = QStringLiteral("SP");
        d.EnderDest.CEP = 1310100;
        d.indIEDest = TpcnindIEDest::inNaoContribuinte;
        d.Email = QStringLiteral("cliente@example.com");
    }

    NovoItem(n);
    // Totals are typed in to match the single item and do not follow later changes. ICMS is part
    // of the price, so vNF stays at the 100 of vProd.
    TICMSTot &t = n.Total.ICMSTot;
    t.vBC = c("100");
    t.vICMS = c("18");
    t.vProd = c("100");
    t.vPIS = c("1.65");
    t.vCOFINS = c("7.6");
    t.vNF = c("100");
    n.Transp.modFrete = TpcnModalidadeFrete::mfSemFrete;
    TpagCollectionItem *p = n.pag.New();
    p->tPag = TpcnFormaPagamento::fpDinheiro;
    p->vPag = c("100");
    return nfe;
}

TDetCollectionItem *NovoItem(TNFe &nfe)
{
    TDetCollectionItem *d = nfe.Det.New();
    TProd &p = d->Prod;
    // New has already added the item, so the count is its number: 1 for the first, 2 for the next.
    p.nItem = int(nfe.Det.Count());
    p.cProd = QStringLiteral("P%1").arg(p.nItem);
    p.xProd = QStringLiteral("PRODUTO DE TESTE %1").arg(p.nItem);
    p.NCM = QStringLiteral("61091000");
    p.AtribuirCFOP(QStringLiteral("5102"));
    p.uCom = QStringLiteral("UN");
    p.qCom = c("2");
    p.vUnCom = 50;
    p.vProd = c("100");
    p.uTrib = QStringLiteral("UN");
    p.qTrib = c("2");
    p.vUnTrib = 50;
    p.IndTot = TpcnIndicadorTotal::itSomaTotalNFe;
    // Each amount is its rate on the base of 100, and 100 is 2 units at 50. Change one and the
    // totals in NotaBase must change too.
    TImposto &i = d->Imposto;
    i.ICMS.orig = TpcnOrigemMercadoria::oeNacional;
    i.ICMS.CST = TpcnCSTIcms::cst00;
    i.ICMS.modBC = TpcnDeterminacaoBaseIcms::dbiValorOperacao;
    i.ICMS.vBC = c("100");
    i.ICMS.pICMS = c("18");
    i.ICMS.vICMS = c("18");
    i.PIS.CST = TpcnCstPis::pis01;
    i.PIS.vBC = c("100");
    i.PIS.pPIS = c("1.65");
    i.PIS.vPIS = c("1.65");
    i.COFINS.CST = TpcnCstCofins::cof01;
    i.COFINS.vBC = c("100");
    i.COFINS.pCOFINS = c("7.6");
    i.COFINS.vCOFINS = c("7.6");
    return d;
}

// Values for every field any situation may carry, so each group shows all it can hold.
void IcmsCompleto(TICMS &x)
{
    // CST is not set here; the caller picks the situation. A price of 100 cut by 10% gives the
    // base of 90, and 18% of that is 16.2.
    x.modBC = TpcnDeterminacaoBaseIcms::dbiValorOperacao;
    x.pRedBC = c("10");
    x.vBC = c("90");
    x.pICMS = c("18");
    x.vICMS = c("16.2");
    x.modBCST = TpcnDeterminacaoBaseIcmsST::dbisMargemValorAgregado;
    x.pMVAST = c("40");
    x.pRedBCST = c("5");
    x.vBCST = c("120");
    x.pICMSST = c("18");
    // 18% of 120 is 21.6, less the 16.2 of own ICMS leaves 5.4.
    x.vICMSST = c("5.4");
    x.vBCFCP = c("90");
    x.pFCP = c("2");
    x.vFCP = c("1.8");
    x.vBCFCPST = c("120");
    x.pFCPST = c("2");
    x.vFCPST = c("2.4");
    x.vICMSDeson = c("3");
    x.motDesICMS = TpcnMotivoDesoneracaoICMS::mdiOutros;
    x.vICMSOp = c("16.2");
    x.pDif = c("50");
    // Half of the 16.2 in vICMSOp is deferred.
    x.vICMSDif = c("8.1");
    x.pFCPDif = c("1");
    x.vFCPDif = c("0.9");
    x.vFCPEfet = c("0.9");
    x.vBCSTRet = c("100");
    x.pST = c("18");
    x.vICMSSubstituto = c("10");
    // 18% of 100 is 18, less the 10 already borne in vICMSSubstituto.
    x.vICMSSTRet = c("8");
    x.vBCFCPSTRet = c("100");
    x.pFCPSTRet = c("2");
    x.vFCPSTRet = c("2");
    x.pRedBCEfet = c("10");
    x.vBCEfet = c("90");
    x.pICMSEfet = c("18");
    x.vICMSEfet = c("16.2");
    x.pCredSN = c("2.5");
    x.vCredICMSSN = c("2.5");
    x.vBCSTDest = c("50");
    x.vICMSSTDest = c("9");
    x.vICMSSTDeson = c("1");
    x.motDesICMSST = TpcnMotivoDesoneracaoICMS::mdiOutros;
}

void AssinaturaFicticia(TNFe &nfe)
{
    // Must be filled before the XML is written, as the writer takes the values from the note.
    nfe.signature.DigestValue = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    nfe.signature.SignatureValue = QStringLiteral("AAAA");
    nfe.signature.X509Certificate = QStringLiteral("AAAA");
}

} // namespace apoio
