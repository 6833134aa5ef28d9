/*
 * Draws, checks and stores the key that the connection scrambler works with. Reading returns the
 * stored key if its form is right, and draws and saves a new one if there is none. Failures of the
 * ini file reach the caller as the key's own error type.
 */
#include "app/data/ChaveInstalacao.h"

#include <QDir>
#include <QRandomGenerator>

#include "platform/core/ArquivoIni.h"
#include "platform/core/Caminhos.h"

namespace ChaveInstalacao {

namespace {
const QString kSecao = QStringLiteral("Conexao");
const QString kChave = QStringLiteral("Chave");
}  // namespace

QString nomeArquivo() { return QStringLiteral("Instalacao.ini"); }

bool valida(const QString& chave) {
  if (chave.size() != Tamanho) return false;
  int blanks = 0;
  for (QChar c : chave) {
    const char16_t u = c.unicode();
    if (u == u' ')
      ++blanks;
    else if (!((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')))
      return false;
  }
  // Exactly one blank, wherever it stands.
  return blanks == 1;
}

QString gerar() {
  static const char alfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QRandomGenerator* rng = QRandomGenerator::system();
  QString chave;
  chave.reserve(Tamanho);
  // Draws 93 characters; the blank makes 94. Its index is 1 plus 0 to 91, thus 1 to 92, never 0 or
  // 93.
  for (int i = 0; i < Tamanho - 1; ++i) chave += QLatin1Char(alfabeto[rng->bounded(36)]);
  // Never at either end: ini readers trim the blanks around a value.
  chave.insert(1 + int(rng->bounded(Tamanho - 2)), QLatin1Char(' '));
  return chave;
}

QString ler(const QString& pastaDoPrograma) {
  const QString caminho = localizarSemCaixa(QDir(pastaDoPrograma).filePath(nomeArquivo()));
  try {
    ArquivoIni ini(caminho, ArquivoIni::Acesso::SomenteDono);
    if (const auto v = ini.valor(kSecao, kChave)) {
      const QString chave = *v;
      // A malformed key is reported and not replaced, because a new one could not unscramble what
      // the old one wrote.
      if (!valida(chave))
        throw ErroChaveInstalacao(QStringLiteral("A chave de %1 não tem 94 letras maiúsculas, dígitos e um espaço.")
                                      .arg(caminho)
                                      .toStdString());
      return chave;
    }
    const QString nova = gerar();
    // Saved before it is returned, so a key that could not be stored is never used.
    ini.gravarTexto(kSecao, kChave, nova);
    return nova;
  } catch (const ErroIni& e) {
    throw ErroChaveInstalacao(e.mensagem().toStdString());
  }
}

}  // namespace ChaveInstalacao
