/*
 * Carries one request from cleared folders to its confirmation, with TrocaTEF doing the file
 * exchange and the table above decoding the answer. The decoded values feed the receipt, the
 * top-up record and the CNF in that order, so a return before the last step leaves the transaction
 * unconfirmed. The environment's callbacks may be empty, but its connection must be set.
 */
#include "payment/tef/FuncoesAdmTef.h"

#include <QFile>

#include "payment/tef/CodecTEF.h"
#include "payment/tef/EsperaTEF.h"
#include "payment/tef/TPagamentoEmCartaoTEF.h"
#include "payment/tef/TrocaTEF.h"

namespace {

using tef::Tratamento;

// The answer's fields; the values lose their quotes, those written back their blanks.
const QList<tef::CampoLido> kCamposAdm{
    {"001", -1, 10, Tratamento::SemAspasSemBrancos, "identificacao"},
    {"002", -1, 12, Tratamento::SemAspasSemBrancos, "documento"},
    {"003", -1, 12, Tratamento::Digitos, "centavos"},
    {"009", 0, 3, Tratamento::SemAspas, "status"},
    {"010", -1, 12, Tratamento::SemAspasSemBrancos, "rede", tef::Acumulo::Primeiro},
    {"011", -1, 2, Tratamento::SemAspasSemBrancos, "tipo"},
    {"012", -1, 12, Tratamento::SemAspasSemBrancos, "nsu"},
    {"027", -1, 30, Tratamento::SemAspasSemBrancos, "finalizacao"},
    {"028", 0, 2, Tratamento::SemAspasSemBrancos, "linhas"},
    {"030", 0, 40, Tratamento::SemAspas, "operador"},
};

// An answer of another exchange ends the wait: it is not ours to take.
struct RespostaAlheia {};

// Either a line count other than 0, or the operator text exactly "APROVADA" with a status not
// starting with "P1". So "APROVADA" with status "0" has a receipt even without lines; a missing
// count reads as 0.
bool temComprovante(const tef::CamposLidos& v) {
  const QString operador = v.value(QStringLiteral("operador"));
  return v.value(QStringLiteral("linhas")).toInt() != 0 ||
         (operador == QLatin1String("APROVADA") && !v.value(QStringLiteral("status")).startsWith(QLatin1String("P1")));
}

}  // namespace

void FuncoesAdmTef::funcoesAdmTef(const QString& vPathReq, const QString& vPathResp, const QString& tipo) {
  TrocaTEF troca(vPathReq, vPathResp, m_amb.cfg, m_espera);
  // Leftovers go before the request is sent, so an old answer is not read as this one's.
  QFile::remove(troca.requisicao());
  troca.apagarResposta();
  const QString id = QString::number(proximoNumeroTEF(*m_amb.conexao));
  troca.enviar({tef::linhaTEF("000-000", tipo), tef::linhaTEF("001-000", id), tef::linhaTEF("999-999", QStringLiteral("0"))});
  if (!troca.aguardarStatus(m_amb.cfg.checagensAdm)) return mostrar(QStringLiteral("Módulo TEF não está ativo!"));
  std::optional<QStringList> resposta;
  try {
    // The exception carries control straight out of the wait, which keeps another exchange's
    // answer apart from the operator giving up.
    resposta = troca.aguardarResposta(id, [](const QStringList&) { throw RespostaAlheia{}; });
  } catch (const RespostaAlheia&) {
    return mostrar(QStringLiteral("Transação não efetuada!"));  // its files are gone already
  }
  if (!resposta) return;  // the operator gave up
  if (m_amb.trazerJanela) m_amb.trazerJanela();
  if (tef::respostaRecusada(*resposta)) return troca.apagarResposta();
  const tef::CamposLidos v = tef::decodificar(*resposta, kCamposAdm);
  if (tipo == QLatin1String("CEL")) {
    mostrar(QStringLiteral("Clique o botão OK ou pressione enter!"), Aviso::Informacao);
    const QString copia = vPathResp + QStringLiteral("RespostaRecarga.txt");
    // QFile::copy does not overwrite, so the previous copy has to go first.
    QFile::remove(copia);
    m_espera.esperar(m_amb.cfg.pausaRecargaMs, QString());
    QFile::copy(troca.resposta(), copia);
    // Multiplied before the division: the default 300 ms gives 2100 / 3 = 700 ms.
    m_espera.esperar(m_amb.cfg.pausaRecargaMs * 7 / 3, QString());
  }
  if (!temComprovante(v)) {
    mostrar(QStringLiteral("Não há comprovante a ser impresso!"));
    return troca.apagarResposta();
  }
  // The receipt refers to the answer file by path, so that file must stay in place until the
  // printing callback has returned.
  const Comprovante c{troca.resposta(), v.value(QStringLiteral("finalizacao")), v.value(QStringLiteral("tipo")),
                      v.value(QStringLiteral("identificacao")), v.value(QStringLiteral("rede")), v.value(QStringLiteral("nsu"))};
  if (m_amb.imprimirComprovante) m_amb.imprimirComprovante(c);
  if (m_amb.limparPendencia) m_amb.limparPendencia();
  // Raw units are hundredths of a cent here: "1234" becomes 123400, which is 12.34. A missing
  // value gives 0 and skips the recording below.
  const Currency valor = Currency::fromRaw(v.value(QStringLiteral("centavos")).toLongLong() * 100);
  // The recording call stands last, so it runs just for a positive amount of the right type. With
  // no callback set, the exchange goes on to the confirmation.
  if ((c.tipo == QLatin1String("99") || tipo == QLatin1String("CEL")) && valor > Currency() && m_amb.salvarRecargaCelular &&
      !m_amb.salvarRecargaCelular(valor))
    return troca.apagarResposta();
  // Repeats the answer's own values; unlike in the NCN, empty ones are sent too.
  troca.enviar({tef::linhaTEF("000-000", QStringLiteral("CNF")), tef::linhaTEF("001-000", c.identificacao),
                tef::linhaTEF("002-000", v.value(QStringLiteral("documento"))), tef::linhaTEF("010-000", c.rede),
                tef::linhaTEF("012-000", c.nsu), tef::linhaTEF("027-000", c.finalizacao),
                tef::linhaTEF("999-999", QStringLiteral("0"))});
  // The answer is deleted once the module has acknowledged the CNF; without that it stays in the
  // folder.
  if (troca.aguardarStatus(m_amb.cfg.checagensConfirmacaoAdm)) {
    m_espera.esperar(m_amb.cfg.pausaConfirmacaoMs, QString());
    troca.apagarResposta();
  }
}
