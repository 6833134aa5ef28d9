#include "prefeitura/LojaDeServico.h"

#include "platform/core/ArquivoIni.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "sefaz/LojaDeTeste.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace quelvar::testsupport {

namespace {

bool gravar(const QString &caminho, const QByteArray &conteudo) {
  QFile f(caminho);
  return f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size();
}

}  // namespace

bool instalarProvedorELv2(const QString &dados, const QString &url) {
  const QString modeloIni = QStringLiteral(QUELVAR_SOURCE_DIR "/tests/nfse_component/ArqINI/ELv2.ini");
  const QString esquemasAbrasf2 = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfse/ABRASF/2.04");
  const QDir d(dados);
  const QString tabelas = d.filePath(QStringLiteral("FxDFe/Ini/NFSe/ArqINI"));
  const QString esquemas = d.filePath(QStringLiteral("FxDFe/Schemas/NFSe/ELv2"));
  QFile modelo(modeloIni);
  if (!QDir().mkpath(tabelas) || !QDir().mkpath(esquemas) || !modelo.open(QIODevice::ReadOnly)) return false;
  if (!gravar(QDir(tabelas).filePath(QStringLiteral("ELv2.ini")), modelo.readAll().replace("%URL%", url.toUtf8())) ||
      !gravar(QDir(tabelas).filePath(QStringLiteral("Cidades.ini")),
              "[" + kMunicipioDaLoja.toUtf8() + "]\nProvedor=ELv2\nNome=Sao Paulo\nUF=SP\n"))
    return false;
  for (const QString &xsd : QDir(esquemasAbrasf2).entryList({QStringLiteral("*.xsd")}, QDir::Files))
    if (!QFile::copy(QDir(esquemasAbrasf2).filePath(xsd), QDir(esquemas).filePath(xsd))) return false;
  return true;
}

void usarProvedorELv2(const QString &conexao) {
  db::Connection c(conexao);
  c.open();
  c.exec(QStringLiteral("UPDATE configuracao SET dsProvedorNFSe = 'proELv2'"));
  c.exec(QStringLiteral("UPDATE clServico SET cdClassificacao = '14.01' WHERE cdCodigo = 2001"));
}

bool prepararLojaDeServico(const QString &dados, const TestPki &pki, const TestPki::Issued &cliente, const QString &url) {
  if (!prepararLoja(dados, pki, cliente, url)) return false;
  QSettings ini(QDir(dados).filePath(QStringLiteral("NFSeMunicipios.ini")), QSettings::IniFormat);
  ini.setValue(kMunicipioDaLoja + QStringLiteral("/Homologacao"), url);
  ini.sync();
  return ini.status() == QSettings::NoError;
}

void cadastrarServico(const QString &dados, const QString &conexao) {
  confiarNaAutoridade(dados);
  ArquivoIni instalacao(QDir(dados).filePath(QStringLiteral("Instalacao.ini")), ArquivoIni::Acesso::SomenteDono);
  instalacao.gravarTexto(QStringLiteral("NFSe"), QStringLiteral("PastaSchemas"),
                         QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfse/ABRASF/1.00"));
  instalacao.gravarTexto(QStringLiteral("NFSe"), QStringLiteral("PortalWEBISS"), QStringLiteral("https://webiss.exemplo/consulta"));
  db::Connection c(conexao);
  c.open();
  c.exec(QStringLiteral("UPDATE configuracao SET IEMunicipal = '123456', dsProvedorNFSe = 'NENHUM', "
                        "Certificado = 'EMPRESA TESTE LTDA'"));
  // "MANUTENCAO DE COMPUTADOR", item 14.01 of the service list, ISS at 5 %, the CFOPs of a service
  // taxed by the ISSQN.
  c.exec(QStringLiteral("INSERT INTO clServico (cdCodigo, cdClassificacao, dsClassificacao) VALUES (2001, '1401', "
                        "'Lubrificação, limpeza, lustração, revisão, carga e recarga, conserto, restauração')"));
  c.query(QStringLiteral(
              "INSERT INTO Produto (cdProduto, nmProduto, dsProdutoNota, dsUnidade, dsAtivo, dsTIPO_ITEM, tipoComposicao, "
              "cdGrupo, cdPessoa, cdPessoa_1, cdClassificacaoFiscal, dsCodTributacao, dsSituacaoTributaria, dsCFOPD, dsCFOPF, "
              "vlPreco, vlAtacado, vlCompra, nrCustoFinal_v) SELECT :cd, 'MANUTENCAO DE COMPUTADOR', "
              "'MANUTENCAO DE COMPUTADOR', 'UN', 'S', '09', 0, 1, cdPessoa, cdPessoa_1, 2001, 'S05', '0102', '5933', '6933', "
              "150, 150, 0, 0 FROM Produto WHERE cdProduto = 1"))
      .bind(QStringLiteral("cd"), kCodigoDoServico.toInt())
      .exec();
  c.query(QStringLiteral("INSERT INTO ItePromocao (cdProduto, dsPromocao, dsPromocaoAtacado) VALUES (:cd, 'N', 'N')"))
      .bind(QStringLiteral("cd"), kCodigoDoServico.toInt())
      .exec();
  // The CNAE codes a service note may take: two offered, one not.
  c.exec(QStringLiteral("INSERT INTO CNAE (cdCnae, dsCnae, dsFlag) VALUES ('6209-1/00', 'SUPORTE TECNICO EM INFORMATICA', 1), "
                        "('9511-8/00', 'REPARACAO DE COMPUTADORES', 1), ('0111-3/01', 'CULTIVO DE ARROZ', 0)"));
}

}  // namespace quelvar::testsupport
