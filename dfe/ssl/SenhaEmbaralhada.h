#pragma once

#include <QByteArray>
#include <QString>

// A password kept scrambled in memory under a key drawn from the clock, never in clear.
class TSenhaEmbaralhada {
public:
    QByteArray Valor() const;
    // False (and nothing changes) when the value is the one already kept.
    bool Definir(const QByteArray& valor);
    void Limpar();

private:
    QByteArray FEmbaralhada, FChave;
};

// A certificate serial number without blanks, in upper case.
QString NormalizarNumeroSerie(const QString& valor);
