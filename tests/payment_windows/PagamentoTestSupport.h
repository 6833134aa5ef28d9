#pragma once
// A migrated database, a scripted message service and the sale and rights the windows ask for.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>

#include "domain_schema/EsquemaTestSupport.h"
#include "payment/model/PagamentoAtual.h"
#include "payment/windows/ContextoPagamento.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "sale/state/Servicos.h"
#include "platform_ui/TestApp.h"
#include "windows/Operador.h"

namespace pagamentotest {

inline Currency R(const char* t) { return *Currency::fromString(QString::fromUtf8(t)); }

struct VendaDupla : VendaDoPagamento {
  int cliente = 0;
  Currency fidelizado, convenio, podem, naoPodem;
  QList<Currency> aplicados;
  QList<double> voltas;
  QString recusa;
  Totais notas;
  int zerados = 0, fixados = 0;
  Totais totais() override { return notas; }
  void zerarDescontoDaNota() override { ++zerados; notas.vDesconto = Currency(); }
  void fixarPrecoOriginal() override { ++fixados; }
  int codigoDestinatario() override { return cliente; }
  Currency valorProdutoFidelizado() override { return fidelizado; }
  Currency valorDescontoConvenioICMS() override { return convenio; }
  Currency valorIssqnRetido() override { return {}; }
  Currency valorProdutosPodemTerDesconto() override { return podem; }
  Currency valorProdutosNaoPodemTerDesconto() override { return naoPodem; }
  void aplicarDescontoPercentual(Currency p) override { aplicados << p; }
  void voltarPrecos(double a) override { voltas << a; }
  bool permitirAlterarPagamentoPrevenda(int) override { return true; }
  QString recusaDesconto(bool) override { return recusa; }
  bool usuarioSemRestricoesFinanceiras(Currency) override { return true; }
  bool cheques = false;
  bool cadastrarCheques() override { return cheques; }
  QString dataServidorTexto() override { return QStringLiteral("17/12/2026"); }
  ConferenciaCredito conferencia = ConferenciaCredito::Saldo;
  ConferenciaCredito conferenciaCredito() override { return conferencia; }
  QString codigoManutencao;  // the code the setting's hash stands for
  QStringList tentativas;
  QList<NotaReconstruida> reconstruidas;
  bool codigoManutencaoConfere(const QString& d) override {
    tentativas << d;
    return !codigoManutencao.isEmpty() && d == codigoManutencao;
  }
  void reconstruirNFCe(const NotaReconstruida& n) override { reconstruidas << n; }
};

struct DireitosDuplos : DireitosDoPagamento {
  QStringList direitos;
  double limite = 5;
  bool supervisorLibera = true;
  QStringList pedidos;  // code | caption of each supervisor prompt
  QList<QPair<QString, int>> eventos;
  bool usuarioTemPermissao(const QString& c) override { return direitos.contains(c); }
  bool verificarPermissao(const QString& c, const QString& t, int& cd) override {
    pedidos << c + QStringLiteral(" | ") + t;
    cd = 42;
    return supervisorLibera;
  }
  int codigoUsuarioLogado() override { return 7; }
  double percentualMaximoDesconto() override { return limite; }
  void registrarDesconto(const QString& t, int cd) override { eventos << qMakePair(t, cd); }
};

// The payment services the payment windows' own services fall back on: none.
struct ServicosPagamentoDuplo : ServicosPagamento {
  std::optional<PagamentoDaVenda> pagamentoDaVenda() override { return std::nullopt; }
  bool janelaPagamentoExiste() override { return false; }
  void mostrarJanelaPagamento(EstadoPrincipal&) override {}
  void liberarPagamento() override {}
  bool confirmarCartoesDaVenda() override { return true; }
  void desfazerCartoesNaoConfirmados() override {}
  void abrirJanelaLiberacao(EstadoPrincipal&, int, const QString&) override {}
};

class JanelaPagamentoBase : public testdominio::BancoMigrado {
 protected:
  void SetUp() override {
    testsupport::testApp();
    testdominio::BancoMigrado::SetUp();
    liberarPagamentoAtual();
  }
  void TearDown() override {
    liberarPagamentoAtual();
    testdominio::BancoMigrado::TearDown();
  }
  // The text of the focused box selected with the keys (money boxes take no Ctrl+A).
  static void selecionarTudo() {
    operador::teclar(Qt::Key_End);
    operador::teclar(Qt::Key_Home, Qt::ShiftModifier);
  }
  // Types into the box as an operator: click, select its text, type.
  static void preencher(QLineEdit* caixa, const QString& texto) {
    operador::clicar(caixa);
    selecionarTudo();
    operador::digitar(texto);
  }
  // Ends an answered sub-window: its result, and the window below it active again, as when a
  // modal loop returns.
  static int voltar(QDialog& d) {
    const int r = d.result();
    d.hide();
    if (QWidget* dono = d.parentWidget()) {
      QWidget* janela = dono->window();
      janela->activateWindow();
      // A window counts as active while its hidden dialog still holds the focus: wait for the hand-back.
      EXPECT_TRUE(QTest::qWaitFor([janela] { return QApplication::activeWindow() == janela; }, 60000));
      EXPECT_TRUE(QTest::qWaitForWindowActive(janela, 60000));
    }
    return r;
  }
  VendaDupla venda;
  DireitosDuplos direitos;
  ContextoPagamento contexto{&venda, &direitos};
  ui::testing::ScriptedMessageService roteiro;
};

}  // namespace pagamentotest
