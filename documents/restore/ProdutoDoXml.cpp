#include "documents/restore/ProdutoDoXml.h"

#include <QDate>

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

QString classe(const QString& codigoTributacao, bool inclusao) {
  const int n = codigoTributacao.mid(1, 3).toInt();  // 0 when no number
  for (const auto& c : kClasses)
    if (c.codigo == n) return QLatin1String(inclusao ? c.inclusao : c.atualizacao);
  return QStringLiteral("01");
}

// The registry's key is a number: any other code is refused before anything is written.
int chave(const QString& codigo) {
  bool ok = false;
  const int n = codigo.trimmed().toInt(&ok);
  if (!ok || n <= 0) throw std::runtime_error("código de produto inválido");
  return n;
}

double numeroDoXml(const QString& t) { return QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(); }

}  // namespace

QString classeDeInclusao(const QString& t) { return classe(t, true); }
QString classeDeAtualizacao(const QString& t) { return classe(t, false); }

bool cadastrarProdutoDoXML(db::Connection& c, const ProdutoDoXml& p, const QString& dataServidorTexto) {
  try {
    const int codigo = chave(p.codigo);
    const QString unidade = p.unidade.toUpper();
    db::Query u(c, QStringLiteral("SELECT dsUnidade FROM Unidade WHERE upper(dsUnidade) = :unidade") + c.dialect().noLock());
    const bool temUnidade = u.bind(QStringLiteral("unidade"), unidade).exec().next();
    u.finish();
    db::Transaction tx(c, db::Lock::Write);
    if (!temUnidade)
      c.query(QStringLiteral("INSERT INTO Unidade (dsUnidade, dsDescricaoUnidade, fracionado) VALUES (:u, :d, 1)"))
          .bind(QStringLiteral("u"), unidade)
          .bind(QStringLiteral("d"), QStringLiteral("Descricao ") + unidade)
          .exec();
    const double preco = numeroDoXml(p.precoUnitario), qtd = numeroDoXml(p.quantidade);
    const QDate hoje = QDate::fromString(dataServidorTexto, QStringLiteral("dd/MM/yyyy"));
    db::Query ins(c, QStringLiteral(
        "INSERT INTO Produto (cdProduto, nmProduto, dsProdutoNota, nrQtdReal, nrQtdContab, nrQtdMinima, nrQtdMaxima, "
        "vlPreco, vlPrecoNovo, vlAtacado, vlAtacadoNovo, dsUnidade, cdGrupo, nrIpi, nrIcms, nrMargem, nrMargemAtacado, "
        "dsCodTributacao, vlCompra, cdPessoa, dtCompra, nrFrete, nrPeso, nrPesoBruto, vlCustoMedio, dsAtivo, "
        "cdPessoa_1, NrOutrosImpostos, NrCustoFixo, dsSituacaoTributaria, nrIcmsSub, dsEspecificacao, cdSubGrupo, "
        "nrMarkup_A, nrDiasValidade, PesoVariado, nrMarkup_V, dtCadastro, nrCustoFinal_a, nrCustoFinal_a_antes, "
        "nrCustoFinal_v, nrCustoFinal_V_Antes, nrCustoAquisicao, margTeorica, MVAST, MVASTRET, dsTIPO_ITEM, ind_med, "
        "FlagMVAST, dsCFOPD, nrRedIcmsCompra, DISTRED, vlCustoAvulso, dsOcultarLote, "
        "impressoraComanda, excluirProdutoFidelidade, nrQtdAtacarejo) VALUES (:codigo, :descricao, :descricao, :qtd, "
        ":qtd, :qtd, :qtd, :preco, :preco, :preco, :preco, 'UN', 1, 0, 0, 1, 1, :classe, 1000, 2, :hoje, 0, 0, 0, "
        ":preco, 'S', 2, 0, 0, :cst, 0, :memo, 1, 1, '0', 0, 1, :hoje, 1, 1, 1, 1, 1, 0, 0, 0, '00', 'T', 'N', "
        ":cfop, 0, 0, 0, '1', 'N', 0, 0)"));
    ins.bind(QStringLiteral("codigo"), codigo).bind(QStringLiteral("descricao"), p.descricao);
    ins.bind(QStringLiteral("qtd"), qtd).bind(QStringLiteral("preco"), preco);
    ins.bind(QStringLiteral("classe"), classeDeInclusao(p.codigoTributacao)).bind(QStringLiteral("hoje"), hoje);
    ins.bind(QStringLiteral("cst"), p.codigoTributacao);
    ins.bind(QStringLiteral("memo"), QStringLiteral("Incluido na restauração do XML")).bind(QStringLiteral("cfop"), p.CFOP);
    ins.exec();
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

bool atualizarTributacaoProduto(db::Connection& c, const QString& codigo, const QString& codigoTributacao) {
  try {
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
