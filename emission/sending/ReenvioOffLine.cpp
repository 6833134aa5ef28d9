/*
 * Sends NFC-e that still lack a protocol and writes the authority's answer into Lancto and
 * xml_emitidos. There are two ways in: a run over the pending rows, and a single note given by its
 * XML. Both put the XML in m_e.xmlNotaGerada, call TransmitirNFCeOffLine and then
 * SalvarProtocoloAutorizacao. Protocol, authorised XML and situation pass between those two
 * through m_e and m_situacao, not as return values, so the save has to follow the sending of the
 * same note before another one is sent.
 */
#include "emission/sending/ReenvioOffLine.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

#include "emission/sending/ArquivosEmissao.h"
#include "emission/sending/DesfechoEnvio.h"
#include "emission/state/ConfiguracaoEmissao.h"
#include "emission/state/EstadoEmissao.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageService.h"

namespace {
// One pending row, copied out of the query so that the reading is over before the sending starts
// to update the same table.
struct Pendente {
  QString lancamento, chave, arquivo;
  int cdPessoa = 0;
};
}  // namespace

// The automatic run sends only when exactly one note is pending; with two or more it tells the
// operator to use the menu command and sends nothing. The manual run sends every row found, oldest
// first, and is the only one that reports an empty list or the final outcome.
void ReenvioOffLine::ReenviarNFCeOffLine(bool manual) {
  const ArquivosEmissao arq(m_pasta, m_e.pastaDoMes());
  arq.criarPastasDoMes();
  QList<Pendente> pendentes;
  try {
    // A null nrCod_Sit is read as 0, because a null compared with <> 5 would drop the row. The
    // limit of 5 is enough for the automatic run, which only has to tell none, one, and two or
    // more apart.
    const auto d = m_c.dialect();
    db::Query q = m_c.query(
        QStringLiteral("SELECT cdPessoa, dsLancamento, arquivo, chaveacesso FROM xml_emitidos WHERE dsModelo = '65' "
                       "AND nrProtocolo IS NULL AND arquivo IS NOT NULL AND ") +
        d.coalesce(QStringLiteral("nrCod_Sit"), QStringLiteral("0")) + QStringLiteral(" <> 5 AND dtemissao >= ") +
        d.addDays(d.today(), QStringLiteral(":dias")) + QStringLiteral(" ORDER BY dtemissao") +
        (manual ? QString() : d.limit(5)));
    // The days are negative because they are added to today: -15 starts the search fifteen days
    // back.
    q.bind(QStringLiteral("dias"), manual ? -90 : -15).exec();
    while (q.next())
      pendentes.append({q.text(QStringLiteral("dsLancamento")), q.text(QStringLiteral("chaveacesso")),
                        q.text(QStringLiteral("arquivo")), q.integer(QStringLiteral("cdPessoa"))});
  } catch (const std::exception&) {
    ui::information(QStringLiteral("Ocorreu algum erro ao tentar selecionar as NFC-e offlines."), ui::captions::informacao());
    return;
  }
  if (pendentes.isEmpty()) {
    if (manual)
      ui::warning(QStringLiteral("Não foi encontrado nenhuma nota off-line na base de dados!"), ui::captions::aviso());
    return;
  }
  if (!manual && pendentes.size() >= 2) {
    ui::information(QStringLiteral("Existem NFC-e emitias em contingência off-line, caso a internet esteja on-line e o serviço "
                                   "da sefaz esteja funcionando, clique no botão [F9]Menu da tela principal e ao abrir o "
                                   "formulário, clique no botão Reenviar NFC-e off-line."),
                    ui::captions::informacao());
    return;
  }
  bool todas = true;
  for (const Pendente& p : pendentes) {
    // TransmitirNFCeOffLine takes the XML from the state, not from a parameter, so it has to be
    // set again for each row.
    m_e.xmlNotaGerada = p.arquivo;
    bool transmitida = false;
    // An exception counts as this note not sent, so that one bad note does not stop the ones after
    // it.
    try {
      transmitida = TransmitirNFCeOffLine(p.lancamento, p.chave);
    } catch (const std::exception&) {
      transmitida = false;
    }
    // A note accepted but not saved counts as failed. Its row still has no protocol, so a later
    // run picks it up again, and a duplicate answer is then settled by consultation.
    if (transmitida)
      transmitida = SalvarProtocoloAutorizacao(m_e.xmlAutorizadoNF, m_e.protocoloNF, true, p.cdPessoa, p.chave, p.lancamento);
    todas = todas && transmitida;
    if (transmitida) ArquivosEmissao::gravar(arq.log(p.chave), QStringLiteral(" \n"));
    // The pause is optional: calling an empty std::function would throw.
    if (esperar) esperar(100);
  }
  // Success is told only when every note went; the others stay pending.
  if (manual) {
    if (todas)
      ui::information(QStringLiteral("Método de envio de NFC-e finalizado com sucesso!"), ui::captions::informacao());
    else
      ui::warning(QStringLiteral("Método de envio de NFC-e finalizado; uma ou mais notas continuam pendentes e serão "
                                 "enviadas novamente."),
                  ui::captions::aviso());
  }
}

// The lancamento number comes from the XML's nNF, with leading zeros dropped and then padded to
// three digits: 000000007 becomes 007, and 1234 stays 1234. That text has to match dsLancamento,
// or the updates find no row.
bool ReenvioOffLine::carregarNFCeOffLine(const QString& xml, const QString& chave, int cdPessoa, const RegrasRecarga& regras,
                                         bool componenteNFe) {
  const ArquivosEmissao arq(m_pasta, m_e.pastaDoMes());
  static const QRegularExpression nNF(QStringLiteral("<nNF>([0-9]{1,9})</nNF>"));
  const QRegularExpressionMatch m = nNF.match(xml);
  const QString reconstruida = m.hasMatch() ? reconstruirNFCeOffLine(xml, chave, regras) : QString();
  // A missing nNF and a failed rebuild both end here, for either component. Past this point the
  // match is known to exist, so captured(1) holds one to nine digits.
  if (reconstruida.isEmpty()) {
    ui::error(QStringLiteral("Ocorreu um erro ao enviar a NFC-e off-line."), ui::captions::erro());
    return false;
  }
  // The row is found by the number as the sale saved it: at least three digits.
  const QString numero = QString::number(m.captured(1).toLongLong()).rightJustified(3, QLatin1Char('0'));
  if (componenteNFe) {
    m_e.xmlNotaGerada = xml;
  } else {
    // The rebuilt note replaces the stored one in the state and keeps the row's key, which
    // TransmitirNFCeOffLine compares again after loading it. When validation fails, the rebuilt
    // XML is left in the temporary file and nothing is sent.
    m_e.xmlNotaGerada = reconstruida;
    m_e.chaveAcessoNF = chave;
    if (!m_t.ValidarXML(m_e, nullptr)) {
      ArquivosEmissao::gravar(arq.xmlTemp(), reconstruida);
      return false;
    }
  }
  bool transmitida = false;
  try {
    transmitida = TransmitirNFCeOffLine(numero, chave);
  } catch (const std::exception&) {
    transmitida = false;
  }
  if (!transmitida || !SalvarProtocoloAutorizacao(m_e.xmlAutorizadoNF, m_e.protocoloNF, true, cdPessoa, chave, numero))
    return false;
  ArquivosEmissao::gravar(arq.log(chave), QStringLiteral(" \n"));
  return true;
}

// Loads the note from the state, sends it and leaves the result in m_e and m_situacao. The
// protocol, the flags and the situation are reset first, since a run over several notes shares one
// state. False leaves the row as it was, to be tried again.
bool ReenvioOffLine::TransmitirNFCeOffLine(const QString& lancamento, const QString& chave) {
  m_e.protocoloNF.clear();
  m_e.notaAutorizada = false;
  m_e.notaDenegada = false;
  m_situacao = 0;
  if (!m_t.carregarNota(m_e, m_e.xmlNotaGerada)) return false;
  if (!chave.isEmpty() && m_e.chaveAcessoNF != chave) return false;  // the row's key must be its note's
  const QString servico = servicoDoEnvio(UsoServico::Reenvio, true, m_cfg.modoEmissao, m_cfg.siglaAutorizador, m_uf);
  RespostaEnvio r = m_t.enviar(m_e, servico, true);
  // In both cases the authority may already hold this note, for instance from an earlier sending
  // whose answer was lost, so it is asked before the note is given up as failed.
  if (r.desfecho == Desfecho::Duplicada || r.desfecho == Desfecho::Incerta) {
    const RespostaConsulta c = m_t.consultar(m_e, servico);
    // Only this very note's protocol settles it; anything else leaves it pending.
    if (!c.respondeu || !c.digestConfere) return false;
    // The consultation's status replaces the outcome of the sending and goes through the same test
    // below. r.motivo is not replaced, so a message shown there still carries the text of the
    // sending.
    r.desfecho = desfechoDoStatus(c.cStat);
    r.protocolo = c.protocolo;
    r.xmlAutorizado = c.xmlAutorizado;
  }
  // Only a refusal or another key under the same number is shown to the operator; the other
  // failures leave the note pending without a message.
  if (r.desfecho != Desfecho::Autorizada && r.desfecho != Desfecho::Denegada) {
    if (r.desfecho == Desfecho::Recusada || r.desfecho == Desfecho::OutraChave)
      ui::information(QString(r.motivo).remove(QStringLiteral("chNFe:")) + QStringLiteral("\r\rNFC-e: ") + lancamento,
                      ui::captions::informacao());
    return false;
  }
  // A denied note is settled too: it gets situation 4, its protocol is stored, and notaAutorizada
  // is set along with notaDenegada. Code that must tell the two apart has to look at notaDenegada.
  m_e.notaDenegada = r.desfecho == Desfecho::Denegada;
  m_situacao = m_e.notaDenegada ? 4 : 0;
  m_e.protocoloNF = r.protocolo;
  m_e.xmlAutorizadoNF = r.xmlAutorizado;
  m_e.notaAutorizada = true;
  const ArquivosEmissao arq(m_pasta, m_e.pastaDoMes());
  // The file is written before the database is touched. An exception here reaches the caller's
  // catch, so the row stays without a protocol.
  ArquivosEmissao::gravarConferindo(arq.distribuicao(lancamento), m_e.xmlAutorizadoNF);
  return true;
}

// Both updates share one write transaction and the commit comes last, so the header and the
// issued-XML row do not end up disagreeing. m_situacao is not a parameter: it is the one left by
// the last TransmitirNFCeOffLine. A database error is returned as false, not thrown.
bool ReenvioOffLine::SalvarProtocoloAutorizacao(const QString& xmlAutorizado, const QString& protocolo, bool transmitido,
                                                int cdPessoa, const QString& chave, const QString& lancamento) {
  if (!transmitido) return false;
  try {
    db::Transaction t(m_c, db::Lock::Write);
    m_c.query(QStringLiteral("UPDATE Lancto SET NRCOD_SIT = :sit, NRPROTOCOLO = :prot, nrChvAcesso = :chave, "
                             "Dt_Efefiva_E_S = :data WHERE dsLancamento = :lanc AND cdPessoa = :pessoa AND dsStatus = 'E' "
                             "AND dsModelo = '65'"))
        .bind(QStringLiteral("sit"), m_situacao)
        .bind(QStringLiteral("prot"), protocolo)
        .bind(QStringLiteral("chave"), chave)
        .bind(QStringLiteral("data"), QDate::fromString(m_e.dataServidorTexto, QStringLiteral("dd/MM/yyyy")))
        .bind(QStringLiteral("lanc"), lancamento)
        .bind(QStringLiteral("pessoa"), cdPessoa)
        .exec();
    QString xml = xmlAutorizado;
    // Only this exact declaration is removed; one with other spacing or quotes would stay in the
    // text.
    xml.remove(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // Filling nrProtocolo is what takes the row out of the pending query. With no authorised XML
    // the arquivo column is left alone, so the stored note is not blanked. The :xml placeholder
    // and its bind depend on the same test and have to change together.
    db::Query q = m_c.query(QStringLiteral("UPDATE xml_emitidos SET nrProtocolo = :prot, nrCod_Sit = :sit") +
                            (xml.isEmpty() ? QString() : QStringLiteral(", arquivo = :xml")) +
                            QStringLiteral(" WHERE dsLancamento = :lanc AND cdPessoa = :pessoa AND dsStatus = 'E' AND "
                                           "dsModelo = '65'"));
    q.bind(QStringLiteral("prot"), protocolo).bind(QStringLiteral("sit"), m_situacao);
    if (!xml.isEmpty()) q.bind(QStringLiteral("xml"), xml);
    q.bind(QStringLiteral("lanc"), lancamento).bind(QStringLiteral("pessoa"), cdPessoa).exec();
    t.commit();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
