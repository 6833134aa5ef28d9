/*
 * Builds the message from plain values: sender and copy first, then a sentence chosen by the kind
 * of mail, then the issuer's signature. Whether a link is given decides how the XML travels: as a
 * download link in the text, or as an attachment read from disk, but not both.
 */
#include "documents/issued/EmailXML.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

MensagemEmail mensagemEmailXML(const DadosEmailXML& d, TipoEmailXML tipo, const QString& arquivo, const QString& link,
                               const QString& destinatario, const QString& numero, const QDate& inicio) {
  MensagemEmail m;
  m.remetente = d.remetente;
  m.nomeRemetente = d.razaoSocial;
  m.destinatario = destinatario;
  // No copy without both halves of its address.
  if (!d.contaCopia.trimmed().isEmpty() && !d.dominioCopia.trimmed().isEmpty()) m.copias << d.contaCopia.trimmed() + d.dominioCopia.trimmed();
  m.assunto = QStringLiteral("Envio de XML NF-e");
  QStringList& l = m.linhas;
  if (tipo == TipoEmailXML::Periodo)
    l << QStringLiteral("Esta mensagem refere-se as Nota Fiscais Eletronicas modelo 55 e 65, do mes ") + inicio.toString(QStringLiteral("MM-yyyy"));
  else
    l << QStringLiteral("Esta mensagem refere-se a Nota Fiscal Eletrônica  de número  ") + numero;
  if (!link.isEmpty()) l << QStringLiteral(" ") << QStringLiteral("Clique no link abaixo para download do arquivo.") << QStringLiteral(" ") << link;
  // A single blank stands for an empty line. The d.numero in the address is the issuer's street
  // number, not the note number passed as numero. The address line is cut to 253 characters.
  l << QStringLiteral(" ")
    << QStringLiteral("E-mail enviado automaticamente pelo Sistema de Nota Fiscal Eletronica (NF-e, NFC-e, NFS-e, MDF-e) da Vandrel "
                      "Informatica, ") + d.siteFabricante + QLatin1Char(' ') + d.telefoneFabricante + QLatin1Char('.')
    << QStringLiteral(" ") << d.razaoSocial
    << (d.logradouro + QStringLiteral(", ") + d.numero + QLatin1Char(' ') + d.bairro + QStringLiteral(", ") + d.cidade + QLatin1Char('-') + d.uf).left(253)
    << d.telefone << QStringLiteral(" ") << QStringLiteral("email: ") + d.email + QStringLiteral("   ") + d.homePage << QStringLiteral(" ")
    << QStringLiteral(" ") << QStringLiteral("E-mail enviado automaticamente, favor nao responder. ");
  // With a link the file is not opened, so arquivo may then be empty or missing. Without one the
  // whole file is read into memory, and the attachment carries the bare file name, not the path.
  if (link.isEmpty()) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(QStringLiteral("Não foi possível ler o arquivo %1.").arg(arquivo).toStdString());
    m.anexos.append({QFileInfo(arquivo).fileName(), f.readAll(), QString(), QStringLiteral("Arquivo")});
  }
  return m;
}
