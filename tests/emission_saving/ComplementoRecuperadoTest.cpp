// A note authorised while the program stopped: the returns, credits, reference, carrier, additional information,
// recipient activation, consignment, credit write-off, loyalty use and audit rows phase 2 would have written, kept in the emission journal with the signed
// note, are written by the recovery as phase 2 writes them, once, on both databases.
#include <functional>

#include "GravacaoTestSupport.h"
#include "domain/model/DOMPessoa.h"
#include "domain/model/DOMPremio.h"
#include "emission/saving/ComplementoDaNota.h"
#include "emission/saving/CreditoVenda.h"
#include "emission/saving/DemaisPagamentos.h"
#include "emission/saving/DiarioEmissao.h"
#include "emission/saving/RegistrosNota.h"
#include "emission/saving/VinculosImportados.h"
#include "platform/db/Transaction.h"

namespace {

using testgravacao::R;

// Every column these pieces write but the codes the tables draw and the clock's time of day.
const char* const kTabelasDoComplemento[][2] = {
    {"Lancto", "dsLancamento, cdPessoa, dsStatus, cdTipo, dtEmissao, Dt_Efefiva_E_S, vlValor, dsUf, vlvalorProd, cdComissao, "
               "dsLancamento_1, dsCancelado, CFOP_Estendido, dsSerie"},
    {"Parcela", "dsLancamento, cdPessoa, dsStatus, dsDocumento, vlValor, vlAmortizado, dtVencimento, dtPagamento, dsObservacao"},
    {"Caixa", "dsLancamento, cdPessoa, dsStatus, vlValor"},
    {"Recibo", "cdPessoa, dtEmissao, cdPessoa_1, vlValor, dsObs"},
    {"IteRecibo", "dsLancamento, dsDocumento, vlpagamento, vlValorParcela, dtEmissao_Doc, dtVencimento_Doc"},
    {"Doc_Referenciado", "cdPessoa, dslancamento, dstatus, Ind_Oper, Ind_Emit, Cod_Part, Cod_Mod, Ser, Sub, Num_Doc, Dt_doc"},
    {"ITETRANSPORTADORA", "DSLANCAMENTO, DSSTATUS, CDPESSOA, VEIC_ID, QTD_VOL, PESO_BRT, PESO_LIQ, UF_ID, CDCODIGO"},
    {"Orcamento", "nrOrcamento, cdPessoa, dsFlag, cdCliente, vlValor, dsImpresso"},
    {"MemoOrcamento", "nrOrcamento, dsMemo"},
    {"IteOrcamento", "nrItem, nrOrcamento, cdProduto, NrQtd, vlPreco, nrLote"},
    {"UsoPontos", "idPremio, cdPessoa, dsLancamento, dsStatus"},
    {"LogEventos", "dtEvento, dsEvento, dsLancamento, dsDocumento, vlValor, cdUsuario, cdOpcao"},
    {"TB_INFCOMPL_SPED", "TXT"},
    {"TB_DADOS_COMP_SPED", "dsLancamento, dsStatus, cdPessoa, TXT_COMPL"},
};

class ComplementoRecuperado : public testgravacao::VendaDeCem {
 protected:
  QStringList linhas() {
    QStringList r;
    for (const auto& t : kTabelasDoComplemento) {
      const QStringList colunas = QString::fromLatin1(t[1]).split(QStringLiteral(", "));
      auto q = conn().query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(QString::fromLatin1(t[1]), QString::fromLatin1(t[0])));
      q.exec();
      while (q.next()) {
        QStringList v{QString::fromLatin1(t[0])};
        for (const QString& c : colunas) v << (q.isNull(c) ? QStringLiteral("∅") : q.text(c));
        r << v.join(QLatin1Char('|'));
      }
    }
    r << QStringLiteral("pré-vendas %1").arg(contar("SELECT nrPedidos FROM Sequencial WHERE cdCodigo = 1"));
    r << QStringLiteral("ativo ") + conn().query("SELECT dsAtivo FROM Pessoa WHERE cdPessoa = 5").scalar().toString();
    return r;
  }
  // The customer's open credits, a return with its cash row, and the counters as each case starts.
  void preparar() {
    for (const auto& t : kTabelasDoComplemento) exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t[0])));
    exec("DELETE FROM IteLcto");
    exec("DELETE FROM xml_emitidos");
    exec("UPDATE Sequencial SET nrPedidos = 7 WHERE cdCodigo = 1");
    exec("UPDATE Pessoa SET dsAtivo = 'N' WHERE cdPessoa = 5");
    exec("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, dsDocumento, vlValor, dtVencimento) VALUES "
         "('C1', 5, 'Y', 'C1-1/1', 40, '2026-10-01')");
    exec("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, dsDocumento, vlValor, dtVencimento) VALUES "
         "('C2', 5, 'Y', 'C2-1/1', 80, '2026-11-01')");
    exec("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus) VALUES ('D1', 5, 'D')");
    exec("INSERT INTO Caixa (dsLancamento, cdPessoa, dsStatus, vlValor) VALUES ('D1', 5, 'D', 10)");
  }
  LinhaDiario linha(const QString& complemento, EstadoDiario estadoDiario = EstadoDiario::Autorizado) {
    LinhaDiario l = linhaDoDiario(estadoDiario);
    l.complemento = complemento;
    return l;
  }
  // Phase 2's own steps for these pieces, in its order; the audit rows after its commit.
  void fase2() {
    const VendaGravada v(ctx);
    {
      db::Transaction tx(conn(), db::Lock::Write);
      VinculosImportados vinculos(conn(), v);
      RegistrosNota registros(conn(), v);
      vinculos.salvarUpdateDevolucao();
      vinculos.salvarCreditoCliente();
      registros.salvarReferenciamento();
      registros.salvarIteTransportadora();
      registros.salvarInformacoesNF();
      registros.ativarDestinatario();
      if (baixaCreditoDaNota(v)) CreditoVenda(conn(), v).salvarBaixaAutomaticaCredito(v.pagamento().valorCredito().toDouble());
      vinculos.salvarOrcamentoConsignado();
      vinculos.registrarUsoPontosFidelidade();
      tx.commit();
    }
    DemaisPagamentos(conn(), v).salvarLogVenda(QStringLiteral("N"), QStringLiteral("01/12/2026 10:00:00"));
  }
  // The sale of each case starts from the one item of 100.
  void recomecar() {
    estado.listas = TListasVenda();
    estado.listas.listaDeItensNF = std::make_unique<Lista<TItemNF>>();
    estado.totaisNF = std::make_unique<TImpostosNF>();
    estado.emissao.statusLancto.clear();
    estado.premioFidelidade.reset();
    estado.clienteSelecionado.reset();
    estado.gerouCreditoNaDevolucao = false;
    estado.cabecalho.transportador.codigo.clear();
    estado.descontosAuditar.clear();
    pagamento = PagamentoFixo();
    ctx.vBaixaAutomatica_Credito.clear();
    ctx.regraConsignacao = ctx.consignacaoAguardandoVenda = ctx.dialogoObs = false;
    ctx.memoAdicional.clear();
    nfce();
  }
};

// A table of sales: phase 2's own rows, then the same sale recovered twice from what the journal kept.
TEST_P(ComplementoRecuperado, RecuperacaoGravaOComplementoDaFase2UmaVez) {
  struct Caso {
    const char* nome;
    std::function<void()> preparar;
    int linhas;  // rows these pieces leave, the fixture's four, the counter and the recipient's activation included
  };
  const auto devolucao = [&] {
    nfe(1);
    estado.listas.listaDeDevCliente = std::make_unique<Lista<TDevCliente>>();
    auto d = std::make_unique<TDevCliente>();
    d->_numero = "D1";
    d->_codigoPessoa = 5;
    d->_status = "D";
    estado.listas.listaDeDevCliente->push_back(std::move(d));
  };
  const std::vector<Caso> casos = {
      {"cash: the audit rows alone", [&] {
         pagamento.dinheiro = R(100);
         estado.descontosAuditar = {{QStringLiteral("Desconto liberado"), 5.0}};
       }, 8},
      {"customer credit written off automatically", [&] {
         ctx.vBaixaAutomatica_Credito = "S";
         pagamento.dinheiro = R(40);
         pagamento.credito = R(60);
       }, 10},
      {"the credit entries the operator chose", [&] {
         ctx.vBaixaAutomatica_Credito = "D";
         pagamento.credito = R(30);
         pagamento.listaCreditos = {CreditoEmissao{"C2", "C2-1/1", QDateTime(QDate(2026, 11, 1), QTime()), R(30), false}};
       }, 9},
      {"a return note: the return closed, the customer credit and the reference", [&] {
         devolucao();
         item(1, 1, 100);
         referencia("100", true);
       }, 9},
      {"consigned goods back awaiting sale", [&] {
         devolucao();
         estado.listas.listaDeDevCliente.reset();
         lote(item(1, 2, 10, "1918"), "L-9", 2, true);
         item(2, 1, 5.5, "1918");
         ctx.regraConsignacao = ctx.consignacaoAguardandoVenda = ctx.dialogoObs = true;
         ctx.memoAdicional = {"LINHA 1"};
       }, 13},
      {"an NF-e with its carrier", [&] {
         nfe();
         item(1, 1, 100);
         estado.cabecalho.transportador.codigo = "TRANSPORTES | 7";
         estado.cabecalho.placa = "ABC1234";
         estado.cabecalho.ufPlaca = "SE";
         ctx.quantidadeVolumes = 3;
       }, 8},
      {"a loyalty prize", [&] {
         item(1, 1, 100);
         estado.premioFidelidade = std::make_unique<TPremio>();
         estado.premioFidelidade->idPremio = 9;
         estado.clienteSelecionado = std::make_unique<TCliente>();
         estado.clienteSelecionado->codigo = 5;
       }, 8},
      {"an NF-e with its additional information", [&] {
         nfe();
         item(1, 1, 100);
         ctx.dialogoObs = true;
         ctx.memoAdicional = {"LINHA 1", " ", "LINHA 2"};
       }, 11},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    recomecar();
    c.preparar();
    if (estado.listas.listaDeItensNF->empty()) item(1, 1, 100);
    preparar();
    const VendaGravada v(ctx);
    const QString guardado = textoDoComplemento(complementoDaNota(v, QStringLiteral("01/12/2026 10:00:00")));
    fase2();
    const QStringList daFase2 = linhas();
    EXPECT_EQ(daFase2.size(), c.linhas) << daFase2.join(QLatin1Char('\n')).toStdString();
    preparar();
    estado.gerouCreditoNaDevolucao = false;
    RegistrosDiario r(conn());
    const LinhaDiario l = linha(guardado);
    ASSERT_TRUE(complementoGravavel(l).has_value());
    EXPECT_EQ(r.completar(l), Completado::Fiscal);
    EXPECT_EQ(r.completar(l), Completado::Fase2) << "the item rows tell it was done";
    EXPECT_EQ(linhas().join(QLatin1Char('\n')).toStdString(), daFase2.join(QLatin1Char('\n')).toStdString());
  }
}

// Nothing is written for another number's complement, an unreadable one or a statement the table
// does not hold; the journal keeps the text with the sending note and a refused number drops it.
TEST_P(ComplementoRecuperado, SemComplementoGuardadoNadaSeGrava) {
  ctx.vBaixaAutomatica_Credito = "S";
  pagamento.credito = R(60);
  const VendaGravada v(ctx);
  ComplementoDaNota c = complementoDaNota(v, QStringLiteral("V"));
  ASSERT_TRUE(c.baixaCredito.has_value());
  const QString kept = textoDoComplemento(c);
  ComplementoDaNota outro = c;
  outro.numero = QStringLiteral("002");
  ComplementoDaNota logDeOutra = c;
  logDeOutra.log.front().valores[3].second = QStringLiteral("002");
  QString estranho = kept;
  estranho.replace(QStringLiteral("\"comando\":\"log\""), QStringLiteral("\"comando\":\"DROP TABLE Lancto\""));
  struct Caso {
    const char* nome;
    LinhaDiario l;
  };
  for (const Caso& k : {Caso{"another number", linha(textoDoComplemento(outro))},
                        Caso{"a row of another number", linha(textoDoComplemento(logDeOutra))},
                        Caso{"none kept", linha(QString())}, Caso{"unreadable", linha(QStringLiteral("não é json"))},
                        Caso{"a statement of no table", linha(estranho)}}) {
    SCOPED_TRACE(k.nome);
    preparar();
    const QStringList antes = linhas();
    EXPECT_FALSE(complementoGravavel(k.l).has_value());
    EXPECT_EQ(RegistrosDiario(conn()).completar(k.l), Completado::Fiscal);
    EXPECT_EQ(linhas(), antes);
  }
  DiarioEmissao d(conn(), QStringLiteral("A"));
  db::Transaction tx(conn(), db::Lock::Write);
  const qint64 id = d.reservar(QStringLiteral("65"), QStringLiteral("1"), QStringLiteral("001"), 2);
  tx.commit();
  d.enviando(id, QStringLiteral("K"), QStringLiteral("<NFe/>"), 5, QStringLiteral("E"), {}, {}, {}, kept);
  EXPECT_EQ(d.linha(id)->complemento, kept);
  d.marcar(id, EstadoDiario::Rejeitado, QStringLiteral("recusada"));
  EXPECT_TRUE(d.linha(id)->complemento.isEmpty()) << "a refused note drops what it kept";
}

// A denied note gets only the cancellation's audit row phase 2 writes for it, once; a row kept before the
// denied variant was kept gives nothing.
TEST_P(ComplementoRecuperado, NotaDenegadaGanhaSoOLogDoCancelamento) {
  ctx.vBaixaAutomatica_Credito = "S";
  pagamento.credito = R(60);
  item(1, 1, 100);
  preparar();
  const VendaGravada v(ctx);
  ComplementoDaNota c = complementoDaNota(v, QStringLiteral("01/12/2026 10:00:00"));
  ASSERT_FALSE(c.logDenegada.empty());
  const QString guardado = textoDoComplemento(c);
  DemaisPagamentos(conn(), v).salvarLogVenda(QStringLiteral("S"), QStringLiteral("01/12/2026 10:00:00"));
  const QStringList daFase2 = linhas();
  preparar();
  const QStringList antes = linhas();
  ASSERT_NE(daFase2, antes);
  const LinhaDiario l = linha(guardado, EstadoDiario::Denegado);
  ASSERT_TRUE(complementoGravavel(l).has_value());
  RegistrosDiario r(conn());
  r.completar(l);
  EXPECT_EQ(linhas().join(QLatin1Char('\n')).toStdString(), daFase2.join(QLatin1Char('\n')).toStdString());
  r.completar(l);
  EXPECT_EQ(linhas(), daFase2) << "written once";
  preparar();
  c.logDenegada.clear();
  const LinhaDiario antiga = linha(textoDoComplemento(c).replace(QStringLiteral(",\"logDenegada\":[]"), QString()), EstadoDiario::Denegado);
  EXPECT_FALSE(complementoGravavel(antiga).has_value());
  RegistrosDiario(conn()).completar(antiga);
  EXPECT_EQ(linhas(), antes);
}

// The automatic write-off kept for the recovery is written against the customer's credits as they stand then: a
// credit used up meanwhile (at another till) is not written off twice.
TEST_P(ComplementoRecuperado, BaixaNaRecuperacaoPeloSaldoDeAgora) {
  ctx.vBaixaAutomatica_Credito = "S";
  pagamento.credito = R(60);
  const VendaGravada v(ctx);
  const QString guardado = textoDoComplemento(complementoDaNota(v, QStringLiteral("V")));
  preparar();
  exec("UPDATE Parcela SET vlAmortizado = 40, dtPagamento = '2026-12-16' WHERE dsLancamento = 'C1'");
  EXPECT_EQ(RegistrosDiario(conn()).completar(linha(guardado)), Completado::Fiscal);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Parcela WHERE dsLancamento = 'C1' AND vlAmortizado = 40"), 1) << "written off twice";
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Parcela WHERE dsLancamento = 'C2' AND vlAmortizado = 60 AND dtPagamento IS NULL"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM IteRecibo"), 1);
}

QUELVAR_BOTH_DATABASES(ComplementoRecuperado);

}  // namespace
