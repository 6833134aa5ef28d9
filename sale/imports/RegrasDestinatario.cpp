/*
 * Turns the gathered input into a recipient in two steps: one of two builders fills a common set
 * of fields, for the counter consumer or for the full NF-e recipient, and montar derives the
 * category and flags from them and cuts the texts to length. A home delivery on an NFC-e takes the
 * full builder, because it needs the address. Nothing is kept between calls.
 */
#include "sale/imports/RegrasDestinatario.h"

#include "platform/helpers/RotinasTexto.h"

namespace destinatario {

namespace {

QString cortar(const QString& t, int n) { return t.left(n); }
QString limpo(const QString& t) { return TiraEspacoDuplo(RetiraAcento(t)); }
bool soBrancos(const QString& t) { return t.trimmed().isEmpty(); }

// The defaults, no contributor and idDest 1, are what the counter consumer goes out with, as
// consumidor does not set them.
struct Campos {
  QString cnpj, cpf, idEstrangeiro, nome, rua, numero, bairro, cMun, cidade, uf, cep, cPais, xPais, fone, indIEDest,
      ie, email;
  bool naoContribuinte = true;
  int idDest = 1;
};

Campos consumidor(const EntradaDestinatario& e) {
  Campos c;
  const QString digitos = ManterSomenteDigitos(e.cpfCnpj).trimmed();
  // The digits are only counted to choose the field; the document goes on as received.
  if (e.pessoaFisica && digitos.size() == 11) c.cpf = e.cpfCnpj;
  else c.cnpj = e.cpfCnpj;
  // Code 12 puts "12-" before the name; a name imported from XML stays as it is.
  c.nome = e.importadoDeXml ? e.nome : QString::number(e.codigo) + QLatin1Char('-') + e.nome;
  c.indIEDest = QStringLiteral("9");
  c.uf = e.vEstado;
  c.email = e.emailJanela;
  return c;
}

// The blocks run from general to special, and later ones overwrite earlier ones: import comes last
// and wins over the foreign rules.
Campos nfe(const EntradaDestinatario& e) {
  Campos c;
  const QString digitos = ManterSomenteDigitos(e.cpfCnpj).trimmed();
  (e.pessoaFisica ? c.cpf : c.cnpj) = digitos;
  c.nome = limpo(e.nome);
  c.ie = ManterSomenteDigitos(e.ieJanela).trimmed();
  c.email = e.emailPessoa;
  if (e.isNFC) {  // a home delivery
    c.indIEDest = QStringLiteral("9");
    c.ie.clear();
    c.uf = e.vEstado;
  } else {
    c.uf = e.ufJanela;
    // The IE is already reduced to digits, so one written only in words counts as none and gives
    // "9".
    const bool contribuinte = !c.ie.isEmpty() && e.indIEDestPessoa != 1;
    c.indIEDest = contribuinte ? QStringLiteral("1") : QStringLiteral("9");
    c.naoContribuinte = !contribuinte;
    c.idDest = c.uf != e.vEstado && !e.tipoF5 ? 2 : 1;
  }
  c.rua = RetiraAcento(e.rua);
  c.bairro = RetiraAcento(e.bairro);
  c.cidade = RetiraAcento(e.cidade);
  c.numero = e.numero;
  c.cMun = e.cMun;
  c.cep = e.cep;
  c.cPais = e.cPais;
  c.xPais = e.xPais;
  c.fone = e.fone;
  if (e.estrangeiro || c.uf == QLatin1String("EX")) {
    c.idEstrangeiro = e.documentoJanela;
    if (soBrancos(c.bairro)) c.bairro = QStringLiteral("EX");
    if (soBrancos(c.cidade)) c.cidade = QStringLiteral("EX");
    // Replaces the value worked out from the states: 3 for an export sale, otherwise 1.
    c.idDest = e.vendaExportacao ? 3 : 1;
  }
  if (e.importacao) {
    c.cMun = QStringLiteral("9999999");
    c.cidade = QStringLiteral("EXTERIOR");
    c.uf = QStringLiteral("EX");
    c.ie.clear();
    c.indIEDest = QStringLiteral("9");
    c.idDest = 3;
  }
  return c;
}

}  // namespace

QString categoria(bool isNFC, const QString& cnpj, const QString& ie) {
  if (isNFC) return QStringLiteral("PFSEMIE");
  if (!cnpj.isEmpty()) return ie.isEmpty() ? QStringLiteral("PJSEMIE") : QStringLiteral("PJCOMIE");
  return ie.isEmpty() ? QStringLiteral("PFEMIE") : QStringLiteral("PFCOMIE");
}

DestinatarioMontado montar(const EntradaDestinatario& e) {
  const bool balcao = e.isNFC && e.indPres != 4;
  Campos c = balcao ? consumidor(e) : nfe(e);
  DestinatarioMontado r;
  // Uses the cleaned CNPJ and IE. On an NFC-e the category is fixed, so isRevenda stays false.
  const QString cat = categoria(e.isNFC, c.cnpj, c.ie);
  r.isRevenda = cat == QLatin1String("PJCOMIE") || cat == QLatin1String("PFCOMIE");
  r.desonerado = !e.isNFC && !e.suframa.isEmpty();
  // Cleaned before the cut, so the 60 characters are counted on the final text.
  const QString email = limpo(c.email);
  // The country name keeps the layout's 60 characters.
  r.dest = TDestinatario2G::NovoDestinatario(
      c.cnpj, c.cpf, c.idEstrangeiro, cortar(c.nome, 60), cortar(c.rua, 60), c.numero, QString(), cortar(c.bairro, 60),
      cortar(c.cMun, 7), cortar(c.cidade, 60), cortar(c.uf, 2), cortar(c.cep, 8), cortar(c.cPais, 4), cortar(c.xPais, 60),
      cortar(c.fone, 14), c.indIEDest, cortar(c.ie, 14), balcao ? QString() : e.suframa, QString(), cortar(email, 60),
      e.observacao, QString::number(e.codigo), cat, e.isNFC ? QString() : e.tipoCliente, e.codigoVendedor,
      e.comprarNoCrediario, c.naoContribuinte ? 1 : 0, c.idDest, c.naoContribuinte);
  return r;
}

}  // namespace destinatario
