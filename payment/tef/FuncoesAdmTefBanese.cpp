/*
 * Talks to the Banese module through fixed-name question, status and answer files. trocar runs the
 * steps in order and reports one of three results; the public method turns that into the closing
 * message and a bool, and catches what the file functions throw. The status file serves both the
 * question and a cancellation's confirmation, so it is removed between the two.
 */
#include "payment/tef/FuncoesAdmTefBanese.h"

#include <QFile>

#include "payment/tef/CodecTEF.h"
#include "payment/tef/PastasTEF.h"
#include "payment/tef/TrocaBanese.h"

namespace {

// An approved answer's receipt: each whole line of 40 that holds more than blanks, quoted in 48 columns;
// the list twice, so the receipt comes out in two copies.
QStringList linhasComprovanteBanese(const QString& resposta) {
  const QString texto = banese::textoResposta(resposta);
  // Characters 20 to 23 hold the text length: "0120" gives 3 lines, and so does "0130", as a
  // partial line is dropped. Text that is not a number gives none.
  const int linhas = resposta.mid(20, 4).toInt() / 40;
  QStringList l;
  for (int k = 0; k < linhas; ++k) {
    const QString t = texto.mid(40 * k, 40);
    if (!t.trimmed().isEmpty()) l << QStringLiteral("029-000 = \"") + t.leftJustified(48) + QLatin1Char('"');
  }
  return l + l;
}

}  // namespace

bool FuncoesAdmTefBanese::funcoesAdmTefBanese(bool cancelamento, bool imprimirComprovante) {
  // Starts as refused, so an exception ends in false and still shows the closing message.
  Resultado r = Resultado::Recusada;
  try {
    r = trocar(cancelamento, imprimirComprovante);
  } catch (const std::exception &e) {
    mostrar(QString::fromUtf8(e.what()));
  }
  // a module that never answered ends with its own message
  if (r != Resultado::Silencio) mostrar(QStringLiteral("Final do processo."), true);
  return r == Resultado::Aprovada;
}

QString FuncoesAdmTefBanese::arquivoComprovante() const {
  return CaminhoNaUnidadeC(QStringLiteral("C:\\Bcard\\Resposta.txt"), m_amb.unidadeC);
}

FuncoesAdmTefBanese::Resultado FuncoesAdmTefBanese::trocar(bool cancelamento, bool imprimirComprovante) {
  const QString req = banese::pastaRequisicao(m_amb.unidadeC), resp = banese::pastaResposta(m_amb.unidadeC);
  const QString status = resp + QStringLiteral("status.txt"), resposta = resp + QStringLiteral("resposta.txt");
  // what an earlier exchange left would read as this one's answer
  QFile::remove(status);
  QFile::remove(resposta);
  tef::gravarLinhasTEF(req + QStringLiteral("pergunta.txt"),
                       {QStringLiteral("SP0001TTTT") + (cancelamento ? QLatin1Char('L') : QLatin1Char('M'))});
  if (!banese::aguardarStatus(m_espera, m_amb.cfg, m_amb.cfg.checagensAdmBanese, resp)) {
    // taken back, so a module started later does not run it unasked
    QFile::remove(req + QStringLiteral("pergunta.txt"));
    mostrar(QStringLiteral("Módulo TEF do Banese não respondeu, ou não está ativo."));
    return Resultado::Silencio;
  }
  // An empty status file gives an empty string here, which is handled as a refusal with the
  // default message.
  const QString aceite = tef::lerLinhasTEF(status).value(0);
  if (!aceite.startsWith(QLatin1String("00"))) {
    QFile::remove(status);
    QFile::remove(resposta);
    const QString texto = aceite.mid(24).trimmed();
    mostrar(texto.isEmpty() ? QStringLiteral("O módulo TEF do Banese não aceitou a operação.") : texto);
    return Resultado::Recusada;
  }
  // Removed now so the confirmation's wait below cannot take it for its own status.
  QFile::remove(status);
  if (!banese::aguardarResposta(m_espera, m_amb.cfg, resp)) return Resultado::Recusada;
  const QString linha = tef::lerLinhasTEF(resposta).value(0);
  if (banese::codigoResposta(linha) != QLatin1String("00")) {
    QFile::remove(status);
    QFile::remove(resposta);
    mostrar(banese::textoResposta(linha).trimmed());
    return Resultado::Recusada;
  }
  QFile::remove(arquivoComprovante());
  // Written even when no printing was asked for, and before the confirmation, so the receipt is on
  // disk whatever happens next.
  tef::gravarLinhasTEF(arquivoComprovante(), linhasComprovanteBanese(linha));
  // The result stays Aprovada whether or not this status arrives.
  if (cancelamento) {
    tef::gravarLinhasTEF(req + QStringLiteral("pergunta.txt"), {QStringLiteral("CF0001TTTT00")});
    if (banese::aguardarStatus(m_espera, m_amb.cfg, m_amb.cfg.checagensConfirmacaoBanese, resp)) QFile::remove(status);
  }
  if (imprimirComprovante && m_amb.imprimirComprovante) m_amb.imprimirComprovante(arquivoComprovante());
  // Kept until here, after the receipt file has been built from it and the printing callback has
  // returned.
  QFile::remove(resposta);
  return Resultado::Aprovada;
}
