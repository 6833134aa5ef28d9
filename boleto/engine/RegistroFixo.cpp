/*
 * Collects fields by start position and turns them into one line of exact length. Definitions may
 * come in any order and may be overridden until Montar is called, because coverage is checked only
 * there and the fields are sorted on a copy. Montar refuses a faulty table before it looks at
 * values, then pads each field and joins them.
 */
#include "boleto/engine/RegistroFixo.h"

#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"

#include <algorithm>

RegistroFixo::RegistroFixo(QString nomeRegistro, int tamanho) : m_nome(std::move(nomeRegistro)), m_tamanho(tamanho) {}

RegistroFixo &RegistroFixo::Definir(CampoRegistro campo)
{
    // Only the start identifies a field. A replacement with another width leaves the neighbours as
    // they are, so they have to be redefined or removed too, or the coverage check fails.
    for (auto &c : m_campos) {
        if (c.inicio == campo.inicio) {
            c = std::move(campo);
            return *this;
        }
    }
    m_campos.append(std::move(campo));
    return *this;
}

RegistroFixo &RegistroFixo::Num(int inicio, int largura, const QString &valor, const QString &nome)
{
    // Outer blanks are trimmed so that they neither use up positions nor end up among the zeros;
    // texts keep theirs.
    return Definir({inicio, largura, TipoCampoRegistro::Numerico, valor.trimmed(), nome});
}

RegistroFixo &RegistroFixo::Num(int inicio, int largura, qint64 valor, const QString &nome)
{
    return Num(inicio, largura, QString::number(valor), nome);
}

RegistroFixo &RegistroFixo::Txt(int inicio, int largura, const QString &valor, const QString &nome)
{
    return Definir({inicio, largura, TipoCampoRegistro::Texto, valor, nome});
}

RegistroFixo &RegistroFixo::Brancos(int inicio, int largura) { return Txt(inicio, largura, QString()); }

// Empty text in a numeric field comes out as zeros across the whole width.
RegistroFixo &RegistroFixo::Zeros(int inicio, int largura) { return Num(inicio, largura, QString()); }

RegistroFixo &RegistroFixo::Remover(int inicio, int largura)
{
    // Looks at starts only: Remover(10, 5) drops fields starting at 10 to 14, while one that
    // starts at 8 and reaches 12 stays.
    m_campos.removeIf([&](const CampoRegistro &c) { return c.inicio >= inicio && c.inicio < inicio + largura; });
    return *this;
}

QString RegistroFixo::ProblemaDeCobertura() const
{
    QList<CampoRegistro> ordenados = m_campos;
    std::sort(ordenados.begin(), ordenados.end(),
              [](const CampoRegistro &a, const CampoRegistro &b) { return a.inicio < b.inicio; });
    // The next position still uncovered. After a field at 1 of width 9 it is 10; a next start of
    // 12 reports positions 10 to 11 as empty, and a start of 9 reports an overlap.
    int proxima = 1;
    for (const auto &c : ordenados) {
        // Has to be caught by itself: a zero width would not advance the position and would pass
        // both tests below.
        if (c.largura <= 0)
            return QStringLiteral("campo de largura nula na posição %1").arg(c.inicio);
        if (c.inicio > proxima)
            return QStringLiteral("posições %1 a %2 sem campo").arg(proxima).arg(c.inicio - 1);
        if (c.inicio < proxima)
            return QStringLiteral("campo na posição %1 sobrepõe o anterior").arg(c.inicio);
        proxima = c.inicio + c.largura;
    }
    // A record of 400 must leave the counter at 401. This also catches an empty table, whose
    // counter is still 1.
    if (proxima != m_tamanho + 1)
        return QStringLiteral("registro termina na posição %1 e deveria ter %2").arg(proxima - 1).arg(m_tamanho);
    return QString();
}

QString NumeroNoCampo(const QString &valor, int largura, const QString &nome)
{
    const QString v = valor.trimmed();
    // Raises instead of cutting, since losing a digit would turn the number into another one.
    if (v.size() > largura)
        throw EFxException(QStringLiteral("Valor \"%1\" não cabe no campo %2 (%3 posições)")
                               .arg(v, nome.isEmpty() ? QStringLiteral("numérico") : nome)
                               .arg(largura));
    return CompletarEsquerda(v, largura, QLatin1Char('0'));
}

QString RegistroFixo::Montar() const
{
    const QString problema = ProblemaDeCobertura();
    if (!problema.isEmpty())
        throw EFxException(QStringLiteral("Layout do registro %1 inválido: %2").arg(m_nome, problema));
    // Sorted again because fields are kept in the order they were defined, and joining relies on
    // position order.
    QList<CampoRegistro> ordenados = m_campos;
    std::sort(ordenados.begin(), ordenados.end(),
              [](const CampoRegistro &a, const CampoRegistro &b) { return a.inicio < b.inicio; });
    QString r;
    r.reserve(m_tamanho);
    for (const auto &c : ordenados) {
        if (c.tipo == TipoCampoRegistro::Numerico) {
            // An unnamed field is identified by record and positions, so the error can still be
            // traced to the layout.
            const QString nome = c.nome.isEmpty()
                ? QStringLiteral("%1 %2-%3").arg(m_nome).arg(c.inicio).arg(c.inicio + c.largura - 1)
                : QStringLiteral("%1 (%2, posições %3-%4)").arg(c.nome, m_nome).arg(c.inicio).arg(c.inicio + c.largura - 1);
            r += NumeroNoCampo(c.valor, c.largura, nome);
        } else {
            r += CompletarDireita(c.valor, c.largura, QLatin1Char(' '));
        }
    }
    return r;
}
