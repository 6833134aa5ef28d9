#include "nfe/component/RegrasNFe.h"

#include "dfe/validators/ChaveAcesso.h"
#include "dfe/validators/FusoHorario.h"
#include "nfe/model/TNFe.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace {

class EnderecosFixos : public TEnderecosNFe {
public:
    QString base = QStringLiteral("https://nfce.exemplo/qrcode");
    mutable QString pedido;
    QString LerURL(const QString &modelo, const QString &uf, TpcnTipoAmbiente ambiente, double versao,
                   const QString &chave) const override
    {
        pedido = modelo + QLatin1Char('|') + uf + QLatin1Char('|') + TipoAmbienteParaTexto(ambiente) +
                 QLatin1Char('|') + QString::number(versao) + QLatin1Char('|') + chave;
        return chave == QLatin1String("URL-QRCode") ? base : QStringLiteral("https://nfce.exemplo/consulta");
    }
};

QString chave(int cUF, int tpEmis)
{
    const QString base = QString::number(cUF) + QStringLiteral("2405") + QStringLiteral("11222333000181") +
                         QStringLiteral("65001000000123") + QString::number(tpEmis) + QStringLiteral("12345678");
    int dv = 0;
    DigitoChaveAcesso(base, dv);
    return base + QString::number(dv);
}

QString sha1(const QString &t)
{
    return QString::fromLatin1(QCryptographicHash::hash(t.toLatin1(), QCryptographicHash::Sha1).toHex().toUpper());
}

const QDateTime kEmissao(QDate(2024, 5, 7), QTime(9, 8, 7));

TRegrasNFe regras(const EnderecosFixos &e, TpcnVersaoQrCode qr, const QString &csc = QStringLiteral("CSC123"))
{
    ConfiguracaoFusoHorario().SetModoDeteccao(TTimeZoneModoDeteccao::tzPCN);
    TParametrosRegrasNFe p;
    p.ModeloDF = TpcnModeloDF::moNFCe;
    p.VersaoQRCode = qr;
    p.IdCSC = QStringLiteral("2");
    p.CSC = csc;
    return TRegrasNFe(p, &e);
}

}  // namespace

TEST(RegrasNFe, QRCodeVersao2NormalEOffLine)
{
    EnderecosFixos e;
    const TRegrasNFe r = regras(e, TpcnVersaoQrCode::veqr200);
    const QString normal = chave(35, 1);
    const QString url = r.GetURLQRCode(35, TpcnTipoAmbiente::taHomologacao, normal, QString(), kEmissao,
                                       Currency::fromDouble(10.5), Currency(), QStringLiteral("dg=="), 4.0);
    EXPECT_EQ(e.pedido, QStringLiteral("NFCe|SP|2|2|URL-QRCode"));
    const QString p = normal + QStringLiteral("|2|2|");
    EXPECT_EQ(url, e.base + QStringLiteral("?p=") + p + QStringLiteral("2|") + sha1(p + QStringLiteral("2CSC123")));
    EXPECT_EQ(url.mid(url.indexOf(QStringLiteral("?p=")) + 3).split(QLatin1Char('|')).size(), 5);

    const QString offline = chave(43, 9);
    const QString u2 = r.GetURLQRCode(43, TpcnTipoAmbiente::taHomologacao, offline, QString(), kEmissao,
                                      Currency::fromDouble(10.5), Currency(), QStringLiteral("dg=="), 4.0);
    const QString p2 = offline + QStringLiteral("|2|2|07|10.50|") + QStringLiteral("64673D3D") + QLatin1Char('|');
    EXPECT_EQ(u2, e.base + QStringLiteral("?p=") + p2 + QStringLiteral("2|") + sha1(p2 + QStringLiteral("2CSC123")));
    EXPECT_EQ(u2.mid(u2.indexOf(QStringLiteral("?p=")) + 3).split(QLatin1Char('|')).size(), 8);
}

TEST(RegrasNFe, QRCodeVersao1MinusculasEDestinatario)
{
    EnderecosFixos e;
    e.base = QStringLiteral("https://nfce.exemplo/qrcode?x=1");
    const TRegrasNFe r = regras(e, TpcnVersaoQrCode::veqr100);
    const QString k = chave(35, 1);
    const QString url = r.GetURLQRCode(35, TpcnTipoAmbiente::taProducao, k, QStringLiteral("  "), kEmissao,
                                       Currency::fromDouble(1234.5), Currency::fromDouble(2), QStringLiteral("dg=="), 4.0);
    const QString dh = QString::fromLatin1(QByteArray("2024-05-07T09:08:07-03:00").toHex());
    const QString p = QStringLiteral("chNFe=") + k + QStringLiteral("&nVersao=100&tpAmb=1&dhEmi=") + dh +
                      QStringLiteral("&vNF=1234.50&vICMS=2.00&digVal=64673d3d&cIdToken=");
    EXPECT_EQ(url, e.base + QLatin1Char('&') + p + QStringLiteral("000002&cHashQRCode=") +
                       sha1(p + QStringLiteral("000002CSC123")));
    EXPECT_FALSE(url.contains(QStringLiteral("cDest")));

    const QString comDest = r.GetURLQRCode(43, TpcnTipoAmbiente::taProducao, chave(43, 1), QStringLiteral("11144477735"),
                                           kEmissao, Currency(), Currency(), QStringLiteral("dg=="), 4.0);
    EXPECT_TRUE(comDest.contains(QStringLiteral("&cDest=11144477735&dhEmi=") +
                                 QString::fromLatin1(QByteArray("2024-05-07T09:08:07-03:00").toHex().toUpper())));
}

TEST(RegrasNFe, CSCSubstitutoUsaConstanteConfigurada)
{
    EnderecosFixos e;
    TRegrasNFe r = regras(e, TpcnVersaoQrCode::veqr100, QString());
    const QString k = chave(35, 1);
    EXPECT_EQ(r.CSCEfetivo(k, QStringLiteral("000002")), k.mid(6, 8) + QStringLiteral("QV") + k.mid(2, 2) +
                                                             QStringLiteral("0002"));
    EXPECT_EQ(r.CSCEfetivo(k, QStringLiteral("000002")).size(), 16);
    r.Parametros.ConstanteCSCSubstituto = QStringLiteral("ZZ");
    EXPECT_EQ(r.CSCEfetivo(k, QStringLiteral("000002")).mid(8, 2), QStringLiteral("ZZ"));
}

TEST(RegrasNFe, VersaoQRCodeConsultaEStatus)
{
    using Q = TpcnVersaoQrCode;
    EXPECT_EQ(TRegrasNFe::AjustarVersaoQRCode(Q::veqr000, TpcnVersaoDF::ve400), Q::veqr100);
    EXPECT_EQ(TRegrasNFe::AjustarVersaoQRCode(Q::veqr200, TpcnVersaoDF::ve310), Q::veqr000);
    EXPECT_EQ(TRegrasNFe::AjustarVersaoQRCode(Q::veqr200, TpcnVersaoDF::ve400), Q::veqr200);

    EnderecosFixos e;
    const TRegrasNFe r = regras(e, Q::veqr200);
    EXPECT_EQ(r.GetURLConsultaNFCe(41, TpcnTipoAmbiente::taProducao, 4.0), QStringLiteral("https://nfce.exemplo/consulta"));
    EXPECT_EQ(e.pedido, QStringLiteral("NFCe|PR|1|2|URL-ConsultaNFCe"));

    EXPECT_FALSE(TRegrasNFe::CstatProcessado(104));
    EXPECT_TRUE(TRegrasNFe::CstatProcessado(150));
    EXPECT_TRUE(TRegrasNFe::CstatCancelada(135));
    EXPECT_FALSE(TRegrasNFe::CstatCancelada(100));
    EXPECT_TRUE(TRegrasNFe::EhAutorizacao(TpcnVersaoDF::ve400, TpcnModeloDF::moNFCe, 13));
    EXPECT_FALSE(TRegrasNFe::EhAutorizacao(TpcnVersaoDF::ve310, TpcnModeloDF::moNFCe, 13));
    EXPECT_TRUE(TRegrasNFe::EhAutorizacao(TpcnVersaoDF::ve310, TpcnModeloDF::moNFe, 13));
    EXPECT_FALSE(TRegrasNFe::EhAutorizacao(TpcnVersaoDF::ve200, TpcnModeloDF::moNFe, 35));
    EXPECT_EQ(r.GetNomeModeloDFe(), QStringLiteral("NFCe"));
    EXPECT_EQ(r.GerarNomeArqSchemaEvento(TSchemaNFe::schEnvEPEC, 0), QString());
}

TEST(RegrasNFe, ChaveDeContingencia)
{
    TNFe nfe;
    nfe.Ide.tpNF = TpcnTipoNFe::tnSaida;
    nfe.Ide.tpEmis = TpcnTipoEmissao::teFSDA;
    nfe.Ide.dEmi = QDateTime(QDate(2024, 5, 9), QTime(10, 0));
    nfe.Dest.EnderDest.cMun = 3550308;
    nfe.Dest.CNPJCPF = QStringLiteral("111.444.777-35");
    nfe.Total.ICMSTot.vNF = Currency::fromDouble(1234.565);
    nfe.Total.ICMSTot.vICMS = Currency::fromDouble(10);
    const QString k = TRegrasNFe::GerarChaveContingencia(nfe);
    ASSERT_EQ(k.size(), 36);
    EXPECT_EQ(k.left(35), QStringLiteral("35") + QStringLiteral("5") + QStringLiteral("00011144477735") +
                              QStringLiteral("00000000123456") + QStringLiteral("12") + QStringLiteral("09"));
    EXPECT_EQ(k.right(1).toInt(), TRegrasNFe::CalcularDVChaveContingencia(k.left(35)));

    nfe.Dest.EnderDest.UF = QStringLiteral("EX");
    nfe.Ide.tpEmis = TpcnTipoEmissao::teNormal;
    const QString ex = TRegrasNFe::GerarChaveContingencia(nfe);
    EXPECT_TRUE(ex.startsWith(QStringLiteral("99") + QStringLiteral("0") + QStringLiteral("00000000000000")));
    EXPECT_EQ(TRegrasNFe::CalcularDVChaveContingencia(QStringLiteral("123")), 0);
}
