// A note authorised while the program stopped: the links phase 2 would have written to the documents the sale
// came from (pre-sales, a delivery shop's comandas, orders and coupons, and the imported instalments re-pointed
// to a note without receivables), kept in the emission journal with the signed note, are written by the
// recovery as phase 2 writes them, once, on both databases.
#include <functional>

#include "GravacaoTestSupport.h"
#include "domain/neg/Catraca.h"
#include "emission/saving/DemaisPagamentos.h"
#include "emission/saving/DiarioEmissao.h"
#include "emission/saving/FinanceiroVenda.h"
#include "emission/saving/VinculosImportados.h"
#include "platform/db/Transaction.h"
#include "sale/imports/Comandas.h"

namespace {

using testgravacao::R;

// The columns the links write; a time reads "t" (set) or "∅", as phase 2 and the recovery take it at their own moment.
const char* const kTabelasDasOrigens[][2] = {
    {"Orcamento", "nrOrcamento, dsImpresso, dtEntrega, dsLancamento_1"},
    {"mesa", "cdMesa, emuso"},
    {"Comanda", "nrComanda, nrOrcamento, finalizada"},
    {"andamentoPedido", "nrOrcamento, dsStatus, dtFinalizacao, hrChegada"},
    {"Lancto", "dsLancamento, dsStatus, cdPessoa, dsLancamento_1, cdTipo"},
    {"Parcela", "dsLancamento, dsStatus, nrParcelas, dsDocumento, vlAcrescimo, dtPagamento"},
    {"IteRecibo", "dsLancamento, dsDocumento"},
};

class OrigensRecuperadas : public testgravacao::VendaDeCem {
 protected:
  void SetUp() override {
    VendaDeCem::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Tables of a restaurant in use: 6 by a pre-sale without comanda, 3 by one comanda, 4 by two.
    for (const char* m : {"3", "4", "6"}) exec(QStringLiteral("INSERT INTO mesa (cdMesa, emuso) VALUES ('%1', 1)").arg(QLatin1String(m)));
    exec("INSERT INTO Orcamento (nrOrcamento, cdCliente, dsImpresso, cdMesa) VALUES ('80', 5, 'N', '6')");
    exec("UPDATE Orcamento SET cdMesa = '3' WHERE nrOrcamento = '77'");
    exec("INSERT INTO Orcamento (nrOrcamento, cdCliente, dsImpresso, cdMesa) VALUES ('78', 5, 'N', '4')");
    exec("INSERT INTO Orcamento (nrOrcamento, cdCliente, dsImpresso, cdMesa) VALUES ('79', 5, 'N', '4')");
    exec("INSERT INTO Comanda (nrComanda, nrOrcamento, finalizada) VALUES (11, '77', 0)");
    exec("INSERT INTO Comanda (nrComanda, nrOrcamento, finalizada) VALUES (12, '78', 0)");
    exec("INSERT INTO Comanda (nrComanda, nrOrcamento, finalizada) VALUES (13, '79', 0)");
    exec("INSERT INTO andamentoPedido (nrOrcamento, dsStatus) VALUES ('77', 'A')");
    exec("INSERT INTO andamentoPedido (nrOrcamento, dsStatus) VALUES ('78', 'A')");
    // The imported coupon and orders, with their instalments and a receipt of one of them.
    for (const char* l : {"('C1', 5, 'E', NULL)", "('P1', 5, 'F', NULL)", "('P1', 5, 'B', 7)", "('P2', 5, 'F', NULL)",
                          "('P2', 5, 'B', NULL)"})
      exec(QStringLiteral("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, cdConvenio) VALUES %1").arg(QLatin1String(l)));
    for (const char* p : {"('P1', 5, 'F', 1, 'P1-1/2', 50)", "('P1', 5, 'F', 2, 'P1-2/2', 50)", "('C1', 5, 'E', 1, 'C1-1/1', 100)"})
      exec(QStringLiteral("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, nrParcelas, dsDocumento, vlValor) VALUES %1")
               .arg(QLatin1String(p)));
    exec("INSERT INTO Recibo (cdPessoa, vlValor) VALUES (5, 50)");
    exec("INSERT INTO IteRecibo (nrRecibo, dsLancamento, dsDocumento) SELECT MAX(nrRecibo), 'P1', 'P1-1/2' FROM Recibo");
    // The shop's closer of comandas, as the program's: with the sale's tables.
    ctx.finalizarComanda = [this](int orcamento) {
      CatracaHenrry catraca;
      const std::vector<int> mesas = estado.listaDeMesas ? *estado.listaDeMesas : std::vector<int>{};
      Comandas(conn(), catraca, QString()).finalizaComanda_e_AbreMesa(orcamento, mesas, true, QDateTime::currentDateTime());
    };
  }
  void prevendas(std::initializer_list<const char*> numeros) {
    for (const char* n : numeros) {
      auto pv = std::make_unique<TPrevenda>();
      pv->_numero = QString::fromLatin1(n);
      pv->_cdMesa = conn().query(QStringLiteral("SELECT cdMesa FROM Orcamento WHERE nrOrcamento = '%1'").arg(QLatin1String(n))).scalar().toString();
      estado.listas.listaDePrevendas->push_back(std::move(pv));
    }
  }
  void pedidos(std::initializer_list<const char*> numeros) {
    estado.listas.listaDePedidos = std::make_unique<Lista<TPedido>>();
    for (const char* n : numeros) {
      auto p = std::make_unique<TPedido>();
      p->_numero = QString::fromLatin1(n);
      p->_codigoPessoa = 5;
      estado.listas.listaDePedidos->push_back(std::move(p));
    }
    ctx.classificacao.pedidoImportado = true;
  }
  void cupom() {
    estado.listas.listaDeCupons = std::make_unique<Lista<TCupomFiscal>>();
    auto c = std::make_unique<TCupomFiscal>();
    c->_numero = QStringLiteral("C1");
    c->_codigoCliente = 5;
    estado.listas.listaDeCupons->push_back(std::move(c));
    ctx.classificacao.cupomImportado = true;
  }
  QStringList linhas() {
    return testgravacao::linhasDasTabelas(conn(), kTabelasDasOrigens, [](const QString& c, const db::Query& q) {
      const bool hora = c == QLatin1String("dtFinalizacao") || c == QLatin1String("hrChegada");
      return hora && !q.isNull(c) ? QStringLiteral("t") : QString();
    });
  }
  // Phase 2's own writers of the links, as its steps run them, on the caller's transaction.
  void fase2() {
    const VendaGravada v(ctx);
    FinanceiroVenda(conn(), v).salvarFinanceiro();
    DemaisPagamentos(conn(), v).salvarTabOrcamento();
    VinculosImportados vinculos(conn(), v);
    vinculos.finalizarComandas();
    vinculos.salvarUpdatePedidos();
    vinculos.salvarUpdateCupom();
  }
  // The journal row of the note, with what it kept of the links.
  LinhaDiario linha(const QString& origens, EstadoDiario estadoDiario = EstadoDiario::Autorizado) {
    LinhaDiario l = linhaDoDiario(estadoDiario);
    l.origens = origens;
    return l;
  }
};

// Per kind of origin: phase 2's own links, then the same sale recovered twice from what the journal kept; each
// on a transaction rolled back afterwards, so every case starts from the same rows.
TEST_P(OrigensRecuperadas, RecuperacaoGravaOsVinculosDaFase2UmaVez) {
  struct Caso {
    const char* nome;
    std::function<void()> preparar;
  };
  const std::vector<Caso> casos = {
      {"pre-sales, one table freed and one still in use", [&] { prevendas({"80", "78"}); }},
      {"a delivery shop's comandas, with and without table",
       [&] {
         estado.UsaVoskDelivery = true;
         estado.listaDeMesas = std::make_unique<std::vector<int>>(std::vector<int>{3, 0});
         prevendas({"77", "78"});
       }},
      {"orders paid in cash, one with its agreement launch",
       [&] {
         pedidos({"P1", "P2"});
         pagamento.dinheiro = R(100);
       }},
      {"a coupon paid in cash",
       [&] {
         cupom();
         pagamento.dinheiro = R(100);
       }},
      {"orders without payment: their instalments re-pointed, the insurance and freight added",
       [&] {
         nfe();
         pedidos({"P1", "P2"});
         pagamento.existente = false;
         estado.totaisNF->_vFrete = R(7);
         estado.totaisNF->_vSeg = R(1);
       }},
      {"a coupon without payment",
       [&] {
         cupom();
         pagamento.existente = false;
       }},
  };
  const QStringList antes = linhas();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    estado.listas.listaDePrevendas->clear();
    estado.listas.listaDePedidos.reset();
    estado.listas.listaDeCupons.reset();
    ctx.classificacao.pedidoImportado = ctx.classificacao.cupomImportado = false;
    estado.UsaVoskDelivery = false;
    estado.totaisNF->_vFrete = estado.totaisNF->_vSeg = Currency();
    estado.listaDeMesas.reset();
    pagamento = PagamentoFixo();
    nfce();
    c.preparar();
    const QString origens = gravacao().origensDaNota(), financeiro = gravacao().financeiroDaNota();
    ASSERT_FALSE(origens.isEmpty());
    QStringList daFase2;
    {
      db::Transaction tx(conn(), db::Lock::Write);
      fase2();
      daFase2 = linhas();
    }
    ASSERT_EQ(linhas(), antes);
    EXPECT_NE(daFase2, antes) << "phase 2 linked nothing";
    {
      db::Transaction tx(conn(), db::Lock::Write);
      RegistrosDiario r(conn());
      LinhaDiario l = linha(origens);
      l.financeiro = financeiro;
      // Re-pointed instalments are such a sale's receivables.
      EXPECT_EQ(r.completar(l), Completado::Financeiro);
      EXPECT_TRUE(r.origensGravadas());
      EXPECT_EQ(linhas().join(QLatin1Char('\n')).toStdString(), daFase2.join(QLatin1Char('\n')).toStdString());
      EXPECT_EQ(r.completar(l), Completado::Fase2) << "the item rows tell it was done";
      EXPECT_FALSE(r.origensGravadas());
      EXPECT_EQ(linhas(), daFase2) << "linked twice";
    }
    ASSERT_EQ(linhas(), antes);
  }
}

// Nothing is linked for a denied note, for links of another number, for none kept or for an unreadable text;
// the text round-trips in the journal and a refused number drops it.
TEST_P(OrigensRecuperadas, SemVinculosGuardadosNadaSeGrava) {
  prevendas({"77"});
  pedidos({"P1"});
  pagamento.dinheiro = R(100);
  const QString guardado = gravacao().origensDaNota();
  OrigensDaNota outra = *origensDoTexto(guardado);
  outra.nota = QStringLiteral("002");
  const QStringList antes = linhas();
  struct Caso {
    const char* nome;
    LinhaDiario l;
  };
  for (const Caso& c : {Caso{"denied", linha(guardado, EstadoDiario::Denegado)}, Caso{"another number", linha(textoDasOrigens(outra))},
                        Caso{"none kept", linha(QString())}, Caso{"unreadable", linha(QStringLiteral("não é json"))}}) {
    SCOPED_TRACE(c.nome);
    exec("DELETE FROM IteLcto");
    exec("DELETE FROM xml_emitidos");
    RegistrosDiario r(conn());
    EXPECT_EQ(r.completar(c.l), Completado::Fiscal);
    EXPECT_FALSE(r.origensGravadas());
    EXPECT_EQ(linhas(), antes);
  }
  DiarioEmissao d(conn(), QStringLiteral("A"));
  db::Transaction tx(conn(), db::Lock::Write);
  const qint64 id = d.reservar(QStringLiteral("55"), QStringLiteral("1"), QStringLiteral("001"), 2);
  tx.commit();
  d.enviando(id, QStringLiteral("K"), QStringLiteral("<NFe/>"), 5, QStringLiteral("B"), QString(), QString(), guardado);
  EXPECT_EQ(d.linha(id)->origens, guardado);
  d.marcar(id, EstadoDiario::Rejeitado, QStringLiteral("recusada"));
  EXPECT_TRUE(d.linha(id)->origens.isEmpty()) << "a refused note drops its links";
}

QUELVAR_BOTH_DATABASES(OrigensRecuperadas);

}  // namespace
