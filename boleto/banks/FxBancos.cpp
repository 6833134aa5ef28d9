/*
 * Pairs charging types with factories for their bank layout classes. RegistrarBancosBoleto hands
 * ten pairs to RegistrarClasseBanco, and TFxBanco::SetTipoCobranca later finds the factory by
 * type. Registration itself constructs no bank object.
 */
#include "boleto/banks/FxBancos.h"

#include "boleto/banks/FxBancoBanese.h"
#include "boleto/banks/FxBancoBradesco.h"
#include "boleto/banks/FxBancoBrasil.h"
#include "boleto/banks/FxBancoCaixa.h"
#include "boleto/banks/FxBancoCaixaSICOB.h"
#include "boleto/banks/FxBancoItau.h"
#include "boleto/banks/FxBancoNordeste.h"
#include "boleto/banks/FxBancoSantander.h"
#include "boleto/banks/FxBancoSicredi.h"
#include "boleto/banks/FxBancoob.h"
#include "boleto/engine/FxBanco.h"

namespace {
template <class T>
void registrar(TFxTipoCobranca tipo)
{
    // The lambda captures nothing, so the stored factory stays usable after this call. T must
    // derive from TFxBancoClass and be constructible from a TFxBanco pointer.
    RegistrarClasseBanco(tipo, [](TFxBanco *dono) { return std::make_unique<T>(dono); });
}
} // namespace

void RegistrarBancosBoleto()
{
    using C = TFxTipoCobranca;
    registrar<TFxBancoBrasil>(C::cobBancoDoBrasil);
    registrar<TFxBancoSantander>(C::cobSantander);
    registrar<TFxCaixaEconomica>(C::cobCaixaEconomica);
    registrar<TFxCaixaEconomicaSICOB>(C::cobCaixaSicob);
    registrar<TFxBancoBradesco>(C::cobBradesco);
    registrar<TFxBancoItau>(C::cobItau);
    registrar<TFxBancoSicredi>(C::cobSicred);
    registrar<TFxBancoob>(C::cobBancoob);
    registrar<TFxBancoNordeste>(C::cobBancoDoNordeste);
    registrar<TFxBancoBanese>(C::cobBanese);
}
