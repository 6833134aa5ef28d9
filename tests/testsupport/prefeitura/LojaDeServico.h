#pragma once
// A shop's data folder made ready to issue service notes against the municipality double: the shop's
// folder as for notes (its certificate, the authorities) and as scripts/run's NFS-e step leaves it (the
// provider files, the schemas, the municipalities' addresses), then the homologation address of the
// sample company's municipality leading to the double;
// once the first access made the database, the company's municipal registration, no provider, and a
// service of 150,00. Shared by the journeys and the double's own server for runs by hand.
#include "https/TestPki.h"

#include <QString>

namespace quelvar::testsupport {

inline const QString kMunicipioDaLoja = QStringLiteral("3550308");  // the sample company's
inline const QString kCodigoDoServico = QStringLiteral("6");
inline const QString kInscricaoMunicipal = QStringLiteral("123456");
inline const QString kMunicipioGinfes = QStringLiteral("3518800");  // Guarulhos, on GINFES's central server
inline const QString kTituloCnae = QStringLiteral("Escolha o CNAE que deseja utilizar para emitir esta NFS-e.");

// Written before the program's first start in that folder.
bool prepararLojaDeServico(const QString &dados, const TestPki &pki, const TestPki::Issued &cliente, const QString &url);
// The sample company's municipality's homologation address leads to `url` (the folder's NFSeMunicipios.ini).
bool apontarMunicipio(const QString &dados, const QString &url);
// Once the first access made them: the installation's schemas and authorities, and the company's data.
void cadastrarServico(const QString &dados, const QString &conexao);

// The demonstration's mark names the service the sample company renders when the first access fills it:
// its municipal registration, no provider in its municipality or, with `ginfes`, Guarulhos on GINFES.
bool marcarDemonstracaoDeServico(const QString &dados, bool ginfes);

// The NFS-e component's path instead: provider ELv2 (ABRASF 2.04) of the shop's municipality at the
// double's address, with its schemas, before the first start; after `cadastrarServico`, the company
// set to that provider and the service item written as the national list does.
bool instalarProvedorELv2(const QString &dados, const QString &url);
void usarProvedorELv2(const QString &conexao);

// A GINFES municipality instead: the installed provider file's homologation addresses lead to the double;
// after `cadastrarServico`, the company in Guarulhos with that provider.
bool apontarProvedor(const QString &dados, const QString &provedor, const QString &url);
// Every homologation address of that provider file leads to `url`.
bool apontarHomologacao(const QString &arquivo, const QString &url);
void usarProvedorGinfes(const QString &conexao);
// São Paulo's own service instead (the installed SP.ini, its test address at the double): after
// `cadastrarServico`, the company in its municipality on that provider, with the eight-digit municipal
// registration São Paulo's schema asks.
void usarProvedorPaulistana(const QString &conexao);

}  // namespace quelvar::testsupport
