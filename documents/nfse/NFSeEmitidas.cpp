/*
 * Lists a month's issued service notes from xml_emitidos and turns each stored XML into the texts
 * of one grid row. The two halves are independent: the query returns raw XML with its sale number,
 * and the reader later parses one XML at a time. Parsing builds a small tree of local names, then
 * follows fixed paths chosen by the LeitorNFSe value, so namespace prefixes do not matter. A
 * missing field becomes an empty text, while a missing InfNfse raises an error.
 */
#include "documents/nfse/NFSeEmitidas.h"

#include <QXmlStreamReader>

#include <memory>
#include <stdexcept>
#include <string>

#include "dfe/util/LimitesDocumento.h"
#include "emission/reports/ConversoresDanfe.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

std::vector<RegistroNFSeEmitida> Vnd_NFSeEmitidas(db::Connection& c, const QDate& periodo, const QString& lancamento,
                                                  const QString& cancelado) {
  // Only the year and month of the date count. The range is half open: 17 March gives from 1 March
  // up to, but not including, 1 April, so times on the last day are still covered.
  const QDate inicio(periodo.year(), periodo.month(), 1);
  QString sql = QStringLiteral(
      "SELECT arquivo, dsLancamento FROM xml_emitidos WHERE dsModelo = 'S' AND chaveacesso IS NOT NULL AND "
      "chaveacesso <> '' AND COALESCE(nrCod_Sit, 0) <> 4 AND dtemissao >= :inicio AND dtemissao < :fim");
  if (cancelado == QLatin1String("S")) sql += QStringLiteral(" AND dsCancelado = 'S'");
  // The same placeholder appears twice and is bound once below, under the same condition.
  if (!lancamento.isEmpty()) sql += QStringLiteral(" AND (chaveacesso = :numero OR dsLancamento = :numero)");
  db::Query q(c, sql + QStringLiteral(" ORDER BY dtemissao, dsLancamento"));
  q.bind(QStringLiteral("inicio"), inicio).bind(QStringLiteral("fim"), inicio.addMonths(1));
  if (!lancamento.isEmpty()) q.bind(QStringLiteral("numero"), lancamento);
  q.exec();
  std::vector<RegistroNFSeEmitida> r;
  while (q.next()) r.push_back({q.text(QStringLiteral("arquivo")), q.text(QStringLiteral("dsLancamento"))});
  return r;
}

namespace {

// A small element tree: local names, text, children in order.
struct No {
  QString nome, texto;
  // Each node owns its children, so the raw pointers handed out by the search methods last only as
  // long as the root.
  std::vector<std::unique_ptr<No>> filhos;
  const No* filho(const QString& n) const {
    for (const auto& f : filhos)
      if (f->nome == n) return f.get();
    return nullptr;
  }
  const No* primeiro() const { return filhos.empty() ? nullptr : filhos.front().get(); }
};

std::unique_ptr<No> arvore(const QString& xml) {
  if (xml.size() > kLimiteNota)
    throw std::runtime_error("XML da NFS-e maior que o limite de " + std::to_string(kLimiteNota >> 20) + " MiB");
  QXmlStreamReader r(xml);
  // The root is a nameless holder above the document element. It gives the stack a bottom entry,
  // and its first child is the real document element.
  auto raiz = std::make_unique<No>();
  std::vector<No*> pilha{raiz.get()};
  while (!r.atEnd()) {
    r.readNext();
    // Checked on every token, so a declaration is refused before the elements after it are read.
    if (r.isDTD()) throw std::runtime_error("XML da NFS-e com declaração de tipo de documento");
    if (r.isStartElement()) {
      auto n = std::make_unique<No>();
      n->nome = r.name().toString();
      No* p = n.get();
      pilha.back()->filhos.push_back(std::move(n));
      // The raw pointer stays valid after the move above, because the child list holds the node by
      // pointer and its growth does not move the node.
      pilha.push_back(p);
    } else if (r.isEndElement()) {
      pilha.pop_back();
    } else if (r.isCharacters() && !r.isWhitespace()) {
      pilha.back()->texto += r.text();
    }
  }
  // The reader also stops on malformed input, so the error must be tested here or a half-built
  // tree would be returned.
  if (r.hasError() || !raiz->primeiro()) throw std::runtime_error("XML da NFS-e ilegível: " + r.errorString().toStdString());
  return raiz;
}

// Each step is a child name, or "" for the first child.
const No* caminho(const No* n, std::initializer_list<const char*> passos) {
  for (const char* p : passos) {
    if (!n) return nullptr;
    // An empty step ignores the element's name, which lets a path cross wrappers that are named
    // differently.
    n = *p ? n->filho(QLatin1String(p)) : n->primeiro();
  }
  return n;
}

QString texto(const No* n) { return n ? n->texto.trimmed() : QString(); }

}  // namespace

QString LinhaNFSeEmitida::numeros() const { return rps + QStringLiteral("  /  ") + numero; }

LinhaNFSeEmitida lerNFSeEmitida(const QString& xml, LeitorNFSe leitor) {
  const auto raiz = arvore(xml);
  const No* doc = raiz->primeiro();
  // In the list layouts the two empty steps go through the first entry of ListaNfse and that
  // entry's first child, so only the first note of a list is read.
  const No* inf = leitor == LeitorNFSe::Nfse ? caminho(doc, {"Nfse", "InfNfse"}) : caminho(doc, {"ListaNfse", "", "", "InfNfse"});
  if (!inf) throw std::runtime_error("NFS-e não encontrada no XML");
  LinhaNFSeEmitida l;
  l.numero = texto(inf->filho(QStringLiteral("Numero")));
  l.codigoVerificacao = texto(inf->filho(QStringLiteral("CodigoVerificacao")));
  l.dataEmissao = DataXMLParaTexto(texto(inf->filho(QStringLiteral("DataEmissao"))));
  QString rps;
  if (leitor == LeitorNFSe::ListaAbrasf1) {
    rps = texto(caminho(inf, {"IdentificacaoRps", "Numero"}));
    l.valor = texto(caminho(inf, {"Servico", "Valores", "ValorServicos"}));
    l.tomador = texto(caminho(inf, {"TomadorServico", "RazaoSocial"}));
    l.municipioTomador = texto(caminho(inf, {"TomadorServico", "Endereco", "CodigoMunicipio"}));
  } else {
    // The empty step enters the declaration's first child. From there the RPS number sits two more
    // first children down, while the service and the taker are direct children.
    const No* declaracao = caminho(inf, {"DeclaracaoPrestacaoServico", ""});
    rps = texto(caminho(declaracao, {"", "", "Numero"}));
    l.valor = texto(caminho(declaracao, {"Servico", "Valores", "ValorServicos"}));
    l.tomador = texto(caminho(declaracao, {"Tomador", "RazaoSocial"}));
    l.municipioTomador = texto(caminho(declaracao, {"Tomador", "Endereco", "CodigoMunicipio"}));
  }
  bool ok = false;
  const qlonglong n = rps.toLongLong(&ok);
  // A numeric RPS is normalised to at least five digits: "7" becomes "00007" and "123456" stays
  // whole. Text that is not a number is shown as it came.
  l.rps = ok ? QString::number(n).rightJustified(5, QLatin1Char('0')) : rps;
  bool valorOk = false;
  const double v = l.valor.toDouble(&valorOk);
  // "1234.5" becomes "1234,50"; a value that does not parse keeps its text.
  l.valor = valorOk ? QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')) : l.valor;
  return l;
}
