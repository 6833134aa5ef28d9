/*
 * Checks the invoice item: its starting state, its lot slots, the look-ups over a sale's items,
 * cancellation, and the reference text for supplier returns. Items are owned by the lists in
 * TListasVenda, and cancelling moves an item from the active list to the cancelled one. The
 * look-ups return plain pointers into those lists, or null.
 */
#include "domain/model/ListasVenda.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TItemNF> item(int numero, const QString& codigo, bool produto = true) {
  auto i = TItemNF::novo();
  i->_numeroItem = numero;
  i->_codigo = codigo;
  i->_isProduto = produto;
  return i;
}

TEST(ItemNF, NovoStartsEmpty) {
  auto i = TItemNF::novo();
  EXPECT_EQ(i->_numeroItem, 0);
  EXPECT_TRUE(i->_CEST_Opc.isEmpty());
  EXPECT_TRUE(i->_precoTotal.isZero());
  EXPECT_FALSE(i->_isProduto);
  EXPECT_TRUE(i->_listaDeLoteValidade.empty());
  EXPECT_TRUE(i->_listaNotasConsignadas.empty());
  // The supplier return data comes with a new item, so it can be read at once; its number starts
  // empty.
  ASSERT_NE(i->_dadosDevolucaoFornecedor, nullptr);
  EXPECT_TRUE(i->_dadosDevolucaoFornecedor->_numeroNota().isEmpty());
  EXPECT_FALSE(TItemNF::oItemPossuiLotes(i.get()));
  EXPECT_FALSE(TItemNF::oItemPossuiLotes(nullptr));
}

TEST(ItemNF, LotSlotsRefillTheEmptiedSlotFirst) {
  TItemNF i;
  auto lote = [](const QString& n) {
    auto l = std::make_unique<TLoteValidade>();
    l->_nLote = n;
    return l;
  };
  i.Add(lote("A"));
  i.adicionarLote(lote("B"));
  EXPECT_EQ(i.Count(), 2);
  i.Delete(0);
  EXPECT_EQ(i.Count(), 1);
  ASSERT_EQ(i._listaDeLoteValidade.size(), 2u);
  // The slots go from [A, B] to [empty, B] after Delete(0), and then to [C, B, empty]: the list
  // grows by one while the new lot takes the first gap. size() therefore counts slots and Count()
  // counts the filled ones.
  i.Add(lote("C"));
  ASSERT_EQ(i._listaDeLoteValidade.size(), 3u);
  EXPECT_EQ(i.Count(), 2);
  EXPECT_EQ(i._listaDeLoteValidade[0]->_nLote, "C");
  EXPECT_EQ(i._listaDeLoteValidade[2], nullptr);
  EXPECT_TRUE(TItemNF::oItemPossuiLotes(&i));
  i.Delete(99);  // out of range: nothing happens
  // Clear empties the slots but keeps all three, so code that walks the list must expect null
  // entries.
  i.Clear();
  EXPECT_EQ(i.Count(), 0);
  EXPECT_EQ(i._listaDeLoteValidade.size(), 3u);
  i.AddConsignado(std::make_unique<TNotaMaeConsignacao>());
  EXPECT_EQ(i._listaNotasConsignadas.size(), 1u);
}

TEST(ItemNF, LookUpByNumberAndByCode) {
  TListasVenda venda;
  EXPECT_EQ(TItemNF::retonrarItemNF(venda, 1), nullptr);
  auto& itens = TListasVenda::garantir(venda.listaDeItensNF);
  // The list now exists but is empty, which must give the same null as the absent list above.
  EXPECT_EQ(TItemNF::retonrarItemNF(venda, 1), nullptr);
  itens.push_back(item(1, "10"));
  itens.push_back(item(2, "10"));
  itens.push_back(item(3, "20"));
  EXPECT_EQ(TItemNF::retonrarItemNF(venda, 2), itens[1].get());
  EXPECT_EQ(TItemNF::retonrarItemNF(venda, 9), nullptr);
  // Items 1 and 2 share code 10 and the second is returned: of these equal codes the later item
  // wins.
  EXPECT_EQ(TItemNF::retonrarItemNFPeloCodigo("10", &itens), itens[1].get());
  EXPECT_EQ(TItemNF::retonrarItemNFPeloCodigo("30", &itens), nullptr);
  EXPECT_EQ(TItemNF::retonrarItemNFPeloCodigo("10", nullptr), nullptr);
}

TEST(ItemNF, CancellingMovesTheFirstMatchToTheCancelledList) {
  TListasVenda venda;
  auto& itens = TListasVenda::garantir(venda.listaDeItensNF);
  itens.push_back(item(1, "10", true));
  itens.push_back(item(2, "S1", false));
  EXPECT_FALSE(TItemNF::excluirItemNF(venda, 2));
  ASSERT_NE(venda.listaDeItensCancelados, nullptr);
  ASSERT_EQ(venda.listaDeItensCancelados->size(), 1u);
  // The _isProduto flag chooses the code: false gives Can-S for this item, and true gives Can-T
  // for item 1 below.
  EXPECT_EQ(venda.listaDeItensCancelados->front()->_codigoTotalizadorECF, "Can-S");
  EXPECT_EQ(itens.size(), 1u);
  TItemNF::excluirItemNF(venda, 2);  // already gone: nothing changes
  EXPECT_EQ(itens.size(), 1u);
  EXPECT_EQ(venda.listaDeItensCancelados->size(), 1u);
  TItemNF::excluirItemNF(venda, 1);
  // Cancelled items are appended, so the latest one is read from the back while the earlier one
  // stays at the front.
  EXPECT_EQ(venda.listaDeItensCancelados->back()->_codigoTotalizadorECF, "Can-T");
  EXPECT_TRUE(itens.empty());
}

TEST(ItemNF, SupplierReturnReference) {
  struct Caso {
    const char *codigo, *nota, *serie, *item, *esperado;
  };
  // The text is the item code, the note padded to nine digits joined to the series padded to
  // three, and the item number padded to four. Thus 4567, 1 and 2 give 000004567001 and 0002.
  // Empty text and text that is not a whole number, such as abc or 1.5, count as zero.
  const Caso casos[] = {
      {"123", "4567", "1", "2", "#123#000004567001#0002"},
      {"", "", "", "", "##000000000000#0000"},
      {"7", "abc", "x", "1.5", "#7#000000000000#0000"},
  };
  for (const auto& c : casos) {
    TDadosNotaDevolucaoFornecedor d;
    d.set_codigoItem(c.codigo);
    d.set_numeroNota(c.nota);
    d.set_serieNota(c.serie);
    d.set_numeroItem(c.item);
    EXPECT_EQ(d.getDadosFormatados(), QString::fromLatin1(c.esperado)) << c.nota;
  }
}

}  // namespace
