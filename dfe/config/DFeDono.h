#pragma once

#include <QString>

class TDFeSSL;

// What the settings need of the fiscal component that owns them: its facade, to which the
// certificate and transport settings are forwarded, and its model name (folder rules).
class IDFeDono {
public:
    virtual ~IDFeDono() = default;
    virtual TDFeSSL* SSL() = 0;
    virtual QString GetNomeModeloDFe() = 0;
};
