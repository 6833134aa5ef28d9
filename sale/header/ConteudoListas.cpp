/*
 * Turns the sale held in memory into the texts and grid rows of the imported-lists view.
 * lerConteudoListas writes the header texts first, then hands the lists to preencherListas, which
 * sets the tab and the rows together, and last adds the delivery address. Without a recipient it
 * stops after the text on the data's origin, so the remaining fields keep their defaults.
 */
#include "sale/header/ConteudoListas.h"

#include <iterator>

#include "sale/header/TabelasCabecalho.h"
#include "sale/state/EstadoPrincipal.h"

namespace {

// The position is the stored payment code, so the order must not change and a new kind goes at the
// end: 0 is "À Vista", 14 is "Deposito em Banco".
const char* const kFormas[] = {"À Vista",        "A Prazo",           "Cartão a Vista",   "Cartão Parcelado",
                               "Cheque Pré",     "Entrada + a Prazo", "Entrada + Cartão", "Entrada + Cheque Pré",
                               "Garantia",       "Transito",          "Empenho",          "Depósito",
                               "Cheque a Vista", "Cartao Debito",     "Deposito em Banco"};

QString valor(Currency v) { return v.toString(2, false); }

QString tipoPorModelo(const QString& modelo) {
  if (modelo == QLatin1String("55")) return QStringLiteral("NF-e");
  if (modelo == QLatin1String("65")) return QStringLiteral("NFC-e");
  if (modelo == QLatin1String("2D")) return QStringLiteral("Cupom Fiscal");
  return QStringLiteral("Nota Manual");
}

// A list that was never created and one that is empty count the same, so the branches below may
// dereference the pointer they tested.
template <class T>
bool cheia(const std::unique_ptr<Lista<T>>& l) {
  return l && !l->empty();
}

// Only the first non-empty list is shown, in the view's order.
void preencherListas(const TListasVenda& l, ConteudoListas& c) {
  // This branch leaves `aba` alone because Prevendas is its default; the others must set theirs.
  if (cheia(l.listaDePrevendas)) {
    c.titulo = QStringLiteral("Consulta Pré-vendas selecionados");
    for (const auto& p : *l.listaDePrevendas)
      c.linhas << QStringList{p->_numero, valor(p->_valor), formaPagamentoListas(p->_formaDePagamento)};
  } else if (cheia(l.listaDePedidos)) {
    c.aba = ConteudoListas::Pedidos;
    for (const auto& p : *l.listaDePedidos) c.linhas << QStringList{p->_numero, valor(p->_valor)};
  } else if (cheia(l.listaDeCupons)) {
    c.aba = ConteudoListas::Cupons;
    for (const auto& p : *l.listaDeCupons) c.linhas << QStringList{p->_numero, valor(p->_valor)};
  } else if (cheia(l.listaDeDevCliente)) {
    c.aba = ConteudoListas::Devolucao;
    for (const auto& p : *l.listaDeDevCliente)
      c.linhas << QStringList{p->_numero, valor(Currency::fromDouble(p->_valor))};
  } else if (cheia(l.listaDeReferenciamento)) {
    c.aba = ConteudoListas::Referenciados;
    for (const auto& n : *l.listaDeReferenciamento)
      c.linhas << QStringList{tipoPorModelo(n->_modelo), n->_numero, n->_chaveAcesso};
  }
}

}  // namespace

QString formaPagamentoListas(int forma) {
  // Codes outside the table get a name instead of an out-of-bounds read: with 15 kinds, both -1
  // and 15 give "Não Identificado".
  if (forma < 0 || forma >= int(std::size(kFormas))) return QStringLiteral("Não Identificado");
  return QString::fromUtf8(kFormas[forma]);
}

ConteudoListas lerConteudoListas(const EstadoPrincipal& e, const OrigemConsultaListas& origem) {
  ConteudoListas c;
  c.tipoXML = origem.importadaDeXml ? QStringLiteral("Dados importados a partir de um Xml de distribuição")
                                    : QStringLiteral("Dados digitados");
  if (!e.dest) return c;
  const QString codigo = e.dest->_CODIGO.isEmpty() ? origem.codigoDestinatario : e.dest->_CODIGO;
  c.destinatario = codigo + QStringLiteral(" - ") + e.dest->_xNome;
  // The consumer note flag wins over the header's kind, and the nature is appended for an NF-e
  // alone.
  if (e.isNFC) c.tipoDocumento = QStringLiteral("NFC-e");
  else if (origem.tipoNota == TipoF8 || origem.tipoNota == TipoF11) c.tipoDocumento = QStringLiteral("NFS-e ");
  else c.tipoDocumento = QStringLiteral("NF-e ") + origem.natureza;
  c.flag = e.vEmpresa.toUpper();
  // The CSC is a secret: only its length shows.
  c.csc = origem.idTokenCSC + QStringLiteral(" | ") + QString(origem.tokenCSC.size(), QLatin1Char('*'));
  preencherListas(e.listas, c);
  if (const TEnderecoEntrega* d = e.enderecoEntrega.get())
    c.endereco = QStringLiteral("Endereco de entrega: %1, Numero %2, Bairro: %3, Cidade %4-%5")
                     .arg(d->_logradouro, d->_numero, d->_bairro, d->_cidade, d->_uf);
  return c;
}
