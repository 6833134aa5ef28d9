// Journey: the counter's everyday sales, one table of cases run by keys in one program per database,
// back-end and model. Each sale is the rice (27,90) and two coffees (18,75), whose discount shares do not
// round evenly; it gets no discount, 5 % (F3 in the counter's payment window, the NF-e form's percentage) or
// 1,00 off the total (Ctrl+F3, in the counter's payment window or on the NF-e tab), and is paid in cash with change, by PIX, by a card typed from
// a POS terminal, by a TEF card through the module simulator, or on store credit. The NF-e goes to the sample customer with "Gerar Financeiro" ticked as the fresh shop
// leaves it, so it asks for its payment too. Each note is authorised by the double on the authority's
// published rules, its discount is the items' sum, its payment group is the payment, the sale's cash and
// instalment rows are the payment's, and its DANFC-e is printed or its DANFE filed.
// A second journey: a refused sale's payment window starts again from what is due, and money tendered on
// a paid sale with no cash in it is refused.
#include "journeys/LojaComCartoes.h"

#include "testsupport/impressora/DecodificadorEscPos.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>

namespace {

using namespace jornada;
using Servico = SefazSimulada::Servico;

const QString kCartao = QStringLiteral("Pagamento com Cartão");
const QString kPix = QStringLiteral("Pagamento com PIX ou transferência");
const QString kPercentual = QStringLiteral("DESCONTO EM %");
const QString kValor = QStringLiteral("Alterar o total da venda em R$");
const QString kDestinatario = QStringLiteral("Identificação do destinatário");
const QString kQuantidade = QStringLiteral("Multiplicar a quantidade  por:");

enum class Modelo { NFCe, NFe };
enum class Forma { Dinheiro, Pix, CartaoPos, CartaoTef, Crediario };
enum class Desconto { Nenhum, Percentual, Valor };

struct Caso {
  Forma forma;
  Desconto desconto;
};

// Every payment with every discount: the counter's given in its payment window, the NF-e's on its own form
// (its payment window refuses discounts).
std::vector<Caso> casos() {
  std::vector<Caso> l;
  for (Forma f : {Forma::Dinheiro, Forma::Pix, Forma::CartaoPos, Forma::CartaoTef, Forma::Crediario})
    for (Desconto d : {Desconto::Nenhum, Desconto::Percentual, Desconto::Valor}) l.push_back({f, d});
  return l;
}

std::string nome(const Caso &c) {
  static const char *formas[] = {"dinheiro", "pix", "cartao POS", "cartao TEF", "crediario"};
  static const char *descontos[] = {"sem desconto", "5 %", "1,00"};
  return std::string(formas[int(c.forma)]) + " / " + descontos[int(c.desconto)];
}

Currency reais(double v) { return Currency::fromDouble(v); }
const Currency kBruto = reais(65.40);  // 27,90 + 2 x 18,75
// 5 %: 1,395 + 1,875; 1,00 off: 0,4266 + 0,5734.
Currency descontoDe(Desconto d) { return d == Desconto::Percentual ? reais(3.27) : d == Desconto::Valor ? reais(1.00) : Currency(); }
const Currency kEntregue = reais(100.00);  // the cash handed over

// The first element's text of that name in the fragment.
QString valorXml(const QString &xml, const QString &tag) {
  const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(tag));
  return re.match(xml).captured(1);
}
Currency moedaXml(const QString &xml, const QString &tag) { return Currency::fromXml(valorXml(xml, tag)).value_or(Currency::fromInt(-1)); }

class VendasDoDiaJornada : public LojaComCartoes {
protected:
  // Both customers' due-date kind for store credit, as the customer registry leaves it.
  void depoisDoPrimeiroAcesso(const QString &conexao) override {
    LojaComCartoes::depoisDoPrimeiroAcesso(conexao);
    db::Connection c(conexao);
    c.open();
    c.exec(QStringLiteral("UPDATE Cliente SET dsPublicoPrivado = 'I', nrDiaVenc = 30 WHERE cdPessoa IN (4, (SELECT cdPessoa "
                          "FROM Pessoa WHERE nmPessoa = 'MARIA DA SILVA (EXEMPLO)'))"));
  }

  // The whole table on one model through one program on the back-end `integrador`.
  void venderTabela(int integrador, Modelo modelo) {
    const QString janela = entrarNaLoja(integrador);
    ASSERT_FALSE(janela.isEmpty());
    for (const Caso &c : casos()) {
      SCOPED_TRACE(nome(c));
      vender(janela, modelo, c);
      if (HasFatalFailure()) return;
      conferir(modelo, c);
      if (HasFatalFailure()) return;
    }
  }

  // The two items rung up on the model's tab (the NF-e's discount given on its form), up to F2 and the payment window.
  void registrarItens(const QString &janela, Modelo modelo, Desconto desconto = Desconto::Nenhum) {
    Programa &p = *m_programa;
    if (modelo == Modelo::NFe) {
      nfeAoCliente(janela);
      if (HasFatalFailure()) return;
      arrozNaNFe(janela);
      if (HasFatalFailure()) return;
      p.teclas(janela, QStringLiteral("3"));
      p.tecla(janela, QStringLiteral("Return"));
      ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtDescricao"), QStringLiteral("CAFE TORRADO 500G (EXEMPLO)")));
      ASSERT_EQ(tabularAte(p, janela, QStringLiteral("EdtQtd"))[QStringLiteral("foco")].toString(), QStringLiteral("EdtQtd"));
      p.tecla(janela, QStringLiteral("Ctrl+A"));
      p.teclas(janela, QStringLiteral("2"));
      p.tecla(janela, QStringLiteral("Tab"));
      ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtTotal"), QStringLiteral("65,40")));
      ASSERT_TRUE(focoEm(p, janela, QStringLiteral("EdtCodigo")));
      if (desconto == Desconto::Percentual) {
        // The note's percentage typed in its box of the totals: leaving it spreads it over the items.
        ASSERT_EQ(tabularAte(p, janela, QStringLiteral("EdtDesconto"))[QStringLiteral("foco")].toString(), QStringLiteral("EdtDesconto"));
        p.tecla(janela, QStringLiteral("Ctrl+A"));
        p.teclas(janela, QStringLiteral("5"));
        p.tecla(janela, QStringLiteral("Tab"));
        ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtTotal"), (kBruto - descontoDe(desconto)).toString()));
        ASSERT_TRUE(focoEm(p, janela, QStringLiteral("EdtCodigo")));
      } else if (desconto == Desconto::Valor) {
        // Ctrl+F3: the net total typed, the discount spread over the items.
        const QString valor = QStringLiteral("Desconto no valor da NF-e");
        p.tecla(janela, QStringLiteral("Ctrl+F3"));
        p.esperarJanela(valor);
        p.tecla(valor, QStringLiteral("Ctrl+A"));
        p.teclas(valor, (kBruto - descontoDe(desconto)).toString());
        p.tecla(valor, QStringLiteral("F2"));
        // The form shows the percentage the net total gives, and the note's total that net value.
        const QDeadlineTimer prazo(kLimiteMs);
        while (!prazo.hasExpired() && p.texto(janela, QStringLiteral("EdtDesconto")) == QStringLiteral("0,00")) QThread::msleep(50);
        ASSERT_TRUE(p.texto(janela, QStringLiteral("EdtDesconto")).startsWith(QStringLiteral("1,529")))
            << p.texto(janela, QStringLiteral("EdtDesconto")).toStdString();
        ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtTotal"), (kBruto - descontoDe(desconto)).toString()))
            << p.texto(janela, QStringLiteral("EdtTotal")).toStdString();
        ASSERT_TRUE(focoEm(p, janela, QStringLiteral("EdtCodigo")));
      }
    } else {
      arrozNoBalcao(janela);
      if (HasFatalFailure()) return;
      p.tecla(kDestinatario, QStringLiteral("F2"));  // the generic consumer
      ASSERT_TRUE(focoEm(p, janela, QStringLiteral("edtCodigoC")));
      p.teclas(janela, QStringLiteral("+"));
      p.esperarJanela(kQuantidade);
      p.tecla(kQuantidade, QStringLiteral("Ctrl+A"));
      p.teclas(kQuantidade, QStringLiteral("2"));
      p.tecla(kQuantidade, QStringLiteral("Return"));
      ASSERT_TRUE(focoEm(p, janela, QStringLiteral("edtCodigoC")));
      p.teclas(janela, QStringLiteral("3"));
      p.tecla(janela, QStringLiteral("Return"));
      ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("edtSubTotalC"), QStringLiteral("R$ 65,40")));
      ASSERT_TRUE(focoEm(p, janela, QStringLiteral("edtCodigoC")));
    }
    p.tecla(janela, QStringLiteral("F2"));
    // The NF-e's additional data is confirmed on the way.
    ASSERT_FALSE(ate(p, [](const QJsonObject &o) { return o[QStringLiteral("titulo")].toString() == kPagamento; }).isEmpty());
  }

  // The discount typed in its window: the money box selected on entry, so the keys replace its "0,00".
  void descontar(Programa &p, Desconto d) {
    if (d == Desconto::Nenhum) return;
    const QString janela = d == Desconto::Percentual ? kPercentual : kValor;
    p.tecla(kPagamento, d == Desconto::Percentual ? QStringLiteral("F3") : QStringLiteral("Ctrl+F3"));
    p.esperarJanela(janela);
    p.teclas(janela, d == Desconto::Percentual ? QStringLiteral("5") : QStringLiteral("64,40"));
    p.tecla(janela, QStringLiteral("F2"));
    ASSERT_TRUE(p.esperarTexto(kPagamento, QStringLiteral("lblTotal"), (kBruto - descontoDe(d)).toString()));
  }

  void pagar(Programa &p, Forma f, Currency total) {
    switch (f) {
      case Forma::Dinheiro:
        informarDinheiro(p, kEntregue.toString());
        if (HasFatalFailure()) return;
        ASSERT_TRUE(p.esperarTexto(kPagamento, QStringLiteral("lblTrocoDinheiro"), (kEntregue - total).toString()));
        p.tecla(kPagamento, QStringLiteral("F2"));
        return;
      case Forma::Pix:
        p.tecla(kPagamento, QStringLiteral("F10"));
        p.esperarJanela(kPix);
        EXPECT_EQ(p.texto(kPix, QStringLiteral("edtValor")), total.toString());
        p.tecla(kPix, QStringLiteral("F2"));
        ASSERT_TRUE(p.esperarTexto(kPagamento, QStringLiteral("lblTransf"), total.toString()));
        p.tecla(kPagamento, QStringLiteral("F2"));
        return;
      case Forma::CartaoPos:
      case Forma::CartaoTef:
        // The card covers the sale: the window goes on at once to the emission.
        p.tecla(kPagamento, QStringLiteral("F6"));
        p.esperarJanela(kCartao);
        EXPECT_EQ(p.texto(kCartao, QStringLiteral("edtValor")), total.toString());
        p.tecla(kCartao, f == Forma::CartaoPos ? QStringLiteral("F2") : QStringLiteral("F3"));
        return;
      case Forma::Crediario:
        crediarioEmUmaParcela(p, total.toString());
        if (HasFatalFailure()) return;
        p.tecla(kPagamento, QStringLiteral("F2"));
        return;
    }
  }

  // One sale of the table, up to the sale screen back cleared with the note held by the double.
  void vender(const QString &janela, Modelo modelo, const Caso &c) {
    Programa &p = *m_programa;
    const qsizetype antes = m_sefaz->notas().size();
    m_impressora.limpar();
    registrarItens(janela, modelo, c.desconto);
    if (HasFatalFailure()) return;
    if (modelo == Modelo::NFCe) descontar(p, c.desconto);
    if (HasFatalFailure()) return;
    pagar(p, c.forma, kBruto - descontoDe(c.desconto));
    if (HasFatalFailure()) return;
    ASSERT_FALSE(ate(p, [&](const QJsonObject &o) {
                   return m_sefaz->notas().size() > antes && vendaPronta(o) && p.janelas().size() == 1;
                 }, true).isEmpty())
        << m_avisos.join(QStringLiteral(" | ")).toStdString();
  }

  // The last note and where the sale landed.
  void conferir(Modelo modelo, const Caso &c) {
    const SefazSimulada::Nota nota = m_sefaz->notas().last();
    const QString xml = QString::fromUtf8(nota.xml);
    const Currency desconto = descontoDe(c.desconto), total = kBruto - desconto;
    EXPECT_EQ(nota.cStat, 100);
    EXPECT_EQ(nota.chave.mid(20, 2), modelo == Modelo::NFe ? QStringLiteral("55") : QStringLiteral("65"));

    // The discount: the total's is the items' sum and the one given.
    const QString totais = xml.section(QStringLiteral("<ICMSTot>"), 1).section(QStringLiteral("</ICMSTot>"), 0, 0);
    Currency somaItens;
    for (const QString &det : xml.split(QStringLiteral("<det ")).mid(1)) {
      const QString prod = det.section(QStringLiteral("</prod>"), 0, 0);
      if (prod.contains(QStringLiteral("<vDesc>"))) somaItens += moedaXml(prod, QStringLiteral("vDesc"));
    }
    EXPECT_EQ(moedaXml(totais, QStringLiteral("vDesc")), desconto) << totais.toStdString();
    EXPECT_EQ(somaItens, desconto) << xml.toStdString();
    EXPECT_EQ(moedaXml(totais, QStringLiteral("vNF")), total) << totais.toStdString();

    // The payment group: one line as the payment, the change only beside cash.
    const QString pag = xml.section(QStringLiteral("<pag>"), 1).section(QStringLiteral("</pag>"), 0, 0);
    const QStringList linhas = pag.split(QStringLiteral("<detPag>")).mid(1);
    ASSERT_EQ(linhas.size(), 1) << pag.toStdString();
    const QString linha = linhas.first();
    const QString tPag = valorXml(linha, QStringLiteral("tPag"));
    const QString tpIntegra = valorXml(linha, QStringLiteral("tpIntegra"));
    switch (c.forma) {
      case Forma::Dinheiro:
        EXPECT_EQ(tPag, QStringLiteral("01"));
        EXPECT_EQ(moedaXml(linha, QStringLiteral("vPag")), kEntregue);
        EXPECT_EQ(moedaXml(pag, QStringLiteral("vTroco")), kEntregue - total) << pag.toStdString();
        break;
      case Forma::Pix:
        EXPECT_EQ(tPag, QStringLiteral("17"));
        EXPECT_EQ(tpIntegra, QStringLiteral("2")) << pag.toStdString();
        break;
      case Forma::CartaoPos:
        EXPECT_EQ(tPag, QStringLiteral("03"));
        EXPECT_EQ(tpIntegra, QStringLiteral("2")) << pag.toStdString();
        break;
      case Forma::CartaoTef:
        EXPECT_EQ(tPag, QStringLiteral("03"));
        EXPECT_FALSE(tpIntegra.isEmpty()) << pag.toStdString();
        break;
      case Forma::Crediario:
        EXPECT_TRUE(tPag == QStringLiteral("15") || tPag == QStringLiteral("14")) << pag.toStdString();
        break;
    }
    if (c.forma != Forma::Dinheiro) {
      EXPECT_EQ(moedaXml(linha, QStringLiteral("vPag")), total) << pag.toStdString();
      EXPECT_FALSE(pag.contains(QStringLiteral("<vTroco>"))) << pag.toStdString();
    }

    conferirFinanceiro(nota.chave, c.forma, total);
    const bool dinheiro = c.forma == Forma::Dinheiro;
    if (modelo == Modelo::NFCe) conferirDanfce(dinheiro ? kEntregue : total, dinheiro ? kEntregue - total : Currency());
    else conferirDanfe(nota, c.forma, total);
  }

  // The sale's rows: one cash row of the payment's kind for the total, and its instalment, paid at once or
  // open (a card's with the network's fee withheld).
  void conferirFinanceiro(const QString &chave, Forma forma, Currency total) {
    db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
    c.open();
    db::Query lancto(c, QStringLiteral("SELECT dsLancamento FROM Lancto WHERE NRCHVACESSO = :chave"));
    lancto.bind(QStringLiteral("chave"), chave).exec();
    ASSERT_TRUE(lancto.next()) << chave.toStdString();
    const QString numero = lancto.text(QStringLiteral("dsLancamento"));
    lancto.finish();
    static const char *extensos[] = {"Dinheiro", "Depóst Bancário", "Cartão", "Cartão", "Vend Prazo"};
    db::Query caixa(c, QStringLiteral("SELECT dsExtenso, vlValor, dstPag FROM Caixa WHERE dsLancamento = :n"));
    caixa.bind(QStringLiteral("n"), numero).exec();
    ASSERT_TRUE(caixa.next()) << numero.toStdString();
    EXPECT_EQ(caixa.text(QStringLiteral("dsExtenso")), QString::fromUtf8(extensos[int(forma)]));
    EXPECT_EQ(caixa.currency(QStringLiteral("vlValor")), total);
    if (forma == Forma::Pix) EXPECT_EQ(caixa.text(QStringLiteral("dstPag")), QStringLiteral("17"));
    EXPECT_FALSE(caixa.next());
    caixa.finish();
    db::Query parcela(c, QStringLiteral("SELECT vlValor, vlDesconto, dtPagamento FROM Parcela WHERE dsLancamento = :n"));
    parcela.bind(QStringLiteral("n"), numero).exec();
    ASSERT_TRUE(parcela.next()) << numero.toStdString();
    EXPECT_EQ(parcela.currency(QStringLiteral("vlValor")), total);
    const bool aVista = forma == Forma::Dinheiro || forma == Forma::Pix;
    EXPECT_EQ(parcela.isNull(QStringLiteral("dtPagamento")), !aVista);
    const bool cartao = forma == Forma::CartaoPos || forma == Forma::CartaoTef;
    EXPECT_EQ(parcela.currency(QStringLiteral("vlDesconto")), cartao ? (total * 0.02).arredondado(2) : Currency());
    EXPECT_FALSE(parcela.next());
  }

  // The DANFC-e on the receipt printer: the payment's line with what was paid, the change below it.
  void conferirDanfce(Currency pago, Currency troco) {
    const QString cabecalho = QStringLiteral("FORMA DE PAGAMENTO");
    const QDeadlineTimer prazo(kLimiteMs);
    QStringList l;
    while (!prazo.hasExpired()) {
      l = testsupport::decodificarEscPos(m_impressora.impresso()).linhas();
      if (!l.filter(cabecalho).isEmpty()) break;
      QThread::msleep(50);
    }
    const qsizetype i = l.indexOf(l.filter(cabecalho).value(0));
    ASSERT_GE(i, 0) << l.join('|').toStdString();
    EXPECT_TRUE(l.value(i + 1).trimmed().endsWith(QStringLiteral(" ") + pago.toString())) << l.join('|').toStdString();
    if (!troco.isZero())
      EXPECT_EQ(l.value(i + 2).simplified(), QStringLiteral("TROCO R$ ") + troco.toString()) << l.join('|').toStdString();
  }

  // The DANFE filed as PDF for the note: its total, and on store credit its invoice box.
  void conferirDanfe(const SefazSimulada::Nota &nota, Forma forma, Currency total) {
    QStringList pdfs;
    QDirIterator i(QDir(m_dados).filePath(QStringLiteral("Nota Fiscal Eletrônica/Reimpressão")), {QStringLiteral("*.pdf")},
                   QDir::Files, QDirIterator::Subdirectories);
    while (i.hasNext()) pdfs << i.next();
    const QStringList desta = pdfs.filter(QRegularExpression(QStringLiteral("/0*%1-1-1\\.pdf$").arg(nota.numero)));
    ASSERT_EQ(desta.size(), 1) << nota.numero << " " << pdfs.join(' ').toStdString();
    QProcess texto;
    texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), desta.first(), QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished(kLimiteMs));
    const QString t = QString::fromUtf8(texto.readAllStandardOutput());
    EXPECT_TRUE(t.contains(total.toString())) << t.toStdString();
    if (forma == Forma::Crediario) {
      const QString fatura = t.section(QStringLiteral("FATURA"), 1).section(QStringLiteral("CÁLCULO DO IMPOSTO"), 0, 0);
      EXPECT_TRUE(fatura.contains(QStringLiteral("001"))) << t.toStdString();
      EXPECT_TRUE(fatura.contains(total.toXml())) << t.toStdString();  // the value as the note has it
    }
  }
};

TEST_P(VendasDoDiaJornada, CounterSalesOfTheTableAreAuthorisedThroughTheNFeComponent) { venderTabela(2, Modelo::NFCe); }
TEST_P(VendasDoDiaJornada, CounterSalesOfTheTableAreAuthorisedThroughTheClosedComponent) { venderTabela(1, Modelo::NFCe); }
TEST_P(VendasDoDiaJornada, NFeSalesOfTheTableAreAuthorisedThroughTheNFeComponent) { venderTabela(2, Modelo::NFe); }
TEST_P(VendasDoDiaJornada, NFeSalesOfTheTableAreAuthorisedThroughTheClosedComponent) { venderTabela(1, Modelo::NFe); }

// A PIX part, the note refused: the window opened again shows what is due and no PIX part. Cash handed over
// on the sale then paid by PIX is refused (no cash, no change), and the note goes without change.
TEST_P(VendasDoDiaJornada, RefusedSaleReopensItsPaymentAtWhatIsDueAndRefusesTenderedMoneyWithoutCash) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  Programa &p = *m_programa;
  registrarItens(janela, Modelo::NFCe);
  if (HasFatalFailure()) return;
  p.tecla(kPagamento, QStringLiteral("F10"));
  p.esperarJanela(kPix);
  p.tecla(kPix, QStringLiteral("F2"));
  ASSERT_TRUE(p.esperarTexto(kPagamento, QStringLiteral("lblTransf"), QStringLiteral("65,40")));
  m_sefaz->roteirizar(Servico::Autorizacao, 225);
  p.tecla(kPagamento, QStringLiteral("F2"));
  const QString emissao = QStringLiteral("Monitoração do status da NF-e");
  p.esperarJanela(emissao);
  ASSERT_TRUE(p.esperarTexto(emissao, QStringLiteral("lblInfo"), QStringLiteral("Processo interrompido. Tente novamente!")));
  p.tecla(emissao, QStringLiteral("F2"));
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("edtCodigoC")));
  EXPECT_TRUE(m_sefaz->notas().isEmpty());

  p.tecla(janela, QStringLiteral("F2"));
  p.esperarJanela(kPagamento);
  EXPECT_EQ(p.texto(kPagamento, QStringLiteral("lblTotal")), QStringLiteral("65,40"));
  EXPECT_EQ(p.texto(kPagamento, QStringLiteral("lblTransf")), QStringLiteral("0,00"));
  EXPECT_EQ(p.texto(kPagamento, QStringLiteral("lblRecebido")), QStringLiteral("0,00"));
  EXPECT_FALSE(p.esperarJanela(kPagamento)[QStringLiteral("focoHabilitado")].toBool() &&
               p.esperarJanela(kPagamento)[QStringLiteral("foco")].toString() == QStringLiteral("btnConfirmar"));

  // Paid by PIX again; then 20,00 handed over in the cash window with no cash to pay.
  p.tecla(kPagamento, QStringLiteral("F10"));
  p.esperarJanela(kPix);
  p.tecla(kPix, QStringLiteral("F2"));
  ASSERT_TRUE(p.esperarTexto(kPagamento, QStringLiteral("lblTransf"), QStringLiteral("65,40")));
  p.tecla(kPagamento, QStringLiteral("F5"));
  p.esperarJanela(kDinheiro);
  EXPECT_EQ(p.texto(kDinheiro, QStringLiteral("edtValor")), QStringLiteral("0,00"));
  p.tecla(kDinheiro, QStringLiteral("Return"));
  p.teclas(kDinheiro, QStringLiteral("20,00"));
  p.tecla(kDinheiro, QStringLiteral("F2"));
  const QJsonObject aviso = ate(p, [](const QJsonObject &o) { return o[QStringLiteral("classe")].toString() == QStringLiteral("QMessageBox"); });
  ASSERT_FALSE(aviso.isEmpty());
  m_respondidas.insert(aviso[QStringLiteral("serie")].toInt());
  EXPECT_TRUE(aviso[QStringLiteral("texto")].toString().contains(QStringLiteral("dinheiro"))) << aviso[QStringLiteral("texto")].toString().toStdString();
  p.tecla(aviso[QStringLiteral("titulo")].toString(), QStringLiteral("Return"));
  p.esperarJanela(kDinheiro);
  EXPECT_EQ(p.texto(kDinheiro, QStringLiteral("edtRecebido")), QStringLiteral("0,00"));
  p.tecla(kDinheiro, QStringLiteral("F4"));
  p.esperarJanela(kPagamento);
  EXPECT_EQ(p.texto(kPagamento, QStringLiteral("lblTrocoDinheiro")), QStringLiteral("0,00"));
  EXPECT_EQ(p.texto(kPagamento, QStringLiteral("lblRecebido")), QStringLiteral("65,40"));
  p.tecla(kPagamento, QStringLiteral("F2"));
  ASSERT_FALSE(principalPronta(p, true).isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  conferirNota(QStringLiteral("65"), 2);
  const QString xml = QString::fromUtf8(m_sefaz->notas().first().xml);
  EXPECT_EQ(xml.count(QStringLiteral("<detPag>")), 1) << xml.toStdString();
  EXPECT_TRUE(xml.contains(QStringLiteral("<tPag>17</tPag><vPag>65.40</vPag><card><tpIntegra>2</tpIntegra></card>"))) << xml.toStdString();
  EXPECT_FALSE(xml.contains(QStringLiteral("<vTroco>"))) << xml.toStdString();
}

}  // namespace

QUELVAR_BOTH_DATABASES(VendasDoDiaJornada);
