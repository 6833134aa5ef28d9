/*
 * Answers the writers' questions about the sale from two sources held by reference: the saving
 * context with its classification, and the mutable main state. Nearly everything is computed anew
 * on each call, so answers follow changes in the state; the status letter is the exception, being
 * stored there once found.
 */
#include "emission/saving/VendaGravada.h"

#include "domain/model/Destinatario2G.h"
#include "domain/model/ImpostosNF.h"
#include "platform/db/DbError.h"

int VendaGravada::codigoPessoa() const { return m_e.dest ? m_e.dest->_CODIGO.toInt() : 0; }

QString VendaGravada::codigoVendedor() const { return m_e.dest ? m_e.dest->_codigoVendedor : QString(); }

QString VendaGravada::status() const {
  // Writes to the shared state although the method is const: after the first call, a change in the
  // classification no longer alters the letter.
  if (m_e.emissao.statusLancto.isEmpty()) m_e.emissao.statusLancto = classificacao().getStatusLancto();
  return m_e.emissao.statusLancto;
}

QDate VendaGravada::dataServidor() const {
  const QDate d = QDate::fromString(m_e.emissao.dataServidorTexto, QStringLiteral("dd/MM/yyyy"));
  // A missing or malformed server date falls back to this machine's clock.
  return d.isValid() ? d : QDate::currentDate();
}

QDate VendaGravada::dataRestaurada() const {
  // Ten characters hold the date and drop any time after it: "05/03/2024 10:15" gives 5 March
  // 2024.
  return m_e.dataXmlRestaruado.isEmpty() ? QDate() : QDate::fromString(m_e.dataXmlRestaruado.left(10), QStringLiteral("dd/MM/yyyy"));
}

int codigoTipoCartao(const QString& tipoTransacao) {
  const int t = tipoTransacao.toInt();
  if (t == 11) return 3;
  if (t == 12) return 4;
  return t >= 20 && t <= 25 ? 2 : 1;
}

bool VendaGravada::isNotaDeVenda() const {
  if (isNFC()) return true;
  return m_e.dest && (tipo() == 2 || tipo() == 4 || tipo() == 6) && natureza() == 0;
}

bool VendaGravada::isNotaDeEntrada() const {
  const auto& lista = itens();
  // Only the first item decides. Unlike cfopDeEntrada, an empty or non-numeric CFOP gives false
  // here instead of throwing.
  return !lista.empty() && !lista.front()->_CFOP.isEmpty() && QStringLiteral("123").contains(lista.front()->_CFOP.at(0));
}

bool VendaGravada::aNotaIsServico() const {
  return !isNFC() && m_ctx.classificacao.janelaDestinatario && (tipo() == 3 || tipo() == 5 || tipo() == 6);
}

int VendaGravada::tipoEmissao() const { return classificacao().getTipoEmissaoVenda().left(2).toInt(); }

const Lista<TItemNF>& VendaGravada::itens() const {
  // The result is a reference, so a missing list needs an empty one that outlives the call.
  static const Lista<TItemNF> vazia;
  return m_e.listas.listaDeItensNF ? *m_e.listas.listaDeItensNF : vazia;
}

bool VendaGravada::devolucaoListada() const {
  return m_e.listas.listaDeDevCliente && !m_e.listas.listaDeDevCliente->empty();
}

bool cfopDeEntrada(const QString& cfop) {
  if (cfop.isEmpty() || !cfop.at(0).isDigit())
    throw db::DbError(QStringLiteral("CFOP inválido para movimentar o estoque: \"%1\"").arg(cfop));
  return cfop.at(0) == QLatin1Char('1') || cfop.at(0) == QLatin1Char('2') || cfop.at(0) == QLatin1Char('3');
}
