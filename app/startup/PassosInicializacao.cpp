/*
 * Runs the start-up in a fixed order and turns its outcome into one result. executar wraps passos,
 * which works through the view, the connection and the callbacks handed in, and fills the shared
 * EstadoPrincipal. The schema is brought up to date before the accountant's row is read. A step
 * that stops the sequence sets m_semBanco or m_cancelada and returns; an exception ends in an
 * error message and Interrompida.
 */
#include "app/startup/PassosInicializacao.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "app/data/CriarIniSQL.h"
#include "app/data/Migracoes.h"
#include "platform/helpers/LogInicializacao.h"
#include "platform/helpers/RotinasTexto.h"
#include "app/startup/MigracoesPrograma.h"
#include "app/startup/PrimeiroAcesso.h"
#include "app/startup/TabelasDosRecursos.h"
#include "app/startup/VandrelInicial.h"
#include "domain/schema/Inventario.h"
#include "platform/core/Caminhos.h"
#include "platform/core/ConfiguracaoVandrel.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Migration.h"
#include "platform/db/Query.h"
#include "platform/ui/EnterToTab.h"
#include "platform/ui/MessageService.h"

namespace {
// The maker's line of the caption, a text of the build.
const char* const kTrailerTitulo = "   -   Vandrel Informática   -   www.vandrel.com.br";
}  // namespace

// The pointers in d are used without a null check and must outlive this object; only the callbacks
// iniciarPrograma and lerImpostosLoja may be left empty.
PassosInicializacao::PassosInicializacao(DependenciasInicializacao d) : m(std::move(d)) {}

// One title for each of the grid's ten columns, in column order.
QStringList PassosInicializacao::titulosDaGrade() {
  return {QStringLiteral("Item"),  QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Und."),
          QStringLiteral("Quantd"), QStringLiteral("Preço"), QStringLiteral("Total"),     QStringLiteral("Status"),
          QStringLiteral("CFOP"),  QStringLiteral("CST ICMS")};
}

QString PassosInicializacao::tituloDaJanela(const QString& versao) {
  return QStringLiteral("Software:  Quelvar,  versão: ") + versao + QString::fromUtf8(kTrailerTitulo);
}

QString PassosInicializacao::versaoDoExecutavel() {
  QStringList partes = QStringLiteral(QUELVAR_VERSAO).split(QLatin1Char('.'));
  while (partes.size() < 4) partes << QStringLiteral("0");
  return partes.mid(0, 4).join(QLatin1Char('.'));
}

// Looks at the first row only and compares bare digits, so punctuation in the column does not
// matter. A CNPJ of 14 digits wins over a CPF of 11; no row, or wrong lengths in both, gives an
// empty string.
QString PassosInicializacao::buscarDocumentoContabilista(db::Connection& c) {
  auto q = c.query(QStringLiteral("select dsCNPJ, dsCPF from CONTABILISTA") + c.dialect().noLock());
  q.exec();
  if (!q.next()) return QString();
  const QString cnpj = ManterSomenteDigitos(q.text(QStringLiteral("dsCNPJ")));
  const QString cpf = ManterSomenteDigitos(q.text(QStringLiteral("dsCPF")));
  q.finish();
  if (cnpj.size() == 14) return cnpj;
  if (cpf.size() == 11) return cpf;
  return QString();
}

bool PassosInicializacao::lerFocoNaPrevenda(const QString& pasta) {
  ConfiguracaoVandrel ini(QDir(pasta).filePath(ConfiguracaoVandrel::nomeArquivo()));
  // Only a capital "S" counts as yes.
  return ini.ler(QStringLiteral("FOCONAPREVENDA"), QStringLiteral("flag")) == QLatin1String("S");
}

void PassosInicializacao::atualizarEsquema(db::Connection& c) {
  db::MigrationRunner(c).add(migracoesDoPrograma()).add(migracoesDoShell()).run();
}

void PassosInicializacao::registrar(const char* rotulo) {
  RegistrarTempoInicializacao(m.estado->vInicioTempo, QString::fromUtf8(rotulo));
}

ResultadoInicializacao PassosInicializacao::executar() {
  try {
    passos();
  } catch (const db::DbError& e) {
    ui::error(e.databaseText(), ui::captions::erro());
    return ResultadoInicializacao::Interrompida;
  } catch (const std::exception& e) {
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
    return ResultadoInicializacao::Interrompida;
  }
  if (m_semBanco) return ResultadoInicializacao::SemBanco;
  return m_cancelada ? ResultadoInicializacao::Cancelada : ResultadoInicializacao::Concluida;
}

void PassosInicializacao::passos() {
  EstadoPrincipal& e = *m.estado;
  db::Connection& c = *m.conexao;
  gravarTabelasDosRecursos(m.pasta);                                   // 1
  IniciarLogInicializacao();                                          // 2
  // Must come before the first registrar, which measures from this start time.
  MarcarInicioTempo(e.vInicioTempo);
  e.isECF = false;                                                    // 3
  e.bloqueioVosk = true;
  if (auto* app = QCoreApplication::instance()) ui::installEnterToTab(*app);  // 4
  m.visao->definirPausaDasDicas(5000);
  // Without a database the sequence ends here, before the steps below use the connection.
  if (!CriarIniSQL(c, *m.visaoConexao, m.pasta).executar()) {         // 5
    m_semBanco = true;
    return;
  }
  registrar("Metodo CriarIniSQL");
  m.visao->arredondarComponente();                                    // 6
  registrar("Metodo arredondarComponente");
  e.limparListas();                                                   // 7
  registrar("Metodo limparListas");
  m.visao->montarTitulosGrade(titulosDaGrade());                      // 8
  m.visao->copiarGrade();
  atualizarEsquema(c);                                                // 9
  esquema::gerarinventario(c);
  registrar("Metodo gerarinventario");
  m.visao->definirTitulo(tituloDaJanela(versaoDoExecutavel()));       // 10
  const QString script = localizarSemCaixa(QDir(m.pasta).filePath(QStringLiteral("Drovask.exe")));  // 11
  // The program is optional: with no such file, or no callback, the start-up just goes on.
  if (QFileInfo(script).isFile() && m.iniciarPrograma) m.iniciarPrograma(script);
  m.impressao->criarPastasNFe();                                      // 12
  registrar("Metodo criarPastasNFe");
  m.visao->mostrarBarrasDeRolagem();                                  // 13
  atualizarEsquema(c);                                                // 14
  registrar("Metodo rodarScript");
  if (!PrimeiroAcesso(c).executar()) {  // the tables are all there now; before the company is read
    m_cancelada = true;
    return;
  }
  criarVandrelIniSeFaltar(c, m.pasta);  // a new workstation: the login needs its settings file
  // Needs CONTABILISTA, which the schema update above creates in an older database.
  e.cnpj_cpf_CONTABILISTA = buscarDocumentoContabilista(c);           // 15
  e.focoNoEditPreVenda = lerFocoNaPrevenda(m.pasta);                  // 16
  e.dataEntradaContingencia = QDate::currentDate();                   // 17
  if (m.lerImpostosLoja) m.lerImpostosLoja(c, e);                     // 18
  e.isPrecoVenda = true;                                              // 19
}
