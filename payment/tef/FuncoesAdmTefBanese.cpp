#include "payment/tef/FuncoesAdmTefBanese.h"

#include <QFile>

#include "payment/tef/CodecTEF.h"
#include "payment/tef/TrocaBanese.h"

bool FuncoesAdmTefBanese::funcoesAdmTefBanese(bool cancelamento, bool imprimirComprovante) {
  bool aprovada = false;
  try {
    aprovada = trocar(cancelamento, imprimirComprovante);
  } catch (const std::exception &e) {
    mostrar(QString::fromUtf8(e.what()));
  }
  mostrar(QStringLiteral("Final do processo."), true);
  return aprovada;
}

QString FuncoesAdmTefBanese::arquivoComprovante() const {
  return banese::pastaResposta(m_amb.unidadeC) + QStringLiteral("ComprovanteAdm.txt");
}

bool FuncoesAdmTefBanese::trocar(bool cancelamento, bool imprimirComprovante) {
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
    return false;
  }
  const QString aceite = tef::lerLinhasTEF(status).value(0);
  QFile::remove(status);
  if (!aceite.startsWith(QLatin1String("00"))) {
    mostrar(aceite.mid(2).trimmed().isEmpty() ? QStringLiteral("O módulo TEF do Banese não aceitou a operação.")
                                              : aceite.mid(2).trimmed());
    return false;
  }
  if (!banese::aguardarResposta(m_espera, m_amb.cfg, resp)) return false;
  const QString linha = tef::lerLinhasTEF(resposta).value(0);
  QFile::remove(resposta);
  if (banese::codigoResposta(linha) != QLatin1String("00")) {
    mostrar(banese::textoResposta(linha).trimmed());
    return false;
  }
  if (imprimirComprovante && m_amb.imprimirComprovante) {
    // the receipt text comes in lines of 40 characters after the length
    const QString texto = banese::textoResposta(linha).left(linha.mid(20, 4).toInt());
    QStringList l;
    for (qsizetype i = 0; i < texto.size(); i += 40)
      l << QStringLiteral("029-%1 = \"%2\"").arg(i / 40 + 1, 3, 10, QLatin1Char('0')).arg(texto.mid(i, 40));
    tef::gravarLinhasTEF(arquivoComprovante(), l);
    m_amb.imprimirComprovante(arquivoComprovante());
  }
  return true;
}
