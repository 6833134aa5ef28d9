#pragma once

// What the batch and receipt tests share: notes of their own numbers, files read back, and the status
// changes and log lines of the component.

#include "AmbienteServicos.h"
#include "https/SampleNotes.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace quelvar::testsupport {

// Note n of the sample issuer, with its own number and key.
inline QString notaNumero(int n)
{
    QString xml = notaComDestinatario(sampleNFe(1));
    xml.replace(QString::fromLatin1(sampleNFeKey()), chave(n));
    xml.replace(QStringLiteral("<nNF>123</nNF>"), QStringLiteral("<nNF>%1</nNF>").arg(n));
    // The key states the note's fields: its numeric code and check digit too.
    xml.replace(QStringLiteral("<cNF>00000001</cNF>"), QStringLiteral("<cNF>%1</cNF>").arg(chave(n).mid(35, 8)));
    xml.replace(QStringLiteral("<cDV>0</cDV>"), QStringLiteral("<cDV>%1</cDV>").arg(chave(n).right(1)));
    return xml;
}

// After the fixture's sample note (number 123), the notes of these numbers.
inline void acrescentar(Emissao &e, std::initializer_list<int> numeros)
{
    for (int n : numeros)
        ASSERT_TRUE(e.notas.LoadFromString(notaNumero(n)));
}

inline QString conteudo(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Names of the files below the folder (the names are unique in these tests).
inline QStringList arquivos(const QString &pasta)
{
    QStringList nomes;
    for (QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        nomes << QFileInfo(it.next()).fileName();
    return nomes;
}

struct Registro {
    QList<TStatusFxNFe> estados;
    QStringList logs;
    explicit Registro(TFxNFe &nfe)
    {
        nfe.OnStatusChange = [this, &nfe] { estados << nfe.Status(); };
        nfe.OnGerarLog = [this](const QString &linha, bool &) { logs << linha; };
    }
};

}  // namespace quelvar::testsupport
