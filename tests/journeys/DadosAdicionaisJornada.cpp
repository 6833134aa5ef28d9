// Journeys of the note's additional data. A hospital supplier's NF-e by keys. The store's activity is "H" and its company key in the
// hospital-data rule; F2 on the NF-e tab asks
// "Informações Complementares", where the patient is chosen from the registry and F2 confirms; then
// "Dados Adicionais da NF-e" shows the patient's line and F2 confirms it. The authority double holds
// the note with the line in its additional information, and the sale's row names the patient.
// And a shop's NF-e: in "Dados Adicionais da NF-e" the operator types a line, picks the nature
// printed on the DANFE and previews the DANFE with F5 before any number is drawn; giving up and
// adding an item composes the memo again; the note the authority receives carries the chosen nature.
#include "journeys/LojaJornada.h"

#include <QDirIterator>

#include "platform/core/ArquivoIni.h"

namespace {

using namespace jornada;

const QString kComplementares = QStringLiteral("Informações Complementares");
const QString kDadosAdicionais = QStringLiteral("Dados Adicionais da NF-e");

class DadosAdicionaisJornada : public LojaJornada {
public:
  // The hospital-data rule names the store's company key, so that its lists are open.
  void prepararPasta() override {
    ArquivoIni(QDir(m_dados).filePath(QStringLiteral("Instalacao.ini")), ArquivoIni::Acesso::SomenteDono)
        .gravarTexto(QStringLiteral("ChavesCliente"), QStringLiteral("regraDadosHospitalares"), QStringLiteral("HOSPITALAR"));
  }
  void depoisDoPrimeiroAcesso(const QString &conexao) override {
    db::Connection c(conexao);
    c.open();
    c.exec(QStringLiteral("UPDATE configuracao SET Campo_8 = 'H', Campo_19 = 'HOSPITALAR'"));
    c.exec(QStringLiteral("INSERT INTO Pessoa (cdPessoa, nmPessoa, Ser, dsAtivo) VALUES (9301, 'JOSE PACIENTE', 'X', 'S')"));
  }
};

TEST_P(DadosAdicionaisJornada, HospitalNoteNamesThePatientInTheNoteAndTheSale) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  Programa &p = *m_programa;
  confirmarNFeAoCliente(janela);
  if (HasFatalFailure()) return;

  const QJsonObject complementares = p.esperarJanela(kComplementares);
  EXPECT_TRUE(complementares[QStringLiteral("modal")].toBool());
  EXPECT_EQ(complementares[QStringLiteral("foco")].toString(), QStringLiteral("CbxPaciente"));
  p.tecla(kComplementares, QStringLiteral("Down"));
  p.tecla(kComplementares, QStringLiteral("F2"));
  pagarNFe(p);
  if (HasFatalFailure()) return;
  ASSERT_FALSE(principalPronta(p, true).isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(m_avisos.contains(QStringLiteral("dados adicionais: ") + kDadosAdicionais)) << m_avisos.join(QStringLiteral(" | ")).toStdString();

  conferirNota(QStringLiteral("55"), 1);
  const SefazSimulada::Nota nota = m_sefaz->notas().first();
  EXPECT_TRUE(nota.xml.contains("<infCpl>")) << nota.xml.toStdString();
  EXPECT_TRUE(QString::fromUtf8(nota.xml).contains(QStringLiteral("Paciente: JOSE PACIENTE"))) << nota.xml.toStdString();
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  db::Query lancto(c, QStringLiteral("SELECT dsLancamento, cdPaciente FROM Lancto WHERE NRCHVACESSO = :chave"));
  lancto.bind(QStringLiteral("chave"), nota.chave).exec();
  ASSERT_TRUE(lancto.next());
  EXPECT_EQ(lancto.integer(QStringLiteral("cdPaciente")), 9301);
  // The memo's lines kept with the sale for the tax books.
  db::Query linhas(c, QStringLiteral("SELECT TXT_COMPL FROM TB_DADOS_COMP_SPED WHERE dsLancamento = :n ORDER BY COD_INF"));
  linhas.bind(QStringLiteral("n"), lancto.text(QStringLiteral("dsLancamento"))).exec();
  ASSERT_TRUE(linhas.next());
  EXPECT_EQ(linhas.text(QStringLiteral("TXT_COMPL")), QStringLiteral("Paciente: JOSE PACIENTE")) << "the memo's first line";
}

class PreviaDanfeJornada : public LojaJornada {
public:
  void depoisDoPrimeiroAcesso(const QString &conexao) override {
    db::Connection c(conexao);
    c.open();
    for (const char *n : {"Venda de producao do estabelecimento", "Remessa para industrializacao"}) {
      db::Query q(c, QStringLiteral("INSERT INTO TB_NaturezaOperacao (dsNatOperacao, itTipo) VALUES (:n, 0)"));
      q.bind(QStringLiteral("n"), QString::fromLatin1(n)).exec();
    }
  }
  // The memo as shown, once it holds (or no longer holds) `linha`.
  QString memoCom(const QString &linha, bool com) {
    const QDeadlineTimer prazo(kLimiteMs);
    QString memo;
    while (!prazo.hasExpired() && !m_programa->terminou()) {
      memo = m_programa->texto(kDadosAdicionais, QStringLiteral("MemoAdd"));
      if (memo.contains(linha) == com) break;
      QThread::msleep(50);
    }
    return memo;
  }
  // The DANFE pages written under the shop's reprint folder.
  QStringList paginasDanfe() const {
    QStringList l;
    QDirIterator i(QDir(m_dados).filePath(QStringLiteral("Nota Fiscal Eletrônica/Reimpressão")), {QStringLiteral("*.pdf")},
                   QDir::Files, QDirIterator::Subdirectories);
    while (i.hasNext()) l << QFileInfo(i.next()).fileName();
    return l;
  }
};

TEST_P(PreviaDanfeJornada, PreviewBeforeTheNumberAndTheChosenNatureInTheNote) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  Programa &p = *m_programa;
  confirmarNFeAoCliente(janela);
  if (HasFatalFailure()) return;
  const QJsonObject obs = p.esperarJanela(kDadosAdicionais);
  EXPECT_EQ(obs[QStringLiteral("foco")].toString(), QStringLiteral("MemoAdd"));
  m_respondidas.insert(obs[QStringLiteral("serie")].toInt());  // worked here by keys, not confirmed as composed
  p.tecla(kDadosAdicionais, QStringLiteral("Ctrl+End"));
  p.teclas(kDadosAdicionais, QStringLiteral(" entrega no fundo"));
  EXPECT_TRUE(memoCom(QStringLiteral("ENTREGA NO FUNDO"), true).contains(QStringLiteral("ENTREGA NO FUNDO")));
  p.tecla(kDadosAdicionais, QStringLiteral("Tab"));  // the order number
  p.tecla(kDadosAdicionais, QStringLiteral("Tab"));
  ASSERT_TRUE(focoEm(p, kDadosAdicionais, QStringLiteral("cbbNaturezaDanfe")));
  p.tecla(kDadosAdicionais, QStringLiteral("Down"));  // "REMESSA PARA INDUSTRIALIZACAO"
  p.tecla(kDadosAdicionais, QStringLiteral("Down"));  // "VENDA DE PRODUCAO DO ESTABELECIMENTO"

  p.tecla(kDadosAdicionais, QStringLiteral("F5"));
  const QJsonObject previa = ate(p, [](const QJsonObject &o) {
    return o[QStringLiteral("classe")].toString() == QStringLiteral("QPrintPreviewDialog");
  });
  ASSERT_FALSE(previa.isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(m_sefaz->notas().isEmpty()) << "a preview sends nothing";
  const QStringList paginas = paginasDanfe();
  EXPECT_EQ(paginas, QStringList{QStringLiteral("0000001-1-1.pdf")}) << "the note before its number is drawn";
  p.tecla(previa[QStringLiteral("titulo")].toString(), QStringLiteral("Escape"));
  ASSERT_FALSE(ate(p, [](const QJsonObject &o) { return o[QStringLiteral("titulo")].toString() == kDadosAdicionais; }).isEmpty());
  EXPECT_TRUE(memoCom(QStringLiteral("ENTREGA NO FUNDO"), true).contains(QStringLiteral("ENTREGA NO FUNDO")))
      << "the preview leaves the memo as typed";

  // Given up, then one more item: the memo is composed again at the next confirmation.
  p.tecla(kDadosAdicionais, QStringLiteral("F4"));
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("EdtCodigo"))) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  arrozNaNFe(janela, QStringLiteral("55,80"));
  if (HasFatalFailure()) return;
  p.tecla(janela, QStringLiteral("F2"));
  p.esperarJanela(kDadosAdicionais);
  EXPECT_FALSE(memoCom(QStringLiteral("ENTREGA NO FUNDO"), false).contains(QStringLiteral("ENTREGA NO FUNDO")));
  p.tecla(kDadosAdicionais, QStringLiteral("F2"));
  pagarNFe(p);
  if (HasFatalFailure()) return;
  ASSERT_FALSE(principalPronta(p, true).isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();

  conferirNota(QStringLiteral("55"), 2);
  const SefazSimulada::Nota nota = m_sefaz->notas().first();
  EXPECT_EQ(nota.numero, 1) << "the preview drew no number";
  EXPECT_TRUE(nota.xml.contains("<natOp>VENDA DE PRODUCAO DO ESTABELECIMENTO</natOp>")) << nota.xml.toStdString();
}

} // namespace

QUELVAR_BOTH_DATABASES(DadosAdicionaisJornada);
QUELVAR_BOTH_DATABASES(PreviaDanfeJornada);
