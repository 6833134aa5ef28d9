/*
 * Runs the program's start-up steps on a temporary program folder and a scratch database, once per
 * supported database, and checks what they leave behind: files, log, tables, sale state and main
 * window. The database tests go through iniciar(), which builds the window and services and hands
 * them to PassosInicializacao. Questions are answered by a ScriptedMessageService that must be set
 * up before the start. A second start in the same test needs the connection closed first, and
 * finds the folder and database as the first left them. A separate test checks the contents of the
 * built-in tax tables without any database.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTableWidget>
#include <QToolButton>

#include "AppShellTestSupport.h"
#include "app/data/TDModulo.h"
#include "app/shell/TPrincipal.h"
#include "app/startup/PassosInicializacao.h"
#include "app/startup/TabelasDosRecursos.h"
#include "app/state/ServicosIndisponiveis.h"
#include "domain/schema/Ddl.h"
#include "platform/db/Query.h"
#include "platform/ui/testing/ScriptedMessageService.h"

namespace {

using appshelltest::ComPastaEBanco;
using appshelltest::responderPrimeiroAcesso;

// A file that cannot be opened reads as empty, so a comparison with expected contents fails
// without a check of its own.
QByteArray ler(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole file. A failing ASSERT here leaves only this helper, not the test that called
// it.
void gravar(const QString& caminho, const QByteArray& conteudo) {
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(conteudo);
}

// The connection is left closed on purpose of the steps themselves, which have to ask for its
// settings and open it. The window is declared after the connection and services it works with, so
// it is destroyed before them.
class Inicializacao : public ComPastaEBanco {
 protected:
  // Each call makes a new window, state and services, as a new process would, but keeps the
  // folder, the connection and the dialog. That is why pedidos and leiturasImpostos add up over
  // several starts.
  ResultadoInicializacao iniciar(std::function<bool(const QString&)> iniciarPrograma = {}) {
    servicos = std::make_unique<ServicosIndisponiveis>(pasta.path());
    principal = std::make_unique<TPrincipal>(conexao, servicos->servicos(), pasta.path());
    DependenciasInicializacao d;
    d.pasta = pasta.path();
    d.estado = &principal->estado;
    d.visao = principal.get();
    d.conexao = &conexao;
    d.visaoConexao = visaoConexao.get();
    d.impressao = servicos.get();
    // The reading of the shop's taxes is replaced by a counter, which shows whether the steps got
    // that far and how often.
    d.lerImpostosLoja = [this](db::Connection&, EstadoPrincipal&) { ++leiturasImpostos; };
    d.iniciarPrograma = std::move(iniciarPrograma);
    return PassosInicializacao(std::move(d)).executar();
  }
  QStringList linhasDoLog() {
    return QString::fromUtf8(ler(arquivo(QStringLiteral("Inicializacao_Quelvar.txt")))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  db::Connection conexao;
  std::unique_ptr<ServicosIndisponiveis> servicos;
  std::unique_ptr<TPrincipal> principal;
  int leiturasImpostos = 0;
};

TEST_P(Inicializacao, FirstRunConnectsUpgradesAndRunsEveryStepInOrder) {
  ui::testing::ScriptedMessageService mensagens;
  responderPrimeiroAcesso(mensagens);
  ASSERT_EQ(iniciar(), ResultadoInicializacao::Concluida);
  EXPECT_EQ(visaoConexao->pedidos, 1);
  EXPECT_TRUE(QFileInfo::exists(arquivo(QStringLiteral("ConfSQL.ini"))));
  EXPECT_TRUE(conexao.isOpen());

  const QStringList linhas = linhasDoLog();
  // The log must hold exactly these labels in this order, one line per logged step.
  const QStringList rotulos = {"Metodo CriarIniSQL", "Metodo arredondarComponente", "Metodo limparListas",
                               "Metodo gerarinventario", "Metodo criarPastasNFe", "Metodo rodarScript"};
  ASSERT_EQ(linhas.size(), rotulos.size());
  // Starts below zero because the first step may well take 0 ms. The times count from the start of
  // the run, so they may repeat but not fall.
  qint64 anterior = -1;
  for (int i = 0; i < linhas.size(); ++i) {
    const QString linha = linhas[i].trimmed();
    ASSERT_TRUE(linha.startsWith(rotulos[i] + QStringLiteral(" - "))) << linha.toStdString();
    ASSERT_TRUE(linha.endsWith(QStringLiteral("ms")));
    // From "Metodo limparListas - 12ms" this skips the label and the 3 characters of " - ", then
    // drops the 2 of "ms", leaving 12.
    const qint64 ms = linha.mid(rotulos[i].size() + 3).chopped(2).toLongLong();
    EXPECT_GE(ms, anterior) << "cumulative milliseconds";
    anterior = ms;
  }

  for (const QString& nome : tabelasDosRecursos())
    EXPECT_EQ(ler(arquivo(nome)), conteudoDaTabela(nome)) << nome.toStdString();
  for (const QString& p : pastasNFe()) EXPECT_TRUE(QFileInfo(arquivo(p)).isDir()) << p.toStdString();
  EXPECT_TRUE(esquema::tabelaExiste(conexao, QStringLiteral("ProgramasVandrel")));
  EXPECT_TRUE(esquema::tabelaExiste(conexao, QStringLiteral("CONTABILISTA")));

  const EstadoPrincipal& e = principal->estado;
  EXPECT_FALSE(e.isECF);
  EXPECT_TRUE(e.bloqueioVosk);
  EXPECT_TRUE(e.isPrecoVenda);
  EXPECT_EQ(e.dataEntradaContingencia, QDate::currentDate());
  EXPECT_EQ(leiturasImpostos, 1);
  ASSERT_TRUE(e.listas.listaDePrevendas);
  EXPECT_TRUE(e.listaDeItensEstaVazia());
  EXPECT_TRUE(principal->windowTitle().startsWith(QStringLiteral("Software:  Quelvar,  versão: ") +
                                                  PassosInicializacao::versaoDoExecutavel()));
  EXPECT_EQ(principal->sgProdutosE->columnCount(), 10);
  EXPECT_EQ(principal->sgProdutosE->horizontalHeaderItem(9)->text(), QStringLiteral("CST ICMS"));
  EXPECT_EQ(principal->sgProdutosC->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(principal->btnExpandir->toolTipDuration(), 5000);
}

TEST_P(Inicializacao, SecondStartKeepsExistingTablesAndReplacesTheLog) {
  {
    // This service lives only in the inner block, so it is gone before the second start gets its
    // own.
    ui::testing::ScriptedMessageService mensagens;
    responderPrimeiroAcesso(mensagens);
    ASSERT_EQ(iniciar(), ResultadoInicializacao::Concluida);
  }
  conexao.close();
  // One table is altered and another deleted: the first must keep its old contents and only the
  // missing one may be written again.
  gravar(arquivo(QStringLiteral("TabelaIBPTaxSE20.2.A.csv")), "velha");
  QFile::remove(arquivo(QStringLiteral("T012-ANP.csv")));
  ui::testing::ScriptedMessageService mensagens;
  ASSERT_EQ(iniciar(), ResultadoInicializacao::Concluida);
  EXPECT_EQ(visaoConexao->pedidos, 1) << "ConfSQL.ini is read, not asked for again";
  EXPECT_EQ(ler(arquivo(QStringLiteral("TabelaIBPTaxSE20.2.A.csv"))), QByteArray("velha"));
  EXPECT_EQ(ler(arquivo(QStringLiteral("T012-ANP.csv"))), conteudoDaTabela(QStringLiteral("T012-ANP.csv")));
  EXPECT_EQ(linhasDoLog().size(), 6) << "the log of the previous start is replaced";
}

TEST_P(Inicializacao, AccountantDocumentAndPreSaleFocus) {
  ui::testing::ScriptedMessageService mensagens;
  responderPrimeiroAcesso(mensagens);
  // Written before the start because the flag is read during it.
  gravar(arquivo(QStringLiteral("Vandrel.ini")), "[FOCONAPREVENDA]\r\nflag=s\r\n");
  ASSERT_EQ(iniciar(), ResultadoInicializacao::Concluida);
  EXPECT_FALSE(principal->estado.focoNoEditPreVenda) << "lower-case s is not S";
  EXPECT_TRUE(principal->estado.cnpj_cpf_CONTABILISTA.isEmpty());
  struct Caso { const char* cnpj; const char* cpf; const char* esperado; };
  // Punctuation is stripped before the length is judged. The first CNPJ has 14 digits and is
  // taken; the second has only 13, so the 11-digit CPF is used; with 3 and 4 digits neither fits
  // and the result is empty.
  for (const Caso& c : {Caso{"12.345.678/0001-95", "123.456.789-09", "12345678000195"},
                        Caso{"1234567800019", "123.456.789-09", "12345678909"}, Caso{"123", "1234", ""}}) {
    // The table is emptied so that each case is read from a single row.
    conexao.exec(QStringLiteral("DELETE FROM CONTABILISTA"));
    auto q = conexao.query(QStringLiteral("INSERT INTO CONTABILISTA (dsCNPJ, dsCPF) VALUES (:a, :b)"));
    q.bind(QStringLiteral("a"), c.cnpj).bind(QStringLiteral("b"), c.cpf).exec();
    EXPECT_EQ(PassosInicializacao::buscarDocumentoContabilista(conexao), QString::fromUtf8(c.esperado));
  }
  gravar(arquivo(QStringLiteral("Vandrel.ini")), "[FOCONAPREVENDA]\r\nflag=S\r\n");
  EXPECT_TRUE(PassosInicializacao::lerFocoNaPrevenda(pasta.path()));
}

TEST_P(Inicializacao, ScriptProgramStartsOnlyWhenPresent) {
  ui::testing::ScriptedMessageService mensagens;
  responderPrimeiroAcesso(mensagens);
  QStringList iniciados;
  // Only notes the path and reports success, so nothing is really run and the contents of the file
  // do not matter.
  const auto registrar = [&](const QString& p) { iniciados << p; return true; };
  ASSERT_EQ(iniciar(registrar), ResultadoInicializacao::Concluida);
  EXPECT_TRUE(iniciados.isEmpty());
  conexao.close();
  gravar(arquivo(QStringLiteral("Drovask.exe")), "#!/bin/sh\n");
  ASSERT_EQ(iniciar(registrar), ResultadoInicializacao::Concluida);
  ASSERT_EQ(iniciados.size(), 1);
  EXPECT_EQ(QFileInfo(iniciados[0]).fileName(), QStringLiteral("Drovask.exe"));
}

TEST_P(Inicializacao, TableThatCannotBeWrittenStopsTheStepsWithItsMessage) {
  ui::testing::ScriptedMessageService mensagens;
  // No first-access answers are scripted, since the steps must stop before they reach the
  // database.
  mensagens.expectMessage(ui::Button::Ok).caption(QStringLiteral("Erro")).textContains(QStringLiteral("TabelaIBPTaxAL"));
  // The link points into a folder that does not exist, so the table looks missing and the attempt
  // to create it fails.
  ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent-quelvar-folder/x.csv"), arquivo(QStringLiteral("TabelaIBPTaxAL20.2.A.csv"))));
  EXPECT_EQ(iniciar(), ResultadoInicializacao::Interrompida);
  EXPECT_EQ(visaoConexao->pedidos, 0) << "no later step runs";
  EXPECT_FALSE(QFileInfo::exists(arquivo(QStringLiteral("Inicializacao_Quelvar.txt"))));
}

TEST_P(Inicializacao, FirstRunCancelledEndsTheStepsBeforeTheCompanyIsRead) {
  ui::testing::ScriptedMessageService mensagens;
  // An input answered with nullopt is the operator cancelling the administrator's name.
  mensagens.expectInput(std::nullopt).caption(PrimeiroAcesso::titulo());
  mensagens.expectMessage(ui::Button::Ok).text(PrimeiroAcesso::textoCancelado());
  EXPECT_EQ(iniciar(), ResultadoInicializacao::Cancelada);
  EXPECT_EQ(leiturasImpostos, 0);
  // A completed start sets this to true, so false shows that the later steps were left out.
  EXPECT_FALSE(principal->estado.isPrecoVenda);
  // The table already exists at this point, as the query runs, but cancelling must leave no user
  // in it.
  EXPECT_EQ(conexao.query(QStringLiteral("SELECT COUNT(*) FROM Senha")).scalar().toInt(), 0);
}

// Creates the runs of the tests above for both databases; without it a TEST_P has no parameter to
// run with.
QUELVAR_BOTH_DATABASES(Inicializacao);

}  // namespace

namespace {

// The states' tables are the IBPT's own publication, byte for byte as supplied (the current one the shop
// downloads replaces them); the national and ANP tables keep their publishers' formats.
TEST(TabelasDosRecursos, StateTablesAreTheSuppliedIbptTablesAndTheOthersKeepThePublishersFormats) {
  const QStringList nomes = tabelasDosRecursos();
  ASSERT_EQ(nomes.size(), 10);
  for (const QString& nome : nomes) {
    const QByteArray c = conteudoDaTabela(nome);
    if (nome.startsWith(QStringLiteral("TabelaIBPTax"))) {
      // The prefix "TabelaIBPTax" is 12 characters long, so the two after it are the state:
      // TabelaIBPTaxSE20.2.A.csv is compared with the supplied TabelaIBPTaxSE25.1.E.csv. The name
      // the program uses does not tell the edition inside.
      QFile fornecida(QStringLiteral(QUELVAR_SHARED_DIR "/data/ibpt/TabelaIBPTax") + nome.mid(12, 2) + QStringLiteral("25.1.E.csv"));
      ASSERT_TRUE(fornecida.open(QIODevice::ReadOnly)) << fornecida.fileName().toStdString();
      // Compared inside EXPECT_TRUE so that a mismatch prints the name and not two whole tables.
      EXPECT_TRUE(c == fornecida.readAll()) << nome.toStdString();
      EXPECT_EQ(c.count('\n'), 12148) << nome.toStdString();
      continue;
    }
    ASSERT_TRUE(c.endsWith("\r\n")) << nome.toStdString();
    // The last line feed is cut off first, or split would add an empty line at the end. The lines
    // keep their carriage return, which chopped(1) removes before the fields are counted.
    const QList<QByteArray> linhas = c.chopped(1).split('\n');
    for (const QByteArray& l : linhas) ASSERT_TRUE(l.endsWith('\r')) << nome.toStdString();
    if (nome == QStringLiteral("IBPT.2.A.csv")) {
      EXPECT_EQ(linhas[0].chopped(1), QByteArray("codigo;ex;tabela;aliqNac;aliqImp;0.0.1"));
      for (const QByteArray& l : linhas.mid(1)) EXPECT_EQ(l.chopped(1).split(';').size(), 6) << l.toStdString();
    } else {
      for (const QByteArray& l : linhas) {
        const QList<QByteArray> campos = l.chopped(1).split(';');
        ASSERT_EQ(campos.size(), 11) << "ten fields and a closing separator";
        EXPECT_EQ(campos[5].size(), 9);
        EXPECT_TRUE(campos[10].isEmpty());
      }
      // Byte E0 is the letter Ó in code page 850, so a table saved again as UTF-8 or Latin-1 would
      // fail here.
      EXPECT_TRUE(c.contains("\xe0LEO DIESEL")) << "code page 850";
    }
  }
  EXPECT_TRUE(nomes.contains(QStringLiteral("TabelaIBPTaxPA21.1.C.csv")));
  EXPECT_TRUE(nomes.contains(QStringLiteral("TabelaIBPTaxPB21.1.C.csv")));
}

}  // namespace
