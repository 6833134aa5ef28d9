/*
 * Cancels an issued fiscal document in two halves: the authority or the municipality accepts the
 * event, then one transaction undoes the sale in the database. The caller runs localizar, which
 * also leaves the consignment notes in m_consignacao, and hands the document it returned to
 * cancelar. For SEFAZ events the journal links the halves: the request is written before sending,
 * the acceptance after the answer, and the row is closed together with the undo. If the books
 * fail, a second confirmation or concluirCancelamentoDoDiario finishes from the accepted row.
 * Remittance files and e-mail wait for the commit.
 */
#include "documents/events/CancelamentoNF.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <stdexcept>

#include "documents/events/DesfazerCancelamento.h"
#include "documents/nfse/NFSeEmitidas.h"
#include "domain/neg/Auditoria.h"
#include "domain/neg/NEGQuelvar.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageService.h"

namespace {

using Q = QString;

// One known answer code with the text shown for it. aceito is the field with consequences: it
// becomes Evento::aceito, and without it a sent cancellation never reaches the database.
struct RespostaDoCancelamento {
  int codigo;
  bool fechado, componente;  // the paths it holds on
  const char* texto;         // %1 kind, %2 number, %3 the back-end's message
  bool aviso;                // caption "Aviso" (else "Atenção")
  bool aceito;
};

// 155 has one row per path because the wording differs. 108 and 109 hold on the closed path alone;
// on the NF-e component they fall to kOutra, which shows the back-end's own message.
const RespostaDoCancelamento kRespostas[] = {
    {135, true, true, "Cancelamento homologado com sucesso na SEFAZ.", true, true},
    {573, true, true, "Cancelamento já fora homologado anteriormente na SEFAZ.", false, true},
    {420, true, true, "Cancelamento já fora homologado anteriormente na SEFAZ.", false, true},
    {155, true, false,
     "Cancelamento de %1 número %2, fora do prazo aceito pela SEFAZ.(o cancelamento fora do prazo é passível de multa).", false,
     true},
    {155, false, true,
     "Cancelamento de %1 número %2, fora homologado fora do prazo aceito pela SEFAZ.(o cancelamento fora do prazo é passível "
     "de multa).",
     false, true},
    {108, true, false,
     "Cancelamento de %1 número %2, não foi homologado pela SEFAZ.(o serviço da Sefaz está paralizado nesse momento).", false,
     false},
    {109, true, false,
     "Cancelamento de %1 número %2, não foi homologado pela SEFAZ.(o serviço da Sefaz está paralizado nesse momento).", false,
     false},
};

// Used for a code with no row on the current path. Its codigo 0 is never compared, and aceito
// false makes an unknown answer stop the cancellation.
const RespostaDoCancelamento kOutra = {0, true, true, "Erro durante o Cancelamento\r\r%3", false, false};

// First row matching both code and path wins. resposta(155, false) passes over the closed row and
// returns the "fora homologado" one; resposta(108, false) finds nothing and returns kOutra. The
// reference points at a constant table, so it stays valid.
const RespostaDoCancelamento& resposta(int codigo, bool fechado) {
  for (const RespostaDoCancelamento& r : kRespostas)
    if (r.codigo == codigo && (fechado ? r.fechado : r.componente)) return r;
  return kOutra;
}

// The text ends in "dest. " because gravarCancelamento appends the person's code. A model other
// than the four tested is taken as NFS-e.
QString prefixoAuditoria(const QString& modelo) {
  if (modelo == QLatin1String("65")) return Q("Cancelamento de NFC-e, dest. ");
  if (modelo == QLatin1String("55")) return Q("Cancelamento de NF-e, dest. ");
  if (modelo == QLatin1String("2D")) return Q("Cancelamento de Cupom Fiscal, dest. ");
  if (modelo == QLatin1String("01")) return Q("Cancelamento de Nota Fiscal, dest. ");
  return Q("Cancelamento de NFS-e, dest. ");
}

// QSaveFile writes to a temporary file and replaces the target only at commit, so a short or
// failed write leaves an earlier XML as it was. The folder is created first, since opening does
// not create it.
bool gravar(const QString& caminho, const QByteArray& dados) {
  if (!QDir().mkpath(QFileInfo(caminho).absolutePath())) return false;
  QSaveFile f(caminho);
  return f.open(QIODevice::WriteOnly) && f.write(dados) == dados.size() && f.commit();
}

}  // namespace

// Drops everything but digits, so separators such as a slash cannot turn into folders: "12.345/1"
// gives "123451".
QString numeroParaArquivo(const QString& numero) { return QString(numero).remove(QRegularExpression(Q("\\D"))); }

// Tells whether a per-company switch is on: the list must hold the issuer's CNPJ, compared
// exactly, or the company's name, compared without regard to case. Blank entries are skipped;
// otherwise one would match a login whose CNPJ or name is empty.
bool CancelamentoNF::chave(const QStringList& chaves) const {
  for (const QString& k : chaves) {
    const QString t = k.trimmed();
    if (t.isEmpty()) continue;
    if (t == m_a.cnpjEmitente.trimmed() || t.toUpper() == m_a.empresa.trimmed().toUpper()) return true;
  }
  return false;
}

bool CancelamentoNF::fecharAposCancelar() const { return chave(m_a.chavesFecharAposCancelar); }

// Finds the document and refuses what cannot be cancelled. Each refusal shows its own message
// before returning nullopt, so the caller need not add one.
std::optional<DocumentoCancelavel> CancelamentoNF::localizar(int tipo, const QString& numero, const QString&) {
  // Cleared before any refusal can return, so notes of a previously located sale never reach the
  // next cancellation.
  m_consignacao.clear();
  const QString atencao = ui::captions::atencao();
  if (tipo < 0) return ui::warning(Q("Selecione o tipo da nota fiscal que você deseja cancelar!"), atencao), std::nullopt;
  if (numero.trimmed().isEmpty())
    return ui::warning(Q("Digite o número da nota fiscal que você deseja cancelar!"), atencao), std::nullopt;
  // The callback is optional; when it is not set the station counts as on-line.
  if (tipo == kNFCe && m_a.nfceOffLine && m_a.nfceOffLine())
    return ui::warning(Q("Não é permitido fazer o cancelamento de NFC-e, enquanto estiver em contingencia off-line."), atencao),
           std::nullopt;
  const bool consignacao = chave(m_a.chavesConsignacao);
  std::vector<DocumentoCancelavel> docs;
  try {
    docs = lerDocumentos(*m_a.conexao, tipo, numero.trimmed(), consignacao);
  } catch (const db::DbError& e) {
    return ui::error(Q("Não foi possível localizar o lançamento: ") + e.databaseText(), ui::captions::erro()), std::nullopt;
  }
  if (docs.empty()) return ui::warning(Q("Lançamento não encontrado!"), atencao), std::nullopt;
  // Only the first document found is used, even if the lookup returns more.
  DocumentoCancelavel& d = docs.front();
  if (d.cancelado == QLatin1String("S"))
    return ui::warning(Q("Este lançamento já fora cancelado anteriormente!"), atencao), std::nullopt;
  // Issued off-line and still without a protocol, the note has not been authorised yet, so there
  // is nothing at the authority to cancel.
  if (tipo == kNFCe && d.tpEmissao == 9 && d.protocolo.isEmpty())
    return ui::warning(Q("Não é permitido cancelar um lançamento em contingencia off-line. Você terá que transmitir essa "
                         "NFC-e para a SEFAZ, e em seguida fazer o cancelamento."),
                       atencao),
           std::nullopt;
  // This only informs the user about the linked returns; the lookup goes on and the document is
  // still returned.
  if (QStringList{Q("Q"), Q("K"), Q("G"), Q("H")}.contains(d.dsStatus)) {
    const QStringList vinculadas = devolucoesVinculadas(*m_a.conexao, d.numero);
    if (!vinculadas.isEmpty()) {
      QString lista;
      for (const QString& v : vinculadas) lista += v + Q(" | ");
      ui::warning(Q("As devoluções/garantias de nº (s) ") + lista +
                      Q("estarão liberados para uma nova nota fiscal. Ou poderão ser excluidos nesta mesma tela "
                        "individualmente por você!"),
                  atencao);
    }
  }
  // Kept in the object for cancelar, which must therefore run on the same instance that located
  // the document.
  if (consignacao) m_consignacao = notasMaeConsignacao(*m_a.conexao, d);
  // d is a reference into the local vector, so a plain return would copy the document; the move
  // takes it out instead.
  return std::move(d);
}

// Returns true only when the database holds the cancellation; a refusal by the user and a failure
// both give false. All questions and reads that may stop the work come before the request is sent,
// as an accepted event cannot be called back. progresso may be empty.
bool CancelamentoNF::cancelar(const DocumentoCancelavel& d, const QString& textoTipo, const QString& justificativa,
                              const std::function<void(const QString&)>& progresso) {
  // Depends on the numeric order of the kinds: those up to kNFSe need a justification and go
  // through solicitarCancelamento, the later ones go straight to the database.
  const bool eletronico = d.tipo <= kNFSe;
  // 14 characters are refused and 15 pass, which is the minimum the NF-e event layout accepts.
  if (eletronico && justificativa.size() < 15) {
    ui::showMessage(Q("A justificativa deve conter pelo menos 15 caracteres!"), ui::captions::atencao(), ui::Icon::Error);
    return false;
  }
  db::Connection& c = *m_a.conexao;
  Desfazimento u;
  // Negative means nothing is linked and no question is asked; 0 asks about a Pré-Venda and a
  // positive value about an O.S.
  int prevenda = -1;
  // A database error in these reads ends here, with nothing sent and nothing changed.
  try {
    if (d.tipo != kCupomECF && temParcelasQuitadas(c, d) &&
        !ui::confirm(Q("Este lançamento possui parcelas quitadas. Deseja cancelar mesmo assim?"), ui::captions::confirmacao(),
                     ui::Button::No))
      return false;
    u.valorCredito = TNEGQuelvar::getValorPagoCredito(c, d.numero, d.dsStatus, d.cdPessoa);
    prevenda = prevendaVinculada(c, d);
  } catch (const db::DbError& e) {
    ui::error(Q("Não foi possível ler o lançamento: ") + e.databaseText(), ui::captions::erro());
    return false;
  }
  // Asked before anything leaves: the journal keeps the answer for a login that completes the cancellation.
  if (prevenda >= 0)
    u.reaproveitarPrevenda =
        ui::confirm(prevenda <= 0 ? Q("Deseja reaproveitar a Pré-Venda vinculada (SIM), ou somente cancelar o lançamento (NÃO) ?")
                                  : Q("Deseja reaproveitar a O.S. vinculada (SIM), ou somente cancelar o lançamento (NÃO) ?"),
                    ui::captions::confirmacao());
  // Only the address is kept, so d must live until gravarCancelamento returns.
  u.doc = &d;
  u.justificativa = justificativa;
  u.livraria = m_a.livraria;
  u.liberarPrevenda = chave(m_a.chavesLiberarPrevenda);
  u.quantidadeConvertida = chave(m_a.chavesQuantidadeConvertida);
  u.consignacao = m_consignacao;
  u.agora = QDateTime::currentDateTime();
  const double valor = valorAuditoria(d);
  bool eventoAceito = false;
  qint64 diario = 0;
  if (eletronico) {
    // The choices a later completion cannot work out again. concluirCancelamentoDoDiario reads
    // these same keys, so a key renamed here must be renamed there too. The consignment notes are
    // stored only as a flag and are read again at that time.
    const QJsonObject dados{{Q("tipo"), d.tipo},
                            {Q("justificativa"), justificativa},
                            {Q("reaproveitarPrevenda"), u.reaproveitarPrevenda},
                            {Q("livraria"), u.livraria},
                            {Q("liberarPrevenda"), u.liberarPrevenda},
                            {Q("quantidadeConvertida"), u.quantidadeConvertida},
                            {Q("consignacao"), !m_consignacao.empty()},
                            {Q("operador"), m_a.cdOperadorCancelamento},
                            {Q("valor"), valor}};
    const std::optional<Evento> e = solicitarCancelamento(d, textoTipo, justificativa, dados);
    // No value means stop: the user declined, the event was refused, or it could not be sent or
    // recorded.
    if (!e) return false;
    // An Evento with aceito false still goes on: it stands for a cancellation in the database
    // only, with diario 0 and no protocol or XML.
    eventoAceito = e->aceito;
    diario = e->diario;
    u.protocoloCanc = e->protocolo;
    u.xmlCanc = e->xml;
    if (progresso) progresso(Q("Salvando o cancelamento no banco de dados. Aguarde..."));
  }
  // Read before the undo removes the instalments; offered only once it committed.
  const QStringList remessas = eventoAceito && d.tipo != kNFSe ? arquivosRemessa(d) : QStringList();
  try {
    gravarCancelamento(c, u, valor, m_a.cdOperadorCancelamento, diario);
  } catch (const std::exception&) {
    QString texto = Q("Não foi possível cancelar esta nota fiscal!");
    // The authority's side cannot be rolled back, so the text says it already holds. When the
    // acceptance was recorded in the journal, confirming again takes up that row in
    // solicitarCancelamento instead of sending a second event.
    if (eventoAceito)
      texto += (d.tipo == kNFSe ? Q("\n\nA prefeitura já cancelou esta NFS-e.") : Q("\n\nA SEFAZ já registrou o cancelamento desta nota.")) +
               Q(" Confirme o cancelamento outra vez para concluí-lo no banco de dados.");
    ui::showMessage(texto, ui::captions::atencao(), ui::Icon::Error);
    return false;
  }
  // Deleted only after the commit: a failed undo keeps the slips, and their files must then still
  // be there.
  excluirArquivosRemessa(remessas);
  if ((d.tipo == kNFCe || d.tipo == kNFe) && !d.email.isEmpty()) {
    if (progresso) progresso(Q("Enviando email. Aguarde mais um pouco..."));
    const QDate dia = m_a.dataServidor ? m_a.dataServidor() : QDate::currentDate();
    // The attachment is found by building the same path the copies were saved under. If no file is
    // there, enviarEmailCancelamento leaves without sending.
    enviarEmailCancelamento(d, arquivoDoCancelamento(m_a.pastaPrograma, dia, d.numero));
  }
  ui::information(d.modelo == QLatin1String("2D") ? Q("Cupom fiscal cancelado com sucesso!") : Q("Nota fiscal cancelada com sucesso!"),
                  ui::captions::aviso());
  return true;
}

// Puts the undo, the audit row and the closing of the journal row in one transaction, so the row
// cannot be closed while the sale still stands. An exception leaves before the commit and goes to
// the caller. diario 0 means there is no row to close, and u.doc must not be null.
void gravarCancelamento(db::Connection& c, const Desfazimento& u, double valorAuditoria, int operador, qint64 diario) {
  const DocumentoCancelavel& d = *u.doc;
  db::Transaction tx(c, db::Lock::Write);
  desfazerCancelamento(c, u);
  TAuditoria auditoria(c);
  // For model 55 and person 12 the text reads "Cancelamento de NF-e, dest. 12 " followed by at
  // most 100 characters of the justification.
  auditoria.registrar(prefixoAuditoria(d.modelo) + QString::number(d.cdPessoa) + Q(" ") + u.justificativa.left(100), d.numero,
                      QString(), valorAuditoria, operador, opcaoLog::cancelamento, true, false);
  if (diario > 0) DiarioEventos(c, QString()).gravar(diario);
  tx.commit();
}

// The value for the audit row: the printer's subtotal for models 2D and 01 when it reads as a
// number, the document's own value otherwise.
double CancelamentoNF::valorAuditoria(const DocumentoCancelavel& d) const {
  double valor = d.valor.toDouble();
  if (d.modelo == QLatin1String("2D") || d.modelo == QLatin1String("01")) {
    // Without a fiscal printer the subtotal is empty: the document's value stands for it.
    bool ok = false;
    // Without the callback ok stays false, so this 0 is never taken as the value.
    const double subtotal = m_a.subtotalECF ? m_a.subtotalECF().trimmed().toDouble(&ok) : 0;
    if (ok) valor = subtotal;
  }
  return valor;
}

namespace {

// The provider's path keys the issued-XML row by the sale's number and keeps the provider's NFS-e:
// its number is the one the municipality knows. The program's own path keys the row by that number.
QString numeroDaNFSe(const DocumentoCancelavel& d) {
  // An exception from the reader and an empty number both end in d.chave.
  try {
    const QString numero = lerNFSeEmitida(d.arquivo, LeitorNFSe::Nfse).numero.trimmed();
    if (!numero.isEmpty()) return numero;
  } catch (const std::exception&) {
  }
  return d.chave;
}

}  // namespace

// Three outcomes steer cancelar: nullopt stops everything, an accepted Evento goes on with its
// protocol and XML, and an empty Evento cancels in the database alone. For SEFAZ events no request
// leaves before its journal row exists.
std::optional<CancelamentoNF::Evento> CancelamentoNF::solicitarCancelamento(const DocumentoCancelavel& d,
                                                                           const QString& textoTipo, const QString& just,
                                                                           const QJsonObject& dados) {
  // This path writes no journal row, so the Evento carries diario 0 and gravarCancelamento has
  // none to close.
  if (d.tipo == kNFSe && m_a.cancelarNFSe) {
    CancelamentoNFSe r;
    if (!cancelarNFSeNaPrefeitura(m_a.cancelarNFSe, numeroDaNFSe(d), m_a.pastaPrograma,
                                  m_a.dataServidor ? m_a.dataServidor() : QDate::currentDate(), &r))
      return std::nullopt;
    // The municipality's answer is this cancellation's record, as an authority's event is.
    return Evento{true, r.protocolo, r.xmlResposta, 0, true};
  }
  if (d.tipo == kNFSe) {
    // Any answer but an explicit Yes stops, and No is the default button, because this would
    // cancel the note here and not at the municipality.
    if (ui::ask(Q("Este Web Service não possui método para cancelamento. Deseja excluir somente para o Vosk?"),
                ui::captions::aviso(), ui::Icon::Confirmation, {ui::Button::Yes, ui::Button::No},
                ui::Button::No) != ui::Button::Yes)
      return std::nullopt;
    return Evento{};
  }
  BackendEventos* b = m_a.backend ? m_a.backend() : nullptr;
  if (!b) {
    ui::warning(Q("O envio do cancelamento à SEFAZ não está configurado nesta estação. Nada foi cancelado."),
                ui::captions::atencao());
    return std::nullopt;
  }
  const QDate dia = m_a.dataServidor ? m_a.dataServidor() : QDate::currentDate();
  DiarioEventos diario(*m_a.conexao, m_a.estacao);
  // Writes the request to the journal and returns its row id, or 0 after showing the error. Every
  // caller treats 0 as a stop: an event sent without its row could not be recovered if the station
  // failed afterwards.
  const auto pedir = [&]() -> qint64 {
    try {
      return diario.pedir(TipoEvento::Cancelamento, d.modelo, d.numero, d.chave, 1, dados);
    } catch (const db::DbError& e) {
      ui::error(Q("Não foi possível registrar o pedido de cancelamento: ") + e.databaseText() + Q("\n\nNada foi enviado à SEFAZ."),
                ui::captions::erro());
      return 0;
    }
  };
  // Accepted by an earlier confirmation whose books then failed: completed from its row, nothing sent again.
  try {
    // An empty key is excluded, or two notes without a key would be taken for the same one. The
    // protocol and XML returned come from the accepted row.
    for (const LinhaEvento& l : diario.abertos())
      if (l.tipo == TipoEvento::Cancelamento && l.estado == EstadoEvento::Aceito && l.sequencia == 1 && !d.chave.isEmpty() &&
          l.chave == d.chave) {
        const qint64 id = pedir();  // the row takes this confirmation's choices
        if (id == 0) return std::nullopt;
        ui::warning(Q("Cancelamento já fora homologado anteriormente na SEFAZ."), ui::captions::atencao());
        return Evento{true, l.protocolo, l.xml, id, true};
      }
  } catch (const db::DbError&) {
    // unread: the authority is asked again and answers for the registered event
  }
  // A copy, because d is constant and the protocol may be filled in from the consultation below.
  DocumentoCancelavel doc = d;
  if (doc.protocolo.isEmpty() && !doc.chave.isEmpty()) {
    // Without a protocol the authority says what the note is before anything is undone.
    SituacaoNota s;
    try {
      s = b->consultar(doc.chave);
    } catch (const std::exception& e) {
      s.mensagem = QString::fromUtf8(e.what());
    }
    // A consultation that threw leaves cStat at 0, so an exception and a code outside 1 to 999 are
    // both handled here as no answer.
    if (!s.respondeu()) {
      ui::warning(Q("A SEFAZ não respondeu à consulta desta nota, que não tem protocolo de autorização. Nada foi "
                    "cancelado; tente outra vez.\r\r") + s.mensagem,
                  ui::captions::atencao());
      return std::nullopt;
    }
    // Already cancelled at the authority, so no event is sent. The row is still requested and
    // marked accepted, so that the books can be completed later if the undo fails now.
    if (s.cStat == 101 || s.cStat == 135 || s.cStat == 155 || !s.protocoloCancelamento.isEmpty()) {
      Evento e{true, s.protocoloCancelamento, s.xmlCancelamento, pedir(), true};
      if (e.diario == 0) return std::nullopt;
      try {
        diario.aceitar(e.diario, e.protocolo, e.xml);
      } catch (const db::DbError&) {
        // the row stays asked: the login consults the authority again
      }
      // The final false keeps a copy already on disk; only missing ones are written.
      if (!e.xml.isEmpty()) salvarCopiasCancelamento(m_a.pastaPrograma, dia, doc.numero, e.xml, false);
      return e;
    }
    if (s.cStat != 100 && s.cStat != 150) return Evento{};  // unknown or denied: the database only
    doc.protocolo = s.protocoloAutorizacao;
  }
  // A note with neither protocol nor key cannot be the subject of an event, so only the database
  // is changed and no journal row is made.
  if (doc.protocolo.isEmpty()) return Evento{};
  const qint64 id = pedir();
  if (id == 0) return std::nullopt;
  Evento e = enviarEventoCancelamento(doc, textoTipo, just);
  e.diario = id;
  try {
    // With no usable answer neither call is made: the event may have been registered all the same,
    // so the row must not be marked as refused.
    if (e.aceito) diario.aceitar(id, e.protocolo, e.xml);
    else if (e.respondeu) diario.recusar(id, Q("recusado pela SEFAZ"));
  } catch (const db::DbError&) {
    // the row stays asked: the login consults the authority again
  }
  if (!e.aceito) return std::nullopt;
  return e;
}

// Sends the event, shows the result and saves the XML copies. m_a.backend must be set and give a
// back-end, which solicitarCancelamento has checked. An exception returns the untouched Evento,
// neither accepted nor answered, so the journal row stays open.
CancelamentoNF::Evento CancelamentoNF::enviarEventoCancelamento(const DocumentoCancelavel& d, const QString& textoTipo,
                                                                 const QString& just) {
  BackendEventos* b = m_a.backend();
  Evento ev;
  RespostaEvento r;
  try {
    r = b->cancelar(d.tipo == kNFCe, d.chave, d.protocolo, just);
  } catch (const std::exception& e) {
    ui::warning(QString::fromUtf8(e.what()), ui::captions::aviso());
    return ev;
  }
  // Registered before (573, 420): the registered event is the authority's, read from the note's consultation;
  // the answer itself is no cancellation and is never stored.
  const bool jaRegistrado = r.cStat == 573 || r.cStat == 420;
  if (jaRegistrado) {
    SituacaoNota s;
    try {
      s = b->consultar(d.chave);
    } catch (const std::exception& e) {
      s.mensagem = QString::fromUtf8(e.what());
    }
    // Sequence 1 is the one pedir records for a cancellation. The fields are copied into r inside
    // this block because s, which holds the events, ends with it.
    const EventoDaNota* registrado = s.evento(Q("110111"), 1);
    if (!registrado) {
      ui::warning(Q("A SEFAZ respondeu %1 - %2, mas a consulta da nota não mostrou o cancelamento registrado. Nada foi "
                    "cancelado no banco de dados; tente outra vez.\r\r%3")
                      .arg(r.cStat)
                      .arg(r.mensagem, s.mensagem),
                  ui::captions::atencao());
      return ev;  // the row stays asked: the login consults the authority again
    }
    r.protocolo = registrado->protocolo;
    r.xml = registrado->xml;
  }
  // r.cStat is still 573 or 420 for an event found by consultation, so the user reads that it had
  // been approved earlier.
  const RespostaDoCancelamento& t = resposta(r.cStat, b->componenteFechado());
  // The back-end's message goes in last, so a "%1" or "%2" inside it is left as it came.
  const QString texto = QString::fromUtf8(t.texto).replace(Q("%1"), textoTipo).replace(Q("%2"), d.numero).replace(Q("%3"), r.mensagem);
  ui::showMessage(texto, t.aviso ? ui::captions::aviso() : ui::captions::atencao(),
                  t.aceito ? ui::Icon::Information : ui::Icon::Warning);
  ev.aceito = t.aceito;
  // Same range as SituacaoNota::respondeu. A code outside it is not taken as a refusal, which
  // keeps the journal row open.
  ev.respondeu = r.cStat > 0 && r.cStat < 1000;
  ev.protocolo = r.protocolo;
  ev.xml = r.xml;
  if (ev.aceito && !ev.xml.isEmpty()) {
    const QDate dia = m_a.dataServidor ? m_a.dataServidor() : QDate::currentDate();
    // A fresh acceptance overwrites the files; an event registered before keeps those already
    // there. A failed copy only warns, since the acceptance stands without it.
    const QStringList falhas = salvarCopiasCancelamento(m_a.pastaPrograma, dia, d.numero, ev.xml, !jaRegistrado);
    if (!falhas.isEmpty())
      ui::warning(Q("O cancelamento foi homologado, mas não foi possível gravar o XML em:\n") + falhas.join(QLatin1Char('\n')),
                  ui::captions::atencao());
  }
  return ev;
}

// The number "12.345" gives MM-yyyy/12345.xml under the cancellations folder. The month is that of
// the day passed in, so finding a copy again needs a day of the same month.
QString arquivoDoCancelamento(const QString& pastaPrograma, const QDate& dia, const QString& numero) {
  return QDir(pastaPrograma).filePath(Q("Nota Fiscal Eletrônica/Cancelamentos/") + dia.toString(Q("MM-yyyy")) + Q("/") +
                                      numeroParaArquivo(numero) + Q(".xml"));
}

// Writes the XML to both folders and returns the paths that failed. One failure does not stop the
// other copy, and a file kept because porCima is false does not count as a failure.
QStringList salvarCopiasCancelamento(const QString& pastaPrograma, const QDate& dia, const QString& numero, const QString& xml,
                                     bool porCima) {
  const QString cancelamentos = arquivoDoCancelamento(pastaPrograma, dia, numero);
  // Derived from the first path so that both copies share month folder and file name.
  const QString distribuicao = QString(cancelamentos).replace(Q("/Cancelamentos/"), Q("/Distribuição/"));
  QStringList falhas;
  for (const QString& f : {cancelamentos, distribuicao}) {
    if (!porCima && QFileInfo::exists(f)) continue;
    if (!gravar(f, xml.toUtf8())) falhas << f;
  }
  return falhas;
}

namespace {

// One nosso número as the instalment and the slip row keep it: the digits without their padding zeros;
// Banese's row drops the number's first digit.
bool mesmoNossoNumero(const QString& daParcela, const QString& doBoleto, const QString& banco) {
  const auto semZeros = [](QString t) {
    t = t.trimmed();
    while (t.startsWith(QLatin1Char('0'))) t.remove(0, 1);
    return t;
  };
  const QString b = semZeros(doBoleto);
  // A slip number that is blank or all zeros would equal any blank instalment number, so it
  // matches nothing.
  if (b.isEmpty()) return false;
  if (semZeros(daParcela) == b) return true;
  // For bank "047", instalment "900123" loses its first digit, then its zeros, and becomes "123",
  // which equals slip "0123".
  return semZeros(banco) == QLatin1String("47") && semZeros(daParcela.trimmed().mid(1)) == b;
}

}  // namespace

// The remittance files the slips charging the note's instalments wrote, inside the data folder's
// remittance folder, that still exist.
QStringList CancelamentoNF::arquivosRemessa(const DocumentoCancelavel& d) const {
  if (d.numero.trimmed().isEmpty()) return {};
  const QDir programa(QDir(m_a.pastaPrograma).absolutePath());
  // The closing slash matters for the prefix test below: without it a sibling folder such as
  // "Boletos/Remessa2" would pass.
  const QString pasta = QDir::cleanPath(programa.filePath(Q("Boletos/Remessa"))) + QLatin1Char('/');
  QStringList arquivos;
  try {
    QStringList numeros;
    db::Query p(*m_a.conexao, Q("SELECT dsBoleto FROM Parcela WHERE dsLancamento = :dsLancamento AND cdPessoa = :pessoa AND "
                                "dsBoleto IS NOT NULL AND dsBoleto <> ''"));
    p.bind(Q("dsLancamento"), d.numero.trimmed()).bind(Q("pessoa"), d.cdPessoa).exec();
    while (p.next()) numeros << p.text(Q("dsBoleto"));
    p.finish();
    if (numeros.isEmpty()) return {};
    db::Query b(*m_a.conexao, Q("SELECT NUMBOLETO, cdBanco, dsArquivoRemessa FROM boleto WHERE CDPESSOA = :pessoa AND "
                                "dsArquivoRemessa IS NOT NULL AND dsRemessaPendente IS NULL ORDER BY CDBOLETO"));
    b.bind(Q("pessoa"), d.cdPessoa).exec();
    while (b.next()) {
      const QString numero = b.text(Q("NUMBOLETO")), banco = b.text(Q("cdBanco"));
      // The query goes by person, so slips of that person's other sales come too; only those
      // matching one of this note's instalments are kept.
      if (std::none_of(numeros.cbegin(), numeros.cend(), [&](const QString& n) { return mesmoNossoNumero(n, numero, banco); }))
        continue;
      // A stored place is outside text: only a file of the remittance folder is offered.
      const QString arquivo = QDir::cleanPath(programa.absoluteFilePath(b.text(Q("dsArquivoRemessa")).trimmed()));
      // cleanPath has already resolved any "..", so "Boletos/Remessa/../x.rem" has become
      // "Boletos/x.rem" and fails the prefix test. Several slips can share one remittance file,
      // which is listed once.
      if (arquivo.startsWith(pasta) && QFileInfo(arquivo).isFile() && !arquivos.contains(arquivo)) arquivos << arquivo;
    }
  } catch (const std::exception&) {
    return {};  // a database without bank slips
  }
  return arquivos;
}

// Runs after the cancellation is committed, so declining or failing changes nothing in it. Every
// file is tried, and those that could not be removed are named together.
void CancelamentoNF::excluirArquivosRemessa(const QStringList& arquivos) {
  if (arquivos.isEmpty()) return;
  const QString texto = Q("Existe(m) %1 arquivo(s) de remessa de boleto(s) relacionado(s) a este lançamento.\n\nLista dos "
                          "arquivos: \n%2\nDeseja EXCLUIR esse(s) arquivo(s) também?")
                            .arg(arquivos.size())
                            .arg(arquivos.join(QLatin1Char('\n')));
  if (!ui::confirm(texto, ui::captions::confirmacao())) return;
  QStringList falhas;
  for (const QString& a : arquivos)
    if (!QFile::remove(a)) falhas << a;
  if (falhas.isEmpty()) ui::information(Q("Arquivo(s) excluído(s) com sucesso!"), ui::captions::informacao());
  else ui::error(Q("Erro ao excluir arquivos de remessa. Motivo: não foi possível excluir ") + falhas.join(Q(", ")), ui::captions::erro());
}

// Leaves silently without a sender function, a sender address or the XML file. Nothing is returned
// because the cancellation is already complete.
void CancelamentoNF::enviarEmailCancelamento(const DocumentoCancelavel& d, const QString& arquivo) {
  if (!m_a.enviarEmail || m_a.remetenteEmail.isEmpty() || !QFileInfo::exists(arquivo)) return;
  try {
    MensagemEmail m;
    m.remetente = m_a.remetenteEmail;
    m.nomeRemetente = m_a.razaoSocial;
    // In homologation the message goes to the test address when one is set, not to the customer.
    m.destinatario = m_a.ambienteEmissao == 2 && !m_a.destinatarioTeste.isEmpty() ? m_a.destinatarioTeste : d.email.trimmed();
    // The copy address is used only if it has an "@" that is not its first character.
    if (!m_a.copiaEmail.trimmed().isEmpty() && m_a.copiaEmail.contains(QLatin1Char('@')) &&
        !m_a.copiaEmail.trimmed().startsWith(QLatin1Char('@')))
      m.copias << m_a.copiaEmail.trimmed();
    m.assunto = Q("Envio de XML de cancelamento de NF-e");
    // The protocol in these lines is the one d was located with; the cancellation's own is in the
    // attached XML.
    m.linhas = {Q("Esta mensagem refere-se ao cancelamento da Nota Fiscal Eletronica Nacional de serie 01, numero ") + d.numero +
                    Q(" emitida para:"),
                Q(" "), QString::number(d.cdPessoa) + Q(" | ") + d.nmPessoa, Q(" "), Q(" "), m_a.linhaPortal, Q(" "),
                Q("Chave de acesso: ") + d.chave, Q("Protocolo: ") + d.protocolo, Q(" "), Q(" "), m_a.linhaFabricante,
                m_a.razaoSocial,
                m_a.endereco + Q(", ") + m_a.numero + Q(" ") + m_a.bairro + Q(", ") + m_a.cidade + Q("-") + m_a.uf, m_a.fone,
                Q("email: ") + m_a.emailEmitente + Q("   ") + m_a.homePage, Q(" "), Q(" "),
                Q("E-mail enviado automaticamente, favor nao responder. ")};
    AnexoEmail anexo;
    // The attachment is named by the access key's digits, while the file on disk is named by the
    // note's number.
    anexo.nome = numeroParaArquivo(d.chave) + Q(".xml");
    anexo.caminho = arquivo;
    m.anexos << anexo;
    m_a.enviarEmail(m);
  } catch (const std::exception&) {
    // the cancellation stands without its e-mail
  }
}

// Finishes in the database a cancellation the authority accepted earlier, from its journal row,
// and returns the text to report. It sends nothing and asks nothing. It does not test l.estado, so
// the caller must pass only accepted rows, and exceptions go to the caller with the row still
// open.
QString concluirCancelamentoDoDiario(db::Connection& c, const LinhaEvento& l, const QString& pastaPrograma, const QDate& dia) {
  const int tipo = l.dados.value(Q("tipo")).toInt();
  const bool consignacao = l.dados.value(Q("consignacao")).toBool();
  // Two names are enough: solicitarCancelamento returns for an NFS-e before it reaches the
  // journal.
  const QString nome = tipo == kNFCe ? Q("NFC-e") : Q("NF-e");
  const QString protocolo = l.protocolo.isEmpty() ? QString() : Q(" (protocolo %1)").arg(l.protocolo);
  if (!l.xml.isEmpty()) salvarCopiasCancelamento(pastaPrograma, dia, l.lancamento, l.xml, false);
  std::vector<DocumentoCancelavel> docs = lerDocumentos(c, tipo, l.lancamento, consignacao);
  // The number may bring back more than one document; the access key picks the one the event was
  // for.
  auto d = std::find_if(docs.begin(), docs.end(), [&l](const DocumentoCancelavel& x) { return x.chave == l.chave; });
  // Nothing is left to undo, and running the undo on a cancelled note would reverse it twice, so
  // only the journal row is closed.
  if (d == docs.end() || d->cancelado == QLatin1String("S")) {
    db::Transaction tx(c, db::Lock::Write);
    DiarioEventos(c, QString()).gravar(l.id);
    tx.commit();
    return Q("%1 %2 cancelada na SEFAZ%3; ela já estava cancelada no banco de dados.").arg(nome, l.lancamento, protocolo);
  }
  Desfazimento u;
  // Points into docs, which must stay unchanged until gravarCancelamento returns.
  u.doc = &*d;
  u.justificativa = l.dados.value(Q("justificativa")).toString();
  u.protocoloCanc = l.protocolo;
  u.xmlCanc = l.xml;
  // The answer the user gave before the event was sent, since nobody is asked during recovery.
  u.reaproveitarPrevenda = l.dados.value(Q("reaproveitarPrevenda")).toBool();
  u.livraria = l.dados.value(Q("livraria")).toBool();
  u.liberarPrevenda = l.dados.value(Q("liberarPrevenda")).toBool();
  u.quantidadeConvertida = l.dados.value(Q("quantidadeConvertida")).toBool();
  // The paid credit is not in the journal; like the consignment notes, it is read from the
  // database as it stands now.
  u.valorCredito = TNEGQuelvar::getValorPagoCredito(c, d->numero, d->dsStatus, d->cdPessoa);
  if (consignacao) u.consignacao = notasMaeConsignacao(c, *d);
  u.agora = QDateTime::currentDateTime();
  // Value and operator come from the request, so the audit row names whoever confirmed the
  // cancellation and not the login completing it.
  gravarCancelamento(c, u, l.dados.value(Q("valor")).toDouble(), l.dados.value(Q("operador")).toInt(), l.id);
  return Q("%1 %2 cancelada na SEFAZ%3 e cancelada no banco de dados na recuperação (estoque, caixa e parcelas desfeitos).")
      .arg(nome, l.lancamento, protocolo);
}
