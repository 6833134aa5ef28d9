// Journey: each slip layout the form offers, chosen by keys. On a folder made by scripts/run's steps, with
// its doubles started by scripts/demonstracao, a counter sale to the sample customer on store credit
// ("BOLETO", one instalment) opens the slip form from the sale's follow-up. There each of the eight layouts
// is chosen with the arrows, the instalment ticked with Space and the slip issued with F2, its preview
// closed unprinted. Each slip's PDF, inside the data folder, carries one bar code that zbarimg reads and that
// is the one its printed digitable lines stand for.
#include "journeys/Demonstracao.h"
#include "journeys/LojaJornada.h"

#include <QRegularExpression>

namespace {

using namespace jornada;

const QString kIdentificacao = QStringLiteral("Identificação do destinatário");
const QStringList kLayouts = {QStringLiteral("Padrão"),         QStringLiteral("Carne"),           QStringLiteral("Fatura"),
                              QStringLiteral("Entrega"),        QStringLiteral("Recibo no topo"),  QStringLiteral("Entrega 2"),
                              QStringLiteral("Fatura detalhada"), QStringLiteral("Térmica 80mm")};

class LayoutsBoletoJornada : public LojaJornada {
protected:
  void TearDown() override {
    m_programa.reset();
    m_demonstracao.parar();
  }

  // The form alone over the main window, ready for keys: no box, no preview left.
  QJsonObject formularioPronto(Programa &p) {
    return ate(p, [&p](const QJsonObject &o) {
      if (o[QStringLiteral("titulo")].toString() != kEmissaoBoleto) return false;
      for (const auto &v : p.janelas()) {
        const QString classe = v.toObject()[QStringLiteral("classe")].toString();
        if (classe == QStringLiteral("QMessageBox") || classe == QStringLiteral("QPrintPreviewDialog")) return false;
      }
      return true;
    });
  }

  // Tab to the layout box's checked item, then the arrows to `layout` (two rows of four): its item focused
  // and ticked.
  void escolherLayout(Programa &p, int layout) {
    QJsonObject o = p.esperarJanela(kEmissaoBoleto);
    const auto foco = [&o] { return o[QStringLiteral("foco")].toString(); };
    for (int i = 0; i < 30 && !foco().startsWith(QStringLiteral("rgLayout")); ++i) {
      p.tecla(kEmissaoBoleto, QStringLiteral("Tab"));
      o = p.esperarJanela(kEmissaoBoleto);
    }
    ASSERT_TRUE(foco().startsWith(QStringLiteral("rgLayout"))) << foco().toStdString();
    const int atual = foco().mid(8).toInt();
    for (int c = atual % 4; c != layout % 4; c += c < layout % 4 ? 1 : -1)
      p.tecla(kEmissaoBoleto, c < layout % 4 ? QStringLiteral("Right") : QStringLiteral("Left"));
    if (atual / 4 != layout / 4) p.tecla(kEmissaoBoleto, layout / 4 ? QStringLiteral("Down") : QStringLiteral("Up"));
    const QString item = QStringLiteral("rgLayout%1").arg(layout);
    ASSERT_FALSE(ate(p, [&item](const QJsonObject &j) {
                   return j[QStringLiteral("titulo")].toString() == kEmissaoBoleto && j[QStringLiteral("foco")].toString() == item &&
                          j[QStringLiteral("focoMarcado")].toBool();
                 }).isEmpty())
        << item.toStdString();
  }

  DemonstracaoDoScript m_demonstracao;
};

TEST_P(LayoutsBoletoJornada, EachLayoutChosenByKeysPrintsABarCodeThatReadsAsItsDigitableLine) {
  passosDoScriptsRun(m_dados);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(m_demonstracao.iniciar(m_dados)) << m_demonstracao.saida.toStdString();
  m_programa = std::make_unique<Programa>(m_dados);
  Programa &p = *m_programa;
  conectar(p, GetParam(), *m_banco);
  primeiroAcesso(p);
  const QString janela = entrar(p)[QStringLiteral("titulo")].toString();
  ASSERT_FALSE(janela.isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();

  // The rice to the sample customer (a slip names its payer's CPF), on store credit in one instalment.
  arrozNoBalcao(janela);
  if (HasFatalFailure()) return;
  tabularAte(p, kIdentificacao, QStringLiteral("EdtCpfCnpj"));
  p.teclas(kIdentificacao, QStringLiteral("52998224725"));
  p.tecla(kIdentificacao, QStringLiteral("Return"));
  ASSERT_TRUE(p.esperarTexto(kIdentificacao, QStringLiteral("EdtNome"), QStringLiteral("MARIA DA SILVA (EXEMPLO)")));
  p.tecla(kIdentificacao, QStringLiteral("F2"));
  ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("edtSubTotalC"), QStringLiteral("R$ 27,90")));
  p.tecla(janela, QStringLiteral("F2"));
  crediarioPorBoleto(p, QStringLiteral("1"), QStringLiteral("27,90"));
  if (HasFatalFailure()) return;
  ASSERT_FALSE(formularioPronto(p).isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();

  for (int layout = 0; layout < kLayouts.size(); ++layout) {
    SCOPED_TRACE(kLayouts[layout].toStdString());
    escolherLayout(p, layout);
    if (HasFatalFailure()) return;
    ASSERT_EQ(tabularAte(p, kEmissaoBoleto, QStringLiteral("SGConsulta"))[QStringLiteral("foco")].toString(), QStringLiteral("SGConsulta"));
    p.tecla(kEmissaoBoleto, QStringLiteral("Space"));
    ASSERT_TRUE(p.esperarTexto(kEmissaoBoleto, QStringLiteral("Lblqtdnrdoc"), QStringLiteral("Selecionados--> 1")));
    EXPECT_EQ(p.texto(kEmissaoBoleto, QStringLiteral("edtValor")), QStringLiteral("27,90"));
    p.tecla(kEmissaoBoleto, QStringLiteral("F2"));
    const QJsonObject previa = ate(p, [](const QJsonObject &o) { return o[QStringLiteral("classe")].toString() == QStringLiteral("QPrintPreviewDialog"); });
    ASSERT_FALSE(previa.isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
    p.tecla(previa[QStringLiteral("titulo")].toString(), QStringLiteral("Escape"));
    ASSERT_TRUE(p.esperarTexto(kEmissaoBoleto, QStringLiteral("edtValor"), QStringLiteral("0,00")));
    ASSERT_FALSE(formularioPronto(p).isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  }
  p.tecla(kEmissaoBoleto, QStringLiteral("F4"));
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("edtCodigoC")));

  // Each slip's PDF in the data folder: one bar code, the one each of its printed digitable lines stands for.
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  db::Query q(c, QStringLiteral("SELECT NUMBOLETO, DTVENCIMENTO FROM boleto ORDER BY CDBOLETO"));
  q.exec();
  QList<std::pair<QString, QDate>> boletos;
  while (q.next()) boletos.append({q.text(QStringLiteral("NUMBOLETO")), q.date(QStringLiteral("DTVENCIMENTO"))});
  q.finish();
  ASSERT_EQ(boletos.size(), kLayouts.size());
  const QRegularExpression linhaImpressa(QStringLiteral("\\d{5}\\.\\d{5}\\s+\\d{5}\\.\\d{6}\\s+\\d{5}\\.\\d{6}\\s+\\d\\s+\\d{14}"));
  QStringList codigos;
  for (qsizetype i = 0; i < boletos.size(); ++i) {
    SCOPED_TRACE(kLayouts[i].toStdString());
    const auto &[numero, vencimento] = boletos[i];
    const QDir pdfs(QDir(m_dados).filePath(QStringLiteral("Boletos/PDF/") + vencimento.toString(QStringLiteral("MM-yyyy"))));
    const QStringList arquivos = pdfs.entryList({QStringLiteral("* ") + numero + QStringLiteral(".pdf")}, QDir::Files);
    ASSERT_EQ(arquivos.size(), 1) << pdfs.path().toStdString() << " " << numero.toStdString();
    const QString pdf = pdfs.filePath(arquivos.first());
    const QString imagens = QDir(m_dados).filePath(QStringLiteral("pagina%1").arg(i));
    executar(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf, imagens});
    QStringList lidos;
    for (const QString &png : QDir(m_dados).entryList({QStringLiteral("pagina%1*.png").arg(i)}, QDir::Files, QDir::Name))
      lidos << executar(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
                                                    QStringLiteral("-Si25.enable"), QDir(m_dados).filePath(png)})
                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lidos.size(), 1) << lidos.join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(lidos.first().trimmed().size(), 44);
    codigos << lidos.first().trimmed();
    const QString texto = executar(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    int impressas = 0;
    for (auto m = linhaImpressa.globalMatch(texto); m.hasNext(); ++impressas)
      EXPECT_EQ(codigoDaLinha(m.next().captured()), codigos.last());
    EXPECT_GT(impressas, 0) << texto.toStdString();
  }
  EXPECT_EQ(QSet<QString>(codigos.cbegin(), codigos.cend()).size(), codigos.size()) << "each slip its own number";
}

}  // namespace

QUELVAR_BOTH_DATABASES(LayoutsBoletoJornada);
