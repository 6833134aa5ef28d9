/*
 * Polls a scale over a serial line and returns its weight in kilograms. Modelo and Device must be
 * set before Ativar opens the port, and LePeso needs the port open. Each poll sends the request
 * for the model, reads up to ETX and lets interpretarResposta judge the frame, repeating until
 * there is a result or the time is spent. Both directions are logged in readable form.
 */
#include "platform/scale/FxBal.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace balanca {

namespace {
// Other control bytes are written as two hex digits, so a carriage return shows as <0d>. The
// unsigned cast keeps bytes from 0x80 up from counting as negative, and so as control bytes, where
// char is signed.
QString visivel(const QByteArray& dados) {
  QString s;
  for (char c : dados) {
    if (c == STX) s += QStringLiteral("<STX>");
    else if (c == ETX) s += QStringLiteral("<ETX>");
    else if (c == ENQ) s += QStringLiteral("<ENQ>");
    else if (static_cast<unsigned char>(c) < 0x20) s += QStringLiteral("<%1>").arg(static_cast<int>(c), 2, 16, QLatin1Char('0'));
    else s += QLatin1Char(c);
  }
  return s;
}
}  // namespace

void TFxBAL::registrar(const QString& linha) const {
  if (ArqLOG.isEmpty()) return;
  QFile f(ArqLOG);
  if (!f.open(QIODevice::Append | QIODevice::Text)) return;  // the log never stops a sale
  f.write((QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss.zzz ")) + linha + QLatin1Char('\n')).toUtf8());
}

void TFxBAL::Ativar() {
  // A missing model is refused before the port is touched and is not logged; a failure to open is
  // logged and then passed on to the caller.
  if (Modelo == TModeloBalanca::balNenhuma) throw ErroSerial(QStringLiteral("Modelo de balança não definido."));
  try {
    m_porta.abrir(Device);
    registrar(QStringLiteral("Ativada %1 em %2, %3 bps").arg(nomeDoModelo(Modelo), Device.porta).arg(Device.velocidade));
  } catch (const ErroSerial& e) {
    registrar(e.texto());
    throw;
  }
}

void TFxBAL::Desativar() {
  if (m_porta.aberta()) registrar(QStringLiteral("Desativada"));
  m_porta.fechar();
}

double TFxBAL::LePeso(int tempoLimiteMs) {
  if (!m_porta.aberta()) throw ErroSerial(QStringLiteral("A balança não está ativa."));
  QElapsedTimer relogio;
  relogio.start();
  EstadoPeso ultimo = EstadoPeso::Invalido;
  bool respondeu = false;
  while (relogio.elapsed() < tempoLimiteMs) {
    // Drops what is left of an earlier answer, so a late frame is not taken for the reply to this
    // request.
    m_porta.descartarEntrada();
    const QByteArray pedido = pedidoDePeso(Modelo);
    m_porta.escrever(pedido);
    registrar(QStringLiteral("TX ") + visivel(pedido));
    // The wait shrinks with each round: with a limit of 500 ms and 120 gone, 380 remain. The floor
    // of 1 covers a write that used up the rest.
    const int resta = static_cast<int>(qMax<qint64>(1, tempoLimiteMs - relogio.elapsed()));
    const QByteArray resposta = m_porta.lerAte(ETX, resta);
    if (resposta.isEmpty()) continue;
    respondeu = true;
    registrar(QStringLiteral("RX ") + visivel(resposta));
    const LeituraPeso l = interpretarResposta(Modelo, resposta);
    ultimo = l.estado;
    if (l.estado == EstadoPeso::Estavel || l.estado == EstadoPeso::Negativo) {
      // A status frame of "N" carries no figure, so quilos is still 0 and there is nothing to
      // return. A signed Urano weight such as "-000,250" does have one and comes back as -0.25.
      if (l.estado == EstadoPeso::Negativo && l.quilos == 0) throw ErroSerial(QStringLiteral("Peso negativo na balança."));
      return l.quilos;
    }
    if (l.estado == EstadoPeso::Sobrecarga) throw ErroSerial(QStringLiteral("Balança em sobrecarga."));
    QThread::msleep(50);  // unstable or garbled: ask again
  }
  // Once time is up, the last answer decides the message: an unstable frame followed by a garbled
  // one is reported as unreadable.
  if (!respondeu) throw ErroSerial(QStringLiteral("A balança não respondeu."));
  if (ultimo == EstadoPeso::Instavel) throw ErroSerial(QStringLiteral("Peso instável na balança."));
  throw ErroSerial(QStringLiteral("Resposta da balança ilegível."));
}

}  // namespace balanca
