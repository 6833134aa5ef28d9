/*
 * Holds notes, each as a model, an XML text and a signed text. LerXML goes from text to model and
 * GerarXML from model to text; both store the text through SetXMLOriginal, which decides whether
 * it also counts as signed. Assinar regenerates the XML, signs it and reads the signature back
 * into the model, and for an NFC-e then adds the QR code and writes the XML once more.
 * TNotasFiscais cuts a text into documents, loads each as a note and runs the operations over the
 * collection.
 */
#include "nfe/component/NotasFiscais.h"

#include "dfe/report/TFxDFeDANFeReport.h"
#include "dfe/signature/FxDFeUtil.h"
#include "dfe/util/FxTexto.h"
#include "dfe/util/FxXmlTexto.h"
#include "dfe/validators/FusoHorario.h"
#include "nfe/component/FxNFe.h"
#include "nfe/component/NomesArquivosNFe.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <utility>

namespace {

const QString declaracaoUTF8 = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// The text under a UTF-8 declaration, as characters: it is encoded only when written or sent. UTF-8
// bytes held one per character (a file read byte by byte) become their characters first, or the
// saved file would hold them encoded twice.
QString formaUTF8(const QString &xml)
{
    if (xml.isEmpty())
        return xml;
    const QString texto = DecodificarXmlUTF8(xml);
    if (XmlDeclaraUTF8(texto))
        return texto;
    // A missing declaration, or one naming another encoding, is replaced, so that the result
    // declares UTF-8.
    return declaracaoUTF8 + ApagarDeclaracaoXml(texto);
}

// Accented-letter entities of older documents become their letters. The XML entities (&amp; &lt; ...)
// are left to the reader, which decodes them once; decoding them here would break the document.
QString converterEntidadesDeLetras(const QString &xml)
{
    // Matches named entities only; numeric references pass through untouched.
    static const QRegularExpression entidade(QStringLiteral("&([A-Za-z]+);"));
    static const QStringList doXml = {QStringLiteral("amp"), QStringLiteral("lt"), QStringLiteral("gt"),
                                      QStringLiteral("quot"), QStringLiteral("apos")};
    QString r;
    qsizetype inicio = 0;
    for (auto it = entidade.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (doXml.contains(m.captured(1)))
            continue;
        // Copies everything since the last replacement, including XML entities that were skipped,
        // because skipping does not move inicio. In "a&amp;b&ccedil;o" the first copy is
        // "a&amp;b", then comes the letter, and the final mid adds "o".
        r += QStringView(xml).mid(inicio, m.capturedStart() - inicio);
        r += ConverterEntidadesHTML(m.captured(0).toUtf8());
        inicio = m.capturedEnd();
    }
    return inicio == 0 ? xml : r + xml.mid(inicio);
}

// The first document of a text holding "</NFe>": its own root (nfeProc, procNFe or a lone NFe) through
// that root's closing tag, so that a lone note followed by an authorised one is not taken as one
// document. A note inside other elements (a SOAP message, a batch) starts at its root: the elements
// around it are not closed within it. A root without its closing tag ends at the first closing tag of
// the three kinds.
std::pair<qsizetype, qsizetype> primeiroDocumento(const QString &texto)
{
    static const QRegularExpression raiz(QStringLiteral("<(nfeProc|procNFe|NFe)[\\s/>]"));
    static const QRegularExpression abertura(QStringLiteral("<[A-Za-z_]"));
    const QRegularExpressionMatch m = raiz.match(texto);
    if (m.hasMatch()) {
        const QString fecha = QStringLiteral("</") + m.captured(1) + QLatin1Char('>');
        const qsizetype p = texto.indexOf(fecha, m.capturedEnd());
        // Starting at 0 keeps an XML declaration with its document; the pattern does not match a
        // declaration, as "?" follows its "<".
        const qsizetype inicio = QStringView(texto).left(m.capturedStart()).contains(abertura) ? m.capturedStart() : 0;
        if (p >= 0)
            return {inicio, p + fecha.size()};
    }
    // Without a usable root the closing tags are tried from outer to inner, so a wrapper's end is
    // preferred to that of its inner note.
    for (const QLatin1String marca : {QLatin1String("</nfeProc>"), QLatin1String("</procNFe>"), QLatin1String("</NFe>")}) {
        const qsizetype p = texto.indexOf(marca);
        if (p >= 0)
            return {0, p + marca.size()};
    }
    return {0, texto.size()};
}

TpcnModeloDF ModeloDaNota(const TNFe &nfe) { return nfe.Ide.modelo == 65 ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe; }

}  // namespace

NotaFiscal::NotaFiscal(TFxNFe *dono) : FDono(dono)
{
    const TConfiguracoesNFe *c = Configuracoes();
    NFe.Ide.modelo = c->Geral()->ModeloDFCodigo();
    NFe.infNFe.Versao = VersaoDFParaNumero(c->Geral()->VersaoDF);
    NFe.Ide.tpNF = TpcnTipoNFe::tnSaida;
    NFe.Ide.indPag = TpcnIndicadorPagamento::ipVista;
    NFe.Ide.verProc = QStringLiteral("FxNFe");
    NFe.Ide.tpAmb = c->WebServices()->Ambiente;
    NFe.Ide.tpEmis = c->Geral()->FormaEmissao;
    // Without a linked report tpImp keeps the model's own initial value.
    if (const TFxDFeDANFeReport *danfe = FDono->DANFE())
        NFe.Ide.tpImp = danfe->TipoDANFE();
    NFe.Emit.EnderEmit.xPais = QStringLiteral("BRASIL");
    NFe.Emit.EnderEmit.cPais = 1058;
    NFe.Emit.EnderEmit.nro = QStringLiteral("SEM NUMERO");
    NFe.Dest.EnderDest.xPais = QStringLiteral("BRASIL");
    NFe.Dest.EnderDest.cPais = 1058;
}

TConfiguracoesNFe *NotaFiscal::Configuracoes() const { return FDono->Configuracoes(); }

void NotaFiscal::SetXMLOriginal(const QString &xml)
{
    FXMLOriginal = formaUTF8(xml);
    // Unsigned text empties the signed one, so XMLAssinado signs again on demand instead of
    // returning an earlier text.
    FXMLAssinado = XmlAssinado(FXMLOriginal) ? FXMLOriginal : QString();
}

QString NotaFiscal::XMLAssinado()
{
    if (FXMLAssinado.isEmpty())
        Assinar();
    return FXMLAssinado;
}

QString NotaFiscal::NumID() const { return ExtrairDigitos(NFe.infNFe.ID); }
bool NotaFiscal::Confirmada() const { return TRegrasNFe::CstatConfirmada(NFe.procNFe.cStat); }
bool NotaFiscal::Processada() const { return TRegrasNFe::CstatProcessado(NFe.procNFe.cStat); }
bool NotaFiscal::Cancelada() const { return TRegrasNFe::CstatCancelada(NFe.procNFe.cStat); }

QString NotaFiscal::GerarXML()
{
    // Kept to notice when the writer changes the ID, which would leave NomeArq carrying the old
    // key.
    const QString idAnterior = NFe.infNFe.ID;
    const TConfiguracoesNFe *c = Configuracoes();
    TGeradorOpcoes &g = FNFeW.Gerador().Opcoes;
    g.FormatoAlerta = c->Geral()->FormatoAlerta();
    g.RetirarAcentos = c->Geral()->RetirarAcentos;
    g.RetirarEspacos = c->Geral()->RetirarEspacos;
    g.IdentarXML = c->Geral()->IdentarXML;
    FNFeW.Opcoes.NormatizarMunicipios = c->Arquivos()->NormatizarMunicipios;
    FNFeW.Opcoes.PathArquivoMunicipios = c->Arquivos()->PathArquivoMunicipios;
    FNFeW.Opcoes.CamposFatObrigatorios = c->Geral()->CamposFatObrigatorios;
    FNFeW.Opcoes.ForcarGerarTagRejeicao938 = c->Geral()->ForcarGerarTagRejeicao938;
    FNFeW.Opcoes.GerarTXTSimultaneamente = false;
    // The time zone setting lives outside the writer, so it must be in place before GerarXml runs.
    ConfiguracaoFusoHorario().Assign(c->WebServices()->TimeZoneConf);
    FNFeW.IdCSRT = c->RespTec()->IdCSRT;
    FNFeW.CSRT = c->RespTec()->CSRT;

    FNFeW.GerarXml();
    SetXMLOriginal(FNFeW.Gerador().ArquivoFormatoXML);

    // Only the name changes, the folder stays: "/notas/OLD-nfe.xml" becomes "/notas/NEW-nfe.xml",
    // where NEW is the new 44-digit key.
    if (!NomeArq.isEmpty() && NFe.infNFe.ID != idAnterior)
        NomeArq = CalcularNomeArquivoCompleto(QString(), QFileInfo(QString(NomeArq).replace(QLatin1Char('\\'), QLatin1Char('/'))).path());
    FAlertas = FNFeW.Gerador().ListaDeAlertas.join(QStringLiteral("\r\n"));
    return FXMLOriginal;
}

void NotaFiscal::ConferirXMLGerado() const
{
    // Meant to run right after GerarXML, whose alerts explain why the text is empty.
    if (FXMLOriginal.isEmpty())
        throw EFxNFeException(QStringLiteral("Não foi possível gerar o XML da nota: ") + QString::number(NFe.Ide.nNF) +
                              QStringLiteral("\r\n") + FAlertas);
}

// The signer returns its result as text, so the signature values are picked out of it here for the
// model; one that is not found is left empty.
void NotaFiscal::LerAssinatura(const QString &assinado)
{
    static const QRegularExpression uri(QStringLiteral("Reference\\s+URI=\"([^\"]*)\""));
    const QRegularExpressionMatch m = uri.match(assinado);
    NFe.signature.URI = m.hasMatch() ? m.captured(1) : QString();
    NFe.signature.DigestValue = ExtrairConteudoTag(assinado, QStringLiteral("DigestValue")).trimmed();
    NFe.signature.SignatureValue = ExtrairConteudoTag(assinado, QStringLiteral("SignatureValue")).trimmed();
    NFe.signature.X509Certificate = ExtrairConteudoTag(assinado, QStringLiteral("X509Certificate")).trimmed();
}

void NotaFiscal::GerarSuplementoNFCe()
{
    // A QR code hashed with anything but the shop's own CSC is refused by the authority.
    if (Configuracoes()->Geral()->CSC().trimmed().isEmpty())
        throw EFxNFeException(QStringLiteral("NFC-e não emitida: o CSC (código de segurança do contribuinte) não está "
                                             "configurado. Informe o CSC e o IdCSC fornecidos pela SEFAZ nas "
                                             "configurações da NFC-e."));
    const TRegrasNFe regras = FDono->Regras();
    // A foreign identification takes precedence over the CNPJ or CPF when filled in.
    const QString destinatario =
        (NFe.Dest.idEstrangeiro.trimmed().isEmpty() ? NFe.Dest.CNPJCPF : NFe.Dest.idEstrangeiro).trimmed();
    // Uses DigestValue, so LerAssinatura must already have run on the text just signed.
    NFe.infNFeSupl.qrCode =
        regras.GetURLQRCode(NFe.Ide.cUF, NFe.Ide.tpAmb, NumID(), destinatario, NFe.Ide.dEmi, NFe.Total.ICMSTot.vNF,
                            NFe.Total.ICMSTot.vICMS, NFe.signature.DigestValue, NFe.infNFe.Versao);
    if (NFe.infNFe.Versao >= 4.0)
        NFe.infNFeSupl.urlChave = regras.GetURLConsultaNFCe(NFe.Ide.cUF, NFe.Ide.tpAmb, NFe.infNFe.Versao);
    // Writes the note again with supplement and signature both in the model. The signature was
    // made over infNFe, so that part must come out the same as when it was signed; SetXMLOriginal
    // then takes the new text as the signed one.
    GerarXML();
}

void NotaFiscal::Assinar()
{
    TDFeSSL *ssl = FDono->SSL();
    // The certificate is checked against the issuer before anything is changed, unless
    // AntesDeAssinar is set.
    if (!ssl->AntesDeAssinar)
        ssl->ValidarCNPJCertificado(NFe.Emit.CNPJCPF);

    // A failed signing leaves both texts and the model's signature as they were.
    const QString originalAnterior = FXMLOriginal;
    const QString assinadoAnterior = FXMLAssinado;
    TSignature assinaturaAnterior;
    assinaturaAnterior.Assign(NFe.signature);
    try {
        // The signature of an earlier signing (or of a note read signed) no longer fits the text to sign.
        NFe.signature.Assign(TSignature());
        // Signing starts from the model, not from the stored text: edits made since the last
        // GerarXML are included, and the text of a note that was read is replaced.
        GerarXML();
        ConferirXMLGerado();
        const QString assinado = ssl->Assinar(FXMLOriginal, QStringLiteral("NFe"), QStringLiteral("infNFe"));
        FXMLAssinado = assinado;
        FXMLOriginal = assinado;
        LerAssinatura(assinado);
        if (NFe.Ide.modelo == 65)
            GerarSuplementoNFCe();
    } catch (...) {
        FXMLOriginal = originalAnterior;
        FXMLAssinado = assinadoAnterior;
        NFe.signature.Assign(assinaturaAnterior);
        throw;
    }

    const TArquivosConfNFe *a = Configuracoes()->Arquivos();
    // Outside the try, so a failed save does not undo the signature. When only processed notes are
    // kept, saving is left to SalvarNotaProcessada. A name calculated here is not stored in
    // NomeArq.
    if (a->Salvar && !a->SalvarApenasNFeProcessadas)
        FDono->Gravar(NomeArq.isEmpty() ? CalcularNomeArquivoCompleto() : NomeArq, FXMLAssinado);
}

void NotaFiscal::Validar()
{
    const QString texto = FXMLAssinado.isEmpty() ? FXMLOriginal : FXMLAssinado;
    bool ok = false;
    const TpcnVersaoDF versaoDF = NumeroParaVersaoDF(ok, NFe.infNFe.Versao);
    // An unknown version leaves ok false and so falls to LayNfeRecepcao.
    const TLayOut layout = ok && TRegrasNFe::EhAutorizacao(versaoDF, ModeloDaNota(NFe), NFe.Ide.cUF)
                               ? TLayOut::LayNfeAutorizacao
                               : TLayOut::LayNfeRecepcao;

    QString erro;
    bool valido = false;
    // Just the NFe element is checked, so a note read inside nfeProc is validated without its
    // wrapper and protocol.
    const QString elemento = ExtrairElementoComNamespace(texto, QStringLiteral("NFe"), TRegrasNFe::GetNameSpaceURI());
    if (elemento.isEmpty()) {
        erro = QStringLiteral("NFe não encontrada no XML");
    } else {
        const QString schema = FDono->GerarNomeArqSchema(layout, NFe.infNFe.Versao);
        if (schema.isEmpty())
            erro = QStringLiteral("Arquivo de Schema não encontrado: ") + FDono->NomeSchemaDoServico(LayOutParaServico(layout));
        else
            valido = FDono->SSL()->Validar(elemento, schema, erro);
    }
    if (valido)
        return;
    FErroValidacao = QStringLiteral("Falha na validação dos dados da nota: ") + QString::number(NFe.Ide.nNF) +
                     QStringLiteral("\r\n") + FAlertas;
    // Both texts are stored whatever the setting; ExibirErroSchema decides which of them the
    // exception carries.
    FErroValidacaoCompleto = FErroValidacao + QStringLiteral("\r\n") + erro;
    throw EFxNFeException(Configuracoes()->Geral()->ExibirErroSchema ? FErroValidacaoCompleto : FErroValidacao);
}

bool NotaFiscal::LerXML(const QString &AXML)
{
    QString nativo = converterEntidadesDeLetras(DecodificarXmlUTF8(AXML));
    // The default namespace is dropped just from the reader's copy; the stored text keeps it.
    nativo.remove(QLatin1String(" xmlns=\"") + TRegrasNFe::GetNameSpaceURI() + QLatin1Char('"'));
    FNFeR.Arquivo = nativo;
    if (!FNFeR.LerXml())
        throw EFxNFeException(QStringLiteral("Não foi possível ler a NF-e do XML"));
    // Only a note that was read replaces the texts, so model and XML always describe the same note.
    SetXMLOriginal(AXML);
    return true;
}

QString NotaFiscal::NomeArquivoPadrao() const
{
    const QString chave = ChaveValidada(NFe.infNFe.ID);
    if (chave.isEmpty())
        throw EFxNFeException(QStringLiteral("ID Inválido. Impossível Salvar XML"));
    return chave + QStringLiteral("-nfe.xml");
}

QString NotaFiscal::PastaArquivoPadrao() const
{
    TArquivosConfNFe *a = Configuracoes()->Arquivos();
    // With EmissaoPathNFe the issue date goes into the folder choice, so the date used does not
    // depend on the day of saving.
    const QDateTime data = a->EmissaoPathNFe ? NFe.Ide.dEmi : QDateTime::currentDateTime();
    return a->GetPathNFe(data, NFe.Emit.CNPJCPF, NFe.Emit.IE, NFe.Ide.modelo);
}

QString NotaFiscal::CalcularNomeArquivoCompleto(const QString &NomeArquivo, const QString &PathArquivo)
{
    QString nome = NomeArquivo.trimmed().isEmpty() ? NomeArquivoPadrao() : NomeArquivo.trimmed();
    nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString pasta;
    // A folder inside the name wins over PathArquivo: "C:\notas\a.xml" splits into "C:/notas" and
    // "a.xml". Only with a bare name are PathArquivo, then the default folder, considered.
    const qsizetype barra = nome.lastIndexOf(QLatin1Char('/'));
    if (barra >= 0) {
        pasta = barra == 0 ? QStringLiteral("/") : nome.left(barra);
        nome = nome.mid(barra + 1);
    } else {
        pasta = PathArquivo.trimmed().isEmpty() ? PastaArquivoPadrao() : PathArquivo;
    }
    return CaminhoNaPasta(pasta, nome);
}

bool NotaFiscal::GravarXML(const QString &NomeArquivo, const QString &PathArquivo)
{
    // A stored text is saved as it is; later edits to the model do not reach the file until
    // GerarXML runs.
    if (FXMLOriginal.isEmpty()) {
        GerarXML();
        // A note the writer refused is not saved as an empty document.
        ConferirXMLGerado();
    }
    // Set before writing, so NomeArq names the new file even if Gravar returns false.
    NomeArq = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
    return FDono->Gravar(NomeArq, FXMLOriginal);
}

void NotaFiscal::Imprimir()
{
    TFxDFeDANFeReport *danfe = FDono->DANFE();
    if (!danfe)
        throw EFxNFeException(QStringLiteral("Componente DA") + ModeloDFParaPrefixo(Configuracoes()->Geral()->ModeloDF()) +
                              QStringLiteral(" não associado."));
    danfe->ImprimirDANFE(&FNotaDANFe);
}

TNotasFiscais::TNotasFiscais(TFxNFe *dono) : FDono(dono)
{
    if (!dono)
        throw EFxNFeException(QStringLiteral("AOwner deve ser do tipo TFxNFe"));
}

TConfiguracoesNFe *TNotasFiscais::Configuracoes() const { return FDono->Configuracoes(); }

NotaFiscal *TNotasFiscais::Add()
{
    auto *n = new NotaFiscal(FDono);
    FNotas.Add(n);
    return n;
}

NotaFiscal *TNotasFiscais::NotaDaChave(const QString &chave) const
{
    // Both sides are reduced to digits, so "NFe" plus the key finds the same note as the bare key.
    const QString digitos = ExtrairDigitos(chave);
    for (qsizetype i = 0; i < Count(); ++i)
        if (Items(i)->NumID() == digitos)
            return Items(i);
    return nullptr;
}

void TNotasFiscais::Assinar()
{
    // An exception stops the loop: notes before the failing one stay signed, later ones are not
    // attempted.
    for (qsizetype i = 0; i < Count(); ++i)
        Items(i)->Assinar();
}

void TNotasFiscais::GerarNFe()
{
    for (qsizetype i = 0; i < Count(); ++i)
        Items(i)->GerarXML();
}

void TNotasFiscais::Validar()
{
    for (qsizetype i = 0; i < Count(); ++i)
        Items(i)->Validar();
}

TFxDFeDANFeReport *TNotasFiscais::VerificarDANFE() const
{
    // Throwing when there is no report lets the two print methods use the pointer without a test.
    TFxDFeDANFeReport *danfe = FDono->DANFE();
    if (!danfe)
        throw EFxNFeException(QStringLiteral("Componente DANFE não associado."));
    return danfe;
}

void TNotasFiscais::Imprimir() { VerificarDANFE()->ImprimirDANFE(); }
void TNotasFiscais::ImprimirPDF() { VerificarDANFE()->ImprimirDANFEPDF(); }

bool TNotasFiscais::LoadFromString(const QString &AXMLString, bool AGerarNFe)
{
    QString resto = DecodificarXmlUTF8(AXMLString);
    while (resto.contains(QLatin1String("</NFe>"))) {
        // For a lone NFe followed by an nfeProc, the first pass takes the NFe and the second the
        // whole nfeProc. Each pass removes at least one closing tag, so the loop ends.
        const auto [inicio, fim] = primeiroDocumento(resto);
        const QString peca = resto.mid(inicio, fim - inicio);
        resto = resto.mid(fim).trimmed();
        // Added before reading, as LerXML fills the note itself; on failure only this last one is
        // removed and those loaded earlier stay.
        NotaFiscal *n = Add();
        try {
            n->LerXML(peca);
            // Replaces the text just read with one written from the model.
            if (AGerarNFe)
                n->GerarXML();
        } catch (...) {
            // A document that cannot be read leaves no empty note behind.
            FNotas.Delete(FNotas.Count() - 1);
            throw;
        }
    }
    return Count() > 0;
}
