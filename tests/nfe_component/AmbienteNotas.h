/*
 * Supplies the note tests with sample XML and a fixture that holds one configured component. nota
 * builds an unsigned note as text and emProcesso wraps such a note with its authorization
 * protocol, so a test can feed carregar or the collection either form. SetUp configures the
 * component before the test body runs, and the tests then share nfe and its notas collection.
 * DanfeGravador stands in for a printer, and mensagemDe turns an expected exception into
 * comparable text.
 */
#pragma once

// The NF-e component set up like an installation (no network), with sample notes that are valid
// against the official schema once signed.

#include "https/SampleNotes.h"
#include "https/XmlSecCli.h"
#include "nfe/component/FxNFe.h"
#include "nfe/component/NotasFiscais.h"
#include "nfe_services/AmbienteServicos.h"

#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace quelvar::testsupport {

inline const QString declaracao = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// A printer that records what it was asked to print.
class DanfeGravador : public TFxDFeDANFeReport {
public:
    // The two lists grow together: entry i of chamadas names the call that received entry i of
    // notas. The pointers are not owned, and a null is kept like any other value.
    QStringList chamadas;
    QList<const INotaDANFe *> notas;
    void ImprimirDANFE(const INotaDANFe *nota) override { registrar(QStringLiteral("DANFE"), nota); }
    void ImprimirDANFEPDF(const INotaDANFe *nota) override { registrar(QStringLiteral("PDF"), nota); }

private:
    void registrar(const QString &chamada, const INotaDANFe *nota)
    {
        chamadas << chamada;
        notas << nota;
    }
};

// The sample note with a recipient, valid against the schema once signed; a number other than the
// sample's gets a valid key of its own.
inline QString nota(int n = 123, int itens = 2)
{
    QString xml = QString::fromUtf8(sampleNFe(itens));
    xml.replace(QStringLiteral("</emit>"),
                QStringLiteral("</emit><dest><CPF>11144477735</CPF><xNome>CLIENTE</xNome><enderDest><xLgr>RUA B</xLgr>"
                               "<nro>1</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF>"
                               "<CEP>01001000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais></enderDest>"
                               "<indIEDest>9</indIEDest></dest>"));
    // The key, nNF, cNF and cDV have to change together, since the key repeats the other three:
    // cNF is its 8 digits from offset 35 and cDV its last digit. A replace that finds no match
    // changes nothing, so these texts must equal the sample's exactly.
    if (n != 123)
        xml.replace(QString::fromLatin1(sampleNFeKey()), chave(n))
            .replace(QStringLiteral("<nNF>123</nNF>"), QStringLiteral("<nNF>%1</nNF>").arg(n))
            .replace(QStringLiteral("<cNF>00000001</cNF>"), QStringLiteral("<cNF>%1</cNF>").arg(chave(n).mid(35, 8)))
            .replace(QStringLiteral("<cDV>0</cDV>"), QStringLiteral("<cDV>%1</cDV>").arg(chave(n).right(1)));
    return xml;
}

inline QString emProcesso(const QString &nfe, const QString &raiz, int n)
{
    // Each arg call touches only the literal it follows, so a percent sign inside nfe stays as it
    // is. Pass the n that built the note, because chNFe comes from chave(n). A one-digit n
    // completes the 15 digits of nProt: 5 gives 135240000000005.
    return QStringLiteral("<%1 versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">").arg(raiz) + nfe +
           QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP</verAplic><chNFe>") + chave(n) +
           QStringLiteral("</chNFe><dhRecbto>2024-01-15T10:01:00-03:00</dhRecbto><nProt>13524000000000%1</nProt>"
                          "<digVal>a=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt>"
                          "</protNFe></%2>")
               .arg(n)
               .arg(raiz);
}

class NotasFiscaisTest : public ::testing::Test {
protected:
    // Declaration order matters: notas binds to the collection inside nfe, and dir, declared
    // first, is destroyed last, after the component.
    QTemporaryDir dir;
    TFxNFe nfe;
    TNotasFiscais &notas = *nfe.NotasFiscais();

    void SetUp() override
    {
        configurar(nfe, dir.path(), QStringLiteral("https://127.0.0.1:1/ws"));
        nfe.Configuracoes()->Arquivos()->Salvar = false;
    }

    NotaFiscal &carregar(const QString &xml = nota())
    {
        // Text with several notes adds them all, but only the last one is returned.
        EXPECT_TRUE(notas.LoadFromString(xml));
        return *notas.Items(notas.Count() - 1);
    }

    static void conferirAssinatura(const QString &xml)
    {
        const CliResult r = xmlsecVerify(xml.toUtf8(), pki().pki.caPem());
        EXPECT_TRUE(r.ok) << r.output.toStdString();
    }

    // Returns the exception's text, or an empty string when f returns normally. The text is read
    // as UTF-8 so that accented messages compare equal.
    static QString mensagemDe(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    }
};

}  // namespace quelvar::testsupport
