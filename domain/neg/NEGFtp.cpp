/*
 * Publishes an archive on the FTP server and answers its download address. The file travels under
 * a temporary name, has its size compared with the local one and gets its final name only then, so
 * an incomplete upload is not offered under that name. Earlier archives are removed last, when the
 * new one is already in place.
 */
#include "domain/neg/NEGFtp.h"

#include "domain/dao/DAOQuelvar.h"
#include "domain/dao/Leitura.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>

QString TNegFtp::getCodFtp(db::Connection& c) { return TDAOFtp::getCodFtp(c); }

QString TNegFtp::pastaRemota(const QString& codFtp) {
  return QStringLiteral("httpdocs/Arquivos/XML/") + QString::number(dao::inteiroDoTexto(codFtp, 0));
}

QString TNegFtp::nomeRemoto(const QString& cnpj, const QString& mesAno, const QString& extensao) {
  // The link is public: 128 bits from the system's secure generator make the name unguessable.
  QByteArray sorteio(16, Qt::Uninitialized);
  // fillRange counts 32-bit words, so 16 bytes are 4 words; the array's size must stay a multiple
  // of 4.
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(sorteio.data()), sorteio.size() / 4);
  return cnpj + QStringLiteral("-") + mesAno + QLatin1Char('-') + QString::fromLatin1(sorteio.toHex()) + QLatin1Char('.') +
         extensao;
}

QString TNegFtp::UploadXml(TClienteFtp& Ftp, const QString& caminhoArquivo, const QString& cnpj, const QString& mesAno,
                           const QString& codFtp, const QString& enderecoDownloadBase) {
  const QFileInfo local(caminhoArquivo);
  if (!local.isFile()) throw ErroFtp(QStringLiteral("Arquivo não encontrado: %1").arg(caminhoArquivo));
  const QString pasta = pastaRemota(codFtp);
  // The remote archive keeps the local one's kind: a ".zip" stays a ZIP.
  const QString extensao = local.suffix().isEmpty() ? QStringLiteral("rar") : local.suffix().toLower();
  const QString nome = nomeRemoto(cnpj, mesAno, extensao);
  // The ending ".enviando" also keeps unfinished uploads out of the clean-up below, which matches
  // on the archive's extension: "n.zip.0a1b2c3d.enviando" does not end in ".zip".
  const QString temporario = QStringLiteral("%1.%2.enviando").arg(nome).arg(QRandomGenerator::global()->generate(), 8, 16,
                                                                            QLatin1Char('0'));
  Ftp.enviar(caminhoArquivo, pasta, temporario);
  try {
    const qint64 recebido = Ftp.tamanho(pasta, temporario);
    // A size of -1 means the server did not tell it; the comparison is then skipped and the upload
    // goes on.
    if (recebido >= 0 && recebido != local.size())
      throw ErroFtp(QStringLiteral("O arquivo chegou incompleto ao FTP (%1 de %2 bytes).").arg(recebido).arg(local.size()));
    Ftp.renomear(pasta, temporario, nome);
  } catch (const ErroFtp&) {
    try {
      // Failing to delete must not hide the first error, which is the one thrown again below.
      Ftp.excluir(pasta, temporario);
    } catch (const ErroFtp&) {
    }
    throw;
  }
  // The folder keeps only the newest archive; a leftover old one is harmless.
  try {
    // An error here ends the clean-up but not the upload, which has already succeeded.
    for (const QString& antigo : Ftp.listar(pasta))
      if (antigo != nome && antigo.endsWith(QLatin1Char('.') + extensao, Qt::CaseInsensitive)) Ftp.excluir(pasta, antigo);
  } catch (const ErroFtp&) {
  }
  const QString codigo = QString::number(dao::inteiroDoTexto(codFtp, 0));
  // No slash is put between base and code, so the base has to bring its own: "…/" with code 7
  // gives "…/7/" and the name.
  return enderecoDownloadBase + codigo + QStringLiteral("/") + nome;
}

QString TNegFtp::UploadXml(db::Connection& c, TClienteFtp& Ftp, const QString& caminhoArquivo, const QString& cnpj,
                           const QString& mesAno, const QString& enderecoDownloadBase) {
  return UploadXml(Ftp, caminhoArquivo, cnpj, mesAno, getCodFtp(c), enderecoDownloadBase);
}
