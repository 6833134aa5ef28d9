#pragma once

// The installation of the service tests with the addresses the distribution, status, registry and
// security-code services need besides those of the shared fixture.

#include "AmbienteServicos.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace quelvar::testsupport {

inline const QString kCnpj = QStringLiteral("11222333000181");
inline const QString kWsdl = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/");

// Everything it logs is kept in `log`.
struct Instalacao : EmissaoComponente {
    QStringList log;

    Instalacao()
    {
        const QString url = server->url();
        QFile f(nfe.Configuracoes()->Arquivos()->IniServicos());
        EXPECT_TRUE(f.open(QIODevice::Append));
        f.write(("[NFCe_SP_H]\nNfeStatusServico_4.00=" + url + "\nAdministrarCSCNFCe_1.00=" + url +
                 "\n[NFCe_AN_H]\nNFeDistribuicaoDFe_1.01=" + server->url(QStringLiteral("/nfce")) +
                 "\n[NFe_MT_H]\nNfeConsultaCadastro_4.00=" + url + "\nNfeConsultaCadastro_2.00=" + url +
                 "\n[NFe_BA_H]\nNfeStatusServico_3.10=" + url + "\n[NFCe_BA_H]\nNfeStatusServico_3.10=" + url +
                 "\n[NFe_MG_H]\nNfeStatusServico_3.10=" + url + "\n")
                    .toUtf8());
        nfe.OnGerarLog = [this](const QString &linha, bool &) { log << linha; };
    }
    TArquivosConfNFe &arquivos() { return *nfe.Configuracoes()->Arquivos(); }
    // Files below the folder whose names end so, relative to it and sorted.
    QStringList arquivosSalvos(const QString &fim) const
    {
        QStringList r;
        for (QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString f = it.next();
            if (f.endsWith(fim))
                r << QDir(dir.path()).relativeFilePath(f);
        }
        r.sort();
        return r;
    }
};

}  // namespace quelvar::testsupport
