// The print command as the operator's shell runs it: exec layouts-pdf on a 990-item nfeProc, wait for
// the PDF and the exit. Wall clock per run, from the start of the process to its end (loading its
// libraries, Qt and the fonts, reading the XML, the layout and the file). Target: 100 ms.
// Release, 28 Dec 2026, one core of a shared machine (load 5 to 15), medians of nine runs in three
// rounds alternated with the earlier command: 239-277 ms before, 130-183 ms now (about 125 ms at the
// lighter load where the earlier one took 205 ms). What is left: start-up (54 libraries, Qt Gui) about
// 22 ms, the parse and reading of the note about 30 ms, the layout about 30, the PDF about 30.
#include "layouts/NotasDeTeste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

void DanfeComandoInteiro(benchmark::State& estado) {
  QTemporaryDir dir;
  auto nota = notas::autorizada(static_cast<int>(estado.range(0)));
  const QString xml = dir.filePath(QStringLiteral("nota.xml"));
  QFile f(xml);
  if (!f.open(QIODevice::WriteOnly) || f.write(notas::nfeProc(*nota).toUtf8()) < 0) {
    estado.SkipWithError("the note could not be written");
    return;
  }
  f.close();
  const QByteArray programa = QByteArrayLiteral(LAYOUTS_PDF), arquivo = xml.toLocal8Bit(),
                   pasta = dir.filePath(QStringLiteral("pdf")).toLocal8Bit();
  char retrato[] = "retrato";
  char* args[] = {const_cast<char*>(programa.constData()), retrato, const_cast<char*>(arquivo.constData()),
                  const_cast<char*>(pasta.constData()), nullptr};
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
  for (auto _ : estado) {
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, args[0], &acoes, nullptr, args, environ) != 0 || waitpid(pid, &status, 0) != pid ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      estado.SkipWithError("the command failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&acoes);
  estado.counters["pdf_bytes"] = static_cast<double>(QDir(QString::fromLocal8Bit(pasta)).entryInfoList(QDir::Files).value(0).size());
}
// The median of nine runs is the figure (a shared machine's load shows in the mean and the deviation).
BENCHMARK(DanfeComandoInteiro)->Arg(990)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace
