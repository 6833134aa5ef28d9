#include "sale/dialogs/ConsultaProdutos.h"

#include <QVariantList>

#include <cmath>

#include "domain/schema/Procedimentos.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace {

// A LIKE pattern matching the text literally, with "!" as the escape sign.
QString literal(const QString& t) { return db::Dialect::likeLiteral(t); }

// A text start is also the range of its lowered index, which the LIKE cannot use with a bound pattern;
// every text with that start lies in it (U+10FFFF, a noncharacter, closes it). PostgreSQL compares in
// code-point order only under the "C" collation, which its index keeps too.
QString faixa(const db::Dialect& d, const char* coluna) {
  if (d.isPostgres())
    return QStringLiteral(" AND lower(%1) COLLATE \"C\" >= lower(:texto) AND lower(%1) COLLATE \"C\" < lower(:texto) || chr(1114111)")
        .arg(QLatin1String(coluna));
  return QStringLiteral(" AND lower(%1) >= lower(:texto) AND lower(%1) < lower(:texto) || char(1114111)").arg(QLatin1String(coluna));
}

// The reference column of a reference mode; null for the other modes.
const char* colunaDeReferencia(int tipo) {
  return tipo == 2 ? "P.dsReferencia" : tipo == 5 ? "P.cdCodigoDic" : nullptr;
}

QString like(const db::Dialect& d, const char* coluna, const char* parametro) {
  return d.likeInsensitive(QLatin1String(coluna), QLatin1String(parametro)) + QStringLiteral(" ESCAPE '!'");
}

// `pelaChave` false leaves out what would lead SQLite to the search's own key (the reference's range, the
// additional codes' products): the search then walks the description's index.
QString filtroDoTipo(const db::Dialect& d, const ParametrosConsulta& p, bool pelaChave) {
  const auto faixa = [&d, pelaChave](const char* coluna) { return pelaChave ? ::faixa(d, coluna) : QString(); };
  switch (p.TIPO) {
    case 1: return QStringLiteral("P.cdFabricante = :cd");
    case 2: return like(d, "P.dsReferencia", ":inicio") + faixa("P.dsReferencia");
    // The key finds the row; the text still has to be the code as written ("012" is not 12).
    case 3: return QStringLiteral("P.cdProduto = :numero AND CAST(P.cdProduto AS VARCHAR(15)) = :cd");
    case 5: return like(d, "P.cdCodigoDic", ":inicio") + faixa("P.cdCodigoDic");
    case 6: return like(d, "P.nmProduto", ":meio");
    case 7:
      return (pelaChave ? QString() : QStringLiteral("+")) +
             QStringLiteral("P.cdProduto IN (SELECT CA.cdProduto FROM CodAdicional CA WHERE ") +
             like(d, "CA.cdAdicional", ":meio") + QLatin1Char(')');
    default: return like(d, "P.nmProduto", ":inicio");
  }
}

// The joins and conditions every read of the search shares, its rows or its count.
QString deOnde(const db::Dialect& d, const ParametrosConsulta& p, bool pelaChave = true) {
  return QStringLiteral(
             "FROM Produto P "
             "INNER JOIN ItePromocao I ON I.cdProduto = P.cdProduto "
             "INNER JOIN Aliquotas A ON A.dsCodTributacao = P.dsCodTributacao "
             "INNER JOIN CodigoST ST ON ST.cdCodigoST = P.dsSituacaoTributaria "
             "LEFT JOIN Pessoa F ON F.cdPessoa = P.cdPessoa_1 "
             "LEFT JOIN ClFiscal C ON C.cdCodigo = P.cdClassificacaoFiscal "
             "LEFT JOIN clServico S ON S.cdCodigo = P.cdClassificacaoFiscal "
             "WHERE P.dsAtivo = 'S' AND P.dsTIPO_ITEM IN (:tipos) AND (:flag = '' OR A.dsFlag = :flag) AND %1 ")
      .arg(filtroDoTipo(d, p, pelaChave));
}

void vincular(db::Query& q, const ParametrosConsulta& p) {
  QVariantList tipos;
  for (const QString& t : esquema::split(p.TIPO_ITEM)) tipos << t;
  q.bindList(QStringLiteral("tipos"), tipos);
  q.bind(QStringLiteral("flag"), p.ICMS_ISSQN.trimmed());
  q.bind(QStringLiteral("cd"), p.CDPRODUTO).bind(QStringLiteral("inicio"), literal(p.CDPRODUTO) + QLatin1Char('%'));
  q.bind(QStringLiteral("meio"), QLatin1Char('%') + literal(p.CDPRODUTO) + QLatin1Char('%'));
  q.bind(QStringLiteral("texto"), p.CDPRODUTO);
  bool numero = false;
  const qlonglong codigo = p.CDPRODUTO.toLongLong(&numero);
  q.bind(QStringLiteral("numero"), static_cast<std::int64_t>(numero ? codigo : 0));
}

// SQLite keeps no statistics: it takes a reference's range, or the products of the additional codes,
// even when the text matches nearly every product, and then sorts them all. Reading the n rows the key
// finds costs about n, walking the description until a page of `limite` fills about
// limite * products / n: the key while n * n is below limite * products. A whole read takes the key.
bool pelaChave(db::Connection& c, const ParametrosConsulta& p, int limite) {
  if (limite <= 0 || c.dialect().isPostgres()) return true;
  const char* coluna = colunaDeReferencia(p.TIPO);
  QString chave;
  if (coluna)
    chave = QStringLiteral("SELECT 1 FROM Produto P WHERE 1 = 1") + faixa(c.dialect(), coluna);
  else if (p.TIPO == 7)
    chave = QStringLiteral("SELECT 1 FROM CodAdicional CA WHERE ") +
            like(c.dialect(), "CA.cdAdicional", ":meio");
  else
    return true;
  const double produtos = db::Query(c, QStringLiteral("SELECT COUNT(*) FROM Produto")).scalar().toDouble();
  const int teto = static_cast<int>(std::ceil(std::sqrt(limite * produtos)));
  db::Query q(c, QStringLiteral("SELECT COUNT(*) FROM (%1 LIMIT %2) F").arg(chave).arg(teto));
  q.bind(QStringLiteral("texto"), p.CDPRODUTO).bind(QStringLiteral("meio"), QLatin1Char('%') + literal(p.CDPRODUTO) + QLatin1Char('%'));
  return q.scalar().toInt() < teto;
}

// Rows in the search's order: all of them, or at most `limite` after `depois` (by description and code).
std::vector<ProdutoConsulta> ler(db::Connection& c, const ParametrosConsulta& p, int limite, const ProdutoConsulta* depois) {
  const bool chave = pelaChave(c, p, limite);
  QString sql = QStringLiteral(
      "SELECT P.cdProduto, P.cdFabricante, P.dsReferencia, P.cdCodigoDic, P.nmProduto, P.dsUnidade, "
      "P.dsEspecificacao, P.dsProdutoNota, P.dsPrateleira, "
      "CASE WHEN :preco = 1 THEN P.vlPreco ELSE P.vlAtacado END AS precoUnitario, "
      "CASE WHEN I.dsPromocao = 'S' THEN (CASE WHEN :preco = 1 THEN I.vlPreco ELSE I.vlAtacado END) "
      "ELSE (CASE WHEN :preco = 1 THEN P.vlPreco ELSE P.vlAtacado END) END AS precoPromocao, "
      "P.nrQtdReal AS Estoque, P.nrQtdAtacarejo AS FatorAtacarejo, P.vlAtacado AS PrecoAtacado, "
      "F.nmPessoa AS Fabricante, "
      "COALESCE(CASE WHEN A.dsFlag = 'S' THEN S.cdClassificacao ELSE C.cdClassificacao END, P.dsMercosul) AS NCM ") +
      deOnde(c.dialect(), p, chave);
  if (depois) sql += QStringLiteral("AND (P.nmProduto > :nome OR (P.nmProduto = :nome AND P.cdProduto > :codigo)) ");
  // On SQLite the code modes find a few rows by their own keys and sort them, and so does a whole read,
  // where the table read in its own order and sorted beats a lookup per row of the index; a page walks
  // the description's index and stops at its end. PostgreSQL's statistics choose for themselves.
  const bool porChave = (p.TIPO == 1 || p.TIPO == 3 || p.TIPO == 7) && chave;
  const bool exato = (porChave || limite <= 0) && !c.dialect().isPostgres();
  sql += exato ? QStringLiteral("ORDER BY P.nmProduto || '', P.cdProduto") : QStringLiteral("ORDER BY P.nmProduto, P.cdProduto");
  if (limite > 0) sql += QStringLiteral(" LIMIT ") + QString::number(limite);
  db::Query q(c, sql);
  vincular(q, p);
  q.bind(QStringLiteral("preco"), p.PRECO);
  if (depois) q.bind(QStringLiteral("nome"), depois->nmproduto).bind(QStringLiteral("codigo"), depois->cdproduto);
  q.exec();
  std::vector<ProdutoConsulta> linhas;
  while (q.next()) {
    ProdutoConsulta r;
    r.cdproduto = q.integer(QStringLiteral("cdProduto"));
    r.cdfabricante = q.text(QStringLiteral("cdFabricante"));
    r.dsreferencia = q.text(QStringLiteral("dsReferencia"));
    r.cdCodigoDic = q.text(QStringLiteral("cdCodigoDic"));
    r.nmproduto = q.text(QStringLiteral("nmProduto"));
    r.dsunidade = q.text(QStringLiteral("dsUnidade"));
    r.dsespecificacao = q.text(QStringLiteral("dsEspecificacao"));
    r.dsprodutonota = q.text(QStringLiteral("dsProdutoNota"));
    r.dsprateleira = q.text(QStringLiteral("dsPrateleira"));
    r.Fabricante = q.text(QStringLiteral("Fabricante"));
    r.NCM = q.text(QStringLiteral("NCM"));
    r.precoUnitario = q.real(QStringLiteral("precoUnitario"));
    r.precoPromocao = q.real(QStringLiteral("precoPromocao"));
    r.Estoque = q.real(QStringLiteral("Estoque"));
    r.FatorAtacarejo = q.real(QStringLiteral("FatorAtacarejo"));
    r.PrecoAtacado = q.real(QStringLiteral("PrecoAtacado"));
    linhas.push_back(std::move(r));
  }
  return linhas;
}

}  // namespace

std::vector<ProdutoConsulta> VND_PRODUTOS_NOTA(db::Connection& c, const ParametrosConsulta& p) { return ler(c, p, 0, nullptr); }

PaginaProdutos VND_PRODUTOS_NOTA_PAGINA(db::Connection& c, const ParametrosConsulta& p, int limite) {
  PaginaProdutos r;
  r.linhas = ler(c, p, limite, nullptr);
  r.total = static_cast<int>(r.linhas.size()) < limite ? static_cast<int>(r.linhas.size()) : -1;
  return r;
}

int contarProdutosNota(db::Connection& c, const ParametrosConsulta& p) {
  db::Query q(c, QStringLiteral("SELECT COUNT(*) ") + deOnde(c.dialect(), p));
  vincular(q, p);
  return q.scalar().toInt();
}

std::vector<ProdutoConsulta> continuarConsulta(db::Connection& c, const ParametrosConsulta& p, const ProdutoConsulta& ultima,
                                               int limite) {
  return ler(c, p, limite, &ultima);
}

EspecificacaoProduto lerEspecificacao(db::Connection& c, int cdProduto) {
  EspecificacaoProduto r;
  db::Query codigos(c, QStringLiteral("SELECT cdAdicional FROM CodAdicional WHERE cdProduto = :cd ORDER BY id"));
  codigos.bind(QStringLiteral("cd"), cdProduto).exec();
  while (codigos.next()) r.codigos << codigos.text(QStringLiteral("cdAdicional"));
  db::Query produto(c, QStringLiteral("SELECT dsEspecificacao, dsCaminho FROM Produto WHERE cdProduto = :cd"));
  produto.bind(QStringLiteral("cd"), cdProduto).exec();
  if (produto.next()) {
    r.dsEspecificacao = produto.text(QStringLiteral("dsEspecificacao"));
    r.dsCaminho = produto.text(QStringLiteral("dsCaminho"));
  }
  return r;
}

namespace consulta {

int tipoDoModo(int indiceRadio) {
  static const int kTipos[] = {3, 4, 1, 2, 5, 6, 7};
  return indiceRadio >= 0 && indiceRadio < 7 ? kTipos[indiceRadio] : 4;
}

QString textoEnviado(int indiceRadio, const QString& texto) {
  if (tipoDoModo(indiceRadio) == 1 && texto.startsWith(QLatin1Char('2'))) return texto.left(7);
  return texto;
}

QString tiposDeItem(bool balcao, int natureza) {
  if (balcao) return QStringLiteral("00,01,04,09,");
  if (natureza == 0) return QStringLiteral("00,01,04,09,99,");
  return QStringLiteral("00,01,02,03,04,05,06,07,08,09,10,99,");
}

namespace {

// The pattern's pieces between its "%" signs, split once for a whole list.
bool combinaPartes(const QString& valor, const QStringList& partes) {
  int pos = 0;
  for (int i = 0; i < partes.size(); ++i) {
    const QString& p = partes[i];
    if (p.isEmpty()) continue;
    if (i == 0) {
      if (!valor.startsWith(p, Qt::CaseInsensitive)) return false;
      pos = p.size();
      continue;
    }
    const int achou = valor.indexOf(p, pos, Qt::CaseInsensitive);
    if (achou < 0) return false;
    pos = achou + p.size();
  }
  return true;
}

}  // namespace

bool combina(const QString& valor, const QString& padrao) { return combinaPartes(valor, padrao.split(QLatin1Char('%'))); }

std::vector<int> filtrar(const std::vector<ProdutoConsulta>& linhas, int indiceRadio, const QString& texto) {
  std::vector<int> r;
  QString padrao = texto;
  const bool barras = indiceRadio == 2;
  if (barras) {
    padrao.clear();
    for (QChar ch : texto)
      if (ch.isDigit()) padrao += ch;
  }
  const bool todos = (indiceRadio != 1 && !barras) || padrao.isEmpty() || (!barras && texto == QLatin1String("%"));
  const QStringList partes = padrao.split(QLatin1Char('%'));
  r.reserve(linhas.size());
  for (int i = 0; i < static_cast<int>(linhas.size()); ++i)
    if (todos || combinaPartes(barras ? linhas[i].cdfabricante : linhas[i].nmproduto, partes)) r.push_back(i);
  return r;
}

}  // namespace consulta
