#pragma once
// A migrated database with the persons the header windows read (customers, a supplier, employees,
// two carriers, a customer of another state), and a recording sale screen.
#include <QHash>
#include <optional>
#include <QTest>

#include "../domain_schema/EsquemaTestSupport.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "platform_ui/TestApp.h"
#include "sale/header/BuscaPessoaCabecalho.h"
#include "sale/state/EstadoPrincipal.h"
#include "sale/state/ServicosTelaVenda.h"

namespace testcabecalho {

// The person codes are fixed and quoted as plain numbers in the tests, so changing or reusing one
// here changes expected results elsewhere.
class BancoCabecalho : public testdominio::BancoMigrado {
 protected:
  void SetUp() override {
    testsupport::testApp();  // the widgets' application, before the database makes a plain one
    testdominio::BancoMigrado::SetUp();
    // A skip or a fatal failure in the base set-up only returns from that function, so it has to
    // be checked here before inserting. Derived fixtures repeat the same check.
    if (IsSkipped() || HasFatalFailure()) return;
    // Persons come first and the tables that refer to them by cdPessoa after. Some values are
    // uneven on purpose of the checks: person 9 is an inactive "CONSUMIDOR", the CGC of person 3
    // holds blanks, the RNTC of person 5 has blanks around it, and person 10 has no document and
    // the state EX.
    for (const char* sql : {
             "INSERT INTO Pessoa (cdPessoa, nmPessoa, Ser, Existir, dsAtivo, dsEmailNfe) VALUES "
             "(1, 'CONSUMIDOR FINAL', 'C', 'F', 'S', NULL), (2, 'MARIA SOUZA', 'C', 'F', 'S', 'maria@exemplo.com.br'), "
             "(3, 'DISTRIBUIDORA X', 'F', 'J', 'S', NULL), (4, 'JOAO VENDEDOR', 'U', 'F', 'S', NULL), "
             "(5, 'TRANSPORTES RAPIDO', 'P', 'J', 'S', NULL), (6, 'JOSE FRETES', 'P', 'F', 'S', NULL), "
             "(7, 'CLIENTE RIO', 'C', 'F', 'S', NULL), (8, 'ANA GERENTE', 'U', 'F', 'S', NULL), "
             "(9, 'CONSUMIDOR INATIVO', 'C', 'F', 'N', NULL), (10, 'ACME INC', 'C', 'J', 'S', NULL)",
             "INSERT INTO Cargo (cdCargo, nmCargo) VALUES (1, 'Vendedor'), (2, 'GERENTE')",
             "INSERT INTO Funcionario (cdPessoa, nmFuncionario, cdCargo) VALUES (4, 'JOAO', 1), (8, 'ANA', 2)",
             "INSERT INTO Cliente (cdPessoa, cdPessoa_1, dsAtacado, cdCodigo) VALUES (1, 4, 'N', 1), (2, 4, 'N', 1), "
             "(7, 8, 'S', 1), (10, 4, 'N', 1)",
             "INSERT INTO P_Fisica (cdPessoa, dsCPF, dsIdentidade) VALUES (1, '', NULL), (2, '52998224725', NULL), "
             "(6, '11144477735', 'RG123'), (7, '39053344705', NULL)",
             "INSERT INTO P_Juridica (cdPessoa, CGC, nmRazao, dsInscricaoEstadual) VALUES "
             "(3, '11 444 777 000161', 'DISTRIBUIDORA X LTDA', '12345'), (5, '11222333000181', 'RAPIDO LTDA', '999'), "
             "(10, '', 'ACME INC', '')",
             "INSERT INTO Endereco (cdPessoa, nmLogradouro, nrNumero, dsBairro, dsCidade, dsUF, dsCEP, cdMunicipio) VALUES "
             "(2, 'RUA A', '', 'CENTRO', 'MANAUS', 'AM', '69005000', '1302603'), "
             "(3, 'RUA B', '5', 'DISTRITO', 'MANAUS', 'AM', '69005001', '1302603'), "
             "(5, 'AV DAS CARGAS', '100', 'PORTO', 'SAO PAULO', 'SP', '01001000', '3550308'), "
             "(6, 'RUA DO FRETE', '7', 'VILA', 'MANACAPURU', 'AM', '69400000', '1302504'), "
             "(7, 'RUA C', '1', 'COPA', 'RIO DE JANEIRO', 'RJ', '22000000', '3304557'), "
             "(10, 'MAIN STREET', '1', '', '', 'EX', '00000000', '9999999')",
             "INSERT INTO TRANSPORTADORA (cdPessoa, dsRNTC) VALUES (5, ' RNTC5 '), (6, 'RNTC6')",
         })
      exec(QString::fromUtf8(sql));
  }
};

// The sale screen as the windows see it, recording what they set.
class TelaGravada : public ServicosTelaVenda {
 public:
  EstadoPrincipal e;
  bool nfc = false;
  // Keyed by the integer value of the box. A box nobody set reads as disabled and unticked,
  // because value() returns a default pair without inserting it.
  QHash<int, std::pair<bool, bool>> caixas;  // enabled, ticked
  QString frete = QStringLiteral("0,00"), rotuloFrete, rotuloIniciar, prevenda;
  bool freteLiberado = false, painel = false;
  int totais = 0, cancelada = 0, focos = 0, balcaoLimpo = 0;
  QList<int> desbloqueadas;
  QDate servidor = QDate::currentDate();

  // The state is that of person 2, so she is a customer of the same state, and 7 (RJ) is one of
  // another. Operator 8 is the seeded manager.
  TelaGravada() {
    e.vEstado = QStringLiteral("AM");
    e.vCodigoOperador = 8;
  }
  EstadoPrincipal& estado() override { return e; }
  bool abaNFC() const override { return nfc; }
  bool marcada(Caixa c) const override { return caixas.value(int(c)).second; }
  void definirCaixa(Caixa c, bool h, bool m) override { caixas[int(c)] = {h, m}; }
  QString freteDaTela() const override { return frete; }
  // The value set here is also what freteDaTela answers next, so a window reads back its own
  // change.
  void definirFrete(const QString& v, const QString& r) override {
    frete = v;
    rotuloFrete = r;
  }
  void liberarFrete(bool l) override { freteLiberado = l; }
  void liberarDescontoNota(bool l, bool botao) override { descontoNota = {l, botao}; }
  // Empty until the window calls liberarDescontoNota, which lets a test tell "never called" from
  // "called with false".
  std::optional<std::pair<bool, bool>> descontoNota;  // liberado, corDeBotao
  void calcularTotaisNF() override { ++totais; }
  void rotuloIniciarNota(const QString& t, const QString&, bool p) override {
    rotuloIniciar = t;
    painel = p;
  }
  void focarCodigoProduto() override { ++focos; }
  // Keeps only the last screen cancelled; 0 stands for none so far.
  void cancelarTela(int tela) override { cancelada = tela; }
  // Goes into the same list as the imports, so a test can check that the clearing came before them
  // and not only that it happened.
  void cancelarDadosAnteriores() override { importacoes << QStringLiteral("limpar"); }
  QString numeroPrevenda() const override { return prevenda; }
  void limparCamposBalcao() override { ++balcaoLimpo; }
  void desbloquearPrevenda(int n) override { desbloqueadas << n; }
  QDate dataServidor() override { return servidor; }
  // The imports the launch number asked for: "number|kind|person|date", or "prevenda number".
  QStringList importacoes;
  // The answer of both import calls; a test sets it to false to play an import that fails. The
  // call is recorded either way.
  bool importar = true;
  // Order P2 of kind 1 for person 2 without a date is recorded as "P2|1|2|".
  bool carregarPedidoCupomFiscalSelecionado(const QString& n, int t, int p, const QString& d) override {
    importacoes << QStringLiteral("%1|%2|%3|%4").arg(n).arg(t).arg(p).arg(d);
    return importar;
  }
  bool carregarPrevendaSelecionada(int n) override {
    importacoes << QStringLiteral("prevenda %1").arg(n);
    return importar;
  }
  int listasMostradas = 0;
  void mostrarConteudoListas() override { ++listasMostradas; }
  QHash<QString, bool> camposItem;  // the item entry's edits: unlocked
  void liberarCampoItem(const QString& nome, bool l) override { camposItem[nome] = l; }
  bool fcpAberto = false;
  bool habilitaEditFCP() override { return fcpAberto; }
  int avisosInscricao = 0;
  // Counts the question and always answers false, so a test sees how often it was asked.
  bool NfseSemInscricaoMunicipal() override {
    ++avisosInscricao;
    return false;
  }
};

// The person search: records what it was asked and runs the pick it was given.
class BuscaGravada : public BuscaPessoaCabecalho {
 public:
  // One entry for each recipient search, in step with cadastro: the same index in both lists
  // belongs to the same call.
  QList<QStringList> tipos;
  QList<bool> cadastro;
  QStringList documentos;
  // Runs inside the search call, before it returns, as a pick in a modal window would. It may stay
  // unset, hence the check before each call: invoking an empty std::function throws.
  std::function<void()> escolha;
  void buscarDestinatario(const QStringList& t, bool c) override {
    tipos << t;
    cadastro << c;
    if (escolha) escolha();
  }
  void buscarConsumidor(const QString& d) override {
    documentos << d;
    if (escolha) escolha();
  }
  QList<QPair<int, QString>> enderecos;  // the delivery address windows asked for
  void abrirEnderecoEntrega(int codigo, const QString& nome) override { enderecos.append({codigo, nome}); }
};

// A window of the header on the fixture's database, shown active, with its neighbours recorded.
class JanelaCabecalho : public BancoCabecalho {
 protected:
  // Key events go by focus, which needs an active window, so this waits up to 60 seconds for it. A
  // timeout is recorded as a failure but the test carries on.
  static void ativar(QWidget& w) {
    w.show();
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w, 60000));
  }
  // Checks first that an operator could click the widget at all, since a hidden or disabled one
  // would not react. The assertion leaves only this helper; the calling test goes on with a
  // recorded failure.
  static void clicar(QWidget* w) {
    ASSERT_TRUE(w->isVisible() && w->isEnabled()) << w->objectName().toStdString();
    QTest::mouseClick(w, Qt::LeftButton);
  }
  // As members of the fixture these outlive windows held in a test's local variables, which are
  // handed tela and busca when built.
  ui::testing::ScriptedMessageService mensagens;
  TelaGravada tela;
  BuscaGravada busca;
};

}  // namespace testcabecalho
