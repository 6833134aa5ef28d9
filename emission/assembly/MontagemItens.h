#pragma once
// The note's items from the sale's lines: product with its specific group, traceability and import
// declaration, the tax groups and the item text. Works on a snapshot of what the main form shows;
// the lines themselves may be adjusted (the rounding reconciliation lowers one price) and the note
// discount may give way to its two-decimal value, as the sale's totals must then agree.
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "domain/model/ImpostosNF.h"
#include "domain/model/ItemNF.h"
#include "domain/model/Lista.h"
#include "emission/assembly/MontagemFechamento.h"
#include "emission/model/Nota.h"

namespace db {
class Connection;
}

// The import-declaration window's boxes.
struct DeclaracaoDaTela {
  QString nDI, localDesembaraco, ufDesembaraco, vlAFRMM, cnpj, ufTerceiro, exportador, fabricante;
  QDate dataDI, dataDesembaraco;
  int via = 0, intermediacao = 0;  // item indexes
};

struct ItensDaTela {
  Lista<TItemNF>* itens = nullptr;   // the sale's lines, in entry order
  TImpostosNF* totais = nullptr;     // the sale's totals
  bool isNFC = false, isECF = false;
  int pagina = 0;                    // 0 the counter, 1 the NF-e tab
  int natureza = -1;                 // the NF-e's operation kind
  int finNFe = 1;
  bool complementarDeValor = false, complementarDeQuantidade = false;
  QString vTipoEmpresa;
  int vCasasPreco = 2;
  QString ufDestinatario, ufEmpresa;
  bool semPedidos = true, semPrevendas = true;
  bool importacao = false;                       // the main form's import box
  std::optional<VeiculoDaTela> veiculo;          // the vehicle window, when open
  std::optional<DeclaracaoDaTela> declaracao;    // the import-declaration window, when open
  std::optional<QString> numeroPedido;           // the additional-data window's order number, when open
  // Look-ups and the item text's wrapping (one line per entry, as the 185-pixel box wraps it).
  std::function<double(int)> precoMaximo;
  std::function<QString(int)> registroMS;
  std::function<QString(const QString&)> descricaoANP;
  std::function<QStringList(const QString&)> quebrarTexto;
};

class MontagemItens {
 public:
  explicit MontagemItens(ItensDaTela& tela) : m_t(tela) {}

  nota::Ref<QList<nota::Ref<nota::TProduto>>> getProdutosFD();
  nota::Ref<nota::TProduto400> getProduto2GFD(TItemNF& item);
  nota::Ref<nota::Ticms400> getICMS2GFD(const TItemNF& item) const;
  nota::Ref<nota::TIPI> getIPIFD(const TItemNF& item) const;
  nota::Ref<nota::TII> getIIFD(const TItemNF& item) const;
  nota::Ref<nota::TPIS> getPISFD(const TItemNF& item) const;
  nota::Ref<nota::TCOFINS> getCOFINSFD(const TItemNF& item) const;
  nota::Ref<nota::TFundoCombPobreza> getFcpFD(const TItemNF& item) const;
  static nota::Ref<nota::TimpostoNT2015003> getImposto2GFD(nota::Ref<nota::Ticms400> ICMS, nota::Ref<nota::TIPI> IPI,
                                                          nota::Ref<nota::TFundoCombPobreza> FCP, nota::Ref<nota::TII> II,
                                                          nota::Ref<nota::TCOFINS> COFINS, nota::Ref<nota::TPIS> PIS,
                                                          double vTotTrib);
  static nota::Ref<nota::TInfAdProd> getInfAdProdFD(const QString& texto);
  QString getRastroXML(const TItemNF& item) const;
  QString getMedicamentoFD(TItemNF& item) const;
  QString getCombustivelFD(const TItemNF& item) const;
  QString getDIFD();
  nota::Ref<nota::Tadi> getAdi() const;
  // The declaration of the last note built.
  nota::Ref<nota::TDI> DI() const { return m_DI; }

 private:
  QString textoDoItem(const TItemNF& item) const;
  double totalTributos(const TItemNF& item) const;
  void reconciliarArredondamento();
  QString detalheEspecifico(TItemNF& item) const;
  ItensDaTela& m_t;
  bool m_aplicouDesconto2Casas = false;
  nota::Ref<nota::TDI> m_DI;
};

// The fuel CFOPs: their items carry the fuel group.
const QList<int>& cfopsCombustivel();
// Look-ups of the product, parameterised, on either database.
double getPrecoMaximoConsumidor(db::Connection& conexao, int codigo);
QString getCodigoRegistroMS(db::Connection& conexao, int codigo);
QString getCESTPorCodigo(db::Connection& conexao, int codigo);
// The text laid into a word-wrapping box `largura` pixels wide, one entry per line as the box shows it:
// words go on while they fit (measured by `medir`), a word wider than the box is cut where it must.
QStringList quebrarNaLargura(const QString& texto, int largura, const std::function<int(const QString&)>& medir);

// The ANP description from "T012-ANP.CSV" in the program's folder (code page 850), read once per run.
QString getDescricaoANP(const QString& codigo);
