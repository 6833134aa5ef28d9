/*
 * Builds the issuer's block at the top of a receipt: the company name and four lines with
 * documents, address and contact, in the markup of each printer brand. Issuer fields are cleaned
 * before any tag is put around them, because cleaning afterwards would strip the tags too. The
 * four lines come from one helper and are shared by all the forms, which differ in how they wrap
 * or centre them. With BEMATECH, composing the cash receipt header already sends the name to the
 * printer, so it must be done once per copy.
 */
#include "emission/receipts/CabecalhoEmpresa.h"

#include <QStringList>

#include "emission/receipts/FormatacaoRecibo.h"
#include "platform/posprinter/BibliotecasFabricantes.h"
#include "platform/posprinter/Operacoes.h"

namespace {

using posprinter::valorSeguroMarcacao;

// The four lines after the company name, each a safe value.
QStringList linhasEmitente(const EmitenteRecibo& e) {
  const auto v = [](const QString& t) { return valorSeguroMarcacao(t); };
  return {QStringLiteral("CNPJ-") + FormatarDocumentoEmitente(v(e.cnpj)),
          QStringLiteral("I.E-") + v(e.ie) + QStringLiteral("     Insc. Municipal: ") + v(e.im),
          v(e.endereco) + QStringLiteral(", ") + v(e.numero) + QStringLiteral(", ") + v(e.bairro),
          v(e.cidade) + QLatin1Char('-') + v(e.uf) + QStringLiteral(" Fone: ") + v(e.fone)};
}

// The ending follows each line, the last one included, so text appended by the caller starts on a
// new line.
QString envolver(const QStringList& linhas, const QString& abre, const QString& fecha, const QString& fim) {
  QString r;
  for (const QString& l : linhas) r += abre + l + fecha + fim;
  return r;
}

}  // namespace

QString MontarCabecalhoEmpresaCupom(const QString& marca, const EmitenteRecibo& e, posprinter::BibliotecaBematech& bematech,
                                    const QString& texto) {
  const QString nome = valorSeguroMarcacao(e.razaoSocial);
  const QStringList l = linhasEmitente(e);
  const QString ce = QStringLiteral("<ce>"), fce = QStringLiteral("</ce>"), ll = QStringLiteral("<l></l>");
  if (marca == QLatin1String("DARUMA"))
    return QStringLiteral("<sn>1</sn><b><ce>") + nome + QStringLiteral("</ce></b><l></l>") + envolver(l, ce, fce, ll);
  if (marca == QLatin1String("EPSON")) {
    QString r = QStringLiteral("<b><ce>") + nome + QStringLiteral("</ce></b><l></l>") + envolver(l, ce, fce, ll);
    // Cuts off the final line-feed tag, the 7 characters of <l></l>, so the EPSON header ends
    // right at the last centred line.
    return r.left(r.size() - ll.size());
  }
  if (marca == QLatin1String("ELGINI9") || marca == QLatin1String("SPOOLER"))
    return QStringLiteral("</zera><a><n><ce>") + nome + QStringLiteral("</ce></n></a>\n") + envolver(l, ce, fce, "\n");
  if (marca == QLatin1String("BEMATECH")) {
    // The name has to go out now, ahead of the lines returned below, which the caller sends later.
    bematech.FormataTX(NomeEmpresaBematech(e), 2, 0, 0, 0, 1);
    return LinhasEmpresaBematech(e);
  }
  return texto;
}

QString NomeEmpresaBematech(const EmitenteRecibo& e) {
  // Trims before centring, so blanks stored around the name do not push it off centre.
  return CentralizarTexto(48, valorSeguroMarcacao(e.razaoSocial).trimmed()) + QLatin1Char('\n');
}

QString LinhasEmpresaBematech(const EmitenteRecibo& e) {
  QString r;
  for (const QString& x : linhasEmitente(e)) r += CentralizarTexto(48, x) + QLatin1Char('\n');
  return r;
}

QString MontarCabecalhoEmpresaTexto(const EmitenteRecibo& e) {
  // The lines are picked by index, so their order in linhasEmitente matters: l[2] is the address.
  const QStringList l = linhasEmitente(e);
  return CentralizarTexto(40, valorSeguroMarcacao(e.razaoSocial)) + '\n' + CentralizarTexto(40, l[0]) + '\n' +
         CentralizarTexto(40, l[1]) + '\n' + l[2] + '\n' + CentralizarTexto(40, l[3]) + '\n';
}

QString MontarCabecalhoEmpresaTagsMaiusculas(const QString& marca, const EmitenteRecibo& e) {
  if (marca != QLatin1String("ELGINI9")) return {};
  QStringList l = linhasEmitente(e);
  // The name joins the list so that it gets the same centring tags as the other four lines.
  l.prepend(valorSeguroMarcacao(e.razaoSocial));
  return envolver(l, QStringLiteral("<CE>"), QStringLiteral("</CE>"), "\n") + QStringLiteral("</linha_simples>\n");
}
