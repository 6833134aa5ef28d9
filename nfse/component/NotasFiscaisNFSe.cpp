/*
 * Turns RPS models into XML, signs and saves them, and signs and validates batch texts. GerarXML
 * and LerXML copy the component's settings into the note's writer or reader on every run, so a
 * changed provider or environment takes effect at the next call. The list's Assinar goes through
 * the notes in order; for two providers it first stores the RPS signature in the model, because
 * the note's own Assinar generates the XML again from that model before signing. Batch and request
 * texts arrive as strings and go through Assinado, which follows the same identifier and tag rules
 * as the notes.
 */
#include "nfse/component/NotasFiscaisNFSe.h"

#include "dfe/util/FxTexto.h"
#include "dfe/util/FxXmlTexto.h"
#include "nfse/component/TFxNFSe.h"
#include "nfse/component/TFxNFSeDANFSeClass.h"
#include "nfse/component/TNFSeWebService.h"
#include "nfse/conversao/EFxNFSeException.h"
#include "nfse/writer/NFSeW_WebFisco.h"

namespace quelvar::nfse {

using P = TnfseProvedor;

namespace {

const QString kDeclaracao = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// A text that already declares UTF-8 stays as it is. Any other declaration is removed first, since
// XML allows only one, at the very start.
QString emUTF8(const QString &xml) { return XmlDeclaraUTF8(xml) ? xml : kDeclaracao + ApagarDeclaracaoXml(xml); }

// The last argument also cuts longer text to its first n characters, so the fixed columns of the
// signature text cannot shift.
QString zeros(const QString &t, int n) { return t.rightJustified(n, QLatin1Char('0'), true); }

QString centavos(const Currency &v)
{
    // raw() counts ten-thousandths, so dividing by 100 leaves cents, and the 50 rounds halves away
    // from zero: raw 12350 (1.2350) gives 124, written 000000000000124. The sign is lost in qAbs.
    const qint64 c = (v.raw() + (v.isNegative() ? -50 : 50)) / 100;
    return zeros(QString::number(qAbs(c)), 15);
}

QString retido(TnfseSituacaoTributaria s)
{
    switch (s) {
    case TnfseSituacaoTributaria::stRetencao: return QStringLiteral("S");
    case TnfseSituacaoTributaria::stNormal: return QStringLiteral("N");
    default: return {};
    }
}

// The argument must already be bare digits: a CPF with its dots and dash has 14 characters and
// would be taken for a CNPJ. An empty text gives 3.
QString tipoDocumento(const QString &digitos)
{
    return digitos.size() == 11 ? QStringLiteral("1") : digitos.size() == 14 ? QStringLiteral("2") : QStringLiteral("3");
}

// The five empty signature elements the signing back-end writes with an end tag, self-closed.
QString RemoverTagTransform(const QString &xml)
{
    // Matching is exact, so a signature with other algorithms or spacing is left unchanged.
    // Canonical XML writes an empty element as a start and end tag pair, so self-closing these
    // does not alter the signed form.
    static const QStringList tags{
        "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\">",
        "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\">",
        "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\">",
        "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\">",
        "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\">"};
    QString r = xml;
    for (const QString &t : tags) {
        // Cuts the element name out of the start tag: for DigestMethod the first space is at index
        // 13, so 12 characters are taken from index 1.
        const QString nome = t.mid(1, t.indexOf(QLatin1Char(' ')) - 1);
        r.replace(t + QStringLiteral("</") + nome + QLatin1Char('>'), t.left(t.size() - 1) + QStringLiteral(" />"));
    }
    return r;
}

} // namespace

// Writer and reader hold a bare pointer to the model. FNFSe is declared before both in the class,
// so it is built first and destroyed last.
NotaFiscal::NotaFiscal(TFxNFSe *dono)
    : FxNFSe(dono), FNFSe(std::make_unique<TNFSe>()), FNFSeW(std::make_unique<TNFSeW>(FNFSe.get())),
      FNFSeR(std::make_unique<TNFSeR>(FNFSe.get()))
{
}

TConfiguracoesNFSe &NotaFiscal::Cfg() const { return *FxNFSe->Configuracoes(); }

void NotaFiscal::SetXMLOriginal(const QString &xml)
{
    FXMLOriginal = xml;
    // Without a signature element the signed text is emptied, so it cannot remain from an earlier
    // document.
    FXMLAssinado = xml.toLower().contains(QStringLiteral("<signature")) ? xml : QString();
}

QString NotaFiscal::GerarXML()
{
    TGeralConfNFSe &g = *Cfg().Geral();
    const bool h = Cfg().WebServices()->Ambiente == TpcnTipoAmbiente::taHomologacao;
    // The layout is set before the writer is fetched, so that the settings below reach the writer
    // of this provider.
    FNFSeW->SetLayOutXML(NfseProvedorParaLayOutXML(g.Provedor()));
    TNFSeWClass &w = FNFSeW->NFSeWClass();
    w.Provedor = g.Provedor();
    w.Prefixo3 = g.ConfigGeral().Prefixo3;
    w.Prefixo4 = g.ConfigGeral().Prefixo4;
    w.Identificador = g.ConfigGeral().Identificador;
    w.QuebradeLinha = g.ConfigGeral().QuebradeLinha;
    QString url = g.ConfigXML().NameSpace;
    url.replace(QStringLiteral("%NomeURL_HP%"), h ? g.xNomeURL_H() : g.xNomeURL_P());
    if (g.Provedor() == P::proActconv202)
        url.replace(QStringLiteral("%Ambiente%"), h ? QStringLiteral("homologacao") : QStringLiteral("nfseserv"));
    w.URL = url;
    bool ok = false;
    w.VersaoNFSe = TextoParaVersaoNFSe(ok, g.ConfigXML().VersaoXML);
    w.DefTipos = g.ConfigSchemas().DefTipos;
    w.ServicoEnviar = g.ConfigSchemas().ServicoEnviar;
    w.VersaoDados = g.ConfigXML().VersaoDados;
    w.Ambiente = Cfg().WebServices()->Ambiente;
    w.Gerador.Opcoes.FormatoAlerta = g.FormatoAlerta();
    w.Gerador.Opcoes.RetirarAcentos = g.RetirarAcentos;
    w.Gerador.Opcoes.RetirarEspacos = g.RetirarEspacos;
    w.Gerador.Opcoes.IdentarXML = g.IdentarXML;
    // The note follows the component's environment (EGoverneISS, IPM and others write it).
    FNFSe->Producao = h ? TnfseSimNao::snNao : TnfseSimNao::snSim;
    // The cast gives null for every other writer, which then skips the credentials.
    if (auto *webFisco = dynamic_cast<TNFSeW_WebFisco *>(&w))
        webFisco->CredenciaisHomologacao = g.CredenciaisHomologacao();
    FNFSeW->GerarXml();
    SetXMLOriginal(w.Gerador.ArquivoFormatoXML);
    // Must follow SetXMLOriginal, which fills this text if it finds a signature; newly generated
    // XML does not count as signed.
    FXMLAssinado.clear();
    FAlertas = w.Gerador.ListaDeAlertas.join(QLatin1Char('\n'));
    return FXMLOriginal;
}

// The reader needs its settings before LerXml runs. The provider left in it here is the one
// Imprimir later passes to the DANFSe.
bool NotaFiscal::LerXML(const QString &xml)
{
    TGeralConfNFSe &g = *Cfg().Geral();
    FNFSeR->Leitor.Arquivo = xml;
    FNFSeR->Provedor = g.Provedor();
    FNFSeR->ProvedorConf = g.Provedor();
    FNFSeR->PathIniCidades = g.PathIniCidades;
    FNFSeR->TabServicosExt = Cfg().Arquivos()->TabServicosExt;
    FNFSeR->VersaoXML = g.ConfigXML().VersaoXML;
    FNFSeR->Producao = Cfg().WebServices()->Ambiente == TpcnTipoAmbiente::taHomologacao ? TnfseSimNao::snNao
                                                                                          : TnfseSimNao::snSim;
    FNFSeR->LerXml();
    SetXMLOriginal(xml);
    return true;
}

QString NotaFiscal::MontarNomeArquivoRps() const
{
    const QString id = NomeArquivoSeguro(FxNFSe->GetNumID(FNFSe.get()));
    if (id.isEmpty())
        throw EFxNFSeException(QStringLiteral("ID Inválido. Impossível Salvar XML"));
    return id + QStringLiteral("-rps.xml");
}

// An explicit folder is used as given. Otherwise the configured RPS folder is chosen by the issuer
// and by the RPS date or today, depending on EmissaoPathNFSe.
QString NotaFiscal::CaminhoRps(const QString &nome, const QString &pasta) const
{
    const QString arquivo = nome.isEmpty() ? MontarNomeArquivoRps() : nome;
    if (!pasta.isEmpty())
        return pasta + QLatin1Char('/') + arquivo;
    const QDateTime data = Cfg().Arquivos()->EmissaoPathNFSe ? FNFSe->DataEmissaoRps : QDateTime::currentDateTime();
    return Cfg().Arquivos()->GetPathRPS(data, FNFSe->Prestador.Cnpj, FNFSe->Prestador.InscricaoEstadual) +
           QLatin1Char('/') + arquivo;
}

bool NotaFiscal::GravarXML(const QString &nomeArquivo, const QString &pasta)
{
    // XML is generated only when there is none, so a text that was read from outside is saved
    // unchanged.
    if (FXMLOriginal.isEmpty())
        GerarXML();
    NomeArqRps = CaminhoRps(nomeArquivo, pasta);
    return FxNFSe->Gravar(NomeArqRps, FXMLOriginal);
}

void NotaFiscal::Imprimir()
{
    TFxNFSeDANFSeClass *d = FxNFSe->DANFSE();
    if (!d)
        throw EFxNFSeException(QStringLiteral("Componente DANFSE não associado."));
    d->Provedor = FNFSeR->Provedor;
    d->ImprimirDANFSe(FNFSe.get());
}

void NotaFiscal::Assinar(bool assina)
{
    TGeralConfNFSe &g = *Cfg().Geral();
    TDFeSSL &ssl = *FxNFSe->SSL();
    // The certificate's CNPJ is compared with the issuer's only in production, with a serial
    // number configured and no AntesDeAssinar handler set.
    if (!ssl.NumeroSerie().isEmpty() && Cfg().WebServices()->Ambiente == TpcnTipoAmbiente::taProducao &&
        !ssl.AntesDeAssinar)
        ssl.ValidarCNPJCertificado(FNFSe->Prestador.Cnpj);
    // The XML is always generated again, so changes made to the model since the last run are
    // included and an earlier text is replaced.
    FXMLOriginal = emUTF8(GerarXML());
    bool ok = false;
    const TVersaoNFSe versao = TextoParaVersaoNFSe(ok, g.ConfigXML().VersaoXML);
    const QString &p4 = g.ConfigGeral().Prefixo4;
    // Version 1.00 signs InfRps, other versions InfDeclaracaoPrestacaoServico; the switch below
    // then replaces the names for providers with their own layout.
    QString inf = p4 + (versao == TVersaoNFSe::ve100 ? QStringLiteral("InfRps") : QStringLiteral("InfDeclaracaoPrestacaoServico"));
    QString doc = QStringLiteral("Rps");
    switch (g.Provedor()) {
    case P::ProTecnos: doc = QStringLiteral("tcDeclaracaoPrestacaoServico"); break;
    case P::proInfiscv11: doc = QStringLiteral("infNFSe"); break;
    case P::proNotaBlu: doc = inf = QStringLiteral("RPS"); break;
    case P::proSMARAPD: doc = QStringLiteral("tbnfd"), inf = QStringLiteral("nfd"); break;
    case P::proIPM: doc = inf = QStringLiteral("nfse"); break;
    case P::proGiap: doc = QStringLiteral("nfe"), inf = QStringLiteral("notaFiscal"); break;
    case P::pro4R: inf = QStringLiteral("Rps"); break;
    case P::proEgoverneISS: inf = p4 + QStringLiteral("NotaFiscal"); break;
    case P::proCTA: inf = QStringLiteral("RPS"); break;
    default: break;
    }
    const QString idAttr = g.ConfigAssinar().URI ? g.ConfigGeral().Identificador : QStringLiteral("ID");
    FXMLAssinado = assina ? ssl.Assinar(FXMLOriginal, doc, inf, QString(), QString(), QString(), idAttr) : FXMLOriginal;
    // The file is written before RemoverTagTransform runs, so it keeps the end tags even when the
    // text in memory loses them.
    if (Cfg().Arquivos()->Salvar && !Cfg().Arquivos()->SalvarApenasNFSeProcessadas) {
        NomeArqRps = CaminhoRps(QString(), QString());
        FxNFSe->Gravar(NomeArqRps, FXMLAssinado);
    }
    if (g.ConfigRemover().TagTransform)
        FXMLAssinado = RemoverTagTransform(FXMLAssinado);
}

QString NotaFiscal::TextoAssinaturaRps() const
{
    const TNFSe &n = *FNFSe;
    // Column order and widths are part of what gets signed. Registration 1234567 becomes 01234567,
    // series A gets four trailing spaces, and number 42 becomes 000000000042.
    QString t = zeros(n.Prestador.InscricaoMunicipal.trimmed().left(8), 8);
    t += n.IdentificacaoRps.Serie.left(5).leftJustified(5, QLatin1Char(' '));
    t += zeros(n.IdentificacaoRps.Numero.trimmed(), 12);
    t += n.DataEmissao.toString(QStringLiteral("yyyyMMdd"));
    t += NfseTTributacaoRPSParaTexto(n.TipoTributacaoRPS);
    t += n.Status == TnfseStatusRPS::srNormal ? QStringLiteral("N") : QStringLiteral("C");
    t += retido(n.Servico.Valores.IssRetido);
    t += centavos(n.Servico.Valores.ValorServicos);
    t += centavos(n.Servico.Valores.ValorDeducoes);
    t += zeros(ExtrairDigitos(n.Servico.ItemListaServico), 5);
    const QString tomador = ExtrairDigitos(n.Tomador.IdentificacaoTomador.CpfCnpj);
    t += tipoDocumento(tomador) + zeros(tomador, 14);
    const QString inter = ExtrairDigitos(n.IntermediarioServico.CpfCnpj);
    // Without an 11 or 14 digit intermediary nothing is added. With one, 16 more characters
    // follow: type, 14 digits and the S or N.
    if (tipoDocumento(inter) != QStringLiteral("3"))
        t += tipoDocumento(inter) + zeros(inter, 14) + retido(n.IntermediarioServico.IssRetido);
    return t;
}

void NotaFiscal::CalcularAssinaturaRps()
{
    const QByteArray assinatura = FxNFSe->SSL()->CalcHash(TextoAssinaturaRps().toLatin1(), TSSLDgst::dgstSHA1,
                                                          TSSLHashOutput::outBase64, true);
    FNFSe->Assinatura = QString::fromLatin1(assinatura).trimmed();
}

NotaFiscal &TNotasFiscais::Add()
{
    // Notes are held by pointer, so a returned reference stays valid while the list grows, until
    // Clear.
    FItens.push_back(std::make_unique<NotaFiscal>(FxNFSe));
    return *FItens.back();
}

void TNotasFiscais::Assinar(bool assina)
{
    const P p = FxNFSe->Configuracoes()->Geral()->Provedor();
    for (auto &n : FItens) {
        // Has to come before Assinar, which builds the XML from the model holding this signature.
        if (p == P::proSP || p == P::proNotaBlu)
            n->CalcularAssinaturaRps();
        n->Assinar(assina);
    }
}

QString TNotasFiscais::Assinado(const QString &xml, const QString &docElemento, const QString &infElemento,
                                const QString &signatureNode, const QString &selectionNamespaces, const QString &idSignature)
{
    const TGeralConfNFSe &g = *FxNFSe->Configuracoes()->Geral();
    const QString idAttr = g.ConfigAssinar().URI ? g.ConfigGeral().Identificador : QStringLiteral("ID");
    const QString r = FxNFSe->SSL()->Assinar(xml, docElemento, infElemento, signatureNode, selectionNamespaces,
                                             idSignature, idAttr);
    return g.ConfigRemover().TagTransform ? RemoverTagTransform(r) : r;
}

QString TNotasFiscais::AssinarLote(const QString &xmlLote, const QString &docElemento, const QString &infElemento,
                                   bool assina, const QString &signatureNode, const QString &selectionNamespaces,
                                   const QString &idSignature)
{
    FXMLLoteOriginal = emUTF8(xmlLote);
    // An unsigned batch returns here, so FXMLLoteAssinado is written only when signing took place.
    if (!assina)
        return FXMLLoteOriginal;
    FXMLLoteAssinado = Assinado(FXMLLoteOriginal, docElemento, infElemento, signatureNode, selectionNamespaces, idSignature);
    return FXMLLoteAssinado;
}

QString TNotasFiscais::AssinarXML(const QString &xml, const QString &docElemento, const QString &infElemento, bool assina,
                                  const QString &signatureNode, const QString &selectionNamespaces,
                                  const QString &idSignature)
{
    // Empty stays empty instead of turning into a lone declaration, so callers can still test for
    // a missing message.
    if (xml.isEmpty())
        return {};
    const QString utf8 = emUTF8(xml);
    return assina ? Assinado(utf8, docElemento, infElemento, signatureNode, selectionNamespaces, idSignature) : utf8;
}

void TNotasFiscais::ValidarLote(const QString &xmlLote, const QString &arquivoSchema)
{
    QString erro;
    if (FxNFSe->SSL()->Validar(xmlLote, arquivoSchema, erro))
        return;
    // Both texts are stored before the throw, so the full schema error can be read from the list
    // even when the exception carries only the short one.
    FErroValidacao = QStringLiteral("Falha na validação dos dados do lote: ") + NumeroLote + QStringLiteral("\r\n");
    FErroValidacaoCompleto = FErroValidacao + QStringLiteral("\r\n") + erro;
    throw EFxNFSeException(FxNFSe->Configuracoes()->Geral()->ExibirErroSchema ? FErroValidacaoCompleto : FErroValidacao);
}

} // namespace quelvar::nfse
