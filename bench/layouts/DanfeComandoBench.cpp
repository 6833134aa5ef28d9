// The print command as the operator's shell runs it: exec layouts-pdf on a 990-item nfeProc, wait for
// the PDF and the exit. Wall clock per run, from the start of the process to its end (loading its
// libraries, Qt and the fonts, reading the XML, the layout and the file), and the command's own
// processor time (cpu_ms). Target: 100 ms.
// Release, 28 Dec 2026, one core of a shared machine (load 5 to 15), medians of nine runs in three
// rounds alternated with the earlier command: 239-277 ms before, 130-183 ms now (about 125 ms at the
// lighter load where the earlier one took 205 ms). Later the same day (load 9 to 20, ten rounds),
// without the signing libraries (50 libraries) and with the heap grown in one step of huge pages
// (page faults 6,000 -> 2,400): processor 114-176 ms before, 111-145 now, lower in nine rounds of
// ten; wall 122-265 before, 116-214 now. What is left: start-up
// (Qt Gui and its 40 libraries) about 18 ms, the parse and reading of the note about 30 ms (libxml2's
// parse nearly half of it), the layout about 30, the PDF about 30.
#include "layouts/NotasDeTeste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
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
  double processador = 0;
  for (auto _ : estado) {
    pid_t pid = 0;
    int status = 0;
    rusage uso{};
    if (posix_spawn(&pid, args[0], &acoes, nullptr, args, environ) != 0 || wait4(pid, &status, 0, &uso) != pid ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      estado.SkipWithError("the command failed");
      break;
    }
    processador += (uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) * 1e3 + (uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e3;
  }
  posix_spawn_file_actions_destroy(&acoes);
  // The command's own processor time (user and system) per run: the wall figure less the machine's queue.
  estado.counters["cpu_ms"] = benchmark::Counter(processador, benchmark::Counter::kAvgIterations);
  estado.counters["pdf_bytes"] = static_cast<double>(QDir(QString::fromLocal8Bit(pasta)).entryInfoList(QDir::Files).value(0).size());
}
// The median of nine runs is the figure (a shared machine's load shows in the mean and the deviation).
BENCHMARK(DanfeComandoInteiro)->Arg(990)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace
