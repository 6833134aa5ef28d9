#pragma once

#include "dfe/util/FxErros.h"

#include <QString>

#include <functional>

// The message of the EFxException the call raises; empty when it raises nothing.
inline QString MensagemDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EFxException &e) {
        return e.Message();
    }
    return QString();
}
