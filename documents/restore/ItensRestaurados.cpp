/*
 * Puts the items of a note read from its XML back into the sale. For each item a product code is
 * settled, the product is found or registered, a grid line is filled, the item is built at that
 * line's position, and the file's batch and taxes are laid over what the builder set. The position
 * returned by the grid ties these steps together, so their order matters.
 */
#include "documents/restore/ItensRestaurados.h"

#include "documents/restore/ProdutoDoXml.h"
#include "documents/restore/RestauracaoXml.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "sale/items/ItensVenda.h"

#include <limits>

namespace restauracao {

namespace {

const char kTiposItem[] = "00,01,02,03,04,05,06,07,08,09,10,99,";

// The XML writes decimals with a point and the sale's inputs get a comma: "12.50" becomes "12,50".
QString comVirgula(QString t) { return t.replace(QLatin1Char('.'), QLatin1Char(',')); }

// A pharmacy's NF-e names its products by their own code, else by the ANVISA code, else by the code the
// customer gives them. A code that is no number (or longer than ten digits) is never taken for product 0.
QString codigoDaFarmacia(TelaRestauracao& t, const QString& cProd) {
  db::Connection& c = *t.conexao;
  bool ok = false;
  // More than ten characters skips the conversion and leaves ok false. Ten digits can still exceed
  // an int: "9999999999" converts but is above 2147483647, so it goes on to the ANVISA search.
  const qint64 numero = cProd.size() > 10 ? 0 : cProd.toLongLong(&ok);
  if (ok && numero > 0 && numero <= std::numeric_limits<int>::max()) {
    db::Query q(c, QStringLiteral("SELECT cdProduto FROM Produto WHERE cdProduto = :cdProduto") + c.dialect().noLock());
    if (q.bind(QStringLiteral("cdProduto"), static_cast<int>(numero)).exec().next()) return q.text(QStringLiteral("cdProduto"));
  }
  db::Query a(c, QStringLiteral("SELECT cdProduto FROM Produto WHERE cdAnvisa = :cdProduto") + c.dialect().noLock());
  // The field is filled before the result is known, so it keeps the code even when this search
  // finds nothing.
  t.itens->ambiente.visao.definirTextoDoCampo(QStringLiteral("EdtANVISA"), cProd);
  if (a.bind(QStringLiteral("cdProduto"), cProd).exec().next()) return a.text(QStringLiteral("cdProduto"));
  a.finish();
  db::Query k(c, QStringLiteral("SELECT cdProduto FROM Produto WHERE cdKembari = :cdProduto") + c.dialect().noLock());
  t.itens->ambiente.visao.definirTextoDoCampo(QStringLiteral("EdtCodigoNoDestinatario"), cProd);
  // An empty text means that none of the three searches matched.
  return k.bind(QStringLiteral("cdProduto"), cProd).exec().next() ? k.text(QStringLiteral("cdProduto")) : QString();
}

QString procurar(TelaRestauracao& t, const QString& codigo) {
  return t.itens->entrada.selecionarProduto(codigo, QLatin1String(kTiposItem), 3, QStringLiteral("N"));
}

// A code that is not a whole number in int range counts as missing, and the query is then not run.
bool existe(TelaRestauracao& t, const QString& codigo) {
  bool ok = false;
  const int n = codigo.toInt(&ok);
  db::Query q(*t.conexao, QStringLiteral("SELECT cdProduto FROM Produto WHERE cdProduto = :c"));
  return ok && q.bind(QStringLiteral("c"), n).exec().next();
}

// A value absent from the file leaves the field as it was, which is why the caller first zeroes
// those that must not keep the builder's figure.
template <typename T>
void se(const std::optional<T>& v, double& campo) {
  if (v) campo = *v;
}

// Runs after the item is built and replaces its ICMS figures. The fields of the first two lines
// start from zero, so a tag missing in the file means 0; the retained ST, PIS and COFINS fields
// are not zeroed and keep their value when the file has none.
void impostosDoArquivo(TelaRestauracao& t, TItemNF& item, const ItemDoXml& x) {
  item._modBC_ICMS = item._modBC_ST = 0;
  item._vBC_ICMS = item._pAliquota_ICMS = item._vICMS = item._pMVAST = item._vBC_ST = item._pICMS_ST = item._vICMS_ST = 0;
  item._CST_ICMS = x.codigoTributacao;
  // The origin is the first character of the tax code: "160" gives "1".
  item._Orig_ICMS = x.codigoTributacao.left(1);
  if (x.modBC) item._modBC_ICMS = *x.modBC;
  if (x.modBCST) item._modBC_ST = *x.modBCST;
  se(x.vBC, item._vBC_ICMS); se(x.pICMS, item._pAliquota_ICMS); se(x.vICMS, item._vICMS);
  se(x.pMVAST, item._pMVAST); se(x.vBCST, item._vBC_ST); se(x.pICMSST, item._pICMS_ST); se(x.vICMSST, item._vICMS_ST);
  se(x.vBCSTRet, item._vBC_STRet); se(x.pST, item._pST); se(x.vICMSSTRet, item._vICMS_STRet);
  if (x.buscarCEST) t.itens->regras.getCEST(item);
  // Without the group the item keeps the builder's CST and the note's zero values.
  if (x.pis.informada) item._CST_PIS = x.pis.CST;
  se(x.pis.qBCProd, item._qBCProd_PIS); se(x.pis.vAliqProd, item._vAliqProd_PIS); se(x.pis.valor, item._vPIS);
  if (x.cofins.informada) item._CST_COFINS = x.cofins.CST;
  se(x.cofins.qBCProd, item._qBCProd_COFINS); se(x.cofins.vAliqProd, item._vAliqProd_COFINS);
  se(x.cofins.valor, item._vCOFINS);
}

std::unique_ptr<TLoteValidade> loteDo(const LoteDoXml& l) {
  auto lote = std::make_unique<TLoteValidade>();
  lote->_nLote = l.nLote;
  lote->_qLote = l.qLote;
  // A date missing from the file becomes the current moment; a valid one is taken at the start of
  // its day.
  lote->_dFab = l.dFab.isValid() ? l.dFab.startOfDay() : QDateTime::currentDateTime();
  lote->_dVal = l.dVal.isValid() ? l.dVal.startOfDay() : QDateTime::currentDateTime();
  return lote;
}

}  // namespace

// Returns whether the last item was built: each pass overwrites the result of the one before, and
// a note without items gives false.
bool restaurarItens(TelaRestauracao& t, const NotaDoXml& n) {
  EstadoPrincipal& e = *t.estado;
  ItensVenda& iv = *t.itens;
  bool construido = false;
  QString codigo;
  int posicao = 0;
  const QString operador = QString::number(e.vCodigoOperador);
  for (const ItemDoXml& x : n.itens) {
    // The pharmacy search applies only to activity "H" and only to notes that are not NFC-e;
    // otherwise the file's code is used as it stands.
    codigo = e.tipoAtividade == QLatin1String("H") && !n.nfce ? codigoDaFarmacia(t, x.cProd) : x.cProd;
    e.notaCarregadaDoXML = true;
    const ProdutoDoXml novo{codigo, x.xProd, x.codigoTributacao, x.CFOP, x.NCM, x.vUnCom, x.qCom, x.uCom};
    // The batch restore tells nothing: a product missing is registered before the look-up.
    const bool registrado =
        t.loteEmJanela && !existe(t, codigo) && cadastrarProdutoDoXML(*t.conexao, novo, e.vDataBanco, operador);
    // Stays false for a product registered in this pass, by either route, and that decides the tax
    // update at the end of the loop.
    const bool encontrado = !registrado && !procurar(t, codigo).isEmpty();
    if (registrado) {
      procurar(t, codigo);
    } else if (!encontrado) {
      // The look-up came back empty, so the product is registered from the file and searched
      // again, which lets the selection run on the new record.
      cadastrarProdutoDoXML(*t.conexao, novo, e.vDataBanco, operador);
      procurar(t, codigo);
    }
    posicao = iv.grade.preencherGridDosProdutos(codigo, x.xProd, x.uCom, comVirgula(x.qCom), comVirgula(x.vUnCom), x.CFOP);
    DadosItem d;
    d.codigoProduto = codigo;
    d.descricao = x.xProd;
    d.unidade = x.uCom;
    d.quantidade = comVirgula(x.qCom);
    d.precoUnitario = comVirgula(x.vUnCom);
    d.NCM = x.NCM;
    d.CFOP = x.CFOP;
    d.cstIcms = x.codigoTributacao;
    d.quantidadeZUMVI = QStringLiteral("0.00");
    d.itemComDesconto = true;
    d.valorDescontoItem = Currency::fromDouble(x.vDesc);
    // Must come before the item is fetched and its taxes are set, because the file's values are
    // meant to stand over the builder's.
    construido = iv.montagem.instanciarItem(d, posicao);
    if (TItemNF* item = TItemNF::retonrarItemNF(e.listas, posicao)) {
      if (x.lote) item->adicionarLote(loteDo(*x.lote));
      impostosDoArquivo(t, *item, x);
    }
    // Only a product that was not there before takes the note's tax code; one already registered
    // keeps its own.
    if (!encontrado) atualizarTributacaoProduto(*t.conexao, codigo, x.codigoTributacao);
  }
  // Only the last item is offered the batch window.
  if (construido && iv.lotes.existeLoteParaEsteProduto(codigo, posicao)) iv.lotes.subirTelaLoteValidade(posicao);
  return construido;
}

}  // namespace restauracao
