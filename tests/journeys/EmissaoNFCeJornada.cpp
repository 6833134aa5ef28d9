// Journey: a counter sale becomes an authorised NFC-e, on either back-end. The shop's A1 certificate
// sits in its certificates folder and its homologation addresses lead to the authority double on
// loopback, which asks for the client certificate; the CSC is the shop's. From the first start through the login
// (the certificate's password typed when asked), one item rung up, paid in cash, confirmed: the note
// is signed, sent, authorised and saved, and the authority's store, the sale's rows and the issued
// XML agree. A shop of paper notes prints its note on the continuous form instead.
#include "journeys/LojaJornada.h"

#include "platform/core/ArquivoIni.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

using namespace jornada;

class EmissaoNFCeJornada : public LojaJornada {
public:
  // An NF-e to the sample customer issued by keys, up to the cleared sale screen.
  void emitirNFeAoCliente(const QString &janela);
  // A counter sale of the rice to the sample customer identified by her CPF, on the back-end `integrador`.
  void venderAConsumidoraComCpf(int integrador);
  // From the login on, that NF-e issued: the one note the authority double holds.
  void emitirNFeDoInicio(SefazSimulada::Nota &nota) {
    const QString janela = entrarNaLoja(2);
    ASSERT_FALSE(janela.isEmpty());
    emitirNFeAoCliente(janela);
    if (HasFatalFailure()) return;
    ASSERT_EQ(m_sefaz->notas().size(), 1);
    nota = m_sefaz->notas().first();
  }
};

// The rest of the counter sale's rows, where phase 2 of the save leaves them: the item with its stock
// kind, the rice's stock down by one, the cash instalment paid at once with its receipt and cash row,
// and the sale's audit row.
void conferirGravacaoDoBalcao(db::Connection &c, const QString &numero) {
  const auto um = [&c, &numero](const QString &sql) {
    db::Query q(c, sql);
    return q.bind(QStringLiteral("n"), numero).scalar();
  };
  EXPECT_EQ(um(QStringLiteral("SELECT dsStatus || '|' || fl_Estoque || '|' || nrNumeroItem FROM IteLcto WHERE dsLancamento = :n")).toString(),
            QStringLiteral("E|2|1"));
  EXPECT_DOUBLE_EQ(um(QStringLiteral("SELECT vlUnitario FROM IteLcto WHERE dsLancamento = :n")).toDouble(), 27.90);
  EXPECT_EQ(um(QStringLiteral("SELECT IND_PGTO || '|' || nrFrete || '|' || dsFlag || '|' || NRCOD_SIT FROM Lancto WHERE dsLancamento = :n")).toString(),
            QStringLiteral("0|9|2|0"));
  db::Query estoque(c, QStringLiteral("SELECT nrQtdReal, nrQtdContab FROM Produto WHERE cdProduto = 1"));
  estoque.exec();
  ASSERT_TRUE(estoque.next());
  EXPECT_DOUBLE_EQ(estoque.real(QStringLiteral("nrQtdReal")), 99);
  EXPECT_DOUBLE_EQ(estoque.real(QStringLiteral("nrQtdContab")), 99);
  estoque.finish();
  EXPECT_EQ(um(QStringLiteral("SELECT dsDocumento FROM Parcela WHERE dsLancamento = :n AND dtPagamento IS NOT NULL")).toString(),
            numero + QStringLiteral("-1/1"));
  EXPECT_EQ(um(QStringLiteral("SELECT COUNT(*) FROM IteRecibo WHERE dsLancamento = :n")).toInt(), 1);
  db::Query caixa(c, QStringLiteral("SELECT dsExtenso, nrRecibo, vlValor FROM Caixa WHERE dsLancamento = :n"));
  caixa.bind(QStringLiteral("n"), numero).exec();
  ASSERT_TRUE(caixa.next());
  EXPECT_EQ(caixa.text(QStringLiteral("dsExtenso")), QStringLiteral("Dinheiro"));
  EXPECT_FALSE(caixa.isNull(QStringLiteral("nrRecibo")));
  EXPECT_EQ(caixa.currency(QStringLiteral("vlValor")).toString(2), QStringLiteral("27,90"));
  EXPECT_FALSE(caixa.next());
  caixa.finish();
  EXPECT_EQ(um(QStringLiteral("SELECT COUNT(*) FROM LogEventos WHERE cdOpcao = '8' AND dsLancamento = :n AND dsEvento LIKE 'NFC-e (%'")).toInt(), 1);
}

TEST_P(EmissaoNFCeJornada, CounterSaleIsAuthorisedAndSavedThroughTheNFeComponent) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  venderNoBalcao(janela);
  conferirNota(QStringLiteral("65"), 1);
  if (HasFatalFailure()) return;
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  conferirGravacaoDoBalcao(c, QStringLiteral("%1").arg(m_sefaz->notas().first().numero, 3, 10, QLatin1Char('0')));
  EXPECT_TRUE(m_avisos.contains(QStringLiteral("Deseja imprimir o DANFE?"))) << m_avisos.join(QStringLiteral(" | ")).toStdString();
}

TEST_P(EmissaoNFCeJornada, CounterSaleIsAuthorisedAndSavedThroughTheClosedComponent) {
  const QString janela = entrarNaLoja(1);
  ASSERT_FALSE(janela.isEmpty());
  venderNoBalcao(janela);
  conferirNota(QStringLiteral("65"), 1);
}

// The counter's consumer identified by her CPF: the sample customer, whose registered address the counter's
// note carries without its state. The note goes to her CPF without the address group, and the double with the
// authority's published rules authorises it.
void EmissaoNFCeJornada::venderAConsumidoraComCpf(int integrador) {
  const QString janela = entrarNaLoja(integrador);
  ASSERT_FALSE(janela.isEmpty());
  Programa &p = *m_programa;
  arrozNoBalcao(janela);
  if (HasFatalFailure()) return;
  const QString identificacao = QStringLiteral("Identificação do destinatário");
  p.tecla(identificacao, QStringLiteral("F5"));
  p.teclas(identificacao, QStringLiteral("52998224725"));
  p.tecla(identificacao, QStringLiteral("Return"));
  ASSERT_TRUE(p.esperarTexto(identificacao, QStringLiteral("EdtNome"), QStringLiteral("MARIA DA SILVA (EXEMPLO)")));
  p.tecla(identificacao, QStringLiteral("F2"));
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("edtCodigoC")));
  p.tecla(janela, QStringLiteral("F2"));
  pagar(p);
  conferirNota(QStringLiteral("65"), 1);
  if (HasFatalFailure()) return;
  const QString xml = QString::fromUtf8(m_sefaz->notas().first().xml);
  EXPECT_TRUE(xml.contains(QStringLiteral("<CPF>52998224725</CPF>"))) << xml.toStdString();
  EXPECT_FALSE(xml.contains(QStringLiteral("<enderDest>"))) << xml.toStdString();
}

TEST_P(EmissaoNFCeJornada, CounterSaleToAConsumerIdentifiedByHerCpfIsAuthorisedThroughTheNFeComponent) {
  venderAConsumidoraComCpf(2);
}

TEST_P(EmissaoNFCeJornada, CounterSaleToAConsumerIdentifiedByHerCpfIsAuthorisedThroughTheClosedComponent) {
  venderAConsumidoraComCpf(1);
}

// An NF-e on its own tab: the header with a customer found by name, one item, paid in cash ("Gerar
// Financeiro" ticked as the fresh shop leaves it). Up to the sale screen back cleared after the continue
// command.
void EmissaoNFCeJornada::emitirNFeAoCliente(const QString &janela) {
  confirmarNFeAoCliente(janela);
  if (HasFatalFailure()) return;
  pagarNFe(*m_programa);
  if (HasFatalFailure()) return;
  ASSERT_FALSE(principalPronta(*m_programa, true).isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
}

TEST_P(EmissaoNFCeJornada, NFeToACustomerIsAuthorisedAndSaved) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  emitirNFeAoCliente(janela);
  if (HasFatalFailure()) return;
  conferirNota(QStringLiteral("55"), 1);
  EXPECT_TRUE(m_avisos.contains(QStringLiteral("prévia: Visualização DANF NF-e"))) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  // The sale's audit row keeps the NF-e tab's boxes as the fresh shop leaves them ("Gerar Financeiro",
  // "Alterar Estoque" and the invoice ticked) and the kind F7's index.
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  db::Query log(c, QStringLiteral("SELECT dsDocumento FROM LogEventos WHERE cdOpcao = '8' AND dsEvento LIKE 'NF-e (%'"));
  EXPECT_EQ(log.scalar().toString(), QStringLiteral("FFVVVFFF2"));
}

// "Número da próxima nota..." of the counter's menu after one NFC-e was issued: the box shows the
// counters as the note left them, read from the shared counters.
TEST_P(EmissaoNFCeJornada, NextNumbersBoxShowsTheCountersTheSaleLeft) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  venderNoBalcao(janela);
  conferirNota(QStringLiteral("65"), 1);
  if (HasFatalFailure()) return;
  Programa &p = *m_programa;
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("edtCodigoC")));
  // The tab's menu button; the entry is the second above the last one.
  ASSERT_EQ(tabularAte(p, janela, QStringLiteral("SpeedButton2"))[QStringLiteral("foco")].toString(), QStringLiteral("SpeedButton2"));
  p.tecla(janela, QStringLiteral("Space"));
  p.tecla(janela, QStringLiteral("End"));
  for (int i = 0; i < 3; ++i) p.tecla(janela, QStringLiteral("Up"));
  p.tecla(janela, QStringLiteral("Return"));
  // The information box is answered where it shows; its text is kept among the notices.
  const QString esperado = QStringLiteral("Próxima NFC-e: 002 , NF-e: 0000001 , e RPS da NFS-e: 00001");
  EXPECT_FALSE(ate(p, [&](const QJsonObject &o) {
                 return o[QStringLiteral("titulo")].toString() == janela && m_avisos.contains(esperado);
               }).isEmpty())
      << m_avisos.join(QStringLiteral(" | ")).toStdString();
}

// The same NF-e built group by group by the closed component's stand-in: the shop's other back-end.
TEST_P(EmissaoNFCeJornada, NFeToACustomerIsAuthorisedAndSavedThroughTheClosedComponent) {
  const QString janela = entrarNaLoja(1);
  ASSERT_FALSE(janela.isEmpty());
  emitirNFeAoCliente(janela);
  if (HasFatalFailure()) return;
  conferirNota(QStringLiteral("55"), 1);
}

// The continue command prints the program's own DANFE: one page, previewed, kept as a PDF in the
// folder of the customer's code, named by the note's number; read back by pdftotext.
TEST_P(EmissaoNFCeJornada, NFeDanfeIsPrintedAsPdfInTheCustomersFolder) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext";
  SefazSimulada::Nota nota;
  emitirNFeDoInicio(nota);
  if (HasFatalFailure()) return;
  const QString texto = textoDoDanfe(nota);
  if (HasFailure()) return;
  EXPECT_TRUE(texto.contains(nota.chave)) << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("ARROZ TIPO 1 5KG (EXEMPLO)"))) << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("Folha: 1 de 1"))) << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("HOMOLOGACAO"))) << texto.toStdString();  // the homologation mark
  EXPECT_EQ(m_avisos.count(QStringLiteral("prévia: Visualização DANF NF-e")), 1) << m_avisos.join(QStringLiteral(" | ")).toStdString();
}

// A station set to the landscape DANFE ("Vandrel.ini" [DANFE] tipo=2): the NF-e's DANFE comes from the
// NF-e component on an A4 landscape page, previewed and kept as a PDF named by the key.
class DanfePaisagemJornada : public EmissaoNFCeJornada {
public:
  void prepararPasta() override {
    ArquivoIni(QDir(m_dados).filePath(QStringLiteral("Vandrel.ini"))).gravarTexto(QStringLiteral("DANFE"), QStringLiteral("tipo"), QStringLiteral("2"));
  }
};

TEST_P(DanfePaisagemJornada, NFeDanfeIsPrintedInLandscape) {
  for (const char *ferramenta : {"pdftotext", "pdfinfo"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(ferramenta)).isEmpty()) GTEST_SKIP() << ferramenta;
  SefazSimulada::Nota nota;
  emitirNFeDoInicio(nota);
  if (HasFatalFailure()) return;
  const QString pdf = QDir(m_dados).filePath(QStringLiteral("Nota Fiscal Eletrônica/Reimpressão/pdf/") + nota.chave + QStringLiteral("-nfe.pdf"));
  ASSERT_TRUE(QFileInfo::exists(pdf)) << pdf.toStdString();
  if (const QString guardar = qEnvironmentVariable("QUELVAR_GUARDAR_PDF"); !guardar.isEmpty())
    QFile::copy(pdf, QDir(guardar).filePath(QStringLiteral("paisagem-programa.pdf")));
  auto rodar = [](const QString &programa, const QStringList &argumentos) {
    QProcess p;
    p.start(programa, argumentos);
    return p.waitForFinished(120000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
  };
  const QString info = rodar(QStringLiteral("pdfinfo"), {pdf});
  EXPECT_TRUE(info.contains(QStringLiteral("842 x 595 pts"))) << info.toStdString();  // A4, wider than high
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
  const QString texto = rodar(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  for (const char *esperado : {"RECEBEMOS DE", "DESTINATÁRIO", "ARROZ TIPO 1 5KG (EXEMPLO)", "fl. 1/1", "VALOR UNITÁRIO"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
  EXPECT_TRUE(QString(texto).remove(QLatin1Char(' ')).contains(nota.chave)) << texto.toStdString();
  EXPECT_EQ(m_avisos.count(QStringLiteral("prévia: DANFe")), 1) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  EXPECT_FALSE(m_avisos.contains(QStringLiteral("prévia: Visualização DANF NF-e"))) << m_avisos.join(QStringLiteral(" | ")).toStdString();
}

// A shop of paper product notes: its NF-e tab's sale to the sample customer is saved in both phases
// and its note previewed on the continuous form, one page; nothing goes to the authority.
class NotaPapelJornada : public EmissaoNFCeJornada {
public:
  void depoisDoPrimeiroAcesso(const QString &conexao) override {
    db::Connection c(conexao);
    c.open();
    c.exec(QStringLiteral("UPDATE configuracao SET Campo_15 = '0'"));
  }
};

TEST_P(NotaPapelJornada, PaperNoteIsSavedAndPreviewedOnItsForm) {
  const QString venda = entrarNaLoja(2);
  ASSERT_FALSE(venda.isEmpty());
  confirmarNFeAoCliente(venda);
  if (HasFatalFailure()) return;
  pagarNFe(*m_programa);
  if (HasFatalFailure()) return;
  const QString previa = QStringLiteral("prévia: Nota Fiscal");
  ASSERT_FALSE(ate(*m_programa, [&](const QJsonObject &o) { return m_avisos.contains(previa) && vendaPronta(o); }, true).isEmpty())
      << m_avisos.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(m_avisos.count(previa), 1) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(m_sefaz->notas().isEmpty());
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM Lancto WHERE dsModelo = '01'")).scalar().toInt(), 1)
      << m_avisos.join(QStringLiteral(" | ")).toStdString();
  db::Query lancto(c, QStringLiteral("SELECT dsLancamento FROM Lancto WHERE dsModelo = '01'"));
  lancto.exec();
  ASSERT_TRUE(lancto.next());
  const QString numero = lancto.text(QStringLiteral("dsLancamento"));
  lancto.finish();
  db::Query itens(c, QStringLiteral("SELECT COUNT(*) FROM IteLcto WHERE dsLancamento = :numero"));
  itens.bind(QStringLiteral("numero"), numero).exec();
  EXPECT_EQ(itens.scalar().toInt(), 1);
  itens.finish();

  // Reprinted the next time the program starts, from the other options' "Reimpressão NF": the number
  // typed, found, F3 previews the form again, and the sale screen is left empty.
  const QString opcoes = QStringLiteral("Outras opções"), reimpressao = QStringLiteral("Reimpressão de Nota Fiscal em formulário contínuo");
  m_programa = std::make_unique<Programa>(m_dados);
  Programa &p = *m_programa;
  p.esperarJanela(kLogin);
  const QString janela = entrar(p)[QStringLiteral("titulo")].toString();
  ASSERT_FALSE(janela.isEmpty());
  p.tecla(janela, QStringLiteral("F9"));
  p.esperarJanela(opcoes);
  ASSERT_EQ(tabularAte(p, opcoes, QStringLiteral("btnConsultarNF"))[QStringLiteral("focoTexto")].toString(), QStringLiteral("Reimpressão NF"));
  p.tecla(opcoes, QStringLiteral("Space"));
  p.digitarEm(reimpressao, numero);
  ASSERT_TRUE(p.esperarTexto(reimpressao, QStringLiteral("edtDestinatario"), QStringLiteral("MARIA DA SILVA (EXEMPLO)")));
  EXPECT_EQ(p.texto(reimpressao, QStringLiteral("edtValor")), QStringLiteral("27,900"));
  p.tecla(reimpressao, QStringLiteral("F3"));
  const QJsonObject pagina = p.esperarJanela(QStringLiteral("Nota Fiscal"));
  EXPECT_EQ(pagina[QStringLiteral("classe")].toString(), QStringLiteral("QPrintPreviewDialog"));
  p.tecla(QStringLiteral("Nota Fiscal"), QStringLiteral("Escape"));
  // Offscreen nothing activates the window under a closed preview: what the windows show is read instead.
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM Lancto WHERE dsModelo = '01'")).scalar().toInt(), 1);
  EXPECT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtTotal"), QStringLiteral("0,00")));
}

// A shop whose counter confirms the seller of each sale: its company is listed under the rule.
class VendedorConfirmadoJornada : public LojaJornada {
protected:
  void prepararPasta() override {
    ArquivoIni(QDir(m_dados).filePath(QStringLiteral("Instalacao.ini")), ArquivoIni::Acesso::SomenteDono)
        .gravarTexto(QStringLiteral("ChavesCliente"), QStringLiteral("regraConfirmarVendedor"), QStringLiteral("OUTRA LOJA,LOJA DO VENDEDOR"));
  }
  void depoisDoPrimeiroAcesso(const QString &conexao) override {
    db::Connection c(conexao);
    c.open();
    c.exec(QStringLiteral("UPDATE configuracao SET Campo_19 = 'LOJA DO VENDEDOR'"));
  }
};

// F2 asks for the sale's seller before the payment; Return answers Yes and the note goes out.
TEST_P(VendedorConfirmadoJornada, CounterAsksForTheSellerBeforeThePayment) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  venderNoBalcao(janela, [this](Programa &p) {
    ASSERT_FALSE(ate(p, [](const QJsonObject &o) { return o[QStringLiteral("titulo")].toString() == kPagamento; }).isEmpty());
    pagar(p);
  });
  conferirNota(QStringLiteral("65"), 1);
  const QStringList perguntas = m_avisos.filter(QStringLiteral("Confirma a venda para o vendedor: "));
  EXPECT_EQ(perguntas.size(), 1) << m_avisos.join(QStringLiteral(" | ")).toStdString();
}

// A shop whose counter asks the price of each product: its company is customer key 41.
class PrecoNoBalcaoJornada : public LojaJornada {
protected:
  void prepararPasta() override {
    ArquivoIni(QDir(m_dados).filePath(QStringLiteral("Instalacao.ini")), ArquivoIni::Acesso::SomenteDono)
        .gravarTexto(QStringLiteral("ChavesCliente"), QStringLiteral("41"), QStringLiteral("PRECO NO CAIXA"));
  }
  void depoisDoPrimeiroAcesso(const QString &conexao) override {
    db::Connection c(conexao);
    c.open();
    c.exec(QStringLiteral("UPDATE configuracao SET Campo_19 = 'PRECO NO CAIXA'"));
  }
};

// The rice (27,90 in the registry) sold at the price typed in "Preço do produto"; the note carries it.
TEST_P(PrecoNoBalcaoJornada, CounterAsksThePriceAndTheNoteCarriesIt) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  Programa &p = *m_programa;
  arrozNoBalcao(janela);
  if (HasFatalFailure()) return;
  p.tecla(QStringLiteral("Identificação do destinatário"), QStringLiteral("F2"));
  const QString preco = QStringLiteral("Preço do produto");
  p.esperarJanela(preco);
  p.tecla(preco, QStringLiteral("Ctrl+A"));
  p.teclas(preco, QStringLiteral("12,50"));
  p.tecla(preco, QStringLiteral("Return"));
  EXPECT_TRUE(p.esperarTexto(janela, QStringLiteral("edtSubTotalC"), QStringLiteral("R$ 12,50")));
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("edtCodigoC")));  // the box closed: the code field has the keys again
  p.tecla(janela, QStringLiteral("F2"));
  pagar(p);
  conferirNota(QStringLiteral("65"), 1);
  const SefazSimulada::Nota nota = m_sefaz->notas().first();
  EXPECT_TRUE(nota.xml.contains("<vUnCom>12.5")) << nota.xml.toStdString();
  EXPECT_TRUE(nota.xml.contains("<vProd>12.50</vProd>")) << nota.xml.toStdString();
}

} // namespace

QUELVAR_BOTH_DATABASES(EmissaoNFCeJornada);
QUELVAR_BOTH_DATABASES(PrecoNoBalcaoJornada);
QUELVAR_BOTH_DATABASES(NotaPapelJornada);
QUELVAR_BOTH_DATABASES(DanfePaisagemJornada);
QUELVAR_BOTH_DATABASES(VendedorConfirmadoJornada);
