#pragma once

// Check digits written independently of the library, to build valid numbers
// for the tests.

#include <QString>

#include <vector>

namespace teste {

// Weighted sum of the digits, weights given from the leftmost digit.
inline int SomaPonderada(const QString &digitos, const std::vector<int> &pesos)
{
    int soma = 0;
    for (std::size_t i = 0; i < pesos.size() && i < std::size_t(digitos.size()); ++i)
        soma += (digitos.at(qsizetype(i)).unicode() - '0') * pesos[i];
    return soma;
}

// 11 minus the remainder, 10 and 11 becoming 0.
inline int Mod11(int soma)
{
    const int d = 11 - soma % 11;
    return d >= 10 ? 0 : d;
}

// Weights 2, 3, ... maximo, 2, 3 ... from the rightmost digit.
inline std::vector<int> PesosDaDireita(int n, int maximo)
{
    std::vector<int> pesos(static_cast<std::size_t>(n));
    int p = 2;
    for (int i = n - 1; i >= 0; --i) {
        pesos[std::size_t(i)] = p;
        p = p == maximo ? 2 : p + 1;
    }
    return pesos;
}

inline QString ComMod11(const QString &corpo, int maximo = 9)
{
    return corpo + QString::number(Mod11(SomaPonderada(corpo, PesosDaDireita(int(corpo.size()), maximo))));
}

inline QString ComDigitoGTIN(const QString &corpo)
{
    int soma = 0;
    bool tres = true; // the rightmost body digit weighs 3
    for (qsizetype i = corpo.size() - 1; i >= 0; --i, tres = !tres)
        soma += (corpo.at(i).unicode() - '0') * (tres ? 3 : 1);
    return corpo + QString::number((10 - soma % 10) % 10);
}

// The same text with its last digit replaced by the next one.
inline QString TrocarUltimoDigito(const QString &numero)
{
    QString r = numero;
    for (qsizetype i = r.size() - 1; i >= 0; --i) {
        if (r.at(i).isDigit()) {
            r[i] = QChar('0' + (r.at(i).unicode() - '0' + 1) % 10);
            break;
        }
    }
    return r;
}

} // namespace teste
