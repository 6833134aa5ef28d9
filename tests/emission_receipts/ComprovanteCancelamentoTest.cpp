/*
 * Covers the item line shared by receipts and the cancellation receipt of a consumer invoice. The
 * line tests compare exact strings, because column widths and line-break tags differ by brand. The
 * cancellation test follows the data from the sale state to a list of goods, then to a fake
 * printer whose bytes are decoded and searched. The same printer is finally switched offline to
 * check the error dialog.
 */
#include "emission/receipts/ComprovanteCancelamento.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "domain/model/ImpostosNF.h"
#include "domain/model/ItemNF.h"
#include "emission/receipts/EstacaoImpressao.h"
#include "emission/receipts/FormatacaoRecibo.h"
#include "emission/receipts/ServicosImpressaoRecibos.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "sale/state/EstadoPrincipal.h"
#include "testsupport/impressora/DecodificadorEscPos.h"
#include "testsupport/impressora/ImpressoraDeTeste.h"

using namespace testsupport;

namespace {

struct CasoLinha {
  const char* marca;
  ItemRecibo item;
  QString esperado;
};

class LinhaItemReciboTest : public ::testing::TestWithParam<CasoLinha> {};

TEST_P(LinhaItemReciboTest, larguraPorMarca) { EXPECT_EQ(linhaItemRecibo(GetParam().marca, 1, GetParam().item), GetParam().esperado); }

const ItemRecibo kCurto{"7", "ARROZ", "UN", "2", "5,00", "10,00"};
// The short form fills 57 columns: 4 for number and code, 24 for the padded description, 10 for
// quantity and price, and the remaining 19 hold the total, aligned right.
const QString kCurta = "1 7 " + QString("ARROZ").leftJustified(24) + " 2UNx5,00 " + QString("10,00").rightJustified(57 - 38);
// Too wide for one line, so it takes the two-line form. The description is cut after PRODUTO, its
// 30th character, which also keeps the tag typed in it off the receipt.
const ItemRecibo kLongo{"7890000000001", "DESCRICAO BEM LONGA DO PRODUTO COM <c>TAG</c>", "UN", "1,500", "1234,56", "1851,84"};

// DARUMA breaks lines with a tag, the others with a newline, and ELGINI9 takes no condensed tags.
// The long form pads the item number to 001. Its first line has no spare columns: 47 - 18 - 31 is
// negative, and QString then builds an empty string. The total ends at column 53 on ELGINI9 (20 +
// 26 + 7) and at 47 on DARUMA (20 + 20 + 7).
INSTANTIATE_TEST_SUITE_P(
    Casos, LinhaItemReciboTest,
    ::testing::Values(CasoLinha{"ELGINI9", kCurto, kCurta + "\n"},
                      CasoLinha{"DARUMA", kCurto, "<c>" + kCurta + "</c><l></l>"},
                      CasoLinha{"EPSON", kCurto, "<c>" + kCurta + "</c>\n"},
                      CasoLinha{"ELGINI9", kLongo,
                                "001 7890000000001 " + QString(47 - 18 - 31, ' ') + "DESCRICAO BEM LONGA DO PRODUTO\n" +
                                    "    1,500UNx1234,56 " + QString(54 - 20 - 8, ' ') + "1851,84\n"},
                      CasoLinha{"DARUMA", kLongo,
                                "001 7890000000001 DESCRICAO BEM LONGA DO PRODUTO<l></l>" + QString("    1,500UNx1234,56 ") +
                                    QString(54 - 20 - 14, ' ') + "1851,84<l></l>"}));

TEST(LinhaItemRecibo, cinquentaESeteColunasCabemNumaLinha) {
  const ItemRecibo i{"123", "X", "UN", "1", "1,00", "12345678,00"};  // 41 + 11 = 52 (one line)
  EXPECT_EQ(linhaItemRecibo("ELGINI9", 1, i).size(), 58);
  // In the one-line form this item would need 10 + 24 + 18 + 10 = 62 columns, over the limit of
  // 57, so it is split and both lines end in a newline.
  const ItemRecibo longo{"1234567", "X", "KG", "1,234", "12345,67", "1234567,89"};
  EXPECT_EQ(linhaItemRecibo("ELGINI9", 1, longo).count('\n'), 2);
}

std::unique_ptr<TItemNF> item(const char* codigo, const char* descricao, bool produto, double qtd, double preco) {
  auto i = std::make_unique<TItemNF>();
  i->_codigo = codigo;
  i->_descricao = descricao;
  i->_unidade = "UN";
  i->_isProduto = produto;
  i->_quantidade = qtd;
  i->_precoReal = preco;
  // The total is derived from quantity and price, so 2 x 10 and 1.5 x 4 give 20 and 6, which is
  // the 26 set by hand as the products total.
  i->_PrecoRealTotal = Currency::fromDouble(qtd * preco);
  return i;
}

TEST(ImprimirCancelamentoNFCe, soMercadoriasNumeradasSemLacuna) {
  EstadoPrincipal estado;
  estado.listas.listaDeItensNF = std::make_unique<Lista<TItemNF>>();
  estado.listas.listaDeItensNF->push_back(item("1", "CAFE", true, 2, 10));
  // A service between two goods shows that it is left out and that numbering closes the gap:
  // ACUCAR, code 3, is printed as item 2.
  estado.listas.listaDeItensNF->push_back(item("2", "INSTALACAO", false, 1, 50));
  estado.listas.listaDeItensNF->push_back(item("3", "ACUCAR", true, 1.5, 4));
  estado.totaisNF = std::make_unique<TImpostosNF>();
  estado.totaisNF->_vTotalProdutos = Currency::fromDouble(26);
  const CancelamentoNFCe k = cancelamentoDaVenda(estado, 3, 2);
  ASSERT_EQ(k.itens.size(), 2u);
  // A whole quantity is written without decimals, a fractional one with three.
  EXPECT_EQ(k.itens[0].quantidade, "2");
  EXPECT_EQ(k.itens[1].quantidade, "1,500");

  ImpressoraDeTeste d;
  d.iniciarTcp();
  EstacaoImpressao e;
  ConfiguracaoRecibos cfg;
  cfg.modeloImpressora = "SPOOLER";
  cfg.driveSpooler = 1;
  cfg.porta = d.porta();
  cfg.codigoUsuario = "3";
  cfg.nomeUsuario = "JOAO";
  e.definirConfiguracao([&] { return cfg; });
  ImprimirCancelamentoNFCe(e, k, [] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); });
  const Impressao r = decodificarEscPos(d.impresso());
  const QStringList l = r.linhas();
  EXPECT_TRUE(l.contains("Cancelamento total dos itens da NFC-e"));
  EXPECT_TRUE(l.filter(QRegularExpression("^1 1 CAFE ")).size() == 1) << l.join('|').toStdString();
  EXPECT_TRUE(l.filter(QRegularExpression("^2 3 ACUCAR ")).size() == 1);
  EXPECT_TRUE(l.filter("INSTALACAO").isEmpty());
  // The expected text comes from the alignment helper, so this checks label, width and amount but
  // not the helper's own padding.
  EXPECT_TRUE(l.contains(AlinharRotuloValor(47, "Total da NFC-e R$ ", "26,00")));
  EXPECT_TRUE(l.contains("02/01/2026 03:04:05"));
  EXPECT_TRUE(l.contains("Usuario: 3-JOAO"));
  EXPECT_EQ(r.contar(TipoEvento::Corte), 1);

  // The bytes of the first receipt are already decoded, so the failure cannot disturb the checks
  // above. No clock is passed here because no printed date is examined.
  d.definirFalha(FalhaImpressora::Offline);
  ui::testing::ScriptedMessageService msgs;
  msgs.expectMessage(ui::Button::Ok).caption("Imprimir").textContains("[-50] - Impressora OFFLINE");
  ImprimirCancelamentoNFCe(e, k);
}

}  // namespace
