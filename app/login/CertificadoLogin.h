#pragma once
// Certificate and closed-component checks at login: the certificate choice when none is configured, the
// expiry and company checks (a failure ends the program) and the version of the closed NF-e component.
#include "app/login/ConfiguracaoPrincipal.h"
#include "app/login/ServicosLogin.h"
#include "platform/db/Connection.h"

class ConfiguracaoVandrel;

inline const QString kVersaoComponenteFechado = QStringLiteral("v4.0.9 beta");

// The user picks a certificate; its serial number goes to "Vandrel.ini" and to the configuration row
// (a failed row update is rolled back silently) and is used for the rest of the login.
void escolherCertificado(db::Connection &conexao, TConfiguracaoPrincipal &cfg, const ServicosLogin &s,
                         const ConfiguracaoVandrel &ini);
// Runs the choice when no serial number is configured on the fiscal-framework back-end; on the closed
// component's, opens the named certificate.
void escolherCertificadoSeFaltar(db::Connection &conexao, TConfiguracaoPrincipal &cfg, const ServicosLogin &s,
                                 const ConfiguracaoVandrel &ini);

// False: the program must end.
bool verificarCertificadoDigital(const TConfiguracaoPrincipal &cfg, const ServicosLogin &s,
                                 const ConfiguracaoVandrel &ini);
bool verificarVersaoDllNFe(const ServicosLogin &s);
// After the check: warns when no certificate is configured for the back-end in use and checks the closed
// component's version again on its back-end.
void verificarPresencaCertificado(const TConfiguracaoPrincipal &cfg, const ServicosLogin &s,
                                  const std::function<void(const QString &)> &status);
