// The recipient mirror's text, its whole-file write and the reading of both mirror files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "domain/model/Destinatario2G.h"
#include "domain/model/DocumentosVenda.h"
#include "sale/imports/EspelhoVenda.h"

namespace {

// Opened without the Text flag, so "\r\n" and "\n" reach the disk exactly as the test spells them.
// The file is closed on return, before a reader opens it. A failed ASSERT leaves this helper
// alone; the calling test goes on.
void gravar(const QString& caminho, const QByteArray& texto) {
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(texto);
}

// The text is one line for the recipient, then one line for each pre-sale, with fields split by a
// bar. A bar inside a value would shift the fields after it, so it has to be replaced.
TEST(EspelhoVenda, TextoDoDestinatarioComBarraNoNomeEVirgulaDecimal) {
  QLocale::setDefault(QLocale::c());  // the machine's numbers never matter
  TDestinatario2G d;
  d._CODIGO = "15";
  d._codigoVendedor = "3";
  d._CPF = "52998224725";
  // The bar becomes a space between the two spaces already there, hence the three spaces in the
  // expected text.
  d._xNome = "15-JOAO | FILHO";
  Lista<TPrevenda> p;
  p.push_back(std::make_unique<TPrevenda>());
  p.back()->_numero = "500";
  p.back()->_codigoVendedor = 3;
  p.back()->_codigoCliente = 15;
  // The value is written with a decimal comma and without padding: 26,5 stays "26,5", not "26,50".
  p.back()->_valor = Currency::fromString("26,5").value();
  EXPECT_EQ(EspelhoVenda::textoDestinatario(d, true, 1, &p), "15|3|NFC-e|52998224725|15-JOAO   FILHO|1\n500|3|15|26,5\n");
  // A null list is valid and gives the recipient's line alone. The false flag turns NFC-e into
  // NF-e, and the number passed after it closes the line.
  EXPECT_EQ(EspelhoVenda::textoDestinatario(d, false, 4, nullptr), "15|3|NF-e|52998224725|15-JOAO   FILHO|4\n");
}

// The two readers treat bad lines differently: an empty line ends the recipient file, while a bad
// item line is skipped and reading goes on.
TEST(EspelhoVenda, LeituraParaNaLinhaVaziaEPulaUltimaLinhaRasgada) {
  QTemporaryDir dir;
  EspelhoVenda e(dir.path());
  EXPECT_FALSE(e.existeVendaPendente());
  // Pre-sale 501 is well formed but stands after the empty line, so it must not be returned. The
  // "\r" of these line ends must not count as content, or that line would not be empty.
  gravar(e.arquivoDestinatario(), "15|3|NFC-e|52998224725|15-JOAO|1\r\n500|3|15|26\r\n\r\n501|3|15|9\r\n");
  EXPECT_FALSE(e.existeVendaPendente()) << "one file only";
  gravar(e.arquivoItens(), "1|101|1,5|10,9\n2|103|abc|1\n3|103|2|4\n4|101|7");
  EXPECT_TRUE(e.existeVendaPendente());
  std::vector<PrevendaEspelhada> prevendas;
  const auto d = e.lerDestinatario(&prevendas);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->codigo, 15);
  EXPECT_EQ(d->tipo, "NFC-e");
  EXPECT_EQ(d->documento, "52998224725");
  ASSERT_EQ(prevendas.size(), 1u) << "the empty line ends the read";
  EXPECT_EQ(prevendas[0].numero, 500);
  const auto itens = e.lerItens();
  ASSERT_EQ(itens.size(), 2u) << "a line that is no number and the torn last line are skipped";
  EXPECT_EQ(itens[0].codigo, "101");
  EXPECT_DOUBLE_EQ(itens[0].quantidade, 1.5);
  EXPECT_DOUBLE_EQ(itens[0].preco, 10.9);
  // The second result is the file's third line, so the bad line before it did not stop the read.
  EXPECT_EQ(itens[1].codigo, "103");
  QString erro;
  EXPECT_TRUE(e.excluirArquivosEspelho(&erro));
  EXPECT_FALSE(QFile::exists(e.arquivoDestinatario()));
  EXPECT_FALSE(QFile::exists(e.arquivoItens()));
}

TEST(EspelhoVenda, GravacaoQueFalhaEhInformadaENuncaTomadaPorFeita) {
  QTemporaryDir dir;
  // The folder is never created, so the file cannot be opened and the write has to report failure
  // with a text in erro.
  EspelhoVenda e(dir.filePath("nao-existe"));
  QString erro;
  EXPECT_FALSE(e.gravarDestinatario("15|3|NFC-e||X|1\n", &erro));
  EXPECT_FALSE(erro.isEmpty());
  EspelhoVenda bom(dir.path());
  ASSERT_TRUE(bom.gravarDestinatario("1|1|NFC-e||A|1\n", &erro));
  // The second text replaces the first in full, which is what the read below and the single
  // remaining file confirm.
  ASSERT_TRUE(bom.gravarDestinatario("2|1|NFC-e||B|1\n", &erro));
  QFile f(bom.arquivoDestinatario());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "2|1|NFC-e||B|1\n") << "written whole, never appended";
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left behind";
}

}  // namespace

// A stored NF-e: three items and no references give five header lines and three JSON lines, read back.
#include "domain/model/ItemNF.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "sale/imports/NFeArmazenada.h"
#include "sale/state/EstadoPrincipal.h"

namespace {

// Stores a sale, checks the bar-separated file line by line, then reads the items back as objects.
// The bar-separated text loses bars and formats numbers; the JSON must return the values
// unchanged.
TEST(NFeArmazenada, TresItensSemReferenciasCincoLinhasETresItensLidosDeVolta) {
  QTemporaryDir dir;
  NFeArmazenada n(dir.path());
  EstadoPrincipal e;
  e.dest = std::make_unique<TDestinatario2G>();
  e.dest->_CODIGO = "15";
  e.dest->_codigoVendedor = "3";
  // This reference is used again after armazenarNFe to compare dates and lots, so storing must
  // leave the sale's list in place.
  auto& itens = TListasVenda::garantir(e.listas.listaDeItensNF);
  for (int k = 1; k <= 3; ++k) {
    auto i = TItemNF::novo();
    i->_numeroItem = k;
    i->_codigo = QString::number(100 + k);
    i->_descricao = k == 2 ? "PARAFUSO | 3MM" : "ITEM";
    i->_quantidade = 1.5 * k;
    i->_precoUnitario = 10.9;
    i->_precoTotal = Currency::fromString("16,35").value();
    i->_CFOP = "5102";
    i->_dataUsoMaterial = QDateTime(QDate(2026, 12, 17), QTime(9, 30));
    // Only the third item gets lots and a consigned note, so the first one can show that an empty
    // list comes back empty.
    if (k == 3) {
      // The item's lots and consigned notes go with it.
      auto lote = std::make_unique<TLoteValidade>();
      lote->_nLote = "L-77";
      lote->_qLote = 2.5;
      lote->_dVal = QDateTime(QDate(2027, 6, 30), QTime(0, 0));
      lote->_flAlterarEstoque = true;
      i->adicionarLote(std::move(lote));
      // A lot left at its defaults: its unset manufacturing date must come back invalid, not as
      // some real date.
      i->adicionarLote(std::make_unique<TLoteValidade>());
      auto mae = std::make_unique<TNotaMaeConsignacao>();
      mae->_numeroNota = "0000123";
      mae->_quantidade = 4.5;
      mae->_chaveItemTabelaItelcto = 987;
      mae->_cdProduto = 103;
      i->AddConsignado(std::move(mae));
    }
    itens.push_back(std::move(i));
  }
  CabecalhoDaJanela c;
  c.tipo = 2;
  c.natureza = 0;
  c.presenca = 1;
  c.frete = 5;
  c.valorFrete = "0,00";
  c.transportadora = "TRANSP | LTDA";
  ui::testing::ScriptedMessageService m;
  m.expectMessage(ui::Button::Ok)
      .text("NF-e armazenada com sucesso! Esta nota, somente poderá ser recuperada neste mesmo computador.")
      .caption("Informação");
  n.armazenarNFe(e, c);
  EXPECT_EQ(m.pending(), 0);
  QFile f(n.arquivoNF());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // SkipEmptyParts drops the empty piece after the last line end; the five left are REG0, REG1 and
  // three REG2.
  const QStringList linhas = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(linhas.size(), 5);
  EXPECT_EQ(linhas[0], "REG0|2|0|1|5|0,00|");
  EXPECT_EQ(linhas[1], "REG1|15| |3|TRANSP   LTDA|0,00|||||||");
  // The second item: code 102 joined to its description with the bar replaced, quantity 1.5 * 2
  // written as "3", and the price 10.9 written with a comma.
  EXPECT_EQ(linhas[3], "REG2|102-PARAFUSO   3MM|5102||0|0|| |3|10,9||||");
  const auto lidos = n.lerItens();
  ASSERT_EQ(lidos.size(), 3u);
  EXPECT_EQ(lidos[1]->_descricao, "PARAFUSO | 3MM") << "the JSON line keeps the text as it is";
  EXPECT_DOUBLE_EQ(lidos[2]->_quantidade, 4.5);
  EXPECT_EQ(lidos[0]->_precoTotal, Currency::fromString("16,35").value());
  EXPECT_EQ(lidos[0]->_dataUsoMaterial, itens[0]->_dataUsoMaterial);
  EXPECT_TRUE(lidos[0]->_listaDeLoteValidade.empty());
  ASSERT_EQ(lidos[2]->_listaDeLoteValidade.size(), 2u);
  const TLoteValidade& lote = *lidos[2]->_listaDeLoteValidade[0];
  EXPECT_EQ(lote._nLote, "L-77");
  EXPECT_DOUBLE_EQ(lote._qLote, 2.5);
  EXPECT_EQ(lote._dVal, itens[2]->_listaDeLoteValidade[0]->_dVal);
  EXPECT_TRUE(lote._flAlterarEstoque);
  EXPECT_FALSE(lidos[2]->_listaDeLoteValidade[1]->_dFab.isValid());
  ASSERT_EQ(lidos[2]->_listaNotasConsignadas.size(), 1u);
  EXPECT_EQ(lidos[2]->_listaNotasConsignadas[0]->_numeroNota, "0000123");
  EXPECT_DOUBLE_EQ(lidos[2]->_listaNotasConsignadas[0]->_quantidade, 4.5);
  EXPECT_EQ(lidos[2]->_listaNotasConsignadas[0]->_chaveItemTabelaItelcto, 987);
  EXPECT_EQ(lidos[2]->_listaNotasConsignadas[0]->_cdProduto, 103);
  // Only an F7 NF-e with items is stored.
  c.tipo = 4;
  m.expectMessage(ui::Button::Ok).text("Opção válida somente para o tipo \"[F7] Natureza da Operação\".").caption("Atenção");
  n.armazenarNFe(e, c);
  // The window's type is still 4, so both refusals apply now; the NF-e message must be the one
  // shown.
  e.isNFC = true;
  m.expectMessage(ui::Button::Ok).text("Opção disponível somente para NF-e.");
  n.armazenarNFe(e, c);
  EXPECT_EQ(m.pending(), 0);
}

// The freight edit's text is kept as the edit shows it, whatever form it had when the note was put aside,
// and a file written elsewhere with a dot comes back in the same form.
TEST(NFeArmazenada, ValorDoFreteGuardadoELidoComVirgula) {
  struct Caso {
    const char *digitado, *guardado;
  };
  // A lone dot is the decimal mark, so "12.5" gives 12,50. When a comma is present the dot only
  // groups thousands, so "1.234,50" gives 1234,50. An empty edit counts as zero.
  for (const Caso& k : {Caso{"0.00", "0,00"}, Caso{"5", "5,00"}, Caso{"12.5", "12,50"}, Caso{"7,25", "7,25"}, Caso{"1.234,50", "1234,50"},
                        Caso{"", "0,00"}}) {
    SCOPED_TRACE(k.digitado);
    EstadoPrincipal e;
    CabecalhoDaJanela c;
    c.valorFrete = QString::fromLatin1(k.digitado);
    // The lines are built in memory, without a folder and for a sale that has neither recipient
    // nor items.
    const QStringList linhas = armazenamento::linhasNF(e, c);
    // The freight is the sixth field of both REG0 and REG1, so one index serves both checks.
    EXPECT_EQ(linhas[0].section('|', 5, 5), k.guardado);
    EXPECT_EQ(linhas[1].section('|', 5, 5), k.guardado);
    // The typed text goes into the line unconverted, which makes the reader do the same
    // normalising as the writer.
    const QStringList lido = {QStringLiteral("REG0|2|0|1|0|%1|").arg(QLatin1String(k.digitado))};
    EXPECT_EQ(armazenamento::lerLinhasNF(lido, QDate(2026, 12, 18)).cabecalho.valorFrete, k.guardado);
  }
}

}  // namespace
