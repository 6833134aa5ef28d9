/*
 * Registers in the database a product known only from a note's item, and refreshes the tax code of
 * one already there. cadastrarProdutoDoXML adds the unit if it is new, then the product and its
 * promotion row, inside one write transaction; atualizarTributacaoProduto changes two columns of
 * an existing row. Both take the tax class from kClasses through classe, and the product key from
 * chave. A std::exception becomes a false result, so the caller learns that it failed but not why.
 */
#include "documents/restore/ProdutoDoXml.h"

#include <QDate>
#include <QStringList>

#include <stdexcept>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace restauracao {

namespace {

// The tax code without its origin digit, as a number; the insert and update class of each.
const struct {
  int codigo;
  const char* inclusao;
  const char* atualizacao;
} kClasses[] = {
    {0, "01", "01"},   {10, "01", "01"},  {20, "01", "01"},  {30, "01", "01"},  {101, "01", "01"}, {102, "01", "01"},
    {40, "II", "II"},  {41, "01", "II"},  {50, "01", "II"},  {51, "01", "II"},  {103, "01", "II"}, {300, "01", "II"},
    {400, "01", "II"}, {60, "FF", "FF"},  {70, "01", "FF"},  {201, "01", "FF"}, {202, "01", "FF"}, {203, "01", "FF"},
    {500, "FF", "FF"},
};

// Skips the origin digit: "060" gives 60 and class FF, "0102" gives 102 and class 01. Codes
// without a row, 90 and 900 among them, take 01; an empty text converts to 0 and finds the row of
// CST 00.
QString classe(const QString& codigoTributacao, bool inclusao) {
  const int n = codigoTributacao.mid(1, 3).toInt();  // 0 when no number
  for (const auto& c : kClasses)
    if (c.codigo == n) return QLatin1String(inclusao ? c.inclusao : c.atualizacao);
  return QStringLiteral("01");
}

// The registry's key is a number: any other code is refused before anything is written.
int chave(const QString& codigo) {
  // Blanks around the number and leading zeros are accepted, so "0012" is product 12; zero and
  // negatives are refused along with text.
  bool ok = false;
  const int n = codigo.trimmed().toInt(&ok);
  if (!ok || n <= 0) throw std::runtime_error("código de produto inválido");
  return n;
}

// The product row of a registered item, column by column: a parameter of the item or a fixed value.
const struct {
  const char* coluna;
  // Pasted into the SQL text as it stands, so a text constant carries its own quotes and a name
  // with a colon needs a bind in cadastrarProdutoDoXML. Columns may share one parameter: vlPreco,
  // vlAtacado and vlCustoMedio all take :preco.
  const char* valor;
} kColunasProduto[] = {
    {"cdProduto", ":codigo"},           {"nmProduto", ":descricao"},         {"dsProdutoNota", ":descricao"},
    {"nrQtdReal", ":qtd"},              {"nrQtdContab", ":qtd"},             {"nrQtdMinima", ":qtd"},
    {"nrQtdMaxima", ":qtd"},            {"vlPreco", ":preco"},               {"vlPrecoNovo", ":preco"},
    {"vlAtacado", ":preco"},            {"vlAtacadoNovo", ":preco"},         {"dsUnidade", "'UN'"},
    {"cdGrupo", "1"},                   {"nrIpi", "0"},                      {"nrIcms", "0"},
    {"nrMargem", "1"},                  {"nrMargemAtacado", "1"},            {"cdFabricante", "NULL"},
    {"dsCodTributacao", ":classe"},     {"vlCompra", "1000"},                {"cdPessoa", "2"},
    {"dtCompra", ":hoje"},              {"dsPrateleira", "NULL"},            {"nrFrete", "0"},
    {"nrPeso", "0"},                    {"nrPesoBruto", "0"},                {"dsEmbalagem", "NULL"},
    {"vlCustoMedio", ":preco"},         {"dsAtivo", "'S'"},                  {"dsReferencia", "NULL"},
    {"nrReducao", "0"},                 {"cdPessoa_1", "2"},                 {"NrOutrosImpostos", "0"},
    {"NrCustoFixo", "0"},               {"cdCodigoDic", "NULL"},             {"dsMercosul", ":ncm"},
    {"cdClassificacaoFiscal", "NULL"},  {"dsSituacaoTributaria", ":cst"},    {"dtAlteracao", ":hoje"},
    {"nrIcmsSub", "0"},                 {"dsEspecificacao", ":memo"},        {"cdSubGrupo", "1"},
    {"cdOperador", ":operador"},        {"nrMarkup_A", "1"},                 {"nrDiasValidade", "'0'"},
    {"PesoVariado", "0"},               {"nrMarkup_V", "1"},                 {"dtCadastro", ":hoje"},
    {"nrCustoFinal_a", "1"},            {"nrCustoFinal_a_antes", "1"},       {"nrCustoFinal_v", "1"},
    {"nrCustoFinal_V_Antes", "1"},      {"nrCustoAquisicao", "1"},           {"margTeorica", "0"},
    {"MVAST", "0"},                     {"MVASTRET", "0"},                   {"cdGEAP", "NULL"},
    {"cdUnimed", "NULL"},               {"cdKembari", "NULL"},               {"cdSus", ":operador"},
    {"cdSimpro", "NULL"},               {"cdANP", "NULL"},                   {"cdAnvisa", "NULL"},
    {"codigoRegistroMS", "NULL"},       {"dsTIPO_ITEM", "'00'"},             {"dsIPPT", "'T'"},
    {"TP_PROD", "'S'"},                 {"ind_med", "'T'"},                  {"cdIPI", "NULL"},
    {"dsStIPI", "NULL"},                {"FlagMVAST", "'N'"},                {"dsCFOPD", ":cfop"},
    {"dsCFOPF", "NULL"},                {"dsCFOPEntD", "NULL"},              {"dsCFOPEntF", "NULL"},
    {"nrRedIcmsCompra", "0"},           {"DISTRED", "0"},                    {"vlCustoAvulso", "0"},
    {"dsOcultarLote", "'1'"},           {"dsICMSCombatePobreza", "0"},       {"impressoraComanda", "'N'"},
    {"dsPromocao", "'N'"},              {"dsPromocaoVarejo", "'N'"},         {"codPedidoOnLine", "NULL"},
    {"excluirProdutoFidelidade", "0"},  {"nrQtdAtacarejo", "0"},             {"PrecoMaxConsumidor", "0"},
    {"cEAN", "NULL"},
};

// Accepts either decimal mark: "1,5" and "1.5" both give 1.5. Text that is no number gives 0,
// without an error. The copy is needed because replace changes the string in place.
double numeroDoXml(const QString& t) { return QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(); }

}  // namespace

// The two differ for some codes: "041" is 01 on insert and II on update, "070" is 01 and then FF.
QString classeDeInclusao(const QString& t) { return classe(t, true); }
QString classeDeAtualizacao(const QString& t) { return classe(t, false); }

bool cadastrarProdutoDoXML(db::Connection& c, const ProdutoDoXml& p, const QString& dataServidorTexto,
                           const QString& operador) {
  try {
    const int codigo = chave(p.codigo);
    const QString unidade = p.unidade.toUpper();
    db::Query u(c, QStringLiteral("SELECT dsUnidade FROM Unidade WHERE upper(dsUnidade) = :unidade") + c.dialect().noLock());
    const bool temUnidade = u.bind(QStringLiteral("unidade"), unidade).exec().next();
    // Ends the read before the write transaction opens on the same connection.
    u.finish();
    // Holds the inserts together: an exception on the way skips commit(), and the function returns
    // false.
    db::Transaction tx(c, db::Lock::Write);
    if (!temUnidade)
      c.query(QStringLiteral("INSERT INTO Unidade (dsUnidade, dsDescricaoUnidade, fracionado) VALUES (:u, :d, 1)"))
          .bind(QStringLiteral("u"), unidade)
          .bind(QStringLiteral("d"), QStringLiteral("Descricao ") + unidade)
          .exec();
    const double preco = numeroDoXml(p.precoUnitario), qtd = numeroDoXml(p.quantidade);
    // The caller's text must follow this pattern; any other gives an invalid QDate, and that is
    // what dtCompra, dtAlteracao and dtCadastro would be bound to.
    const QDate hoje = QDate::fromString(dataServidorTexto, QStringLiteral("dd/MM/yyyy"));
    QStringList colunas, expressoes;
    for (const auto& col : kColunasProduto) {
      colunas << QLatin1String(col.coluna);
      expressoes << QLatin1String(col.valor);
    }
    db::Query ins(c, QStringLiteral("INSERT INTO Produto (%1) VALUES (%2)")
                         .arg(colunas.join(QStringLiteral(", ")), expressoes.join(QStringLiteral(", "))));
    ins.bind(QStringLiteral("codigo"), codigo).bind(QStringLiteral("descricao"), p.descricao);
    ins.bind(QStringLiteral("qtd"), qtd).bind(QStringLiteral("preco"), preco);
    // The class goes to dsCodTributacao, while the cst parameter below stores the full code,
    // origin digit included, in dsSituacaoTributaria.
    ins.bind(QStringLiteral("classe"), classeDeInclusao(p.codigoTributacao)).bind(QStringLiteral("hoje"), hoje);
    ins.bind(QStringLiteral("cst"), p.codigoTributacao).bind(QStringLiteral("ncm"), p.NCM);
    ins.bind(QStringLiteral("memo"), QStringLiteral("Incluido na restauração do XML")).bind(QStringLiteral("cfop"), p.CFOP);
    ins.bind(QStringLiteral("operador"), operador);
    ins.exec();
    // The promotion row starts with both flags at 'N' and no dates, at the same price as the
    // product row.
    c.query(QStringLiteral("INSERT INTO ItePromocao (cdProduto, vlPreco, vlAtacado, dtInicio, dtFim, dtInicioAtacado, "
                           "dtFimAtacado, dsPromocao, dsPromocaoAtacado) VALUES (:codigo, :preco, :preco, NULL, NULL, NULL, "
                           "NULL, 'N', 'N')"))
        .bind(QStringLiteral("codigo"), codigo)
        .bind(QStringLiteral("preco"), preco)
        .exec();
    tx.commit();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// True means the statement ran and was committed, not that a row was found: a code that matches no
// product still returns true.
bool atualizarTributacaoProduto(db::Connection& c, const QString& codigo, const QString& codigoTributacao) {
  try {
    // The code is converted after the transaction opens, but still before exec(): an invalid one
    // throws, skips commit() and gives false.
    db::Transaction tx(c, db::Lock::Write);
    c.query(QStringLiteral("UPDATE Produto SET dsCodTributacao = :classe, dsSituacaoTributaria = :cst WHERE cdProduto = :codigo"))
        .bind(QStringLiteral("classe"), classeDeAtualizacao(codigoTributacao))
        .bind(QStringLiteral("cst"), codigoTributacao)
        .bind(QStringLiteral("codigo"), chave(codigo))
        .exec();
    tx.commit();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace restauracao
