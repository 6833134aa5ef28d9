#pragma once
// A shop's data folder made ready to issue service notes against the ABRASF 1 municipality double:
// the shop's folder as for notes (its certificate, the authorities), the installation's address of the
// sample company's municipality in homologation leading to the double and the ABRASF 1.00 schemas;
// once the first access made the database, the company's municipal registration, no provider, and a
// service of 150,00. Shared by the journeys and the double's own server for runs by hand.
#include "https/TestPki.h"

#include <QString>

namespace quelvar::testsupport {

inline const QString kMunicipioDaLoja = QStringLiteral("3550308");  // the sample company's
inline const QString kCodigoDoServico = QStringLiteral("6");
inline const QString kTituloCnae = QStringLiteral("Escolha o CNAE que deseja utilizar para emitir esta NFS-e.");

// Written before the program's first start in that folder.
bool prepararLojaDeServico(const QString &dados, const TestPki &pki, const TestPki::Issued &cliente, const QString &url);
// Once the first access made them: the installation's schemas and authorities, and the company's data.
void cadastrarServico(const QString &dados, const QString &conexao);

// The NFS-e component's path instead: provider ELv2 (ABRASF 2.04) of the shop's municipality at the
// double's address, with its schemas, before the first start; after `cadastrarServico`, the company
// set to that provider and the service item written as the national list does.
bool instalarProvedorELv2(const QString &dados, const QString &url);
void usarProvedorELv2(const QString &conexao);

}  // namespace quelvar::testsupport
