/*
 * Composes the e-mails that carry an NF-e or an NFC-e and decides whether each should go; nothing
 * is sent here. For each kind a deveEnviar function answers first and a mensagem function then
 * fills sender, recipient, subject, lines and attachments. Attachments are given by path, and the
 * files are neither opened nor checked here.
 */
#include "emission/followup/MensagemEmailNFe.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kBranco = QStringLiteral(" ");

// The PDF of the note: a file name ending "-N.pdf" with N a number is a set of N pages named
// "<start>-i-N.pdf" beside it; anything else is the one file.
QList<AnexoEmail> anexosPdf(const DadosEmailNFe& d) {
  const QString& p = d.caminhoPDF;
  // With no hyphen lastIndexOf gives -1 and this takes the whole path, which is why a later test
  // looks for the hyphen again.
  const QString depois = p.mid(p.lastIndexOf(QLatin1Char('-')) + 1).trimmed();
  bool inteiro = false;
  // Text that is not a number, or one too large for an int such as a 44-digit key, clears
  // `inteiro` and the path is treated as a single file.
  const int n = depois.section(QLatin1Char('.'), 0, 0).trimmed().toInt(&inteiro);
  if (!inteiro || p.lastIndexOf(QLatin1Char('-')) < 0) return {{d.chave + QStringLiteral(".pdf"), {}, p, d.chave + QStringLiteral(".pdf")}};
  QList<AnexoEmail> r;
  const QFileInfo f(p);
  const QString inicio = f.fileName().section(QLatin1Char('-'), 0, 0);
  // "/pdf/3524-3.pdf" gives n 3 and the start "3524", so the attachments are "3524-1-3.pdf",
  // "3524-2-3.pdf" and "3524-3-3.pdf" in /pdf. The start is what precedes the first hyphen of the
  // file name, while N follows the last one.
  for (int i = 1; i <= n; ++i) {
    const QString nome = QStringLiteral("%1-%2-%3").arg(inicio).arg(i).arg(depois);
    r.append({nome, {}, f.dir().filePath(nome), QStringLiteral("DANFE%1").arg(i)});
  }
  return r;
}

}  // namespace

// The issuer's setting wins over both other conditions; without it the recipient needs an address
// and `ambiente` must not be 2.
bool deveEnviarEmailNFe(const DadosEmailNFe& d) {
  return d.emitenteSempreEnvia || (!d.destEmail.trimmed().isEmpty() && d.ambiente != 2);
}

MensagemEmail mensagemEmailNFe(const DadosEmailNFe& d) {
  MensagemEmail m;
  m.remetente = d.remetente;
  m.nomeRemetente = d.razaoSocial;
  m.destinatario = d.destEmail.trimmed();
  m.nomeDestinatario = d.destNome;
  // Account and domain are joined with nothing between them, so dominioCopia must bring its own
  // "@", unlike the NFC-e sender, where the sign is added.
  if (!d.contaCopia.trimmed().isEmpty()) m.copias << d.contaCopia.trimmed() + d.dominioCopia;
  m.assunto = QStringLiteral("Envio de XML NF-e");
  // CNPJ and CPF are written one after the other, which reads properly when just one of them is
  // filled.
  m.linhas << QStringLiteral("Esta mensagem refere-se a Nota Fiscal Eletronica de serie 01, numero ") + d.numeroDaNota +
                  QStringLiteral(" emitida para:")
           << d.destNome << QStringLiteral("CNPJ / CPF: ") + d.destCNPJ + d.destCPF << kBranco << kBranco
           << QStringLiteral("Para verificar a autorizacao da SEFAZ referente a nota acima mencionada, acesse o site ") + d.portalNacional
           << QStringLiteral("Chave de acesso: NF-e") + d.chave << QStringLiteral("Protocolo: ") + d.protocolo << kBranco << kBranco
           << d.textoFabricante + QStringLiteral(", ") + d.contatoSuporte + QLatin1Char('.') << kBranco << kBranco << kBranco
           << d.razaoSocial
           << d.endereco + QStringLiteral(", ") + d.numero + QLatin1Char(' ') + d.bairro + QStringLiteral(", ") + d.cidade +
                  QLatin1Char('-') + d.uf
           << d.fone << QStringLiteral("email: ") + d.emailEmitente + QStringLiteral("   ") + d.homePage << kBranco << kBranco
           << QStringLiteral("E-mail enviado automaticamente, favor nao responder. ");
  // The PDF needs both the option and a path; the XML is attached in every case, after any PDF
  // pages.
  if (d.enviarDanfe && !d.caminhoPDF.isEmpty()) m.anexos << anexosPdf(d);
  m.anexos.append({d.chave + QStringLiteral(".xml"), {}, d.caminhoXml, {}});
  return m;
}

// Both conditions are required, and an address made of spaces counts as none.
bool deveEnviarEmailNFCe(int indPres, const QString& destEmail) { return indPres == 1 && !destEmail.trimmed().isEmpty(); }

MensagemEmail mensagemEmailNFCe(const DadosEmailNFCe& d) {
  MensagemEmail m;
  m.remetente = d.conta.trimmed() + QLatin1Char('@') + d.dominio;
  m.nomeRemetente = d.razaoSocial;
  m.destinatario = d.destEmail.trimmed();
  m.assunto = QStringLiteral("XML da NFC-e Nº: ") + d.numeroDaNota;
  // Eight breaks between the lines; a bare carriage return is no line break on the wire.
  m.linhas << QStringLiteral("Segue em anexo o XML da NFC-e Nº: ") + d.numeroDaNota + QStringLiteral("  Conforme solicitação no ato da sua compra.");
  // Seven empty lines between the two texts make nine lines, hence the eight breaks.
  for (int i = 0; i < 7; ++i) m.linhas << QString();
  m.linhas << QStringLiteral("E-mail enviado automaticamente pelo Sistema de Nota Fiscal Eletrônica (NFS-e, NF-e, NFC-e) da ") +
                  d.textoFabricante + QLatin1Char('.');
  // The attachment keeps the file's own name, where the NF-e message names its XML after the
  // access key.
  m.anexos.append({QFileInfo(d.caminhoXml).fileName(), {}, d.caminhoXml, {}});
  return m;
}
