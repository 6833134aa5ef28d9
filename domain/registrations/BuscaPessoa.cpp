/*
 * Finds active persons by a text prefix. buscarPessoas picks one condition with {doc} and {razao}
 * marks, and metade writes it into two SELECTs, one per person table, joined by UNION. The values
 * travel as bound parameters, and each row becomes a PessoaEncontrada with its kind turned into a
 * label.
 */
#include "domain/registrations/BuscaPessoa.h"

#include "platform/db/Query.h"

namespace {

// Both halves must return the same columns in the same order, or the UNION fails. A physical
// person has no company name, so Razao is empty there, yet a {razao} search falls back to
// P.nmPessoa. The LEFT JOIN keeps persons without an address.
QString metade(bool juridica, const QString& filtro) {
  const QString t = juridica ? QStringLiteral("P_Juridica") : QStringLiteral("P_Fisica");
  const QString razao = juridica ? QStringLiteral("K.nmRazao") : QStringLiteral("''");
  const QString doc = juridica ? QStringLiteral("K.CGC") : QStringLiteral("K.dsCPF");
  return QStringLiteral("SELECT P.cdPessoa AS Codigo, P.nmPessoa AS Nome, %1 AS Razao, P.Ser AS Ser, %2 AS CPF_CNPJ, "
                        "K.dsInscricaoEstadual AS IE, E.dsUF AS UF, E.nmLogradouro AS Logradouro, E.dsCidade AS Cidade, "
                        "E.nrNumero AS Numero, E.dsBairro AS Bairro FROM %3 K JOIN Pessoa P ON P.cdPessoa = K.cdPessoa "
                        "AND P.dsAtivo = 'S' LEFT JOIN Endereco E ON E.cdPessoa = P.cdPessoa WHERE P.Ser IN (:ser) AND ")
             .arg(razao, doc, t) +
         QString(filtro).replace(QLatin1String("{doc}"), doc).replace(QLatin1String("{razao}"),
                                                                      juridica ? QStringLiteral("K.nmRazao")
                                                                               : QStringLiteral("P.nmPessoa"));
}

}  // namespace

QString cadastroDaPessoa(const QString& ser) {
  if (ser == QLatin1String("C")) return QStringLiteral("CLIENTE");
  if (ser == QLatin1String("D")) return QStringLiteral("FORNECEDOR DIVERSO");
  if (ser == QLatin1String("F")) return QStringLiteral("FORNECEDOR");
  if (ser == QLatin1String("P")) return QStringLiteral("Transportadora");
  return QStringLiteral("OUTROS");
}

QList<PessoaEncontrada> buscarPessoas(db::Connection& c, const FiltroBuscaPessoa& f) {
  QString filtro;
  QString valor = f.texto;
  // A given document wins over both tipo and texto.
  if (!f.cpfCnpj.isEmpty()) {
    filtro = QStringLiteral("{doc} LIKE :texto");
    valor = f.cpfCnpj;
  } else if (f.tipo == TipoBuscaPessoa::Codigo) {
    // The code is compared as text, so 12 finds 12, 120 and 1234.
    filtro = QStringLiteral("CAST(P.cdPessoa AS VARCHAR(10)) LIKE :texto");
  } else if (f.tipo == TipoBuscaPessoa::Nome) {
    filtro = QStringLiteral("UPPER(P.nmPessoa) LIKE UPPER(:texto)");
  } else if (f.tipo == TipoBuscaPessoa::CpfCnpj) {
    filtro = QStringLiteral("{doc} LIKE :texto");
  } else {
    filtro = QStringLiteral("UPPER({razao}) LIKE UPPER(:texto)");
  }
  auto q = c.query(metade(false, filtro) + QStringLiteral(" UNION ") + metade(true, filtro));
  QVariantList ser;
  for (const QString& s : f.ser) ser << s;
  // The closing % makes it a prefix search; an empty text matches any value that is not null.
  q.bindList("ser", ser).bind("texto", valor + QLatin1Char('%')).exec();
  QList<PessoaEncontrada> lista;
  // The values fill PessoaEncontrada by position, so their order must follow its fields. No ORDER
  // BY is given, so the row order is not guaranteed.
  while (q.next())
    lista.append({q.integer("Codigo"), q.text("Nome"), q.text("Razao"), cadastroDaPessoa(q.text("Ser")),
                  q.text("CPF_CNPJ"), q.text("IE"), q.text("UF"), q.text("Logradouro"), q.text("Cidade"),
                  q.text("Numero"), q.text("Bairro")});
  return lista;
}
