/*
 * Sets up the process-wide ConfiguracaoNFeUtil for as long as one object lives, and signs sample
 * notes with it. The constructor writes the client certificate and the service addresses into a
 * temporary folder and points the shared configuration at them. The destructor puts the defaults
 * back, so a test that changes the configuration must do so after constructing the object.
 */
#pragma once
// The stand-in's installation for the tests against the authority double: the test PKI's A1 file,
// the double's address, its CA.
#include <QDir>
#include <QTemporaryDir>

#include "nfe_component/AmbienteNotas.h"
#include "platform/nfeutil/NFeUtil.h"

namespace quelvar::testsupport {

struct Instalacao {
  QTemporaryDir pasta;
  Emissao e{true};
  Instalacao() {
    TestPki::write(pasta.filePath(QStringLiteral("a1.pfx")), pki().cliente.pfx);
    TFxNFe enderecos;
    configurar(enderecos, pasta.path(), e.server->url());
    auto& c = ConfiguracaoNFeUtil::instancia();
    c.pastaCertificados = pasta.path();
    c.senhaCertificados = "1234";
    c.pastaSchemas = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfe/PL_009_V4");
    c.arquivoServicos = QDir(pasta.path()).filePath(QStringLiteral("enderecos.ini"));
    c.arquivoCAs = pki().ca;
    c.tempoLimiteMs = kTempoResposta;
    c.tpAmb = 2;
  }
  ~Instalacao() { ConfiguracaoNFeUtil::instancia() = {}; }

  QString assinada(int n) const {
    QString msg, xml;
    const int r = CoUtil::Create()->AssinarNFCE(nota(n, 1), pki().cliente.serial, {}, {}, QStringLiteral("2"), {}, {},
                                                QStringLiteral("0"), msg, xml);
    // EXPECT, because gtest's ASSERT only compiles in functions returning void; a failed signing
    // is reported and xml is returned regardless.
    EXPECT_EQ(r, 5300) << msg.toStdString();
    return xml;
  }
};

}  // namespace quelvar::testsupport
