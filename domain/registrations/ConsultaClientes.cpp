/*
 * Builds and runs the customer list query from a FiltroClientes. The column tables supply both the
 * SELECT list and the names accepted for sorting, while kRegras supplies one condition and one
 * default order per filter type. sqlConsultaClientes joins these into text without touching the
 * database; consultarClientes then looks at that text to decide which parameters to bind. A new
 * column or filter is therefore mostly a table change, as long as the parallel lists stay in step.
 */
#include "domain/registrations/ConsultaClientes.h"

#include <utility>

namespace {

// alias, expression
const std::pair<const char*, const char*> kColunas[] = {
    {"Código", "P.cdPessoa"}, {"dsTipoRecebimento", "P.dsTipoRecebimento"}, {"Cliente", "P.nmPessoa"},
    {"Limite_Crédito", "C.dsLimCredito"}, {"dsEmail", "P.dsEmail"}, {"dsEmailNfe", "P.dsEmailNfe"},
    {"dsIsento", "C.dsIsento"}, {"Ser", "P.Ser"}, {"Existir", "P.Existir"}, {"dsHomePage", "P.dsHomePage"},
    {"DtCadastro", "P.dtCadastro"}, {"dsUsuario", "P.dsUsuario"}, {"dtAlteracao", "P.dtAlteracao"},
    {"dsPreVenda", "C.dsPreVenda"}, {"vlDescVista", "C.vlDescVista"}, {"vlDescPrazo", "C.vlDescPrazo"},
    {"dsIndIEDest", "P.dsIndIEDest"}, {"DsAtivo", "P.dsAtivo"}, {"dsMemo", "CAST(P.dsMemo AS VARCHAR(5000))"},
    {"DsPublicoPrivado", "C.dsPublicoPrivado"}, {"Excluir", "C.dsExcluir"},
    {"ComissaoCliente", "COALESCE(P.vlComissao, 0)"}, {"Endereço", "E.nmLogradouro"},
    {"Complemento", "E.dsComplemento"}, {"dsMotivo", "C.dsMotivo"}, {"dsRestricao", "C.dsRestricao"},
    {"dsAtacado", "C.dsAtacado"}, {"dsVista", "C.dsVista"}, {"dsLocalizacao", "C.dsLocalizacao"},
    {"Bairro", "E.dsBairro"}, {"Cidade", "E.dsCidade"}, {"CEP", "E.dsCEP"}, {"cdRegiao", "C.cdRegiao"},
    {"Regiao", "R.dsRegiao"}, {"nrNumero", "E.nrNumero"}, {"Estado", "E.dsUF"}, {"TipCli", "C.cdCodigo"},
    {"nrDiaVenc", "C.nrDiaVenc"}, {"Outro", "F.nmRazao"}, {"nrDiaVenc2", "C.nrDiaVenc2"},
    {"cdPessoa_1", "C.cdPessoa_1"}, {"nrCartao", "C.nrCartao"}, {"cdMatriz", "C.cdMatriz"},
    {"dsFaturaUnica", "C.dsFaturaUnica"}, {"naoEmiteBoleto", "C.naoEmiteBoleto"},
};
// Read from the Cliente row already joined as C, so asking for them needs no further join.
const std::pair<const char*, const char*> kColunasContrato[] = {
    {"Nr_Contrato", "C.dsContrato"}, {"dtInicio", "C.dtInicio"}, {"dtFim", "C.dtFim"},
    {"nrVisitas", "C.nrVisitas"}, {"tpStatus", "C.tpStatus"}, {"dsEquipamentos", "C.dsEquipamentos"},
    {"nrRamais", "C.nrRamais"}, {"dsOutros", "C.dsOutros"}, {"cdTecnico", "C.cdTecnico"}, {"nrObjeto", "C.nrObjeto"},
};

// "@" as ordem means the filter has no order of its own and takes the clicked column, or "Cliente"
// failing that.
struct Regra {
  const char* condicao;  // empty: none; :p is the text followed by "%"
  const char* ordem;     // empty: none
};
// Indexed by the numeric value of TipoFiltroCliente, so the rows must follow the enum, and
// nomesFiltrosCliente lists its labels in the same order. Since the query is a SELECT DISTINCT,
// which many databases let sort just by selected expressions, the orders used here all appear
// among the columns.
const Regra kRegras[] = {
    {"", "@"},
    {"CAST(P.cdPessoa AS VARCHAR(10)) LIKE :p", "P.cdPessoa"},
    {"P.nmPessoa LIKE :p", "P.nmPessoa"},
    {"PF.dtNascimento BETWEEN :d1 AND :d2", "P.nmPessoa"},
    {"E.nmLogradouro LIKE :p", "E.nmLogradouro, P.nmPessoa"},
    {"E.dsBairro LIKE :p", "E.dsBairro, E.dsUF"},
    {"COALESCE(T.nmTelefone, '') LIKE :p", "P.nmPessoa"},
    {"CAST(F.CGC AS VARCHAR(14)) LIKE :p", "P.nmPessoa"},
    {"CAST(PF.dsCPF AS VARCHAR(11)) LIKE :p", "P.nmPessoa"},
    {"E.dsCidade LIKE :p", "P.nmPessoa"},
    {"COALESCE(PF.dsNaturalidade, F.nmContato) LIKE :p", "\"Outro\", P.nmPessoa"},
    {"R.dsRegiao LIKE :p", "P.nmPessoa"},
    {"E.cdPessoa IS NOT NULL AND E.dsUF LIKE :p", "E.dsUF, P.nmPessoa"},
    {"F.cdPessoa IS NOT NULL AND F.nmRazao LIKE :p", ""},
    {"CAST(C.cdPessoa_1 AS VARCHAR(10)) LIKE :texto", "P.nmPessoa"},
    {"P.dsEmail LIKE :p", ""},
    {"P.dtCadastro BETWEEN :d1 AND :d2", ""},
};

// Quoting keeps the accents and the exact case of names such as Limite_Crédito. The text is
// decoded as UTF-8 because those names are not plain ASCII.
QString aspas(const char* nome) { return QLatin1Char('"') + QString::fromUtf8(nome) + QLatin1Char('"'); }

}  // namespace

QStringList nomesFiltrosCliente() {
  return {QStringLiteral("Todos"), QStringLiteral("Código"), QStringLiteral("Nome"),
          QStringLiteral("Data de Nascimento"), QStringLiteral("Endereço"), QStringLiteral("Bairro"),
          QStringLiteral("N° Telefone"), QStringLiteral("CNPJ"), QStringLiteral("CPF"), QStringLiteral("Cidade"),
          QStringLiteral("Apelido"), QStringLiteral("Região"), QStringLiteral("Sigla Estado"),
          QStringLiteral("Razão Social"), QStringLiteral("Cod Vendedor"), QStringLiteral("Email"),
          QStringLiteral("Data de Cadastro")};
}

// Also serves as the list of names that may reach ORDER BY, so a name missing here cannot be
// sorted on.
QStringList colunasListaClientes(bool contrato) {
  QStringList nomes;
  for (const auto& c : kColunas) nomes << QString::fromUtf8(c.first);
  if (contrato)
    for (const auto& c : kColunasContrato) nomes << QString::fromUtf8(c.first);
  return nomes;
}

// Case is ignored here, so the memo stays excluded even if its name is written differently.
bool colunaNaoOrdenavel(const QString& coluna) { return coluna.compare(QStringLiteral("dsMemo"), Qt::CaseInsensitive) == 0; }

// The parts are appended in a fixed sequence: columns, joins, the fixed WHERE, optional
// conditions, then the order. Values stay out of the text and appear as named parameters.
QString sqlConsultaClientes(const FiltroClientes& f) {
  QStringList colunas;
  for (const auto& c : kColunas) colunas << QString::fromUtf8(c.second) + QStringLiteral(" AS ") + aspas(c.first);
  if (f.contrato)
    for (const auto& c : kColunasContrato) colunas << QString::fromUtf8(c.second) + QStringLiteral(" AS ") + aspas(c.first);
  const bool porTelefone = f.tipo == TipoFiltroCliente::Telefone;
  // Each matching number counts only when filtering by telephone; otherwise a customer is one row.
  if (porTelefone) colunas << QStringLiteral("T.nmTelefone AS \"Telefone\"");
  QString sql = QStringLiteral("SELECT DISTINCT ") + colunas.join(QStringLiteral(", ")) +
                QStringLiteral(" FROM Pessoa P JOIN Cliente C ON C.cdPessoa = P.cdPessoa");
  // An outer join, so customers without a telephone still appear for an empty search: the rule
  // turns their null number into '' and that matches "%".
  if (porTelefone) sql += QStringLiteral(" LEFT JOIN Telefone T ON T.cdPessoa = P.cdPessoa");
  // The WHERE ends with a complete condition, so each later filter can simply begin with AND. The
  // outer joins keep customers lacking an address, region or person row, until a condition on that
  // table removes them.
  sql += QStringLiteral(" LEFT JOIN Endereco E ON E.cdPessoa = P.cdPessoa LEFT JOIN P_Juridica F ON F.cdPessoa = "
                        "P.cdPessoa LEFT JOIN P_Fisica PF ON PF.cdPessoa = P.cdPessoa LEFT JOIN Regiao R ON "
                        "R.cdRegiao = C.cdRegiao WHERE P.Ser = 'C'");
  static const char* const kPessoa[] = {"", " AND P.Existir = 'F'", " AND P.Existir = 'J'"};
  static const char* const kAtivo[] = {"", " AND P.dsAtivo = 'S'", " AND P.dsAtivo = 'N'"};
  static const char* const kAtacado[] = {"", " AND C.dsAtacado = 'S'", " AND C.dsAtacado = 'N'"};
  // Out-of-range choices are clamped instead of reading past the arrays: -1 becomes 0, which adds
  // no filter, and 5 becomes 2.
  sql += QString::fromLatin1(kPessoa[qBound(0, f.pessoa, 2)]) + QString::fromLatin1(kAtivo[qBound(0, f.situacao, 2)]) +
         QString::fromLatin1(kAtacado[qBound(0, f.atacado, 2)]);
  if (f.tipoCliente) sql += QStringLiteral(" AND C.cdCodigo = :tipoCliente");
  // The enum value is used as an index without a range check, so a new filter type needs its row
  // in kRegras.
  const Regra& r = kRegras[static_cast<int>(f.tipo)];
  if (*r.condicao) sql += QStringLiteral(" AND ") + QString::fromLatin1(r.condicao);
  QString ordem = QString::fromLatin1(r.ordem);
  const QStringList validas = colunasListaClientes(f.contrato);
  const QString clicada = f.ordemClicada.isEmpty() ? QStringLiteral("Cliente") : f.ordemClicada;
  // Only a name of the query's own columns reaches ORDER BY.
  if ((!f.ordemClicada.isEmpty() || ordem == QLatin1String("@")) && validas.contains(clicada) &&
      !colunaNaoOrdenavel(clicada))
    ordem = QLatin1Char('"') + clicada + QLatin1Char('"');
  else if (ordem == QLatin1String("@"))
    ordem = QStringLiteral("\"Cliente\"");
  // Some filters have no order, such as Email; without a click their rows come in whatever order
  // the database gives.
  if (!ordem.isEmpty()) sql += QStringLiteral(" ORDER BY ") + ordem;
  return sql;
}

// Returns the query already executed, ready for the caller to step through the rows.
db::Query consultarClientes(db::Connection& c, const FiltroClientes& f) {
  auto q = c.query(sqlConsultaClientes(f));
  const QString sql = q.sql();
  // At most 39 typed characters plus the % make a pattern of up to 40. The test looks for the bare
  // text :p, so any new parameter whose name starts with p would also set it off.
  if (sql.contains(QLatin1String(":p"))) q.bind("p", f.texto.left(39) + QLatin1Char('%'));
  // Bound without a %, so a seller code of 1 finds seller 1 but not 10.
  if (sql.contains(QLatin1String(":texto"))) q.bind("texto", f.texto);
  // The date rules use :d1 and :d2 together, so finding the first is enough to bind both.
  if (sql.contains(QLatin1String(":d1"))) q.bind("d1", f.data1).bind("d2", f.data2);
  // Follows the same test that added the condition to the SQL; the two must change together, or
  // the parameter and its placeholder no longer match.
  if (f.tipoCliente) q.bind("tipoCliente", *f.tipoCliente);
  q.exec();
  return q;
}
