/*
 * Takes card payments through two file-exchanging modules and keeps the payment's card list and
 * total in step with what they approved. An ordinary sale runs requisitarTEF, pagamentoAutorizado,
 * then confirmarCartoesDaVenda or desfazerCartoesNaoConfirmados; a Banese sale runs
 * requisitarTEFBanese, chegouRespostaTEFBanese, pagamentoAutorizadoBanese. m_troca carries the
 * ordinary requests and answers, m_diario holds those approved cards until they are confirmed or
 * undone, and m_cadastro supplies codes, rates and terms. The order matters, because the answer
 * step reads the file the module wrote for the request before it.
 */
#include "payment/tef/TPagamentoEmCartaoTEF.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include "payment/tef/CodecTEF.h"
#include "payment/tef/EsperaTEF.h"
#include "payment/tef/PastasTEF.h"
#include "payment/tef/TrocaBanese.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

const char *const kPastaReq = "C:\\TEF_DIAL\\Req\\";
const char *const kPastaResp = "C:\\TEF_DIAL\\Resp\\";

// Creates the folder as well, so the exchange can write into it and list it from its first use.
QString pasta(const char *windows, const QString &unidadeC) {
  const QString p = CaminhoNaUnidadeC(QLatin1String(windows), unidadeC);
  QDir().mkpath(p);
  return p;
}

// Currency's raw unit is a ten-thousandth: "1234" cents becomes raw 123400, which is 12.34. Text
// that is not a number gives zero.
Currency deCentavos(const QString &digitos) { return Currency::fromRaw(digitos.toLongLong() * 100); }

CartaoPendente pendenteDe(const TCartao &c) {
  return {c.identificacao, c.nomeRede, c.numeroTransacaoNSU, c.tipoTransacao, c.finalizacao, centavosTEF(c.valor)};
}

// The default covers only text that is not an integer; "0" and negative numbers pass through, so
// callers that need at least 1 check for it themselves.
int inteiroOu(const QString &t, int padrao) {
  bool ok = false;
  const int n = t.trimmed().toInt(&ok);
  return ok ? n : padrao;
}

}  // namespace

// Rounding to two places comes first because the integer division by 100 would otherwise just cut
// off fractions of a cent.
QString centavosTEF(Currency valor) { return QString::number(valor.arredondado(2).raw() / 100); }

// m_troca and m_diario are built from m_amb, not from the parameter that was moved into it, so
// m_amb must stay declared before them in the class.
TPagamentoEmCartaoTEF::TPagamentoEmCartaoTEF(TPagamentoEmCartao &parte, db::Connection &conexao, EsperaTEF &espera,
                                             Ambiente ambiente)
    : m_parte(parte), m_conexao(conexao), m_espera(espera), m_amb(std::move(ambiente)),
      m_troca(pasta(kPastaReq, m_amb.unidadeC), pasta(kPastaResp, m_amb.unidadeC), m_amb.cfg, espera),
      m_diario(DiarioCartoesTEF::arquivoPadrao(m_amb.unidadeC)), m_cadastro(conexao, m_amb.aviso) {
  if (!m_amb.agora) m_amb.agora = [] { return QDateTime::currentDateTime(); };
}

QString TPagamentoEmCartaoTEF::pastaRequisicaoBanese() const { return banese::pastaRequisicao(m_amb.unidadeC); }
QString TPagamentoEmCartaoTEF::pastaRespostaBanese() const { return banese::pastaResposta(m_amb.unidadeC); }

int proximoNumeroTEF(db::Connection &conexao) {
  db::Transaction tx(conexao, db::Lock::Write);
  // The row is created on first use, so that the locking SELECT and the UPDATE below have a row to
  // work on.
  if (conexao.query(QStringLiteral("SELECT COUNT(*) FROM Sequencial WHERE cdCodigo = 1")).scalar().toInt() == 0)
    conexao.query(QStringLiteral("INSERT INTO Sequencial (cdCodigo) VALUES (1)")).exec();
  // The row stays locked from this read until the commit where the dialect offers such a lock, so
  // two tills cannot draw the same number in between.
  db::Query q(conexao, QStringLiteral("SELECT nrTef + 1 AS Tef FROM Sequencial WHERE cdCodigo = 1") +
                           conexao.dialect().forUpdate());
  q.exec();
  const int tef = q.next() ? q.integer(QStringLiteral("Tef")) : 1;
  q.finish();
  // With 9998 stored, the draw returns 9999 and stores 9999. With 9999 stored, it returns 10000
  // and stores 1, so the draw after that returns 2.
  conexao
      .query(tef >= 10000 ? QStringLiteral("UPDATE Sequencial SET nrTef = 1 WHERE cdCodigo = 1")
                          : QStringLiteral("UPDATE Sequencial SET nrTef = nrTef + 1 WHERE cdCodigo = 1"))
      .exec();
  tx.commit();
  return tef;
}

int TPagamentoEmCartaoTEF::proximoNumeroTEF() { return ::proximoNumeroTEF(m_conexao); }

bool TPagamentoEmCartaoTEF::requisitarTEF(const QString &lancamento, Currency valor, QString &identificador) {
  // The folders are emptied only for the first card: guardarResposta keeps the answers of earlier
  // cards of this payment in the same answer folder, and they must survive.
  if (m_parte.cartoes.isEmpty()) m_troca.limpar();
  // A number that was not taken never goes out: a database error stops here.
  identificador = QString::number(proximoNumeroTEF());
  QStringList l{tef::linhaTEF("000-000", QStringLiteral("CRT")), tef::linhaTEF("001-000", identificador)};
  if (!lancamento.isEmpty()) l << tef::linhaTEF("002-000", lancamento + QLatin1Char(' '));
  l << tef::linhaTEF("003-000", centavosTEF(valor)) << tef::linhaTEF("004-000", QStringLiteral("0"))
    << tef::linhaTEF("999-999", QStringLiteral("0"));
  m_troca.enviar(l);
  return m_troca.aguardarStatus(m_amb.cfg.checagensRequisicao);
}

// Sends the undoing for an answer that never became a card of the payment. A refused or unapproved
// answer needs none and counts as success. The card built here carries just the fields the NCN
// request needs, and the operator's message is dropped.
bool TPagamentoEmCartaoTEF::naoConfirmarResposta(const QStringList &linhas) {
  const tef::CamposLidos v = tef::decodificar(linhas, tef::tabelaRespostaVenda());
  if (tef::respostaRecusada(linhas) || !tef::statusAprova(v.value(QStringLiteral("status")))) return true;
  TCartao c;
  c.identificacao = v.value(QStringLiteral("identificacao"));
  c.nomeRede = v.value(QStringLiteral("nomeRede"));
  c.numeroTransacaoNSU = v.value(QStringLiteral("numeroTransacaoNSU"));
  c.finalizacao = v.value(QStringLiteral("finalizacao"));
  c.tipoTransacao = v.value(QStringLiteral("tipoTransacao"));
  QString msg;
  return naoConfirmar(c, msg);
}

bool TPagamentoEmCartaoTEF::pagamentoAutorizado(const QString &identificador, QString &msgAoOperador,
                                                QString &msgAoCliente, int &numLinhasComprovante, int numParcelas,
                                                const QString &tipoPagamento) {
  numLinhasComprovante = 0;
  // The callback receives answers carrying another identification, such as one from a request the
  // operator gave up earlier, and undoes them if they were approved.
  const auto linhas =
      m_troca.aguardarResposta(identificador, [this](const QStringList &l) { naoConfirmarResposta(l); });
  if (!linhas) {
    msgAoOperador = QStringLiteral("A resposta do módulo TEF não foi aguardada; a transação será desfeita quando chegar.");
    return false;
  }
  const tef::CamposLidos v = tef::decodificar(*linhas, tef::tabelaRespostaVenda());
  msgAoOperador = v.value(QStringLiteral("mensagemOperador"));
  msgAoCliente = v.value(QStringLiteral("mensagemCliente"));
  numLinhasComprovante = v.value(QStringLiteral("linhas")).toInt();
  // A refusal still leaves its messages in the output parameters, which were filled just above;
  // only the files are cleared.
  if (tef::respostaRecusada(*linhas) || !tef::statusAprova(v.value(QStringLiteral("status")))) {
    m_troca.apagarResposta();
    return false;
  }
  // The caller's payment type gives way to the answer's transaction type.
  Q_UNUSED(tipoPagamento);
  TCartao c;
  if (registrarAprovado(c, *linhas, numParcelas)) return true;
  // The module holds it approved: undo it before saying so.
  naoConfirmarResposta(*linhas);
  m_troca.apagarResposta();
  msgAoOperador = QStringLiteral("O cartão aprovado não pôde ser registrado e a transação foi desfeita.");
  return false;
}

// Builds the card from the answer, journals it and files the answer away, and only then touches
// the payment. Any standard exception on the way returns false with the card list and total
// unchanged, and the caller then undoes the transaction.
bool TPagamentoEmCartaoTEF::registrarAprovado(TCartao &c, const QStringList &linhas, int numParcelas) {
  const tef::CamposLidos v = tef::decodificar(linhas, tef::tabelaRespostaVenda());
  try {
    c.dataTransacao = m_amb.agora();
    c.identificacao = v.value(QStringLiteral("identificacao"));
    c.documentoFiscalVinculado = v.value(QStringLiteral("documentoFiscalVinculado"));
    c.valor = deCentavos(v.value(QStringLiteral("valor")));
    c.nomeRede = v.value(QStringLiteral("nomeRede"));
    c.nomeCartaoSistema = cartoes::nomeRedePeloCodigo(v.value(QStringLiteral("codigoRede")));
    // A HIPERCARD named in the receipt text wins over the network code, so the card code is looked
    // up under that name even when another network carried the sale.
    if (v.value(QStringLiteral("cartao029")) == QLatin1String("HIPERCARD") && c.nomeRede != QLatin1String("HIPERCARD"))
      c.nomeCartaoSistema = QStringLiteral("HIPERCARD");
    c.tipoTransacao = v.value(QStringLiteral("tipoTransacao"));
    c.numeroTransacaoNSU = v.value(QStringLiteral("numeroTransacaoNSU"));
    c.cAut = v.value(QStringLiteral("cAut"));
    c.numeroLoteTransacao = v.value(QStringLiteral("numeroLoteTransacao"));
    c.horaTransacao = v.value(QStringLiteral("horaTransacao"));
    c.finalizacao = v.value(QStringLiteral("finalizacao"));
    c.CNPJ = v.value(QStringLiteral("CNPJ"));
    c.tBand = v.value(QStringLiteral("tBand"));
    // The answer's instalment count wins over the caller's. "03" gives 3; a field that is present
    // but unreadable gives 1, not numParcelas; zero or less is raised to 1.
    int parcelas = v.contains(QStringLiteral("parcelas")) ? inteiroOu(v.value(QStringLiteral("parcelas")), 1) : numParcelas;
    if (parcelas <= 0) parcelas = 1;
    c.tpIntegra = 1;
    c.TipoPagamentoSistema = cartoes::tipoPagamentoCartao(c.tipoTransacao);
    // This name serves the code lookup just below and needs a value, so an unknown network code
    // falls back to the network's own name.
    if (c.nomeCartaoSistema.isEmpty()) c.nomeCartaoSistema = c.nomeRede;
    try {
      c.codigo = m_cadastro.codigoCartao(c.nomeCartaoSistema);
    } catch (const std::exception &) {
      // A failed lookup must not lose a card the module has already approved, so it is recorded
      // under code 7 instead.
      c.codigo = 7;
    }
    // From here on the name is the network's again; the system name was needed only to find the
    // code. The tband lookup below therefore works on the network name.
    c.nomeCartaoSistema = c.nomeRede;
    c.numeroParcelas = parcelas;
    c.taxaAdiministracao = m_cadastro.taxaAdministracao(c.codigo, c.TipoPagamentoSistema, parcelas);
    // An integrated payment's card group names the acquirer and the authorisation in every state: the
    // authority refuses tpIntegra 1 without them (392).
    if (c.CNPJ.isEmpty()) c.CNPJ = m_cadastro.cnpjCartao(c.codigo);
    if (c.tBand.isEmpty()) c.tBand = cartoes::tband(c.nomeCartaoSistema);
    if (c.cAut.isEmpty()) c.cAut = QStringLiteral("999999");
    c.prazoCadastro = m_cadastro.diasCadastro(c.codigo, inteiroOu(c.tipoTransacao, 0));
    // Type "12" generates its schedule with a count of 1 whatever the number of instalments: a
    // sale in 3 keeps numeroParcelas at 3 but passes 1 here.
    c.parcelas = cartoes::gerarParcelas(c, c.tipoTransacao == QLatin1String("12") ? 1 : parcelas, m_amb.agora().date());
    c.DescricaoTipoTransacao = cartoes::descricaoTipoTransacao(c.tipoTransacao, c.TipoPagamentoSistema);
    // On disk before it counts: a crash from here on leaves it for the login to undo.
    m_diario.registrar(pendenteDe(c));
    try {
      // Moving the answer away from its usual name also keeps desfazerCartoesNaoConfirmados from
      // finding it and treating it as an answer nobody recorded.
      c.nomeArquivoRetorno = guardarResposta(false);
    } catch (...) {
      // Takes the journal entry back out before the outer catch turns the failure into false,
      // since this card does not enter the payment.
      m_diario.riscar(c.identificacao);
      throw;
    }
  } catch (const std::exception &) {
    return false;
  }
  // Total and list change together, after the last step that is expected to fail, so the total
  // stays the sum of the cards.
  m_parte.valor += c.valor;
  m_parte.cartoes.append(c);
  return true;
}

// Files the answer under a numbered name and returns that path. An ordinary answer is simply
// renamed; a Banese answer is a single line of fixed columns and is rewritten as numbered fields
// like those of the other module, so it can be decoded the same way.
QString TPagamentoEmCartaoTEF::guardarResposta(bool banese) {
  const QString resp = m_troca.pastaResposta();
  // Starts at the number of cards and climbs past names already taken: with two cards it tries
  // Resposta.2, then Resposta.3. The check is needed because removing a card lowers the count
  // while its file may remain.
  int n = int(m_parte.cartoes.size());
  while (QFileInfo::exists(resp + QStringLiteral("Resposta.") + QString::number(n))) ++n;
  const QString nome = resp + QStringLiteral("Resposta.") + QString::number(n);
  if (!banese) {
    if (!QFile::rename(m_troca.resposta(), nome)) throw tef::ErroTEF(QStringLiteral("Não foi possível guardar %1.").arg(nome));
    return nome;
  }
  const QStringList origem = tef::lerLinhasTEF(pastaRespostaBanese() + QStringLiteral("resposta.txt"));
  const QString L = origem.value(0);
  // Four digits at offset 20 give the receipt's length in characters, and each receipt row has 40:
  // "0480" means 12 rows. Row k starts at offset 24 + 40 * k.
  const int c = L.mid(20, 4).toInt() / 40;
  auto linha = [](const char *campo, const QString &valor) {
    return QLatin1String(campo) + QStringLiteral("-000 = \"") + valor.leftJustified(48, QLatin1Char(' ')) +
           QLatin1Char('"');
  };
  QStringList l{linha("010", QStringLiteral("BANESECARD")), linha("028", QString::number(c))};
  for (int k = 0; k < c; ++k) {
    const QString texto = L.mid(24 + 40 * k, 40);
    if (texto.trimmed().isEmpty()) continue;
    // The label only tells which row this is; the value comes from fixed columns, the 12
    // characters from the row's offset 5. The instalments likewise are the row's last two
    // characters, at offset 38.
    if (texto.contains(QLatin1String("NSU:"))) l << linha("012", L.mid(29 + 40 * k, 12));
    if (texto.contains(QLatin1String("Quantidade de Parcelas:"))) l << linha("018", L.mid(62 + 40 * k, 2));
    if (texto.contains(QLatin1String("VENDA CREDITO PARCELADA"))) l << linha("011", QStringLiteral("12"));
    if (texto.contains(QLatin1String("VENDA CREDITO A VISTA"))) l << linha("011", QStringLiteral("10"));
    if (texto.contains(QLatin1String("VENDA DEBITO"))) l << linha("011", QStringLiteral("20"));
    // The eleventh row from the end is cut to 34 characters and gets the note's number appended.
    // With 12 rows that is k = 1; with fewer than 11 no row matches and the number is not printed.
    l << linha("029", k == c - 11 ? L.mid(24 + 40 * k, 34) + QLatin1Char(' ') + m_amb.numeroNotaFiscal : texto);
  }
  l << QStringLiteral("029-000 = ") << QStringLiteral("029-000 = ");
  // Doubles the whole list, so the kept file holds the fields and the receipt twice, one after the
  // other.
  l += QStringList(l);
  tef::gravarLinhasTEF(nome, l);
  // This second copy lies outside the module's Resp folder, so deleting resposta.txt there after
  // the sale leaves it in place.
  tef::gravarLinhasTEF(CaminhoNaUnidadeC(QStringLiteral("C:\\Bcard\\"), m_amb.unidadeC) + QStringLiteral("resposta.txt"), l);
  return nome;
}

// Marks the card confirmed and strikes it from the journal only after the module acknowledged.
// Without that, the card stays unconfirmed and journalled, so it can still be undone.
bool TPagamentoEmCartaoTEF::confirmarPagamento(TCartao &c) {
  QStringList l{tef::linhaTEF("000-000", QStringLiteral("CNF")), tef::linhaTEF("001-000", c.identificacao),
                tef::linhaTEF("002-000", c.documentoFiscalVinculado), tef::linhaTEF("010-000", c.nomeRede),
                tef::linhaTEF("012-000", c.numeroTransacaoNSU), tef::linhaTEF("027-000", c.finalizacao),
                tef::linhaTEF("999-999", QStringLiteral("0"))};
  m_troca.enviar(l, m_amb.cfg.pausaConfirmacaoMs);
  if (!m_troca.aguardarStatus(m_amb.cfg.checagensConfirmacao)) return false;
  c.confirmado = true;
  m_troca.apagarResposta();
  m_diario.riscar(c.identificacao);
  return true;
}

// Sends the NCN and strikes the journal entry once it is acknowledged. The message is composed
// beforehand and replaced if the module stays silent; the amount line appears only for a value
// above zero, which an answer that was never recorded does not have.
bool TPagamentoEmCartaoTEF::naoConfirmar(const TCartao &c, QString &mensagem) {
  mensagem = QStringLiteral("CANCELADA A TRANSAÇÃO\rDoc. Nº: ") + c.numeroTransacaoNSU + QStringLiteral("\rRede: ") + c.nomeRede;
  if (c.valor > Currency()) mensagem += QStringLiteral("\rValor R$ ") + c.valor.toString(2, false);
  const QStringList l =
      tef::requisicaoNaoConfirmacao(c.identificacao, c.nomeRede, c.numeroTransacaoNSU, c.finalizacao, c.tipoTransacao);
  m_troca.enviar(l);
  if (!m_troca.aguardarStatus(m_amb.cfg.checagensRequisicao)) {
    mensagem = QStringLiteral("Módulo TEF não está ativo!");
    return false;
  }
  m_diario.riscar(c.identificacao);
  return true;
}

void TPagamentoEmCartaoTEF::removerCartao(qsizetype i) {
  // The value is read before the removal, since afterwards index i would mean the next card or
  // none.
  m_parte.valor -= m_parte.cartoes.at(i).valor;
  m_parte.cartoes.removeAt(i);
}

bool TPagamentoEmCartaoTEF::cancelarCartao(const QString &identificador, QString &msgOp, QString &msgCli) {
  for (qsizetype i = 0; i < m_parte.cartoes.size(); ++i) {
    // This reference points into the list and dies with removerCartao, which is why each branch
    // that removes the card returns at once.
    TCartao &c = m_parte.cartoes[i];
    if (c.identificacao != identificador) continue;
    if (!c.confirmado) {
      if (!naoConfirmar(c, msgOp)) return false;
      removerCartao(i);
      return true;
    }
    QStringList l{tef::linhaTEF("000-000", QStringLiteral("CNC")), tef::linhaTEF("001-000", c.identificacao),
                  tef::linhaTEF("003-000", centavosTEF(c.valor)), tef::linhaTEF("010-000", c.nomeRede),
                  tef::linhaTEF("012-000", c.numeroTransacaoNSU),
                  tef::linhaTEF("022-000", c.dataTransacao.toString(QStringLiteral("ddMMyyyy"))),
                  tef::linhaTEF("023-000", c.horaTransacao), tef::linhaTEF("999-999", QStringLiteral("0"))};
    m_troca.enviar(l);
    if (!m_troca.aguardarStatus(m_amb.cfg.checagensRequisicao)) {
      msgOp = QStringLiteral("Módulo TEF não está ativo!");
      return false;
    }
    // The cancellation reuses the sale's identification, so its answer is recognised by the same
    // number. If the operator stops waiting, the card stays in the payment.
    const auto resposta = m_troca.aguardarResposta(c.identificacao, [this](const QStringList &o) { naoConfirmarResposta(o); });
    if (!resposta) return false;
    const tef::CamposLidos v = tef::decodificar(*resposta, tef::tabelaRespostaCancelamento());
    msgOp = v.value(QStringLiteral("mensagemOperador"));
    msgCli = v.value(QStringLiteral("mensagemCliente"));
    m_troca.apagarResposta();
    // Approval alone is not enough: the answer must also announce at least one receipt line,
    // otherwise the cancellation counts as failed and the card stays.
    if (tef::respostaRecusada(*resposta) || !tef::statusAprova(v.value(QStringLiteral("status"))) ||
        v.value(QStringLiteral("linhas")).toInt() <= 0)
      return false;
    c.finalizacaoCancelamento = v.value(QStringLiteral("finalizacaoCancelamento"));
    QStringList cnf{tef::linhaTEF("000-000", QStringLiteral("CNF")), tef::linhaTEF("001-000", c.identificacao),
                    tef::linhaTEF("010-000", c.nomeRede), tef::linhaTEF("027-000", c.finalizacaoCancelamento),
                    tef::linhaTEF("999-999", QStringLiteral("0"))};
    m_troca.enviar(cnf);
    if (!m_troca.aguardarStatus(m_amb.cfg.checagensConfirmacaoCancelamento)) {
      msgOp = QStringLiteral("O módulo TEF não confirmou o cancelamento; o cartão continua no pagamento.\r") + msgOp;
      return false;
    }
    m_troca.apagarResposta();
    removerCartao(i);
    return true;
  }
  return false;
}

bool TPagamentoEmCartaoTEF::confirmarCartoesDaVenda() {
  bool todos = true;
  for (TCartao &c : m_parte.cartoes) {
    // Banese cards are passed over because they are settled through their own files during
    // pagamentoAutorizadoBanese; they never carry the confirmed mark, so the network name has to
    // tell them apart.
    if (c.confirmado || c.identificacao.isEmpty() || c.nomeRede == QLatin1String("BANESECARD")) continue;
    try {
      if (!confirmarPagamento(c)) todos = false;
    } catch (const std::exception &) {
      // One failing card does not stop the loop; the remaining cards still get their confirmation
      // and the result just turns false.
      todos = false;
    }
  }
  return todos;
}

void TPagamentoEmCartaoTEF::desfazerCartoesNaoConfirmados() {
  // An approved answer left by a request given up is undone first.
  if (QFileInfo::exists(m_troca.resposta())) {
    try {
      const QStringList l = tef::lerLinhasTEF(m_troca.resposta());
      // Deleting comes before the undoing because it also clears a leftover status file, which
      // would otherwise be taken for the acknowledgement of the NCN. The lines are already in
      // memory.
      m_troca.apagarResposta();
      naoConfirmarResposta(l);
    } catch (const std::exception &) {
    }
  }
  // Runs backwards so that removing card i does not shift the cards still to be visited. A card
  // whose undoing is not acknowledged stays in the payment and in the journal.
  for (qsizetype i = m_parte.cartoes.size() - 1; i >= 0; --i) {
    const TCartao &c = m_parte.cartoes.at(i);
    if (c.confirmado || c.identificacao.isEmpty() || c.nomeRede == QLatin1String("BANESECARD")) continue;
    QString msg;
    try {
      if (naoConfirmar(c, msg)) removerCartao(i);
    } catch (const std::exception &) {
      // left in the journal for the next login
    }
  }
}

bool TPagamentoEmCartaoTEF::requisitarTEFBanese(Currency valor, QString &identificador) {
  const QString req = pastaRequisicaoBanese(), resp = pastaRespostaBanese();
  if (m_parte.cartoes.isEmpty()) {
    m_troca.limpar();
    apagarArquivosDaPasta(req);
    apagarArquivosDaPasta(resp);
  }
  // Every Banese sale gets this same identification, so it cannot tell two Banese cards apart.
  identificador = QStringLiteral("1111");
  // The amount goes as twelve digits of cents: 12.34 ends the line with "000000001234".
  tef::gravarLinhasTEF(req + QStringLiteral("pergunta.txt"),
                       {QStringLiteral("SP0001TTTTC") + centavosTEF(valor).rightJustified(12, QLatin1Char('0'))});
  banese::aguardarStatus(m_espera, m_amb.cfg, m_amb.cfg.checagensBanese, resp);
  // Deleting the file decides the result, so the wait's own return value is not needed and the
  // acknowledgement cannot be mistaken for that of a later request.
  if (QFile::remove(resp + QStringLiteral("status.txt"))) return true;
  // An unacknowledged request is withdrawn, so the module does not pick it up after the sale has
  // been reported as failed.
  QFile::remove(req + QStringLiteral("pergunta.txt"));
  return false;
}

bool TPagamentoEmCartaoTEF::chegouRespostaTEFBanese() { return banese::aguardarResposta(m_espera, m_amb.cfg, pastaRespostaBanese()); }

// Reads the answer line, and on approval files it, writes the follow-up request, clears the answer
// files and builds the card. The amount is the caller's, and type, NSU and instalments are read
// back from the filed copy.
bool TPagamentoEmCartaoTEF::pagamentoAutorizadoBanese(const QString &, QString &msgAoOperador, int numParcelas,
                                                      Currency valorCartao) {
  const QString resp = pastaRespostaBanese();
  TCartao c;
  c.dataTransacao = m_amb.agora();
  const QString L = tef::lerLinhasTEF(resp + QStringLiteral("resposta.txt")).value(0);
  const int pausa = m_amb.cfg.pausaBaneseMs;
  if (banese::codigoResposta(L) != QLatin1String("00")) {
    m_espera.esperar(pausa, QString());
    QFile::remove(resp + QStringLiteral("resposta.txt"));
    m_espera.esperar(pausa, QString());
    msgAoOperador = banese::textoResposta(L);
    return false;
  }
  // Must run before resposta.txt is deleted below, because the kept copy is made from that file.
  c.nomeArquivoRetorno = guardarResposta(true);
  tef::gravarLinhasTEF(pastaRequisicaoBanese() + QStringLiteral("pergunta.txt"), {QStringLiteral("CF0001TTTT00")});
  m_espera.esperar(pausa, QString());
  QFile::remove(resp + QStringLiteral("resposta.txt"));
  m_espera.esperar(pausa / 2, QString());
  QFile::remove(resp + QStringLiteral("status.txt"));
  c.identificacao = QStringLiteral("1111");
  c.tpIntegra = 1;
  c.documentoFiscalVinculado = m_amb.numeroNotaFiscal;
  c.valor = valorCartao;
  c.nomeRede = QStringLiteral("BANESECARD");
  // Type and NSU start with stand-by values that hold only if the receipt had no row giving the
  // real ones.
  c.tipoTransacao = QStringLiteral("12");
  c.numeroTransacaoNSU = QStringLiteral("12");
  c.horaTransacao = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
  int parcelas = numParcelas;
  static const QList<tef::CampoLido> kGuardado{
      {"011", -1, 3, tef::Tratamento::SemAspasSemBrancos, "tipo"},
      // the quote and the twelve digits of the NSU
      {"012", -1, 13, tef::Tratamento::SemAspasSemBrancos, "nsu"},
      {"018", -1, 3, tef::Tratamento::SemAspasSemBrancos, "parcelas"},
  };
  const tef::CamposLidos v = tef::decodificar(tef::lerLinhasTEF(c.nomeArquivoRetorno), kGuardado);
  if (v.contains(QStringLiteral("tipo"))) c.tipoTransacao = v.value(QStringLiteral("tipo"));
  if (v.contains(QStringLiteral("nsu"))) c.numeroTransacaoNSU = v.value(QStringLiteral("nsu"));
  // Without an instalment field the caller's count stands; an unreadable one gives 1.
  if (v.contains(QStringLiteral("parcelas"))) parcelas = inteiroOu(v.value(QStringLiteral("parcelas")), 1);
  if (parcelas <= 0) parcelas = 1;
  c.TipoPagamentoSistema = cartoes::tipoPagamentoCartao(c.tipoTransacao);
  c.nomeCartaoSistema = c.nomeRede;
  c.codigo = m_cadastro.codigoCartao(c.nomeRede);
  c.numeroParcelas = parcelas;
  c.taxaAdiministracao = m_cadastro.taxaAdministracao(c.codigo, c.TipoPagamentoSistema, parcelas);
  c.prazoCadastro = m_cadastro.diasCadastro(c.codigo, inteiroOu(c.tipoTransacao, 0));
  c.parcelas = cartoes::gerarParcelas(c, c.tipoTransacao == QLatin1String("12") ? 1 : parcelas, m_amb.agora().date());
  c.DescricaoTipoTransacao = cartoes::descricaoTipoTransacao(c.tipoTransacao, c.TipoPagamentoSistema);
  m_parte.valor += c.valor;
  m_parte.cartoes.append(c);
  return true;
}

// Takes the card out of the payment without any exchange with the module. Since Banese cards share
// one identification, amount and network name complete the match, and the first hit alone is
// removed. The result is true even when no card matched.
bool TPagamentoEmCartaoTEF::cancelamentoAutorizadoBanese(const QString &identificador, Currency valor) {
  for (qsizetype i = 0; i < m_parte.cartoes.size(); ++i) {
    const TCartao &c = m_parte.cartoes.at(i);
    if (c.identificacao == identificador && c.valor == valor && c.nomeRede == QLatin1String("BANESECARD")) {
      removerCartao(i);
      break;
    }
  }
  return true;
}
