/*
 * Keeps one process-wide table of layout factories and swaps the facade's layout object when the
 * charging type changes. The payment-place text lives in the facade, is filled from the layout on
 * first read, and survives a swap only if it differs from the old default.
 */
#include "boleto/engine/FxBanco.h"

#include "boleto/engine/FxBoleto.h"

#include <QHash>

namespace {
QHash<int, TFxFabricaBancoClass> &fabricas()
{
    static QHash<int, TFxFabricaBancoClass> f;
    return f;
}
} // namespace

void RegistrarClasseBanco(TFxTipoCobranca tipo, TFxFabricaBancoClass fabrica)
{
    // Inserting under an existing key replaces the earlier factory, so repeated registration
    // leaves one entry per type.
    fabricas().insert(static_cast<int>(tipo), std::move(fabrica));
}

TFxBanco::TFxBanco(TFxBoleto *AOwner) : m_boleto(AOwner), m_classe(std::make_unique<TFxBancoClass>(this)) {}

void TFxBanco::SetTipoCobranca(TFxTipoCobranca tipo)
{
    if (tipo == m_tipo)
        return;
    // Must run while the old layout still exists: it drops the text only when it equals that
    // bank's default, so the next read takes the new bank's.
    if (m_localPagamento == m_classe->GetLocalPagamento())
        m_localPagamento.clear();
    const auto it = fabricas().constFind(static_cast<int>(tipo));
    m_classe.reset();
    m_classe = it != fabricas().constEnd() ? (*it)(this) : std::make_unique<TFxBancoClass>(this);
    m_tipo = tipo;
}

QString TFxBanco::LocalPagamento()
{
    if (m_localPagamento.isEmpty())
        m_localPagamento = m_classe->GetLocalPagamento();
    return m_localPagamento;
}

void TFxBanco::SetLocalPagamento(const QString &texto)
{
    // Trims trailing whitespace only; an all-blank text becomes empty, which makes LocalPagamento
    // fall back to the default.
    qsizetype n = texto.size();
    while (n > 0 && texto.at(n - 1).isSpace())
        --n;
    m_localPagamento = texto.left(n);
}
