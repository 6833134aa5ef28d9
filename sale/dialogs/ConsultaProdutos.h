#pragma once
// The product search: the rows the sale screen's search window lists, read by one query on
// either database with the parameters the window derives from the sale, and the in-memory
// filters of the description and bar-code modes. Failures throw db::DbError with the database's text.
#include <QString>
#include <QStringList>

#include <vector>

namespace db {
class Connection;
}

struct ProdutoConsulta {
  int cdproduto = 0;
  QString cdfabricante, dsreferencia, cdCodigoDic, nmproduto, dsunidade, dsespecificacao, dsprodutonota,
      dsprateleira, Fabricante, NCM;
  double precoUnitario = 0, precoPromocao = 0, Estoque = 0, FatorAtacarejo = 0, PrecoAtacado = 0;
};

struct ParametrosConsulta {
  QString CDPRODUTO;
  int TIPO = 4;         // 1 bar code, 2 maker's reference, 3 code, 4 description start, 5 internal
                        // reference, 6 description containing, 7 additional code
  int PRECO = 1;        // 1 retail, 2 wholesale
  QString TIPO_ITEM;    // comma-terminated SPED item types
  QString ICMS_ISSQN;   // "C", "S" or empty for both
};

// The active products matching the search, ordered by description.
std::vector<ProdutoConsulta> VND_PRODUTOS_NOTA(db::Connection& c, const ParametrosConsulta& p);

// The same search read a page at a time, for a window that shows the first rows at once: at most
// `limite` rows and how many the search finds in all (-1 for a full page: `contarProdutosNota` counts
// them); `continuarConsulta` reads the rows after `ultima`.
struct PaginaProdutos {
  std::vector<ProdutoConsulta> linhas;
  int total = 0;
};
PaginaProdutos VND_PRODUTOS_NOTA_PAGINA(db::Connection& c, const ParametrosConsulta& p, int limite);
int contarProdutosNota(db::Connection& c, const ParametrosConsulta& p);
std::vector<ProdutoConsulta> continuarConsulta(db::Connection& c, const ParametrosConsulta& p, const ProdutoConsulta& ultima,
                                               int limite);

// What the product sheet shows of one product beside its search row: the additional codes, the
// technical text and the file of its picture.
struct EspecificacaoProduto {
  QStringList codigos;
  QString dsEspecificacao, dsCaminho;
};
EspecificacaoProduto lerEspecificacao(db::Connection& c, int cdProduto);

namespace consulta {

// The rows a keystroke's search reads at first; a screenful and some.
constexpr int kLinhasPorPagina = 100;

// The search kind of each radio item ("F2 Código" ... "F8 Código adicional").
int tipoDoModo(int indiceRadio);
// The search text sent: in the bar-code mode a scale label (first character "2") is cut to 7.
QString textoEnviado(int indiceRadio, const QString& texto);
// Item types: counter tab, or the NF-e tab with the header's nature (-1 without the header).
QString tiposDeItem(bool balcao, int natureza);

// The in-memory filters: a text start matched without regard to case, "%" standing for any run.
bool combina(const QString& valor, const QString& padrao);
// Positions of the rows the description (indiceRadio 1) or bar-code (2) filter keeps; all for another mode.
std::vector<int> filtrar(const std::vector<ProdutoConsulta>& linhas, int indiceRadio, const QString& texto);

}  // namespace consulta
