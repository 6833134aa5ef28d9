#pragma once

// One answer read by one reader, with the message codes in order.

#include <QString>
#include <QStringList>

namespace quelvar::nfse::teste {

template <class Leitor, class Provedor>
struct Leitura {
    Leitor r;
    bool ok = false;
    Leitura(Provedor provedor, const QString &xml)
    {
        r.Provedor = provedor;
        r.Leitor.Arquivo = xml;
        ok = r.LerXml();
    }
    template <class Lista>
    static QStringList codigosDe(const Lista &lista)
    {
        QStringList c;
        for (int i = 0; i < lista.Count(); ++i)
            c << lista.Items(i)->Codigo;
        return c;
    }
};

} // namespace quelvar::nfse::teste
