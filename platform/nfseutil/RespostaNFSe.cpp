/*
 * Reads the municipality's answers with a streaming parser: one shared walk hands each token to a
 * callback, and each function supplies the callback that keeps what it needs. The envelope is
 * opened first, and the message taken from it is what the field and message readers then work on.
 * Each call parses its text again from the start and keeps nothing between calls.
 */
#include "platform/nfseutil/RespostaNFSe.h"

#include <QXmlStreamReader>

#include <stdexcept>
#include <string>

#include "dfe/util/LimitesDocumento.h"

namespace nfseutil {

namespace {

// Walks the document; a DTD or a malformed text is an error.
template <typename F>
void percorrer(const QString& xml, F&& aCada) {
  if (xml.size() > kLimiteResposta)
    throw std::runtime_error("resposta do município maior que o limite de " + std::to_string(kLimiteResposta >> 20) + " MiB");
  QXmlStreamReader r(xml);
  while (!r.atEnd()) {
    r.readNext();
    if (r.tokenType() == QXmlStreamReader::DTD) throw std::runtime_error("resposta do município com DTD recusada");
    // A false from the callback ends the walk before the error check below, so whatever follows
    // the wanted element is not examined.
    if (!aCada(r)) return;
  }
  if (r.hasError()) throw std::runtime_error("resposta do município ilegível: " + r.errorString().toStdString());
}

}  // namespace

QString raiz(const QString& xml) {
  QString nome;
  percorrer(xml, [&](QXmlStreamReader& r) {
    if (!r.isStartElement()) return true;
    nome = r.name().toString();
    return false;
  });
  return nome;
}

QString mensagemDoEnvelope(const QString& envelope) {
  bool noCorpo = false;
  QString texto, mensagem, falha, atual;
  percorrer(envelope, [&](QXmlStreamReader& r) {
    if (r.isStartElement()) {
      atual = r.name().toString();
      noCorpo = noCorpo || atual == QLatin1String("Body");
      // Cleared at each start tag and again at each end tag, so the text of one element never
      // mixes with its parent's or its sibling's.
      texto.clear();
    } else if (r.isCharacters() && noCorpo) {
      texto += r.text();
    } else if (r.isEndElement() && noCorpo) {
      if (atual == QLatin1String("faultstring") || atual == QLatin1String("Text")) falha = texto.trimmed();
      // The parser has already resolved the entities, so an escaped message arrives here beginning
      // with a plain "<", which tells it from ordinary text.
      if (texto.trimmed().startsWith(QLatin1Char('<'))) {
        mensagem = texto.trimmed();
        return false;
      }
      texto.clear();
    }
    return true;
  });
  // The fault is tested first because an envelope with a fault usually has no message either, and
  // its own text would be lost behind the general error.
  if (!falha.isEmpty()) throw std::runtime_error("falha SOAP do município: " + falha.toStdString());
  if (mensagem.isEmpty()) throw std::runtime_error("resposta do município sem mensagem");
  raiz(mensagem);  // readable, without a DTD
  return mensagem;
}

QString campo(const QString& xml, const QString& nome, const QString& dentroDe) {
  bool dentro = dentroDe.isEmpty();
  QString valor;
  percorrer(xml, [&](QXmlStreamReader& r) {
    if (!r.isStartElement()) return true;
    if (!dentro) {
      dentro = r.name() == dentroDe;
      return true;
    }
    if (r.name() != nome) return true;
    // The text of child elements is joined in; the default mode would raise a parse error on
    // meeting one.
    valor = r.readElementText(QXmlStreamReader::IncludeChildElements);
    return false;
  });
  return valor;
}

QString mensagensDeRetorno(const QString& xml) {
  QStringList linhas;
  QString codigo, texto, correcao;
  percorrer(xml, [&](QXmlStreamReader& r) {
    // The line is put together at the closing tag, so the order of the three fields does not
    // matter. Codigo E10, Mensagem Lote and Correcao Reenvie give "E10 - Lote (Reenvie)"; clearing
    // afterwards keeps a correction from passing to the next message.
    if (r.isEndElement() && r.name() == QLatin1String("MensagemRetorno")) {
      linhas << codigo + QStringLiteral(" - ") + texto + (correcao.isEmpty() ? QString() : QStringLiteral(" (") + correcao + QLatin1Char(')'));
      codigo.clear();
      texto.clear();
      correcao.clear();
    }
    if (!r.isStartElement()) return true;
    if (r.name() == QLatin1String("Codigo")) codigo = r.readElementText();
    else if (r.name() == QLatin1String("Mensagem")) texto = r.readElementText();
    else if (r.name() == QLatin1String("Correcao")) correcao = r.readElementText();
    return true;
  });
  return linhas.join(u'\n');
}

}  // namespace nfseutil
