/*
 * Sends a correction letter to the authority through the back-end, keeps the answer as an XML file
 * and a database row, and prints it. A send journals the request first, then marks it accepted,
 * writes file and row, and produces the PDF and preview. Once the authority has accepted, a failed
 * write of the file, row or PDF only adds a message, because the letter already exists there. The
 * login's completion reuses the same path and insert, fed from a journal row instead of a live
 * answer.
 */
#include "documents/events/CartaCorrecao.h"

#include <QDir>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <stdexcept>

#include "platform/helpers/RotinasTexto.h"
#include "documents/events/CancelamentoNF.h"
#include "documents/events/TFrmRelCCe.h"
#include "nfe/model/NoXml.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/report/Saida.h"
#include "platform/ui/MessageService.h"

namespace {

using Q = QString;

// QSaveFile writes to a temporary file and replaces the target only on commit, so a short write
// returns false and leaves an earlier file as it was.
bool gravar(const QString& caminho, const QByteArray& dados) {
  if (!QDir().mkpath(QFileInfo(caminho).absolutePath())) return false;
  QSaveFile f(caminho);
  return f.open(QIODevice::WriteOnly) && f.write(dados) == dados.size() && f.commit();
}

}  // namespace

// The padded number is tried in both tables before the number as typed, and for each form the
// issued XML comes before the launch. Only rows with a protocol count; letter rows in xml_emitidos
// are excluded because they carry the note's key too. The form that matched is returned as the
// stored number.
std::optional<NotaDaCarta> ProcuraChave(db::Connection& c, const QString& numero, const QString& modelo) {
  const QString sqls[] = {
      Q("SELECT X.chaveacesso AS CHAVEACESSO, X.cdPessoa AS CDPESSOA, X.dsStatus AS DSSTATUS, P.nmPessoa FROM xml_emitidos X JOIN "
        "Pessoa P ON P.cdPessoa = X.cdPessoa WHERE X.dsLancamento = :n AND X.dsModelo = :m AND X.nrProtocolo IS NOT NULL AND "
        "X.nrProtocolo <> '' AND X.dsCartaCorrecao IS NULL"),
      Q("SELECT X.NRCHVACESSO AS CHAVEACESSO, X.cdPessoa AS CDPESSOA, X.dsStatus AS DSSTATUS, P.nmPessoa FROM Lancto X JOIN Pessoa "
        "P ON P.cdPessoa = X.cdPessoa WHERE X.dsLancamento = :n AND X.dsModelo = :m AND X.NRPROTOCOLO IS NOT NULL AND "
        "X.NRPROTOCOLO <> ''")};
  // The number as stored first ("1" is note "0000001"), then as typed.
  QStringList numeros{numeroDoModelo(modelo, numero)};
  if (numeros.first() != numero.trimmed()) numeros << numero.trimmed();
  for (const QString& n : numeros)
    for (const QString& sql : sqls) {
      db::Query q(c, sql);
      q.bind(Q("n"), n).bind(Q("m"), modelo).exec();
      if (!q.next()) continue;
      return NotaDaCarta{q.text(Q("CHAVEACESSO")).trimmed(), q.text(Q("DSSTATUS")), q.text(Q("nmPessoa")), q.integer(Q("CDPESSOA")), n};
    }
  return std::nullopt;
}

QString proximoNumeroCartaCorrecao(db::Connection& c) {
  // This filter must match what salvarCartaCorrecao inserts (valor 0, dsCartaCorrecao 'S'); if the
  // two drift apart, a number already used would be drawn again.
  db::Query q(c, Q("SELECT dsLancamento FROM xml_emitidos WHERE valor = 0 AND dsCartaCorrecao = 'S'") + c.dialect().forUpdate());
  q.exec();
  // The numbers are stored as text, so the greatest is found numerically; text that is no number
  // converts to 0 and has no effect. A greatest of 41 gives "0000000042", and no letters at all
  // give "0000000001".
  qint64 maior = 0;
  while (q.next()) maior = std::max(maior, q.text(Q("dsLancamento")).trimmed().toLongLong());
  return QString::number(maior + 1).rightJustified(10, QLatin1Char('0'));
}

QString salvarCartaCorrecao(db::Connection& c, const PedidoCartaCorrecao& p, const QString& protocolo, const QString& xml,
                            const QDate& dia, int tpEmis, qint64 diario) {
  try {
    // The write lock comes before the number is read and is held until the insert commits, so the
    // number drawn belongs to this row.
    db::Transaction tx(c, db::Lock::Write);
    const QString numero = proximoNumeroCartaCorrecao(c);
    c.query(Q("INSERT INTO xml_emitidos (dsLancamento, cdPessoa, dsStatus, dsModelo, dtemissao, chaveacesso, nrProtocolo, nrCod_Sit, "
              "valor, arquivo, tpEmissao, dsCartaCorrecao) VALUES (:n, :p, :s, '55', :d, :k, :prot, 0, 0, :xml, :tp, 'S')"))
        .bind(Q("n"), numero).bind(Q("p"), p.nota.cdPessoa).bind(Q("s"), p.nota.dsstatus)
        .bind(Q("d"), QDateTime(dia, QTime(0, 0))).bind(Q("k"), p.chave).bind(Q("prot"), protocolo).bind(Q("xml"), xml)
        .bind(Q("tp"), tpEmis).exec();
    // Closed in the same commit as the insert: closed earlier, a failed insert would lose the
    // letter for the login; closed later, a stop in between would record it twice.
    if (diario > 0) DiarioEventos(c, QString()).gravar(diario);
    tx.commit();
    return numero;
  } catch (const std::exception&) {
    // The cause is dropped here, so callers must test for an empty number.
    return {};
  }
}

std::vector<relatorio::Pagina> paginasCartaCorrecao(const AmbienteCartaCorrecao& a, const PedidoCartaCorrecao& p,
                                                    const QString& protocolo, const QString& dhRegistro) {
  TFrmRelCCe r(a.vLogoMarca, a.vLogoFormato, a.pastaPrograma);
  r.definir(Q("QrlChave"), p.chave);
  r.definir(Q("RLBarcode1"), p.chave);
  r.definir(Q("QRLNFE2"), Q("N° ") + p.numeroNota);
  if (a.cabecalhoEmpresa) {
    r.definir(Q("QrlbEMpresa"), RetiraAcento(a.razaoSocial));
    r.definir(Q("QrlbEndereco"), RetiraAcento(a.endereco) + Q(" , ") + RetiraAcento(a.numero) + Q(" , ") + a.cep);
    r.definir(Q("QrlbBairro"), RetiraAcento(a.bairro) + Q(" , ") + a.cidade + Q(" ") + a.uf);
    const QString d = ManterSomenteDigitos(a.fone);
    // The area code is the first two digits, the last four close the number and the rest goes
    // between: "11987654321" prints (11)98765-4321 and "1133334444" prints (11)3333-4444. Fewer
    // than ten digits print 0.
    r.definir(Q("QrlbTelefone"), Q("Tel ") + (d.size() >= 10 ? Q("(%1)%2-%3").arg(d.left(2), d.mid(2, d.size() - 6), d.right(4)) : Q("0")));
  }
  // Must follow the header block, since it replaces the company name set there.
  if (a.ambienteEmissao == 2) r.definir(Q("QrlbEMpresa"), Q("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"));
  r.definir(Q("rlSeq"), QString::number(p.sequencia));
  r.definir(Q("rlStat"), Q("135"));
  // Without a registration time from the authority, the request's own date and time is printed.
  r.definir(Q("rlData"), dhRegistro.isEmpty() ? p.dataHora : dhRegistro);
  r.definir(Q("rlProtocolo"), protocolo);
  r.definir(Q("rlMemo"), p.correcao);
  return r.preparar();
}

std::vector<relatorio::Pagina> paginasCartaCorrecaoDoXml(const AmbienteCartaCorrecao& a, const QString& xml,
                                                         const QString& numeroNota) {
  QString erro;
  const auto doc = TDocumentoXml::Ler(xml, erro);
  if (!doc) {
    // An empty text gets its own wording in place of the parser's message.
    if (xml.trimmed().isEmpty()) erro = Q("documento vazio");
    throw std::runtime_error(Q("XML da carta de correção da nota %1 ilegível: %2").arg(numeroNota, erro).toStdString());
  }
  const TNoXml raiz = doc->Raiz();
  // The root may be the event itself or a wrapper that holds it beside the authority's answer.
  const TNoXml evento = raiz.Nome() == QLatin1String("evento") ? raiz : raiz.Grupo(Q("evento"));
  const TNoXml ret = raiz.Grupo(Q("retEvento")).Grupo(Q("infEvento"));
  PedidoCartaCorrecao p;
  p.numeroNota = numeroNota;
  p.correcao = evento.Grupo(Q("infEvento")).Grupo(Q("detEvento")).Texto(Q("xCorrecao"));
  p.chave = ret.Texto(Q("chNFe"));
  p.sequencia = ret.Texto(Q("nSeqEvento")).toInt();
  const QString dh = ret.Texto(Q("dhRegEvento"));
  // Cut by position from the ISO time: "2024-03-15T10:20:30-03:00" becomes 15/03/2024. Only the
  // day is kept, and a missing time leaves the printed date empty.
  const QString dia = dh.isEmpty() ? QString() : dh.mid(8, 2) + Q("/") + dh.mid(5, 2) + Q("/") + dh.left(4);
  return paginasCartaCorrecao(a, p, ret.Texto(Q("nProt")), dia);
}

namespace {

// Shared by the send and the login's completion, so both look for the file in the same place. A
// day in March 2024 and note "0000123" give CC-e/03-2024/0000123.xml.
QString arquivoDaCarta(const QString& pastaPrograma, const QDate& dia, const QString& numeroNota) {
  return QDir(pastaPrograma).filePath(Q("Nota Fiscal Eletrônica/CC-e/") + dia.toString(Q("MM-yyyy")) + Q("/") +
                                      numeroParaArquivo(numeroNota) + Q(".xml"));
}

// "dd/MM/yyyy HH:mm:ss" of the authority's registration time.
QString dataDoRegistro(const QString& dh) {
  // The first 19 characters leave out the zone offset, so the authority's clock time is shown
  // unconverted: "2024-03-15T10:20:30-03:00" gives 15/03/2024 10:20:30. Text that does not parse
  // is returned unchanged.
  const QDateTime t = QDateTime::fromString(dh.left(19), Qt::ISODate);
  return t.isValid() ? t.toString(Q("dd/MM/yyyy HH:mm:ss")) : dh;
}

}  // namespace

int proximaSequenciaCartaCorrecao(BackendEventos* b, db::Connection& c, const QString& chave) {
  if (b) {
    try {
      const SituacaoNota s = b->consultar(ManterSomenteDigitos(chave));
      // An answer from the authority ends the search here; silence or an exception falls through
      // to the letters recorded locally.
      if (s.respondeu()) return s.ultimaSequencia(Q("110110")) + 1;
    } catch (const std::exception&) {
    }
  }
  int ultima = 0;
  try {
    db::Query q(c, Q("SELECT arquivo FROM xml_emitidos WHERE dsCartaCorrecao = 'S' AND chaveacesso = :k"));
    q.bind(Q("k"), chave.trimmed()).exec();
    // The sequence has no column of its own, so it is read from each stored XML. Letters 1 and 2
    // give 3, and none gives 1.
    const QRegularExpression seq(Q("<nSeqEvento>(\\d+)</nSeqEvento>"));
    while (q.next()) {
      const QRegularExpressionMatch m = seq.match(q.text(Q("arquivo")));
      if (m.hasMatch()) ultima = std::max(ultima, m.captured(1).toInt());
    }
  } catch (const std::exception&) {
  }
  return ultima + 1;
}

QString concluirCartaDoDiario(db::Connection& c, const LinhaEvento& l, const QString& pastaPrograma, const QDate& dia, int tpEmis) {
  PedidoCartaCorrecao p;
  p.numeroNota = l.lancamento;
  p.chave = l.chave;
  p.sequencia = l.sequencia;
  // These two values come from the data that enviarCartaCorrecao put in the journal; the names
  // must stay equal on both sides.
  p.nota.cdPessoa = l.dados.value(Q("cdPessoa")).toInt();
  p.nota.dsstatus = l.dados.value(Q("dsStatus")).toString();
  const QString arquivo = arquivoDaCarta(pastaPrograma, dia, p.numeroNota);
  // An existing file is kept, and a failed write does not stop the completion.
  if (!QFileInfo::exists(arquivo)) gravar(arquivo, l.xml.toUtf8());
  // Passing the journal id closes that row with the insert; on failure the exception tells the
  // caller that the row was not closed.
  if (salvarCartaCorrecao(c, p, l.protocolo, l.xml, dia, tpEmis, l.id).isEmpty())
    throw std::runtime_error("a carta de correção não pôde ser gravada no banco de dados");
  return Q("Carta de correção %1 da NF-e %2 registrada na SEFAZ (protocolo %3) e gravada na recuperação.")
      .arg(l.sequencia)
      .arg(p.numeroNota, l.protocolo);
}

bool enviarCartaCorrecao(const AmbienteCartaCorrecao& a, const PedidoCartaCorrecao& p) {
  BackendEventos* b = a.backend ? a.backend() : nullptr;
  if (!b) {
    ui::warning(Q("O envio à SEFAZ não está configurado nesta estação. Nada foi enviado."), ui::captions::atencao());
    return false;
  }
  const QDate dia = a.dataServidor ? a.dataServidor() : QDate::currentDate();
  // Accents go first, then the text is escaped for XML. The journal and the printed letter keep
  // the text as typed.
  const QString texto = EscaparTextoXML(RetiraAcento(p.correcao));
  const QString chave = ManterSomenteDigitos(p.chave);
  DiarioEventos diario(*a.conexao, a.estacao);
  qint64 id = 0;
  try {
    // Nothing may leave before this row exists, otherwise a stop after the send would leave no
    // trace of the request.
    id = diario.pedir(TipoEvento::CartaCorrecao, Q("55"), p.numeroNota, chave, p.sequencia,
                      QJsonObject{{Q("correcao"), p.correcao}, {Q("cdPessoa"), p.nota.cdPessoa}, {Q("dsStatus"), p.nota.dsstatus}});
  } catch (const db::DbError& e) {
    ui::error(Q("Não foi possível registrar o pedido da carta de correção: ") + e.databaseText() + Q("\n\nNada foi enviado à SEFAZ."),
              ui::captions::erro());
    return false;
  }
  RespostaEvento r;
  try {
    r = b->cartaCorrecao(chave, texto, p.indicadorAcentos, p.sequencia);
  } catch (const std::exception& e) {
    ui::showMessage(Q("Ocorreram erros ao enviar a Carta de Correção:\n") + QString::fromUtf8(e.what()), ui::captions::erro(),
                    ui::Icon::Error);
    // The journal row stays as asked, because an exception does not tell whether the authority
    // received the event.
    return false;
  }
  // A sequence registered before: the registered letter, read from the note's events, is the one recorded.
  bool jaRegistrada = false;
  if (r.cStat == 573) {
    try {
      const SituacaoNota s = b->consultar(chave);
      if (const EventoDaNota* e = s.evento(Q("110110"), p.sequencia)) {
        // Taking over the event's own status lets the check below treat it like a fresh answer. If
        // the look-up fails or the event is not found, 573 stands and the send ends as refused.
        r.cStat = e->cStat;
        r.protocolo = e->protocolo;
        r.dhRegistro = dataDoRegistro(e->dhRegistro);
        r.xml = e->xml;
        jaRegistrada = true;
      }
    } catch (const std::exception&) {
    }
  }
  if (r.cStat != 135 && r.cStat != 136) {
    try {
      // Only codes 1 to 999 are journalled as a refusal by the authority; any other value counts
      // as a failed call and leaves the row as asked.
      if (r.cStat > 0 && r.cStat < 1000) diario.recusar(id, Q("%1 - %2").arg(r.cStat).arg(r.mensagem));
    } catch (const db::DbError&) {
    }
    if (b->componenteFechado())
      ui::showMessage((r.cStat < 1000 ? Q("Carta de Correção eletrônica rejeitada pelo WS...") : Q("Falha na chamada do WS...")) +
                          Q("\r\r") + r.mensagem,
                      ui::captions::erro(), ui::Icon::Error);
    else
      ui::showMessage(Q("Ocorreu o seguinte erro ao enviar a carta de correção:\nCódigo:%1\nMotivo: %2").arg(r.cStat).arg(r.mensagem),
                      ui::captions::erro(), ui::Icon::Error);
    return false;
  }
  try {
    diario.aceitar(id, r.protocolo, r.xml);
  } catch (const db::DbError&) {
    // the row stays asked: the login finds the letter among the note's events
  }
  const QString arquivo = arquivoDaCarta(a.pastaPrograma, dia, p.numeroNota);
  // For a letter registered before, a file already there is kept; a fresh answer is written over
  // it.
  const bool gravado = (jaRegistrada && QFileInfo::exists(arquivo)) || gravar(arquivo, r.xml.toUtf8());
  const QString numero = salvarCartaCorrecao(*a.conexao, p, r.protocolo, r.xml, dia, a.tpEmis, id);
  QString aviso = r.mensagem + Q("\n\nNúmero do Protocolo de registro da CC-e: ") + r.protocolo +
                  Q("\n\nData e Hora de registro da CCe: ") + r.dhRegistro;
  if (!gravado) aviso += Q("\n\nNão foi possível gravar o XML em ") + arquivo + Q(".");
  if (numero.isEmpty())
    aviso += Q("\n\nA carta foi registrada na SEFAZ, mas não foi possível gravá-la no banco de dados.");
  ui::information(aviso, ui::captions::informacao());
  const auto paginas = paginasCartaCorrecao(a, p, r.protocolo, r.dhRegistro);
  const QString pdf = QDir(a.pastaPrograma).filePath(Q("Nota Fiscal Eletrônica/Reimpressão/%1/CC - %2.pdf")
                                                         .arg(p.nota.cdPessoa)
                                                         .arg(numeroParaArquivo(p.numeroNota)));
  // The PDF comes after file and row, so a failure here costs only the PDF and the preview still
  // opens.
  try {
    QDir().mkpath(QFileInfo(pdf).absolutePath());
    relatorio::salvarPdf(paginas, pdf, {Q("Carta de Correção Eletrônica"), {}, {}});
  } catch (const std::exception& e) {
    ui::warning(Q("Não foi possível gravar o PDF da carta de correção: ") + QString::fromUtf8(e.what()), ui::captions::atencao());
  }
  if (a.visualizar) a.visualizar(paginas);
  else relatorio::visualizar(paginas, {}, Q("Carta de Correção Eletrônica"));
  return true;
}
