/*
 * Settles the notes an interrupted emission left in the journal, then voids the numbers waiting
 * for it. recuperar takes the pending rows in order and resolver picks the path by state: give the
 * number back, finish the save, or consult the authority and, if it never got the note, send the
 * same signed XML again. Acceptances pass through aceitar and concluir, refusals through
 * recusarNumero or resolverOutraChave. The collaborators come in m_a, the emission state is shared
 * by consultation and resend, and ResultadoRecuperacao gathers the notices and the blocks that
 * stop a series.
 */
#include "emission/sending/RecuperacaoEmissao.h"

#include <QRegularExpression>

#include "emission/saving/ComplementoDaNota.h"
#include "emission/sending/DesfechoEnvio.h"
#include "emission/state/EstadoEmissao.h"
#include "platform/db/Transaction.h"

// An empty text means the series is free, which is how recuperar tests it; several blocks come one
// to a line.
QString ResultadoRecuperacao::bloqueio(const QString& modelo, const QString& serie) const {
  QStringList t;
  for (const Bloqueio& b : bloqueios)
    if (b.modelo == modelo && b.serie == serie) t << b.texto;
  return t.join(QLatin1Char('\n'));
}

QString RecuperacaoEmissao::nomeDoModelo(const QString& modelo) {
  return modelo == QLatin1String("65") ? QStringLiteral("NFC-e") : QStringLiteral("NF-e");
}

// The lookarounds ask for a run of exactly 44 digits: a run of 45 gives no key rather than its
// first 44.
QString RecuperacaoEmissao::chaveDaDuplicidade(const QString& motivo) {
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(?<![0-9])([0-9]{44})(?![0-9])")).match(motivo);
  return m.hasMatch() ? m.captured(1) : QString();
}

ResultadoRecuperacao RecuperacaoEmissao::recuperar() {
  ResultadoRecuperacao r;
  for (const LinhaDiario& l : m_a.diario->pendentes()) {
    // A series already stopped keeps its later rows as they are: they are settled in order.
    if (!r.bloqueio(l.modelo, l.serie).isEmpty()) continue;
    // A failure in one row blocks its own series, and the loop goes on with the others.
    try {
      resolver(l, r);
    } catch (const std::exception& e) {
      bloquear(l, QString::fromUtf8(e.what()), r);
    }
  }
  // Comes after the rows because settling them can itself mark a number Inutilizar.
  if (m_a.inutilizar) inutilizarNumeros(r);
  return r;
}

void RecuperacaoEmissao::inutilizarNumeros(ResultadoRecuperacao& r) {
  for (const LinhaDiario& l : m_a.diario->aInutilizar()) {
    const QString nome = nomeDoModelo(l.modelo);
    QString motivo;
    // An empty answer means not voided, with the reason in motivo, and the row keeps its state;
    // any other text is stored with the mark.
    const QString feito = m_a.inutilizar(l, motivo);
    if (feito.isEmpty()) {
      // A gap waits: the authority takes the voiding later, and the series may go on meanwhile.
      r.avisos << QStringLiteral("A %1 %2 da série %3 precisa ser inutilizada na SEFAZ, que não a inutilizou agora (%4).")
                      .arg(nome, l.numero, l.serie, motivo);
      continue;
    }
    m_a.diario->marcar(l.id, EstadoDiario::Inutilizado, feito);
    r.avisos << QStringLiteral("%1 %2 da série %3 inutilizada na SEFAZ na recuperação (%4).").arg(nome, l.numero, l.serie, feito);
  }
}

// Adds to the result and leaves the journal alone, so the row keeps the state it had.
void RecuperacaoEmissao::bloquear(const LinhaDiario& l, const QString& porque, ResultadoRecuperacao& r) {
  r.bloqueios.push_back({l.modelo, l.serie,
                         QStringLiteral("A %1 %2 da série %3 ainda não foi resolvida (%4). A emissão desta série fica "
                                        "suspensa até ela ser resolvida.")
                             .arg(nomeDoModelo(l.modelo), l.numero, l.serie, porque)});
}

void RecuperacaoEmissao::resolver(LinhaDiario l, ResultadoRecuperacao& r) {
  switch (l.estado) {
    case EstadoDiario::Reservado:
      // Stopped before the note was signed and recorded: nothing of it left the machine.
      recusarNumero(l, QStringLiteral("interrompida antes do envio"));
      return;
    case EstadoDiario::Enviando: consultar(l, r); return;
    case EstadoDiario::Autorizado:
    case EstadoDiario::Denegado:
      // A note the authority holds under this number that the program never had: settled only once its
      // XML is restored here.
      if (l.xmlAssinado.isEmpty() && l.xmlAutorizado.isEmpty()) {
        if (semXml(l, r)) r.avisos << QStringLiteral("%1 %2 da chave %3 gravada pela restauração do seu XML.")
                                          .arg(nomeDoModelo(l.modelo), l.numero, l.chave);
        return;
      }
      [[fallthrough]];
    case EstadoDiario::Contingencia:
      // An off-line note has not been accepted by the authority yet, so it does not raise aceitas.
      if (l.estado != EstadoDiario::Contingencia) r.aceitas = true;
      r.avisos << concluir(l);
      return;
    case EstadoDiario::Gravado:
    case EstadoDiario::Rejeitado:
    case EstadoDiario::Inutilizar:
    case EstadoDiario::Inutilizado: return;
  }
}

void RecuperacaoEmissao::consultar(LinhaDiario l, ResultadoRecuperacao& r) {
  EstadoEmissao& e = *m_a.estado;
  const bool nfc = l.modelo == QLatin1String("65");
  // The note must be loaded first: the consultation and the resend both work on the emission state
  // it is put in.
  if (l.xmlAssinado.isEmpty() || !m_a.transmissor->carregarNota(e, l.xmlAssinado)) {
    bloquear(l, QStringLiteral("o XML assinado guardado não pôde ser lido"), r);
    return;
  }
  const QString servico = m_a.servico ? m_a.servico(nfc) : QString();
  const RespostaConsulta c = m_a.transmissor->consultar(e, servico);
  if (!c.respondeu) {
    bloquear(l, QStringLiteral("a SEFAZ não respondeu à consulta da chave %1").arg(l.chave), r);
    return;
  }
  const Desfecho d = desfechoDoStatus(c.cStat);
  // An authorised status with another digest fails here and ends in the block below, since the
  // authority then holds different content under this key.
  if ((d == Desfecho::Autorizada || d == Desfecho::Denegada) && c.digestConfere) {
    aceitar(l, d == Desfecho::Denegada, c.protocolo, c.xmlAutorizado, r);
    return;
  }
  // 217 is the one answer that lets the note go again; with any other, a resend could meet a note
  // already there.
  if (c.cStat != 217) {
    bloquear(l, QStringLiteral("a consulta da chave %1 respondeu %2 - %3").arg(l.chave).arg(c.cStat).arg(c.motivo), r);
    return;
  }
  // The authority never got it: the same signed note (same key) goes again.
  const RespostaEnvio envio = m_a.transmissor->enviar(e, servico, true);
  switch (envio.desfecho) {
    case Desfecho::Autorizada:
    case Desfecho::Denegada:
      aceitar(l, envio.desfecho == Desfecho::Denegada, envio.protocolo,
              envio.xmlAutorizado.isEmpty() ? envio.xmlAssinado : envio.xmlAutorizado, r);
      return;
    case Desfecho::Recusada:
      recusarNumero(l, QStringLiteral("%1 - %2").arg(envio.codigo).arg(envio.motivo));
      r.avisos << QStringLiteral("A %1 %2 foi rejeitada pela SEFAZ na recuperação (%3 - %4); o número será usado de novo.")
                      .arg(nomeDoModelo(l.modelo), l.numero).arg(envio.codigo).arg(envio.motivo);
      return;
    case Desfecho::OutraChave: r.avisos << resolverOutraChave(l, envio.motivo, r); return;
    // Duplicada, NaoEnviada and Incerta end here: the row is untouched and the series waits for
    // another recovery.
    default:
      bloquear(l, QStringLiteral("o reenvio respondeu %1 - %2").arg(envio.codigo).arg(envio.motivo), r);
      return;
  }
}

void RecuperacaoEmissao::aceitar(LinhaDiario l, bool denegada, const QString& protocolo, const QString& xmlAutorizado,
                                 ResultadoRecuperacao& r) {
  // Recorded before the save is finished: if the save then fails, the row is already Autorizado or
  // Denegado and resolver can go straight to concluir.
  m_a.diario->aceitar(l.id, denegada, l.chave, protocolo, xmlAutorizado);
  // The local copy follows the journal because concluir reads the state from it and hands it to
  // completar.
  l.estado = denegada ? EstadoDiario::Denegado : EstadoDiario::Autorizado;
  l.protocolo = protocolo;
  l.xmlAutorizado = xmlAutorizado;
  r.aceitas = true;
  r.avisos << concluir(l);
}

QString RecuperacaoEmissao::concluir(const LinhaDiario& l) {
  // The mark comes after completar returns, so an exception there leaves the row unsettled and
  // recuperar blocks the series.
  const Completado feito = m_a.registros->completar(l);
  m_a.diario->marcar(l.id, EstadoDiario::Gravado);
  const QString nome = nomeDoModelo(l.modelo);
  if (l.estado == EstadoDiario::Contingencia)
    return QStringLiteral("%1 %2 em contingência off-line gravada na recuperação; ela será transmitida com as demais.").arg(nome, l.numero);
  QString t = l.estado == EstadoDiario::Denegado
                  ? QStringLiteral("%1 %2 denegada pela SEFAZ e gravada na recuperação.").arg(nome, l.numero)
                  : QStringLiteral("%1 %2 autorizada e gravada na recuperação.").arg(nome, l.numero);
  // What the recovery could not rebuild of a sale whose receivables it wrote: the origins' links and the
  // rest (returns, credits, write-off, loyalty) are written when the row kept them.
  const bool origens = m_a.registros->origensGravadas();
  // Fase2 counts as no complement here, but no branch below matches it, so nothing is listed as
  // missing for it.
  const bool complemento = feito != Completado::Fase2 && complementoGravavel(l);
  QStringList vinculos;
  if (!origens) vinculos << QStringLiteral("pré-vendas, pedidos, comandas, cupons");
  if (!complemento) vinculos << QStringLiteral("devoluções, créditos");
  QStringList itens;
  // Rows kept before the goods' other writes were: their stock moved, those not.
  const bool estoque = feito == Completado::Estoque || feito == Completado::EstoqueEFinanceiro;
  if (estoque && !m_a.registros->compostosGravados())
    itens << QStringLiteral("os produtos compostos, o custo de compra e o veículo");
  if (!complemento) itens << QStringLiteral("a baixa automática de crédito");
  if (!vinculos.isEmpty()) itens << QStringLiteral("os vínculos (%1)").arg(vinculos.join(QStringLiteral(", ")));
  if (!complemento) itens << QStringLiteral("a fidelidade");
  // "a, b e c dela não foram gravados: confira-os." (one item: "não foi gravado: confira-o.")
  const auto faltam = [](QStringList l) {
    // Counted before takeLast shortens the list. The list must have an item: two callers put one
    // in front, the third tests isEmpty first.
    const bool um = l.size() == 1;
    const QString ultimo = l.takeLast();
    const QString lista = l.isEmpty() ? ultimo : l.join(QStringLiteral(", ")) + QStringLiteral(" e ") + ultimo;
    return lista + (um ? QStringLiteral(" dela não foi gravado: confira-o.") : QStringLiteral(" dela não foram gravados: confira-os."));
  };
  // Begins with "o " so that the Financeiro branch can cut two characters and open its sentence
  // with a capital O.
  const QString financeiro = QStringLiteral("o financeiro (parcelas, recibo, caixa, contas, cheques e cartões) desta venda");
  if (feito == Completado::Estoque)
    t += QStringLiteral(" O estoque desta venda foi baixado na recuperação; %1").arg(faltam(QStringList{QStringLiteral("o financeiro")} + itens));
  else if (feito == Completado::EstoqueEFinanceiro)
    t += itens.isEmpty() ? QStringLiteral(" O estoque e %1 foram gravados na recuperação.").arg(financeiro)
                         : QStringLiteral(" O estoque e %1 foram gravados na recuperação; %2").arg(financeiro, faltam(itens));
  else if (feito == Completado::Financeiro)
    t += QStringLiteral(" O %1 foi gravado na recuperação; %2").arg(financeiro.mid(2), faltam(QStringList{QStringLiteral("o estoque")} + itens));
  else if (feito == Completado::Fiscal)
    t += QStringLiteral(" O estoque e o financeiro desta venda não foram gravados: confira-os.");
  return t;
}

void RecuperacaoEmissao::recusarNumero(const LinhaDiario& l, const QString& motivo) {
  // Deleting the header, giving the number back and marking the row commit together, so that the
  // number and the journal agree.
  db::Transaction tx(*m_a.conexao, db::Lock::Write);
  if (l.estado != EstadoDiario::Reservado) m_a.registros->excluirCabecalho(l);
  // When the number cannot go back, the row becomes Inutilizar, a gap for inutilizarNumeros to
  // void.
  const bool devolvido = m_a.registros->devolverNumero(l);
  m_a.diario->marcar(l.id, devolvido ? EstadoDiario::Rejeitado : EstadoDiario::Inutilizar, motivo);
  tx.commit();
}

QString RecuperacaoEmissao::resolverOutraChave(const LinhaDiario& recusada, const QString& motivo, ResultadoRecuperacao& r) {
  const QString nome = nomeDoModelo(recusada.modelo);
  const QString chave = chaveDaDuplicidade(motivo);
  // The number is spent either way: the authority holds it under the other key.
  {
    db::Transaction tx(*m_a.conexao, db::Lock::Write);
    if (recusada.estado != EstadoDiario::Reservado) m_a.registros->excluirCabecalho(recusada);
    // Rejeitado without devolverNumero: the number is not given back, unlike in recusarNumero.
    m_a.diario->marcar(recusada.id, EstadoDiario::Rejeitado,
                       QStringLiteral("539: número da chave %1").arg(chave.isEmpty() ? QStringLiteral("?") : chave));
    // Committed before the authority is asked, so this write transaction is not held open during
    // the consultation and the refusal stands whatever it answers.
    tx.commit();
  }
  if (chave.isEmpty())
    return QStringLiteral("A %1 %2 já existe na SEFAZ com outra chave, que a resposta não informou.").arg(nome, recusada.numero);
  const bool nfc = recusada.modelo == QLatin1String("65");
  const RespostaConsulta c =
      m_a.transmissor->consultarChave(*m_a.estado, m_a.servico ? m_a.servico(nfc) : QString(), chave);
  // No answer counts as Incerta and leaves by the same return as an unconfirmed status, without
  // blocking the series.
  const Desfecho d = c.respondeu ? desfechoDoStatus(c.cStat) : Desfecho::Incerta;
  if (d != Desfecho::Autorizada && d != Desfecho::Denegada)
    return QStringLiteral("A %1 %2 já existe na SEFAZ com a chave %3, cuja consulta não confirmou a autorização.")
        .arg(nome, recusada.numero, chave);
  const QString gravada = QStringLiteral("A %1 %2 já está autorizada na SEFAZ com a chave %3 (protocolo %4) e gravada; "
                                         "esta venda será emitida com outro número.")
                              .arg(nome, recusada.numero, chave, c.protocolo);
  const QString naoGravada = QStringLiteral("A %1 %2 já está autorizada na SEFAZ com a chave %3 (protocolo %4), que não está "
                                            "gravada neste banco: restaure o XML dessa nota. Até lá a emissão desta série "
                                            "fica suspensa.")
                                 .arg(nome, recusada.numero, chave, c.protocolo);
  // The other key may belong to another row of this journal, perhaps with its XML, and then it can
  // be accepted from here.
  for (const LinhaDiario& l : m_a.diario->doNumero(recusada.modelo, recusada.serie, recusada.numero)) {
    if (l.chave != chave || l.id == recusada.id) continue;
    // Already settled in the journal; chaveGravada below then chooses the result.
    if (l.estado == EstadoDiario::Gravado) break;
    if (l.xmlAssinado.isEmpty() && l.xmlAutorizado.isEmpty()) return semXml(l, r) ? gravada : naoGravada;
    aceitar(l, d == Desfecho::Denegada, c.protocolo, l.xmlAutorizado.isEmpty() ? l.xmlAssinado : l.xmlAutorizado, r);
    return QStringLiteral("A %1 %2 já estava autorizada com a chave %3 (protocolo %4) e foi gravada.")
        .arg(nome, recusada.numero, chave, c.protocolo);
  }
  if (m_a.registros->chaveGravada(chave)) return gravada;
  // Held by the authority and unknown here: the journal keeps it, and it stops the series until its XML is restored.
  db::Transaction tx(*m_a.conexao, db::Lock::Write);
  // The refused row is closed, so the other note gets a row of its own under the same number,
  // accepted with no XML; resolver sends a row in that condition to semXml.
  const qint64 id = m_a.diario->reservar(recusada.modelo, recusada.serie, recusada.numero, recusada.tpAmb, recusada.modoEmissao);
  tx.commit();
  m_a.diario->aceitar(id, d == Desfecho::Denegada, chave, c.protocolo, QString());
  // Read back because semXml needs the key and protocol that aceitar has just been given.
  const std::optional<LinhaDiario> l = m_a.diario->linha(id);
  return l && semXml(*l, r) ? gravada : naoGravada;
}

// Decides by whether the key is stored in the database: if so the row becomes Gravado, otherwise
// the series is blocked and the row keeps waiting.
bool RecuperacaoEmissao::semXml(const LinhaDiario& l, ResultadoRecuperacao& r) {
  if (!m_a.registros->chaveGravada(l.chave)) {
    bloquear(l, QStringLiteral("a SEFAZ a tem autorizada com a chave %1, protocolo %2, que não está gravada neste banco; "
                               "restaure o XML dessa nota").arg(l.chave, l.protocolo), r);
    return false;
  }
  m_a.diario->marcar(l.id, EstadoDiario::Gravado, QStringLiteral("gravada pela restauração do XML"));
  return true;
}
