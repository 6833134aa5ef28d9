#include "app/program/ProgramaQuelvar.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>

#include "app/data/ProtecaoArquivos.h"
#include "app/data/TDModulo.h"
#include "app/data/VisaoCriarIniSQLQt.h"
#include "app/program/AuditoriaBanco.h"
#include "app/program/CaixaNoPrograma.h"
#include "app/program/ContinuacaoNoPrograma.h"
#include "app/program/EmissaoNoPrograma.h"
#include "app/program/JanelasItemPrograma.h"
#include "app/program/LiberacaoNoPrograma.h"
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
#include "emission/saving/CreditoVenda.h"
#include "emission/services/ServicosEmissaoNota.h"
#include "platform/core/Caminhos.h"
#include "sale/dialogs/ComandosJanelasVenda.h"
#include "sale/state/ConfiguracaoInstalacao.h"
#include "platform/ui/MessageService.h"
#include "sale/totals/ComandosTributos.h"
#include "sale/totals/TotaisNota.h"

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
    impressao.definirConexao(&modulo.Conexao);
    ComandosTributos tributos(*servicos.venda, modulo.Conexao);
    servicos.venda = &tributos;
    ComandosJanelasVenda comandosJanelas(tributos);
    servicos.venda = &comandosJanelas;
    DialogosItemPrograma dialogosItem(modulo.Conexao, *servicos.dialogos);
    JanelasCabecalho cabecalho(modulo.Conexao, dialogosItem, *servicos.venda, &cadastros);
    servicos.dialogos = &cabecalho;
    servicos.venda = &cabecalho;
    PagamentoNoPrograma vendaDoPagamento(modulo.Conexao, tributos);
    ServicosPagamentoJanelas pagamento(modulo.Conexao, vendaDoPagamento.contexto(), *servicos.pagamento);
    servicos.pagamento = &pagamento;
    indisponiveis.definirPagamentoDaVenda(&pagamento);
    CaixaNoPrograma caixa(modulo.Conexao, vendaDoPagamento);
    servicos.recebimentos = caixa.opcoes();
    PagamentoEmissaoAtual pagamentoEmissao(&modulo.Conexao);
    ServicosEmissaoNota emissaoNota(*servicos.emissao, servicos, &pagamentoEmissao);
    servicos.emissao = &emissaoNota;
    EmissaoNoPrograma envio(modulo.Conexao, emissaoNota, servicos, entrada.pasta, &pagamentoEmissao);
    servicos.emissao = &envio.servicos();
    TPrincipal principal(modulo.Conexao, servicos, entrada.pasta);
    envio.definirPrincipal(&principal, [&principal](int tela) { principal.cancelarTela(tela, false, false); });
    envio.definirCaixas([&principal](const QString& caixa) { return principal.marcado(caixa); });
    vendaDoPagamento.definirPrincipal(principal.estado, &principal, [&principal] { return principal.vNomeUsuario; },
                                      [&principal] { return principal.abaAtiva() == EstadoPrincipal::AbaNFC; });
    caixa.definirPrincipal(principal.estado, &principal, [&principal] { return principal.vNomeUsuario; });
    vendaDoPagamento.restricoes = [&](Currency valor) {
      return restricoesFinanceiras(modulo.Conexao, principal.estado, principal.abaAtiva() == EstadoPrincipal::AbaNFC,
                                   *servicos.dialogos, &pagamentoEmissao, valor,
                                   janelaLiberacaoVenda(modulo.Conexao, principal));
    };
    LiberacaoNoPrograma liberacao(modulo.Conexao, principal, tributos, pagamento);
    pagamento.definirLiberacao(&liberacao);
    cabecalho.definirPrincipal(principal);
    dialogosItem.definirPrincipal(principal);
    principal.usarJanelasImportacao(&cabecalho);
    principal.usarVizinhosItens(nullptr, nullptr, &cabecalho, nullptr);
    JanelasItemPrograma janelasItem(principal, modulo.Conexao, servicos);
    comandosJanelas.usar(&janelasItem.ambiente());
    cadastros.definirPrincipal(principal.estado, &principal);
    emissaoNota.definirJanela(&principal, modulo.Conexao,
                              {[&principal](const QString& c) { principal.EdtCodigo->setText(c); },
                               [&principal] {
                                 principal.EdtCodigo->selectAll();
                                 principal.EdtCodigo->setFocus();
                               }},
                              [&principal] { return principal.abaAtiva(); });
    tributos.visao = &principal;
    tributos.mostrarTotais = [&principal](const ExibicaoTotais& t) {
      if (principal.abaAtiva() != EstadoPrincipal::AbaNFE) return;
      for (const auto& [nome, texto] : t.camposNFe()) principal.definirTextoDoCampo(nome, texto);
    };
    tributos.dialogos = servicos.dialogos;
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
    envio.definirLogin({[&login] { return login->configuracao(); }, [&login] { return login->componenteNFe(); }});
    vendaDoPagamento.configuracao = [&login] { return login->configuracao(); };
    ContinuacaoNoPrograma continuacao(
        estacaoImpressao(), {[&login] { return login->configuracao(); }, [&login] { return login->componentesFiscais(); },
                             [&envio] { return envio.servicos().FrmAguardaNFe(); }, [&principal] { return principal.aNotaIsServico(); },
                             [&principal] { return principal.abaAtiva() == EstadoPrincipal::AbaNFC; }, entrada.pasta});
    // A card left unconfirmed here is tried again, and reported, once the emission window closes.
    continuacao.vizinhos.confirmarCartoesDaVenda = [&pagamento] { pagamento.confirmarCartoesDaVenda(); };
    envio.servicos().definirContinuar(continuacao.comando());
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
