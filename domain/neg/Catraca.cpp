/*
 * Writes the small XML file that tells the turnstile to release or block one comanda. Both public
 * operations go through gravar, which takes the path from nomeArquivo and the text from conteudo
 * and differs only in the event letter. The name depends on the number alone, so a later event for
 * the same comanda replaces an earlier file still in the folder.
 */
#include "domain/neg/Catraca.h"

#include "domain/dao/DAOQuelvar.h"

#include <QDir>
#include <QSaveFile>
#include <stdexcept>

namespace {

QString numeroComanda(int id) {
  // Widened before qAbs because the lowest int has no positive counterpart in 32 bits. 45 gives
  // "0000000045" and -45 gives "-0000000045", the sign coming on top of the ten digits.
  const QString digitos = QString::number(qAbs(static_cast<qint64>(id))).rightJustified(10, QLatin1Char('0'));
  return id < 0 ? QStringLiteral("-") + digitos : digitos;
}

bool gravar(int id, const QString& pasta, char evento) {
  const QString nome = CatracaHenrry::nomeArquivo(id, pasta);
  // Written whole under a temporary name and renamed, so the controller never reads half a file.
  QSaveFile arquivo(nome);
  // The order matters: open, write, then commit, which does the rename. If an earlier step fails,
  // commit is not reached and a file already under that name stays as it was.
  if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(CatracaHenrry::conteudo(id, evento)) < 0 || !arquivo.commit())
    throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo da catraca %1: %2")
                                 .arg(QDir::toNativeSeparators(nome), arquivo.errorString())
                                 .toStdString());
  return true;
}

}  // namespace

QString CatracaHenrry::nomeArquivo(int id, const QString& caminhoArquivo) {
  return QDir(caminhoArquivo).filePath(numeroComanda(id) + QStringLiteral(".xml"));
}

QByteArray CatracaHenrry::conteudo(int id, char evento) {
  return QStringLiteral(
             "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n"
             "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
             "<FIELD attrname=\"ID_COMANDA\" fieldtype=\"string\" WIDTH=\"20\"/>"
             "<FIELD attrname=\"EVENTO\" fieldtype=\"string\" WIDTH=\"1\"/>"
             "</FIELDS><PARAMS/></METADATA><ROWDATA>"
             "<ROW RowState=\"4\" ID_COMANDA=\"%1\" EVENTO=\"%2\"/>"
             "</ROWDATA></DATAPACKET>\r\n")
      .arg(numeroComanda(id), QString(QLatin1Char(evento)))
      .toLatin1();
}

bool CatracaHenrry::liberarComanda(int id, const QString& caminhoArquivo) { return gravar(id, caminhoArquivo, 'L'); }

bool CatracaHenrry::bloquearComanda(int id, const QString& caminhoArquivo) { return gravar(id, caminhoArquivo, 'C'); }

QString TNEGCatracaHenry::getCaminhoXML(db::Connection& c) { return TDAOCatracaHenry::getCaminhoXML(c); }
