// Journey: a hospital supplier's NF-e by keys. The store's activity is "H" and its company key in the
// hospital-data rule; F2 on the NF-e tab asks
// "Informações Complementares", where the patient is chosen from the registry and F2 confirms; then
// "Dados Adicionais da NF-e" shows the patient's line and F2 confirms it. The authority double holds
// the note with the line in its additional information, and the sale's row names the patient.
#include "journeys/LojaJornada.h"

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
  nfeAoCliente(janela);
  if (HasFatalFailure()) return;
  arrozNaNFe(janela);
  if (HasFatalFailure()) return;
  p.tecla(janela, QStringLiteral("F2"));

  const QJsonObject complementares = p.esperarJanela(kComplementares);
  EXPECT_TRUE(complementares[QStringLiteral("modal")].toBool());
  EXPECT_EQ(complementares[QStringLiteral("foco")].toString(), QStringLiteral("CbxPaciente"));
  p.tecla(kComplementares, QStringLiteral("Down"));
  p.tecla(kComplementares, QStringLiteral("F2"));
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

} // namespace

QUELVAR_BOTH_DATABASES(DadosAdicionaisJornada);
