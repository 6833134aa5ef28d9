/*
 * Produces the order report used for a customer return, in two separate steps.
 * devolucaoNoRelatorio runs the queries and gathers ready-made texts, amounts and item rows in a
 * RelatorioPedido. relatorioPedido then turns that structure into a title, an item list and a
 * summary without touching the database. Title and summary get their texts when they are built,
 * while the item row is one band refilled for each record through a shared index. The total shown
 * comes from the sale's header amounts, not from adding up the rows.
 */
#include "emission/reports/RelatorioPedido.h"

#include "emission/reports/ElementosRelatorio.h"
#include "emission/reports/ReciboParcelas.h"
#include "emission/reports/RelatorioDuplicatas.h"
#include "platform/core/NumeroBr.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

using elementos::rotulo;
using elementos::traco;
using relatorio::Banda;
using relatorio::TipoBanda;

namespace {

QString duasCasas(double v) { return formatarMascara(QStringLiteral("0.00"), v); }

// One item column. The title band uses it for the heading and the item band for the cell, so
// position, width and alignment agree in both.
struct Coluna {
  const char *titulo, *nome;
  double x, largura;
  Qt::Alignment alinhamento;
};

// `nome` is the element name that the item callback fills; a column added here also needs its
// value there.
const Coluna kColunas[] = {
    {"Código", "cdProduto", 4, 60, Qt::AlignLeft},          {"Código Barras", "cdFabricante", 68, 100, Qt::AlignLeft},
    {"Referencia", "dsReferencia", 172, 74, Qt::AlignLeft}, {"Descrição", "nmProduto", 250, 250, Qt::AlignLeft},
    {"Und", "dsUnidade", 504, 30, Qt::AlignLeft},           {"Qtd", "nrQtd", 536, 56, Qt::AlignRight},
    {"Preço Unitário", "vlUnitario", 596, 70, Qt::AlignRight}, {"Total", "vlTotal", 670, 68, Qt::AlignRight},
};

Banda titulo(const RelatorioPedido& r, const QDateTime& impressao) {
  Banda b;
  b.nome = QStringLiteral("Titulo");
  b.tipo = TipoBanda::Titulo;
  b.altura = 196;
  b.add(rotulo(QStringLiteral("QRLblEmpresa"), 4, 2, 16, r.empresa, 480, Qt::AlignLeft, true));
  b.add(rotulo(QStringLiteral("QRLblPrograma"), 4, 24, 11, r.enderecoEmpresa, 480));
  b.add(rotulo(QStringLiteral("QRLblTitulo"), 4, 42, 16, r.titulo, 480, Qt::AlignLeft, true));
  b.add(rotulo(QStringLiteral("Data"), 540, 2, 10, impressao.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), 198, Qt::AlignRight));
  relatorio::Elemento pagina = rotulo(QStringLiteral("Pagina"), 540, 18, 10, QStringLiteral("Página: {pagina}"), 198, Qt::AlignRight);
  // Marks the element whose text carries the {pagina} placeholder.
  pagina.campoPagina = true;
  b.add(pagina);
  b.add(traco(QRectF(0, 64, 742, 0)));
  const std::pair<const char*, const QString*> cliente[] = {
      {"QrlCliente", &r.cliente}, {"QrlEndereco", &r.endereco}, {"QrlBairro", &r.bairro},
      {"QrlCep", &r.cep},         {"QrlTelefone", &r.telefone}, {"QrlCidade", &r.cidade}};
  b.add(rotulo(QString(), 4, 70, 11, QStringLiteral("Cliente.....:")));
  b.add(rotulo(QStringLiteral("QrlCliente"), 84, 70, 11, r.cliente, 400, Qt::AlignLeft, true));
  // Starts at 1 because the customer's name, entry 0, is placed above in bold with its own
  // caption. Odd entries go to the left column and even ones to the right, two per line: 1 and 2
  // at height 88, 3 and 4 at 104, 5 alone at 120. These texts bring their own captions.
  for (int i = 1; i < 6; ++i)
    b.add(rotulo(QString::fromLatin1(cliente[i].first), i % 2 ? 4 : 372, 88 + 16 * ((i - 1) / 2), 11, *cliente[i].second, 360));
  b.add(rotulo(QString(), 4, 136, 11, QStringLiteral("CPF/CGC..:")));
  b.add(rotulo(QStringLiteral("QrlCPF"), 84, 136, 11, r.cpf, 280));
  b.add(rotulo(QString(), 372, 136, 11, QStringLiteral("RG/Insc:")));
  b.add(rotulo(QStringLiteral("QrlRG"), 432, 136, 11, r.rg, 100));
  b.add(rotulo(QString(), 4, 152, 11, QStringLiteral("Complemento:")));
  b.add(rotulo(QStringLiteral("QrlComplemento"), 84, 152, 11, r.complemento, 448));
  b.add(rotulo(QStringLiteral("QrlReimpressao"), 540, 152, 11, QStringLiteral("Reimpressão"), 198));
  // The sale date is taken from the first item row, so without items only the caption is printed.
  b.add(rotulo(QStringLiteral("Emissao"), 540, 70, 11,
               QStringLiteral("Emissão: ") + (r.emissao.isValid() ? r.emissao.toString(QStringLiteral("dd/MM/yyyy")) : QString()), 198));
  b.add(rotulo(QString(), 540, 88, 11, QStringLiteral("Lançamento:")));
  b.add(rotulo(QStringLiteral("QrlnrOrcamento"), 616, 88, 11, r.numero, 122, Qt::AlignLeft, true));
  b.add(rotulo(QStringLiteral("QrlVendedor"), 540, 104, 11, r.vendedor, 198));
  b.add(traco(QRectF(0, 172, 742, 0)));
  for (const Coluna& c : kColunas) b.add(rotulo(QString(), c.x, 176, 11, QString::fromUtf8(c.titulo), c.largura, c.alinhamento, true));
  b.add(traco(QRectF(0, 194, 742, 0)));
  return b;
}

// Builds the list as an outer band that counts the records and a child band that prints one row.
// The outer band stores the record number in `atual`, and the child's callback reads it to pick
// the item.
Banda itens(const std::vector<ItemPedido>& lista) {
  Banda d;
  d.nome = QStringLiteral("Itens");
  d.tipo = TipoBanda::SubDetalhe;
  d.registros = [n = static_cast<int>(lista.size())] { return n; };
  // The callbacks outlive this call, so they share a copy of the list instead of referring to the
  // caller's.
  auto copia = std::make_shared<const std::vector<ItemPedido>>(lista);
  auto atual = std::make_shared<int>(0);
  d.aoRegistro = [atual](int i) { *atual = i; };
  Banda linha;
  linha.nome = QStringLiteral("Item");
  linha.tipo = TipoBanda::Detalhe;
  linha.altura = 16;
  for (const Coluna& c : kColunas) linha.add(rotulo(QString::fromLatin1(c.nome), c.x, 0, 11, QString(), c.largura, c.alinhamento));
  // Overwrites the text of every column, since the same band is reused and would otherwise keep
  // the previous item's values. The row total is worked out here: quantity 3 at 2.50 gives 7.50.
  linha.antesDeImprimir = [copia, atual](Banda& b, int) {
    const ItemPedido& i = copia->at(static_cast<size_t>(*atual));
    const std::pair<const char*, QString> v[] = {
        {"cdProduto", i.cdProduto}, {"cdFabricante", i.cdFabricante}, {"dsReferencia", i.dsReferencia},
        {"nmProduto", i.nmProduto}, {"dsUnidade", i.dsUnidade},       {"nrQtd", duasCasas(i.qtd)},
        {"vlUnitario", duasCasas(i.unitario.toDouble())},             {"vlTotal", duasCasas(i.qtd * i.unitario.toDouble())}};
    for (const auto& [nome, texto] : v) b.elemento(QString::fromLatin1(nome))->texto = texto;
    return true;
  };
  d.filhas.push_back(std::move(linha));
  return d;
}

Banda sumario(const RelatorioPedido& r) {
  Banda s;
  s.nome = QStringLiteral("Sumario");
  s.tipo = TipoBanda::Sumario;
  s.altura = 150;
  s.add(traco(QRectF(0, 2, 742, 0)));
  // Counts the rows, not the quantities: two rows of 5 units each show 2.
  s.add(rotulo(QStringLiteral("Listados"), 4, 8, 11, QStringLiteral("Listados: ") + QString::number(r.itens.size()), 200));
  s.add(rotulo(QString(), 540, 8, 11, QStringLiteral("Total R$:"), 0, Qt::AlignLeft, true));
  s.add(rotulo(QStringLiteral("QrlTotalG"), 610, 8, 11, totalRelatorioPedido(r), 128, Qt::AlignRight, true));
  s.add(rotulo(QString(), 4, 30, 11, QStringLiteral("Observação:")));
  s.add(elementos::memo(QStringLiteral("QrlObservacao"), 84, 30, 654, 16, r.observacao, 11));
  s.add(rotulo(QString(), 4, 78, 11, QStringLiteral("Ass. do Cliente:")));
  s.add(traco(QRectF(104, 92, 360, 0)));
  s.add(rotulo(QStringLiteral("dsMenPromocional"), 4, 104, 11, r.mensagemPromocional, 734, Qt::AlignHCenter));
  s.add(rotulo(QString(), 4, 124, 12, QStringLiteral("**  Documento sem valor fiscal  **"), 734, Qt::AlignHCenter, true));
  return s;
}

QString texto(db::Query& q, const char* coluna) { return q.text(QString::fromLatin1(coluna)); }

}  // namespace

QString totalRelatorioPedido(const RelatorioPedido& r) {
  // Without items the header amounts were never read and are still zero, so the caller's text is
  // shown instead.
  if (r.itens.empty()) return r.total;
  // A discount, when there is one, is what the total shows: the surcharge is then left out.
  if (!r.desconto.isZero()) return duasCasas((r.valor - r.desconto).toDouble());
  // With no discount, a value of 100 and a surcharge of 5 show 105; with no surcharge either, the
  // value stands as it is.
  return duasCasas((r.valor + r.acrescimo).toDouble());
}

// The bands hold their own copies of the texts and items, so `r` may go away before the report is
// prepared.
relatorio::Relatorio relatorioPedido(const RelatorioPedido& r, const QDateTime& impressao) {
  relatorio::Relatorio rel;
  rel.papelMm = QSizeF(210, 297);
  rel.margemEsquerda = rel.margemSuperior = rel.margemDireita = rel.margemInferior = 7;
  rel.titulo = r.titulo;
  rel.legendaVisualizacao = QStringLiteral("Relatório de Pedido");
  rel.add(titulo(r, impressao));
  rel.add(itens(r.itens));
  rel.add(sumario(r));
  return rel;
}

// Fills the report from a return already saved. Missing rows raise no error: the captions stay
// with nothing after them, and the seller falls back to a fixed text.
RelatorioPedido devolucaoNoRelatorio(db::Connection& c, const DevolucaoRelatorio& d) {
  const QString nl = c.dialect().noLock();
  RelatorioPedido r;
  r.titulo = QStringLiteral("**Devolução**");
  const EmpresaRecibo empresa = empresaDoRecibo(c);
  r.empresa = empresa.nome;
  r.enderecoEmpresa = empresa.endereco;
  r.mensagemPromocional = empresa.mensagemPromocional;
  db::Query cli(c, QStringLiteral("SELECT P.nmPessoa, E.dsUF, E.nmLogradouro, E.dsBairro, E.dsCidade, E.dsCEP FROM Pessoa P%1 "
                                  "INNER JOIN Endereco E%1 ON P.cdPessoa = E.cdPessoa WHERE P.cdPessoa = :cdPessoa")
                       .arg(nl));
  cli.bind(QStringLiteral("cdPessoa"), d.codigoCliente).exec();
  const bool temCliente = cli.next();
  // Reads the current row of `cli`, so it can be used only until cli.finish() below. Without a row
  // it gives an empty text and doesn't touch the query.
  const auto campo = [&](const char* coluna) { return temCliente ? texto(cli, coluna) : QString(); };
  r.endereco = QStringLiteral("Endereço: ") + campo("nmLogradouro");
  r.cep = QStringLiteral("Cep...: ") + campo("dsCEP");
  r.cidade = QStringLiteral("Cidade..: ") + campo("dsCidade");
  r.bairro = QStringLiteral("Bairro: ") + campo("dsBairro");
  cli.finish();
  db::Query tel(c, QStringLiteral("SELECT nmTelefone FROM Telefone%1 WHERE cdPessoa = :cdPessoa").arg(nl));
  tel.bind(QStringLiteral("cdPessoa"), d.codigoCliente).exec();
  // Only the first telephone returned is used, and the query sets no order among several.
  r.telefone = QStringLiteral("Telefone: ") + (tel.next() ? texto(tel, "nmTelefone") : QString());
  tel.finish();
  // Reads the items joined to their sale, whose status must be 'G'. cdIteLcto belongs in the
  // column list: it keeps two equal lines of the same product apart under DISTINCT, and it is the
  // column the rows are sorted by.
  db::Query it(c, QStringLiteral("SELECT DISTINCT P.nmProduto, P.dsUnidade, P.cdFabricante, P.dsReferencia, I.cdProduto, I.cdIteLcto, "
                                 "I.nrQtd, I.vlUnitario, L.cdPessoa, L.vlValor, L.vlDesconto, L.vlAcrescimo, L.dtEmissao, "
                                 "L.dt_Efefiva_e_s FROM Produto P%1, IteLcto I%1, Lancto L%1 WHERE L.dsStatus = 'G' "
                                 "AND L.dsLancamento = I.dsLancamento AND L.dsStatus = I.dsStatus AND L.cdPessoa = I.cdPessoa "
                                 "AND I.cdProduto = P.cdProduto AND L.dsLancamento = :dsLancamento AND L.cdPessoa = :cdPessoa "
                                 "ORDER BY I.cdIteLcto")
                      .arg(nl));
  it.bind(QStringLiteral("dsLancamento"), d.numeroVenda).bind(QStringLiteral("cdPessoa"), d.codigoCliente).exec();
  while (it.next()) {
    // The header amounts repeat on each joined row, so they are taken once. The test works only
    // because it stands before the push_back.
    if (r.itens.empty()) {
      r.valor = it.currency(QStringLiteral("vlValor"));
      r.desconto = it.currency(QStringLiteral("vlDesconto"));
      r.acrescimo = it.currency(QStringLiteral("vlAcrescimo"));
      r.emissao = it.date(QStringLiteral("dtEmissao"));
    }
    // Filled by position, in the order of ItemPedido's fields.
    r.itens.push_back({texto(it, "cdProduto"), texto(it, "cdFabricante"), texto(it, "dsReferencia"), texto(it, "nmProduto"),
                       texto(it, "dsUnidade"), it.real(QStringLiteral("nrQtd")), it.currency(QStringLiteral("vlUnitario"))});
  }
  it.finish();
  r.numero = d.numeroVenda;
  // The amount of the return itself. totalRelatorioPedido shows it only when no item was read;
  // otherwise the total comes from the sale's amounts.
  r.total = duasCasas(d.valor.toDouble());
  const QString data = d.data.toString(QStringLiteral("dd/MM/yyyy"));
  r.observacao = QStringLiteral("Dt Emissão: ") + data + QStringLiteral("  Dt Recebimento: ") + data;
  // The remark needs both the credit flag and a seller code above 0.
  if (d.gerouCredito && d.codigoVendedor > 0) r.observacao += QStringLiteral("  Gerou crédito para o cliente");
  r.vendedor = QStringLiteral("Vendedor: não Informado");
  // The default text set above stays when there is no seller code or when the code isn't found.
  // When found, code and name are joined, as in "Vendedor: 12-" followed by the name.
  if (d.codigoVendedor > 0) {
    db::Query v(c, QStringLiteral("SELECT nmPessoa FROM Pessoa%1 WHERE cdPessoa = :CODIGO").arg(nl));
    v.bind(QStringLiteral("CODIGO"), d.codigoVendedor).exec();
    if (v.next()) r.vendedor = QStringLiteral("Vendedor: ") + QString::number(d.codigoVendedor) + QLatin1Char('-') + texto(v, "nmPessoa");
  }
  // The name is the one the caller passed, not the one registered for the customer.
  r.cliente = d.nomeCliente;
  // Reuses the debtor look-up of the trade bills, which returns CPF and identity for an
  // individual, or CNPJ and state registration for a company, in the same two fields. For someone
  // not registered as a customer all three texts stay empty.
  const DevedorDuplicata documentos = devedorDuplicata(c, d.codigoCliente);
  r.cpf = documentos.cpf;
  r.rg = documentos.rg;
  r.complemento = documentos.complemento;
  return r;
}
