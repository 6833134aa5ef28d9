// The consumer note (model 65) issued as the point of sale does it: the component set up for NFC-e with
// its security code, the note signed with its QR-code supplement and sent synchronously to the
// authority double over loopback HTTPS with the client certificate required.

#include "ApoioEventos.h"

#include "https/SampleNotes.h"
#include "https/XmlSecCli.h"
#include "nfe/messages/RetEventoNFe.h"
#include "platform/crypto/SchemaValidator.h"
#include "sefaz/SefazXml.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

using namespace quelvar::testsupport;

namespace {

const QString kQrCode = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode");
const QString kUrlChave = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica");
const QString kCsc = QStringLiteral("A3D5F1C7E9B2468013579BDF02468ACE1357");
const QString kSecaoNFCe = QStringLiteral("/NFCe_SP_H");

// A two-item sale to a consumer identified by CPF only, as the point of sale issues it.
QString notaNFCe(int numero)
{
    const QString chave = chaveDe(35, 65, numero);
    return QString::fromUtf8(sampleNFe(2))
        .replace(QString::fromLatin1(sampleNFeKey()), chave)
        .replace(QStringLiteral("<cNF>00000001</cNF>"), QStringLiteral("<cNF>12345678</cNF>"))
        .replace(QStringLiteral("<mod>55</mod>"), QStringLiteral("<mod>65</mod>"))
        .replace(QStringLiteral("<nNF>123</nNF>"), QStringLiteral("<nNF>%1</nNF>").arg(numero))
        .replace(QStringLiteral("<tpImp>1</tpImp>"), QStringLiteral("<tpImp>4</tpImp>"))
        .replace(QStringLiteral("<cDV>0</cDV>"), QStringLiteral("<cDV>%1</cDV>").arg(chave.right(1)))
        .replace(QStringLiteral("</emit>"),
                 QStringLiteral("</emit><dest><CPF>11144477735</CPF><indIEDest>9</indIEDest></dest>"));
}

// The QR code of the authorities' second version, computed here from its published form.
QString qrCodeEsperado(const NotaFiscal &n)
{
    QString p = n.NumID() + QStringLiteral("|2|2|");
    if (n.NumID().mid(34, 1) == QLatin1String("9"))
        p += QStringLiteral("15|20.00|") + QString::fromLatin1(n.NFe.signature.DigestValue.toLatin1().toHex()) +
             QLatin1Char('|');
    const QByteArray hash = QCryptographicHash::hash((p + QLatin1Char('1') + kCsc).toLatin1(), QCryptographicHash::Sha1);
    return kQrCode + QStringLiteral("?p=") + p + QStringLiteral("1|") + QString::fromLatin1(hash.toHex().toUpper());
}

class NFCeTest : public ::testing::Test {
protected:
    EmissaoComponente e;

    void SetUp() override
    {
        TConfiguracoesNFe &c = *e.nfe.Configuracoes();
        c.Geral()->SetModeloDF(TpcnModeloDF::moNFCe);
        c.Geral()->SetIdCSC(QStringLiteral("1"));
        c.Geral()->SetCSC(kCsc);
        // Each model's section has its own path, so a call shows which one it used.
        QString ini;
        for (const QString &secao : {QStringLiteral("NFe_SP_H"), QStringLiteral("NFCe_SP_H")}) {
            ini += QLatin1Char('[') + secao + QStringLiteral("]\n");
            for (const char *servico : {"NfeAutorizacao_4.00", "NfeRetAutorizacao_4.00", "NfeConsultaProtocolo_4.00",
                                        "RecepcaoEvento_1.00"})
                ini += QLatin1String(servico) + QLatin1Char('=') + e.server->url(QLatin1Char('/') + secao) +
                       QLatin1Char('\n');
        }
        ini += QStringLiteral("URL-QRCode=") + kQrCode + QStringLiteral("\nURL-ConsultaNFCe=") + kUrlChave +
               QLatin1Char('\n');
        QFile f(c.Arquivos()->IniServicos());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ini.toUtf8());
        f.close();
        c.WebServices()->Params.clear();
        e.nfe.CarregarIniServicos(false);
    }

    NotaFiscal &carregar(int numero)
    {
        EXPECT_TRUE(e.Notas().LoadFromString(notaNFCe(numero)));
        return *e.Notas().Items(e.Notas().Count() - 1);
    }

    void conferirCaminhos(int pedidos)
    {
        conferirHttps(e, pedidos);
        for (const HttpsTestServer::Request &r : e.server->received())
            EXPECT_EQ(QString::fromLatin1(r.path), kSecaoNFCe);
    }

    // The authorised document saved for the note: the official schema, the signature and the supplement.
    void conferirNfeProc(const NotaFiscal &n)
    {
        const QStringList salvos = arquivosEm(e.dir.path(), n.NumID() + QStringLiteral("-nfe.xml"));
        ASSERT_EQ(salvos.size(), 1);
        const QByteArray xml = lerArquivo(salvos.first());
        EXPECT_EQ(QString::fromUtf8(xml), n.XMLOriginal());
        EXPECT_TRUE(xml.contains("<nfeProc"));
        EXPECT_TRUE(xml.contains(("<nProt>" + n.NFe.procNFe.nProt + "</nProt>").toUtf8()));
        const auto v = quelvar::crypto::validateAgainstSchema(xml, kSchemasNFe + QStringLiteral("procNFe_v4.00.xsd"));
        EXPECT_TRUE(v.valid) << v.errors.toStdString();
        const CliResult assinatura = xmlsecVerify(xml, pki().pki.caPem());
        EXPECT_TRUE(assinatura.ok) << assinatura.output.toStdString();
        EXPECT_TRUE(xml.contains(("<infNFeSupl><qrCode>" + qrCodeEsperado(n) + "</qrCode><urlChave>" + kUrlChave +
                                  "</urlChave></infNFeSupl>")
                                     .toUtf8()))
            << xml.toStdString();
    }
};

}  // namespace

TEST_F(NFCeTest, AutorizadaNaHoraComNfeProcValidoEAssinado)
{
    NotaFiscal &n = carregar(1);
    ASSERT_TRUE(e.nfe.Enviar(QStringLiteral("1"), false, true)) << e.Servicos().Enviar.Msg.toStdString();
    EXPECT_EQ(e.sefaz.servicosChamados(), QStringList{QStringLiteral("enviNFe")});
    const QByteArray pedido = e.server->received().first().body;
    EXPECT_TRUE(pedido.contains("<indSinc>1</indSinc>"));
    EXPECT_TRUE(pedido.contains("<mod>65</mod>"));
    EXPECT_TRUE(pedido.contains("<infNFeSupl><qrCode>"));

    EXPECT_EQ(n.NumID(), chaveDe(35, 65, 1));
    EXPECT_TRUE(n.Confirmada());
    EXPECT_EQ(n.cStat(), 100);
    EXPECT_FALSE(n.NFe.procNFe.nProt.isEmpty());
    EXPECT_EQ(e.Servicos().Enviar.Protocolo, n.NFe.procNFe.nProt);
    EXPECT_EQ(n.NFe.infNFeSupl.qrCode, qrCodeEsperado(n));
    EXPECT_EQ(n.NFe.infNFeSupl.urlChave, kUrlChave);
    conferirNfeProc(n);
    ASSERT_EQ(e.sefaz.notas().size(), 1);
    EXPECT_EQ(e.sefaz.notas().first().cStat, 100);
    conferirCaminhos(1);
}

TEST_F(NFCeTest, RejeicaoEDenegacaoNaHora)
{
    // The number of an authorised note issued again under another random code: the authority's own 539.
    carregar(8);
    ASSERT_TRUE(e.nfe.Enviar(QStringLiteral("1"), false, true)) << e.Servicos().Enviar.Msg.toStdString();
    const QString autorizada = e.Notas().Items(0)->NumID();
    for (const int cStat : {539, 302}) {
        SCOPED_TRACE(cStat);
        e.Notas().Clear();
        NotaFiscal &n = carregar(cStat == 539 ? 8 : 9);
        if (cStat == 539) {
            n.NFe.Ide.cNF = 87654321;
            n.NFe.infNFe.ID.clear();
        } else {
            e.sefaz.roteirizar(SefazSimulada::Servico::Autorizacao, cStat);
        }
        const QString erro = mensagemDe([&] { e.nfe.Enviar(QStringLiteral("1"), false, true); });
        EXPECT_EQ(e.Servicos().Enviar.cStat, cStat);
        if (cStat == 302) {
            // A denial is final: the note keeps its protocol and its authorised-document form.
            EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
            EXPECT_TRUE(n.Confirmada());
            EXPECT_EQ(n.cStat(), cStat);
            conferirNfeProc(n);
        } else {
            // A rejection is reported with the authority's reason and leaves no authorised document.
            EXPECT_NE(n.NumID(), autorizada);
            // A duplicate number names the key the authority holds, as the authority's own text does.
            const QString motivo = cStat == 539 ? motivoSefaz(cStat) + QStringLiteral(" [chNFe:") +
                                                      autorizada.mid(autorizada.size() - 44) + QLatin1Char(']')
                                                : motivoSefaz(cStat);
            EXPECT_EQ(erro, motivo);
            EXPECT_EQ(e.Servicos().Enviar.Msg, motivo);
            EXPECT_FALSE(n.Confirmada());
            EXPECT_FALSE(n.XMLOriginal().contains(QStringLiteral("<nfeProc")));
            for (const QString &arquivo : arquivosEm(e.dir.path(), n.NumID() + QStringLiteral("-nfe.xml")))
                EXPECT_FALSE(lerArquivo(arquivo).contains("<nfeProc")) << arquivo.toStdString();
        }
    }
    EXPECT_EQ(e.sefaz.notas().size(), 2);
    conferirCaminhos(3);
}

TEST_F(NFCeTest, LoteApenasRecebidoSegueNaConsultaDoRecibo)
{
    NotaFiscal &n = carregar(3);
    e.sefaz.roteirizar(SefazSimulada::Servico::Autorizacao, 103);
    ASSERT_TRUE(e.nfe.Enviar(QStringLiteral("4"), false, true)) << e.Servicos().Retorno.Msg.toStdString();
    EXPECT_EQ(e.sefaz.servicosChamados(), (QStringList{QStringLiteral("enviNFe"), QStringLiteral("consReciNFe")}));
    EXPECT_EQ(e.Servicos().Enviar.cStat, 103);
    EXPECT_FALSE(e.Servicos().Retorno.Recibo.isEmpty());
    EXPECT_TRUE(n.Confirmada());
    EXPECT_EQ(e.Servicos().Retorno.Protocolo, n.NFe.procNFe.nProt);
    conferirNfeProc(n);
    conferirCaminhos(2);
}

TEST_F(NFCeTest, CancelamentoDaNFCeAutorizada)
{
    NotaFiscal &n = carregar(5);
    ASSERT_TRUE(e.nfe.Enviar(QStringLiteral("1"), false, true)) << e.Servicos().Enviar.Msg.toStdString();
    TInfEvento &inf = novoEvento(*e.nfe.EventoNFe(), TpcnTpEvento::teCancelamento, n.NumID());
    inf.detEvento.nProt = n.NFe.procNFe.nProt;
    ASSERT_TRUE(e.nfe.EnviarEvento(2)) << e.Servicos().EnvEvento.Msg.toStdString();
    EXPECT_EQ(e.nfe.EventoNFe()->Evento[0]->RetInfEvento().cStat, 135);
    EXPECT_EQ(e.sefaz.servicosChamados(), (QStringList{QStringLiteral("enviNFe"), QStringLiteral("envEvento")}));
    EXPECT_TRUE(e.server->received().last().body.contains("<tpEvento>110111</tpEvento>"));
    ASSERT_EQ(e.sefaz.notas().size(), 1);
    EXPECT_EQ(e.sefaz.notas().first().cStat, 101);
    conferirCaminhos(2);
}

TEST_F(NFCeTest, ContingenciaOffLineComQRCodeDaContingenciaEEnvioPosterior)
{
    e.nfe.Configuracoes()->Geral()->FormaEmissao = TpcnTipoEmissao::teOffLine;
    NotaFiscal &n = carregar(6);
    n.NFe.Ide.tpEmis = TpcnTipoEmissao::teOffLine;
    n.NFe.Ide.dhCont = QDateTime::fromString(QStringLiteral("2024-01-15T09:55:00-03:00"), Qt::ISODate);
    n.NFe.Ide.xJust = QStringLiteral("Sem comunicacao com a SEFAZ no momento da venda");
    n.NFe.infNFe.ID.clear();
    n.Assinar();
    ASSERT_EQ(n.NumID().mid(34, 1), QStringLiteral("9"));
    EXPECT_NO_THROW(n.Validar()) << n.ErroValidacaoCompleto().toStdString();
    // The off-line form carries the day, the total and the digest, the hexadecimal in lower case in SP.
    EXPECT_EQ(n.NFe.infNFeSupl.qrCode, qrCodeEsperado(n));
    // Six fields before the token id, then the hash.
    EXPECT_EQ(n.NFe.infNFeSupl.qrCode.count(QLatin1Char('|')), 7);
    const CliResult assinatura = xmlsecVerify(n.XMLAssinado().toUtf8(), pki().pki.caPem());
    EXPECT_TRUE(assinatura.ok) << assinatura.output.toStdString();
    EXPECT_TRUE(e.server->received().isEmpty());

    // Sent once the link is back, as it was signed.
    const QString assinado = n.XMLAssinado();
    ASSERT_TRUE(e.nfe.Enviar(QStringLiteral("2"), false, true)) << e.Servicos().Enviar.Msg.toStdString();
    EXPECT_TRUE(n.Confirmada());
    EXPECT_TRUE(n.XMLOriginal().contains(assinado.mid(assinado.indexOf(QLatin1String("<NFe")))));
    conferirNfeProc(n);
    conferirCaminhos(1);
}

// Without its CSC a consumer note cannot get a QR code the authority accepts: it is not issued, and the
// message names the missing setting; one hashed with another code is refused by the authority.
TEST_F(NFCeTest, SemCSCNaoEmiteEComOutroCSCEhRecusada)
{
    TConfiguracoesNFe &c = *e.nfe.Configuracoes();
    c.Geral()->SetCSC(QString());
    NotaFiscal &n = carregar(11);
    const QString erro = mensagemDe([&] { e.nfe.Enviar(QStringLiteral("1"), false, true); });
    EXPECT_TRUE(erro.contains(QStringLiteral("CSC"))) << erro.toStdString();
    EXPECT_FALSE(n.Confirmada());
    EXPECT_TRUE(e.server->received().isEmpty());

    c.Geral()->SetCSC(QStringLiteral("0000000000000000000000000000000000AB"));
    e.Notas().Clear();
    NotaFiscal &outra = carregar(12);
    mensagemDe([&] { e.nfe.Enviar(QStringLiteral("1"), false, true); });
    EXPECT_EQ(e.Servicos().Enviar.cStat, 464);
    EXPECT_FALSE(outra.Confirmada());
    EXPECT_TRUE(e.sefaz.notas().isEmpty());
}
