#pragma once

// Edge cases of a layout as a table: the family's note, the case's change, the texts the RPS must and
// must not hold.

#include "tests/nfse_writer/EscritaTeste.h"

#include <gtest/gtest.h>

namespace quelvar::nfse::teste {

struct CasoTrechos {
    const char *nome;
    AjusteModelo ajuste;
    bool ok;
    QStringList presentes, ausentes;
};

// The example note, then the family's own fields, then the change.
inline RpsEscrito EscreverRpsDaFamilia(TLayOutXML layout, TnfseProvedor provedor, const AjusteModelo &familia,
                                       const AjusteModelo &ajuste = {}, const Configuracao &cfg = {})
{
    return EscreverRps(layout, provedor,
                       [&](TNFSe &n) {
                           familia(n);
                           if (ajuste)
                               ajuste(n);
                       },
                       cfg);
}

inline void ConferirTrechos(TLayOutXML layout, TnfseProvedor provedor, const AjusteModelo &familia,
                            std::initializer_list<CasoTrechos> casos)
{
    for (const CasoTrechos &c : casos) {
        SCOPED_TRACE(c.nome);
        const RpsEscrito r = EscreverRpsDaFamilia(layout, provedor, familia, c.ajuste);
        EXPECT_EQ(r.ok, c.ok) << r.alertas.join(QLatin1Char('\n')).toStdString();
        for (const QString &t : c.presentes)
            EXPECT_TRUE(r.xml.contains(t)) << t.toStdString() << "\n" << r.xml.toStdString();
        for (const QString &t : c.ausentes)
            EXPECT_FALSE(r.xml.contains(t)) << t.toStdString() << "\n" << r.xml.toStdString();
    }
}

} // namespace quelvar::nfse::teste
