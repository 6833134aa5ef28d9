#pragma once
// The self-update on its own thread: every 60 s the timer starts one run, which works on the
// data module's update connection only and reaches the user through the message service (shown
// on the user-interface thread while the worker waits). The timer is stopped for a run's length,
// so runs never overlap.
#include <QObject>
#include <QThread>
#include <QTimer>

#include "app/update/AtualizacaoPrograma.h"

class TDModulo;

class TAtualizacao : public QThread {
  Q_OBJECT
 public:
  TAtualizacao(TDModulo& modulo, ConfiguracaoAtualizacao configuracao, QObject* parent = nullptr);
  AtualizacaoPrograma::Resultado resultado() const { return m_resultado; }
  const QString& versaoRecusada() const { return m_versaoRecusada; }

 protected:
  void run() override;

 private:
  TDModulo& m_modulo;
  ConfiguracaoAtualizacao m_configuracao;
  AtualizacaoPrograma::Resultado m_resultado = AtualizacaoPrograma::Resultado::Nada;
  QString m_versaoRecusada;
};

// The data module's update timer.
class TimerAtualizacao : public QObject {
  Q_OBJECT
 public:
  TimerAtualizacao(TDModulo& modulo, ConfiguracaoAtualizacao configuracao, int intervaloMs = 60000,
                   QObject* parent = nullptr);
  void iniciar() { tmrAtualizacao.start(); }
  QTimer tmrAtualizacao;

 signals:
  void execucaoTerminada(int resultado);

 private:
  void tmrAtualizacaoTimer();
  TDModulo& m_modulo;
  ConfiguracaoAtualizacao m_configuracao;
};

// This program's update settings: the running executable, its version and the installation's key.
ConfiguracaoAtualizacao configuracaoDestePrograma(const QString& pastaDoPrograma, const QString& versao);
