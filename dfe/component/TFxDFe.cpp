/*
 * Implements the shared base of the fiscal document components. Inicializar creates the settings
 * and the signing facade and copies the first into the second. Saving reports its failures through
 * GerarException, which logs first and throws only if the log handler did not take charge. Service
 * look-ups load the address table on first use and may narrow a version to one for which a schema
 * file exists.
 */
#include "dfe/component/TFxDFe.h"

#include "dfe/util/FxArquivos.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxNumeros.h"
#include "dfe/util/FxXmlTexto.h"

#include <QDir>
#include <QFileInfo>

TFxDFe::TFxDFe(QObject* owner, bool inicializar) : TFxComponent(owner)
{
    if (inicializar)
        Inicializar();
}

void TFxDFe::Inicializar()
{
    // The settings are created first because the lines below read from them. On the first call
    // SSL() still returns null while they are being constructed, so a settings class cannot rely
    // on the facade in its constructor.
    FConfiguracoes = CriarConfiguracoesDFe();
    FConfiguracoes->setObjectName(QStringLiteral("Configuracoes"));
    FSSL = std::make_unique<TDFeSSL>();
    FListaDeSchemas.clear();
    FPathSchemas.clear();
    TCertificadosConf* cert = FConfiguracoes->Certificados();
    TWebServicesConf* ws = FConfiguracoes->WebServices();
    TGeralConf* geral = FConfiguracoes->Geral();
    // These are copies of the settings as they stand now; a later change has to be forwarded to
    // the facade separately.
    FSSL->SetURLPFX(cert->URLPFX());
    FSSL->SetArquivoPFX(cert->ArquivoPFX());
    FSSL->SetDadosPFX(cert->DadosPFX());
    FSSL->NameSpaceURI = GetNameSpaceURI();
    FSSL->SetNumeroSerie(cert->NumeroSerie());
    FSSL->SetSenha(cert->Senha());
    FSSL->ProxyHost = ws->ProxyHost();
    FSSL->ProxyPass = ws->ProxyPass();
    FSSL->ProxyPort = ws->ProxyPort();
    FSSL->ProxyUser = ws->ProxyUser();
    FSSL->TimeOut = ws->TimeOut();
    FSSL->TimeOutPorThread = ws->TimeOutPorThread();
    FSSL->SetSSLCryptLib(geral->SSLCryptLib());
    FSSL->SetSSLHttpLib(geral->SSLHttpLib());
    FSSL->SetSSLXmlSignLib(geral->SSLXmlSignLib());
}

TFxDFe::~TFxDFe()
{
    // The facade goes before the settings, so SSL() is already null while they are destroyed. The
    // settings are deleted here rather than left to the QObject parent, which would free them only
    // after this class's members are gone.
    FSSL.reset();
    FListaDeSchemas.clear();
    delete FConfiguracoes;
}

void TFxDFe::FazerLog(const QString& msg, bool& tratado)
{
    // The flag is reset first, so with an empty message or no handler the caller always gets
    // false.
    tratado = false;
    if (!msg.isEmpty() && OnGerarLog)
        OnGerarLog(msg, tratado);
}

// Can return normally: when the log handler sets the flag, nothing is thrown, so callers need a
// result for that case. The cause goes on a second line, as in "Erro ao salvar." followed by the
// detail.
void TFxDFe::GerarException(const QString& msg, const std::exception* e)
{
    QString texto = msg;
    if (e) {
        // The project's own exceptions carry a QString message; the text of others is read as
        // UTF-8.
        const auto* fx = dynamic_cast<const EFxException*>(e);
        texto += QStringLiteral("\r\n") + (fx ? fx->Message() : QString::fromUtf8(e->what()));
    }
    bool tratado = false;
    FazerLog(QStringLiteral("ERRO: ") + texto, tratado);
    if (!tratado)
        throw EFxDFeException(texto);
}

// Returns false only when the log handler took charge of the failure; otherwise a failure leaves
// as EFxDFeException. The folder comes from the file name if it has one, then from aPath, then
// from the PathSalvar setting.
bool TFxDFe::Gravar(const QString& nomeArquivo, const QString& conteudoXML, const QString& aPath, bool)
{
    try {
        const QFileInfo info(QString(nomeArquivo).replace(QLatin1Char('\\'), QLatin1Char('/')));
        if (info.fileName().isEmpty())
            throw EFxDFeException(QStringLiteral("Nome de arquivo não informado"));
        // For a bare name QFileInfo gives "." as the path, which would hide aPath and the default
        // folder, so the name is first tested for a separator.
        QString pasta = nomeArquivo.contains(QLatin1Char('/')) || nomeArquivo.contains(QLatin1Char('\\')) ? info.path() : QString();
        if (pasta.isEmpty())
            pasta = aPath;
        if (pasta.isEmpty())
            pasta = FConfiguracoes->Arquivos()->PathSalvar();
        pasta = CaminhoComBarra(pasta);
        QString conteudo = conteudoXML;
        conteudo.remove(QStringLiteral("<-><->"));
        // The file always holds UTF-8 bytes under a UTF-8 declaration; another declaration is
        // replaced, not kept beside the new one.
        if (!XmlDeclaraUTF8(conteudo))
            conteudo = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + ApagarDeclaracaoXml(conteudo);
        // mkpath also succeeds when the folder already exists.
        if (!QDir().mkpath(pasta))
            throw EFxDFeException(QStringLiteral("Não foi possível criar a pasta ") + pasta);
        GravarTextoEmArquivo(pasta + info.fileName(), conteudo.toUtf8(), false, false);
        return true;
    } catch (const std::exception& e) {
        GerarException(QStringLiteral("Erro ao salvar."), &e);
        return false;
    }
}

void TFxDFe::EnviarEmail(const QString& sPara, const QString& sAssunto, const QStringList* sMensagem,
                         const QStringList* sCC, const QStringList* anexos, const QByteArray* streamNFe,
                         const QString& nomeArq, const QStringList* sReplyTo)
{
    // Null when no component was linked, when it has been destroyed, or when it does not implement
    // IFxMail.
    IFxMail* mail = MAIL();
    if (!mail)
        throw EFxDFeException(QStringLiteral("Componente FxMail não associado"));
    // The mail component keeps its state between messages, so recipients and attachments are
    // cleared before new ones are added. A null pointer argument skips its part; without sMensagem
    // no body is set here.
    mail->Clear();
    mail->AddAddress(sPara);
    mail->SetSubject(sAssunto);
    if (sMensagem) {
        const QString corpo = sMensagem->join(QStringLiteral("\r\n"));
        mail->SetBody(corpo);
        mail->SetAltBody(RemoverMarcacoes(corpo));
    }
    mail->ClearAttachments();
    if (streamNFe)
        mail->AddAttachment(*streamNFe, nomeArq);
    if (anexos)
        for (const QString& anexo : *anexos)
            mail->AddAttachmentFile(anexo);
    if (sCC)
        for (const QString& copia : *sCC)
            mail->AddCC(copia);
    if (sReplyTo)
        for (const QString& resposta : *sReplyTo)
            mail->AddReplyTo(resposta);
    mail->Send();
}

// Takes what stands between the first "_v" and ".xsd": in "nfe_v4.00.xsd" the text starts at index
// 5, the extension at 9, and the result is "4.00". Without the mark the result is empty.
QString TFxDFe::VersaoDoArquivoSchema(const QString& arquivo) const
{
    const qsizetype inicio = arquivo.indexOf(FPSeparadorVersaoSchema);
    if (inicio < 0)
        return {};
    const qsizetype de = inicio + FPSeparadorVersaoSchema.size();
    const qsizetype fim = arquivo.indexOf(QStringLiteral(".xsd"), de);
    return fim < 0 ? arquivo.mid(de) : arquivo.mid(de, fim - de);
}

// Always two decimals with a point, to match the file names: 4 gives "4.00". Zero or less gives an
// empty text.
QString TFxDFe::VersaoSchemaParaTexto(double versao)
{
    return versao > 0 ? NumeroParaTextoComSeparador(versao, QLatin1Char('.'), QStringLiteral("0.00")) : QString();
}

double TFxDFe::TextoParaVersaoSchema(const QString& texto) { return TextoParaNumeroOuPadrao(texto, 0); }

// versao goes in as the version wanted and comes back as the one found, or 0 if none. An exact
// name wins; otherwise the highest version not above the request is taken. With files for 3.10,
// 4.00 and 5.00, a request for 4.10 returns the 4.00 file and sets versao to 4.00.
QString TFxDFe::LocalizarArquivoSchema(const QString& nomeSchema, double& versao)
{
    if (nomeSchema.isEmpty())
        return {};
    double achada = 0;
    QString resultado;
    const QString pasta = FConfiguracoes->Arquivos()->PathSchemas();
    // The listing is kept until the folder setting changes, so files added to the same folder
    // later are not noticed once it is filled.
    if (FPathSchemas != pasta) {
        FListaDeSchemas.clear();
        FPathSchemas = pasta;
    }
    if (FListaDeSchemas.isEmpty()) {
        // The folder is joined directly to the pattern, and to the result below, so the setting
        // must end in a separator.
        ListarArquivos(pasta + QStringLiteral("*.xsd"), FListaDeSchemas, false);
        if (FListaDeSchemas.isEmpty())
            throw EFxDFeException(QStringLiteral("Nenhum arquivo de Schema encontrado na pasta: ") + QStringLiteral("\r\n") + pasta);
        FListaDeSchemas.sort();
    }
    // Version 0 asks for the file without a version in its name.
    const QString procurado = versao != 0 ? nomeSchema + FPSeparadorVersaoSchema + VersaoSchemaParaTexto(versao) + QStringLiteral(".xsd")
                                          : nomeSchema + QStringLiteral(".xsd");
    for (const QString& nome : FListaDeSchemas) {
        if (nome.compare(procurado, Qt::CaseInsensitive) == 0) {
            resultado = nome;
            achada = versao;
            break;
        }
    }
    if (resultado.isEmpty() && versao > 0) {
        for (const QString& nome : FListaDeSchemas) {
            if (!nome.startsWith(nomeSchema + FPSeparadorVersaoSchema))
                continue;
            const double v = TextoParaVersaoSchema(VersaoDoArquivoSchema(nome));
            // achada starts at 0, so names whose version cannot be read are passed over. On equal
            // versions the first in sorted order stays.
            if (v > achada && v <= versao) {
                achada = v;
                resultado = nome;
            }
        }
    }
    versao = achada;
    return resultado.isEmpty() ? resultado : pasta + resultado;
}

void TFxDFe::CarregarIniServicos(bool somenteSeNaoCarregado)
{
    if (somenteSeNaoCarregado && FPIniParams.Carregada())
        return;
    TWebServicesConf* ws = FConfiguracoes->WebServices();
    // The lines are read only if none are in memory. Passing false therefore rebuilds the table
    // from the lines already held, unless they were cleared before.
    if (ws->Params.isEmpty())
        ws->LerParams();
    FPIniParams.Carregar(ws->Params);
}

void TFxDFe::LerServicoChaveDeParams(const QString& secao, const QString& servico, double& versao, QString& url)
{
    CarregarIniServicos(true);
    FPIniParams.LerServicoChave(secao, servico, versao, url);
}

void TFxDFe::LerDeParams(const QString& secao, const QString& servico, double& versao, QString& resultado)
{
    LerServicoChaveDeParams(secao, servico, versao, resultado);
}

void TFxDFe::LerServicoDeParams(const QString& modeloDFe, const QString& uf, TpcnTipoAmbiente ambiente,
                                const QString& servico, double& versao, QString& url, QString& servicoWsdl,
                                QString& soapAction)
{
    CarregarIniServicos(true);
    const QString schema = NomeSchemaDoServico(servico);
    std::function<double(double)> localizar;
    // Given the version asked for, this returns the version of the schema file found, or 0. It
    // works on its own copy of the number and raises if the folder holds no schema files. For a
    // service with no schema name the function stays empty.
    if (!schema.isEmpty())
        localizar = [this, schema](double pedida) {
            LocalizarArquivoSchema(schema, pedida);
            return pedida;
        };
    FPIniParams.LerServico(modeloDFe, uf, ambiente == TpcnTipoAmbiente::taProducao, servico, versao, url, servicoWsdl,
                           soapAction, FConfiguracoes->WebServices()->ResourceName, localizar);
}

void TFxDFe::LerServicoDeParams(const QString& modeloDFe, const QString& uf, TpcnTipoAmbiente ambiente,
                                const QString& servico, double& versao, QString& url)
{
    QString servicoWsdl, soapAction;
    LerServicoDeParams(modeloDFe, uf, ambiente, servico, versao, url, servicoWsdl, soapAction);
}

double TFxDFe::LerVersaoDeParams(const QString& modeloDFe, const QString& uf, TpcnTipoAmbiente ambiente,
                                 const QString& servico, double versaoBase)
{
    QString url;
    // versaoBase is a local copy that goes in as the version wanted and is overwritten with the
    // one found, so the caller's value is untouched.
    LerServicoDeParams(modeloDFe, uf, ambiente, servico, versaoBase, url);
    return versaoBase;
}

QString TFxDFe::LerURLDeParams(const QString& modeloDFe, const QString& uf, TpcnTipoAmbiente ambiente,
                               const QString& servico, double versaoBase)
{
    QString url;
    LerServicoDeParams(modeloDFe, uf, ambiente, servico, versaoBase, url);
    return url;
}
