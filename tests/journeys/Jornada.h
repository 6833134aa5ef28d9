#pragma once
// The real program as its own process for a journey: started on a fresh data folder with the
// test-only window hook loaded, asked which windows it shows and given keys as a keyboard would.
// Every wait has a generous limit (a slow machine is never the subject) and fails with the windows seen.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QString>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace jornada {

// A step's limit: the program under the sanitizers on a loaded machine may hold its event loop for
// well over a minute while it builds a fresh database, and an answer that comes after the limit
// would be read as the next one's.
constexpr int kLimiteMs = 180000;

// The slip form's caption, which the slip journeys wait for.
inline const QString kEmissaoBoleto = QStringLiteral("Emissão de boleto bancário");

// What a helper program (pdftotext, zbarimg, ...) prints for those arguments.
inline QString executar(const QString &programa, const QStringList &argumentos) {
  QProcess p;
  p.start(programa, argumentos);
  p.waitForFinished(120000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// What LD_PRELOAD must hold: a sanitizer runtime linked as a shared library (GCC's way) has to come
// first, and this test binary was built as the program was.
inline std::string precargas() {
  std::string antes;
  if (FILE *f = std::fopen("/proc/self/maps", "r")) {
    char linha[4096];
    while (antes.empty() && std::fgets(linha, sizeof linha, f)) {
      const std::string l(linha);
      const auto i = l.find('/');
      if (i != std::string::npos && l.find("libasan.so") != std::string::npos) antes = l.substr(i, l.find('\n') - i) + ":";
    }
    std::fclose(f);
  }
  std::string depois;
  // A clock the test runs on (libfaketime) runs the program too.
  const char *herdadas = std::getenv("LD_PRELOAD");
  for (const QString &lib : QString::fromLocal8Bit(herdadas ? herdadas : "").split(QRegularExpression(QStringLiteral("[: ]")), Qt::SkipEmptyParts))
    if (lib.contains(QLatin1String("libfaketime"))) depois += ":" + lib.toStdString();
  return antes + QUELVAR_GANCHO + depois;
}

// What the data folder's parent holds besides the data folder, each entry with its last change: the program
// writes nothing outside its data folder, so a journey finds it unchanged once the program ended.
inline QStringList foraDosDados(const QString &dados) {
  const QString pasta = QFileInfo(dados).absoluteFilePath();
  QStringList achados;
  QDirIterator it(QFileInfo(pasta).absolutePath(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString caminho = it.next();
    if (caminho == pasta || caminho.startsWith(pasta + QLatin1Char('/'))) continue;
    const QFileInfo info = it.fileInfo();
    achados << caminho + QLatin1Char(' ') + (info.isDir() ? QString() : QString::number(info.lastModified().toMSecsSinceEpoch()));
  }
  achados.sort();
  return achados;
}

class Programa {
public:
  // `pasta` is the data folder (QUELVAR_HOME); `ambiente` sets NAME=value pairs over the inherited ones,
  // an LD_PRELOAD of its own loaded after the program's (a fake clock for this program alone).
  explicit Programa(const QString &pasta, const std::vector<std::string> &ambiente = {})
      : m_dados(pasta), m_foraAntes(foraDosDados(pasta)) {
    int par[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, par) != 0) return;
    const auto nome = [](const std::string &v) { return v.substr(0, v.find('=') + 1); };
    std::vector<std::string> env, proprias;
    std::string precarga = precargas();
    for (const std::string &a : ambiente)
      if (nome(a) == "LD_PRELOAD=") precarga += ":" + a.substr(nome(a).size());
      else proprias.push_back(a);
    for (char **e = environ; *e; ++e) {
      const std::string v(*e);
      if (nome(v) == "LD_PRELOAD=" || nome(v) == "QT_QPA_PLATFORM=" ||
          std::any_of(proprias.begin(), proprias.end(), [&](const std::string &a) { return nome(a) == nome(v); }))
        continue;
      env.push_back(v);
    }
    env.push_back("QUELVAR_HOME=" + pasta.toStdString());
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("LD_PRELOAD=" + precarga);
    env.push_back("QUELVAR_GANCHO_FD=" + std::to_string(par[1]));
    env.insert(env.end(), proprias.begin(), proprias.end());
    std::vector<char *> envp;
    for (auto &s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string exe = QUELVAR_PROGRAMA;
    char *argv[] = {exe.data(), nullptr};
    m_pid = ::fork();
    if (m_pid == 0) {
      ::close(par[0]);
      ::execve(exe.c_str(), argv, envp.data());
      ::_exit(127);
    }
    ::close(par[1]);
    m_canal = par[0];
  }
  Programa(const Programa &) = delete;
  Programa &operator=(const Programa &) = delete;
  ~Programa() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
    if (m_canal >= 0) ::close(m_canal);
    if (!m_dados.isEmpty())
      EXPECT_EQ(foraDosDados(m_dados).join(QLatin1Char('\n')).toStdString(), m_foraAntes.join(QLatin1Char('\n')).toStdString())
          << "the program wrote outside its data folder " << m_dados.toStdString();
  }

  // The shown top-level windows: titulo, classe, habilitada, ativa, modal, foco, focoClasse, focoHabilitado
  // (and focoMarcado when the focused widget is a box that ticks).
  QJsonArray janelas() { return QJsonDocument::fromJson(pedir("janelas").toUtf8()).array(); }

  // Waits for a shown window of that title that is enabled and active; fails with what was shown.
  QJsonObject esperarJanela(const QString &titulo) {
    const QDeadlineTimer prazo(kLimiteMs);
    QJsonArray vistas;
    while (!prazo.hasExpired() && m_pid > 0) {
      vistas = janelas();
      for (const auto &v : vistas) {
        const QJsonObject o = v.toObject();
        if (o[QStringLiteral("titulo")].toString() == titulo && o[QStringLiteral("habilitada")].toBool() &&
            o[QStringLiteral("ativa")].toBool())
          return o;
      }
      if (terminou()) break;
      QThread::msleep(50);
    }
    ADD_FAILURE() << "window \"" << titulo.toStdString() << "\" never came up ready; shown: "
                  << QJsonDocument(vistas).toJson(QJsonDocument::Compact).toStdString();
    return {};
  }

  // Answers the start-up's boxes (each told once; "Não" to the cash opening's question) until the
  // main window is shown, enabled and active; its description, or empty after the limit. The texts
  // answered go to `avisos` when given.
  QJsonObject esperarPrincipal(QStringList *avisos = nullptr) {
    QSet<int> respondidas;
    const QDeadlineTimer prazo(kLimiteMs);
    while (!prazo.hasExpired() && !terminou()) {
      for (const auto &v : janelas()) {
        const QJsonObject o = v.toObject();
        const QString titulo = o[QStringLiteral("titulo")].toString();
        if (!o[QStringLiteral("ativa")].toBool() || !o[QStringLiteral("habilitada")].toBool()) continue;
        if (titulo.startsWith(QStringLiteral("Software:  Quelvar"))) return o;
        if (o[QStringLiteral("classe")].toString() == QStringLiteral("QMessageBox") &&
            !respondidas.contains(o[QStringLiteral("serie")].toInt())) {
          respondidas.insert(o[QStringLiteral("serie")].toInt());
          const QString texto = o[QStringLiteral("texto")].toString();
          if (avisos) *avisos << texto;
          tecla(titulo, texto.contains(QStringLiteral("abertura de caixa")) ? QStringLiteral("N") : QStringLiteral("Return"));
        }
      }
      QThread::msleep(50);
    }
    return {};
  }

  void teclas(const QString &titulo, const QString &texto) { enviar("teclas", titulo, texto); }
  void tecla(const QString &titulo, const QString &tecla) { enviar("tecla", titulo, tecla); }
  // A mouse's double-click on that cell of the window's grid (rows and columns from 0).
  void duploClique(const QString &titulo, const QString &grade, int linha, int coluna) {
    enviar("duploclique", titulo, QStringLiteral("%1:%2:%3").arg(grade).arg(linha).arg(coluna));
  }
  // Waits for the window and then types: the usual step of a journey.
  void digitarEm(const QString &titulo, const QString &texto, const QString &depois = QStringLiteral("Return")) {
    esperarJanela(titulo);
    if (!texto.isEmpty()) teclas(titulo, texto);
    if (!depois.isEmpty()) tecla(titulo, depois);
  }

  // What the window's widget of that object name shows; fails when there is none.
  QString texto(const QString &titulo, const QString &nome) {
    const QString resposta = pedir(QStringLiteral("texto\t%1\t%2").arg(titulo, nome));
    EXPECT_TRUE(resposta.startsWith(QLatin1String("ok\t"))) << nome.toStdString() << ": " << resposta.toStdString();
    return resposta.mid(3);
  }

  // Waits until that widget shows `esperado`; fails with what it showed last.
  bool esperarTexto(const QString &titulo, const QString &nome, const QString &esperado) {
    const QDeadlineTimer prazo(kLimiteMs);
    QString visto;
    while (!prazo.hasExpired() && !terminou()) {
      if ((visto = texto(titulo, nome)) == esperado) return true;
      QThread::msleep(50);
    }
    ADD_FAILURE() << nome.toStdString() << " never showed \"" << esperado.toStdString() << "\"; it showed \""
                  << visto.toStdString() << "\"";
    return false;
  }

  // True once the program has ended (its exit code in codigoSaida()).
  bool terminou() {
    if (m_pid <= 0) return true;
    int estado = 0;
    if (::waitpid(m_pid, &estado, WNOHANG) != m_pid) return false;
    m_codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
    m_pid = -1;
    return true;
  }
  int codigoSaida() const { return m_codigo; }
  // The running program's folder of the moment, where a file dialog that names none opens.
  QString pastaCorrente() const {
    return m_pid > 0 ? QFileInfo(QStringLiteral("/proc/%1/cwd").arg(m_pid)).canonicalFilePath() : QString();
  }

private:
  void enviar(const char *comando, const QString &titulo, const QString &valor) {
    const QString resposta = pedir(QStringLiteral("%1\t%2\t%3").arg(QLatin1String(comando), titulo, valor));
    EXPECT_EQ(resposta.toStdString(), "ok") << comando << " \"" << valor.toStdString() << "\" to \""
                                            << titulo.toStdString() << "\"";
  }

  QString pedir(const QString &linha) {
    if (m_canal < 0) return {};
    const std::string s = linha.toStdString() + "\n";
    if (::write(m_canal, s.data(), s.size()) != ssize_t(s.size())) return {};
    std::string resposta;
    pollfd p{m_canal, POLLIN, 0};
    char c;
    while (::poll(&p, 1, kLimiteMs) > 0 && ::read(m_canal, &c, 1) == 1) {
      if (c == '\n') return QString::fromStdString(resposta);
      resposta += c;
    }
    return {};
  }

  pid_t m_pid = -1;
  int m_canal = -1;
  QString m_dados;
  QStringList m_foraAntes;
  int m_codigo = -1;
};

} // namespace jornada
