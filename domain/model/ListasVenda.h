#pragma once
// The sale in progress as the main form holds it. Each list is created by the first step that
// adds to it (null until then) and released when the screen is cleared.
#include "domain/model/Consultas.h"
#include "domain/model/DocumentosVenda.h"
#include "domain/model/ImpostosNF.h"
#include "domain/model/ItemCompanheiros.h"
#include "domain/model/ItemNF.h"
#include "domain/model/Lista.h"
#include "domain/model/LogEvento.h"

struct TListasVenda {
  std::unique_ptr<Lista<TItemNF>> listaDeItensNF;
  std::unique_ptr<Lista<TItemNF>> listaDeItensCancelados;
  std::unique_ptr<Lista<TPrevenda>> listaDePrevendas;
  std::unique_ptr<Lista<TPedido>> listaDePedidos;
  std::unique_ptr<Lista<TCupomFiscal>> listaDeCupons;
  std::unique_ptr<Lista<TDevCliente>> listaDeDevCliente;
  std::unique_ptr<Lista<TProdutoComposto>> listaDeProdutosCompostos;
  std::unique_ptr<Lista<TNotaReferenciada>> listaDeReferenciamento;
  std::unique_ptr<Lista<TCFOPItem>> listaDeCFOP;
  std::unique_ptr<Lista<TMensagemNCM>> listaDeMensagemNCM;
  // Audit rows of the sale's discounts and releases, written when the sale is saved.
  std::unique_ptr<Lista<TLogEvento>> listaDeLogEventos;

  // Creates a list on first use.
  template <class T>
  static Lista<T>& garantir(std::unique_ptr<Lista<T>>& lista) {
    if (!lista) lista = std::make_unique<Lista<T>>();
    return *lista;
  }
  // Releases every list of the sale (the screen is cleared).
  void limparListas();
};
