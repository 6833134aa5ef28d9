/*
 * Fetches people, carriers, addresses and combo lines for the header windows, mostly by a person
 * code, and returns them as values. Single-field reads go through scalar(), where a missing row
 * ends up as an empty text or 0, while the wider reads return an optional so that "not found" can
 * be told from blank fields. Combo lists share one row reader, which expects the column aliases
 * nome and codigo. No state is kept here; PegaVencimento alone writes its result into the sale's
 * state instead of returning it.
 */
#include "sale/header/ConsultasCabecalho.h"

#include "platform/db/Query.h"
#include "sale/state/EstadoPrincipal.h"

namespace cabecalho {

namespace {

// LinhaCombo::texto puts a bar between name and code, so a bar inside the name would make that
// text ambiguous to split.
QString semBarras(QString s) { return s.remove(QLatin1Char('|')); }

// Executes the query itself, so callers bind first and must not call exec. The SELECT has to name
// its columns nome and codigo.
QList<LinhaCombo> linhas(db::Query& q) {
  QList<LinhaCombo> l;
  q.exec();
  while (q.next()) l.append({semBarras(q.text(QStringLiteral("nome"))), q.integer(QStringLiteral("codigo"))});
  return l;
}

}  // namespace

// The address is the one with the lowest cdEndereco, which keeps the result to one row for a
// person with several. The telephone is the smallest by value, not the first registered. Existir =
// 'J' takes the tax number and state registration from P_Juridica; any other value, null included,
// takes them from P_Fisica and leaves Razao empty.
std::optional<PessoaNFe> lerPessoa(db::Connection& c, int codigo) {
  db::Query q(c, QStringLiteral(
      "SELECT P.cdPessoa, P.nmPessoa, P.Ser, P.dsAtivo, P.dsEmail, "
      "(SELECT MIN(T.nmTelefone) FROM Telefone T WHERE T.cdPessoa = P.cdPessoa) AS nmTelefone, "
      "CASE WHEN P.Existir = 'J' THEN PJ.nmRazao ELSE '' END AS Razao, "
      "E.nmLogradouro, E.nrNumero, E.cdMunicipio, E.dsBairro, E.dsCidade, E.dsCEP, E.dsUF, "
      "CASE WHEN P.Existir = 'J' THEN PJ.CGC ELSE PF.dsCPF END AS CNPJ, "
      "CASE WHEN P.Existir = 'J' THEN PJ.dsInscricaoEstadual ELSE PF.dsInscricaoEstadual END AS IE, "
      "C.dsInscricaoMunicipal, TC.nmTipo, C.dsIsento, C.dsAtacado, C.cdPessoa_1 AS codigoVendedor "
      "FROM Pessoa P LEFT JOIN P_Fisica PF ON PF.cdPessoa = P.cdPessoa "
      "LEFT JOIN P_Juridica PJ ON PJ.cdPessoa = P.cdPessoa "
      "LEFT JOIN Cliente C ON C.cdPessoa = P.cdPessoa LEFT JOIN TpCliente TC ON TC.cdCodigo = C.cdCodigo "
      "LEFT JOIN Endereco E ON E.cdEndereco = (SELECT MIN(E2.cdEndereco) FROM Endereco E2 WHERE E2.cdPessoa = P.cdPessoa) "
      "WHERE P.cdPessoa = :CODIGO"));
  q.bind(QStringLiteral("CODIGO"), codigo).exec();
  // Empty only when the Pessoa row itself is absent: the other tables are left-joined, so a person
  // without address or customer row still comes back, with those fields blank.
  if (!q.next()) return std::nullopt;
  PessoaNFe p;
  p.codigo = q.integer(QStringLiteral("cdPessoa"));
  p.nome = q.text(QStringLiteral("nmPessoa"));
  p.ser = q.text(QStringLiteral("Ser"));
  p.ativo = q.text(QStringLiteral("dsAtivo"));
  p.email = q.text(QStringLiteral("dsEmail"));
  p.telefone = q.text(QStringLiteral("nmTelefone"));
  p.razao = q.text(QStringLiteral("Razao"));
  p.logradouro = q.text(QStringLiteral("nmLogradouro"));
  p.numero = q.text(QStringLiteral("nrNumero"));
  p.codigoMunicipio = q.text(QStringLiteral("cdMunicipio"));
  p.bairro = q.text(QStringLiteral("dsBairro"));
  p.cidade = q.text(QStringLiteral("dsCidade"));
  p.cep = q.text(QStringLiteral("dsCEP"));
  p.uf = q.text(QStringLiteral("dsUF"));
  p.cnpj = q.text(QStringLiteral("CNPJ"));
  p.ie = q.text(QStringLiteral("IE"));
  p.inscricaoMunicipal = q.text(QStringLiteral("dsInscricaoMunicipal"));
  p.tipoCliente = q.text(QStringLiteral("nmTipo"));
  // The two marks are coded differently: "1" means exempt, "S" means wholesale. Anything else,
  // null included, is false.
  p.isento = q.text(QStringLiteral("dsIsento")) == QLatin1String("1");
  p.atacado = q.text(QStringLiteral("dsAtacado")) == QLatin1String("S");
  p.codigoVendedor = q.integer(QStringLiteral("codigoVendedor"));
  return p;
}

QString serDaPessoa(db::Connection& c, int codigo) {
  db::Query q(c, QStringLiteral("SELECT Ser FROM Pessoa WHERE cdPessoa = :CODIGO"));
  return q.bind(QStringLiteral("CODIGO"), codigo).scalar().toString();
}

// In Cliente, cdPessoa is the customer and cdPessoa_1 the seller; lerPessoa reads the same column
// as codigoVendedor.
int vendedorDoCliente(db::Connection& c, int codigo) {
  db::Query q(c, QStringLiteral("SELECT cdPessoa_1 FROM Cliente WHERE cdPessoa = :codigoCliente"));
  return q.bind(QStringLiteral("codigoCliente"), codigo).scalar().toInt();
}

// The joins are inner, so an employee without a job row is left out even when all employees are
// asked for.
QList<LinhaCombo> funcionarios(db::Connection& c, bool somenteVendedores) {
  QString sql = QStringLiteral(
      "SELECT P.nmPessoa AS nome, P.cdPessoa AS codigo FROM Pessoa P "
      "JOIN Funcionario F ON F.cdPessoa = P.cdPessoa JOIN Cargo G ON G.cdCargo = F.cdCargo "
      "WHERE P.Ser = 'U' AND P.dsAtivo = 'S'");
  // Job names must match in full, ignoring case: "Vendedor" passes, "Vendedor Externo" does not.
  // The list is bound under the same condition below, as the placeholder exists only then.
  if (somenteVendedores) sql += QStringLiteral(" AND UPPER(G.nmCargo) IN (:cargos)");
  sql += QStringLiteral(" ORDER BY P.nmPessoa");
  db::Query q(c, sql);
  if (somenteVendedores)
    q.bindList(QStringLiteral("cargos"), {QStringLiteral("VENDEDOR"), QStringLiteral("CAIXA"),
                                          QStringLiteral("OPERADOR DE CAIXA"), QStringLiteral("ATENDENTE")});
  return linhas(q);
}

// Applies the same Ser = 'P' and active filter as lerTransportador, so the two should change
// together.
QList<LinhaCombo> transportadoras(db::Connection& c) {
  db::Query q(c, QStringLiteral(
      "SELECT P.nmPessoa AS nome, P.cdPessoa AS codigo FROM Pessoa P "
      "JOIN TRANSPORTADORA T ON T.cdPessoa = P.cdPessoa WHERE P.Ser = 'P' AND P.dsAtivo = 'S' ORDER BY P.nmPessoa"));
  return linhas(q);
}

// A carrier may be an individual or a company, with its documents in different tables. One SELECT
// template is filled in for each table and the two are joined by UNION ALL; a carrier found in one
// table gets its row from that half.
std::optional<TransportadorNFe> lerTransportador(db::Connection& c, int codigo) {
  // %1 and %2 are the tax number and the identity or state registration, %3 the table holding
  // them, and %4 the placeholder name.
  const QString ramo = QStringLiteral(
      "SELECT E.nmLogradouro, E.dsCidade, E.dsBairro, E.dsUF, P.Existir, %1 AS String1, %2 AS String2, T.dsRNTC "
      "FROM Pessoa P JOIN TRANSPORTADORA T ON T.cdPessoa = P.cdPessoa "
      "LEFT JOIN Endereco E ON E.cdEndereco = (SELECT MIN(E2.cdEndereco) FROM Endereco E2 WHERE E2.cdPessoa = P.cdPessoa) "
      "JOIN %3 X ON X.cdPessoa = P.cdPessoa WHERE P.Ser = 'P' AND P.dsAtivo = 'S' AND P.cdPessoa = :%4");
  // Each half has its own placeholder name, and both are bound to the same code below.
  db::Query q(c, ramo.arg(QStringLiteral("X.dsCPF"), QStringLiteral("X.dsIdentidade"), QStringLiteral("P_Fisica"),
                          QStringLiteral("CODIGO1")) +
                     QStringLiteral(" UNION ALL ") +
                     ramo.arg(QStringLiteral("X.CGC"), QStringLiteral("X.dsInscricaoEstadual"),
                              QStringLiteral("P_Juridica"), QStringLiteral("CODIGO2")));
  q.bind(QStringLiteral("CODIGO1"), codigo).bind(QStringLiteral("CODIGO2"), codigo).exec();
  // Also empty for an inactive carrier, or one with a row in neither P_Fisica nor P_Juridica,
  // since that join is inner. If both halves match, one row is used.
  if (!q.next()) return std::nullopt;
  TransportadorNFe t;
  // Taken from the argument, because the SELECT does not return the code.
  t.codigo = QString::number(codigo);
  t.endereco = q.text(QStringLiteral("nmLogradouro"));
  t.cidade = q.text(QStringLiteral("dsCidade"));
  t.uf = q.text(QStringLiteral("dsUF"));
  t.cpfCnpj = q.text(QStringLiteral("String1")).trimmed();
  t.ieRg = q.text(QStringLiteral("String2")).trimmed();
  t.rntc = q.text(QStringLiteral("dsRNTC")).trimmed();
  return t;
}

// With semExterior the "EX" entry is left out; otherwise it is listed among the states.
QStringList estados(db::Connection& c, bool semExterior) {
  db::Query q(c, semExterior ? QStringLiteral("SELECT dsUf FROM Estado WHERE dsUf <> 'EX' ORDER BY dsUf")
                             : QStringLiteral("SELECT dsUf FROM Estado ORDER BY dsUf"));
  QStringList l;
  q.exec();
  while (q.next()) l << q.text(QStringLiteral("dsUf"));
  return l;
}

int indIEDest(db::Connection& c, int codigo) {
  db::Query q(c, QStringLiteral("SELECT dsIndIEDest FROM Pessoa WHERE cdPessoa = :CODIGO"));
  return q.bind(QStringLiteral("CODIGO"), codigo).scalar().toInt();
}

// Upper-cased in Qt, which also handles accented letters, for the reason given in linhaDeEndereco.
QString nomeDaPessoa(db::Connection& c, int codigo) {
  db::Query q(c, QStringLiteral("SELECT nmPessoa FROM Pessoa WHERE cdPessoa = :CODIGO"));
  return semBarras(q.bind(QStringLiteral("CODIGO"), codigo).scalar().toString()).toUpper();
}

// CONSUMIDOR may stand anywhere in the name, and the lowest code wins: of matching customers 7 and
// 12, 7 is returned. Callers must test for -1 before using the code.
LinhaCombo consumidorPadrao(db::Connection& c) {
  db::Query q(c, QStringLiteral(
      "SELECT cdPessoa AS codigo, nmPessoa AS nome FROM Pessoa WHERE dsAtivo = 'S' AND Ser = 'C' "
      "AND UPPER(nmPessoa) LIKE '%CONSUMIDOR%' ORDER BY cdPessoa"));
  const QList<LinhaCombo> l = linhas(q);
  return l.isEmpty() ? LinhaCombo{QString(), -1} : l.first();
}

// The length alone picks the table, and the text is compared exactly as given. It must therefore
// be written as the register stores it: a CPF typed with its dots and dash has 14 characters and
// would be sought among companies.
QList<LinhaCombo> clientesPorDocumento(db::Connection& c, const QString& documento) {
  db::Query q(c, documento.size() == 11
                     ? QStringLiteral("SELECT P.nmPessoa AS nome, P.cdPessoa AS codigo FROM P_Fisica F "
                                      "JOIN Pessoa P ON P.cdPessoa = F.cdPessoa WHERE F.dsCPF = :doc AND P.Ser = 'C' "
                                      "ORDER BY P.cdPessoa")
                     : QStringLiteral("SELECT P.nmPessoa AS nome, P.cdPessoa AS codigo FROM P_Juridica J "
                                      "JOIN Pessoa P ON P.cdPessoa = J.cdPessoa WHERE J.CGC = :doc AND P.Ser = 'C' "
                                      "ORDER BY P.cdPessoa"));
  q.bind(QStringLiteral("doc"), documento);
  return linhas(q);
}

QString emailNFe(db::Connection& c, int codigo) {
  db::Query q(c, QStringLiteral("SELECT dsEmailNfe FROM Pessoa WHERE cdPessoa = :CODIGO"));
  return q.bind(QStringLiteral("CODIGO"), codigo).scalar().toString();
}

// Uses the lowest cdEndereco, the same address lerPessoa picks. A full row reads like "RUA A, 10.
// CENTRO, RECIFE - PE"; the number and the state keep the case they are stored in.
QString linhaDeEndereco(db::Connection& c, int codigo) {
  db::Query q(c, QStringLiteral(
      "SELECT nmLogradouro, nrNumero, dsBairro, dsCidade, dsUF FROM Endereco WHERE cdEndereco = "
      "(SELECT MIN(cdEndereco) FROM Endereco WHERE cdPessoa = :CODIGO)"));
  q.bind(QStringLiteral("CODIGO"), codigo).exec();
  if (!q.next()) return {};
  // Upper-cased here, not in SQL: SQLite's UPPER leaves accented letters alone.
  const QString rua = q.text(QStringLiteral("nmLogradouro")).toUpper();
  // Without a street the line would be little more than punctuation, so nothing is returned even
  // if the district or city is filled.
  if (rua.trimmed().isEmpty()) return {};
  return rua + QStringLiteral(", ") + q.text(QStringLiteral("nrNumero")) + QStringLiteral(". ") +
         q.text(QStringLiteral("dsBairro")).toUpper() + QStringLiteral(", ") +
         q.text(QStringLiteral("dsCidade")).toUpper() + QStringLiteral(" - ") + q.text(QStringLiteral("dsUF"));
}

// The inverse of PessoaNFe::atacado. Only an exact "S" gives wholesale; a person with no customer
// row gets retail prices.
bool precoDeVarejo(db::Connection& c, int codigo) {
  db::Query q(c, QStringLiteral("SELECT dsAtacado FROM Cliente WHERE cdPessoa = :CODIGO"));
  return q.bind(QStringLiteral("CODIGO"), codigo).scalar().toString() != QLatin1String("S");
}

// All three fields are assigned even when no row is found, so the due days of a previously chosen
// customer cannot remain in the sale.
void PegaVencimento(db::Connection& c, int cdPessoa, EstadoPrincipal& e) {
  db::Query q(c, QStringLiteral("SELECT nrDiaVenc, nrDiaVenc2, dsPublicoPrivado FROM Cliente WHERE cdPessoa = :COD_PESSOA"));
  q.bind(QStringLiteral("COD_PESSOA"), cdPessoa).exec();
  const bool achou = q.next();
  e.vNrDias = achou ? q.integer(QStringLiteral("nrDiaVenc")) : 0;
  e.vnrdias2 = achou ? q.integer(QStringLiteral("nrDiaVenc2")) : 0;
  // Just the first character of the stored text is kept.
  e.vTpVencimento = achou ? q.text(QStringLiteral("dsPublicoPrivado")).left(1) : QString();
}

// In Orcamento, cdPessoa is the seller; the customer is cdCliente. An unknown number gives 0.
int vendedorDaPrevenda(db::Connection& c, const QString& prevenda) {
  db::Query q(c, QStringLiteral("SELECT cdPessoa FROM Orcamento WHERE nrOrcamento = :NUMERO"));
  return q.bind(QStringLiteral("NUMERO"), prevenda).scalar().toInt();
}

// The count looks for any flag other than 0, while the list takes only flag 1. If every flagged
// row has another value, the count passes and the list is still empty.
QStringList cnaesNFSe(db::Connection& c) {
  if (db::Query(c, QStringLiteral("SELECT COUNT(*) FROM CNAE WHERE dsFlag <> 0")).scalar().toInt() == 0) return {};
  db::Query q(c, QStringLiteral("SELECT dsCnae, cdCnae FROM CNAE WHERE dsFlag = 1 ORDER BY dsCnae"));
  q.exec();
  QStringList r;
  while (q.next()) r << q.text(QStringLiteral("dsCnae")).trimmed() + QStringLiteral(" | ") + q.text(QStringLiteral("cdCnae")).trimmed();
  return r;
}

}  // namespace cabecalho
