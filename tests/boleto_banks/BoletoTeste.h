#pragma once

// A slip component configured for one bank, for the bank tests.

#include "boleto/banks/FxBancos.h"
#include "boleto/engine/FxBoleto.h"
#include "dfe/util/FxErros.h"

#include <QString>

#include <functional>
#include <memory>

inline std::unique_ptr<TFxBoleto> NovoBoleto(TFxTipoCobranca tipo)
{
    RegistrarBancosBoleto();
    auto b = std::make_unique<TFxBoleto>();
    b->Banco.SetTipoCobranca(tipo);
    return b;
}

inline QString MensagemDeErro(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EFxException &e) {
        return e.Message();
    }
    return QString();
}

// The digitable line turned back into the 44-digit bar code, written apart from the layout code.
inline QString CodigoDaLinhaDigitavel(const QString &linha)
{
    QString d;
    for (QChar c : linha)
        if (c.isDigit())
            d += c;
    if (d.size() != 47)
        return QString();
    // d: campo1 (9 + dv) campo2 (10 + dv) campo3 (10 + dv) geral fator+valor
    const QString c1 = d.mid(0, 9), c2 = d.mid(10, 10), c3 = d.mid(21, 10);
    const QString geral = d.mid(32, 1), fatorValor = d.mid(33, 14);
    return c1.left(4) + geral + fatorValor + c1.mid(4, 5) + c2 + c3;
}

// Modulo 10 weights 2,1,2,1... from the right, written apart from the layout code.
inline int Dv10(const QString &s)
{
    int soma = 0, peso = 2;
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        int p = s.at(i).digitValue() * peso;
        soma += p / 10 + p % 10;
        peso = peso == 2 ? 1 : 2;
    }
    return (10 - soma % 10) % 10;
}

// General bar-code digit: modulo 11, weights 2..9 from the right, 0/10/11 give 1.
inline int DvGeral(const QString &cb44)
{
    const QString s = cb44.left(4) + cb44.mid(5);
    int soma = 0, peso = 2;
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        soma += s.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int d = 11 - soma % 11;
    return d == 0 || d > 9 ? 1 : d;
}
