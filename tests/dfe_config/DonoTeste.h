#pragma once

#include "dfe/config/TConfiguracoes.h"
#include "dfe/ssl/TDFeSSL.h"

// A component stand-in that owns a facade, to watch what the settings forward.
class DonoTeste : public QObject, public IDFeDono {
public:
    TDFeSSL ssl;
    QString modelo = QStringLiteral("NFe");
    TDFeSSL* SSL() override { return &ssl; }
    QString GetNomeModeloDFe() override { return modelo; }
};
