#pragma once
// A sale on a migrated database of each kind, ready for the two phases of the save: a customer,
// two products with stock and a batch, a pre-sale, and the emission context of an NF-e or NFC-e.
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "domain_schema/EsquemaTestSupport.h"
#include "emission/saving/DiarioEmissao.h"
#include "emission/saving/GravacaoNota.h"
#include "emission/saving/VendaGravada.h"
#include "emission_rules/PagamentoFixo.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "sale/state/EstadoPrincipal.h"

namespace testgravacao {

inline Currency R(double v) { return Currency::fromDouble(v); }

// Every row of each table ({name, "column, column"}), sorted, one line "Table|value|value" each: a null reads
// "∅"; `valor` may render a column its own way (an empty text: as it stands).
template <size_t N>
QStringList linhasDasTabelas(db::Connection& c, const char* const (&tabelas)[N][2],
                             const std::function<QString(const QString& coluna, const db::Query& q)>& valor = {}) {
  QStringList r;
  for (const auto& t : tabelas) {
    const QStringList colunas = QString::fromLatin1(t[1]).split(QStringLiteral(", "));
    auto q = c.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(QString::fromLatin1(t[1]), QString::fromLatin1(t[0])));
    q.exec();
    while (q.next()) {
      QStringList v{QString::fromLatin1(t[0])};
      for (const QString& coluna : colunas) {
        const QString proprio = valor ? valor(coluna, q) : QString();
        v << (!proprio.isEmpty() ? proprio : q.isNull(coluna) ? QStringLiteral("∅") : q.text(coluna));
      }
      r << v.join(QLatin1Char('|'));
    }
  }
  return r;
}

class BancoVenda : public testdominio::BancoMigrado {
 protected:
  QDate diaDoServidor() {
    return QDate::fromString(conn().query("SELECT " + conn().dialect().today()).scalar().toString().left(10), Qt::ISODate);
  }
  void SetUp() override {
    BancoMigrado::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    exec("INSERT INTO Pessoa (cdPessoa, nmPessoa, Ser, dsAtivo) VALUES (5, 'CLIENTE', 'C', 'N')");
    exec("INSERT INTO Cliente (cdPessoa, nrLimiteCredito) VALUES (5, 1000)");
    exec("INSERT INTO Grupo (cdGrupo, nmGrupo, vlComissao) VALUES (1, 'GERAL', 2)");
    exec("INSERT INTO Produto (cdProduto, nmProduto, nrQtdReal, nrQtdContab, cdGrupo) VALUES (1, 'A', 10, 10, 1)");
    exec("INSERT INTO Produto (cdProduto, nmProduto, nrQtdReal, nrQtdContab, cdGrupo) VALUES (2, 'B', 10, 10, 1)");
    exec("INSERT INTO IteLote (nrLote, cdProduto, nrQtd) VALUES ('L1', 1, 8)");
    exec("INSERT INTO Orcamento (nrOrcamento, cdCliente, dsImpresso) VALUES ('77', 5, 'N')");
    exec("UPDATE configuracao SET dsDiasAtrazo = 10");
    estado.dest = std::make_unique<TDestinatario2G>();
    estado.dest->_CODIGO = "5";
    estado.dest->_UF = "SE";
    estado.dest->_xNome = "CLIENTE";
    estado.dest->_codigoVendedor = "2";
    estado.totaisNF = std::make_unique<TImpostosNF>();
    estado.listas.listaDeItensNF = std::make_unique<Lista<TItemNF>>();
    estado.listas.listaDePrevendas = std::make_unique<Lista<TPrevenda>>();
    // The server's day, as the login takes it: the files of the note and its save agree on the month.
    estado.emissao.dataServidorTexto = diaDoServidor().toString("dd/MM/yyyy");
    estado.emissao.protocoloNF = "135260000000001";
    estado.emissao.chaveAcessoNF = QString(44, QLatin1Char('1'));
    estado.emissao.xmlAutorizadoNF = "<nfeProc versao=\"4.00\"><NFe><infNFe Id=\"NFe1\"/></NFe><protNFe/></nfeProc>";
    ctx.estado = &estado;
    ctx.pagamento = &pagamento;
    ctx.classificacao.pagamento = &pagamento;
    ctx.codigoUsuarioLogado = "3";
    ctx.vTurno = "1";
    ctx.numeroDoCaixaECF = "1";
    ctx.pastaPrograma = pasta.path();
    ctx.provedorNFSe = "NENHUM";
    nfce();
  }
  void nfce() {
    ctx.classificacao.isNFC = true;
    ctx.classificacao.janelaDestinatario = false;
    ctx.identificacao.isNFC = true;
    estado.isNFC = true;
  }
  // An NF-e of kind F7, nature "Nota de Venda", with receivables.
  void nfe(int natureza = 0) {
    ctx.classificacao.isNFC = false;
    ctx.classificacao.janelaDestinatario = true;
    ctx.classificacao.tipo = 2;
    ctx.classificacao.natureza = natureza;
    ctx.classificacao.gerarFinanceiro = true;
    ctx.identificacao.isNFC = false;
    estado.isNFC = false;
    estado.cabecalho.emissao = estado.cabecalho.saida = QDate(2026, 12, 17);
  }
  TItemNF& item(int codigo, double qtd, double preco, const QString& cfop = "5102") {
    auto i = std::make_unique<TItemNF>();
    i->_numeroItem = static_cast<int>(estado.listas.listaDeItensNF->size()) + 1;
    i->_codigo = QString::number(codigo);
    i->_descricao = "PRODUTO " + QString::number(codigo);
    i->_isProduto = true;
    i->_alterarEstoque = true;
    i->_CFOP = cfop;
    i->_quantidade = qtd;
    i->_precoUnitario = i->_precoReal = preco;
    i->_precoTotal = R(qtd * preco);
    i->_codigoGrupo = 1;
    estado.totaisNF->_vTotalProdutos += i->_precoTotal;
    estado.totaisNF->_vTotalNF += i->_precoTotal;
    estado.listas.listaDeItensNF->push_back(std::move(i));
    return *estado.listas.listaDeItensNF->back();
  }
  void lote(TItemNF& i, const QString& numero, double qtd, bool altera) {
    auto l = std::make_unique<TLoteValidade>();
    l->_nLote = numero;
    l->_qLote = qtd;
    l->_flAlterarEstoque = altera;
    i._listaDeLoteValidade.push_back(std::move(l));
  }
  // A referenced NF-e of the reference window, with or without customer credit.
  void referencia(const QString& numero, bool credito = false) {
    if (!estado.listas.listaDeReferenciamento) estado.listas.listaDeReferenciamento = std::make_unique<Lista<TNotaReferenciada>>();
    auto r = std::make_unique<TNotaReferenciada>();
    r->_numero = numero;
    r->_modelo = "55";
    r->_serie = "1";
    r->_emissao = "01/12/2026";
    r->_gerarCredito = credito;
    estado.listas.listaDeReferenciamento->push_back(std::move(r));
  }
  GravacaoNota gravacao() { return GravacaoNota(conn(), ctx); }
  QString fase1() { return gravacao().salvarNotaFiscal_Fase1("N"); }
  double qtd(const char* coluna, int produto) {
    return conn().query(QString("SELECT %1 FROM Produto WHERE cdProduto = %2").arg(coluna).arg(produto)).scalar().toDouble();
  }

  ui::testing::ScriptedMessageService semMensagens;  // any box a test does not expect fails it
  QTemporaryDir pasta;
  EstadoPrincipal estado;
  PagamentoFixo pagamento;
  ContextoGravacao ctx;
};

// A sale of one item of product 1 for 100, numbered 001.
class VendaDeCem : public BancoVenda {
 protected:
  void SetUp() override {
    BancoVenda::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    item(1, 1, 100);
    estado.numeroDaNota = "001";
  }
  // The journal row of its NFC-e as the authority accepted it, with nothing of phase 2 kept yet.
  LinhaDiario linhaDoDiario(EstadoDiario estadoDiario = EstadoDiario::Autorizado) {
    const VendaGravada v(ctx);
    LinhaDiario l;
    l.modelo = QStringLiteral("65");
    l.serie = QStringLiteral("1");
    l.numero = estado.numeroDaNota;
    l.cdPessoa = v.codigoPessoa();
    l.status = v.status();
    l.estado = estadoDiario;
    l.chave = QString(44, QLatin1Char('1'));
    l.protocolo = QStringLiteral("135260000000001");
    l.xmlAssinado = QStringLiteral("<NFe><infNFe><det nItem=\"1\"><prod><cProd>1</cProd><CFOP>5102</CFOP><qCom>1.0000</qCom>"
                                   "<vUnCom>100.0000000000</vUnCom></prod></det></infNFe></NFe>");
    return l;
  }
};

}  // namespace testgravacao
