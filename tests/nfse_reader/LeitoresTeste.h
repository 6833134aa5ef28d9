#pragma once

// Reading helpers of the layout reader tests: a fixture file, a text read for a provider, an RPS written
// and read back.

#include "nfse/reader/TNFSeR.h"
#include "nfse/writer/TNFSeW.h"

#include <QFile>
#include <QRegularExpression>

namespace quelvar::nfse::teste {

inline QString Resposta(const char *nome)
{
    QFile f(QStringLiteral(QUELVAR_SOURCE_DIR "/tests/nfse_reader/respostas/") + QString::fromLatin1(nome));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

inline bool LerTexto(TNFSe &n, const QString &xml, TnfseProvedor provedor)
{
    TNFSeR r(&n);
    r.Leitor.Arquivo = xml;
    r.Provedor = provedor;
    return r.LerXml();
}

// The faults of the fields an RPS read noted; the read itself must succeed.
inline QStringList ErrosDaLeitura(TNFSe &n, const QString &xml, TnfseProvedor provedor)
{
    TNFSeR r(&n);
    r.Leitor.Arquivo = xml;
    r.Provedor = provedor;
    if (!r.LerXml())
        return {QStringLiteral("não lido")};
    return r.Leitor.ErrosDeCampo;
}

inline QString EscreverTexto(TNFSe &n, TnfseProvedor provedor)
{
    TNFSeW w(&n);
    w.SetLayOutXML(NfseProvedorParaLayOutXML(provedor));
    w.NFSeWClass().Provedor = provedor;
    w.NFSeWClass().VersaoNFSe = NfseProvedorParaVersaoNFSe(provedor);
    w.NFSeWClass().Identificador = QStringLiteral("Id");
    w.GerarXml();
    return w.NFSeWClass().Gerador.ArquivoFormatoXML;
}

// The document with every tag name but those of `manter` in the other case, for the providers whose
// answers do not keep one.
inline QString TrocarCaixaDasTags(const QString &xml, const QStringList &manter)
{
    static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z_][A-Za-z0-9_]*)"));
    QString saida = xml;
    for (auto it = tag.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString nome = m.captured(2);
        if (manter.contains(nome))
            continue;
        QString trocado = nome;
        for (QChar &c : trocado)
            c = c.isUpper() ? c.toLower() : c.toUpper();
        saida.replace(m.capturedStart(2), nome.size(), trocado);
    }
    return saida;
}

} // namespace quelvar::nfse::teste
