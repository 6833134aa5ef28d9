/*
 * Turns one plain entry into the box texts of each page of a pre-printed note and previews the
 * pages in turn. paginasNotaPapel fills a template page with the header, copies it for each group
 * of twenty products, writes one numbered row per product and puts the totals on the last copy.
 * Texts are keyed by box name, so a key that is not set leaves the form's own text in place, while
 * an empty string replaces it. Bad input raises while the pages are being built, before
 * ImprimeNotaVinteItens hands anything to the preview.
 */
#include "emission/reports/NotaPapel.h"

#include <stdexcept>

#include "emission/receipts/FormatacaoRecibo.h"
#include "platform/core/NumeroBr.h"

namespace {

// Row boxes are named with a suffix from 1 to this number, so it has to agree with the boxes that
// relatorioNotaPapel lays out.
constexpr int kLinhasPorPagina = 20;
constexpr int kDuplicatas = 8;

QString dinheiro(double v) { return formatarMascara(QStringLiteral("0.00"), v); }

// The exit mark prints unless the first item's CFOP is an entry (1, 2 or 3).
bool ehEntrada(const EntradaNotaPapel& e) {
  // The first item counts even when it is a service, since the whole item list is read here and
  // not the products alone. front() needs a non-empty list, which paginasNotaPapel checks before
  // it calls cabecalho. A CFOP of 1102 answers true, 5102 false.
  const QString cfop = e.itens.front().cfop.trimmed();
  if (cfop.isEmpty() || !cfop.front().isDigit())
    throw std::runtime_error(
        QStringLiteral("O CFOP do primeiro item da nota (\"%1\") não começa por um dígito.").arg(e.itens.front().cfop).toStdString());
  const QChar d = cfop.front();
  return d == QLatin1Char('1') || d == QLatin1Char('2') || d == QLatin1Char('3');
}

// Written once, kept on every page.
void cabecalho(const EntradaNotaPapel& e, PaginaNotaPapel& p) {
  auto& t = p.textos;
  t[QStringLiteral("QRLN_nota")] = e.numeroDaNota;
  // Without the financial entry, note 123 shows as *123 in this second number box.
  t[QStringLiteral("QRLN_nota1")] = e.gerarFinanceiro ? e.numeroDaNota : QLatin1Char('*') + e.numeroDaNota;
  // Only the mark that does not apply is blanked; the other stays out of the map and keeps its
  // design text. An entry such as 1102 clears QrlXs.
  t[ehEntrada(e) ? QStringLiteral("QrlXs") : QStringLiteral("QrlXe")] = QString();
  t[QStringLiteral("QrlCodigo")] = e.codigo;
  t[QStringLiteral("QrlDestRemt")] = e.nome;
  t[QStringLiteral("QrlEndereco")] = e.logradouro + QLatin1Char(' ') + e.numero;
  t[QStringLiteral("QrlBairro")] = e.bairro;
  t[QStringLiteral("QRLCep")] = e.cep;
  t[QStringLiteral("QRLCidade")] = e.municipio;
  t[QStringLiteral("QRLUf")] = e.uf;
  t[QStringLiteral("QRLfONE")] = e.fone;
  t[QStringLiteral("QRLInscricao")] = e.ie;
  // ISENTO replaces an empty registration only for a recipient with a CNPJ; one with a CPF keeps
  // the box blank.
  if (!e.cnpj.isEmpty()) {
    t[QStringLiteral("QrlCGC")] = e.cnpj;
    if (e.ie.isEmpty()) t[QStringLiteral("QRLInscricao")] = QStringLiteral("ISENTO");
  } else {
    t[QStringLiteral("QrlCGC")] = e.cpf;
  }
  t[QStringLiteral("QrlEmissao")] = e.emissao.toString(QStringLiteral("dd/MM/yyyy"));
  t[QStringLiteral("QrlDtSaida")] = e.comDataSaida ? e.saida.toString(QStringLiteral("dd/MM/yyyy")) : QString();
  t[QStringLiteral("QrlNatureza")] = e.natureza;
  // With key A the QrlCFOP box carries the issuer's CNPJ. The box is hidden by design, so setting
  // its text is not enough and its name must also go into mostrar.
  if (e.chave == EntradaNotaPapel::Chave::A) {
    t[QStringLiteral("QrlCFOP")] = e.cnpjEmitente;
    p.mostrar << QStringLiteral("QrlCFOP");
  }
  // Entries past the eighth are not printed; with fewer, the remaining boxes get no key and keep
  // their design text.
  const int n = std::min<int>(kDuplicatas, static_cast<int>(e.duplicatas.size()));
  for (int i = 0; i < n; ++i) {
    const DuplicataNotaPapel& d = e.duplicatas[static_cast<size_t>(i)];
    const QString k = QString::number(i + 1);
    t[QStringLiteral("QRLN_Fatura") + k] = d.numero;
    t[QStringLiteral("QRLVenc_") + k] = d.vencimento.toString(QStringLiteral("dd/MM/yyyy"));
    t[QStringLiteral("QRLValor_") + k] = dinheiro(d.valor);
  }
}

void linha(const EntradaNotaPapel& e, const ItemNotaPapel& i, int r, PaginaNotaPapel& p) {
  auto& t = p.textos;
  const QString k = QString::number(r);
  t[QStringLiteral("QRLCdProd_") + k] = i.codigo;
  t[QStringLiteral("QRLnmProd_") + k] = i.descricao;
  // The tax column holds the CST alone without a customer key, and CFOP plus CST with A or B: 060
  // against 5102 060.
  t[QStringLiteral("QRLdsTrib_") + k] = e.chave == EntradaNotaPapel::Chave::Nenhuma ? i.cst : i.cfop + QLatin1Char(' ') + i.cst;
  t[QStringLiteral("QRLdsUnd_") + k] = i.unidade;
  t[QStringLiteral("QRLnrQtd_") + k] = FormatarCasasDecimais(e.casasQtd, i.quantidade);
  t[QStringLiteral("QRLvlValUnt_") + k] = FormatarCasasDecimais(e.casasPreco, i.precoUnitario);
  t[QStringLiteral("QRLvlValor_") + k] = FormatarCasasDecimais(e.casasPreco, i.precoTotal.toDouble());
  t[QStringLiteral("QRLIcms_") + k] = dinheiro(i.aliquotaICMS) + QLatin1Char('%');
}

// A blank box counts as zero; other text that does not parse raises, with caixa naming the box in
// the message.
Currency numeroDaCaixa(const QString& texto, const char* caixa) {
  if (texto.trimmed().isEmpty()) return Currency();
  const std::optional<Currency> v = Currency::fromString(texto);
  if (!v) throw std::runtime_error(QStringLiteral("O valor de %1 (\"%2\") não é um número.").arg(QLatin1String(caixa), texto).toStdString());
  return *v;
}

// The sign of the discount box picks the text: positive prints as a percentage, zero or blank
// gives a single space, negative becomes a surcharge in money. The surcharge comes from the boxes
// and not from the percentage: a total of 105 over a subtotal of 100 prints 5. Total and subtotal
// are parsed only in that last case.
QString textoDesconto(const EntradaNotaPapel& e) {
  const Currency d = numeroDaCaixa(e.desconto, "desconto");
  if (d > Currency()) return QStringLiteral("Desconto de: ") + dinheiro(d.toDouble()) + QLatin1Char('%');
  if (d == Currency()) return QStringLiteral(" ");
  const Currency acrescimo = numeroDaCaixa(e.total, "total da nota") - numeroDaCaixa(e.subTotal, "subtotal");
  return QStringLiteral("Acréscimo de R$ ") + dinheiro(acrescimo.toDouble());
}

// Only before the last page's preview.
void totais(const EntradaNotaPapel& e, const QString& desconto, PaginaNotaPapel& p) {
  auto& t = p.textos;
  t[QStringLiteral("QrlLei1")] =
      e.primeiroCupom.isEmpty() ? QString() : QStringLiteral("Impostos pagos no (s) cupom (s) fiscal (s) de nr. ") + e.primeiroCupom;
  t[QStringLiteral("QRLBaseCalc")] = e.comprasNet ? QStringLiteral("0,00") : e.baseICMS;
  t[QStringLiteral("QRLTotalIcms")] = e.comprasNet ? QStringLiteral("0,00") : e.valorICMS;
  t[QStringLiteral("QRLTotal")] = e.subTotal;
  t[QStringLiteral("QrlValorFrete")] = e.frete;
  t[QStringLiteral("QRLTotalNota")] = e.total;
  t[QStringLiteral("QrlDespesasAcessorias")] = e.outrasDespesas;
  t[QStringLiteral("QrlValorSeguro")] = e.seguro;
  if (e.fretePorConta) t[QStringLiteral("QRLFrete")] = *e.fretePorConta;
  const TransportadorNotaPapel& tr = e.transportador;
  t[QStringLiteral("QRLRazaoTransp")] = tr.nome;
  t[QStringLiteral("QRLPlaca")] = tr.placa;
  t[QStringLiteral("QRLUfTransp")] = tr.ufPlaca;
  t[QStringLiteral("QRLCgcTransp")] = tr.cpfCnpj;
  t[QStringLiteral("QRLEndTransp")] = tr.endereco;
  t[QStringLiteral("QRLCidadeTransp")] = tr.cidade;
  t[QStringLiteral("QRLUfTranspcid")] = tr.uf;
  t[QStringLiteral("QRLIeTransp")] = tr.ie;
  t[QStringLiteral("QRLEspecie")] = e.especie;
  t[QStringLiteral("QRLMarca")] = e.marca;
  t[QStringLiteral("QRLPesoBruto")] = e.pesoBruto;
  t[QStringLiteral("QRLPesoLiquido")] = e.pesoLiquido;
  t[QStringLiteral("QRLNumItens")] = e.numeracaoVolumes;
  t[QStringLiteral("QRLQuantidade")] = e.quantidadeVolumes;
  t[QStringLiteral("qRLoBS1")] = e.observacoes.join(u'\n');
  t[QStringLiteral("QrlDesconto")] = desconto;
  if (e.chave == EntradaNotaPapel::Chave::A) {
    // The box receives 1.5% of totalNF, so a note of 200 gives 3.
    t[QStringLiteral("QrlBaseCalcISS")] = dinheiro((e.totalNF * 0.015).toDouble());
    p.mostrar << QStringLiteral("QrlBaseCalcISS");
  }
  if (e.chave == EntradaNotaPapel::Chave::Nenhuma) t[QStringLiteral("RLLabel11")] = QString();
}

}  // namespace

std::vector<PaginaNotaPapel> paginasNotaPapel(const EntradaNotaPapel& e) {
  if (e.itens.empty()) throw std::runtime_error("A nota não tem itens para imprimir.");
  // The template must be complete before the loop below, because each page starts as a copy of it
  // and a later change would not reach pages already pushed.
  PaginaNotaPapel topo;
  cabecalho(e, topo);
  // Checked before the first page, so that a bad box never leaves the note half printed.
  const QString desconto = textoDesconto(e);
  std::vector<const ItemNotaPapel*> produtos;
  for (const ItemNotaPapel& i : e.itens)
    if (i.produto) produtos.push_back(&i);
  // Key B puts the first product's CFOP, passing over services, into the same box that key A uses
  // for the CNPJ.
  if (e.chave == EntradaNotaPapel::Chave::B && !produtos.empty()) {
    topo.textos[QStringLiteral("QrlCFOP")] = produtos.front()->cfop;
    topo.mostrar << QStringLiteral("QrlCFOP");
  }
  // Every product gets its row: past the form's nine pages the note goes on over more pages.
  std::vector<PaginaNotaPapel> paginas;
  for (size_t n = 0; n < produtos.size(); ++n) {
    // Index 0 opens the first page, which makes back() valid on the next line. With 45 products,
    // pages open at 0, 20 and 40, and index 20 becomes row 1 of the second page.
    if (n % kLinhasPorPagina == 0) paginas.push_back(topo);
    linha(e, *produtos[n], static_cast<int>(n % kLinhasPorPagina) + 1, paginas.back());
  }
  // A note with services only passes the header checks yet yields no page, so there is nowhere to
  // write totals.
  if (!paginas.empty()) totais(e, desconto, paginas.back());
  return paginas;
}

void ImprimeNotaVinteItens(const EntradaNotaPapel& e,
                           const std::function<void(const std::vector<relatorio::Pagina>&, const QString&)>& mostrar) {
  const std::vector<PaginaNotaPapel> paginas = paginasNotaPapel(e);
  for (const PaginaNotaPapel& p : paginas) {
    relatorio::Relatorio rel = relatorioNotaPapel(p);
    const std::vector<relatorio::Pagina> preparadas = rel.preparar();
    if (mostrar) mostrar(preparadas, rel.legendaVisualizacao);
  }
}
