#pragma once

// Provider → the routine (a request form, an answer reader) that speaks its dialect; providers
// without a row use the default.

#include "nfse/conversao/ProvedoresNFSe.h"

#include <array>
#include <initializer_list>
#include <vector>

namespace quelvar::nfse {

template <class R>
class TabelaProvedores {
public:
    struct Linha {
        std::vector<TnfseProvedor> provedores;
        R rotina;
    };
    TabelaProvedores(std::initializer_list<Linha> linhas)
    {
        for (const Linha &l : linhas)
            for (TnfseProvedor p : l.provedores)
                m_rotinas[static_cast<std::size_t>(p)] = l.rotina;
    }
    R rotina(TnfseProvedor p, R padrao) const
    {
        const auto i = static_cast<std::size_t>(p);
        return i < m_rotinas.size() && m_rotinas[i] ? m_rotinas[i] : padrao;
    }

private:
    std::array<R, kQuantidadeProvedores> m_rotinas{};
};

} // namespace quelvar::nfse
