/*
 * Builds the request of one operation from its descriptor row and the provider's configuration,
 * and stores copies of what is sent and received. PrepararServico sets Provedor, which the later
 * steps test, and DefinirURL has to precede DefinirServicoEAction because the action may contain
 * the address. MontarCorpo leaves the message in DadosMsg and the template in DadosEnvelope;
 * MontarEnvelopeSoap joins the two into EnvelopeSoap. These steps share their results through
 * member fields, so the order of calls matters. A failed check ends in LevantarErroServico, which
 * masks, logs and throws.
 */
#include "nfse/component/TNFSeWebService.h"

#include "dfe/util/FxXmlTexto.h"
#include "nfse/component/ChamadaRpcNFSe.h"
#include "nfse/component/NameSpacesNFSe.h"
#include "nfse/component/NotasFiscaisNFSe.h"
#include "nfse/component/TFxNFSe.h"
#include "nfse/conversao/EFxNFSeException.h"
#include "nfse/retornos/LimpezaRetornoNFSe.h"
#include "nfse/writer/TNFSeW.h"
#include "tables/Municipios.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

namespace quelvar::nfse {

using P = TnfseProvedor;

namespace {

const QChar Q = QLatin1Char('"');
// AjustarDeclaracaoDados searches for this exact text to strip old declarations, so a change here
// also changes what it can remove.
const QString kDeclaracao = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
const QString kCRLF = QStringLiteral("\r\n");
// Tinus' hosts: its production and test servers, and the neutral host municipality 2407104 answers to.
const QString kHostTinusProducao = QStringLiteral("www.tinus.com.br");
const QString kHostTinusHomologacao = QStringLiteral("www2.tinus.com.br");
const QString kHostNeutro = QStringLiteral("tempuri.org");

QString semDoisPontos(const QString &prefixo) { return QString(prefixo).remove(QLatin1Char(':')); }

// Markup travelling as text inside the envelope: every special character escaped, "&" first.
QString comoTexto(const QString &xml) { return EscaparValorXml(xml); }

} // namespace

// A text of exactly 512000 characters passes and gives an empty result. Above that the size is
// divided as an integer, so 600000 is reported as 585 Kbytes.
QString ExcessoDeDados(const QString &dados)
{
    constexpr qsizetype maximo = 512000;
    if (dados.size() <= maximo)
        return {};
    return QStringLiteral("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: ") +
           QString::number(dados.size() / 1024) + QStringLiteral(" Kbytes");
}

// Copies the text up to each "%", then tries the name between it and the next "%" against the
// list; the first pair with that name wins. Names are compared whole and with case.
QString SubstituirMarcadores(const QString &modelo, const QList<QPair<QString, QString>> &valores)
{
    QString r;
    r.reserve(modelo.size());
    qsizetype i = 0;
    while (i < modelo.size()) {
        const qsizetype ini = modelo.indexOf(QLatin1Char('%'), i);
        if (ini < 0)
            break;
        r += QStringView(modelo).mid(i, ini - i);
        const qsizetype fim = modelo.indexOf(QLatin1Char('%'), ini + 1);
        bool trocou = false;
        if (fim > ini) {
            const QStringView nome = QStringView(modelo).mid(ini + 1, fim - ini - 1);
            for (const auto &[chave, valor] : valores)
                if (nome == chave) {
                    r += valor;
                    i = fim + 1;
                    trocou = true;
                    break;
                }
        }
        // An unknown name keeps its "%" and the scan resumes one character later, so its closing
        // "%" can still open a real placeholder. In "50% %URL%" the pair around the blank matches
        // nothing, the second "%" is tried again, and URL is then found.
        if (!trocou) {
            r += QLatin1Char('%');
            i = ini + 1;
        }
    }
    // Copies the tail after the last "%", or the whole text when it has none.
    r += QStringView(modelo).mid(i);
    return r;
}

// D is held by reference, so the descriptor row must outlive this object.
TNFSeWebService::TNFSeWebService(TFxNFSe *dono, TNotasFiscais *notas, const DescritorOperacaoNFSe &descritor)
    : TDFeWebService(dono), FxNFSe(dono), FNotasFiscais(notas), D(descritor)
{
    // The qualified call states that only this class's Clear runs here: the derived part does not
    // exist yet during base construction.
    TNFSeWebService::Clear();
}

TNFSeWebService::~TNFSeWebService() = default;

TConfiguracoesNFSe *TNFSeWebService::Cfg() const { return FxNFSe->Configuracoes(); }

bool TNFSeWebService::Homologacao() const
{
    return Cfg()->WebServices()->Ambiente == TpcnTipoAmbiente::taHomologacao;
}

// Without a callback on the component this returns at once, with no wait.
void TNFSeWebService::Aguardar(int ms) const
{
    if (FxNFSe->Aguardar)
        FxNFSe->Aguardar(ms);
}

// Puts status, layout and file names back to the descriptor's values and drops the previous
// answer. Protocolo and NumeroLote are not reset by this override, so values set by the caller are
// not lost to it.
void TNFSeWebService::Clear()
{
    TDFeWebService::Clear();
    Status = D.Status;
    Layout = D.Layout;
    ArqEnv = QString::fromLatin1(D.ArqEnv);
    ArqResp = QString::fromLatin1(D.ArqResp);
    aMsg.clear();
    Transmitido = false;
    FRetornoNFSe.reset();
}

// The issuer's user wins and the general one is the fallback when it is blank. Senha decides
// separately, so user and password may come from different levels.
QString TNFSeWebService::Usuario() const
{
    const QString u = Geral().Emitente().WebUser.trimmed();
    return u.isEmpty() ? Geral().UserWeb.trimmed() : u;
}

QString TNFSeWebService::Senha() const
{
    const QString s = Geral().Emitente().WebSenha.trimmed();
    return s.isEmpty() ? Geral().SenhaWeb.trimmed() : s;
}

// Collects the configured secrets and those carried by the loaded RPS, adds the forms they can
// take inside XML, and replaces each with asterisks. The note list may be null here.
QString TNFSeWebService::Mascarar(const QString &texto) const
{
    const TEmitenteConfNFSe &e = Geral().Emitente();
    QStringList segredos{e.WebSenha, Geral().SenhaWeb, e.WebFraseSecr, e.WebChaveAcesso, Geral().Key, Geral().Auth};
    // The issuer's own credentials that the RPS of some providers carry.
    for (int i = 0; FNotasFiscais && i < FNotasFiscais->Count(); ++i)
        segredos << CredenciaisNoRps(Geral().Provedor(), FNotasFiscais->Items(i).NFSe());
    // The loop walks a copy because appending to the list being walked would invalidate its
    // iterators. Each secret is added trimmed, escaped once as element text, and escaped twice, as
    // it appears when the whole message travels as text inside the envelope.
    for (const QString &s : QStringList(segredos))
        segredos << s.trimmed() << EscaparValorXml(s.trimmed()) << comoTexto(EscaparValorXml(s.trimmed()));
    // An empty search text matches at every position, so leaving one in would scatter asterisks
    // through the whole result.
    segredos.removeAll(QString());
    segredos.removeDuplicates();
    // Longest first: with the secrets "abc" and "abc123", replacing "abc" first would turn the
    // longer one into asterisks followed by "123" and leave its end readable.
    std::sort(segredos.begin(), segredos.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QString r = texto;
    for (const QString &s : segredos)
        r.replace(s, QStringLiteral("********"));
    return r;
}

void TNFSeWebService::RegistrarLogServico(const QString &mensagem, bool exibir)
{
    TDFeWebService::RegistrarLogServico(Mascarar(mensagem), exibir);
}

// Joins the message and the cause with a line break, or uses the cause alone when the message is
// empty. It does not return, so the checks that call it need no exit of their own.
void TNFSeWebService::LevantarErroServico(const QString &mensagem, const std::exception *e)
{
    QString texto = mensagem;
    if (e) {
        const auto *fx = dynamic_cast<const EFxException *>(e);
        const QString causa = fx ? fx->Message() : QString::fromUtf8(e->what());
        texto = texto.isEmpty() ? causa : texto + kCRLF + causa;
    }
    // Masking comes before both the log and the throw, so the two carry the same text. The value
    // of tratado is not consulted afterwards: the exception is thrown either way.
    texto = Mascarar(texto);
    bool tratado = false;
    FxNFSe->FazerLog(QStringLiteral("ERRO: ") + texto, tratado);
    throw EFxNFSeException(texto);
}

// Provedor is read from the configuration before the base step, so code run by that step already
// sees the current provider.
void TNFSeWebService::PrepararServico()
{
    Provedor = Geral().Provedor();
    TDFeWebService::PrepararServico();
    const QString versao = Geral().ConfigGeral().VersaoSoap;
    // An empty SOAP version means plain XML, "1.2" gets the SOAP 1.2 type and other values get
    // text/xml. MontarEnvelopeSoap replaces this type for IPM and Centi.
    MimeType = versao.isEmpty() ? QStringLiteral("application/xml")
               : versao == QStringLiteral("1.2") ? QStringLiteral("application/soap+xml")
                                                 : QStringLiteral("text/xml");
    FxNFSe->SSL()->UseCertificateHTTP = Geral().ConfigGeral().UseCertificateHTTP;
    // Assigned for other providers too, as an empty text, so a key from an earlier call with
    // another provider does not stay in the header.
    AuthorizationHeader = em(Provedor, {P::proIPM, P::proGiap}) ? Geral().Emitente().WebChaveAcesso : QString();
    FxNFSe->SetStatus(Status);
}

// Clears the address before the lookup so an old one cannot survive it. The version is kept as
// text with two decimals: 2 becomes "2.00".
void TNFSeWebService::DefinirURL()
{
    Layout = D.Layout;
    URL.clear();
    double versao = 0;
    FxNFSe->LerServicoDeParams(Layout, versao, URL);
    VersaoServico = QString::number(versao, 'f', 2);
}

// Takes the action template through the descriptor's member pointer and resolves it for the
// environment, the provider and the municipality. URL must already be filled.
void TNFSeWebService::DefinirServicoEAction()
{
    Servico = QString::fromLatin1(D.Servico);
    SoapAction = Geral().ConfigSoapAction().*D.SoapAction;
    const bool h = Homologacao();
    SoapAction.replace(QStringLiteral("%NomeURL_HP%"), h ? Geral().xNomeURL_H() : Geral().xNomeURL_P());
    // Some services name the action by the operation's address or by the environment's namespace.
    SoapAction = SubstituirMarcadores(SoapAction, {{QStringLiteral("URL"), URL},
        {QStringLiteral("NameSpace"), h ? Geral().ConfigNameSpace().Homologacao : Geral().ConfigNameSpace().Producao}});
    // "%Ambiente%" is still there at this point because SubstituirMarcadores leaves unknown names
    // untouched.
    if (Provedor == P::proActcon)
        SoapAction.replace(QStringLiteral("%Ambiente%"), h ? QStringLiteral("homologacao") : QStringLiteral("nfseserv"));
    if (em(Provedor, {P::proActconv202, P::proActconv204}))
        SoapAction.replace(QStringLiteral("%Ambiente%"), h                                      ? QStringLiteral("homologacao")
                                                         : Geral().CodigoMunicipio() == 3167202 ? QStringLiteral("nfse")
                                                                                                : QStringLiteral("nfseserv"));
    TrocarHostTinus(SoapAction);
    if (Provedor == P::proEReceita && h)
        SoapAction.replace(ns::kHostEReceitaProducao, ns::kHostEReceitaHomologacao);
    // The Tinus swap above acts only in homologation and this one only in production, so at most
    // one of them changes the host.
    if (Provedor == P::proTinus && !h && Geral().CodigoMunicipio() == 2407104)
        SoapAction.replace(kHostTinusProducao, kHostNeutro);
}

// Calling this twice on a text is harmless, because the test host does not contain the production
// host's name.
void TNFSeWebService::TrocarHostTinus(QString &texto) const
{
    if (Provedor == P::proTinus && Homologacao())
        texto.replace(kHostTinusProducao, kHostTinusHomologacao);
}

// The quotes are part of the search, so only a URI made of the bare host changes; an address with
// a path after the host stays. Both hosts are tried because TrocarHostTinus may already have
// changed the text.
void TNFSeWebService::NameSpacesTinusParaAbrasf2(QString &texto)
{
    for (const QString &host : {kHostTinusProducao, kHostTinusHomologacao})
        texto.replace(QStringLiteral("\"http://") + host + QLatin1Char('"'), QStringLiteral("\"http://www.abrasf.org.br/nfse.xsd\""));
}

// Works on DadosMsg, so it must run after the body is built. The replacement is textual: opening
// and closing tags change together, and so does any longer name that contains raiz, which must not
// be empty.
void TNFSeWebService::AjustarCorpoConsulta(const QString &raiz)
{
    if (Provedor == P::proTinus && !em(Geral().CodigoMunicipio(), {2403251, 2607208}))
        DadosMsg.replace(raiz, QStringLiteral("Arg"));
    TrocarHostTinus(DadosMsg);
    if (Provedor == P::proDSFSJC)
        DadosMsg.replace(QStringLiteral("http://www.abrasf.org.br/nfse.xsd"), QStringLiteral("http:/www.abrasf.org.br/nfse.xsd"));
}

// This method is final and filters whatever PrefixoDoArquivo returns, so an override can choose
// the text but cannot bypass the character filter.
QString TNFSeWebService::PrefixoArquivo() { return NomeArquivoSeguro(PrefixoDoArquivo()); }

// The two protocol kinds use Protocolo; the batch and RPS kinds leave the switch and use
// NumeroLote.
QString TNFSeWebService::PrefixoDoArquivo() const
{
    switch (D.Prefixo) {
    case PrefixoArquivoNFSe::Protocolo:
    case PrefixoArquivoNFSe::ProtocoloSemMascara: return Protocolo;
    case PrefixoArquivoNFSe::Lote:
    case PrefixoArquivoNFSe::Rps: break;
    }
    return NumeroLote;
}

// Two settings act independently: the general one saves the message and the web-service one saves
// the envelope. With prefix "123" and ArqEnv "abc" the files are "123-abc.xml" and
// "123-abc-soap.xml". An empty ArqEnv saves nothing.
void TNFSeWebService::GravarArquivoEnvio()
{
    if (ArqEnv.isEmpty())
        return;
    const QString prefixo = PrefixoArquivo();
    if (Cfg()->Geral()->Salvar)
        FxNFSe->Gravar(prefixo + '-' + ArqEnv + QStringLiteral(".xml"), Mascarar(DadosMsg));
    if (Cfg()->WebServices()->Salvar)
        FxNFSe->Gravar(prefixo + '-' + ArqEnv + QStringLiteral("-soap.xml"), Mascarar(EnvelopeSoap));
}

void TNFSeWebService::Transmitir()
{
    // Set before the call, because a transmission that throws may still have reached the provider.
    Transmitido = true;
    TDFeWebService::Transmitir();
}

// Mirrors GravarArquivoEnvio for the answer: RetWS goes to the plain file and RetornoWS to the
// "-soap" one. Both are masked, since an answer can repeat what was sent.
void TNFSeWebService::SalvarResposta()
{
    if (ArqResp.isEmpty())
        return;
    const QString prefixo = PrefixoArquivo();
    if (Cfg()->Geral()->Salvar)
        FxNFSe->Gravar(prefixo + '-' + ArqResp + QStringLiteral(".xml"), Mascarar(RetWS));
    if (Cfg()->WebServices()->Salvar)
        FxNFSe->Gravar(prefixo + '-' + ArqResp + QStringLiteral("-soap.xml"), Mascarar(RetornoWS));
}

void TNFSeWebService::EncerrarServico() { FxNFSe->SetStatus(TStatusFxNFSe::stNFSeIdle); }

void TNFSeWebService::Indisponivel()
{
    LevantarErroServico(QStringLiteral("A funcionalidade [") + QString::fromUtf8(D.Titulo) +
                        QStringLiteral("] não foi disponibilizada pelo provedor: ") + Geral().xProvedor());
}

// Loads the namespaces, prefixes, header and credentials used by the body and the envelope. It
// clears vNotas and the URI fields first, so values placed there before MontarCorpo are lost.
// Provedor must already be set.
void TNFSeWebService::PrepararCabecalhoDados(bool incluiEncodingCab)
{
    vNotas.clear();
    URI.clear();
    URISig.clear();
    URIRef.clear();
    Cfg()->WebServices()->QuebradeLinha = Geral().ConfigGeral().QuebradeLinha;
    const bool h = Homologacao();
    NameSpace = Geral().ConfigXML().NameSpace;
    if (em(Provedor, {P::proActcon, P::proActconv202}))
        NameSpace.replace(QStringLiteral("%Ambiente%"), h ? QStringLiteral("homologacao") : QStringLiteral("nfseserv"));
    if (NameSpace.contains(QStringLiteral("%NomeURL_HP%")))
        NameSpace.replace(QStringLiteral("%NomeURL_HP%"), h ? Geral().xNomeURL_H() : Geral().xNomeURL_P());
    VersaoXML = Geral().ConfigXML().VersaoXML;
    bool ok = false;
    VersaoNFSe = TextoParaVersaoNFSe(ok, VersaoXML);
    DefTipos = Geral().ConfigSchemas().DefTipos;
    Cabecalho = Geral().ConfigSchemas().Cabecalho;
    Prefixo2 = Geral().ConfigGeral().Prefixo2;
    Prefixo3 = Geral().ConfigGeral().Prefixo3;
    Prefixo4 = Geral().ConfigGeral().Prefixo4;
    CabMsg = Geral().ConfigEnvelope().CabecalhoMsg;
    if (incluiEncodingCab)
        CabMsg = kDeclaracao + CabMsg;
    Separador = NameSpace.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
    NameSpaceCab = Cabecalho.isEmpty() ? QStringLiteral(">")
                                       : ' ' + AberturaNameSpace(Prefixo2) + NameSpace + Separador + Cabecalho + Q + '>';
    FxNFSe->SSL()->NameSpaceURI = NameSpace;
    NameSpaceDad = NameSpaceDoCorpo();
    if (!DefTipos.isEmpty())
        NameSpaceDad += ' ' + AberturaNameSpace(Prefixo4) + NameSpace + Separador + DefTipos + Q;
    // Leaves exactly one leading space so the declarations can follow an element name directly; an
    // empty text stays empty.
    if (!NameSpaceDad.isEmpty())
        NameSpaceDad = ' ' + NameSpaceDad.trimmed();
    DadosSenha = MontarDadosSenha(Geral().ConfigGeral().DadosSenha);
}

// Fills the provider's credential template and raises when a credential it demands is blank. User,
// password and access key are tested in that order, so only the first one missing is reported.
QString TNFSeWebService::MontarDadosSenha(const QString &modelo)
{
    const QString nome = QStringLiteral("O provedor ") + Geral().xProvedor() +
                         QStringLiteral(" necessita que a propriedade: Configuracoes.Geral.Emitente.%1 seja informada.");
    const QString usuario = Usuario();
    const QString senha = Senha();
    static const std::initializer_list<P> pedemUsuario{P::proSimplISS, P::proSaatri, P::proFiorilli, P::proEL,
        P::proNFSeBrasil, P::proCONAM, P::proSMARAPD, P::proSafeWeb, P::proIPM};
    static const std::initializer_list<P> pedemSenha{P::proSimplISS, P::proSaatri, P::proFiorilli, P::proEL,
        P::proCONAM, P::proSMARAPD, P::proIPM};
    if (usuario.isEmpty() && em(Provedor, pedemUsuario))
        LevantarErroServico(nome.arg(QStringLiteral("WebUser")));
    if (senha.isEmpty() && em(Provedor, pedemSenha))
        LevantarErroServico(nome.arg(QStringLiteral("WebSenha")));
    const QString chave = Geral().Emitente().WebChaveAcesso;
    if (chave.isEmpty() && Provedor == P::proNFSeBrasil)
        LevantarErroServico(nome.arg(QStringLiteral("WebChaveAcesso")));
    // The emptiness test above has to use the plain password, because the digest of an empty text
    // is not empty. SMARAPD receives the SHA-1 of the Latin-1 bytes in Base64.
    QString senhaTexto = senha;
    if (Provedor == P::proSMARAPD)
        senhaTexto = QString::fromLatin1(FxNFSe->SSL()->CalcHash(senha.toLatin1(), TSSLDgst::dgstSHA1,
                                                                  TSSLHashOutput::outBase64));
    const QString municipio = Provedor == P::proDataSmart ? (Homologacao() ? Geral().Banco_H() : Geral().Banco_P())
                                                          : QString::number(Geral().CodigoMunicipio());
    // The fixed names first, then the issuer's own parameters; every value is element text.
    QList<QPair<QString, QString>> valores{{QStringLiteral("Usuario"), EscaparValorXml(usuario)},
        {QStringLiteral("Senha"), EscaparValorXml(senhaTexto)}, {QStringLiteral("Municipio"), EscaparValorXml(municipio)},
        {QStringLiteral("WebChaveAcesso"), EscaparValorXml(chave)}};
    QString r = SubstituirMarcadores(modelo, valores);
    QList<QPair<QString, QString>> params;
    const TDadosSenhaParamsCollection &lista = Geral().Emitente().DadosSenhaParams();
    for (int i = 0; i < lista.Count(); ++i)
        params.append({lista.Items(i)->Param, EscaparValorXml(lista.Items(i)->Conteudo)});
    // The issuer's parameters fill the names left by the first pass, so a parameter named
    // "Usuario" comes too late to replace the fixed one.
    return params.isEmpty() ? r : SubstituirMarcadores(r, params);
}

// Copies the configuration into the builder, then checks what the builder holds. MontarCorpo calls
// it before the operation's own fields are set, so those can override these values.
void TNFSeWebService::PrepararGeradorDados(TNFSeG &g)
{
    const TEmitenteConfNFSe &e = Geral().Emitente();
    g.Provedor = Provedor;
    g.VersaoNFSe = VersaoNFSe;
    g.Prefixo3 = Prefixo3;
    g.Prefixo4 = Prefixo4;
    g.NameSpaceDad = NameSpaceDad;
    g.VersaoXML = VersaoXML;
    g.CodMunicipio = Geral().CodigoMunicipio();
    g.Identificador = Geral().ConfigGeral().Identificador;
    g.VersaoDados = Geral().ConfigXML().VersaoDados;
    // URI was cleared in PrepararCabecalhoDados, so this is empty unless a step in between filled
    // it.
    g.IdCanc = URI;
    g.setCNPJPrefeitura(Geral().CNPJPrefeitura);
    g.setCNPJ(e.CNPJ);
    g.IM = e.InscMun;
    g.RazaoSocial = e.RazSocial;
    g.UserWeb = Usuario();
    g.SenhaWeb = Senha();
    g.FraseSecreta = e.WebFraseSecr.trimmed();
    g.ChaveAcessoPrefeitura = e.WebChaveAcesso;
    g.Key = Geral().Key;
    g.Auth = Geral().Auth;
    g.RequestId = Geral().RequestId;
    g.Resposta = Geral().Resposta;
    const QString nome = QStringLiteral("O provedor ") + Geral().xProvedor() +
                         QStringLiteral(" necessita que a propriedade: Configuracoes.Geral.Emitente.%1 seja informada.");
    // These checks run while the body is being built, so missing issuer data stops the call before
    // there is an envelope to send.
    if (g.CNPJ().isEmpty())
        LevantarErroServico(QStringLiteral("O CNPJ não informado em: Configuracoes.Geral.Emitente.CNPJ"));
    if (g.IM.isEmpty() && !em(Provedor, {P::proBetha, P::proBethav2}))
        LevantarErroServico(QStringLiteral("A I.M. não informada em: Configuracoes.Geral.Emitente.InscMun"));
    if (g.RazaoSocial.isEmpty())
        LevantarErroServico(QStringLiteral("A Razão Social não informada em: Configuracoes.Geral.Emitente.RazSocial"));
    if (g.UserWeb.isEmpty() && Provedor == P::proCONAM)
        LevantarErroServico(nome.arg(QStringLiteral("WebUser")));
    if (g.SenhaWeb.isEmpty() && em(Provedor, {P::proISSDigital, P::proEL, P::proCONAM}))
        LevantarErroServico(nome.arg(QStringLiteral("WebSenha")));
    if (g.FraseSecreta.isEmpty() && Provedor == P::proISSDigital)
        LevantarErroServico(nome.arg(QStringLiteral("WebFraseSecr")));
    if (g.ChaveAcessoPrefeitura.isEmpty() && em(Provedor, {P::proAgili, P::proGoverna, P::proAgiliv2, P::proCTA,
                                                           P::proAsten, P::proGiap, P::proiiBrasilv2, P::proAEG}))
        LevantarErroServico(nome.arg(QStringLiteral("WebChaveAcesso")));
}

// Works out where the signature goes and which namespace declaration the signer needs. It reads
// DadosMsg, which must be complete, and all three results stay empty when the layout or the
// configuration asks for no signature.
void TNFSeWebService::DefinirNoAssinatura(const QString &grupo)
{
    // The "<" makes the group look like a tag to the prefix remover and is cut off again by
    // mid(1).
    const QString T = RetirarPrefixosXml('<' + grupo, Provedor).mid(1);
    xSignatureNode.clear();
    xDSIGNSLote.clear();
    xIdSignature.clear();
    const QString id = Geral().ConfigGeral().Identificador;
    if (em(Layout, {TLayOutNFSe::LayNfseConsultaLote, TLayOutNFSe::LayNfseConsultaNfseRps,
                    TLayOutNFSe::LayNfseConsultaSitLoteRps, TLayOutNFSe::LayNfseConsultaNfse})) {
        xIdSignature = ' ' + id + '=' + Q + "consultar";
        return;
    }
    if (!em(Layout, {TLayOutNFSe::LayNfseRecepcaoLote, TLayOutNFSe::LayNfseGerar, TLayOutNFSe::LayNfseRecepcaoLoteSincrono}))
        return;
    if (!Geral().ConfigAssinar().RPS && !Geral().ConfigAssinar().RpsGerar)
        return;
    // With a URI the signature is found by its identifier: URI "L12" and the attribute name "Id"
    // give the value "AssLote_L12" in both the path and the attribute. The listed providers get
    // neither.
    if (!URI.isEmpty()) {
        if (!em(Provedor, {P::proAbaco, P::proBetha, P::proRecife, P::proRJ, P::proPublica, P::proFISSLex, P::proIssCuritiba})) {
            xSignatureNode = ".//ds:Signature[@" + id + '=' + Q + "AssLote_" + URI + Q + ']';
            xIdSignature = ' ' + id + '=' + Q + "AssLote_" + URI;
        }
        return;
    }
    // XPath cannot select elements of a default namespace without a prefix, so a body without one
    // has its namespace bound to "ds1:" for the search.
    const QString prefixo = Prefixo3.isEmpty() ? QStringLiteral("ds1:") : Prefixo3;
    const QString opener = ' ' + AberturaNameSpace(Prefixo3);
    qsizetype inicio = 0;
    if (em(Provedor, {P::proInfisc, P::proInfiscv11})) {
        xSignatureNode = QStringLiteral(".//ds:Signature");
        inicio = DadosMsg.indexOf(T) + T.size() + opener.size();
    } else {
        xSignatureNode = ".//" + prefixo + T + "/ds:Signature";
        inicio = DadosMsg.indexOf(T + opener) + T.size() + opener.size() - 1;
    }
    // The first quote directly followed by ">" ends the slice, so the group is expected to be the
    // first tag. In the example this is 28, and the ten characters from 19 are the URI with both
    // quotes.
    const qsizetype fim = DadosMsg.indexOf(QString(Q) + '>');
    if (em(Provedor, {P::proIssDSF, P::proSiat}))
        xDSIGNSLote = "xmlns:" + semDoisPontos(prefixo) + '=' + Q + NameSpace.trimmed() + Q;
    else
        xDSIGNSLote = "xmlns:" + semDoisPontos(prefixo) + '=' + DadosMsg.mid(inicio, fim - inicio + 1);
    if (Provedor == P::proSigep)
        xDSIGNSLote = QStringLiteral("xmlns:ds=");
}

// Removing before adding leaves one declaration at most, even if the body already had one or this
// runs twice.
void TNFSeWebService::AjustarDeclaracaoDados(bool incluiEncodingDados)
{
    DadosMsg.remove(kDeclaracao);
    if (incluiEncodingDados)
        DadosMsg = kDeclaracao + DadosMsg;
}

// Runs the common build in a fixed order: configuration, element names, RPS, group tags, builder,
// body. With comRps the note list must not be null.
void TNFSeWebService::MontarCorpo(bool comRps, const Preencher &preencher, const Gerar &gerar)
{
    const TParamEnvelope &env = Envelope();
    // Either the envelope's own setting or the provider's XML setting is enough to have the part
    // sent as escaped text.
    FCabecalhoStr = env.CabecalhoStr || Geral().ConfigXML().CabecalhoStr;
    FDadosStr = env.DadosStr || Geral().ConfigXML().DadosStr;
    TagGrupo = env.TagGrupo;
    TagElemento = env.TagElemento;
    DocElemento = env.DocElemento;
    InfElemento = env.InfElemento;
    xsdServico = Geral().ConfigSchemas().*D.Schema;
    PrepararCabecalhoDados(env.IncluiEncodingCab);
    TNFSeG g;
    // Needs Prefixo3, which PrepararCabecalhoDados has just loaded.
    DefinirElementos();
    if (!TagElemento.isEmpty() && !D.ElementoSemPrefixo.contem(Provedor))
        TagElemento = Prefixo3 + TagElemento;
    if (comRps) {
        // The general RPS setting or the operation's own one selects the signed XML, so the notes
        // must have been signed before this point.
        const bool assinado = Geral().ConfigAssinar().RPS || Geral().ConfigAssinar().*D.Assinar;
        for (int i = 0; i < FNotasFiscais->Count(); ++i) {
            const NotaFiscal &n = FNotasFiscais->Items(i);
            if (assinado)
                IncluirRpsAssinado(n.XMLAssinado());
            else
                IncluirRpsOriginal(n.XMLOriginal());
        }
    }
    DefinirTagsGrupo();
    PrepararGeradorDados(g);
    // Runs after the common fields and before the options and the body, so the operation has the
    // last word on the builder's fields.
    preencher(g);
    AplicarOpcoesGerador(g.Gerador.Opcoes);
    DadosMsg = TagI + gerar(g) + TagF;
    // Read only after the body is generated, so a value set by either callback is picked up.
    IDLote = g.IdLote;
    DadosEnvelope = env.Envelope;
}

// An empty group stays empty instead of becoming a lone prefix.
void TNFSeWebService::DefinirElementos()
{
    if (!TagGrupo.isEmpty())
        TagGrupo = Prefixo3 + TagGrupo;
}

// Fills the template with header, message and credentials. IPM leaves early with a multipart form
// and Centi replaces the result with JSON; both set their own MimeType.
void TNFSeWebService::MontarEnvelopeSoap()
{
    QString E = DadosEnvelope;
    const TEmitenteConfNFSe &e = Geral().Emitente();
    if (Provedor == P::proIPM) {
        const QString usuario = Usuario();
        const QString senha = Senha();
        if (usuario.isEmpty())
            LevantarErroServico(QStringLiteral("O provedor IPM necessita que a propriedade: Configuracoes.Geral.Emitente.WebUser seja informada."));
        if (senha.isEmpty())
            LevantarErroServico(QStringLiteral("O provedor IPM necessita que a propriedade: Configuracoes.Geral.Emitente.WebSenha seja informada."));
        // A line break inside a form field would end it and start a forged one.
        for (const QString &v : {usuario, senha})
            if (v.contains(QLatin1Char('\r')) || v.contains(QLatin1Char('\n')))
                LevantarErroServico(QStringLiteral("O usuário e a senha do provedor IPM não podem conter quebras de linha."));
        // The boundary must not occur inside a part, hence the random number. It is padded to
        // eight hexadecimal digits, so 255 becomes "000000FF" before the fixed suffix.
        const QString B = QString::number(QRandomGenerator::global()->bounded(0x7FFFFFFF), 16).toUpper().rightJustified(8, '0') +
                          QStringLiteral("_Quelvar_boundary");
        const QString parte = "--" + B + kCRLF + "Content-Disposition: form-data; name=" + Q;
        // The upload names the municipality by its TOM (SIAFI) code.
        E += parte + "login" + Q + kCRLF + kCRLF + usuario + kCRLF + parte + "senha" + Q + kCRLF + kCRLF + senha + kCRLF +
             parte + "cidade" + Q + kCRLF + kCRLF + tables::MunicipioIBGEToSiafi(Geral().CodigoMunicipio()) + kCRLF +
             parte + "f1" + Q + "; filename=" + Q + PrefixoArquivo() + '-' + ArqEnv + ".xml" + Q + kCRLF +
             "Content-Type: text/xml" + kCRLF + kCRLF + DadosMsg + kCRLF + "--" + B + "--" + kCRLF;
        MimeType = "multipart/form-data; boundary=" + QString(Q) + B + Q;
        EnvelopeSoap = E;
        return;
    }
    const QString N = Homologacao() ? Geral().ConfigNameSpace().Homologacao : Geral().ConfigNameSpace().Producao;
    QString H = CabMsg;
    // A pass of its own, so a placeholder inside DadosSenha is still resolved by the next pass.
    if (em(Provedor, {P::proSafeWeb, P::proTcheInfov2}))
        H = SubstituirMarcadores(H, {{QStringLiteral("SenhaMsg"), DadosSenha}});
    H = SubstituirMarcadores(H, {{QStringLiteral("NameSpace"), N}, {QStringLiteral("NameSpaceXML"), NameSpace},
                                 {QStringLiteral("VersaoAtrib"), Geral().ConfigXML().VersaoAtrib},
                                 {QStringLiteral("VersaoDados"), Geral().ConfigXML().VersaoDados}});
    // Escaped after the substitution, so the inserted values are escaped together with the header
    // around them.
    if (FCabecalhoStr)
        H = comoTexto(H);
    // A copy, because DadosMsg itself is still used below for the RPC call and the JSON.
    QString dados = DadosMsg;
    if (FDadosStr)
        dados = comoTexto(dados);
    if (Provedor == P::proPronim)
        dados.remove(" xmlns=" + QString(Q) + ns::kABRASFv1 + Q);
    if (Provedor == P::proPronimv2)
        dados.remove(" xmlns=" + QString(Q) + ns::kABRASFv2 + Q);
    // An RPC/encoded service takes the message as its operation's call.
    const QString chamada = E.contains(QLatin1String("%ChamadaRPC%")) ? ChamadaRpcCodificada(DadosMsg, N) : QString();
    // An empty call counts as an error only when the template asks for one; other templates never
    // request it.
    if (E.contains(QLatin1String("%ChamadaRPC%")) && chamada.isEmpty())
        LevantarErroServico(QStringLiteral("A mensagem não é um XML bem formado: não pode ser enviada como chamada RPC."));
    // All values go in with one pass, so a note whose text happens to contain "%CabMsg%" is sent
    // as written.
    E = SubstituirMarcadores(E, {{QStringLiteral("SenhaMsg"), DadosSenha}, {QStringLiteral("NameSpace"), N},
                                 {QStringLiteral("CabMsg"), H}, {QStringLiteral("DadosMsg"), dados},
                                 {QStringLiteral("ChamadaRPC"), chamada},
                                 {QStringLiteral("inscricaoMunicipal"), EscaparValorXml(e.InscMun)}});
    // Matches the start of the operation name, so opening and closing tags change together and
    // "dsf:enviarSincrono" becomes "dsf:testeEnviarSincrono".
    if (Provedor == P::proIssDSF && Homologacao())
        E.replace(QStringLiteral("dsf:enviar"), QStringLiteral("dsf:testeEnviar"));
    // Done on the filled envelope, so the URIs of the template and of the inserted message are
    // both reached.
    if (Provedor == P::proTinus && Geral().CodigoMunicipio() == 2607208)
        NameSpacesTinusParaAbrasf2(E);
    EnvelopeSoap = E;
    if (Provedor == P::proCenti) {
        MimeType = QStringLiteral("application/json");
        QJsonObject o;
        // The message is put on one line with single quotes, which XML accepts around attributes
        // and JSON need not escape. The edit is made on a temporary copy, so DadosMsg keeps its
        // form.
        o.insert(QStringLiteral("xml"), QString(DadosMsg).replace(Q, QLatin1Char('\'')).remove('\n').remove('\r'));
        o.insert(QStringLiteral("usuario"), Geral().UserWeb);
        o.insert(QStringLiteral("senha"), Geral().SenhaWeb);
        EnvelopeSoap = QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    }
}

} // namespace quelvar::nfse
