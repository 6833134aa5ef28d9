// Reads arbitrary bytes as an ini file and walks everything in it, then writes a key back.
// ErroIni (a write refused) is an answer; a crash, a read outside the input or another exception
// is a finding.
#include "platform/core/ArquivoIni.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QString caminhoDoTeste() {
  static const QString c =
      QDir::temp().filePath(QStringLiteral("quelvar-fuzz-ini-%1.ini").arg(QCoreApplication::applicationPid()));
  return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 64 * 1024) return 0;
  const QString caminho = caminhoDoTeste();
  {
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char *>(data), qint64(size));
  }
  ArquivoIni ini(caminho);
  for (const QString &secao : ini.secoes()) {
    if (!ini.existeSecao(secao)) std::abort();
    for (const QString &chave : ini.chaves(secao)) {
      if (!ini.existeChave(secao, chave) || !ini.valor(secao, chave) || !ini.valorBruto(secao, chave)) std::abort();
      (void)ini.lerInteiro(secao, chave, -1);
      (void)ini.lerTexto(secao, chave);
    }
  }
  try {
    ini.gravarTexto(QStringLiteral("Fuzz"), QStringLiteral("Chave"), QStringLiteral("valor"));
    if (ArquivoIni(caminho).lerTexto(QStringLiteral("fuzz"), QStringLiteral("chave")) != QStringLiteral("valor"))
      std::abort();
  } catch (const ErroIni &) {
  }
  QFile::remove(caminho);
  return 0;
}
