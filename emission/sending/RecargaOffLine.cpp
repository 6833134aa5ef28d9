/*
 * Rebuilds a stored note by cutting its groups out as text with regular expressions, rewriting the
 * product fields of the items and joining everything in a fixed order under a new NFe root.
 * reconstruirNFCeOffLine does the work with the helpers above it: grupos and primeiro cut, valor
 * reads, trocar writes. It returns an empty string when a needed group or product is not found.
 */
#include "emission/sending/RecargaOffLine.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// The new root declares the namespace once, so copies on the inner groups are dropped.
QString semNamespace(QString grupo) {
  static const QRegularExpression ns(QStringLiteral("\\s+xmlns=\"http://www\\.portalfiscal\\.inf\\.br/nfe\""),
                                     QRegularExpression::CaseInsensitiveOption);
  return grupo.remove(ns);
}

// Every occurrence of the group, with its tags; the group names here never nest in themselves.
QStringList grupos(const QString& xml, const QString& nome) {
  QStringList r;
  // Attributes must follow a blank, so "det" does not match "detPag"; the lazy ".*?" ends at the
  // first closing tag.
  const QRegularExpression re(QStringLiteral("<%1(\\s[^>]*)?>.*?</%1>").arg(nome), QRegularExpression::DotMatchesEverythingOption);
  for (auto it = re.globalMatch(xml); it.hasNext();) r << it.next().captured(0);
  return r;
}

QString primeiro(const QString& xml, const QString& nome) {
  const QStringList g = grupos(xml, nome);
  return g.isEmpty() ? QString() : g.first();
}

QString valor(const QString& xml, const QString& nome) {
  const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(nome));
  const auto m = re.match(xml);
  return m.hasMatch() ? m.captured(1) : QString();
}

QString escapar(const QString& t) {
  return QString(t).replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('<'), QStringLiteral("&lt;")).replace(QLatin1Char('>'), QStringLiteral("&gt;"));
}

// An element absent from prod is not added. The two-argument arg fills both places in one pass, so
// a "%1" inside a description stays plain text.
void trocar(QString& prod, const QString& nome, const QString& novo) {
  const QRegularExpression re(QStringLiteral("<%1>[^<]*</%1>").arg(nome));
  prod.replace(re, QStringLiteral("<%1>%2</%1>").arg(nome, escapar(novo)));
}

}  // namespace

QString reconstruirNFCeOffLine(const QString& xml, const QString& chaveAcesso, const RegrasRecarga& regras) {
  const QString infNFe = primeiro(xml, QStringLiteral("infNFe"));
  QStringList obrigatorios;
  // The list order gives the indexes used at the end: 0 ide, 1 emit, 2 total, 3 transp, 4 infAdic.
  for (const char* g : {"ide", "emit", "total", "transp", "infAdic"}) {
    const QString t = primeiro(infNFe, QLatin1String(g));
    if (t.isEmpty()) return QString();
    obrigatorios << semNamespace(t);
  }
  QString itens;
  for (QString det : grupos(infNFe, QStringLiteral("det"))) {
    QString prod = primeiro(det, QStringLiteral("prod"));
    const QString codigo = valor(prod, QStringLiteral("cProd")).trimmed();
    if (codigo.isEmpty()) break;
    const std::optional<ProdutoRecarga> p = regras.produto ? regras.produto(codigo) : std::nullopt;
    if (!p) return QString();
    // The old text of prod is kept to find it inside det; the rest of det stays as stored.
    const QString antes = prod;
    trocar(prod, QStringLiteral("cEAN"), p->gtin);
    if (!regras.homologacao) trocar(prod, QStringLiteral("xProd"), QString(p->descricao).simplified());
    trocar(prod, QStringLiteral("NCM"), p->ncm);
    // A CFOP that is not four characters long leaves the stored one. For Simples Nacional, 5401,
    // 5402 and 5403 become 5405; otherwise 5403 goes in as it is.
    if (p->cfop.size() == 4) {
      const bool st = p->cfop == QLatin1String("5401") || p->cfop == QLatin1String("5402") || p->cfop == QLatin1String("5403");
      trocar(prod, QStringLiteral("CFOP"), regras.simplesNacional && st ? QStringLiteral("5405") : p->cfop);
    }
    // A note stored without CEST does not gain one; if the product now has none, the emptied tag
    // is removed after the loop.
    if (!valor(prod, QStringLiteral("CEST")).isEmpty()) trocar(prod, QStringLiteral("CEST"), p->cest);
    trocar(prod, QStringLiteral("uCom"), p->unidade);
    trocar(prod, QStringLiteral("cEANTrib"), p->gtin);
    trocar(prod, QStringLiteral("uTrib"), p->unidade);
    det.replace(antes, prod);
    itens += semNamespace(det);
  }
  static const QRegularExpression cestVazio(QStringLiteral("<CEST>\\s*</CEST>"), QRegularExpression::CaseInsensitiveOption);
  itens.remove(cestVazio);

  QString r = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns=\"") + kNs +
              QStringLiteral("\"><infNFe versao=\"4.00\" Id=\"NFe") + chaveAcesso + QStringLiteral("\">");
  // The groups are joined in the order the NF-e layout fixes, and the optional ones vanish when
  // absent, since primeiro then gives an empty string.
  r += obrigatorios[0] + obrigatorios[1];
  r += semNamespace(primeiro(infNFe, QStringLiteral("dest")));
  r += semNamespace(primeiro(infNFe, QStringLiteral("autXML")));
  r += itens + obrigatorios[2] + obrigatorios[3];
  r += semNamespace(primeiro(infNFe, QStringLiteral("cobr")));
  r += semNamespace(primeiro(infNFe, QStringLiteral("pag")));
  r += obrigatorios[4] + QStringLiteral("</infNFe></NFe>");
  return r;
}
