#include "InstalacaoNFSe.h"

#include "nfse_writer/ModeloExemplo.h"
#include "testsupport/TempoLimite.h"

#include <QDirIterator>
#include <QFile>

namespace quelvar::nfse::teste {

namespace {

void escrever(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    f.write(conteudo);
}

testsupport::PrefeituraSimulada::Opcoes opcoesPrefeitura()
{
    return {QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfse/ABRASF/2.04/nfse_v2-04.xsd"), pkiNFSe().pki.caPem(), true};
}

} // namespace

PkiNFSe &pkiNFSe()
{
    static PkiNFSe p;
    return p;
}

Instalacao::Instalacao() : prefeitura(opcoesPrefeitura())
{
    PkiNFSe &p = pkiNFSe();
    server = std::make_unique<testsupport::HttpsTestServer>(
        testsupport::HttpsTestServer::Options{p.servidor.certPem, p.servidor.keyPem, p.pki.caPem(), true});
    server->setHandler([this](const testsupport::HttpsTestServer::Request &r) { return prefeitura.responder(r); });
    QFile modelo(QStringLiteral(QUELVAR_FIXTURES_DIR "/ArqINI/ELv2.ini"));
    modelo.open(QIODevice::ReadOnly);
    escrever(pasta("ELv2.ini"), modelo.readAll().replace("%URL%", server->url().toUtf8()));
    escrever(pasta("Cidades.ini"), "[1100205]\nProvedor=ELv2\nNome=Porto Velho\nUF=RO\n");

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
    c.Arquivos()->SetPathSchemas(QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfse/ABRASF/2.04"));
    c.Arquivos()->PathNFSe = pasta("nfse");
    c.Arquivos()->PathRPS = pasta("rps");
    c.WebServices()->Ambiente = TpcnTipoAmbiente::taHomologacao;
    c.WebServices()->SetUF(QStringLiteral("RO"));
    c.WebServices()->Salvar = true;
    c.WebServices()->SetTimeOut(testsupport::kTempoResposta);
    nfse.Aguardar = [this](int ms) { esperas.push_back(ms); };
}

void Instalacao::semValidacao()
{
    QFile f(pasta("ELv2.ini"));
    f.open(QIODevice::ReadOnly);
    const QByteArray conteudo = f.readAll().replace("[Schemas]\n", "[Schemas]\nValidar=0\n");
    f.close();
    escrever(pasta("ELv2.ini"), conteudo);
    nfse.Configuracoes()->Geral()->SetCodigoMunicipio(1100205);
}

NotaFiscal &Instalacao::adicionarRps(int numero)
{
    NotaFiscal &n = nfse.NotasFiscais().Add();
    PreencherModelo(n.NFSe());
    n.NFSe().IdentificacaoRps.Numero = QString::number(numero);
    n.NFSe().IdentificacaoRps.Serie = QStringLiteral("A");
    n.NFSe().Prestador.Cnpj = QStringLiteral("11222333000181");
    n.NFSe().Servico.CodigoMunicipio = QStringLiteral("1100205");
    return n;
}

QStringList Instalacao::arquivos() const
{
    QStringList r;
    QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << it.next();
    return r;
}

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
