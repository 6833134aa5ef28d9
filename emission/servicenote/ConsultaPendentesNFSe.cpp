/*
 * Settles service notes whose outcome was still unknown after sending. A waiting note is a pair of
 * files named by its RPS number, a .txt record and an .xml, and both public calls hand their
 * folder to one shared loop together with a function that asks about a single note. For a settled
 * note that function writes the answer files if it was issued, commits the database change and
 * leaves the operator's text in m_mensagem; the loop then deletes the pair and shows the text. An
 * exception on the way leaves the pair in place, so a later call asks about the same note again.
 */
#include "emission/servicenote/ConsultaPendentesNFSe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

#include "emission/servicenote/EnvioServico.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/nfseutil/NFSeUtil.h"
#include "platform/nfseutil/RespostaNFSe.h"
#include "platform/ui/MessageService.h"

namespace {

// A missing or unreadable file gives an empty text, so callers cannot tell it from an empty file.
QString lerTexto(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// "Chave=valor" lines of the pending note's record.
QString valor(const QString& registro, const QString& chave) {
  // Splitting on runs of CR and LF accepts either line ending and skips blank lines. The key must
  // be followed directly by the equals sign and the first match wins; a later equals sign belongs
  // to the value, so "Protocolo=AB=1" gives "AB=1".
  for (const QString& linha : registro.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
    if (linha.startsWith(chave + QLatin1Char('='))) return linha.mid(chave.size() + 1).trimmed();
  // A key that is absent reads the same as one with an empty value; consultarNota relies on this
  // to recognise a batch without a protocol.
  return {};
}

// The three values go into one arg call, which replaces the markers in a single pass, so a percent
// sign inside a value is not taken for a marker.
QString mensagemEmitida(const QString& numero, const QString& nfse, const QString& codigo) {
  return QStringLiteral("A NFS-e pendente do RPS número %1 foi emitida pelo município: NFS-e número %2, código de "
                        "verificação %3.")
      .arg(numero, nfse, codigo);
}

}  // namespace

ConsultaPendentesNFSe::ConsultaPendentesNFSe(db::Connection& conexao, QString pastaDoPrograma, ConfiguracaoServico cfg,
                                             std::function<std::unique_ptr<NFSe_Util_Interface>()> componente)
    : m_c(conexao), m_pasta(std::move(pastaDoPrograma)), m_cfg(std::move(cfg)), m_componente(std::move(componente)) {
  // Without a factory from the caller, the component comes from nfseutil. Only the factory is set
  // here; nothing is created until a note needs it.
  if (!m_componente) m_componente = [] { return nfseutil::CoUtil::Create(); };
}

ConsultaPendentesNFSe::~ConsultaPendentesNFSe() = default;

ResultadoPendentesNFSe ConsultaPendentesNFSe::consultar() {
  // Created at the first valid pending note and reused for the rest, so an empty folder costs no
  // component. A failed creation throws inside the loop's try block: that note stays pending and
  // the next one tries the creation again.
  std::unique_ptr<NFSe_Util_Interface> util;
  return consultarPasta(pastaPendentesNFSe(m_pasta), [&](const QString& numero) {
    if (!util) util = m_componente();
    if (!util) throw std::runtime_error("componente de NFS-e não criado");
    return consultarNota(*util, numero);
  });
}

ResultadoPendentesNFSe ConsultaPendentesNFSe::consultarProvedor(IComponenteNFSe& componente) {
  // Records in this folder are read for Rps, Serie and Mes, while those of the other path are read
  // for Protocolo, VendaGravada and Mes, so the two folders cannot be swapped.
  return consultarPasta(pastaPendentesProvedor(m_pasta),
                        [&](const QString& numero) { return consultarRpsProvedor(componente, numero); });
}

// Runs one consultation per record and sorts the numbers by outcome. The list of files is taken
// before the loop starts, so deleting settled pairs does not disturb it. Sub-folders are not
// entered, which keeps the provider's notes, stored below the other folder, out of the first path.
ResultadoPendentesNFSe ConsultaPendentesNFSe::consultarPasta(const QString& caminho,
                                                             const std::function<Fim(const QString&)>& consultarUma) {
  ResultadoPendentesNFSe r;
  const QDir pasta(caminho);
  // Sorted by name as text, not by value: 10.txt comes before 9.txt.
  const QStringList registros = pasta.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
  for (const QString& arquivo : registros) {
    const QString numero = QFileInfo(arquivo).completeBaseName();
    // Only files the job wrote: the note's number in digits.
    if (!QRegularExpression(QStringLiteral("^\\d{1,15}$")).match(numero).hasMatch()) continue;
    // Starts as pending so that an exception from the consultation counts as no answer.
    Fim fim = Fim::Pendente;
    try {
      fim = consultarUma(numero);
    } catch (const std::exception& e) {
      // The note stays pending: the next consultation tries again.
      m_mensagem = QString::fromUtf8(e.what());
    }
    // A pending note keeps its files and shows no message.
    if (fim == Fim::Pendente) {
      r.pendentes << numero;
      continue;
    }
    // The pair goes only after the consultation has returned a final outcome, when its database
    // change is already committed. Deleting earlier would lose the protocol if the saving failed.
    QFile::remove(pasta.filePath(numero + QStringLiteral(".xml")));
    QFile::remove(pasta.filePath(arquivo));
    (fim == Fim::Emitida ? r.emitidas : r.recusadas) << numero;
    if (fim == Fim::Emitida) ui::information(m_mensagem, ui::captions::informacao());
    else ui::warning(m_mensagem, ui::captions::aviso());
  }
  return r;
}

// The NFS-e component's pending RPS, asked for by number and series; the answer completes the sale as
// the issued path saves it (the RPS number as key, the verification code as protocol).
ConsultaPendentesNFSe::Fim ConsultaPendentesNFSe::consultarRpsProvedor(IComponenteNFSe& componente, const QString& numero) {
  const QDir pasta(pastaPendentesProvedor(m_pasta));
  const QString registro = lerTexto(pasta.filePath(numero + QStringLiteral(".txt")));
  const EnvioNFSe e = componente.ConsultarRps(lerTexto(pasta.filePath(numero + QStringLiteral(".xml"))),
                                              valor(registro, QStringLiteral("Rps")), valor(registro, QStringLiteral("Serie")));
  // Any result but an issued one keeps the note waiting, so this path never reports a refusal and
  // never removes or marks a sale.
  if (e.resultado != ResultadoEnvioNFSe::Emitido) return Fim::Pendente;
  const QString mes = valor(registro, QStringLiteral("Mes"));
  // The same answer is stored under both month folders, before the database is touched: a failed
  // write throws, and the note remains pending with its header unchanged.
  for (const char* pastaMes : {"Lote", "RPS"})
    gravarArquivoServico(QDir(m_pasta).filePath(QStringLiteral("Nota Fiscal de Servico/") + QLatin1String(pastaMes) +
                                                QLatin1Char('/') + mes + QLatin1Char('/') + numero + QStringLiteral(".xml")),
                         e.xmlNFSe);
  completar(numero, numero, e.codigoVerificacao, e.xmlNFSe);
  // The operator is told the municipality's NFS-e number, although the database row is keyed by
  // the RPS number on this path.
  m_mensagem = mensagemEmitida(numero, e.numero, e.codigoVerificacao);
  return Fim::Emitida;
}

// Chooses the question by what the record holds. Without a protocol the RPS is asked for directly,
// which can end as issued or pending. With one, the batch's situation is asked first and the batch
// itself is fetched only once it is processed, which can also end as refused.
ConsultaPendentesNFSe::Fim ConsultaPendentesNFSe::consultarNota(NFSe_Util_Interface& util, const QString& numero) {
  const QDir pasta(pastaPendentesNFSe(m_pasta));
  const QString registro = lerTexto(pasta.filePath(numero + QStringLiteral(".txt")));
  const QString protocolo = valor(registro, QStringLiteral("Protocolo"));
  // Only the exact value S counts as a sale saved in full. With the key missing the note is
  // treated as a lone header, which a refusal deletes.
  const bool vendaGravada = valor(registro, QStringLiteral("VendaGravada")) == QLatin1String("S");
  const QString assinado = lerTexto(pasta.filePath(numero + QStringLiteral(".xml")));
  const ConfiguracaoServico& c = m_cfg;
  QString situacao, erro, msg, enviado, resposta;
  if (protocolo.isEmpty()) {
    // The sending timed out before the protocol came: the RPS itself is asked for.
    const QString serie = nfseutil::campo(assinado, QStringLiteral("Serie"), QStringLiteral("IdentificacaoRps")).trimmed();
    // The series is taken from the signed batch, not from the record; without it the RPS cannot be
    // identified and the note waits.
    if (serie.isEmpty()) return Fim::Pendente;
    if (util.ConsultaNfsePorRps(c.cdMunicipioDoEmitente, c.certificadoDigital, c.vAmbienteNFs, numero, serie,
                                c.cnpjEmitente, c.imEmitente, c.proxyHost, c.proxyUsuario, c.proxySenha, msg, erro,
                                resposta) != 5000)
      return Fim::Pendente;
    return emitida(numero, valor(registro, QStringLiteral("Mes")), resposta);
  }
  // The return value is not used: situacao alone decides. A call that leaves it empty falls
  // through to pending below.
  util.ConsultaSituacaoLoteRps(c.cdMunicipioDoEmitente, c.certificadoDigital, c.vAmbienteNFs, 0, assinado, c.cnpjEmitente,
                               c.imEmitente, protocolo, c.proxyHost, c.proxyUsuario, c.proxySenha, situacao, erro, msg,
                               enviado, resposta);
  // Situation 3 is final. The error text is preferred as the reason, and the general message
  // stands in when it is empty.
  if (situacao == QLatin1String("3")) return recusada(numero, protocolo, (erro.isEmpty() ? msg : erro).trimmed(), vendaGravada);
  // Only situation 4 goes on to fetch the batch; every other value means there is no final answer
  // yet.
  if (situacao != QLatin1String("4")) return Fim::Pendente;
  const int codigo = util.ConsultaLoteRps(c.cdMunicipioDoEmitente, c.certificadoDigital, c.vAmbienteNFs, 0, assinado,
                                          c.cnpjEmitente, c.imEmitente, protocolo, c.proxyHost, c.proxyUsuario, c.proxySenha,
                                          msg, erro, resposta);
  // The code is tested before the error text, so an error that comes with a failed query is not
  // mistaken for a refusal, which could delete the header.
  if (codigo != 5000) return Fim::Pendente;
  // Processed, with errors in the batch: the municipality will not issue it.
  if (!erro.trimmed().isEmpty()) return recusada(numero, protocolo, erro.trimmed(), vendaGravada);
  return emitida(numero, valor(registro, QStringLiteral("Mes")), resposta);
}

// Applies the refusal to the database first and composes the message afterwards. If the change
// throws, no outcome is returned and the pending files survive.
ConsultaPendentesNFSe::Fim ConsultaPendentesNFSe::recusada(const QString& numero, const QString& protocolo,
                                                           const QString& motivo, bool vendaGravada) {
  // A sale saved in full keeps its rows (its money was taken) and is marked as a note never issued;
  // a lone header goes.
  if (vendaGravada) marcarRecusada(numero, motivo);
  else excluir(numero);
  // The protocol part carries its own leading space and brackets, so the sentence stays well
  // formed when it is left out.
  m_mensagem = QStringLiteral("O município não emitiu a NFS-e pendente do RPS número %1%2: %3 %4; esse número não será "
                              "usado em outra nota.")
                   .arg(numero, protocolo.isEmpty() ? QString() : QStringLiteral(" (protocolo ") + protocolo + QLatin1Char(')'),
                        motivo,
                        vendaGravada ? QStringLiteral("A venda continua gravada, sem NFS-e")
                                     : QStringLiteral("O lançamento foi excluído"));
  return Fim::Recusada;
}

// Shared end of both routes of consultarNota, by RPS and by protocol.
ConsultaPendentesNFSe::Fim ConsultaPendentesNFSe::emitida(const QString& numero, const QString& mes,
                                                          const QString& resposta) {
  const QString nfse = nfseutil::campo(resposta, QStringLiteral("Numero"), QStringLiteral("InfNfse")).trimmed();
  const QString verificacao = nfseutil::campo(resposta, QStringLiteral("CodigoVerificacao"), QStringLiteral("InfNfse")).trimmed();
  // An answer without an NFS-e number proves no issue, so nothing is written and the note is asked
  // for again.
  if (nfse.isEmpty()) return Fim::Pendente;
  // Written before the database change: if it throws, the header still shows the note as unsettled
  // and the pending files remain.
  gravarArquivoServico(QDir(m_pasta).filePath(QStringLiteral("Nota Fiscal de Servico/RespostaWS/") + mes + QLatin1Char('/') +
                                              numero + QStringLiteral(".xml")),
                       resposta);
  completar(numero, nfse, verificacao, resposta);
  m_mensagem = mensagemEmitida(numero, nfse, verificacao);
  return Fim::Emitida;
}

// The header of phase 1 gets the verification code, and the issued NFS-e its row (keyed `nfse`), as phase 2 writes them:
// the row a saved sale already has is completed, a lone header gets a new one.
void ConsultaPendentesNFSe::completar(const QString& numero, const QString& nfse, const QString& codigo,
                                      const QString& resposta) {
  // Header and issued-XML row change in one transaction, so neither is committed without the
  // other.
  db::Transaction tx(m_c, db::Lock::Write);
  db::Query q(m_c, QStringLiteral("UPDATE Lancto SET NRCOD_SIT = 0, NRPROTOCOLO = :codigo WHERE dsLancamento = :numero AND "
                                  "dsModelo = 'S'"));
  q.bind(QStringLiteral("codigo"), codigo.left(20)).bind(QStringLiteral("numero"), numero).exec();
  // No header means there is no sale to complete. Throwing before the commit keeps the pending
  // files, and it also guarantees that the insert below finds a header to copy from.
  if (q.rowsAffected() < 1) throw std::runtime_error("lançamento da NFS-e pendente não encontrado: " + numero.toStdString());
  // The update is tried first and its row count decides; the insert runs only when no row was
  // touched, which avoids a second row for the same note.
  db::Query u(m_c, QStringLiteral("UPDATE xml_emitidos SET chaveacesso = :nfse, nrProtocolo = :codigo, arquivo = :xml "
                                  "WHERE dsLancamento = :numero AND dsModelo = 'S'"));
  u.bind(QStringLiteral("nfse"), nfse.left(44)).bind(QStringLiteral("codigo"), codigo.left(20));
  u.bind(QStringLiteral("xml"), resposta).bind(QStringLiteral("numero"), numero).exec();
  if (u.rowsAffected() < 1) {
    // Customer, status, date and total are copied from the header by the SELECT, so only the key,
    // the code and the XML are supplied here.
    db::Query x(m_c, QStringLiteral(
                         "INSERT INTO xml_emitidos (dsLancamento, cdPessoa, dsStatus, dsModelo, dtemissao, chaveacesso, "
                         "nrProtocolo, nrCod_Sit, valor, arquivo, tpEmissao) SELECT dsLancamento, cdPessoa, dsStatus, dsModelo, "
                         "dtEmissao, :nfse, :codigo, 0, vlTotal, :xml, 1 FROM Lancto WHERE dsLancamento = :numero AND dsModelo = 'S'"));
    x.bind(QStringLiteral("nfse"), nfse.left(44)).bind(QStringLiteral("codigo"), codigo.left(20));
    x.bind(QStringLiteral("xml"), resposta).bind(QStringLiteral("numero"), numero).exec();
  }
  tx.commit();
}

// As a denied NF-e is kept: situation 4 on the header and its XML row, the reason in the remark.
void ConsultaPendentesNFSe::marcarRecusada(const QString& numero, const QString& motivo) {
  // Row counts are not checked here, unlike in completar: a sale without an issued-XML row is
  // still marked on its header.
  db::Transaction tx(m_c, db::Lock::Write);
  db::Query q(m_c, QStringLiteral("UPDATE Lancto SET NRCOD_SIT = 4, DSOBS = :obs WHERE dsLancamento = :numero AND "
                                  "dsModelo = 'S'"));
  // The new text replaces the remark. The cut at 200 includes the 31 characters of the prefix,
  // leaving 169 for the reason.
  q.bind(QStringLiteral("obs"), (QStringLiteral("NFS-e recusada pelo município: ") + motivo).left(200));
  q.bind(QStringLiteral("numero"), numero).exec();
  db::Query x(m_c, QStringLiteral("UPDATE xml_emitidos SET nrCod_Sit = 4 WHERE dsLancamento = :numero AND dsModelo = 'S'"));
  x.bind(QStringLiteral("numero"), numero).exec();
  tx.commit();
}

// The municipality refused the batch: the header goes, the service number is not given back.
void ConsultaPendentesNFSe::excluir(const QString& numero) {
  db::Transaction tx(m_c, db::Lock::Write);
  // The model is part of the condition, as in the other statements, so a row with the same number
  // but another model is untouched. Finding nothing to delete is not an error.
  db::Query q(m_c, QStringLiteral("DELETE FROM Lancto WHERE dsLancamento = :numero AND dsModelo = 'S'"));
  q.bind(QStringLiteral("numero"), numero).exec();
  tx.commit();
}
