/*
 * Builds ready-to-use component installations for the tests, each in its own temporary folder with
 * its own loopback HTTPS server. Instalacao starts from a fixture provider file, while Familia
 * copies the shipped files and turns the homologation address to the server; Ginfes and Paulistana
 * add the double that answers. In both, the server must exist before the provider file is
 * completed, and the files and folder paths must be in place before SetCodigoMunicipio, which
 * loads them. Helpers that change a file afterwards call it again for the change to take effect.
 * The certificates are shared by the whole process.
 */
#include "InstalacaoNFSe.h"

#include "nfse/conversao/EFxNFSeException.h"
#include "nfse/conversao/ProvedoresNFSe.h"
#include "nfse_writer/ModeloExemplo.h"
#include "prefeitura/LojaDeServico.h"
#include "testsupport/TempoLimite.h"

#include <QDirIterator>
#include <QFile>

namespace quelvar::nfse::teste {

namespace {

// Opening with WriteOnly truncates, so an existing file is replaced whole. The QFile destructor
// closes the file on return, so a reader that opens it next sees all the content. The folder must
// already exist.
void escrever(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    f.write(conteudo);
}

QString pastaEsquemas(const QString &versao)
{
    return QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfse/ABRASF/") + versao;
}

testsupport::PrefeituraSimulada::Opcoes opcoesPrefeitura(const QString &versao)
{
    // Version "2.04" gives the folder 2.04 and the file nfse_v2-04.xsd. QString::replace changes
    // its object in place, so it works on a copy of the const parameter.
    return {pastaEsquemas(versao) + QStringLiteral("/nfse_v") + QString(versao).replace('.', '-') + QStringLiteral(".xsd"),
            pkiNFSe().pki.caPem(), true};
}

} // namespace

PkiNFSe &pkiNFSe()
{
    // Built on the first call and kept until the program ends, so all installations share one
    // authority and the client and server certificates are checked against the same CA.
    static PkiNFSe p;
    return p;
}

Instalacao::Instalacao(const QString &nomeProvedor, const QString &versaoSchema, const QString &modeloIni)
    : prefeitura(opcoesPrefeitura(versaoSchema)), provedor(nomeProvedor)
{
    PkiNFSe &p = pkiNFSe();
    server = std::make_unique<testsupport::HttpsTestServer>(
        testsupport::HttpsTestServer::Options{p.servidor.certPem, p.servidor.keyPem, p.pki.caPem(), true});
    server->setHandler([this](const testsupport::HttpsTestServer::Request &r) { return prefeitura.responder(r); });
    QFile modelo(QStringLiteral(QUELVAR_FIXTURES_DIR "/ArqINI/") + (modeloIni.isEmpty() ? provedor : modeloIni) +
                 QStringLiteral(".ini"));
    modelo.open(QIODevice::ReadOnly);
    // The server is already listening here because its URL has to replace %URL% in the fixture
    // text. The copy takes the name of provedor even when the text comes from modeloIni, since
    // Cidades.ini points to it by that name.
    escrever(pasta(provedor + QStringLiteral(".ini")), modelo.readAll().replace("%URL%", server->url().toUtf8()));
    escrever(pasta("Cidades.ini"), "[1100205]\nProvedor=" + provedor.toUtf8() + "\nNome=Porto Velho\nUF=RO\n");

    TConfiguracoesNFSe &c = *nfse.Configuracoes();
    c.Geral()->SetSSLLib(TSSLLib::libWinCrypt);
    c.Certificados()->SetDadosPFX(p.cliente.pfx);
    c.Certificados()->SetSenha("1234");
    nfse.SSL()->ArquivoCAs = p.ca;
    TGeralConfNFSe &g = *c.Geral();
    g.PathIniCidades = dir.path();
    g.PathIniProvedor = dir.path();
    g.SetCodigoMunicipio(1100205);
    g.Emitente().CNPJ = QStringLiteral("11222333000181");
    g.Emitente().InscMun = QStringLiteral("12345");
    g.Emitente().RazSocial = QStringLiteral("EMPRESA TESTE LTDA");
    g.Emitente().WebUser = QStringLiteral("empresa");
    g.Emitente().WebSenha = kSenhaWeb;
    g.ConsultaLoteAposEnvio = true;
    c.Arquivos()->SetPathSalvar(pasta("salvar"));
    c.Arquivos()->SetPathSchemas(pastaEsquemas(versaoSchema));
    c.Arquivos()->PathNFSe = pasta("nfse");
    c.Arquivos()->PathRPS = pasta("rps");
    c.WebServices()->Ambiente = TpcnTipoAmbiente::taHomologacao;
    c.WebServices()->SetUF(QStringLiteral("RO"));
    c.WebServices()->Salvar = true;
    c.WebServices()->SetTimeOut(testsupport::kTempoResposta);
    // Waits are stored instead of slept, which lets a test compare their exact sequence.
    nfse.Aguardar = [this](int ms) { esperas.push_back(ms); };
}

void Instalacao::versaoDoProvedor(bool assinar)
{
    // The provider is looked up before any rewrite, and ve200 providers keep VersaoXML=2.00. Each
    // replacement needs the exact text, so RPS=1 must directly follow the [Assinar] line.
    if (NfseProvedorParaVersaoNFSe(nfse.Configuracoes()->Geral()->Provedor()) != TVersaoNFSe::ve200)
        reescreverIni("VersaoXML=2.00", "VersaoXML=1.00");
    if (!assinar)
        reescreverIni("[Assinar]\nRPS=1\n", "[Assinar]\nRPS=0\n");
}

void Instalacao::semValidacao() { reescreverIni("[Schemas]\n", "[Schemas]\nValidar=0\n"); }

// Replaces each occurrence of de; when it is absent the file is written back unchanged, with no
// error. The whole content is read and the file closed before escrever truncates the same path.
void Instalacao::reescreverIni(const QByteArray &de, const QByteArray &para)
{
    QFile f(pasta(provedor + QStringLiteral(".ini")));
    f.open(QIODevice::ReadOnly);
    const QByteArray conteudo = f.readAll().replace(de, para);
    f.close();
    escrever(pasta(provedor + QStringLiteral(".ini")), conteudo);
    nfse.Configuracoes()->Geral()->SetCodigoMunicipio(1100205);
}

void Instalacao::trocarProvedor(const QString &nome)
{
    // The copy needs the old name, so provedor changes only afterwards; later rewrites then act on
    // the new file. QFile::copy does not overwrite, so returning to an earlier provider finds the
    // file it had before.
    QFile::copy(pasta(provedor + QStringLiteral(".ini")), pasta(nome + QStringLiteral(".ini")));
    provedor = nome;
    escrever(pasta("Cidades.ini"), "[1100205]\nProvedor=" + nome.toUtf8() + "\nNome=Porto Velho\nUF=RO\n");
    nfse.Configuracoes()->Geral()->SetCodigoMunicipio(1100205);
}

NotaFiscal &Instalacao::adicionarRps(int numero)
{
    NotaFiscal &n = nfse.NotasFiscais().Add();
    // The sample is filled in first so that the assignments below override its values with this
    // installation's issuer and municipality.
    PreencherModelo(n.NFSe());
    n.NFSe().IdentificacaoRps.Numero = QString::number(numero);
    n.NFSe().IdentificacaoRps.Serie = QStringLiteral("A");
    n.NFSe().Prestador.Cnpj = QStringLiteral("11222333000181");
    n.NFSe().Servico.CodigoMunicipio = QStringLiteral("1100205");
    return n;
}

namespace {

QByteArray arquivoEnviado(const QString &provedor)
{
    QFile enviado(QStringLiteral(QUELVAR_SOURCE_DIR "/nfse/data/ArqINI/") + provedor + QStringLiteral(".ini"));
    enviado.open(QIODevice::ReadOnly);
    return enviado.readAll();
}

} // namespace

// Members are initialised in declaration order, and server comes before ini, so the shipped file
// is read separately for each. A line starting with UseCertificado=0 makes the last server option
// false, and no client certificate is asked for; otherwise it is required.
Familia::Familia(const QString &provedor, int codigo, const QString &esquemas, const QByteArray &cidade)
    : server({pkiNFSe().servidor.certPem, pkiNFSe().servidor.keyPem, pkiNFSe().pki.caPem(),
              !arquivoEnviado(provedor).contains("\nUseCertificado=0")}),
      ini(arquivoEnviado(provedor)), municipio(codigo)
{
    const QString enviados = QStringLiteral(QUELVAR_SOURCE_DIR "/nfse/data/ArqINI/");
    QFile cidades(enviados + QStringLiteral("Cidades.ini"));
    cidades.open(QIODevice::ReadOnly);
    gravar(QStringLiteral("Cidades.ini"), cidades.readAll() + cidade);
    gravar(provedor + QStringLiteral(".ini"), ini);
    // Only the copy in the temporary folder is redirected; ini keeps the shipped text, from which
    // a test can derive altered files.
    testsupport::apontarHomologacao(dir.filePath(provedor + QStringLiteral(".ini")), server.url());
    TConfiguracoesNFSe &c = *nfse.Configuracoes();
    c.Geral()->SetSSLLib(TSSLLib::libOpenSSL);
    c.Certificados()->SetDadosPFX(pkiNFSe().cliente.pfx);
    c.Certificados()->SetSenha("1234");
    nfse.SSL()->ArquivoCAs = pkiNFSe().ca;
    TGeralConfNFSe &g = *c.Geral();
    g.PathIniCidades = dir.path();
    g.PathIniProvedor = dir.path();
    g.SetCodigoMunicipio(municipio);
    g.Emitente().CNPJ = QStringLiteral("11222333000181");
    g.Emitente().InscMun = QStringLiteral("12345");
    g.Emitente().RazSocial = QStringLiteral("EMPRESA TESTE LTDA");
    // For the families whose messages carry the issuer's credentials.
    g.Emitente().WebUser = QStringLiteral("11222333000181");
    g.Emitente().WebSenha = kSenhaWeb;
    g.ConsultaLoteAposEnvio = true;
    g.ExibirErroSchema = true;  // a refusal of the component's own validation says why
    c.Arquivos()->SetPathSalvar(dir.filePath(QStringLiteral("salvar")));
    c.Arquivos()->SetPathSchemas(esquemas);
    c.Arquivos()->PathNFSe = dir.filePath(QStringLiteral("nfse"));
    c.Arquivos()->PathRPS = dir.filePath(QStringLiteral("rps"));
    c.WebServices()->Ambiente = TpcnTipoAmbiente::taHomologacao;
    c.WebServices()->SetUF(QStringLiteral("SP"));
    c.WebServices()->Salvar = true;
    c.WebServices()->SetTimeOut(testsupport::kTempoResposta);
    // Waits are skipped without being recorded, unlike in Instalacao.
    nfse.Aguardar = [](int) {};
}

void Familia::gravar(const QString &nome, const QByteArray &conteudo) const { escrever(dir.filePath(nome), conteudo); }

NotaFiscal &Familia::adicionarRps(int numero)
{
    NotaFiscal &n = nfse.NotasFiscais().Add();
    PreencherModelo(n.NFSe());
    n.NFSe().IdentificacaoRps.Numero = QString::number(numero);
    n.NFSe().IdentificacaoRps.Serie = QStringLiteral("A");
    n.NFSe().Prestador.Cnpj = QStringLiteral("11222333000181");
    n.NFSe().Prestador.InscricaoMunicipal = QStringLiteral("12345");
    n.NFSe().Servico.CodigoMunicipio = QString::number(municipio);
    return n;
}

Ginfes::Ginfes() : Familia(QStringLiteral("Ginfes"), kGuarulhos, kEsquemasGinfes)
{
    // The double is a member of the derived type and is built after Familia, so the handler can
    // only be attached here.
    server.setHandler([this](const testsupport::HttpsTestServer::Request &r) { return prefeitura.responder(r); });
}

Paulistana::Paulistana() : Familia(QStringLiteral("SP"), kSaoPaulo, kEsquemasPaulistana)
{
    nfse.Configuracoes()->Geral()->Emitente().InscMun = QStringLiteral("12345678");
    server.setHandler([this](const testsupport::HttpsTestServer::Request &r) { return prefeitura.responder(r); });
}

NotaFiscal &Paulistana::adicionarRps(int numero)
{
    // Hides the Familia method, which is not virtual, so a call through a Familia reference would
    // skip these changes. The provider's registration is set to the same eight digits the
    // constructor gives the issuer.
    NotaFiscal &n = Familia::adicionarRps(numero);
    n.NFSe().Prestador.InscricaoMunicipal = QStringLiteral("12345678");
    n.NFSe().Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("111.444.777-35");
    n.NFSe().Servico.ItemListaServico = QStringLiteral("02658");
    return n;
}

QString erroDe(const std::function<void()> &chamada)
{
    // Only EFxException becomes text; other exceptions pass on to the caller.
    try {
        chamada();
    } catch (const EFxException &e) {
        return e.Message();
    }
    return {};
}

QStringList Instalacao::arquivos() const
{
    QStringList r;
    // QDirIterator promises no order, and the list is not sorted.
    QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << it.next();
    return r;
}

// Returns the first file whose path ends with the given text, so a leading slash pins the whole
// name: "/7-recS.xml" does not match 17-recS.xml. An empty result means either no match or an
// empty file.
QString Instalacao::ler(const QString &nomeTermina) const
{
    for (const QString &a : arquivos())
        if (a.endsWith(nomeTermina)) {
            QFile f(a);
            f.open(QIODevice::ReadOnly);
            return QString::fromUtf8(f.readAll());
        }
    return {};
}

} // namespace quelvar::nfse::teste
