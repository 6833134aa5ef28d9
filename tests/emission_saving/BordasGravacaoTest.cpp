// The edge cases of the header row, the item and stock rows and the issued-XML and linked rows, one
// table each, on both databases. Each case is a new sale on the same database, saved in one or both
// phases, and read back by its own note number.
#include <functional>

#include "GravacaoTestSupport.h"

namespace {

using testgravacao::R;

class BordasGravacao : public testgravacao::BancoVenda {
 protected:
  void SetUp() override {
    BancoVenda::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    m_base = ctx;
  }
  // A new sale on the counter, with the fixture's settings.
  void novaVenda() {
    estado.listas.listaDeItensNF = std::make_unique<Lista<TItemNF>>();
    estado.listas.listaDePrevendas = std::make_unique<Lista<TPrevenda>>();
    estado.listas.listaDeReferenciamento.reset();
    estado.totaisNF = std::make_unique<TImpostosNF>();
    estado.numeroDaNota.clear();
    estado.emissao.statusLancto.clear();
    estado.emissao.notaDenegada = estado.emissao.nfceOffline = false;
    estado.emissao.xmlAutorizadoNF = "<nfeProc versao=\"4.00\"><NFe><infNFe Id=\"NFe1\"/></NFe><protNFe/></nfeProc>";
    estado.emissao.xmlNotaGerada.clear();
    estado.dataXmlRestaruado.clear();
    estado.cabecalho.transportador.codigo.clear();
    pagamento = PagamentoFixo();
    ctx = m_base;
    nfce();
  }
  bool salvar(bool fase2) {
    if (fase1().isEmpty()) return false;
    auto g = gravacao();
    return !fase2 || g.salvarNotaFiscal_Fase2("N");
  }
  // One column of the note's own row in a table keyed by dsLancamento.
  QVariant coluna(const QString& tabela, const QString& nome) {
    auto q = conn().query(QString("SELECT %1 FROM %2 WHERE dsLancamento = :n").arg(nome, tabela));
    q.bind("n", estado.numeroDaNota).exec();
    if (!q.next()) return QVariant(QStringLiteral("(sem linha)"));
    return q.isNull(nome) ? QVariant() : q.value(nome);
  }
  int linhas(const QString& tabela) {
    auto q = conn().query(QString("SELECT COUNT(*) FROM %1 WHERE dsLancamento = :n").arg(tabela));
    return q.bind("n", estado.numeroDaNota).scalar().toInt();
  }

  struct Caso {
    const char* nome;
    std::function<void()> preparar;
    std::function<void()> conferir;
    bool fase2 = false;
  };
  void executar(const std::vector<Caso>& casos) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nome);
      novaVenda();
      c.preparar();
      ASSERT_TRUE(salvar(c.fase2));
      c.conferir();
    }
  }

  ContextoGravacao m_base;
};

double real(const QVariant& v) { return v.toDouble(); }

// The sale header row.
TEST_P(BordasGravacao, CabecalhoDaVenda) {
  // An NF-e of 10,00 paid by one card of that agreement code and transaction type.
  const auto soCartao = [&](int convenio, const QString& transacao) {
    nfe();
    item(1, 1, 10);
    CartaoEmissao c;
    c.codigo = convenio;
    c.valor = R(10);
    c.tipoTransacao = transacao;
    pagamento.listaCartoes = {c};
  };
  executar({
      {"F7 Outras Saídas", [&] { nfe(natureza_nota::OutrasSaidas); item(1, 1, 10); },
       [&] {
         EXPECT_EQ(coluna("Lancto", "dsStatus").toString(), "H");
         EXPECT_EQ(coluna("Lancto", "cdTipo").toInt(), 7);
       }},
      {"NFC-e restaurada tem as datas do XML",
       [&] {
         item(1, 1, 10);
         estado.numeroDaNota = "050";
         estado.dataXmlRestaruado = "05/11/2026 10:30:00";
         ctx.classificacao.notaRestaurada = true;
       },
       [&] {
         EXPECT_EQ(estado.numeroDaNota, "050");
         EXPECT_EQ(coluna("Lancto", "dtEmissao").toString().left(10), "2026-11-05");
         EXPECT_EQ(coluna("Lancto", "Dt_Efefiva_E_S").toString().left(10), "2026-11-05");
       }},
      {"preços baixados: desconto oculto 10,00",
       [&] {
         nfe();
         item(1, 1, 100)._precoOriginal = 110;
         estado.totaisNF->_vAcrescimo = R(2);
         estado.totaisNF->_vTotalNF += R(2);
       },
       [&] {
         EXPECT_DOUBLE_EQ(real(coluna("Lancto", "vlDesconto")), 10.0);
         EXPECT_DOUBLE_EQ(real(coluna("Lancto", "vlValor")), 102.0 + 10.0 - 2.0);
       }},
      {"desconto da nota 5,00: nada oculto",
       [&] {
         nfe();
         item(1, 1, 100)._precoOriginal = 110;
         estado.totaisNF->_vDesconto = R(5);
         estado.totaisNF->_vTotalNF -= R(5);
       },
       [&] {
         EXPECT_DOUBLE_EQ(real(coluna("Lancto", "vlDesconto")), 5.0);
         EXPECT_DOUBLE_EQ(real(coluna("Lancto", "vlValor")), 100.0);
       }},
      {"frete 9 no balcão", [&] { ctx.indiceFrete = 1; item(1, 1, 10); },
       [&] { EXPECT_EQ(coluna("Lancto", "nrFrete").toInt(), 9); }},
      {"frete 9 sem modalidade", [&] { nfe(); ctx.indiceFrete = -1; item(1, 1, 10); },
       [&] { EXPECT_EQ(coluna("Lancto", "nrFrete").toInt(), 9); }},
      {"frete pela modalidade", [&] { nfe(); ctx.indiceFrete = 1; item(1, 1, 10); },
       [&] { EXPECT_EQ(coluna("Lancto", "nrFrete").toInt(), 1); }},
      {"só cartão, convênio 0", [&] { soCartao(0, ""); },
       [&] {
         EXPECT_TRUE(coluna("Lancto", "CDCONVENIO").isNull());
         EXPECT_TRUE(coluna("Lancto", "cdTipoCartao").isNull());
         EXPECT_EQ(coluna("Lancto", "IND_PGTO").toString(), "2");
       }},
      {"só cartão, convênio 40", [&] { soCartao(40, "11"); },
       [&] {
         EXPECT_EQ(coluna("Lancto", "CDCONVENIO").toInt(), 40);
         EXPECT_EQ(coluna("Lancto", "cdTipoCartao").toInt(), 3);
         EXPECT_EQ(coluna("Lancto", "IND_PGTO").toString(), "2");
       }},
  });
}

// The item rows, the stock and the batches.
TEST_P(BordasGravacao, ItensEstoqueELotes) {
  exec("INSERT INTO IteLote (nrLote, cdProduto, nrQtd) VALUES ('L2', 1, 5)");
  exec("INSERT INTO IteLcto (dsLancamento, cdPessoa, dsStatus, cdProduto, nrQtd, nrSaldoConsignado) "
       "VALUES ('900', 5, 'E', 1, 5, 5)");
  const int origem = conn().query("SELECT MAX(cdIteLcto) FROM IteLcto").scalar().toInt();
  double real0 = 0, contab0 = 0;
  const auto antes = [&] {
    real0 = qtd("nrQtdReal", 1);
    contab0 = qtd("nrQtdContab", 1);
  };
  const auto variou = [&](double real, double contab) {
    EXPECT_DOUBLE_EQ(qtd("nrQtdReal", 1) - real0, real);
    EXPECT_DOUBLE_EQ(qtd("nrQtdContab", 1) - contab0, contab);
  };
  executar({
      {"5102, tipo 2: as duas quantidades caem, em 3 casas", [&] { antes(); item(1, 1.9996, 10); },
       [&] {
         EXPECT_EQ(coluna("IteLcto", "fl_Estoque").toInt(), 2);
         EXPECT_NEAR(qtd("nrQtdReal", 1), real0 - 2, 1e-9);
         EXPECT_NEAR(qtd("nrQtdContab", 1), contab0 - 2, 1e-9);
       },
       true},
      {"devolução 1202, tipo 2: as duas sobem",
       [&] {
         antes();
         nfe(natureza_nota::DevolucaoCliente);
         ctx.classificacao.gerarFinanceiro = false;
         item(1, 2, 10, "1202");
       },
       [&] {
         EXPECT_EQ(coluna("IteLcto", "fl_Estoque").toInt(), 2);
         variou(2, 2);
       },
       true},
      {"devolução sem exclusão de itens: tipo 3",
       [&] {
         antes();
         nfe(natureza_nota::DevolucaoCliente);
         ctx.classificacao.gerarFinanceiro = false;
         ctx.exclusaoItemHabilitada = false;
         item(1, 2, 10, "1202");
       },
       [&] {
         EXPECT_EQ(coluna("IteLcto", "fl_Estoque").toInt(), 3);
         variou(0, 2);
       },
       true},
      {"tipo 3 não mexe em nrQtdReal", [&] { antes(); ctx.regraEstoqueContabilNFCe = true; item(1, 2, 10); },
       [&] {
         EXPECT_EQ(coluna("IteLcto", "fl_Estoque").toInt(), 3);
         variou(0, -2);
       },
       true},
      {"dois lotes, um sem alterar estoque",
       [&] {
         TItemNF& i = item(1, 3, 10);
         lote(i, "L1", 2, true);
         lote(i, "L2", 1, false);
       },
       [&] {
         EXPECT_DOUBLE_EQ(conn().query("SELECT nrQtd FROM IteLote WHERE nrLote = 'L1'").scalar().toDouble(), 6);
         EXPECT_DOUBLE_EQ(conn().query("SELECT nrQtd FROM IteLote WHERE nrLote = 'L2'").scalar().toDouble(), 5);
         EXPECT_EQ(coluna("IteLcto", "nrLote").toString(), "L1");
       },
       true},
      {"retorno de consignação 1918",
       [&] {
         nfe(natureza_nota::Entrada);
         ctx.regraConsignacao = true;
         TItemNF& i = item(1, 2, 10, "1918");
         auto mae = std::make_unique<TNotaMaeConsignacao>();
         mae->_numeroNota = "900";
         mae->_quantidade = 2;
         mae->_chaveItemTabelaItelcto = origem;
         i._listaNotasConsignadas.push_back(std::move(mae));
       },
       [&] {
         EXPECT_EQ(coluna("IteLcto", "dsNotaConsignado").toString(), "900");
         auto q = conn().query("SELECT nrSaldoConsignado FROM IteLcto WHERE cdIteLcto = :c");
         EXPECT_DOUBLE_EQ(q.bind("c", origem).scalar().toDouble(), 3);
       },
       true},
      {"Simples, CSOSN 500, vendido de pré-venda: custo 64,00",
       [&] {
         ctx.vTipoEmpresa = "S";
         ctx.impostosFederais = 4;
         ctx.custoFixoVariavel = 10;
         TItemNF& i = item(1, 2, 100);
         i._CST_ICMS = "0500";
         i._nrCustoAquisicao = 50;
         auto pv = std::make_unique<TPrevenda>();
         pv->_numero = "77";
         estado.listas.listaDePrevendas->push_back(std::move(pv));
       },
       [&] {
         EXPECT_DOUBLE_EQ(estado.listas.listaDeItensNF->front()->_nrCustoVenda, 64.0);
         EXPECT_DOUBLE_EQ(real(coluna("IteLcto", "nrCustoVenda")), 128.0);  // times the quantity
       },
       true},
  });
}

// The issued-XML row, the referenced document and the carrier row.
TEST_P(BordasGravacao, XmlReferenciaETransportadora) {
  executar({
      {"loja sem documentos eletrônicos", [&] { ctx.vTipoNF = "0"; item(1, 1, 10); },
       [&] { EXPECT_EQ(linhas("xml_emitidos"), 0); }, true},
      {"NFC-e off-line",
       [&] {
         item(1, 1, 10);
         estado.emissao.nfceOffline = ctx.identificacao.nfceOffline = true;
         estado.emissao.xmlAutorizadoNF.clear();
         estado.emissao.xmlNotaGerada = "<NFe><infNFe Id=\"NFe2\"/><Signature/></NFe>";
       },
       [&] {
         EXPECT_TRUE(coluna("xml_emitidos", "nrProtocolo").isNull());
         EXPECT_EQ(coluna("xml_emitidos", "arquivo").toString(), estado.emissao.xmlNotaGerada);
         EXPECT_EQ(coluna("xml_emitidos", "tpEmissao").toInt(), 9);
       },
       true},
      {"XML autorizado sem infNFe sob NFe",
       [&] {
         item(1, 1, 10);
         estado.emissao.xmlAutorizadoNF = "<nfeProc><NFe><outro/></NFe><infNFe/></nfeProc>";
       },
       [&] { EXPECT_EQ(coluna("xml_emitidos", "arquivo").toString(), ""); }, true},
      {"nota de serviço guarda o XML sem o teste",
       [&] {
         nfe(natureza_nota::Servicos);
         ctx.classificacao.tipo = tipo_nota::Servico;
         ctx.identificacao.notaIsServico = true;
         item(1, 1, 10)._isProduto = false;
         estado.emissao.xmlAutorizadoNF = "<CompNfse><Nfse/></CompNfse>";
       },
       [&] {
         EXPECT_EQ(coluna("xml_emitidos", "dsModelo").toString(), "S");
         EXPECT_EQ(coluna("xml_emitidos", "arquivo").toString(), "<CompNfse><Nfse/></CompNfse>");
       },
       true},
      {"dois documentos referenciados: uma linha, do primeiro",
       [&] {
         nfe();
         item(1, 1, 10);
         referencia("123");
         referencia("456");
       },
       [&] {
         EXPECT_EQ(contar("SELECT COUNT(*) FROM Doc_Referenciado WHERE Num_Doc IN ('123', '456')"), 1);
         EXPECT_EQ(contar("SELECT COUNT(*) FROM Doc_Referenciado WHERE Num_Doc = '123'"), 1);
       },
       true},
      {"transportadora sem código", [&] { nfe(); item(1, 1, 10); estado.cabecalho.transportador.codigo = "TRANSP | "; },
       [&] { EXPECT_EQ(linhas("ITETRANSPORTADORA"), 0); }, true},
      {"transportadora de código 0", [&] { nfe(); item(1, 1, 10); estado.cabecalho.transportador.codigo = "TRANSP | 0"; },
       [&] { EXPECT_EQ(linhas("ITETRANSPORTADORA"), 0); }, true},
      {"transportadora 9 com três volumes",
       [&] {
         nfe();
         item(1, 1, 10);
         estado.cabecalho.transportador.codigo = "TRANSP | 9";
         ctx.quantidadeVolumes = 3;
       },
       [&] {
         EXPECT_EQ(coluna("ITETRANSPORTADORA", "CDCODIGO").toInt(), 9);
         EXPECT_EQ(coluna("ITETRANSPORTADORA", "QTD_VOL").toInt(), 3);
       },
       true},
  });
}

// The further card launches, the cheque rows and the pre-sale's table.
TEST_P(BordasGravacao, DemaisCartoesChequesEMesa) {
  // An NF-e of 40,00 paid by cards of administrators 40, 41 ... of two instalments each, and store
  // credit when asked.
  const auto cartoes = [&](int quantos, bool crediario) {
    nfe();
    item(1, 1, 40);
    for (int i = 0; i < quantos; ++i) {
      CartaoEmissao c;
      c.codigo = 40 + i;
      c.numeroParcelas = 2;
      for (int k = 1; k <= 2; ++k) {
        c.parcelas.append(ParcelaEmissao{R(2.5), R(0), QDateTime(QDate(2027, k, 10), QTime(0, 0)), QString()});
        c.valor += R(2.5);
      }
      pagamento.listaCartoes.append(c);
    }
    if (crediario) pagamento.crediario = {R(20)};
  };
  // The card launches of the note: "launch/person: documents" of each, in launch order.
  const auto lancamentos = [&] {
    QStringList r;
    auto q = conn().query("SELECT L.dsLancamento, L.cdPessoa, P.dsDocumento FROM Lancto L JOIN Parcela P ON "
                          "P.dsLancamento = L.dsLancamento AND P.cdPessoa = L.cdPessoa AND P.dsStatus = 'B' "
                          "WHERE L.dsStatus = 'B' AND L.dsLancamento LIKE :n ORDER BY L.cdPessoa, P.nrParcelas");
    q.bind("n", "%" + estado.numeroDaNota).exec();
    while (q.next()) r << q.text("dsLancamento") + "/" + q.text("cdPessoa") + ": " + q.text("dsDocumento");
    return r;
  };
  exec("INSERT INTO mesa (cdMesa, emuso) VALUES ('12', 1)");
  exec("INSERT INTO Orcamento (nrOrcamento, cdCliente, dsImpresso, cdMesa) VALUES ('78', 5, 'N', '12')");
  exec("INSERT INTO Orcamento (nrOrcamento, cdCliente, dsImpresso, cdMesa) VALUES ('79', 5, 'N', '12')");
  exec("INSERT INTO Comanda (nrComanda, nrOrcamento, finalizada) VALUES (1, '79', 0)");
  executar({
      {"dois cartões sem crediário: o segundo é lançamento do cliente",
       [&] { cartoes(2, false); },
       [&] {
         // Documents longer than 6 lose their first character.
         EXPECT_EQ(lancamentos(), (QStringList{"0000001/5: 00001-1/2", "0000001/5: 00001-2/2"}));
       },
       true},
      {"um cartão com crediário: lançamento do cliente",
       [&] { cartoes(1, true); },
       [&] {
         // Documents longer than 6 lose their last character.
         EXPECT_EQ(lancamentos(), (QStringList{"0000002/5: 000002-1/", "0000002/5: 000002-2/"}));
       },
       true},
      {"quatro cartões com crediário",
       [&] { cartoes(4, true); },
       [&] {
         EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto WHERE dsStatus = 'B' AND dsLancamento = '0000003' AND cdPessoa IN (5, 41, 42)"), 3);
         EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto WHERE dsStatus = 'B' AND dsLancamento = '00000003' AND cdPessoa = 43"), 1);
         EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto WHERE dsStatus = 'B' AND dsLancamento LIKE '%0000003'"), 4);
       },
       true},
      {"cheque sem lista",
       [&] {
         item(1, 1, 10);
         pagamento.cheque = R(10);
       },
       [&] { EXPECT_EQ(contar("SELECT COUNT(*) FROM Cheque"), 0); }, true},
      {"pré-venda da mesa 12 com outra comanda aberta",
       [&] {
         item(1, 1, 10);
         auto pv = std::make_unique<TPrevenda>();
         pv->_numero = "78";
         pv->_cdMesa = "12";
         estado.listas.listaDePrevendas->push_back(std::move(pv));
       },
       [&] {
         EXPECT_EQ(contar("SELECT emuso FROM mesa WHERE cdMesa = '12'"), 1);
         EXPECT_EQ(conn().query("SELECT dsImpresso FROM Orcamento WHERE nrOrcamento = '78'").scalar().toString(), "S");
       },
       true},
  });
}

QUELVAR_BOTH_DATABASES(BordasGravacao);

}  // namespace
