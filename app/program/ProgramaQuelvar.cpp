#include "app/program/ProgramaQuelvar.h"

#include <QApplication>
#include <QPointer>

#include "app/data/TDModulo.h"
#include "app/data/VisaoCriarIniSQLQt.h"
#include "app/program/AuditoriaBanco.h"
#include "app/program/JanelaLogin.h"
#include "app/shell/TPrincipal.h"
#include "app/startup/PassosInicializacao.h"
#include "app/startup/TfrmSobre.h"
#include "app/state/ServicosIndisponiveis.h"
#include "app/update/TAtualizacao.h"
#include "platform/core/Caminhos.h"
#include "platform/ui/MessageService.h"

int executarPrograma(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quelvar"));
  try {
    const QString pasta = PastaDoPrograma();
    QPointer<TfrmSobre> sobre = new TfrmSobre();
    sobre->show();
    sobre->repaint();
    QApplication::processEvents();

    TDModulo& modulo = DModulo();
    ServicosIndisponiveis indisponiveis(pasta);
    AuditoriaBanco auditoria(modulo.Conexao);
    Servicos servicos = indisponiveis.servicos();
    servicos.auditoria = &auditoria;
    TPrincipal principal(modulo.Conexao, servicos, pasta);
    principal.encerrar = [](int codigo) { QCoreApplication::exit(codigo); };
    VisaoCriarIniSQLQt visaoConexao(pasta);
    if (principal.FormCreate(visaoConexao, lerImpostosLoja) == ResultadoInicializacao::SemBanco) {
      if (sobre) sobre->close();
      modulo.Conexao.close();
      return 1;
    }
    principal.show();

    auto login = criarJanelaLogin(principal);
    login->mostrar();
    if (sobre) sobre->close();

    TimerAtualizacao atualizacao(modulo, configuracaoDestePrograma(pasta, PassosInicializacao::versaoDoExecutavel()));
    if (modulo.Conexao.isOpen()) atualizacao.iniciar();
    const int codigo = QApplication::exec();
    atualizacao.tmrAtualizacao.stop();
    modulo.Conexao.close();
    return codigo;
  } catch (const std::exception& e) {
    ui::error(QStringLiteral("Exceção no ao inicializar a aplicação. Motivo: ") + QString::fromUtf8(e.what()),
              ui::captions::erro());
    return 1;
  }
}
