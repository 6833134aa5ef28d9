// Reads arbitrary bytes as a provider file of a fixed municipality. The loader validates nothing and
// raises nothing of its own once both files exist: any exception, crash or read outside the input is a finding.
#include "nfse/config/TConfiguracoesNFSe.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

namespace {

QString pasta()
{
    static const QString p = [] {
        const QString d =
            QDir::temp().filePath(QStringLiteral("quelvar-fuzz-nfse-%1").arg(QCoreApplication::applicationPid()));
        QDir().mkpath(d);
        QFile f(d + QStringLiteral("/Cidades.ini"));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write("[1234567]\nProvedor=SP\nNomeURL_H=h%NomeURL_H%\nNomeURL_P=p\n");
        return d;
    }();
    return p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    {
        QFile f(pasta() + QStringLiteral("/SP.ini"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    quelvar::nfse::TConfiguracoesNFSe conf;
    quelvar::nfse::TGeralConfNFSe &g = *conf.Geral();
    g.PathIniCidades = pasta();
    g.PathIniProvedor = pasta();
    g.SetCodigoMunicipio(1234567);
    g.SetCodigoMunicipio(1234567); // a second load over the first
    return 0;
}
