/*
 * Fills the configuration records of a provider from its INI file. Most section readers walk a
 * constant table that pairs a key name with a pointer to the record's field, and fetch the values
 * through the small helpers texto, logico and modelo. Several sections accept keys ending in the
 * municipality code, which take the place of the general ones. The URL fragments, the provider and
 * the municipality code must already be set in the configuration object, because the readers use
 * them to replace placeholders and choose keys. Ler runs the readers in order, and the envelope
 * reader relies on defaults that the XML reader has stored.
 */
#include "nfse/config/LeitorProvedorNFSe.h"

#include <iterator>

namespace quelvar::nfse {
namespace {

// Placeholders that provider files put in addresses, namespaces and links; the homologation and
// production fragments of the configuration object replace them.
const QString kNomeURL_H = QStringLiteral("%NomeURL_H%");
const QString kNomeURL_P = QStringLiteral("%NomeURL_P%");

// Ties an INI key to the field it fills. One loop serves the whole table, so a new switch needs a
// field and a row but no further reading code.
struct ChaveLogica {
    const char *chave;
    bool TConfigAssinar::*campo;
};
constexpr ChaveLogica kAssinar[] = {
    {"RPS", &TConfigAssinar::RPS}, {"Lote", &TConfigAssinar::Lote}, {"URI", &TConfigAssinar::URI},
    {"ConsSit", &TConfigAssinar::ConsSit}, {"ConsLote", &TConfigAssinar::ConsLote},
    {"ConsNFSeRps", &TConfigAssinar::ConsNFSeRps}, {"ConsNFSe", &TConfigAssinar::ConsNFSe},
    {"Cancelar", &TConfigAssinar::Cancelar}, {"RpsGerar", &TConfigAssinar::RpsGerar},
    {"LoteGerar", &TConfigAssinar::LoteGerar}, {"SubstituirRps", &TConfigAssinar::SubstituirRps},
    {"Substituir", &TConfigAssinar::Substituir}, {"AbrirSessao", &TConfigAssinar::AbrirSessao},
    {"FecharSessao", &TConfigAssinar::FecharSessao}, {"ConsURL", &TConfigAssinar::ConsURL}};

// A pointer to member belongs to one class, so these rows cannot reuse ChaveLogica although both
// point to bool fields.
struct ChaveRemover {
    const char *chave;
    bool TConfigRemover::*campo;
};
constexpr ChaveRemover kRemover[] = {
    {"QuebradeLinhaRetorno", &TConfigRemover::QuebradeLinhaRetorno}, {"EComercial", &TConfigRemover::EComercial},
    {"Tabulacao", &TConfigRemover::Tabulacao}, {"TagQuebradeLinhaUnica", &TConfigRemover::TagQuebradeLinhaUnica},
    {"TagTransform", &TConfigRemover::TagTransform}};

struct ChaveSchema {
    const char *chave;
    QString TConfigSchemas::*campo;
};
// These keys switch to the municipality's form together. DefTipos and Validar are left out because
// lerSchemas reads them under their general names in both forms. The key ServicoConsURL fills the
// field ServicoConURL.
constexpr ChaveSchema kSchemas[] = {
    {"Cabecalho", &TConfigSchemas::Cabecalho}, {"ServicoTeste", &TConfigSchemas::ServicoTeste},
    {"ServicoEnviar", &TConfigSchemas::ServicoEnviar}, {"ServicoConSit", &TConfigSchemas::ServicoConSit},
    {"ServicoConLot", &TConfigSchemas::ServicoConLot}, {"ServicoConRps", &TConfigSchemas::ServicoConRps},
    {"ServicoConNfse", &TConfigSchemas::ServicoConNfse}, {"ServicoCancelar", &TConfigSchemas::ServicoCancelar},
    {"ServicoGerar", &TConfigSchemas::ServicoGerar}, {"ServicoEnviarSincrono", &TConfigSchemas::ServicoEnviarSincrono},
    {"ServicoSubstituir", &TConfigSchemas::ServicoSubstituir},
    {"ServicoAbrirSessao", &TConfigSchemas::ServicoAbrirSessao},
    {"ServicoFecharSessao", &TConfigSchemas::ServicoFecharSessao}, {"ServicoConsURL", &TConfigSchemas::ServicoConURL}};

struct ChaveAcao {
    const char *chave;
    QString TConfigSoapAction::*campo;
};
// Teste first: the municipality-specific form skips it.
constexpr ChaveAcao kAcoes[] = {
    {"Teste", &TConfigSoapAction::Teste}, {"Recepcionar", &TConfigSoapAction::Recepcionar},
    {"ConsSit", &TConfigSoapAction::ConsSit}, {"ConsLote", &TConfigSoapAction::ConsLote},
    {"ConsNFSeRps", &TConfigSoapAction::ConsNFSeRps}, {"ConsNFSe", &TConfigSoapAction::ConsNFSe},
    {"Cancelar", &TConfigSoapAction::Cancelar}, {"Gerar", &TConfigSoapAction::Gerar},
    {"RecSincrono", &TConfigSoapAction::RecSincrono}, {"Substituir", &TConfigSoapAction::Substituir},
    {"AbrirSessao", &TConfigSoapAction::AbrirSessao}, {"FecharSessao", &TConfigSoapAction::FecharSessao},
    {"ConsURL", &TConfigSoapAction::ConsURL}};

// One key name serves both environments: the section, URL_H or URL_P, decides which of the two
// fields receives the value.
struct ChaveURL {
    const char *chave;
    QString TConfigURL::*homologacao;
    QString TConfigURL::*producao;
};
// The reception address first: the others default to it.
constexpr ChaveURL kURLs[] = {
    {"RecepcaoLoteRPS", &TConfigURL::HomRecepcaoLoteRPS, &TConfigURL::ProRecepcaoLoteRPS},
    {"ConsultaSitLoteRPS", &TConfigURL::HomConsultaSitLoteRPS, &TConfigURL::ProConsultaSitLoteRPS},
    {"ConsultaLoteRPS", &TConfigURL::HomConsultaLoteRPS, &TConfigURL::ProConsultaLoteRPS},
    {"ConsultaNFSeRPS", &TConfigURL::HomConsultaNFSeRPS, &TConfigURL::ProConsultaNFSeRPS},
    {"ConsultaNFSe", &TConfigURL::HomConsultaNFSe, &TConfigURL::ProConsultaNFSe},
    {"CancelaNFSe", &TConfigURL::HomCancelaNFSe, &TConfigURL::ProCancelaNFSe},
    {"GerarNFSe", &TConfigURL::HomGerarNFSe, &TConfigURL::ProGerarNFSe},
    {"RecepcaoSincrono", &TConfigURL::HomRecepcaoSincrono, &TConfigURL::ProRecepcaoSincrono},
    {"SubstituiNFSe", &TConfigURL::HomSubstituiNFSe, &TConfigURL::ProSubstituiNFSe},
    {"AbrirSessao", &TConfigURL::HomAbrirSessao, &TConfigURL::ProAbrirSessao},
    {"FecharSessao", &TConfigURL::HomFecharSessao, &TConfigURL::ProFecharSessao},
    {"ConsultaURL", &TConfigURL::HomConsultaURL, &TConfigURL::ProConsultaURL}};

// The last four members are defaults, used when the section lacks the key of that name.
struct SecaoEnvelope {
    const char *secao;
    TParamEnvelope TConfigEnvelope::*campo;
    const char *tagGrupo, *tagElemento, *docElemento, *infElemento;
};
// A [Cancelar] section without TagGrupo and DocElemento, for example, gets CancelarNfseEnvio and
// Pedido.
constexpr SecaoEnvelope kEnvelopes[] = {
    {"Recepcionar", &TConfigEnvelope::Recepcionar, "EnviarLoteRpsEnvio", "LoteRps", "", ""},
    {"Teste", &TConfigEnvelope::Teste, "EnviarLoteRpsEnvio", "LoteRps", "", ""},
    {"ConsSit", &TConfigEnvelope::ConsSit, "ConsultarSituacaoLoteRpsEnvio", "", "ConsultarSituacaoLoteRpsEnvio", ""},
    {"ConsLote", &TConfigEnvelope::ConsLote, "ConsultarLoteRpsEnvio", "", "", ""},
    {"ConsNFSeRps", &TConfigEnvelope::ConsNFSeRps, "ConsultarNfseRpsEnvio", "", "", ""},
    {"ConsNFSe", &TConfigEnvelope::ConsNFSe, "ConsultarNfseEnvio", "", "", ""},
    {"Cancelar", &TConfigEnvelope::Cancelar, "CancelarNfseEnvio", "", "Pedido", ""},
    {"Gerar", &TConfigEnvelope::Gerar, "GerarNfseEnvio", "Rps", "", ""},
    {"RecSincrono", &TConfigEnvelope::RecSincrono, "EnviarLoteRpsSincronoEnvio", "LoteRps", "", ""},
    {"Substituir", &TConfigEnvelope::Substituir, "SubstituirNfseEnvio", "", "Pedido", "InfPedidoCancelamento"},
    {"AbrirSessao", &TConfigEnvelope::AbrirSessao, "", "", "", ""},
    {"FecharSessao", &TConfigEnvelope::FecharSessao, "", "", "", ""},
    {"ConsURL", &TConfigEnvelope::ConsURL, "ConsultarUrlVisualizacaoNfseEnvio", "", "ConsultarUrlVisualizacaoNfseEnvio", ""}};

struct ChaveGrupo {
    const char *chave;
    QString TConfigGrupoMsgRet::*campo;
};
// The key here is ConsNFSeRPS, while the signing, action and envelope tables spell theirs
// ConsNFSeRps.
constexpr ChaveGrupo kGrupos[] = {
    {"GrupoMsg", &TConfigGrupoMsgRet::GrupoMsg}, {"Recepcionar", &TConfigGrupoMsgRet::Recepcionar},
    {"ConsSit", &TConfigGrupoMsgRet::ConsSit}, {"ConsLote", &TConfigGrupoMsgRet::ConsLote},
    {"ConsNFSeRPS", &TConfigGrupoMsgRet::ConsNFSeRps}, {"ConsNFSe", &TConfigGrupoMsgRet::ConsNFSe},
    {"Cancelar", &TConfigGrupoMsgRet::Cancelar}, {"Gerar", &TConfigGrupoMsgRet::Gerar},
    {"RecSincrono", &TConfigGrupoMsgRet::RecSincrono}, {"Substituir", &TConfigGrupoMsgRet::Substituir},
    {"AbrirSessao", &TConfigGrupoMsgRet::AbrirSessao}, {"FecharSessao", &TConfigGrupoMsgRet::FecharSessao},
    {"ConsURL", &TConfigGrupoMsgRet::ConsURL}};

QString L(const char *texto) { return QString::fromLatin1(texto); }

} // namespace

// The municipality code is turned into text once, here. Changing it in the configuration
// afterwards does not change the keys this reader looks up.
LeitorProvedorNFSe::LeitorProvedorNFSe(TGeralConfNFSe &geral, const ArquivoIni &arquivo)
    : g(geral), ini(arquivo), codigo(QString::number(geral.CodigoMunicipio()))
{
}

// The default applies only when the file yields no value at all; a value that is returned but
// empty is passed on as empty.
QString LeitorProvedorNFSe::texto(const QString &secao, const QString &chave, const QString &padrao) const
{
    return ini.valor(secao, chave).value_or(padrao);
}

// Switches are read as integers: 0 is false and any other number, such as 1 or -1, is true. The
// default goes through the same conversion as 1 or 0.
bool LeitorProvedorNFSe::logico(const QString &secao, const QString &chave, bool padrao) const
{
    return ini.lerInteiro(secao, chave, padrao ? 1 : 0) != 0;
}

// Municipality form of a key: Producao with code 1302603 becomes Producao_1302603.
QString LeitorProvedorNFSe::doMunicipio(const QString &chave) const { return chave + QLatin1Char('_') + codigo; }

// Counts an empty value as absent, so a municipality key left blank does not displace the general
// one.
bool LeitorProvedorNFSe::presente(const QString &secao, const QString &chave) const
{
    return !texto(secao, chave).isEmpty();
}

// Joins Texto1, Texto2 and so on with nothing between them, so any line break must come from the
// parts themselves. Numbering must have no gaps: with Texto1 and Texto3 alone, the result is just
// Texto1.
QString LeitorProvedorNFSe::modelo(const QString &secao) const
{
    QString resultado;
    for (int i = 1;; ++i) {
        // The default for a missing key is the end mark itself, which is what stops the loop in a
        // file that does not write FIM.
        const QString parte = texto(secao, QStringLiteral("Texto") + QString::number(i), QStringLiteral("FIM"));
        if (parte.isEmpty() || parte == QLatin1String("FIM"))
            return resultado;
        resultado += parte;
    }
}

// FConfigGeral is filled in three places: lerGeral sets the basic fields, lerEnvelopes the return
// template, and lerLink the links and password template. Each sets different fields, so none
// overwrites another.
void LeitorProvedorNFSe::Ler()
{
    lerGeral();
    lerRemover();
    lerNameSpace();
    lerAssinar();
    lerXML();
    lerSchemas();
    lerSoapAction();
    lerURL();
    lerEnvelopes();
    lerLink();
    lerGrupoMsgRet();
    lerCredenciaisHomologacao();
}

// Missing keys leave empty strings, and surrounding blanks are trimmed from the values.
void LeitorProvedorNFSe::lerCredenciaisHomologacao()
{
    static const struct {
        const char *chave;
        QString CredenciaisTesteWebFisco::*campo;
    } chaves[] = {{"UsuarioTesteSimples", &CredenciaisTesteWebFisco::UsuarioTesteSimples},
                  {"UsuarioTesteDemais", &CredenciaisTesteWebFisco::UsuarioTesteDemais},
                  {"SenhaTeste", &CredenciaisTesteWebFisco::SenhaTeste},
                  {"CnpjPrefeituraTeste", &CredenciaisTesteWebFisco::CnpjPrefeituraTeste},
                  {"CnpjPrestadorTesteSimples", &CredenciaisTesteWebFisco::CnpjPrestadorTesteSimples},
                  {"CnpjPrestadorTesteDemais", &CredenciaisTesteWebFisco::CnpjPrestadorTesteDemais}};
    for (const auto &k : chaves)
        g.FCredenciaisHomologacao.*k.campo = texto(QStringLiteral("CredenciaisHomologacao"), L(k.chave)).trimmed();
}

void LeitorProvedorNFSe::lerGeral()
{
    const QString s = QStringLiteral("Geral");
    TConfigGeral &c = g.FConfigGeral;
    c.VersaoSoap = texto(s, L("VersaoSoap")).trimmed();
    c.Prefixo2 = texto(s, L("Prefixo2")).trimmed();
    c.Prefixo3 = texto(s, L("Prefixo3")).trimmed();
    c.Prefixo4 = texto(s, L("Prefixo4")).trimmed();
    c.Identificador = texto(s, L("Identificador")).trimmed();
    c.QuebradeLinha = texto(s, L("QuebradeLinha")).trimmed();
    // The trim above would remove a literal line break, so the file writes the word ENTER for CR
    // LF. Any other text is used as it is.
    if (c.QuebradeLinha == QLatin1String("ENTER"))
        c.QuebradeLinha = QStringLiteral("\r\n");
    c.UseCertificateHTTP = logico(s, L("UseCertificado"), false);
}

void LeitorProvedorNFSe::lerRemover()
{
    for (const ChaveRemover &k : kRemover)
        g.FConfigRemover.*k.campo = logico(QStringLiteral("Remover"), L(k.chave), false);
}

// Producao and Homologacao are resolved separately, so a municipality may override one and inherit
// the other. The placeholder is replaced after that choice and therefore works in both forms.
void LeitorProvedorNFSe::lerNameSpace()
{
    const QString s = QStringLiteral("NameSpace");
    auto ler = [&](const QString &chave) {
        return presente(s, doMunicipio(chave)) ? texto(s, doMunicipio(chave)) : texto(s, chave);
    };
    g.FConfigNameSpace.Producao = ler(QStringLiteral("Producao")).replace(kNomeURL_P, g.FxNomeURL_P);
    g.FConfigNameSpace.Homologacao = ler(QStringLiteral("Homologacao")).replace(kNomeURL_H, g.FxNomeURL_H);
}

void LeitorProvedorNFSe::lerAssinar()
{
    for (const ChaveLogica &k : kAssinar)
        g.FConfigAssinar.*k.campo = logico(QStringLiteral("Assinar"), L(k.chave), false);
}

// VersaoDados and VersaoAtrib are read only while empty, so values set before the call survive,
// including those of an earlier run on the same configuration object. The other fields are
// overwritten.
void LeitorProvedorNFSe::lerXML()
{
    const QString s = QStringLiteral("XML");
    TConfigXML &c = g.FConfigXML;
    c.Layout = texto(s, L("Layout"), QStringLiteral("ABRASF"));
    // The municipality's own versions win over the provider's.
    if (c.VersaoDados.isEmpty())
        c.VersaoDados = texto(s, L("VersaoDados"));
    if (c.VersaoAtrib.isEmpty())
        c.VersaoAtrib = texto(s, L("VersaoAtrib"));
    c.VersaoXML = texto(s, L("VersaoXML"));
    c.NameSpace = presente(s, doMunicipio(L("NameSpace"))) ? texto(s, doMunicipio(L("NameSpace")))
                                                            : texto(s, L("NameSpace")).trimmed();
    c.CabecalhoStr = logico(s, L("Cabecalho"), false);
    c.DadosStr = logico(s, L("Dados"), false);
    // The generic name is narrowed by VersaoXML, which must have been read by now. The comparison
    // is on exact text: 1.00 gives ABRASFv1, while 2.00, 1.0 or an empty version gives ABRASFv2.
    // Any other layout name stays as written.
    if (c.Layout == QLatin1String("ABRASF"))
        c.Layout = c.VersaoXML == QLatin1String("1.00") ? QStringLiteral("ABRASFv1") : QStringLiteral("ABRASFv2");
}

void LeitorProvedorNFSe::lerSchemas()
{
    const QString s = QStringLiteral("Schemas");
    TConfigSchemas &c = g.FConfigSchemas;
    // Validation is on unless the file turns it off, although the field itself starts as false.
    c.Validar = logico(s, L("Validar"), true);
    c.DefTipos = texto(s, L("DefTipos"));
    // The municipality's Cabecalho key decides for the whole table. Once it is present, a schema
    // without its own municipality key becomes empty and does not fall back to the general key.
    const bool doMun = presente(s, doMunicipio(L("Cabecalho")));
    for (const ChaveSchema &k : kSchemas)
        c.*k.campo = texto(s, doMun ? doMunicipio(L(k.chave)) : L(k.chave));
}

void LeitorProvedorNFSe::lerSoapAction()
{
    const QString s = QStringLiteral("SoapAction");
    // As with the schemas, one key stands for the set: a non-empty municipality Recepcionar
    // switches all the actions except Teste.
    const bool doMun = presente(s, doMunicipio(L("Recepcionar")));
    for (const ChaveAcao &k : kAcoes) {
        // The municipality-specific form has no test action: it keeps what it had.
        if (doMun && k.campo == &TConfigSoapAction::Teste)
            continue;
        // An action absent from the chosen form becomes an asterisk. If the municipality has
        // Recepcionar but no Cancelar, Cancelar is stored as * even when a general Cancelar
        // exists.
        g.FConfigSoapAction.*k.campo = texto(s, doMun ? doMunicipio(L(k.chave)) : L(k.chave), QStringLiteral("*"));
    }
}

// Runs the same reading twice, once per environment. Each section decides for itself whether the
// municipality form applies, so URL_H may use it while URL_P keeps the general keys.
void LeitorProvedorNFSe::lerURL()
{
    auto ler = [&](const QString &s, bool homologacao, const QString &marca, const QString &fragmento) {
        const bool doMun = presente(s, doMunicipio(L(kURLs[0].chave)));
        QString recepcao;
        for (const ChaveURL &k : kURLs) {
            const QString chave = doMun ? doMunicipio(L(k.chave)) : L(k.chave);
            // The first row has no default and supplies the one for the rest, which is why the
            // table order matters. In the municipality form, a missing key takes the
            // municipality's reception address and not the general key. The row is recognised by
            // its address, so the loop has to go by reference.
            const QString valor = texto(s, chave, &k == &kURLs[0] ? QString() : recepcao);
            if (&k == &kURLs[0])
                recepcao = valor;
            // The replacement works on a copy because replace edits in place. recepcao keeps its
            // placeholder, and each field that inherits it gets the fragment put in here.
            g.FConfigURL.*(homologacao ? k.homologacao : k.producao) = QString(valor).replace(marca, fragmento);
        }
    };
    ler(QStringLiteral("URL_H"), true, kNomeURL_H, g.FxNomeURL_H);
    ler(QStringLiteral("URL_P"), false, kNomeURL_P, g.FxNomeURL_P);
}

void LeitorProvedorNFSe::lerEnvelopes()
{
    g.FConfigEnvelope.CabecalhoMsg = modelo(QStringLiteral("CabecalhoMsg"));
    // Only these two providers have their Teste section read; for the others that envelope keeps
    // whatever it already held.
    const bool comTeste = g.FProvedor == TnfseProvedor::proSP || g.FProvedor == TnfseProvedor::proNotaBlu;
    for (const SecaoEnvelope &e : kEnvelopes) {
        if (e.campo == &TConfigEnvelope::Teste && !comTeste)
            continue;
        const QString s = L(e.secao);
        TParamEnvelope &p = g.FConfigEnvelope.*e.campo;
        p.Envelope = modelo(s);
        p.IncluiEncodingCab = logico(s, L("IncluiEncodingCab"), false);
        p.IncluiEncodingDados = logico(s, L("IncluiEncodingDados"), false);
        // The section's own key wins, and the general value from [XML] fills the gap. With Dados=1
        // in [XML], an operation without DadosStr gets true, and one with DadosStr=0 gets false.
        p.CabecalhoStr = logico(s, L("CabecalhoStr"), g.FConfigXML.CabecalhoStr);
        p.DadosStr = logico(s, L("DadosStr"), g.FConfigXML.DadosStr);
        p.TagGrupo = texto(s, L("TagGrupo"), L(e.tagGrupo));
        p.TagElemento = texto(s, L("TagElemento"), L(e.tagElemento));
        p.DocElemento = texto(s, L("DocElemento"), L(e.docElemento));
        p.InfElemento = texto(s, L("InfElemento"), L(e.infElemento));
    }
    g.FConfigGeral.RetornoNFSe = modelo(QStringLiteral("RetornoNFSe"));
}

// Here the general key is read first, and the municipality's key is consulted only when the
// general value is the row of asterisks. Without that marker, a municipality link in the file has
// no effect; with it, a missing municipality key gives an empty link.
void LeitorProvedorNFSe::lerLink()
{
    const QString s = QStringLiteral("LinkNFSe");
    auto ler = [&](const QString &chave) {
        const QString valor = texto(s, chave);
        return valor == QLatin1String("*******") ? texto(s, doMunicipio(chave)) : valor;
    };
    g.FConfigGeral.ProLinkNFSe = ler(QStringLiteral("Producao")).replace(kNomeURL_P, g.FxNomeURL_P);
    g.FConfigGeral.HomLinkNFSe = ler(QStringLiteral("Homologacao")).replace(kNomeURL_H, g.FxNomeURL_H);
    g.FConfigGeral.DadosSenha = modelo(QStringLiteral("DadosSenha"));
}

// Names missing from the file are stored empty, since no default is passed here, unlike the
// element names of the envelopes.
void LeitorProvedorNFSe::lerGrupoMsgRet()
{
    for (const ChaveGrupo &k : kGrupos)
        g.FConfigGrupoMsgRet.*k.campo = texto(QStringLiteral("GrupoMsgRet"), L(k.chave));
}

} // namespace quelvar::nfse
