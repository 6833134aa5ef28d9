#include "app/program/ProgramaQuelvar.h"

#include <QApplication>
#include <QPointer>

#include "app/data/ProtecaoArquivos.h"
#include "app/data/TDModulo.h"
#include "app/data/VisaoCriarIniSQLQt.h"
#include "app/program/AuditoriaBanco.h"
#include "app/program/JanelasItemPrograma.h"
#include "app/registrations/AberturaCadastros.h"
#include "app/shell/TPrincipal.h"
#include "app/startup/PassosInicializacao.h"
#include "app/startup/TfrmSobre.h"
#include "app/state/ServicosIndisponiveis.h"
#include "app/update/TAtualizacao.h"
#include "domain/model/ChavesInstalacao.h"
#include "emission/receipts/EstacaoImpressao.h"
#include "emission/receipts/ServicosImpressaoRecibos.h"
#include "platform/core/Caminhos.h"
#include "sale/state/ConfiguracaoInstalacao.h"
#include "platform/ui/MessageService.h"
#include "sale/totals/ComandosTributos.h"

int executarPrograma(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quelvar"));
  EntradaPrograma entrada;
  entrada.pasta = PastaDoPrograma();
  protegerPastaDeDados(entrada.pasta);
  entrada.modulo = &DModulo();
  VisaoCriarIniSQLQt visaoConexao(entrada.pasta);
  entrada.visaoConexao = &visaoConexao;
  entrada.criarLogin = criarJanelaLogin;
  return executarEntrada(entrada);
}

// What the tax engine reads of the shell's NF-e options.
static void preencherContextoDaTela(const TPrincipal& p, ContextoTributario& c) {
  c.aba = p.abaAtiva();
  c.comprasNet = p.marcada(Opcao::ComprasNet);
  c.removeIpiIcmsSt = p.marcada(Opcao::ZerarIpiIcmsSt);
  c.agregarIpiIcms = p.marcada(Opcao::AgregarIpiIcms);
  c.agregarFreteAoIPI = p.marcada(Opcao::AgregarFreteIpi);
  c.importacao = p.marcada(Opcao::Importacao);
  c.editar = p.marcada(Opcao::Editar);
  c.desonerado = p.marcada(Opcao::IcmsDesonerado);
  c.calcularST = p.marcada(Opcao::CalcularIcmsSubst);
  c.isencaoICMS = p.marcada(Opcao::IsentarIcms);
  c.bcIcmsSoItens = p.marcada(Opcao::BcIcmsSoItens);
  c.gnre = p.marcada(Opcao::GNRE);
}

int executarEntrada(const EntradaPrograma& entrada) {
  TDModulo& modulo = *entrada.modulo;
  QPointer<TfrmSobre> sobre;
  try {
    sobre = new TfrmSobre();
    sobre->show();
    sobre->repaint();
    QApplication::processEvents();

    // The store-specific rules read their customer keys and CNPJ lists from the installation file.
    TChavesInstalacao::instancia().carregar(ConfiguracaoInstalacao(entrada.pasta).arquivo());
    ServicosIndisponiveis indisponiveis(entrada.pasta);
    AuditoriaBanco auditoria(modulo.Conexao);
    Servicos servicos = indisponiveis.servicos();
    servicos.auditoria = &auditoria;
    AberturaCadastros cadastros(modulo.Conexao, &auditoria);
    servicos.cadastros = &cadastros;
    ServicosImpressaoRecibos impressao(estacaoImpressao(), *servicos.impressao);
    servicos.impressao = &impressao;
    ComandosTributos tributos(*servicos.venda, modulo.Conexao);
    servicos.venda = &tributos;
    TPrincipal principal(modulo.Conexao, servicos, entrada.pasta);
    JanelasItemPrograma janelasItem(principal, modulo.Conexao, servicos);
    cadastros.definirPrincipal(principal.estado, &principal);
    tributos.preencherTela = [&principal](ContextoTributario& c) { preencherContextoDaTela(principal, c); };
    principal.encerrar = [](int codigo) { QCoreApplication::exit(codigo); };
    const ResultadoInicializacao inicio = principal.FormCreate(*entrada.visaoConexao, lerImpostosLoja);
    if (inicio == ResultadoInicializacao::SemBanco || inicio == ResultadoInicializacao::Cancelada) {
      // The unreachable database, or a first start left without its administrator, ends the
      // program right after its message.
      if (sobre) sobre->close();
      modulo.Conexao.close();
      return inicio == ResultadoInicializacao::SemBanco ? 1 : 0;
    }
    principal.show();

    auto login = entrada.criarLogin(principal);
    login->mostrar();
    if (sobre) sobre->close();

    TimerAtualizacao atualizacao(modulo, configuracaoDestePrograma(entrada.pasta, PassosInicializacao::versaoDoExecutavel()),
                                 entrada.intervaloAtualizacaoMs);
    if (modulo.Conexao.isOpen()) atualizacao.iniciar();
    const int codigo = QApplication::exec();
    atualizacao.tmrAtualizacao.stop();
    modulo.Conexao.close();
    return codigo;
  } catch (const std::exception& e) {
    if (sobre) sobre->close();
    ui::error(QStringLiteral("Exceção no ao inicializar a aplicação. Motivo: ") + QString::fromUtf8(e.what()),
              ui::captions::erro());
    modulo.Conexao.close();
    return 1;
  }
}
