/*
 * Assembles the whole program as local objects of one function, joins them and runs the message
 * loop until it ends. A base set of services comes first; layers then wrap it by taking the
 * current service and putting themselves in its pointer. The main form is built on the finished
 * set and handed back to the objects built before it. The login window comes last, and the
 * callbacks that need it ask for its configuration and components when they are called. The order
 * of construction therefore carries meaning: moving a line can change which layer a later object
 * receives.
 */
#include "app/program/ProgramaQuelvar.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QPointer>

#include <stdexcept>

#include "app/data/ProtecaoArquivos.h"
#include "app/data/TDModulo.h"
#include "app/data/VisaoCriarIniSQLQt.h"
#include "app/login/ConfiguracaoPrincipal.h"
#include "app/program/AuditoriaBanco.h"
#include "app/program/CaixaNoPrograma.h"
#include "app/program/ComprovantesTEFNoPrograma.h"
#include "app/program/ContinuacaoNoPrograma.h"
#include "app/program/ConfirmacaoNoPrograma.h"
#include "app/program/ReciboVendaNoPrograma.h"
#include "app/program/RodapeNoPrograma.h"
#include "app/program/EmissaoNoPrograma.h"
#include "app/program/JanelasItemPrograma.h"
#include "app/program/LiberacaoNoPrograma.h"
#include "app/program/OutrasOpcoesNoPrograma.h"
#include "app/program/RegeracaoNoPrograma.h"
#include "app/program/PagamentoNoPrograma.h"
#include "payment/model/PagamentoEmissao.h"
#include "payment/windows/ServicosPagamentoJanelas.h"
#include "app/registrations/AberturaCadastros.h"
#include "app/shell/JanelasCabecalho.h"
#include "app/shell/TPrincipal.h"
#include "app/startup/PassosInicializacao.h"
#include "app/startup/TfrmSobre.h"
#include "app/state/ServicosIndisponiveis.h"
#include "app/update/TAtualizacao.h"
#include "domain/model/ChavesInstalacao.h"
#include "emission/receipts/EstacaoImpressao.h"
#include "emission/receipts/ServicosImpressaoRecibos.h"
#include "emission/receipts/VisualizadorComprovante.h"
#include "emission/saving/CreditoVenda.h"
#include "emission/services/ServicosEmissaoNota.h"
#include "platform/core/Caminhos.h"
#include "sale/dialogs/ComandosJanelasVenda.h"
#include "sale/imports/Comandas.h"
#include "sale/imports/ImportacoesVenda.h"
#include "sale/state/ConfiguracaoInstalacao.h"
#include "app/program/DanfeNoPrograma.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/TraducaoQt.h"
#include "sale/totals/ComandosTributos.h"
#include "sale/totals/TotaisNota.h"

// Builds the real pieces and leaves the rest to executarEntrada. The QApplication has to exist
// before any widget is created, and it outlives them all because it belongs to this outer frame.
int executarPrograma(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quelvar"));
  instalarTraducaoQt();
  EntradaPrograma entrada;
  entrada.pasta = PastaDoPrograma();
  // A dialog that proposes no folder opens in the data folder, where the program keeps its files.
  QDir::setCurrent(entrada.pasta);
  protegerPastaDeDados(entrada.pasta);
  entrada.modulo = &DModulo();
  // entrada keeps just a pointer to this local view; it stays valid because executarEntrada
  // returns before this frame ends.
  VisaoCriarIniSQLQt visaoConexao(entrada.pasta);
  entrada.visaoConexao = &visaoConexao;
  entrada.criarLogin = criarJanelaLogin;
  return executarEntrada(entrada);
}

// Returns the message loop's exit code after a normal run, 1 when the database is not reached or a
// standard exception escapes, and 0 when the start-up is cancelled. Each of these paths closes the
// connection before returning.
int executarEntrada(const EntradaPrograma& entrada) {
  TDModulo& modulo = *entrada.modulo;
  // Declared outside the try so the catch can still close the splash. The QPointer turns null if
  // the window is deleted meanwhile, which is why each later use tests it first.
  QPointer<TfrmSobre> sobre;
  try {
    sobre = new TfrmSobre();
    sobre->show();
    // The message loop starts much further down, so the splash is painted at once and the pending
    // window events are handled by hand; otherwise it could stay blank during the start-up.
    sobre->repaint();
    QApplication::processEvents();

    // The store-specific rules read their customer keys and CNPJ lists from the installation file.
    TChavesInstalacao::instancia().carregar(ConfiguracaoInstalacao(entrada.pasta).arquivo());
    ServicosIndisponiveis indisponiveis(entrada.pasta);
    AuditoriaBanco auditoria(modulo.Conexao);
    // A local set of pointers, replaced one by one below. The objects they point to are locals of
    // this same block, so they live until the loop has ended.
    Servicos servicos = indisponiveis.servicos();
    servicos.auditoria = &auditoria;
    AberturaCadastros cadastros(modulo.Conexao, &auditoria);
    servicos.cadastros = &cadastros;
    // The constructor takes the print service the pointer names at this moment; just after that
    // the pointer moves to the new layer. The same two-step pattern repeats for sale, payment and
    // emission.
    ServicosImpressaoRecibos impressao(estacaoImpressao(), *servicos.impressao);
    servicos.impressao = &impressao;
    impressao.definirConexao(&modulo.Conexao);
    // The sale commands become a chain: tributos wraps the base service, comandosJanelas wraps
    // tributos, and cabecalho, further down, receives comandosJanelas. A command sent through
    // servicos.venda then enters at cabecalho.
    ComandosTributos tributos(*servicos.venda, modulo.Conexao);
    servicos.venda = &tributos;
    ComandosJanelasVenda comandosJanelas(tributos);
    servicos.venda = &comandosJanelas;
    DialogosItemPrograma dialogosItem(modulo.Conexao, *servicos.dialogos);
    // Reads servicos.venda while it still names comandosJanelas, then takes over both the dialogs
    // and the sale commands. Objects that later use servicos.dialogos reach cabecalho and no
    // longer dialogosItem directly.
    JanelasCabecalho cabecalho(modulo.Conexao, dialogosItem, *servicos.venda, &cadastros, &cadastros);
    servicos.dialogos = &cabecalho;
    servicos.venda = &cabecalho;
    // Payment is given tributos itself and not servicos.venda, so its commands enter the sale
    // chain below the two window layers. Its sale state stays null until definirPrincipal runs
    // further down.
    PagamentoNoPrograma vendaDoPagamento(modulo.Conexao, tributos);
    vendaDoPagamento.pastaPrograma = entrada.pasta;
    ServicosPagamentoJanelas pagamento(modulo.Conexao, vendaDoPagamento.contexto(), *servicos.pagamento);
    servicos.pagamento = &pagamento;
    indisponiveis.definirPagamentoDaVenda(&pagamento);
    CaixaNoPrograma caixa(modulo.Conexao, vendaDoPagamento, entrada.pasta);
    servicos.recebimentos = caixa.opcoes();
    OutrasOpcoesNoPrograma outrasOpcoes(modulo.Conexao, servicos, vendaDoPagamento, vendaDoPagamento, entrada.pasta);
    servicos.documentos = outrasOpcoes.documentos();
    // One object shared by the note's saving, its sending and the customer's credit check, so that
    // all three work on the same payment data.
    PagamentoEmissaoAtual pagamentoEmissao(&modulo.Conexao);
    // Emission has two layers: emissaoNota wraps the base service and envio is built over
    // emissaoNota. The inner layer also needs the identification made by the outer one, so that
    // link is added by callback once envio exists.
    ServicosEmissaoNota emissaoNota(*servicos.emissao, servicos, &pagamentoEmissao);
    servicos.emissao = &emissaoNota;
    EmissaoNoPrograma envio(modulo.Conexao, emissaoNota, servicos, entrada.pasta, &pagamentoEmissao);
    servicos.emissao = &envio.servicos();
    emissaoNota.definirIdentificacao([&envio](EstadoPrincipal& e) { return envio.identificacao(e); });
    // The services are settled by now: no pointer in servicos changes after this line. What was
    // built earlier and needs the form receives it through the setters that follow.
    TPrincipal principal(modulo.Conexao, servicos, entrada.pasta);
    envio.definirPrincipal(&principal, [&principal](int tela) { principal.cancelarTela(tela, false, false); },
                           [&principal] { principal.recarregarGrade(); });
    // The sending code asks for boxes, fields and commands by component name, so it holds no
    // widgets of the form.
    envio.definirCaixas([&principal](const QString& caixa) { return principal.marcado(caixa); });
    envio.definirCampos([&principal](const QString& campo) { return principal.textoDoCampo(campo); });
    envio.definirComandos([&principal](const QString& nome) {
      // A command the form does not have counts as enabled; only a widget that exists and is
      // disabled answers false.
      const QWidget* w = principal.findChild<QWidget*>(nome);
      return !w || w->isEnabled();
    });
    envio.definirVeiculo([&emissaoNota] {
      // The vehicle window may not exist, and then the chassis is empty text.
      const TFormInfoCarro* j = emissaoNota.janelaVeiculo();
      return j ? j->EdtChassi->text() : QString();
    });
    envio.definirDeclaracao([&dialogosItem] { return dialogosItem.declaracaoDaNota(); });
    vendaDoPagamento.definirPrincipal(principal.estado, &principal, [&principal] { return principal.vNomeUsuario; },
                                      [&principal] { return principal.abaAtiva() == EstadoPrincipal::AbaNFC; });
    caixa.definirPrincipal(principal.estado, &principal, [&principal] { return principal.vNomeUsuario; });
    outrasOpcoes.definirPrincipal(principal);
    // Until this is set, the payment's credit check answers true for any amount. The state, the
    // active tab and the release window are taken anew on each call, so the answer follows the
    // sale on screen at that moment.
    vendaDoPagamento.restricoes = [&](Currency valor) {
      return restricoesFinanceiras(modulo.Conexao, principal.estado, principal.abaAtiva() == EstadoPrincipal::AbaNFC,
                                   *servicos.dialogos, &pagamentoEmissao, valor,
                                   janelaLiberacaoVenda(modulo.Conexao, principal));
    };
    // The release needs the payment service and the payment needs the release, so one is passed to
    // the constructor and the other by setter.
    LiberacaoNoPrograma liberacao(modulo.Conexao, principal, tributos, pagamento);
    pagamento.definirLiberacao(&liberacao);
    cabecalho.definirPrincipal(principal);
    ConfirmacaoNoPrograma confirmacao(principal, modulo.Conexao, tributos, cabecalho);
    envio.servicos().definirTela(&confirmacao);
    dialogosItem.definirPrincipal(principal);
    principal.usarJanelasImportacao(&cabecalho);
    principal.usarVizinhosItens(nullptr, nullptr, &cabecalho, nullptr);
    JanelasItemPrograma janelasItem(principal, modulo.Conexao, servicos);
    comandosJanelas.usar(&janelasItem.ambiente());
    // dialogosItem was built before the form and janelasItem after it, so these four callbacks let
    // the earlier object open, read, release and clear the additional data window.
    dialogosItem.abrirDadosAdicionais = [&janelasItem](EstadoPrincipal& e) { return janelasItem.mostrarDadosAdicionais(e); };
    dialogosItem.lerDadosAdicionais = [&janelasItem] { return janelasItem.dadosAdicionais(); };
    dialogosItem.liberarDadosAdicionais = [&janelasItem] { janelasItem.liberarDadosAdicionais(); };
    dialogosItem.limparMemoDadosAdicionais = [&janelasItem] { janelasItem.limparMemoDadosAdicionais(); };
    envio.definirObservacao([&janelasItem] { return janelasItem.observacaoDaNota(); });
    envio.definirComandas([&principal](int orcamento) {
      // A missing list of tables becomes an empty one, and the list is copied for the call.
      // Without the imports object there is no tab to finish and nothing happens.
      const std::vector<int> mesas = principal.estado.listaDeMesas ? *principal.estado.listaDeMesas : std::vector<int>{};
      if (ImportacoesVenda* i = principal.importacoes())
        i->comandas().finalizaComanda_e_AbreMesa(orcamento, mesas, true, QDateTime::currentDateTime());
    });
    cadastros.definirPrincipal(principal.estado, &principal);
    emissaoNota.definirJanela(&principal, modulo.Conexao,
                              {[&principal](const QString& c) { principal.EdtCodigo->setText(c); },
                               [&principal] {
                                 // With the whole code selected and focused, the next text typed
                                 // replaces it instead of being added to it.
                                 principal.EdtCodigo->selectAll();
                                 principal.EdtCodigo->setFocus();
                               }},
                              [&principal] { return principal.abaAtiva(); });
    tributos.visao = &principal;
    tributos.mostrarTotais = [&principal](const ExibicaoTotais& t) {
      // These totals have fields on the NF-e tab alone; on another tab the call leaves the form
      // untouched.
      if (principal.abaAtiva() != EstadoPrincipal::AbaNFE) return;
      for (const auto& [nome, texto] : t.camposNFe()) principal.definirTextoDoCampo(nome, texto);
    };
    // tributos was created before cabecalho took over the dialogs, so it is given the final
    // service here.
    tributos.dialogos = servicos.dialogos;
    // Queued: a login that refuses while it opens asks before the loop runs, where a plain exit is lost.
    principal.encerrar = [](int codigo) {
      // The code is captured by value because the function that received it has already returned
      // when the queued call runs.
      QMetaObject::invokeMethod(QCoreApplication::instance(), [codigo] { QCoreApplication::exit(codigo); },
                                Qt::QueuedConnection);
    };
    // The result is checked before the login is created, so a start without a usable database or
    // administrator never reaches the login window.
    const ResultadoInicializacao inicio = principal.FormCreate(*entrada.visaoConexao, lerImpostosLoja);
    if (inicio == ResultadoInicializacao::SemBanco || inicio == ResultadoInicializacao::Cancelada) {
      // The unreachable database, or a first start left without its administrator, ends the
      // program right after its message.
      if (sobre) sobre->close();
      modulo.Conexao.close();
      return inicio == ResultadoInicializacao::SemBanco ? 1 : 0;
    }
    principal.show();

    // The callbacks below capture this variable by reference, and many are kept by objects that
    // outlive it, since locals are destroyed in reverse order. They may run during the message
    // loop but must not be called while this function unwinds.
    auto login = entrada.criarLogin(principal);
    impressao.imprimeDanfeNFCeFX = [&login, &principal, &entrada](const QString& xml, bool forcarA4) {
      imprimirPeloComponente(login->componentesFiscais(), estacaoImpressao(), principal.estado, entrada.pasta, xml, false, forcarA4);
    };
    // A false answer means the login could not open the printer setting, so the user is told when
    // it becomes available.
    impressao.abrirDefinicaoImpressora = [&login] {
      if (!login->definirImpressora())
        ui::warning(QStringLiteral("A impressora é definida depois do login."), ui::captions::atencao());
    };
    envio.definirLogin({[&login] { return login->configuracao(); }, [&login] { return login->componenteNFe(); },
                        [&login] { return login->componentesFiscais(); }});
    cabecalho.inscricaoMunicipal = [&login] {
      // The configuration is asked for at each call because it is null until the login has loaded
      // it; null gives empty text here and an empty pair for the CSC below.
      const TConfiguracaoPrincipal* c = login->configuracao();
      return c ? c->IM_Emitente : QString();
    };
    cabecalho.csc = [&login] {
      const TConfiguracaoPrincipal* c = login->configuracao();
      return c ? std::pair{c->vIdToken, c->vCSC} : std::pair<QString, QString>{};
    };
    vendaDoPagamento.configuracao = [&login] { return login->configuracao(); };
    // comandosJanelas already holds the address of this environment from usar above, so the scale
    // set here reaches it too.
    janelasItem.ambiente().balanca = [&login] { return login->balanca(); };
    janelasItem.definirDadosAdicionais({[&login] {
                                          const TConfiguracaoPrincipal* c = login->configuracao();
                                          return c ? c->vTipoNF : QString();
                                        },
                                        [&principal] { return principal.aNotaIsServico(); },
                                        [&login, &principal] { return textoTributosDaVenda(login->configuracao(), principal.estado); },
                                        [&login, &principal, &envio, &impressao, &entrada] {
                                          // The preview starts from a window's event, and Qt does
                                          // not support exceptions passing through its event loop.
                                          // A failure is shown here and the program goes on.
                                          try {
                                            const QString xml = envio.xmlDaPrevia(principal.estado);
                                            if (xml.isEmpty()) return;  // the assembly said why
                                            visualizarPreviaDanfe(principal.estado, login->configuracao(), entrada.pasta, xml,
                                                                  [&impressao](const QString& x) { impressao.imprimeDanfeNFCeFX(x, false); });
                                          } catch (const std::exception& x) {
                                            ui::error(QString::fromUtf8(x.what()), ui::captions::erro());
                                          }
                                        }});
    outrasOpcoes.definirLogin({[&login] { return login->configuracao(); }, [&login] { return login->componenteNFe(); },
                               [&login] { return login->componentesFiscais(); }});
    // One footer serves both the sending, through the callback below, and the continuation,
    // through its pointer.
    const RodapeNoPrograma rodape(modulo.Conexao, [&login] { return login->configuracao(); },
                                  [&principal] { return principal.abaAtiva() == EstadoPrincipal::AbaNFE; });
    envio.definirRodape([&rodape](const EstadoPrincipal& e) { return rodape.texto(e, false); });
    ContinuacaoNoPrograma continuacao(
        estacaoImpressao(), {[&login] { return login->configuracao(); }, [&login] { return login->componentesFiscais(); },
                             [&envio] { return envio.servicos().FrmAguardaNFe(); }, [&principal] { return principal.aNotaIsServico(); },
                             [&principal] { return principal.abaAtiva() == EstadoPrincipal::AbaNFC; }, entrada.pasta,
                             [&principal] { return principal.especificacao(); }, &rodape,
                             [&envio](const EstadoPrincipal& e) { return envio.servicos().lancamentoSemFinanceiro(e); },
                             &modulo.Conexao});
    // The one confirmation of the cards of a saved note; what it could not confirm is undone when the sale is cleared.
    continuacao.vizinhos.confirmarCartoesDaVenda = [&pagamento] {
      if (!pagamento.confirmarCartoesDaVenda())
        throw std::runtime_error("A nota foi gravada, mas a confirmação de um cartão TEF não foi recebida: a transação será "
                                 "desfeita. Receba o valor desse cartão de outra forma.");
    };
    // The continuation has its own receipt type, so it is converted before printing.
    continuacao.vizinhos.imprimirReciboVenda = [&modulo, &entrada](const ReciboContinuacao& r) {
      imprimirReciboVendaNoPrograma(estacaoImpressao(), modulo.Conexao, reciboDaContinuacao(r), entrada.pasta);
    };
    continuacao.vizinhos.imprimirComprovanteDevolucao = [&login, &principal, &modulo](const DevolucaoContinuacao& d) {
      const TConfiguracaoPrincipal* cfg = login->configuracao();
      // The printing takes the configuration by reference, so a null one has to stop here with a
      // message.
      if (!cfg) throw std::runtime_error("A configuração da empresa não foi carregada pelo login.");
      imprimirDevolucaoNoPrograma(estacaoImpressao(), modulo.Conexao, *cfg, principal.estado, d);
    };
    continuacao.vizinhos.imprimirDuplicatasLancamento = [&principal, &modulo] { imprimirDuplicatasNoPrograma(modulo.Conexao, principal.estado); };
    // Passed on by copy to both the continuation and the other options. The copies still reach the
    // same login, form and payment, because the callbacks inside hold references.
    OrigemComprovantesTEF comprovantes{&estacaoImpressao(), &visualizadorPadrao(), [&login] { return login->configuracao(); },
                                       [&principal] { return principal.estado.numeroDaNota; },
                                       [&pagamento] { pagamento.cancelarCartoesTEFVenda(); }, {}};
    continuacao.vizinhos.imprimirComprovantesTEFVenda = [comprovantes](bool vinculado) {
      imprimirComprovantesTEFDaVenda(comprovantes, vinculado);
    };
    outrasOpcoes.definirComprovantes(comprovantes);
    outrasOpcoes.reimprimirNFCe = [&impressao](const QString& xml) { impressao.reimprimirNFCeDoXml(xml); };
    outrasOpcoes.definirReimpressao(
        {&modulo.Conexao, [&principal] { return &principal.estado; },
         [&principal](const QString& campo, const QString& texto) { principal.definirTextoDoCampo(campo, texto); },
         [&envio, &principal](const QDate& emissao, const QDate& saida) { envio.imprimirNotaPapel(principal.estado, emissao, saida); }},
        [&principal] { principal.ativarAbaPorCodigo(EstadoPrincipal::AbaNFE); });
    outrasOpcoes.definirLote([&envio, &principal] { return envio.salvarNotaRestaurada(principal.estado); },
                             [&envio, &principal](bool itens, bool financeiro, bool xml) {
                               envio.salvarPartesFaltantes(principal.estado, itens, financeiro, xml);
                             });
    BalcaoDoPrincipal balcaoRegeracao(principal, envio, modulo.Conexao);
    outrasOpcoes.balcaoRegeracao = [&balcaoRegeracao] { return &balcaoRegeracao; };
    // Connected after the continuation's neighbours are filled, so a note that goes out finds its
    // confirmation and printing steps in place.
    envio.servicos().definirContinuar(continuacao.comando());
    // Shown after all the wiring because the login can already act, or ask to end the program,
    // while it opens.
    login->mostrar();
    if (sobre) sobre->close();

    TimerAtualizacao atualizacao(modulo, configuracaoDestePrograma(entrada.pasta, PassosInicializacao::versaoDoExecutavel()),
                                 entrada.intervaloAtualizacaoMs);
    // With the connection closed the update timer is not started. The interval comes from the
    // entry, 60000 ms or one minute unless the caller gives another.
    if (modulo.Conexao.isOpen()) atualizacao.iniciar();
    const int codigo = QApplication::exec();
    // The timer stops before the connection closes, so no update check can start on a closed
    // connection.
    atualizacao.tmrAtualizacao.stop();
    modulo.Conexao.close();
    return codigo;
  } catch (const std::exception& e) {
    // The objects built inside the try, the main form among them, are already destroyed here; just
    // the splash and the data module remain to be closed.
    if (sobre) sobre->close();
    ui::error(QStringLiteral("Exceção no ao inicializar a aplicação. Motivo: ") + QString::fromUtf8(e.what()),
              ui::captions::erro());
    modulo.Conexao.close();
    return 1;
  }
}
