// The double's store: every RPS it received, with the note it issued and its state, and the numbers it
// hands out next, kept in one file that is rewritten whole after each request.
#include "prefeitura/PrefeituraSimulada.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace quelvar::testsupport {

namespace {

// The JSON keys of an Rps's text fields, in the same order as the pointers in campoDe. Index i
// must mean the same field in both, so a new field goes into both lists at the same place.
const char *const kCampos[] = {"cnpj", "serie", "numero", "numeroNfse", "codigoVerificacao", "protocolo", "xml", "substituta"};

QString *campoDe(PrefeituraSimulada::Rps &r, int i)
{
    QString *const campos[] = {&r.cnpj, &r.serie, &r.numero, &r.numeroNfse, &r.codigoVerificacao, &r.protocolo, &r.xml, &r.substituta};
    return campos[i];
}

}  // namespace

void PrefeituraSimulada::carregar()
{
    QFile f(FOpcoes.arquivoDados);
    if (FOpcoes.arquivoDados.isEmpty() || !f.open(QIODevice::ReadOnly))
        return;
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    for (const QJsonValue &v : o.value(QStringLiteral("rps")).toArray()) {
        Rps r;
        for (int i = 0; i < int(std::size(kCampos)); ++i)
            *campoDe(r, i) = v.toObject().value(QLatin1String(kCampos[i])).toString();
        r.cancelada = v.toObject().value(QStringLiteral("cancelada")).toBool();
        FRps << r;
    }
    // The larger number wins, so a store without the counters (toInt gives 0) or with lower ones
    // does not pull them back: 5 in memory and 3 on file stay 5.
    FProximaNota = std::max(FProximaNota, o.value(QStringLiteral("proximaNota")).toInt());
    FProximoProtocolo = std::max(FProximoProtocolo, o.value(QStringLiteral("proximoProtocolo")).toInt());
}

void PrefeituraSimulada::guardar() const
{
    if (FOpcoes.arquivoDados.isEmpty())
        return;
    QJsonObject o;
    {
        // The lock covers only the copy into JSON; the disk work below runs without it. Each Rps
        // is copied by value because campoDe hands out non-const pointers.
        QMutexLocker l(&FMutex);
        QJsonArray lista;
        for (Rps r : FRps) {
            QJsonObject item{{QStringLiteral("cancelada"), r.cancelada}};
            for (int i = 0; i < int(std::size(kCampos)); ++i)
                item.insert(QLatin1String(kCampos[i]), *campoDe(r, i));
            lista << item;
        }
        o = {{QStringLiteral("rps"), lista}, {QStringLiteral("proximaNota"), FProximaNota},
             {QStringLiteral("proximoProtocolo"), FProximoProtocolo}};
    }
    QDir().mkpath(QFileInfo(FOpcoes.arquivoDados).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed write
    // leaves the earlier store whole. The failure is only warned about and the double goes on.
    QSaveFile f(FOpcoes.arquivoDados);
    const QByteArray bytes = QJsonDocument(o).toJson();
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        qWarning("Prefeitura simulada: as notas não foram guardadas em %s", qPrintable(FOpcoes.arquivoDados));
}

}  // namespace quelvar::testsupport
