/*
 * Repeats the self-update on a worker thread, one run at a time. A timeout stops the timer and
 * gives a new thread object a copy of the settings; the timer is started again only after that
 * thread has finished. A refused version travels from the run through the thread object into the
 * timer's settings, so later runs receive it.
 */
#include "app/update/TAtualizacao.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "app/data/TDModulo.h"
#include "sale/state/ConfiguracaoInstalacao.h"

TAtualizacao::TAtualizacao(TDModulo& modulo, ConfiguracaoAtualizacao configuracao, QObject* parent)
    : QThread(parent), m_modulo(modulo), m_configuracao(std::move(configuracao)) {}

void TAtualizacao::run() {
  try {
    m_modulo.conectarConexaoThread();
    AtualizacaoPrograma execucao(m_configuracao);
    m_resultado = execucao.executar(m_modulo.ConexaoThread);
    m_versaoRecusada = execucao.versaoRecusada();
  } catch (const std::exception&) {
    m_resultado = AtualizacaoPrograma::Resultado::Nada;
  }
  // Reached after success and after a caught exception alike, so the thread's connection is
  // dropped on both paths.
  m_modulo.desconectarConexaoThread();
}

TimerAtualizacao::TimerAtualizacao(TDModulo& modulo, ConfiguracaoAtualizacao configuracao, int intervaloMs,
                                   QObject* parent)
    : QObject(parent), m_modulo(modulo), m_configuracao(std::move(configuracao)) {
  tmrAtualizacao.setInterval(intervaloMs);
  connect(&tmrAtualizacao, &QTimer::timeout, this, &TimerAtualizacao::tmrAtualizacaoTimer);
}

void TimerAtualizacao::tmrAtualizacaoTimer() {
  tmrAtualizacao.stop();
  auto* execucao = new TAtualizacao(m_modulo, m_configuracao);
  // With `this` as context the lambda runs in the timer object's thread, where a QTimer must be
  // started.
  connect(execucao, &QThread::finished, this, [this, execucao] {
    const int resultado = static_cast<int>(execucao->resultado());
    // An empty value must not erase an earlier refusal.
    if (!execucao->versaoRecusada().isEmpty()) m_configuracao.versaoRecusada = execucao->versaoRecusada();
    execucao->deleteLater();
    tmrAtualizacao.start();
    emit execucaoTerminada(resultado);
  });
  execucao->start();
}

ConfiguracaoAtualizacao configuracaoDestePrograma(const QString& pastaDoPrograma, const QString& versao) {
  ConfiguracaoAtualizacao c;
  c.executavel = QCoreApplication::applicationFilePath();
  c.versao = versao;
  const ProgramaDaFamilia p = programaDoTitulo(QFileInfo(c.executavel).baseName());
  c.codigoSistema = p.codigo;
  c.token = p.token;
  c.arquivoChavePublica = ConfiguracaoInstalacao(pastaDoPrograma).arquivoChavePublica();
  return c;
}
