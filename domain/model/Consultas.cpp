/*
 * Searches the lookup lists in memory, from front to back, taking the first row that fits. A null
 * list is treated as one without a match. Rows stay owned by their lists, and only the message
 * clean-up changes a list.
 */
#include "domain/model/Consultas.h"

#include "domain/model/ListasVenda.h"

#include <algorithm>

namespace {
const TIBPT* linhaDoNcm(const Lista<TIBPT>* lista, const QString& ncm) {
  if (!lista) return nullptr;
  // List order decides between overlapping codes: with "84" before "8471", the NCM "84713012" gets
  // the row of "84". More specific codes must therefore come first to take effect.
  for (const auto& l : *lista)
    if (ncm.left(l->_NCM.size()) == l->_NCM) return l.get();
  return nullptr;
}

bool origemNacional(int origem) { return origem == 0 || origem == 3 || origem == 4 || origem == 5; }

double aliquotaFederal(const TIBPT& l, int origem) {
  return origemNacional(origem) ? l._aliquotaNacionalFederal : l._aliquotaImportadaFederal;
}
}  // namespace

double TIBPT::retornarAliquotaIBPT(const Lista<TIBPT>* listaIBPT, const QString& NCM, int CST_ICMS) {
  const TIBPT* l = linhaDoNcm(listaIBPT, NCM);
  // Rates are stored as percentages: 13.45 is returned as 0.1345.
  return l ? aliquotaFederal(*l, CST_ICMS) / 100 : 0;
}

int TIBPT::retornarAliquotaIBTP(const Lista<TIBPT>* listaIBPT, const QString& NCM, int CST_ICMS,
                                Currency& impostoFederal, Currency& impostoEstadual, Currency& impostoMunicipal) {
  if (const TIBPT* l = linhaDoNcm(listaIBPT, NCM)) {
    impostoFederal = Currency::fromDouble(aliquotaFederal(*l, CST_ICMS) / 100);
    impostoEstadual = Currency::fromDouble(l->_aliquotaEstadual / 100);
    impostoMunicipal = Currency::fromDouble(l->_aliquotaMunicipal / 100);
  }
  return 0;
}

QString TANP::retornarDescricaoANP(const Lista<TANP>* listaANP, const QString& codigo) {
  if (!listaANP) return {};
  for (const auto& a : *listaANP)
    if (a->_cdANP == codigo) return a->_dsANP;
  return {};
}

// The pointer belongs to the list and must not be deleted or kept after its message is removed.
TMensagemNCM* TMensagemNCM::retornarNCM(int codigo, const Lista<TMensagemNCM>* lista) {
  if (!lista) return nullptr;
  for (const auto& m : *lista)
    if (m->codigo == codigo) return m.get();
  return nullptr;
}

// Compares the whole text without regard to case; a null list contains nothing.
bool TMensagemNCM::mensagemJaExsisteNaLista(const Lista<TMensagemNCM>* listaDeMensagens, const QString& mensagem) {
  if (!listaDeMensagens) return false;
  const QString alvo = mensagem.toUpper();
  return std::any_of(listaDeMensagens->begin(), listaDeMensagens->end(),
                     [&](const auto& m) { return m->observacao_NCM.toUpper() == alvo; });
}

// Matches on the row code, not on the NCM text. With a null item list every message is dropped.
void TMensagemNCM::organizarListaMensagens(Lista<TMensagemNCM>* listaMensagen, const Lista<TItemNF>* listaItens) {
  if (!listaMensagen) return;
  auto semItem = [&](const std::unique_ptr<TMensagemNCM>& m) {
    if (!listaItens) return true;
    return std::none_of(listaItens->begin(), listaItens->end(),
                        [&](const auto& i) { return i->_codigo_NCM == m->codigo; });
  };
  // remove_if only moves the kept messages forward; erase then destroys the rest.
  listaMensagen->erase(std::remove_if(listaMensagen->begin(), listaMensagen->end(), semItem), listaMensagen->end());
}

// Only rows marked _repetir are considered, and the CST must match exactly; otherwise the result
// is empty.
QString TCFOPItem::retornarCFOP(const TListasVenda& venda, const QString& CST_ICMS) {
  if (!venda.listaDeCFOP) return {};
  for (const auto& c : *venda.listaDeCFOP)
    if (c->_CstIcms == CST_ICMS && c->_repetir) return c->_CFOP;
  return {};
}
