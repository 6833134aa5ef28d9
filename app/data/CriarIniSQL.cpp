/*
 * Opens the database at start with the connection string kept scrambled in the settings file. The
 * first stage gets the scrambled text, read from the file or made from the operator's answer and
 * saved. The second stage unscrambles it, opens the connection and protects the database files.
 * Both stages take the key from the same folder, which the round trip depends on.
 */
#include "app/data/CriarIniSQL.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

#include "app/data/ChaveInstalacao.h"
#include "app/data/CifrarConexao.h"
#include "app/data/ProtecaoArquivos.h"
#include "platform/core/ArquivoIni.h"
#include "platform/core/Caminhos.h"

namespace {
const QString kSecao = QStringLiteral("BD");
const QString kChave = QStringLiteral("Path");
}  // namespace

CriarIniSQL::CriarIniSQL(db::Connection& conexao, VisaoCriarIniSQL& visao, const QString& pasta)
    : m_conexao(conexao), m_visao(visao), m_pasta(QDir::cleanPath(pasta)) {}

QString CriarIniSQL::arquivo() const {
  return localizarSemCaixa(QDir(m_pasta).filePath(QStringLiteral("ConfSQL.ini")));
}

QString CriarIniSQL::semente() { return QStringLiteral("Driver=SQLite;Database="); }

QString CriarIniSQL::textoConfigure() { return QStringLiteral("Configure a Conexão com o Banco de Dados"); }

QString CriarIniSQL::textoErroArquivo() {
  return QStringLiteral("Erro ao carregar o arquivo de Inicialização. \nEntre em contato com o Suporte do Sistema!");
}

QString CriarIniSQL::textoSemConexao() {
  return QStringLiteral("Não foi possível conectar com o banco de dados.\nEntre em contato com o suporte do sistema");
}

bool CriarIniSQL::executar() {
  QString cifrado;
  try {
    const QString caminho = arquivo();
    const QFileInfo info(caminho);
    if (info.exists()) {
      QFile f(caminho);
      // The file is opened only to test that it can be read. One that exists but cannot be read is
      // an error, so it is not taken for missing and written over.
      if (info.isDir() || !f.open(QIODevice::ReadOnly))
        throw std::runtime_error("ConfSQL.ini cannot be read");
      f.close();
      cifrado = ArquivoIni(caminho, ArquivoIni::Acesso::SomenteDono).lerTexto(kSecao, kChave);
    } else {
      m_visao.mensagem(textoConfigure(), QStringLiteral("Conexão"), VisaoCriarIniSQL::Icone::Aviso);
      // If the operator gives no connection, the starting text itself is used and saved.
      m_conexao.setConnectionString(m_visao.pedirConexao(semente()).value_or(semente()));
      const QString novo =
          CifrarConexao(QStringLiteral("C"), m_conexao.connectionString(), ChaveInstalacao::ler(m_pasta));
      ArquivoIni(caminho, ArquivoIni::Acesso::SomenteDono).gravarTexto(kSecao, kChave, novo);
      cifrado = novo;
    }
  } catch (const std::exception&) {
    // The run goes on with an empty text after this message, so the result still comes from the
    // second stage.
    m_visao.mensagem(textoErroArquivo(), QStringLiteral("Erro"), VisaoCriarIniSQL::Icone::Erro);
  }

  m_conexao.close();
  try {
    const QString texto =
        cifrado.isEmpty() ? QString() : CifrarConexao(QStringLiteral("D"), cifrado, ChaveInstalacao::ler(m_pasta));
    m_conexao.setConnectionString(texto);
    m_conexao.open();
    // Part of the same try block: if the protection throws, the open connection is closed and the
    // result is false.
    protegerArquivosDoBanco(m_conexao);
    return true;
  } catch (const std::exception&) {
    m_conexao.close();
    m_visao.mensagem(textoSemConexao(), QStringLiteral("Atenção"), VisaoCriarIniSQL::Icone::Aviso);
    return false;
  }
}
