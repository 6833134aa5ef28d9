/*
 * Answers the tax look-ups with SQL over the connection m_c. Product rows, state rates and CEST
 * codes are kept in hashes until novaExecucao() empties them, while the other look-ups query on
 * each call. Products may be loaded in bulk with prepararProdutos(); produto() fetches by itself a
 * code that was not prepared. Failures are swallowed inside each method, so a caller sees an empty
 * row, 0, false or no value, the same as for a missing record. m_consultas counts the statements
 * attempted, failed ones included.
 */
#include "sale/taxes/ConsultasTributariasBanco.h"

#include "platform/core/NumeroBr.h"
#include "platform/db/Query.h"

#include <QVariantList>

namespace {
// The LEFT JOINs keep a product that has no rate, promotion, FCI or classification row. For a rate
// flagged 'S' the NCM comes from the service classification, otherwise from the fiscal one, and
// dsMercosul stands in when that is null. The column aliases are the names lerLinha() reads, so
// both change together. A product joined to several rows comes back several times.
const char* const kProdutos =
    "SELECT P.cdProduto, P.nmProduto, P.dsSituacaoTributaria AS cstICMS, A.cstPIS, P.dsStIPI, "
    "COALESCE(CASE WHEN A.dsFlag = 'S' THEN S.cdClassificacao ELSE C.cdClassificacao END, P.dsMercosul) AS NCM, "
    "P.cdClassificacaoFiscal AS codigoNCM, P.dsCFOPD, P.dsCFOPF, P.Fabricacao, P.FlagMVAST, FC.cdControleFCI, "
    "A.vlValor AS aliquotaICMS_ISSQN, A.nrReducao AS reducaoICMS, P.DISTRED AS DistRed, P.MVAST, P.MVASTRET, "
    "P.nrIPI, P.nrIcms AS IcmsDeCompra, P.aliqFCP_Estadual, P.AliqCredSN, A.nrPIS AS aliquotaPis, "
    "A.nrCOFINS AS aliquotaCofins, P.nrCustoFinal_v AS nrCustofinal_v, P.nrCustoFinal_a AS nrCustofinal_a, "
    "P.ModalidadeDeterminacaoST, I.dsPromocao "
    "FROM Produto P "
    "LEFT JOIN Aliquotas A ON A.dsCodTributacao = P.dsCodTributacao "
    "LEFT JOIN ItePromocao I ON I.cdProduto = P.cdProduto "
    "LEFT JOIN Fci FC ON FC.cdProduto = P.cdProduto "
    "LEFT JOIN ClFiscal C ON C.cdCodigo = P.cdClassificacaoFiscal "
    "LEFT JOIN clServico S ON S.cdCodigo = P.cdClassificacaoFiscal "
    "WHERE P.cdProduto IN (:codigos)";

// The codes and flags the tax steps compare are trimmed here, so that padding in a column can't
// break an equality test such as Fabricacao against "T".
ProdutoTributario lerLinha(const db::Query& q) {
  ProdutoTributario p;
  p.encontrado = true;
  p.cdProduto = q.text("cdProduto");
  p.nmProduto = q.text("nmProduto");
  p.cstICMS = q.text("cstICMS").trimmed();
  p.cstPIS = q.text("cstPIS").trimmed();
  p.dsStIPI = q.text("dsStIPI").trimmed();
  p.NCM = q.text("NCM").trimmed();
  p.codigoNCM = q.integer("codigoNCM");
  p.dsCFOPD = q.text("dsCFOPD").trimmed();
  p.dsCFOPF = q.text("dsCFOPF").trimmed();
  p.Fabricacao = q.text("Fabricacao").trimmed();
  p.FlagMVAST = q.text("FlagMVAST").trimmed();
  p.cdControleFCI = q.text("cdControleFCI");
  p.aliquotaICMS_ISSQN = q.real("aliquotaICMS_ISSQN");
  p.reducaoICMS = q.real("reducaoICMS");
  p.DistRed = q.real("DistRed");
  p.MVAST = q.real("MVAST");
  p.MVASTRET = q.real("MVASTRET");
  p.nrIPI = q.real("nrIPI");
  p.IcmsDeCompra = q.real("IcmsDeCompra");
  p.aliqFCP_Estadual = q.real("aliqFCP_Estadual");
  p.AliqCredSN = q.real("AliqCredSN");
  p.aliquotaPis = q.real("aliquotaPis");
  p.aliquotaCofins = q.real("aliquotaCofins");
  p.nrCustofinal_v = q.real("nrCustofinal_v");
  p.nrCustofinal_a = q.real("nrCustofinal_a");
  // A null stays an empty optional, so that "not set" can be told from modality 0.
  if (!q.isNull("ModalidadeDeterminacaoST")) p.ModalidadeDeterminacaoST = q.integer("ModalidadeDeterminacaoST");
  p.emPromocao = q.text("dsPromocao") == QLatin1String("S");
  return p;
}
}  // namespace

// Call it between runs, or changed product, state and CEST rows stay unseen. m_consultas is not
// reset and goes on counting over the life of the object.
void ConsultasTributariasBanco::novaExecucao() {
  m_produtos.clear();
  m_estados.clear();
  m_estadosLidos = false;
  m_cest.clear();
}

// Loads into m_produtos the codes it does not hold yet, with one statement for all of them.
void ConsultasTributariasBanco::lerProdutos(const QStringList& codigos) {
  QVariantList lista;
  for (const QString& c : codigos) {
    bool ok = false;
    const int n = c.trimmed().toInt(&ok);
    if (ok && !m_produtos.contains(c)) lista << n;
    // A code that is no integer gets an empty row at once and never reaches the statement, which
    // binds integers.
    if (!ok) m_produtos.insert(c, ProdutoTributario());
  }
  // Nothing new to read; an IN with no values would not be valid SQL.
  if (lista.isEmpty()) return;
  // Each code gets an empty row before the query runs, so an unknown product or a failed query is
  // remembered and not asked again in this run. With codes 12 and 99 where only 12 exists, the
  // loop below replaces the row of "12" and "99" keeps encontrado false.
  for (const QVariant& v : lista) m_produtos.insert(v.toString(), ProdutoTributario());
  try {
    ++m_consultas;
    db::Query q(m_c, QString::fromLatin1(kProdutos));
    q.bindList(QStringLiteral("codigos"), lista).exec();
    while (q.next()) {
      ProdutoTributario p = lerLinha(q);
      // insert() replaces, so this overwrites the empty row, and the last of several rows for one
      // product stands.
      m_produtos.insert(p.cdProduto, p);
    }
  } catch (...) {
    // the rows stay empty: the steps read 0
  }
}

void ConsultasTributariasBanco::prepararProdutos(const QStringList& codigos) { lerProdutos(codigos); }

ProdutoTributario ConsultasTributariasBanco::produto(const QString& codigo) {
  const QString c = codigo.trimmed();
  // A code not prepared beforehand costs a query of its own, which is why a run over many items
  // calls prepararProdutos() first.
  if (!m_produtos.contains(c)) lerProdutos({c});
  return m_produtos.value(c);
}

EstadoTributario ConsultasTributariasBanco::estado(const QString& uf) {
  if (!m_estadosLidos) {
    // Set before the query, so a failed read is not retried until novaExecucao(); until then the
    // states not read answer with zero rates.
    m_estadosLidos = true;
    try {
      ++m_consultas;
      db::Query q(m_c, QStringLiteral("SELECT dsUf, nrIcms, nrISS, Icms_Revenda, COALESCE(nrFCP, 0) AS aliqCombatePobreza FROM Estado"));
      q.exec();
      while (q.next())
        m_estados.insert(q.text("dsUf").trimmed().toUpper(),
                         {q.real("nrIcms"), q.real("nrISS"), q.real("Icms_Revenda"), q.real("aliqCombatePobreza")});
    } catch (...) {
    }
  }
  // The key is trimmed and upper-cased as on insertion, so " sp" finds "SP". An unknown state
  // gives all rates 0.
  return m_estados.value(uf.trimmed().toUpper());
}

// Not kept in a hash: each call is a query. A missing row and a failure both give 0.
double ConsultasTributariasBanco::aliqCredSNDoCodigoST(const QString& cst) {
  try {
    ++m_consultas;
    db::Query q(m_c, QStringLiteral("SELECT ALIQCREDSN FROM CodigoST WHERE cdCodigoST = :cst"));
    q.bind(QStringLiteral("cst"), cst).exec();
    return q.next() ? q.real("ALIQCREDSN") : 0.0;
  } catch (...) {
    return 0;
  }
}

// Returns an optional so that a registered rate of 0 differs from a code without a row; a failed
// query also looks like a code without a row.
std::optional<double> ConsultasTributariasBanco::aliquotaIPI(const QString& codigo) {
  try {
    ++m_consultas;
    db::Query q(m_c, QStringLiteral("SELECT vlValor FROM AliquotasIPI WHERE dsCodTributacao = :codigo"));
    q.bind(QStringLiteral("codigo"), codigo).exec();
    if (q.next()) return q.real("vlValor");
  } catch (...) {
  }
  return std::nullopt;
}

QString ConsultasTributariasBanco::cest(int codigoNCM) {
  // A product without a classification code has no CEST to look for, so no query is spent.
  if (codigoNCM <= 0) return QString();
  if (m_cest.contains(codigoNCM)) return m_cest.value(codigoNCM);
  QString r;
  try {
    ++m_consultas;
    db::Query q(m_c, QStringLiteral("SELECT CE.CEST FROM TB_CEST CE INNER JOIN ClFiscal CL ON CL.IdCEST = CE.IdCEST "
                                    "WHERE CL.cdCodigo = :codigo"));
    q.bind(QStringLiteral("codigo"), codigoNCM).exec();
    if (q.next()) r = q.text("CEST").trimmed();
  } catch (...) {
  }
  // The empty answer is kept too, after a failure as well, so items sharing an NCM without CEST
  // cost one query per run.
  m_cest.insert(codigoNCM, r);
  return r;
}

// A failed query answers false, so ValidarCFOPDoItem() then refuses the CFOP as not registered.
// The length test in the statement accepts only four-character codes.
bool ConsultasTributariasBanco::cfopCadastrado(const QString& cfop) {
  try {
    ++m_consultas;
    // The CFOP is bound, never written into the statement.
    db::Query q(m_c, QStringLiteral("SELECT cdCFOP FROM CFOP WHERE cdCFOP = :cfop AND LENGTH(cdCFOP) = 4"));
    q.bind(QStringLiteral("cfop"), cfop.trimmed()).exec();
    return q.next();
  } catch (...) {
    return false;
  }
}

// Empty on failure. ValidarCFOPDoItem() compares this with the recipient's state, so an empty
// answer makes the operation count as interstate for any recipient whose state is filled.
QString ConsultasTributariasBanco::ufDaEmpresa() {
  try {
    ++m_consultas;
    return m_c.query(QStringLiteral("SELECT dsUF FROM configuracao")).scalar().toString().trimmed();
  } catch (...) {
    return QString();
  }
}

bool ConsultasTributariasBanco::existemAliquotasDeServico() {
  try {
    ++m_consultas;
    return m_c.query(QStringLiteral("SELECT COUNT(*) FROM Aliquotas WHERE dsFlag = 'S'")).scalar().toInt() > 0;
  } catch (...) {
    return false;
  }
}

double ConsultasTributariasBanco::percentualConsumidorPadrao() {
  try {
    ++m_consultas;
    // The percentage is stored as text in an e-mail column, so it goes through the Brazilian
    // number reader instead of being read as a real.
    const QString t = m_c.query(QStringLiteral("SELECT dsEmailNfe FROM Pessoa WHERE cdPessoa = 1")).scalar().toString();
    return lerNumeroBr(t.trimmed(), 0);
  } catch (...) {
    return 0;
  }
}

double ConsultasTributariasBanco::descontoAVistaCliente(const QString& codigoPessoa) {
  try {
    ++m_consultas;
    db::Query q(m_c, QStringLiteral("SELECT COALESCE(vlDescVista, 0) AS desconto FROM Cliente WHERE cdPessoa = :cd"));
    // A code that is no number becomes 0 in toInt(), so the statement then looks for person 0.
    q.bind(QStringLiteral("cd"), codigoPessoa.trimmed().toInt()).exec();
    return q.next() ? q.real("desconto") : 0.0;
  } catch (...) {
    return 0;
  }
}
