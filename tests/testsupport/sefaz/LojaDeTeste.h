#pragma once
// A shop's data folder made ready to issue notes against the authority double: its A1 certificate in
// the certificates folder, the authorities that sign the double's server certificate, the official
// schemas, the homologation addresses of SP leading to the double and the NF-e component as its
// back-end. Shared by the journeys and the double's own server for runs by hand.
#include "https/TestPki.h"

#include <QString>

#include <memory>

namespace quelvar::testsupport {

inline const QString kCscLoja = QStringLiteral("A3D5F1C7E9B2468013579BDF02468ACE1357");
// The part of the test certificate's subject the shop's configuration names.
inline const QString kSujeitoCertificado = QStringLiteral("EMPRESA TESTE LTDA");

// The data folder's own steps of scripts/run (scripts/preparar-dados): the printer, folders and schemas.
bool prepararDados(const QString &dados);
// One of scripts/run's folder steps (`scripts/<passo>`) run on the folder, with the shared data's location.
bool passoDaPasta(const QString &passo, const QString &dados);

// Written before the program's first start in that folder; `integrador` 1 the closed component's
// stand-in, 2 the NF-e component.
bool prepararLoja(const QString &dados, const TestPki &pki, const TestPki::Issued &cliente, const QString &url,
                  int integrador = 2);
// The demonstration's authority and the shop's certificate it issued: made at the folder's first start
// and kept in it ("sefaz-simulada/certificados", owner only), read back at the later ones, so that what
// the shop signed before a restart still verifies after it. Null when the kept files cannot be read or written.
struct AutoridadeDemonstracao {
  std::unique_ptr<TestPki> pki;
  TestPki::Issued loja;  // its `pfx` and `serial`
};
AutoridadeDemonstracao autoridadeDaDemonstracao(const QString &dados);
// The folder marked as a demonstration: "Demonstracao.ini" holds the security code and certificate the
// sample company takes when it is created, the code this double accepts, and the serial of the
// certificate issued at this start.
bool marcarDemonstracao(const QString &dados, const QString &serieCertificado);
// The virtual contingency authorities' sections (SVC-AN and SVC-RS, both environments) at that address,
// added to the folder `prepararLoja` made ready.
bool apontarContingencia(const QString &dados, const QString &url);
// Once the first access made them: the installation trusts the double's authority, and the shop's NFC-e
// security code is set in its database (as the shop's own registry leaves it).
void confiarNaAutoridade(const QString &dados);
// The certificate the closed component's stand-in names is set too: a part of its subject.
void definirCsc(const QString &conexao);

}  // namespace quelvar::testsupport
