#pragma once
// The login's version and certificate queries answered by the closed NF-e component's stand-in.
// Its certificates are the A1 files of the program's "Certificados" folder, opened with the
// installation's password ("Instalacao.ini", [Certificados] Senha); the layout schemas are in the
// folder of [Certificados] PastaSchemas (the program's "Schemas" folder when not set).
#include "app/login/ServicosLogin.h"

// Points the component at the installation's certificates and schemas.
void configurarComponenteFechado();

class ComponenteFechadoLogin : public IComponenteFechado {
public:
  QStringList informacoes() override;
  QStringList certificado(const QString &nomeCertificado) override;
};
