#include "platform/helpers/LogInicializacao.h"

#include "platform/core/Caminhos.h"

#include <QFile>

#include <stdexcept>
#include <time.h>

namespace {

[[noreturn]] void falhar(const QString &acao, const QFile &f) {
  throw std::runtime_error(
      QStringLiteral("Não foi possível %1 o arquivo %2: %3").arg(acao, f.fileName(), f.errorString()).toStdString());
}

} // namespace

QString ArquivoLogInicializacao() { return arquivoDoPrograma(QStringLiteral("Inicializacao_Quelvar.txt")); }

void IniciarLogInicializacao() {
  QFile f(ArquivoLogInicializacao());
  if (f.exists() && !f.remove()) falhar(QStringLiteral("apagar"), f);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) falhar(QStringLiteral("criar"), f);
}

std::uint32_t ContagemDeTicks() {
  timespec ts{};
  ::clock_gettime(CLOCK_BOOTTIME, &ts);
  const auto ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}

void MarcarInicioTempo(std::uint32_t &inicio) { inicio = ContagemDeTicks(); }

void RegistrarTempoInicializacao(std::uint32_t inicio, const QString &rotulo) {
  const std::uint32_t decorrido = ContagemDeTicks() - inicio; // unsigned: right across a wrap
  QFile f(ArquivoLogInicializacao());
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) falhar(QStringLiteral("abrir"), f);
  const QByteArray linha = (rotulo + QStringLiteral(" - ") + QString::number(decorrido) + QStringLiteral("ms\n")).toUtf8();
  if (f.write(linha) != linha.size()) falhar(QStringLiteral("gravar"), f);
}
