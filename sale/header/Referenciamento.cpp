/*
 * Finds the issued documents that a note can refer to and turns them into the note's reference
 * records. buscar fetches one launch and daLinha translates its database codes into the values
 * shown in the grid; referenciaDaLinha goes the other way, from a grid row's texts to a
 * TNotaReferenciada. Texts that do not parse as numbers fall back to a default instead of failing,
 * while database errors are not caught here.
 */
#include "sale/header/Referenciamento.h"

#include "dfe/validators/UFs.h"
#include "platform/core/Currency.h"
#include "sale/header/RegrasCabecalho.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace referenciamento {

// These titles follow the grid's column order. referenciaDaLinha picks its cells by column
// position, so a column moved here has to move there too.
QStringList titulos() {
  return {QStringLiteral("Item"),        QStringLiteral("Lancamento"),    QStringLiteral("Valor"),
          QStringLiteral("Dt Emissão"),  QStringLiteral("Modelo"),        QStringLiteral("Série"),
          QStringLiteral("Chave Acesso"), QStringLiteral("Emissão"),      QStringLiteral("CNPJ_CPF"),
          QStringLiteral("I. Estadual"), QStringLiteral("Código IBGE"),   QStringLiteral("Gerar Crédito"),
          QStringLiteral("Tipo Emitente"), QStringLiteral("Tipo Operação"), QStringLiteral("Gódigo")};
}

namespace {

LancamentoReferenciado daLinha(const db::Query& q) {
  LancamentoReferenciado l;
  l.numero = q.text(QStringLiteral("dsLancamento"));
  // The net amount: a value of 100.00 with 5.00 added and 10.00 of discount shows as 95.00.
  l.valor = (q.currency(QStringLiteral("vlValor")) + q.currency(QStringLiteral("vlAcrescimo")) -
             q.currency(QStringLiteral("vlDesconto"))).toString(2, false);
  l.emissaoAAMM = q.dateTime(QStringLiteral("dtEmissao")).toString(QStringLiteral("yyMM"));
  l.modelo = q.text(QStringLiteral("dsModelo"));
  l.serie = q.text(QStringLiteral("dsSerie"));
  l.chave = q.text(QStringLiteral("nrChvAcesso")).trimmed();
  const QString emitente = q.text(QStringLiteral("dsEmitente"));
  l.emissao = emitente == QLatin1String("P") ? QStringLiteral("Própria")
              : emitente == QLatin1String("T") ? QStringLiteral("Terceiro") : QString();
  // A natural person's document and state registration come from P_Fisica; any other value of
  // Existir takes them from P_Juridica.
  const bool fisica = q.text(QStringLiteral("Existir")) == QLatin1String("F");
  l.cpfCnpj = q.text(fisica ? QStringLiteral("dsCPF") : QStringLiteral("CGC"));
  l.ie = q.text(fisica ? QStringLiteral("ieFisica") : QStringLiteral("ieJuridica"));
  QString uf = q.text(QStringLiteral("dsUf"));
  // The launch's own state comes first; the person's address serves only when the launch has none.
  if (uf.isEmpty()) uf = q.text(QStringLiteral("ufEndereco"));
  l.codigoUF = CodigoUFIBGE(uf);
  const QString ser = q.text(QStringLiteral("Ser"));
  // "F" gives 0, "I" gives 2 and any other value, an empty one included, gives 1.
  l.tipoEmitente = ser == QLatin1String("F") ? 0 : ser == QLatin1String("I") ? 2 : 1;
  const QString cfop = q.text(QStringLiteral("dsCFOP"));
  // A CFOP's first digit tells the direction, and 1 to 3 mean incoming goods: "1102" gives 0,
  // "5102" gives 1. An empty CFOP also gives 1.
  l.tipoOperacao = !cfop.isEmpty() && QStringLiteral("123").contains(cfop.front()) ? 0 : 1;
  l.codigoPessoa = q.integer(QStringLiteral("cdPessoa"));
  l.vendedor = q.text(QStringLiteral("cdComissao")).trimmed().toInt();
  return l;
}

}  // namespace

std::optional<LancamentoReferenciado> buscar(db::Connection& c, const QString& numero, int pessoa) {
  // The left joins keep a person who has a row in just one of the two tables, and MIN reduces
  // several addresses to one state so that they do not multiply the launch. EXISTS leaves out
  // launches without items.
  QString sql = QStringLiteral(
      "SELECT L.dsLancamento, L.dsStatus, L.vlValor, L.vlAcrescimo, L.vlDesconto, L.dtEmissao, L.dsSerie, "
      "L.dsModelo, L.nrChvAcesso, L.cdPessoa, L.dsUf, L.cdComissao, L.dsEmitente, L.dsCFOP, P.Ser, P.Existir, "
      "F.dsCPF, F.dsInscricaoEstadual AS ieFisica, J.CGC, J.dsInscricaoEstadual AS ieJuridica, "
      "(SELECT MIN(E.dsUF) FROM Endereco E WHERE E.cdPessoa = L.cdPessoa) AS ufEndereco "
      "FROM Lancto L INNER JOIN Pessoa P ON P.cdPessoa = L.cdPessoa "
      "LEFT JOIN P_Fisica F ON F.cdPessoa = L.cdPessoa LEFT JOIN P_Juridica J ON J.cdPessoa = L.cdPessoa "
      "WHERE L.dsLancamento = :LANCAMENTO AND L.dsModelo IN ('65', '55') AND EXISTS (SELECT 1 FROM IteLcto I "
      "WHERE I.cdPessoa = L.cdPessoa AND I.dsStatus = L.dsStatus AND I.dsLancamento = L.dsLancamento)");
  // Zero or a negative code searches all persons. The same test guards the bind below, since the
  // parameter exists only when this condition was added.
  if (pessoa > 0) sql += QStringLiteral(" AND L.cdPessoa = :CODIGO");
  sql += QStringLiteral(" ORDER BY L.dtEmissao DESC");
  auto q = c.query(sql);
  q.bind(QStringLiteral("LANCAMENTO"), cabecalho::somenteDigitos(numero));
  if (pessoa > 0) q.bind(QStringLiteral("CODIGO"), pessoa);
  q.exec();
  // The newest issue date comes first, so when several persons share the number the latest launch
  // is the one returned.
  if (!q.next()) return std::nullopt;
  return daLinha(q);
}

bool chaveExiste(db::Connection& c, const QString& chave) {
  auto q = c.query(QStringLiteral("SELECT cdPessoa FROM Lancto WHERE nrChvAcesso = :chave"));
  q.bind(QStringLiteral("chave"), chave).exec();
  return q.next();
}

int vendedorDaChave(db::Connection& c, const QString& chave) {
  auto q = c.query(QStringLiteral(
      "SELECT L.cdComissao FROM Lancto L INNER JOIN xml_emitidos X ON X.cdPessoa = L.cdPessoa "
      "AND X.dsStatus = L.dsStatus AND X.dsLancamento = L.dsLancamento WHERE X.chaveacesso = :CHAVE"));
  q.bind(QStringLiteral("CHAVE"), chave).exec();
  // An unknown key, an empty seller and a seller text that is not a number all give 0.
  return q.next() ? q.text(QStringLiteral("cdComissao")).trimmed().toInt() : 0;
}

// "EX", a foreign address, is answered with 0 here and never reaches the state table.
int CodigoUFIBGE(const QString& uf) { return uf == QLatin1String("EX") ? 0 : SiglaUFParaCodigo(uf); }

const QStringList& siglasUF() {
  static const QStringList s = QStringLiteral("AC AL AM AP BA CE DF ES GO MA MG MS MT PA PB PE PI PR RJ RN RO RR RS "
                                              "SC SE SP TO").split(u' ');
  return s;
}

const QStringList& modelosDocumento() {
  static const QStringList m = QStringLiteral("55 65 2D 24 14 15 16 13 10 11 09 08 17 25 01 06 03 21 04 22 07 02 20 "
                                              "18 26 27 57").split(u' ');
  return m;
}

namespace {
// Empty text counts as no number too, so a blank cell yields `padrao`.
int numeroOu(const QString& texto, int padrao) {
  bool ok = false;
  const int n = texto.trimmed().toInt(&ok);
  return ok ? n : padrao;
}
}  // namespace

TNotaReferenciada referenciaDaLinha(const QStringList& l) {
  TNotaReferenciada n;
  // Eleven characters make it a CPF; any other length, even an empty cell, goes to the CNPJ field.
  // value() returns an empty string for a column the row does not have, so a short row is
  // accepted.
  const QString documento = l.value(CnpjCpf).trimmed();
  (documento.size() == 11 ? n._CPF : n._CNPJ) = documento;
  // The grid shows "Própria" or "Terceiro"; the record keeps just the initial, "P" or "T".
  n._tipoEmisao = l.value(Emissao).left(1);
  n._modelo = l.value(Modelo);
  // For model 2D the first six characters of the launch are the COO and the next two the ECF
  // number, stored with a leading zero: "12345607" gives "123456" and "007". The full number is
  // still stored below.
  if (n._modelo == QLatin1String("2D")) {
    n._coo = cabecalho::somenteDigitos(l.value(Lancamento).left(6));
    n._numeroECF = QStringLiteral("0") + cabecalho::somenteDigitos(l.value(Lancamento).mid(6, 2));
  }
  n._gerarCredito = l.value(GerarCredito) == QLatin1String("Sim");
  n._tipoEmitente = numeroOu(l.value(TipoEmitente), 0);
  n._tipoOperacao = numeroOu(l.value(TipoOperacao), 0);
  n._codigoPessoa = numeroOu(l.value(Codigo), 1);
  n._numero = cabecalho::somenteDigitos(l.value(Lancamento));
  // A value that cannot be read as currency counts as zero.
  n._valor = Currency::fromString(l.value(Valor)).value_or(Currency()).toDouble();
  n._emissao = l.value(DtEmissao);
  n._serie = l.value(Serie);
  n._chaveAcesso = l.value(Chave);
  n._IE = l.value(IE);
  n._cUF = numeroOu(l.value(CodigoIBGE), 0);
  return n;
}

}  // namespace referenciamento
