#pragma once

// One RPS written for a provider, from the example note with a change.

#include "nfse/writer/TNFSeW.h"
#include "tests/nfse_writer/ModeloExemplo.h"

#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace quelvar::nfse::teste {

// The shared folder's NFS-e schemas, with the trailing slash.
inline QString PastaEsquemasNFSe()
{
    return qEnvironmentVariable("QUELVAR_SHARED", QStringLiteral(QUELVAR_SHARED_DIR)) + QStringLiteral("/schemas/nfse/");
}

// A signature of the right shape for a schema that requires one; the signature itself is another
// library's subject.
inline QString AssinaturaDeForma()
{
    return QStringLiteral(
        "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
        "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
        "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
        "<Reference URI=\"\"><Transforms><Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
        "</Transforms><DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
        "<DigestValue>AAAA</DigestValue></Reference></SignedInfo><SignatureValue>AAAA</SignatureValue>"
        "<KeyInfo><X509Data><X509Certificate>AAAA</X509Certificate></X509Data></KeyInfo></Signature>");
}

struct RpsEscrito {
    QString xml;
    bool ok = false;
    QStringList alertas;
    QString id;
};

using AjusteModelo = std::function<void(TNFSe &)>;

struct Configuracao {
    QString identificador = QStringLiteral("Id");
    QString versao, url, prefixo, defTipos;
    QString quebra = QStringLiteral(";");
    // Empty: the provider's own, as the note object copies it.
    std::optional<TVersaoNFSe> versaoNFSe;
    QString prefixo3;  // the layouts that switch to a second prefix inside the RPS
};

// The provider settings are copied in before each generation, as the note object does.
inline RpsEscrito EscreverModelo(TNFSe &n, TLayOutXML layout, TnfseProvedor provedor, const Configuracao &cfg = {})
{
    TNFSeW w(&n);
    w.SetLayOutXML(layout);
    auto &c = w.NFSeWClass();
    c.Provedor = provedor;
    c.Identificador = cfg.identificador;
    c.VersaoDados = cfg.versao;
    c.URL = cfg.url;
    c.Prefixo4 = cfg.prefixo;
    c.Prefixo3 = cfg.prefixo3;
    c.DefTipos = cfg.defTipos;
    c.QuebradeLinha = cfg.quebra;
    c.VersaoNFSe = cfg.versaoNFSe.value_or(NfseProvedorParaVersaoNFSe(provedor));
    const bool ok = w.GerarXml();
    return {c.Gerador.ArquivoFormatoXML, ok, c.Gerador.ListaDeAlertas, n.InfID.ID};
}

inline RpsEscrito EscreverRps(TLayOutXML layout, TnfseProvedor provedor, const AjusteModelo &ajuste = {},
                              const Configuracao &cfg = {})
{
    TNFSe n;
    PreencherModelo(n);
    if (ajuste)
        ajuste(n);
    return EscreverModelo(n, layout, provedor, cfg);
}

// Items with distinct values, so each one's fields are seen in the text.
inline void TresItens(TNFSe &n)
{
    for (int i = 1; i <= 3; ++i) {
        auto *item = n.Servico.ItemServico.New();
        item->ItemListaServico = QStringLiteral("01.0%1").arg(i);
        item->Descricao = QStringLiteral("Item %1").arg(i);
        item->Discriminacao = QStringLiteral("Servico %1").arg(i);
        item->Quantidade = Currency::fromInt(i);
        item->ValorUnitario = Currency::fromInt(10);
        item->ValorTotal = Currency::fromInt(10 * i);
        item->ValorServicos = Currency::fromInt(10 * i);
        item->ValorIss = Currency::fromInt(i);
        item->BaseCalculo = Currency::fromInt(10 * i);
        item->Aliquota = 5;
    }
}

} // namespace quelvar::nfse::teste
