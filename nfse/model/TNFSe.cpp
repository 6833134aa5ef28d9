/*
 * Creates the lists TNFSe holds by pointer and replaces them, along with TDadosServico's
 * deductions, through one helper. The constructor fills each pointer and the helper stores no
 * null, so the accessors can dereference without a check.
 */
#include "nfse/model/TNFSe.h"

namespace quelvar::nfse {
namespace {

template <class L>
void substituir(std::unique_ptr<L> &atual, std::unique_ptr<L> nova)
{
    // A null list becomes a new empty one; the assignment frees the list held before.
    atual = nova ? std::move(nova) : std::make_unique<L>();
}

} // namespace

TNFSe::TNFSe()
    : FDespesa(std::make_unique<TDespesaCollection>()), Femail(std::make_unique<TemailCollection>()),
      FAssinaComChaveParams(std::make_unique<TAssinaComChaveParamsCollection>())
{
}

void TNFSe::SetDespesa(std::unique_ptr<TDespesaCollection> lista) { substituir(FDespesa, std::move(lista)); }
void TNFSe::Setemail(std::unique_ptr<TemailCollection> lista) { substituir(Femail, std::move(lista)); }
void TNFSe::SetAssinaComChaveParams(std::unique_ptr<TAssinaComChaveParamsCollection> lista)
{
    substituir(FAssinaComChaveParams, std::move(lista));
}

void TDadosServico::SetDeducao(std::unique_ptr<TDeducaoCollection> lista) { substituir(FDeducao, std::move(lista)); }

} // namespace quelvar::nfse
