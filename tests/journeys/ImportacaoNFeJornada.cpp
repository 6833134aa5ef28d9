// Documents of the ERP brought into an NF-e by their number, by keys alone: in the header F9 and a
// pre-sale's number, Tab, and the customer and lines come with it; F2, and the note the authority
// double holds carries the pre-sale's item, the pre-sale marked as issued. Then F6 and an order's number:
// the order's line on the next NF-e, and the order tied to the note. Also notes brought back from their
// own XML (NF-e and NFC-e, one of an earlier day) and a stored NF-e.
#include "journeys/LojaJornada.h"

#include "platform/core/ArquivoIni.h"

#include <QDir>
#include <QFile>

namespace {

using namespace jornada;

const QString kOpcoes = QStringLiteral("Outras opções");
const QString kLote = QStringLiteral("Restaurar XML de determinada pasta");

class ImportacaoNFeJornada : public LojaJornada {
public:
  // A shop whose order prices include the IPI (its CNPJ on the rule's list).
  void prepararPasta() override {
    if (!m_precoComIpi) return;
    // "ChaveCliente3": the shop's NF-e tab starts with "Habilitar IPI" ticked.
    ArquivoIni ini(QDir(m_dados).filePath(QStringLiteral("Instalacao.ini")), ArquivoIni::Acesso::SomenteDono);
    for (const char *regra : {"precoComIPI", "ChaveCliente3"})
      ini.gravarTexto(QStringLiteral("CNPJs"), QLatin1String(regra), QStringLiteral("11222333000181"));
  }
  void depoisDoPrimeiroAcesso(const QString &conexao) override {
    db::Connection c(conexao);
    c.open();
    m_cliente = c.query(QStringLiteral("SELECT cdPessoa FROM Pessoa WHERE nmPessoa = 'MARIA DA SILVA (EXEMPLO)'")).scalar().toInt();
    const int vendedor = c.query(QStringLiteral("SELECT cdPessoa FROM Pessoa WHERE nmPessoa = 'VENDEDOR (EXEMPLO)'")).scalar().toInt();
    // Pre-sale 720: two of the rice at 27,90.
    auto o = c.query(QStringLiteral("INSERT INTO Orcamento (nrOrcamento, cdPessoa, cdCliente, vlValor, dsFormatacao, "
                                    "dsImpresso, nrObjeto, dsEmUso, Conferido) VALUES ('720', :v, :c, 55.80, 1, 'N', 0, 'N', 1)"));
    o.bind("v", vendedor).bind("c", m_cliente).exec();
    c.exec(QStringLiteral("INSERT INTO IteOrcamento (nrOrcamento, nrItem, cdProduto, NrQtd, vlPreco, vlDesconto) "
                          "VALUES ('720', 1, 1, 2, 27.90, 27.90)"));
    pedidoDeExemplo(c);
    // Order 9402: two of the coffee at 22,00 each, the 10 % IPI of the coffee's class inside the price.
    c.exec(QStringLiteral("INSERT INTO AliquotasIPI (dsCodTributacao, vlValor) VALUES ('I10', 10)"));
    c.exec(QStringLiteral("UPDATE Produto SET cdIPI = 'I10' WHERE cdProduto = 3"));
    pedidoDoErp(c, QStringLiteral("9402"), 3, 2, 22, 22);
    // Order 9403: two of the beans at 10,00, 9,00 each after the line's discount.
    pedidoDoErp(c, QStringLiteral("9403"), 2, 2, 10, 9);
    if (m_regimeNormal) {
      c.exec(QStringLiteral("UPDATE configuracao SET tpEmpresa = 'N'"));
      c.exec(QStringLiteral("UPDATE Produto SET dsSituacaoTributaria = '00', dsCodTributacao = 'T18' WHERE cdProduto = 1"));
      c.exec(QStringLiteral("UPDATE Produto SET dsSituacaoTributaria = '40' WHERE cdProduto = 2"));
    }
  }
  // F5 on the NF-e tab, the kind's key, the number into the launch field and Tab; then F2.
  void trazerPeloNumero(const QString &janela, const QString &tecla, const QString &numero) {
    Programa &p = *m_programa;
    p.tecla(janela, QStringLiteral("F5"));
    p.esperarJanela(kCabecalho);
    p.tecla(kCabecalho, tecla);
    // F6 without an order leaves the focus on the recipient code: back up to the launch field.
    ASSERT_TRUE(recuarAte(p, kCabecalho, QStringLiteral("EdtLancto")));
    p.teclas(kCabecalho, numero);
    p.tecla(kCabecalho, QStringLiteral("Tab"));
    ASSERT_TRUE(p.esperarTexto(kCabecalho, QStringLiteral("EdtFantasia"), QStringLiteral("MARIA DA SILVA (EXEMPLO)")));
    p.tecla(kCabecalho, QStringLiteral("F2"));
  }
  // The NF-e tab with its code field focused: its title, empty on failure.
  QString abaNFe() {
    const QString janela = entrarNaLoja(2);
    if (janela.isEmpty()) return {};
    Programa &p = *m_programa;
    if (p.esperarJanela(janela)[QStringLiteral("foco")].toString() != QStringLiteral("EdtCodigo")) p.tecla(janela, QStringLiteral("F10"));
    return focoEm(p, janela, QStringLiteral("EdtCodigo")) ? janela : QString();
  }
  // The document by its number, the tab showing the note's total and the code field focused again.
  void trazerComTotal(const QString &janela, const QString &tecla, const QString &numero, const QString &total) {
    Programa &p = *m_programa;
    trazerPeloNumero(janela, tecla, numero);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtTotal"), total)) << m_avisos.join(" | ").toStdString();
    ASSERT_TRUE(focoEm(p, janela, QStringLiteral("EdtCodigo")));
  }
  // F2 on an order's note, which asks for no payment, until the double holds `notas` notes and the
  // last one's sale is saved: the screen comes back before the note's rows are all saved.
  void emitirNotaDoPedido(const QString &janela, db::Connection &c, int notas) {
    Programa &p = *m_programa;
    p.tecla(janela, QStringLiteral("F2"));
    auto salva = [&] {
      if (m_sefaz->notas().size() != notas) return false;
      db::Query q(c, QStringLiteral("SELECT COUNT(*) FROM Lancto WHERE dsLancamento = :n"));
      q.bind(QStringLiteral("n"), QStringLiteral("%1").arg(m_sefaz->notas().last().numero, 7, 10, QLatin1Char('0')));
      return q.scalar().toInt() > 0;
    };
    ASSERT_FALSE(ate(p, [&](const QJsonObject &o) { return salva() && vendaPronta(o); }, true).isEmpty())
        << m_avisos.join(" | ").toStdString();
  }
  // The box whose text holds `trecho`, active, answered with `tecla`.
  void responder(const QString &trecho, const QString &tecla) {
    Programa &p = *m_programa;
    const QDeadlineTimer prazo(kLimiteMs);
    while (!prazo.hasExpired()) {
      for (const auto &v : p.janelas()) {
        const QJsonObject o = v.toObject();
        if (o[QStringLiteral("classe")].toString() == QStringLiteral("QMessageBox") && o[QStringLiteral("ativa")].toBool() &&
            o[QStringLiteral("texto")].toString().contains(trecho)) {
          m_respondidas.insert(o[QStringLiteral("serie")].toInt());
          p.tecla(o[QStringLiteral("titulo")].toString(), tecla);
          return;
        }
      }
      QThread::msleep(50);
    }
    ADD_FAILURE() << "no box with " << trecho.toStdString() << "; shown: "
                  << QJsonDocument(p.janelas()).toJson(QJsonDocument::Compact).toStdString();
  }
  // F9, "Restaurar NF-e NFC-e", and the method: Return for the default "NF-e salva", Tab and Space for "XML".
  void restaurarPelasOutrasOpcoes(const QString &janela, bool xml) {
    Programa &p = *m_programa;
    p.tecla(janela, QStringLiteral("F9"));
    const QString opcoes = QStringLiteral("Outras opções");
    p.esperarJanela(opcoes);
    ASSERT_EQ(tabularAte(p, opcoes, QStringLiteral("btnRestaurarNota"))[QStringLiteral("foco")].toString(),
              QStringLiteral("btnRestaurarNota"));
    p.tecla(opcoes, QStringLiteral("Space"));
    responder(QStringLiteral("Qual o método de recuperação deseja utilizar?"), xml ? QStringLiteral("Tab") : QStringLiteral("Return"));
    if (xml) p.tecla(QStringLiteral("Recuperação de Nota"), QStringLiteral("Space"));
  }
  // F9, "Restaurar lote de XML", the folder typed, model 55 and the period's orphaned XML written into it.
  void exportarNFeParaOLote(const QString &janela, const QString &pasta) {
    Programa &p = *m_programa;
    p.tecla(janela, QStringLiteral("F9"));
    p.esperarJanela(kOpcoes);
    ASSERT_EQ(tabularAte(p, kOpcoes, QStringLiteral("btnArquivoMFD"))[QStringLiteral("foco")].toString(), QStringLiteral("btnArquivoMFD"));
    p.tecla(kOpcoes, QStringLiteral("Space"));
    p.esperarJanela(kLote);
    ASSERT_EQ(tabularAte(p, kLote, QStringLiteral("DirectoryListBox1"))[QStringLiteral("foco")].toString(), QStringLiteral("DirectoryListBox1"));
    p.tecla(kLote, QStringLiteral("Ctrl+A"));
    p.teclas(kLote, pasta);
    ASSERT_EQ(tabularAte(p, kLote, QStringLiteral("ComboBox1"))[QStringLiteral("foco")].toString(), QStringLiteral("ComboBox1"));
    p.tecla(kLote, QStringLiteral("Down"));  // "55"
    ASSERT_EQ(tabularAte(p, kLote, QStringLiteral("Button2"))[QStringLiteral("foco")].toString(), QStringLiteral("Button2"));
    p.tecla(kLote, QStringLiteral("Space"));
    responder(QStringLiteral("Processo finalizado"), QStringLiteral("Return"));
  }
  // The rice on an NF-e to the sample customer, paid, up to the sale screen once the double holds it.
  void nfeEmitida(const QString &janela) {
    confirmarNFeAoCliente(janela);
    if (HasFatalFailure()) return;
    pagarNFe(*m_programa);
    if (HasFatalFailure()) return;
    ASSERT_FALSE(principalPronta(*m_programa, true).isEmpty()) << m_avisos.join(" | ").toStdString();
  }
  // "Restaurar XML" of the batch window, its summary answered.
  void restaurarOLote(const QString &resumo) {
    Programa &p = *m_programa;
    ASSERT_EQ(tabularAte(p, kLote, QStringLiteral("Button1"))[QStringLiteral("foco")].toString(), QStringLiteral("Button1"));
    p.tecla(kLote, QStringLiteral("Space"));
    responder(resumo, QStringLiteral("Return"));
  }
  // The stored nfeProc of the note of that key written to a file of the data folder; its path.
  QString gravarXmlDaNota(db::Connection &c, const QString &chave) {
    const QString arquivo = QDir(m_dados).filePath(QStringLiteral("nota-restaurada.xml"));
    db::Query x(c, QStringLiteral("SELECT arquivo FROM xml_emitidos WHERE chaveacesso = :chave"));
    x.bind(QStringLiteral("chave"), chave).exec();
    if (!x.next()) return {};
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(x.text(QStringLiteral("arquivo")).toUtf8()) <= 0) return {};
    return arquivo;
  }
  // "Restaurar NF-e NFC-e", "XML", and the file's path typed in the file dialog.
  void abrirXmlPelasOutrasOpcoes(const QString &janela, const QString &arquivo) {
    Programa &p = *m_programa;
    restaurarPelasOutrasOpcoes(janela, true);
    if (HasFatalFailure()) return;
    const QString dialogo = QStringLiteral("Abrir");
    p.esperarJanela(dialogo);
    p.teclas(dialogo, arquivo);
    p.tecla(dialogo, QStringLiteral("Return"));
  }
  // The NFC-e's seller asked by the restore: that one typed.
  void responderVendedor(int vendedor) {
    Programa &p = *m_programa;
    const QJsonObject o = ate(p, [](const QJsonObject &j) { return j[QStringLiteral("classe")].toString() == QStringLiteral("QInputDialog"); });
    ASSERT_FALSE(o.isEmpty());
    m_respondidas.insert(o[QStringLiteral("serie")].toInt());
    const QString titulo = o[QStringLiteral("titulo")].toString();
    p.tecla(titulo, QStringLiteral("Ctrl+A"));
    p.teclas(titulo, QString::number(vendedor));
    p.tecla(titulo, QStringLiteral("Return"));
  }
  // The sale's rows as if its save never happened; its issued-XML row too when asked.
  static void perderVenda(db::Connection &c, const QString &numero, bool comXml) {
    for (const char *tabela : {"IteLcto", "Parcela", "ITETRANSPORTADORA", "TB_DADOS_COMP_SPED", "xml_emitidos", "Lancto"}) {
      if (!comXml && QLatin1String(tabela) == QLatin1String("xml_emitidos")) continue;
      db::Query d(c, QStringLiteral("DELETE FROM %1 WHERE dsLancamento = :n").arg(QLatin1String(tabela)));
      d.bind(QStringLiteral("n"), numero).exec();
    }
  }
  static int contar(db::Connection &c, const char *tabela, const QString &numero) {
    db::Query q(c, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE dsLancamento = :n").arg(QLatin1String(tabela)));
    q.bind(QStringLiteral("n"), numero);
    return q.scalar().toInt();
  }
  static QDate dataDeEmissao(const SefazSimulada::Nota &nota) {
    return QDate::fromString(QString::fromUtf8(nota.xml).section(QStringLiteral("<dhEmi>"), 1).left(10), Qt::ISODate);
  }
  // The program's own clock that many days ahead of the test's (libfaketime), for this program alone.
  static std::vector<std::string> diasDepois(int dias) {
    const QStringList libs = QDir(QStringLiteral("/usr/lib")).entryList({QStringLiteral("*-linux-gnu")}, QDir::Dirs);
    QString lib;
    for (const QString &d : libs)
      if (QFile::exists(QStringLiteral("/usr/lib/%1/faketime/libfaketimeMT.so.1").arg(d)))
        lib = QStringLiteral("/usr/lib/%1/faketime/libfaketimeMT.so.1").arg(d);
    EXPECT_FALSE(lib.isEmpty()) << "libfaketime (package faketime)";
    const char *asan = std::getenv("ASAN_OPTIONS");
    // The sanitizers' allocator would ask the fake clock for the time from inside its first allocation.
    return {"LD_PRELOAD=" + lib.toStdString(), "FAKETIME=+" + std::to_string(dias) + "d", "FAKETIME_DONT_FAKE_MONOTONIC=1",
            std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : std::string()) + "allocator_release_to_os_interval_ms=-1"};
  }
  // The NF-e restored from that file by keys up to the sale screen's F2: the header window reviewed,
  // its dates shown as `data`, and left with `tecla` (F2 confirms, F4 leaves it as restored).
  void restaurarNFeDoArquivo(const QString &janela, const QString &arquivo, const QString &data, const QString &tecla) {
    Programa &p = *m_programa;
    ASSERT_TRUE(focoEm(p, janela, QStringLiteral("EdtCodigo")));
    abrirXmlPelasOutrasOpcoes(janela, arquivo);
    if (HasFatalFailure()) return;
    responder(QStringLiteral("Sucesso na importação do XML."), QStringLiteral("Return"));
    if (HasFatalFailure()) return;
    p.esperarJanela(kCabecalho);
    ASSERT_TRUE(p.esperarTexto(kCabecalho, QStringLiteral("EdtFantasia"), QStringLiteral("MARIA DA SILVA (EXEMPLO)")));
    EXPECT_EQ(p.texto(kCabecalho, QStringLiteral("DtLancto")).toStdString(), data.toStdString());
    EXPECT_EQ(p.texto(kCabecalho, QStringLiteral("DtSaida")).toStdString(), data.toStdString());
    p.tecla(kCabecalho, tecla);
    ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtTotal"), QStringLiteral("36,39"))) << m_avisos.join(" | ").toStdString();
    ASSERT_TRUE(focoEm(p, janela, QStringLiteral("EdtCodigo")));
    p.tecla(janela, QStringLiteral("F2"));
  }
  int m_cliente = 0;
  bool m_precoComIpi = false;
  bool m_regimeNormal = false;  // the shop in the normal regime: rice at CST 00 and 18 %, beans exempt (CST 40)
};

TEST_P(ImportacaoNFeJornada, PrevendaPorF9EPedidoPorF6NoNumeroDoLancamento) {
  const QString janela = abaNFe();
  ASSERT_FALSE(janela.isEmpty());
  Programa &p = *m_programa;

  trazerComTotal(janela, QStringLiteral("F9"), QStringLiteral("720"), QStringLiteral("55,80"));
  if (HasFatalFailure()) return;
  p.tecla(janela, QStringLiteral("F2"));
  pagarNFe(p);
  if (HasFatalFailure()) return;
  ASSERT_FALSE(principalPronta(p, true).isEmpty()) << m_avisos.join(" | ").toStdString();
  conferirNota(QStringLiteral("55"), 1);
  const SefazSimulada::Nota nota = m_sefaz->notas().first();
  EXPECT_TRUE(nota.xml.contains("<qCom>2.0000</qCom>")) << nota.xml.toStdString();
  EXPECT_TRUE(nota.xml.contains("<vProd>55.80</vProd>")) << nota.xml.toStdString();
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  db::Query o(c, QStringLiteral("SELECT dsImpresso, dsLancamento_1 FROM Orcamento WHERE nrOrcamento = '720'"));
  o.exec();
  ASSERT_TRUE(o.next());
  EXPECT_EQ(o.text(QStringLiteral("dsImpresso")), QStringLiteral("S"));
  EXPECT_EQ(o.text(QStringLiteral("dsLancamento_1")).toInt(), nota.numero);
  o.finish();  // SQLite: an open read keeps its snapshot and would never see the next note

  // The order: its line on the next note, the order tied to it.
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("EdtCodigo")));
  trazerComTotal(janela, QStringLiteral("F6"), QStringLiteral("9401"), QStringLiteral("25,47"));
  if (HasFatalFailure()) return;
  emitirNotaDoPedido(janela, c, 2);
  if (HasFatalFailure()) return;
  const SefazSimulada::Nota segunda = m_sefaz->notas().last();
  EXPECT_EQ(segunda.cStat, 100);
  EXPECT_TRUE(segunda.xml.contains("<vProd>25.47</vProd>")) << segunda.xml.toStdString();
  db::Query l(c, QStringLiteral("SELECT dsLancamento_1 FROM Lancto WHERE dsLancamento = '9401' AND dsStatus = 'F'"));
  l.exec();
  ASSERT_TRUE(l.next());
  EXPECT_EQ(l.text(QStringLiteral("dsLancamento_1")).toInt(), segunda.numero) << m_avisos.join(" | ").toStdString();
}

// An order worth less than its lines at their prices: F6 and its number, and before F2 the tab shows
// the note at the order's value with the percentage that brought it there; the note goes out so.
TEST_P(ImportacaoNFeJornada, PedidoComDescontoMostraNaAbaOValorDaNota) {
  const QString janela = abaNFe();
  ASSERT_FALSE(janela.isEmpty());
  trazerComTotal(janela, QStringLiteral("F6"), QStringLiteral("9403"), QStringLiteral("18,00"));
  if (HasFatalFailure()) return;
  EXPECT_EQ(m_programa->texto(janela, QStringLiteral("EdtDesconto")).toStdString(), "10");
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  emitirNotaDoPedido(janela, c, 1);
  if (HasFatalFailure()) return;
  const SefazSimulada::Nota nota = m_sefaz->notas().first();
  EXPECT_EQ(nota.cStat, 100);
  EXPECT_TRUE(nota.xml.contains("<vDesc>2.00</vDesc>")) << nota.xml.toStdString();
  EXPECT_TRUE(nota.xml.contains("<vNF>18.00</vNF>")) << nota.xml.toStdString();
}

// An NF-e put aside with "Salvar NF-e" of the tab's menu, the sale cancelled, and brought back from
// the other options ("Restaurar NF-e NFC-e", "NF-e salva"): the recipient window comes back with the
// customer, the rice is on the note again, and F2 issues it.
TEST_P(ImportacaoNFeJornada, NFeSalvaVoltaPelasOutrasOpcoesEEhEmitida) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  Programa &p = *m_programa;
  nfeAoCliente(janela);
  if (HasFatalFailure()) return;
  arrozNaNFe(janela);
  if (HasFatalFailure()) return;
  // The tab's menu button, "Salvar NF-e" the sixth entry above the last one that can be chosen.
  ASSERT_EQ(tabularAte(p, janela, QStringLiteral("SpeedButton1"))[QStringLiteral("foco")].toString(),
            QStringLiteral("SpeedButton1"));
  p.tecla(janela, QStringLiteral("Space"));
  p.tecla(janela, QStringLiteral("End"));
  for (int i = 0; i < 7; ++i) p.tecla(janela, QStringLiteral("Up"));
  p.tecla(janela, QStringLiteral("Return"));
  responder(QStringLiteral("NF-e armazenada com sucesso!"), QStringLiteral("Return"));
  if (HasFatalFailure()) return;
  ASSERT_TRUE(QFile::exists(QDir(m_dados).filePath(QStringLiteral("tempItens_NF.txt"))));
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("EdtCodigo")));
  p.tecla(janela, QStringLiteral("F4"));
  responder(QStringLiteral("Deseja cancelar este lançamento?"), QStringLiteral("S"));
  if (HasFatalFailure()) return;
  ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtTotal"), QStringLiteral("0,00")));
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("EdtCodigo")));

  restaurarPelasOutrasOpcoes(janela, false);
  if (HasFatalFailure()) return;
  p.esperarJanela(kCabecalho);
  ASSERT_TRUE(p.esperarTexto(kCabecalho, QStringLiteral("EdtFantasia"), QStringLiteral("MARIA DA SILVA (EXEMPLO)")));
  EXPECT_EQ(p.texto(kCabecalho, QStringLiteral("EdtVlFrete")), QStringLiteral("0,00"));
  p.tecla(kCabecalho, QStringLiteral("F2"));
  ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtTotal"), QStringLiteral("27,90"))) << m_avisos.join(" | ").toStdString();
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("EdtCodigo")));
  p.tecla(janela, QStringLiteral("F2"));
  pagarNFe(p);  // a sale note with "Gerar Financeiro" ticked, restored or not
  if (HasFatalFailure()) return;
  ASSERT_FALSE(principalPronta(p, true).isEmpty()) << m_avisos.join(" | ").toStdString();
  conferirNota(QStringLiteral("55"), 1);
  const SefazSimulada::Nota nota = m_sefaz->notas().first();
  EXPECT_TRUE(nota.xml.contains("<vProd>27.90</vProd>")) << nota.xml.toStdString();
  EXPECT_TRUE(nota.xml.contains("<CPF>52998224725</CPF>")) << nota.xml.toStdString();  // the customer
}

// An NF-e authorised by the double whose sale rows were lost: its nfeProc written to a file, brought
// back from the other options ("Restaurar NF-e NFC-e", "XML", the path typed in the file dialog), the
// header reviewed, F2 on the sale screen, and the sale is in the database again under the file's key
// with nothing sent a second time.
TEST_P(ImportacaoNFeJornada, NFeXmlComesBackThroughTheOtherOptionsAndIsSaved) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  Programa &p = *m_programa;
  nfeEmitida(janela);
  if (HasFatalFailure()) return;
  conferirNota(QStringLiteral("55"), 1);
  const SefazSimulada::Nota nota = m_sefaz->notas().first();
  const QString numero = QStringLiteral("%1").arg(nota.numero, 7, 10, QLatin1Char('0'));
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  const QString arquivo = gravarXmlDaNota(c, nota.chave);
  ASSERT_FALSE(arquivo.isEmpty());
  perderVenda(c, numero, true);
  const auto linhas = [&](const char *tabela) { return contar(c, tabela, numero); };
  ASSERT_EQ(linhas("Lancto"), 0);

  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("EdtCodigo")));
  abrirXmlPelasOutrasOpcoes(janela, arquivo);
  if (HasFatalFailure()) return;
  responder(QStringLiteral("Sucesso na importação do XML."), QStringLiteral("Return"));
  if (HasFatalFailure()) return;
  p.esperarJanela(kCabecalho);
  ASSERT_TRUE(p.esperarTexto(kCabecalho, QStringLiteral("EdtFantasia"), QStringLiteral("MARIA DA SILVA (EXEMPLO)")));
  p.tecla(kCabecalho, QStringLiteral("F2"));
  ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtTotal"), QStringLiteral("27,90"))) << m_avisos.join(" | ").toStdString();
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("EdtCodigo")));
  p.tecla(janela, QStringLiteral("F2"));
  pagarNFe(p);  // a sale note with "Gerar Financeiro" ticked, restored or not
  if (HasFatalFailure()) return;
  ASSERT_FALSE(ate(p, [&](const QJsonObject &o) { return linhas("xml_emitidos") > 0 && vendaPronta(o); }, true).isEmpty())
      << m_avisos.join(" | ").toStdString();
  EXPECT_EQ(m_sefaz->notas().size(), 1) << "nothing sent again";
  db::Query l(c, QStringLiteral("SELECT NRCHVACESSO, NRPROTOCOLO FROM Lancto WHERE dsLancamento = :n"));
  l.bind(QStringLiteral("n"), numero).exec();
  ASSERT_TRUE(l.next()) << m_avisos.join(" | ").toStdString();
  EXPECT_EQ(l.text(QStringLiteral("NRCHVACESSO")), nota.chave);
  EXPECT_EQ(l.text(QStringLiteral("NRPROTOCOLO")), nota.nProt);
  l.finish();
  EXPECT_EQ(linhas("IteLcto"), 1);
  db::Query x(c, QStringLiteral("SELECT chaveacesso, arquivo FROM xml_emitidos WHERE dsLancamento = :n"));
  x.bind(QStringLiteral("n"), numero).exec();
  ASSERT_TRUE(x.next());
  EXPECT_EQ(x.text(QStringLiteral("chaveacesso")), nota.chave);
  EXPECT_TRUE(x.text(QStringLiteral("arquivo")).contains(nota.nProt));
}

// The program's own authorised NFC-e, its sale rows lost: its nfeProc written to a file and brought back
// from the other options by keys ("XML", the path typed, the seller typed), F2 and the payment on the counter,
// and the sale is in the database again under the file's key and date with nothing sent a second time.
TEST_P(ImportacaoNFeJornada, TheProgramsOwnNFCeComesBackFromItsFile) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  Programa &p = *m_programa;
  venderNoBalcao(janela);
  if (HasFatalFailure()) return;
  conferirNota(QStringLiteral("65"), 1);
  const SefazSimulada::Nota nota = m_sefaz->notas().first();
  const QString numero = QStringLiteral("%1").arg(nota.numero, 3, 10, QLatin1Char('0'));
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  const QString arquivo = gravarXmlDaNota(c, nota.chave);
  ASSERT_FALSE(arquivo.isEmpty());
  perderVenda(c, numero, true);
  ASSERT_EQ(contar(c, "Lancto", numero), 0);

  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("edtCodigoC")));
  abrirXmlPelasOutrasOpcoes(janela, arquivo);
  if (HasFatalFailure()) return;
  responderVendedor(c.query(QStringLiteral("SELECT cdPessoa FROM Pessoa WHERE nmPessoa = 'VENDEDOR (EXEMPLO)'")).scalar().toInt());
  responder(QStringLiteral("Sucesso na importação do XML."), QStringLiteral("Return"));
  if (HasFatalFailure()) return;
  ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("edtSubTotalC"), QStringLiteral("R$ 27,90"))) << m_avisos.join(" | ").toStdString();
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("edtCodigoC")));
  p.tecla(janela, QStringLiteral("F2"));
  pagarNFe(p);  // the counter's payment, as for any sale
  if (HasFatalFailure()) return;
  ASSERT_FALSE(ate(p, [&](const QJsonObject &o) { return contar(c, "xml_emitidos", numero) > 0 && vendaPronta(o); }, true).isEmpty())
      << m_avisos.join(" | ").toStdString();
  EXPECT_EQ(m_sefaz->notas().size(), 1) << "nothing sent again";
  db::Query l(c, QStringLiteral("SELECT NRCHVACESSO, NRPROTOCOLO, dtEmissao FROM Lancto WHERE dsLancamento = :n AND dsModelo = '65'"));
  l.bind(QStringLiteral("n"), numero).exec();
  ASSERT_TRUE(l.next()) << m_avisos.join(" | ").toStdString();
  EXPECT_EQ(l.text(QStringLiteral("NRCHVACESSO")), nota.chave);
  EXPECT_EQ(l.text(QStringLiteral("NRPROTOCOLO")), nota.nProt);
  EXPECT_EQ(l.date(QStringLiteral("dtEmissao")), dataDeEmissao(nota));
  l.finish();
  EXPECT_EQ(contar(c, "IteLcto", numero), 1);
}

// On a folder of scripts/run's steps, an NF-e of rice (CST 00, 18 %) and beans (CST 40) authorised by the
// double, its sale rows lost and the shop's registry changed since (both at CST 00, 12 %). Three days later
// by the program's clock its nfeProc comes back by keys: the header shows the file's dates, and the saved
// sale carries them and the file's taxes, not today's nor the registry's. Restored once more and its header
// left with F4, F2 is refused with a word and no item is saved twice.
TEST_P(ImportacaoNFeJornada, NFeOfAnEarlierDayComesBackWithItsDatesAndTaxesAndOnlyOnce) {
  passosDoScriptsRun(m_dados);
  if (HasFatalFailure()) return;
  m_regimeNormal = true;
  QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  nfeAoCliente(janela);
  if (HasFatalFailure()) return;
  arrozNaNFe(janela);
  if (HasFatalFailure()) return;
  {
    Programa &p = *m_programa;
    p.teclas(janela, QStringLiteral("2"));
    p.tecla(janela, QStringLiteral("Return"));
    ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtDescricao"), QStringLiteral("FEIJAO CARIOCA 1KG (EXEMPLO)")));
    ASSERT_EQ(tabularAte(p, janela, QStringLiteral("EdtQtd"))[QStringLiteral("foco")].toString(), QStringLiteral("EdtQtd"));
    p.tecla(janela, QStringLiteral("Tab"));
    ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtTotal"), QStringLiteral("36,39")));
    p.tecla(janela, QStringLiteral("F2"));
    pagarNFe(p);
    if (HasFatalFailure()) return;
    ASSERT_FALSE(principalPronta(p, true).isEmpty()) << m_avisos.join(" | ").toStdString();
  }
  conferirNota(QStringLiteral("55"), 2);
  const SefazSimulada::Nota nota = m_sefaz->notas().first();
  EXPECT_TRUE(nota.xml.contains("<ICMS00><orig>0</orig><CST>00</CST>")) << nota.xml.toStdString();
  EXPECT_TRUE(nota.xml.contains("<vICMS>5.02</vICMS>")) << nota.xml.toStdString();
  const QDate emitida = dataDeEmissao(nota);
  ASSERT_TRUE(emitida.isValid());
  const QString numero = QStringLiteral("%1").arg(nota.numero, 7, 10, QLatin1Char('0'));
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  const QString arquivo = gravarXmlDaNota(c, nota.chave);
  ASSERT_FALSE(arquivo.isEmpty());
  perderVenda(c, numero, true);
  c.exec(QStringLiteral("UPDATE Produto SET dsSituacaoTributaria = '00', dsCodTributacao = 'T12' WHERE cdProduto IN (1, 2)"));

  m_programa.reset();
  m_respondidas.clear();  // the next program numbers its windows from one again
  m_programa = std::make_unique<Programa>(m_dados, diasDepois(3));
  m_programa->esperarJanela(kLogin);
  janela = entrar(*m_programa)[QStringLiteral("titulo")].toString();
  ASSERT_FALSE(janela.isEmpty());
  Programa &p = *m_programa;
  if (p.esperarJanela(janela)[QStringLiteral("foco")].toString() != QStringLiteral("EdtCodigo")) p.tecla(janela, QStringLiteral("F10"));
  const QString data = emitida.toString(QStringLiteral("dd/MM/yyyy"));
  restaurarNFeDoArquivo(janela, arquivo, data, QStringLiteral("F2"));
  if (HasFatalFailure()) return;
  pagarNFe(p);
  if (HasFatalFailure()) return;
  ASSERT_FALSE(ate(p, [&](const QJsonObject &o) { return contar(c, "xml_emitidos", numero) > 0 && vendaPronta(o); }, true).isEmpty())
      << m_avisos.join(" | ").toStdString();
  EXPECT_EQ(m_sefaz->notas().size(), 1) << "nothing sent again";
  {
    db::Query l(c, QStringLiteral("SELECT dtEmissao, Dt_Efefiva_E_S, NRCHVACESSO FROM Lancto WHERE dsLancamento = :n"));
    l.bind(QStringLiteral("n"), numero).exec();
    ASSERT_TRUE(l.next()) << m_avisos.join(" | ").toStdString();
    EXPECT_EQ(l.date(QStringLiteral("dtEmissao")), emitida);
    EXPECT_EQ(l.date(QStringLiteral("Dt_Efefiva_E_S")), emitida);
    EXPECT_EQ(l.text(QStringLiteral("NRCHVACESSO")), nota.chave);
    db::Query x(c, QStringLiteral("SELECT dtemissao FROM xml_emitidos WHERE dsLancamento = :n"));
    x.bind(QStringLiteral("n"), numero).exec();
    ASSERT_TRUE(x.next());
    EXPECT_EQ(x.date(QStringLiteral("dtemissao")), emitida);
  }
  // Each item as the file has it: the rice's own ICMS, the exempt beans with none.
  const struct {
    int produto;
    const char *cst;
    double base, aliquota, icms;
  } itens[] = {{1, "000", 27.90, 18, 5.02}, {2, "040", 0, 0, 0}};
  for (const auto &i : itens) {
    SCOPED_TRACE(i.produto);
    db::Query q(c, QStringLiteral("SELECT dsCST, nrBaseCalculoIcms, nrAliquotaIcms, vlICMS FROM IteLcto WHERE dsLancamento = :n "
                                  "AND cdProduto = :p"));
    q.bind(QStringLiteral("n"), numero).bind(QStringLiteral("p"), i.produto).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("dsCST")), QLatin1String(i.cst));
    EXPECT_NEAR(q.value(QStringLiteral("nrBaseCalculoIcms")).toDouble(), i.base, 0.005);
    EXPECT_NEAR(q.value(QStringLiteral("nrAliquotaIcms")).toDouble(), i.aliquota, 0.005);
    EXPECT_NEAR(q.value(QStringLiteral("vlICMS")).toDouble(), i.icms, 0.005);
  }

  // The same file again, its header left with F4 this time: refused at F2, the items not repeated.
  restaurarNFeDoArquivo(janela, arquivo, data, QStringLiteral("F4"));
  if (HasFatalFailure()) return;
  const QString recusa = QStringLiteral("A nota ") + numero +
                         QStringLiteral(" restaurada do XML já está gravada no banco de dados. Ela não foi gravada novamente, "
                                        "para não repetir seus itens.");
  const QJsonObject o = ate(p, [&](const QJsonObject &j) {
    return m_avisos.contains(recusa) || j[QStringLiteral("titulo")].toString() == kPagamento;
  });
  if (o[QStringLiteral("titulo")].toString() == kPagamento) {
    informarDinheiro(p, QString());
    if (HasFatalFailure()) return;
    p.tecla(kPagamento, QStringLiteral("F2"));
    ASSERT_FALSE(ate(p, [&](const QJsonObject &) { return m_avisos.contains(recusa); }).isEmpty());
  }
  EXPECT_TRUE(m_avisos.contains(recusa)) << m_avisos.join(" | ").toStdString();
  EXPECT_EQ(contar(c, "IteLcto", numero), 2);
  EXPECT_EQ(contar(c, "Lancto", numero), 1);
  EXPECT_EQ(m_sefaz->notas().size(), 1);
}

// An NF-e authorised by the double whose sale rows were lost but whose issued XML was kept: F9
// "Restaurar lote de XML", a folder typed, model 55, the period's orphaned XML written into it, then
// "Restaurar XML": the sale is saved again from the file, and the double got no second note.
TEST_P(ImportacaoNFeJornada, LoteDeXmlDevolveAVendaPerdida) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  Programa &p = *m_programa;
  nfeEmitida(janela);
  if (HasFatalFailure()) return;
  const SefazSimulada::Nota nota = m_sefaz->notas().first();
  const QString numero = QStringLiteral("%1").arg(nota.numero, 7, 10, QLatin1Char('0'));
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  perderVenda(c, numero, false);
  ASSERT_EQ(contar(c, "Lancto", numero), 0);
  const QString pasta = QDir(m_dados).filePath(QStringLiteral("lote"));
  ASSERT_TRUE(QDir().mkpath(pasta));

  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("EdtCodigo")));
  exportarNFeParaOLote(janela, pasta);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(QFile::exists(QDir(pasta).filePath(nota.chave + QStringLiteral(".xml"))));
  restaurarOLote(QStringLiteral("Inseridas : 1 e alterado a chave de 0 NFCe  Número da ultima nota: ") + numero);
  if (HasFatalFailure()) return;
  EXPECT_EQ(m_sefaz->notas().size(), 1) << "nothing sent again";
  db::Query l(c, QStringLiteral("SELECT NRCHVACESSO FROM Lancto WHERE dsLancamento = :n"));
  l.bind(QStringLiteral("n"), numero).exec();
  ASSERT_TRUE(l.next()) << m_avisos.join(" | ").toStdString();
  EXPECT_EQ(l.text(QStringLiteral("NRCHVACESSO")), nota.chave);
  l.finish();
  EXPECT_EQ(contar(c, "IteLcto", numero), 1);

  // Its items lost again: the same folder puts back only what is missing.
  db::Query d(c, QStringLiteral("DELETE FROM IteLcto WHERE dsLancamento = :n"));
  d.bind(QStringLiteral("n"), numero).exec();
  restaurarOLote(QStringLiteral("Inseridas : 0 e alterado a chave de 1 NFCe  Número da ultima nota: ") + numero);
  if (HasFatalFailure()) return;
  EXPECT_EQ(contar(c, "IteLcto", numero), 1);
  EXPECT_EQ(contar(c, "Lancto", numero), 1);
  EXPECT_EQ(m_sefaz->notas().size(), 1);
}

// A note's product the database no longer holds: the batch restore registers it from the note, keeping the
// note's NCM on the product, and the product's next sale, an NFC-e at the counter, is authorised with that NCM.
TEST_P(ImportacaoNFeJornada, ProdutoCadastradoPeloLoteGuardaONcmEVendeDeNovo) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  Programa &p = *m_programa;
  nfeEmitida(janela);
  if (HasFatalFailure()) return;
  const SefazSimulada::Nota nota = m_sefaz->notas().first();
  const QString numero = QStringLiteral("%1").arg(nota.numero, 7, 10, QLatin1Char('0'));
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  const QString ncm = c.query(QStringLiteral("SELECT C.cdClassificacao FROM Produto P JOIN ClFiscal C ON C.cdCodigo = "
                                             "P.cdClassificacaoFiscal WHERE P.cdProduto = 1")).scalar().toString();
  ASSERT_EQ(ncm.size(), 8);
  ASSERT_TRUE(nota.xml.contains("<NCM>" + ncm.toUtf8() + "</NCM>"));
  perderVenda(c, numero, false);
  c.exec(QStringLiteral("DELETE FROM Produto WHERE cdProduto = 1"));  // its promotion row goes with it
  ASSERT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM ItePromocao WHERE cdProduto = 1")).scalar().toInt(), 0);
  const QString pasta = QDir(m_dados).filePath(QStringLiteral("lote"));
  ASSERT_TRUE(QDir().mkpath(pasta));

  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("EdtCodigo")));
  exportarNFeParaOLote(janela, pasta);
  if (HasFatalFailure()) return;
  restaurarOLote(QStringLiteral("Inseridas : 1 e alterado a chave de 0 NFCe  Número da ultima nota: ") + numero);
  if (HasFatalFailure()) return;
  {
    db::Query r(c, QStringLiteral("SELECT dsMercosul, cdClassificacaoFiscal, dsEspecificacao, vlPreco, nrQtdReal FROM Produto "
                                  "WHERE cdProduto = 1"));
    ASSERT_TRUE(r.exec().next()) << "registered from the note";
    EXPECT_EQ(r.text(QStringLiteral("dsMercosul")), ncm);
    EXPECT_TRUE(r.isNull(QStringLiteral("cdClassificacaoFiscal")));
    EXPECT_EQ(r.text(QStringLiteral("dsEspecificacao")), QStringLiteral("Incluido na restauração do XML"));
    EXPECT_DOUBLE_EQ(r.real(QStringLiteral("vlPreco")), 27.9);
    EXPECT_DOUBLE_EQ(r.real(QStringLiteral("nrQtdReal")), 0.0) << "the note's 1 in, the restored sale's 1 out";
  }
  EXPECT_EQ(contar(c, "IteLcto", numero), 1);
  // Registered with the note's quantity, which the restored sale then took out of stock: goods come in.
  c.exec(QStringLiteral("UPDATE Produto SET nrQtdReal = 10, nrQtdContab = 10 WHERE cdProduto = 1"));
  p.tecla(kLote, QStringLiteral("Escape"));
  p.esperarJanela(kOpcoes);
  p.tecla(kOpcoes, QStringLiteral("Escape"));
  ASSERT_FALSE(ate(p, [](const QJsonObject &o) { return vendaPronta(o); }, true).isEmpty());

  venderNoBalcao(janela);
  if (HasFatalFailure()) return;
  ASSERT_FALSE(ate(p, [&](const QJsonObject &o) { return m_sefaz->notas().size() == 2 && vendaPronta(o); }, true).isEmpty())
      << m_avisos.join(" | ").toStdString();
  const SefazSimulada::Nota venda = m_sefaz->notas().last();
  EXPECT_EQ(venda.cStat, 100) << venda.xml.toStdString();
  EXPECT_TRUE(venda.xml.contains("<mod>65</mod>")) << venda.xml.toStdString();
  EXPECT_TRUE(venda.xml.contains("<cProd>1</cProd>")) << venda.xml.toStdString();
  EXPECT_TRUE(venda.xml.contains("<NCM>" + ncm.toUtf8() + "</NCM>")) << venda.xml.toStdString();
}

// The shop's order prices include the IPI, and its NF-e tab starts with "Habilitar IPI" ticked: order 9402
// (two coffees at 22,00) comes in by F6 at 20,00 each with the 10 % IPI on top, and the note the double
// holds carries 40,00 of products, 4,00 of IPI and the order's 44,00; the note's lines are stored at 20,00.
TEST_P(ImportacaoNFeJornada, PedidoComPrecoComIpiChegaSemOIpiEONotaOSoma) {
  m_precoComIpi = true;
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  Programa &p = *m_programa;
  if (p.esperarJanela(janela)[QStringLiteral("foco")].toString() != QStringLiteral("EdtCodigo")) p.tecla(janela, QStringLiteral("F10"));
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("EdtCodigo")));
  trazerPeloNumero(janela, QStringLiteral("F6"), QStringLiteral("9402"));
  if (HasFatalFailure()) return;
  ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtTotal"), QStringLiteral("44,00"))) << m_avisos.join(" | ").toStdString();
  EXPECT_EQ(p.texto(janela, QStringLiteral("EdtSubTotal")), QStringLiteral("40,00"));
  EXPECT_EQ(p.texto(janela, QStringLiteral("EdtTotalIpi")), QStringLiteral("4,00"));
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("EdtCodigo")));
  p.tecla(janela, QStringLiteral("F2"));
  ASSERT_FALSE(principalPronta(p, true).isEmpty()) << m_avisos.join(" | ").toStdString();
  conferirNota(QStringLiteral("55"), 1);
  const SefazSimulada::Nota nota = m_sefaz->notas().first();
  EXPECT_TRUE(nota.xml.contains("<vUnCom>20.0000000000</vUnCom>") || nota.xml.contains("<vUnCom>20.00</vUnCom>"))
      << nota.xml.toStdString();
  EXPECT_TRUE(nota.xml.contains("<vProd>40.00</vProd>")) << nota.xml.toStdString();
  EXPECT_TRUE(nota.xml.contains("<pIPI>10.0000</pIPI>")) << nota.xml.toStdString();
  EXPECT_TRUE(nota.xml.contains("<vIPI>4.00</vIPI>")) << nota.xml.toStdString();
  EXPECT_TRUE(nota.xml.contains("<vNF>44.00</vNF>")) << nota.xml.toStdString();
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  db::Query i(c, QStringLiteral("SELECT vlUnitario, nrQtd FROM IteLcto WHERE dsLancamento = :n"));
  i.bind(QStringLiteral("n"), QStringLiteral("%1").arg(nota.numero, 7, 10, QLatin1Char('0'))).exec();
  ASSERT_TRUE(i.next());
  EXPECT_DOUBLE_EQ(i.value(QStringLiteral("vlUnitario")).toDouble(), 20.0);
  EXPECT_DOUBLE_EQ(i.value(QStringLiteral("nrQtd")).toDouble(), 2.0);
  i.finish();
  db::Query l(c, QStringLiteral("SELECT dsLancamento_1 FROM Lancto WHERE dsLancamento = '9402' AND dsStatus = 'F'"));
  l.exec();
  ASSERT_TRUE(l.next());
  EXPECT_EQ(l.text(QStringLiteral("dsLancamento_1")).toInt(), nota.numero);
}

} // namespace

QUELVAR_BOTH_DATABASES(ImportacaoNFeJornada);
