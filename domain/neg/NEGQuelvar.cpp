/*
 * Answers each store switch by looking up a CNPJ or identifier in the list configured under the
 * rule's name.
 */
#include "domain/neg/NEGQuelvar.h"

#include "domain/model/ChavesInstalacao.h"

namespace {

// Exact comparison: whole text, case-sensitive, no trimming.
bool naLista(const char* regra, const QString& valor) {
  return TChavesInstalacao::instancia().cnpjs(QString::fromLatin1(regra)).contains(valor);
}

}  // namespace

bool TNEGQuelvar::boloquearConsultaProdutoNFC(const QString& cnpj) { return naLista(kBloquearConsultaProdutoNFC, cnpj); }

bool TNEGQuelvar::imprimirDanfSemLinhas(const QString& identificador) {
  return naLista(kImprimirDanfSemLinhas, identificador);
}

// The sense is reversed here: a listed CNPJ is refused, and an empty list allows the discount to
// everyone.
bool TNEGQuelvar::liberarDescontoPrevenda(const QString& cnpj) { return !naLista(kLiberarDescontoPrevenda, cnpj); }

bool TNEGQuelvar::liberarDescontoProdutosPromocao(const QString& cnpj) {
  return naLista(kLiberarDescontoProdutosPromocao, cnpj);
}

bool TNEGQuelvar::procurarProdutoPelaReferenciaInterna(const QString& flag, const QString& cnpj) {
  const QString chave24 = TChavesInstalacao::instancia().chaveCliente(24);
  // Without the isEmpty test, an empty flag would match an unset key. Just the flag is
  // upper-cased, so the key must be configured in upper case.
  if (!chave24.isEmpty() && flag.toUpper() == chave24) return true;
  return naLista(kProcurarPelaReferenciaInterna, cnpj);
}
