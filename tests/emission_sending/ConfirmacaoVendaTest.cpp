// The confirmation of a sale (F2 on either tab) from the sale's state to the sending, on both databases:
// the loyalty prize's discount taken once however often the sale is confirmed, the counter's seller
// question, a complementary note's amounts, a pre-sale invoiced meanwhile and the NF-e's exit date, each
// with its message; a refused confirmation never reaches the payment or the sending.
#include "domain/model/ChavesInstalacao.h"
#include "domain_schema/EsquemaTestSupport.h"
#include "emission/sending/PassosConfirmacao.h"
#include "emission/sending/ServicosEnvio.h"
#include "emission/state/ConfiguracaoEmissao.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "sale/state/EstadoPrincipal.h"

#include <QMap>

namespace {

using ui::Button;

struct Restante : ServicosEmissao {
  bool semFinanceiro = false;
  void confirmar(EstadoPrincipal&, int) override {}
  void mostrarProximoNumero(EstadoPrincipal&) override {}
  bool lancamentoSemFinanceiro(const EstadoPrincipal&) override { return semFinanceiro; }
  bool offLineLigado() override { return false; }
  void desligarOffLineAutomatico() override {}
  void abrirVeiculoNovo() override {}
};

struct Pagamento : ServicosPagamento {
  std::function<bool(EstadoPrincipal&)> aoPagar = [](EstadoPrincipal&) { return true; };
  QList<double> descontos;  // the note's percentage each time the window opened
  std::optional<PagamentoDaVenda> pagamentoDaVenda() override { return std::nullopt; }
  bool janelaPagamentoExiste() override { return false; }
  void mostrarJanelaPagamento(EstadoPrincipal&) override {}
  void liberarPagamento() override {}
  bool confirmarCartoesDaVenda() override { return true; }
  void desfazerCartoesNaoConfirmados() override {}
  bool pagarVenda(EstadoPrincipal& e) override {
    descontos << (e.totaisNF ? e.totaisNF->_pDesconto : -1);
    return aoPagar(e);
  }
  void abrirJanelaLiberacao(EstadoPrincipal&, int, const QString&) override {}
};

struct Dialogos : ServicosDialogos {
  int natureza = 0;
  bool janelaDestinatarioExiste() override { return true; }
  bool janelaDestinatarioVisivel() override { return false; }
  int tipoDeLancamento() override { return 2; }
  int naturezaOperacao() override { return natureza; }
  void liberarJanelasDaVenda() override {}
  void mostrarDeclaracaoImportacao() override {}
};

struct Tela : TelaConfirmacao {
  QList<std::pair<double, bool>> percentuais;
  QMap<QString, double> campos;
  QStringList arredondados;
  int distribuicoes = 0, focos = 0, escolhas = 0;
  bool temConsumidor = false;
  void aplicarPercentualNota(double p, bool difal) override { percentuais << std::pair{p, difal}; }
  double valorDoCampo(const QString& c) const override { return campos.value(c); }
  void arredondarCampo(const QString& c) override { arredondados << c; }
  void distribuirTotaisNotaComplementar() override { ++distribuicoes; }
  void prepararItensCreditoICMS() override { descontos << QStringLiteral("crédito"); }
  QString codigoENomeVendedor(int codigo) override { return QString::number(codigo) + QStringLiteral("|JOAO VENDEDOR"); }
  bool escolherOutroVendedor() override {
    ++escolhas;
    return temConsumidor;
  }
  void focarCodigoNFC() override { ++focos; }
  QStringList descontos;  // the customer's discounts, in the order applied
  void aplicarDescontoConsumidorPadrao() override { descontos << QStringLiteral("padrão"); }
  void aplicarDescontoAVistaCliente() override { descontos << QStringLiteral("à vista"); }
  void ajustarDiferencaDescontoItens() override { descontos << QStringLiteral("itens"); }
  void recalcularIcmsST() override { descontos << QStringLiteral("ST"); }
};

const QString kSemEnvio = QStringLiteral("A emissão da nota fiscal não está disponível nesta versão");

class ConfirmacaoVenda : public testdominio::BancoMigrado {
 protected:
  void SetUp() override {
    BancoMigrado::SetUp();
    if (IsSkipped()) return;
    // With the homologation back-end set and no sending wired, a confirmation that passes every check
    // ends at the plain "not available" warning: the mark that the note would have gone out.
    cfg.dllEnvio = 1;
    cfg.modoEmissao = 2;
    servicos.pagamento = &pagamento;
    servicos.dialogos = &dialogos;
    AmbienteConfirmacao a;
    a.conexao = &conn();
    a.cfg = &cfg;
    a.tela = &tela;
    envio = std::make_unique<ServicosEnvio>(restante, servicos, std::move(a));
    venda.listas.listaDeItensNF = std::make_unique<Lista<TItemNF>>();
    auto i = std::make_unique<TItemNF>();
    i->_isProduto = true;
    i->_codigo = QStringLiteral("1");
    i->_descricao = QStringLiteral("ARROZ");
    i->_CFOP = QStringLiteral("5102");
    i->_CST_ICMS = QStringLiteral("0102");
    i->_NCM = QStringLiteral("10063021");
    venda.listas.listaDeItensNF->push_back(std::move(i));
    venda.dest = std::make_unique<TDestinatario2G>();
    venda.dest->_CPF = QStringLiteral("11144477735");
    venda.dest->_codigoVendedor = QStringLiteral("4");
    venda.totaisNF = std::make_unique<TImpostosNF>();
    venda.totaisNF->_vTotalProdutos = venda.totaisNF->_vTotalNF = Currency::fromInt(100);
    venda.vEmpresa = QStringLiteral("LOJA TESTE");
  }
  void TearDown() override {
    TChavesInstalacao::instancia().limpar();
    BancoMigrado::TearDown();
  }
  void premio(const char* tipo, const char* valor) {
    venda.premioFidelidade = std::make_unique<TPremio>();
    venda.premioFidelidade->tipo = std::make_unique<TTipoPremio>();
    venda.premioFidelidade->tipo->dsTipo = QString::fromLatin1(tipo);
    venda.premioFidelidade->vlValor = Currency::fromString(QString::fromLatin1(valor)).value();
  }
  // One F2 on the tab; `chegou` tells whether the sale reached the sending.
  void confirmar(int aba, bool chegou) {
    if (chegou) mensagens.expectMessage(Button::Ok).textContains(kSemEnvio);
    envio->confirmar(venda, aba);
    mensagens.verify();
  }
  ui::testing::ScriptedMessageService mensagens;
  Restante restante;
  Pagamento pagamento;
  Dialogos dialogos;
  Tela tela;
  Servicos servicos;
  ConfiguracaoEmissao cfg;
  std::unique_ptr<ServicosEnvio> envio;
  EstadoPrincipal venda;
};

TEST_P(ConfirmacaoVenda, PremioEmPercentualEntraUmaVezPorMaisQueSeConfirme) {
  premio("%", "10");
  venda.totaisNF->_pDesconto = 5;
  pagamento.aoPagar = [](EstadoPrincipal&) { return false; };  // the operator leaves the payment window
  envio->confirmar(venda, EstadoPrincipal::AbaNFC);
  envio->confirmar(venda, EstadoPrincipal::AbaNFC);
  EXPECT_DOUBLE_EQ(venda.totaisNF->_pDesconto, 15);
  EXPECT_EQ(pagamento.descontos, (QList<double>{15, 15}));
  EXPECT_EQ(tela.percentuais, (QList<std::pair<double, bool>>{{15, false}, {15, false}}));
  EXPECT_TRUE(venda.jaUsouDescontoFidelidade);
  // On the NF-e tab the same prize goes with the DIFAL.
  tela.percentuais.clear();
  envio->confirmar(venda, EstadoPrincipal::AbaNFE);
  EXPECT_EQ(tela.percentuais, (QList<std::pair<double, bool>>{{15, true}}));
}

struct CasoValor {
  const char* nome;
  int aba;
  const char* premio;
  double descontoAntes, totalNF, totalProdutos;
  double descontoDepois;  // -1: the prize dropped
  const char* titulo;     // the information box when dropped
};

TEST_P(ConfirmacaoVenda, PremioEmValor) {
  const CasoValor casos[] = {
      {"sem desconto anterior", EstadoPrincipal::AbaNFC, "10", 0, 100, 100, 10, nullptr},
      {"sobre um desconto dado", EstadoPrincipal::AbaNFC, "9,5", 5, 95, 100, 14.5, nullptr},
      {"maior que o total", EstadoPrincipal::AbaNFC, "100,01", 0, 100, 100, -1, "Desconto do premio maior que o total da venda."},
      {"igual ao total no balcão", EstadoPrincipal::AbaNFC, "100", 0, 100, 100, -1, "O desconto do premio é igual ao total da venda."},
      {"igual ao total na NF-e", EstadoPrincipal::AbaNFE, "100", 0, 100, 100, 100, nullptr},
  };
  for (const CasoValor& c : casos) {
    SCOPED_TRACE(c.nome);
    premio("R$", c.premio);
    venda.jaUsouDescontoFidelidade = false;
    venda.totaisNF->_pDesconto = c.descontoAntes;
    venda.totaisNF->_vTotalNF = Currency::fromDouble(c.totalNF);
    venda.totaisNF->_vTotalProdutos = Currency::fromDouble(c.totalProdutos);
    tela.percentuais.clear();
    if (c.titulo)
      mensagens.expectMessage(Button::Ok)
          .text(QStringLiteral("A premiação ficará para outra oportunidade."))
          .caption(QString::fromUtf8(c.titulo))
          .icon(ui::Icon::Information);
    confirmar(c.aba, true);
    if (c.descontoDepois < 0) {
      EXPECT_FALSE(venda.premioFidelidade);
      EXPECT_DOUBLE_EQ(venda.totaisNF->_pDesconto, c.descontoAntes);
      EXPECT_TRUE(tela.percentuais.isEmpty());
    } else {
      EXPECT_DOUBLE_EQ(venda.totaisNF->_pDesconto, c.descontoDepois);
      ASSERT_EQ(tela.percentuais.size(), 1);
      EXPECT_DOUBLE_EQ(tela.percentuais[0].first, c.descontoDepois);
      EXPECT_TRUE(venda.jaUsouDescontoFidelidade);
    }
  }
}

TEST_P(ConfirmacaoVenda, PerguntaDoVendedorNasLojasDaRegra) {
  const QString pergunta = QStringLiteral("Confirma a venda para o vendedor: 4|JOAO VENDEDOR");
  confirmar(EstadoPrincipal::AbaNFC, true);  // a company outside the rule is not asked
  TChavesInstalacao::instancia().definirChaveCliente(QStringLiteral("regraConfirmarVendedor"), QStringLiteral("OUTRA,loja teste"));
  mensagens.expectMessage(Button::Yes).text(pergunta).buttons({Button::Yes, Button::No});
  confirmar(EstadoPrincipal::AbaNFC, true);
  // No, with the consumer window of the sale: it opens for another seller and the sale goes on.
  tela.temConsumidor = true;
  mensagens.expectMessage(Button::No).text(pergunta);
  confirmar(EstadoPrincipal::AbaNFC, true);
  EXPECT_EQ(tela.escolhas, 1);
  // No, without it: back to the product code, nothing paid.
  tela.temConsumidor = false;
  mensagens.expectMessage(Button::No).text(pergunta);
  confirmar(EstadoPrincipal::AbaNFC, false);
  EXPECT_EQ(tela.focos, 1);
  EXPECT_EQ(pagamento.descontos.size(), 3);
  // A sale without receivables, and the NF-e tab, are never asked.
  restante.semFinanceiro = true;
  confirmar(EstadoPrincipal::AbaNFC, true);
  restante.semFinanceiro = false;
  confirmar(EstadoPrincipal::AbaNFE, true);
}

TEST_P(ConfirmacaoVenda, NotaComplementarPedeAlgumValor) {
  const QString aviso = QStringLiteral(
      "Para enviar uma nota complementar, será necessário que pelo menos um dos campos a seguir estaja com valor maior "
      "que zero: Valor do ICMS, Valor do ICMS ST, Valor do Seguro, Valor da Despesa Acessória ou Valor Total da Nota.");
  dialogos.natureza = kNaturezaComplementar;
  mensagens.expectMessage(Button::Ok).text(aviso).caption(QStringLiteral("Atenção")).icon(ui::Icon::Warning);
  confirmar(EstadoPrincipal::AbaNFE, false);
  EXPECT_TRUE(pagamento.descontos.isEmpty());
  EXPECT_EQ(tela.distribuicoes, 0);
  // One amount typed: the four boxes rounded, the totals spread, the note goes on.
  tela.campos[QStringLiteral("EdtIcmsSub")] = 12.345;
  confirmar(EstadoPrincipal::AbaNFE, true);
  EXPECT_EQ(tela.arredondados, (QStringList{"EdtValorIcms", "EdtIcmsSub", "edtvlSeguro", "EdtOutrasDesp"}));
  EXPECT_EQ(tela.distribuicoes, 1);
  // Nothing typed, but a complement of quantity, or the CFOP of a complement of ICMS, goes on.
  tela.campos.clear();
  venda.notaComplementarDeQuantidade = true;
  confirmar(EstadoPrincipal::AbaNFE, true);
  venda.notaComplementarDeQuantidade = false;
  venda.listas.listaDeItensNF->front()->_CFOP = QStringLiteral("6603");
  confirmar(EstadoPrincipal::AbaNFE, true);
  // Another nature is not a complementary note.
  venda.listas.listaDeItensNF->front()->_CFOP = QStringLiteral("5102");
  dialogos.natureza = 0;
  confirmar(EstadoPrincipal::AbaNFE, true);
}

// An ICMS credit note has its items prepared before the customer's discounts, with no check of typed
// amounts (nothing typed still goes on) and no item adjustment to the note's discount.
TEST_P(ConfirmacaoVenda, NotaDeCreditoDeIcmsPreparaOsItensSemConferirValores) {
  dialogos.natureza = kNaturezaCreditoICMS;
  pagamento.aoPagar = [&](EstadoPrincipal&) {
    EXPECT_EQ(tela.descontos, (QStringList{"crédito", "padrão", "à vista"})) << "before the payment window";
    return true;
  };
  confirmar(EstadoPrincipal::AbaNFE, true);
  EXPECT_EQ(tela.distribuicoes, 0);
  EXPECT_TRUE(tela.arredondados.isEmpty());
  // The counter has no nature: nothing is prepared there.
  tela.descontos.clear();
  pagamento.aoPagar = [&](EstadoPrincipal&) {
    EXPECT_FALSE(tela.descontos.contains(QStringLiteral("crédito")));
    return false;
  };
  envio->confirmar(venda, EstadoPrincipal::AbaNFC);
}

TEST_P(ConfirmacaoVenda, PrevendaJaFaturadaPeloPrimeiroNumero) {
  exec("INSERT INTO Orcamento (nrOrcamento, dsImpresso) VALUES ('700', 'S')");
  exec("INSERT INTO Orcamento (nrOrcamento, dsImpresso, dsLancamento_1) VALUES ('701', 'S', '000123')");
  exec("INSERT INTO Orcamento (nrOrcamento, dsImpresso, dsLancamento_1) VALUES ('702', 'S', '000124')");
  venda.listas.listaDePrevendas = std::make_unique<Lista<TPrevenda>>();
  for (const char* n : {"700", "701", "702"}) {
    auto p = std::make_unique<TPrevenda>();
    p->_numero = QString::fromLatin1(n);
    venda.listas.listaDePrevendas->push_back(std::move(p));
  }
  for (const int aba : {EstadoPrincipal::AbaNFC, EstadoPrincipal::AbaNFE}) {
    mensagens.expectMessage(Button::Ok)
        .text(QStringLiteral("A pré-venda de número: 701, já fora faturada anteriormente."))
        .caption(QStringLiteral("Atenção"))
        .icon(ui::Icon::Warning);
    confirmar(aba, false);
  }
  venda.listas.listaDePrevendas->erase(venda.listas.listaDePrevendas->begin() + 1, venda.listas.listaDePrevendas->end());
  confirmar(EstadoPrincipal::AbaNFC, true);
}

TEST_P(ConfirmacaoVenda, DataDeSaidaNaoAntesDaEmissaoNaNFe) {
  venda.cabecalho.emissao = QDate(2026, 12, 17);
  venda.cabecalho.saida = QDate(2026, 12, 16);
  mensagens.expectMessage(Button::Ok)
      .text(QStringLiteral("A data de saída não pode ser inferior a data de emissão da nota."))
      .caption(QStringLiteral("Atenção"))
      .icon(ui::Icon::Error);
  confirmar(EstadoPrincipal::AbaNFE, false);
  confirmar(EstadoPrincipal::AbaNFC, true);  // the counter has no exit date
  venda.cabecalho.saida = venda.cabecalho.emissao;
  confirmar(EstadoPrincipal::AbaNFE, true);
}

TEST_P(ConfirmacaoVenda, DescontosDoClienteAntesDoPagamento) {
  struct Caso {
    const char* nome;
    int aba;
    const char* cfop;
    bool prevenda;
    QStringList esperados;
  };
  const Caso casos[] = {
      {"balcão", EstadoPrincipal::AbaNFC, "5102", false, {"padrão", "à vista"}},
      {"NF-e", EstadoPrincipal::AbaNFE, "5102", false, {"padrão", "à vista", "itens"}},
      {"NF-e de pré-venda", EstadoPrincipal::AbaNFE, "5102", true, {"padrão", "à vista"}},
      {"complemento de ICMS ST", EstadoPrincipal::AbaNFE, "5603", false, {"padrão", "ST"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    tela.descontos.clear();
    venda.listas.listaDeItensNF->front()->_CFOP = QString::fromLatin1(c.cfop);
    venda.listas.listaDePrevendas = std::make_unique<Lista<TPrevenda>>();
    if (c.prevenda) {
      venda.listas.listaDePrevendas->push_back(std::make_unique<TPrevenda>());
      venda.listas.listaDePrevendas->back()->_numero = QStringLiteral("700");
    }
    pagamento.aoPagar = [&](EstadoPrincipal&) {
      EXPECT_EQ(tela.descontos, c.esperados) << "before the payment window";
      return false;
    };
    envio->confirmar(venda, c.aba);
    EXPECT_EQ(pagamento.descontos.size(), &c - casos + 1);
  }
  // A sale without receivables goes straight on: no discount is given on the counter.
  tela.descontos.clear();
  venda.listas.listaDeItensNF->front()->_CFOP = QStringLiteral("5102");
  restante.semFinanceiro = true;
  confirmar(EstadoPrincipal::AbaNFC, true);
  EXPECT_TRUE(tela.descontos.isEmpty());
}

TEST_P(ConfirmacaoVenda, SegundoF2ComAJanelaDePagamentoAbertaNaoFazNada) {
  int dentro = 0;
  pagamento.aoPagar = [&](EstadoPrincipal& e) {
    ++dentro;
    envio->confirmar(e, EstadoPrincipal::AbaNFC);
    return false;
  };
  envio->confirmar(venda, EstadoPrincipal::AbaNFC);
  EXPECT_EQ(dentro, 1);
  envio->confirmar(venda, EstadoPrincipal::AbaNFC);  // once it returned, F2 works again
  EXPECT_EQ(dentro, 2);
}

// A note restored from its XML whose sale is already in the books is refused with a word and saved
// no second time; the same number of the other model, or a note not saved yet, is saved once.
TEST_P(ConfirmacaoVenda, NotaRestauradaJaGravadaNaoEGravadaDeNovo) {
  struct Gravacao : IGravacaoImediata {
    int vezes = 0;
    bool salvarNasDuasFases() override { return ++vezes > 0; }
  };
  exec("INSERT INTO Pessoa (cdPessoa, nmPessoa) VALUES (50, 'MARIA')");
  exec("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dsModelo, vlValor) VALUES ('1234', 50, 'G', '55', 100)");
  struct Caso {
    const char* numero;
    bool nfc;
    int gravacoes;
  };
  for (const Caso& c : {Caso{"1234", false, 0}, Caso{"1234", true, 1}, Caso{"1235", false, 1}}) {
    SCOPED_TRACE(c.numero);
    Gravacao g;
    AmbienteConfirmacao a;
    a.conexao = &conn();
    a.cfg = &cfg;
    a.tela = &tela;
    a.passos = [&g](EstadoPrincipal&) {
      PassosDoEnvio p;
      p.gravacaoImediata = &g;
      return p;
    };
    ServicosEnvio restauracao(restante, servicos, std::move(a));
    venda.notaCarregadaDoXML = true;
    venda.isNFC = c.nfc;
    venda.numeroDaNota = QString::fromLatin1(c.numero);
    venda.dest->_CODIGO = QStringLiteral("50");
    if (!c.gravacoes)
      mensagens.expectMessage(Button::Ok)
          .text(QStringLiteral("A nota 1234 restaurada do XML já está gravada no banco de dados. Ela não foi gravada novamente, "
                               "para não repetir seus itens."))
          .caption(QStringLiteral("Atenção"));
    EXPECT_EQ(restauracao.iniciarfinalizacaoNFE(venda, true), c.gravacoes == 1);
    EXPECT_EQ(g.vezes, c.gravacoes);
    mensagens.verify();
  }
}

QUELVAR_BOTH_DATABASES(ConfirmacaoVenda);

}  // namespace
