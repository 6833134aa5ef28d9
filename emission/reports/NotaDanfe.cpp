/*
 * Reads a note's XML, from a file or from given text, into a NotaDanfe whose fields point at the
 * groups the DANFE prints. lerNotaDanfe() parses, finds infNFe, fills in the groups and checks the
 * required ones, while filho() and texto() do the walking through the tree. Failures end in
 * falha(), which throws with the note's number or file name in the message.
 */
#include "emission/reports/NotaDanfe.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <libxml/tree.h>

#include <stdexcept>

// Compares the element name without its namespace prefix. A missing parent gives an empty node, so
// calls can be chained and checked once at the end.
TNoXml filho(const TNoXml& no, const char* nome) {
  // The first child only: the note's group holds every item, and each page asks for its fields again.
  for (xmlNode* f = no.Existe() ? no.Ptr()->children : nullptr; f; f = f->next)
    if (f->type == XML_ELEMENT_NODE && f->name && qstrcmp(reinterpret_cast<const char*>(f->name), nome) == 0) return TNoXml(f);
  return {};
}

// Walks a path such as "protNFe/infProt" one element at a time; a missing step gives an empty
// text.
QString texto(const TNoXml& no, const char* caminho) {
  TNoXml n = no;
  QByteArray parte;
  for (const char* c = caminho; n.Existe(); ++c) {
    if (*c != '/' && *c) {
      parte += *c;
      continue;
    }
    // Reached at each slash and at the terminator, which closes the last part of the path.
    n = filho(n, parte.constData());
    parte.clear();
    // Has to stop here, or the loop would step past the end of the string.
    if (!*c) break;
  }
  return n.Existe() ? n.Conteudo() : QString();
}

namespace {

[[noreturn]] void falha(const QString& nota, const QString& motivo) {
  // Both arguments go in one call, so a percent sign in the first is not taken as a placeholder.
  throw std::runtime_error(QStringLiteral("Não foi possível imprimir o DANFE da nota %1: %2").arg(nota, motivo).toStdString());
}

// The file's text by the encoding its declaration names (UTF-8 when none).
QString lerArquivo(const QString& caminho) {
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly)) falha(QFileInfo(caminho).fileName(), QStringLiteral("o arquivo XML não pôde ser lido."));
  const QByteArray bytes = f.readAll();
  static const QRegularExpression declaracao(QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']+)[\"']"));
  // The declaration is matched in the first 200 bytes, read as Latin-1 so that every byte maps to
  // one character whatever the encoding.
  const QRegularExpressionMatch m = declaracao.match(QString::fromLatin1(bytes.left(200)));
  const QString cod = m.hasMatch() ? m.captured(1).toLower() : QString();
  if (cod == QLatin1String("iso-8859-1") || cod == QLatin1String("latin1") || cod == QLatin1String("windows-1252"))
    return QString::fromLatin1(bytes);
  return QString::fromUtf8(bytes);
}

}  // namespace

// Given text takes precedence over the file, which is then not read.
NotaDanfe lerNotaDanfe(const QString& arquivoXML, const QString& textoXML, bool previa) {
  NotaDanfe n;
  const QString nome = textoXML.isEmpty() ? QFileInfo(arquivoXML).fileName() : QStringLiteral("informada");
  n.texto = textoXML.isEmpty() ? lerArquivo(arquivoXML) : textoXML;
  QString erro;
  n.doc = TDocumentoXml::Ler(n.texto, erro);
  if (!n.doc) falha(nome, erro);
  // The group fields refer to nodes inside doc, so they are usable only while it lives; both
  // travel together in the result.
  n.raiz = n.doc->Raiz();
  // A web-service message that carries a note is not the note: it says so rather than that a group is missing.
  if (n.raiz.Nome() == QLatin1String("Envelope"))
    falha(nome, QStringLiteral("o arquivo é uma mensagem SOAP (Envelope) do serviço da SEFAZ, não o XML da nota; use o XML "
                               "autorizado (nfeProc)."));
  // A preview has infNFe directly under the root; an authorised note has it under NFe.
  n.inf = previa ? filho(n.raiz, "infNFe") : filho(filho(n.raiz, "NFe"), "infNFe");
  if (!n.inf.Existe()) falha(nome, previa ? QStringLiteral("falta o grupo infNFe.") : QStringLiteral("falta o grupo nfeProc/NFe/infNFe."));
  n.ide = filho(n.inf, "ide");
  const QString numero = texto(n.ide, "nNF");
  // From here on messages name the note by its number when it has one.
  const QString nota = numero.isEmpty() ? nome : numero;
  n.versao = previa ? QStringLiteral("4.00") : n.inf.Atributo(QStringLiteral("versao"));
  n.emitente = filho(n.inf, "emit");
  n.dest = filho(n.inf, "dest");
  n.total = filho(n.inf, "total");
  n.icmsTot = filho(n.total, "ICMSTot");
  n.transp = filho(n.inf, "transp");
  n.cobr = filho(n.inf, "cobr");
  n.infAdic = filho(n.inf, "infAdic");
  n.dets = n.inf.Filhos(QStringLiteral("det"));
  // Checked in this order, and the first missing group is the one reported. Groups left out, such
  // as cobr and infAdic, may be absent.
  const struct {
    const char* grupo;
    bool existe;
  } exigidos[] = {{"ide", n.ide.Existe()},       {"emit", n.emitente.Existe()},     {"dest", n.dest.Existe()},
                  {"det", !n.dets.isEmpty()},    {"total", n.total.Existe()},   {"transp", n.transp.Existe()}};
  for (const auto& g : exigidos)
    if (!g.existe) falha(nota, QStringLiteral("falta o grupo %1.").arg(QLatin1String(g.grupo)));
  // A preview has no authorisation yet, so infProt stays empty there.
  if (!previa) {
    n.infProt = filho(filho(n.raiz, "protNFe"), "infProt");
    if (!n.infProt.Existe()) falha(nota, QStringLiteral("falta o protocolo de autorização (protNFe/infProt)."));
  }
  return n;
}
