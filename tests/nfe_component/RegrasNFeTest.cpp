/*
 * Checks the rules that turn note data into QR code addresses, contingency keys, schema file names
 * and yes-or-no answers about status and service. Several tests build the rules with fixed
 * parameters and an address source that returns known addresses and remembers the last request, so
 * that both the lookup and the result can be compared. Two tests go through the whole component
 * instead, to cover its built-in address table and the schema folder. Expected digests are either
 * literals or computed here from the same pieces that go into the address.
 */
#include "nfe/component/RegrasNFe.h"

#include "dfe/validators/ChaveAcesso.h"
#include "dfe/validators/FusoHorario.h"
#include "nfe/component/FxNFe.h"
#include "nfe/model/TNFe.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Answers lookups without a table: the QR code key gives base, and another key gives the
// consultation address. A test may change base before a call, for instance to an address that
// already has a query string.
class EnderecosFixos : public TEnderecosNFe {
public:
    QString base = QStringLiteral("https://nfce.exemplo/qrcode");
    // Holds the last request, its parts joined with bars. It is mutable because LerURL is const in
    // the base class.
    mutable QString pedido;
    QString LerURL(const QString &modelo, const QString &uf, TpcnTipoAmbiente ambiente, double versao,
                   const QString &chave) const override
    {
        pedido = modelo + QLatin1Char('|') + uf + QLatin1Char('|') + TipoAmbienteParaTexto(ambiente) +
                 QLatin1Char('|') + QString::number(versao) + QLatin1Char('|') + chave;
        return chave == QLatin1String("URL-QRCode") ? base : QStringLiteral("https://nfce.exemplo/consulta");
    }
};

// Builds a 44-digit key: 2 digits of state, 4 of year and month, 14 of CNPJ, 14 for model 65,
// series 001 and number 000000123, 1 of emission form and 8 of code make 43, and the check digit
// closes it. The state isn't padded, so cUF must have two digits.
QString chave(int cUF, int tpEmis)
{
    const QString base = QString::number(cUF) + QStringLiteral("2405") + QStringLiteral("11222333000181") +
                         QStringLiteral("65001000000123") + QString::number(tpEmis) + QStringLiteral("12345678");
    int dv = 0;
    DigitoChaveAcesso(base, dv);
    return base + QString::number(dv);
}

// Gives the digest in the form the address uses, upper-case hex. For the ASCII texts hashed here
// the Latin-1 bytes are the same as UTF-8.
QString sha1(const QString &t)
{
    return QString::fromLatin1(QCryptographicHash::hash(t.toLatin1(), QCryptographicHash::Sha1).toHex().toUpper());
}

// The off-line QR code of version 2 uses just the day, 07, while version 1 uses the full date and
// time in hex.
const QDateTime kEmissao(QDate(2024, 5, 7), QTime(9, 8, 7));

// The rules receive the address of e and call it on later requests, so e must outlive them.
TRegrasNFe regras(const EnderecosFixos &e, TpcnVersaoQrCode qr, const QString &csc = QStringLiteral("CSC123"))
{
    // This setting is global. It makes dhEmi carry the state's own offset, -03:00 in these tests,
    // whatever zone the machine is in.
    ConfiguracaoFusoHorario().SetModoDeteccao(TTimeZoneModoDeteccao::tzPCN);
    TParametrosRegrasNFe p;
    p.ModeloDF = TpcnModeloDF::moNFCe;
    p.VersaoQRCode = qr;
    p.IdCSC = QStringLiteral("2");
    p.CSC = csc;
    return TRegrasNFe(p, &e);
}

}  // namespace

// The expected addresses were written out once with Python's hashlib from the published rule (the
// key, version, environment and CSC identifier, then the CSC, digested with SHA-1 in upper-case hex),
// not from this code.
TEST(RegrasNFe, QRCodeVersao2NormalEOffLine)
{
    EnderecosFixos e;
    const TRegrasNFe r = regras(e, TpcnVersaoQrCode::veqr200);
    const QString normal = chave(35, 1);
    ASSERT_EQ(normal, QStringLiteral("35240511222333000181650010000001231123456788"));
    const QString url = r.GetURLQRCode(35, TpcnTipoAmbiente::taHomologacao, normal, QString(), kEmissao,
                                       Currency::fromDouble(10.5), Currency(), QStringLiteral("dg=="), 4.0);
    // State code 35 is looked up as SP, and the version asked for is 2 although the call passes
    // 4.0.
    EXPECT_EQ(e.pedido, QStringLiteral("NFCe|SP|2|2|URL-QRCode"));
    // After the key come the QR code version, the environment and the CSC identifier, all three 2
    // here, and then the digest.
    EXPECT_EQ(url, QStringLiteral("https://nfce.exemplo/qrcode?p=35240511222333000181650010000001231123456788|2|2|2|"
                                  "A8D736640808F4B5F21F524F6CC52E91698FB4DD"));

    // Off-line: the day of issue, the total and the digest value in hex go in too.
    const QString offline = chave(43, 9);
    // The 9 in the key's emission position selects the off-line form; no separate argument says
    // so.
    const QString u2 = r.GetURLQRCode(43, TpcnTipoAmbiente::taHomologacao, offline, QString(), kEmissao,
                                      Currency::fromDouble(10.5), Currency(), QStringLiteral("dg=="), 4.0);
    // dg== is turned into hex character by character, 64 67 3D 3D, without undoing its base64
    // form, and 10.5 is written with two decimals.
    EXPECT_EQ(u2, QStringLiteral("https://nfce.exemplo/qrcode?p=43240511222333000181650010000001239123456785|2|2|07|10.50|"
                                 "64673D3D|2|EC2F1C894A40D2D4C84BB74DC89A9598F89375D6"));
}

TEST(RegrasNFe, QRCodeVersao1MinusculasEDestinatario)
{
    EnderecosFixos e;
    // The address already has a question mark, so the parameters must be joined to it with an
    // ampersand.
    e.base = QStringLiteral("https://nfce.exemplo/qrcode?x=1");
    const TRegrasNFe r = regras(e, TpcnVersaoQrCode::veqr100);
    const QString k = chave(35, 1);
    // A destination made of blanks counts as none, which is why cDest is absent. State 35 takes
    // the hex fields in lower case, though the final digest stays in upper case, and identifier 2
    // is padded to 000002.
    const QString url = r.GetURLQRCode(35, TpcnTipoAmbiente::taProducao, k, QStringLiteral("  "), kEmissao,
                                       Currency::fromDouble(1234.5), Currency::fromDouble(2), QStringLiteral("dg=="), 4.0);
    // dhEmi is 2024-05-07T09:08:07-03:00 in lower-case hex.
    EXPECT_EQ(url, QStringLiteral("https://nfce.exemplo/qrcode?x=1&chNFe=35240511222333000181650010000001231123456788"
                                  "&nVersao=100&tpAmb=1&dhEmi=323032342d30352d30375430393a30383a30372d30333a3030"
                                  "&vNF=1234.50&vICMS=2.00&digVal=64673d3d&cIdToken=000002"
                                  "&cHashQRCode=D13D7C8F19E1F25CECBEA2BB567A36E93A4714DF"));
    EXPECT_FALSE(url.contains(QStringLiteral("cDest")));

    // State 43 keeps the hex in upper case, and a filled destination goes just before dhEmi.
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
    // With no CSC configured, a substitute of 16 characters is formed: 11222333, the first 8
    // digits of the CNPJ, then the constant QV, the year 24 and 0002, the end of the identifier.
    EXPECT_EQ(r.CSCEfetivo(k, QStringLiteral("000002")), k.mid(6, 8) + QStringLiteral("QV") + k.mid(2, 2) +
                                                             QStringLiteral("0002"));
    EXPECT_EQ(r.CSCEfetivo(k, QStringLiteral("000002")).size(), 16);
    // The constant is read when the substitute is formed, so a change made after construction
    // takes effect.
    r.Parametros.ConstanteCSCSubstituto = QStringLiteral("ZZ");
    EXPECT_EQ(r.CSCEfetivo(k, QStringLiteral("000002")).mid(8, 2), QStringLiteral("ZZ"));
}

TEST(RegrasNFe, VersaoQRCodeConsultaEStatus)
{
    using Q = TpcnVersaoQrCode;
    // The note's version limits the QR code's: 4.00 raises veqr000 to veqr100, 3.10 takes veqr200
    // back to veqr000, and 4.00 leaves veqr200 as it is.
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
    // With 13 as the last argument, version 3.10 accepts NF-e but not NFC-e, while 4.00 accepts
    // NFC-e as well.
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
    // Lies halfway between two cents: 123456.5 cents round to the even 123456.
    nfe.Total.ICMSTot.vNF = Currency::fromDouble(1234.565);
    nfe.Total.ICMSTot.vICMS = Currency::fromDouble(10);
    const QString k = TRegrasNFe::GerarChaveContingencia(nfe);
    ASSERT_EQ(k.size(), 36);
    // State 35 from the city code, digit 5 for teFSDA, the CPF without punctuation padded to 14,
    // the total in cents padded to 14, then 1 for ICMS present, 2 for no ST, and day 09: 2 + 1 +
    // 14 + 14 + 2 + 2 = 35.
    EXPECT_EQ(k.left(35), QStringLiteral("35") + QStringLiteral("5") + QStringLiteral("00011144477735") +
                              QStringLiteral("00000000123456") + QStringLiteral("12") + QStringLiteral("09"));
    EXPECT_EQ(k.right(1).toInt(), TRegrasNFe::CalcularDVChaveContingencia(k.left(35)));

    // A foreign destination gives state 99 and a document of zeros, even though CNPJCPF is still
    // filled. Normal emission gives the digit 0.
    nfe.Dest.EnderDest.UF = QStringLiteral("EX");
    nfe.Ide.tpEmis = TpcnTipoEmissao::teNormal;
    const QString ex = TRegrasNFe::GerarChaveContingencia(nfe);
    EXPECT_TRUE(ex.startsWith(QStringLiteral("99") + QStringLiteral("0") + QStringLiteral("00000000000000")));
    // The calculation needs 35 positions; this shorter text gives 0.
    EXPECT_EQ(TRegrasNFe::CalcularDVChaveContingencia(QStringLiteral("123")), 0);
}

TEST(RegrasNFe, QRCodeVersao2OffLineCaixaDoDigestPorUFEValorArredondado)
{
    // The state decides the case of the hex digest value, so states of both kinds are listed.
    const struct {
        int cUF;
        bool minusculas;
    } casos[] = {{35, true}, {41, true}, {50, true}, {43, false}, {31, false}};
    EnderecosFixos e;
    const TRegrasNFe r = regras(e, TpcnVersaoQrCode::veqr200);
    for (const auto &c : casos) {
        SCOPED_TRACE(c.cUF);
        const QString k = chave(c.cUF, 9);
        // 0.125 written with two decimals rounds half away from zero.
        const QString url = r.GetURLQRCode(c.cUF, TpcnTipoAmbiente::taProducao, k, QString(), kEmissao,
                                           Currency::fromRaw(1250), Currency(), QStringLiteral("dg=="), 4.0);
        const QString digest = c.minusculas ? QStringLiteral("64673d3d") : QStringLiteral("64673D3D");
        // The raw amount 1250 is 0.1250 and appears here as 0.13, whereas the contingency key
        // rounds the same amount to 12 cents.
        const QString p = k + QStringLiteral("|2|1|07|0.13|") + digest + QLatin1Char('|');
        // The digest covers the visible fields, then identifier 2 and the CSC with no bar between
        // them. The address shows the identifier and the digest but not the CSC.
        EXPECT_EQ(url, e.base + QStringLiteral("?p=") + p + QStringLiteral("2|") + sha1(p + QStringLiteral("2CSC123")));
    }
}

TEST(RegrasNFe, EnderecosDaTabelaEmbutidaPelasConfiguracoesDoComponente)
{
    QTemporaryDir dir;
    TFxNFe nfe;
    TGeralConfNFe *g = nfe.Configuracoes()->Geral();
    // The temporary folder is new and empty, so this file doesn't exist and the addresses must
    // come from the built-in table.
    nfe.Configuracoes()->Arquivos()->SetIniServicos(dir.filePath(QStringLiteral("nao-existe.ini")));
    g->SetModeloDF(TpcnModeloDF::moNFCe);
    g->SetIdCSC(QStringLiteral("1"));
    // The blanks must be gone before hashing, since the expected digest below uses the bare text.
    g->SetCSC(QStringLiteral(" CSCDOCONTRIBUINTE "));
    const QString k = chave(35, 1);
    const QString p = k + QStringLiteral("|2|1|");
    EXPECT_EQ(nfe.Regras().GetURLQRCode(35, TpcnTipoAmbiente::taProducao, k, QString(), kEmissao, Currency(), Currency(),
                                        QStringLiteral("dg=="), 4.0),
              QStringLiteral("https://www.nfce.fazenda.sp.gov.br/qrcode?p=") + p + QStringLiteral("1|") +
                  sha1(p + QStringLiteral("1CSCDOCONTRIBUINTE")));
    EXPECT_EQ(nfe.Regras().GetURLConsultaNFCe(35, TpcnTipoAmbiente::taHomologacao, 4.0),
              QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica"));
    // Regras() follows the configuration as it stands at the call, so this change shows in the
    // next address.
    g->VersaoQRCode = TpcnVersaoQrCode::veqr100;
    EXPECT_TRUE(nfe.Regras()
                    .GetURLQRCode(41, TpcnTipoAmbiente::taHomologacao, chave(41, 1), QString(), kEmissao, Currency(),
                                  Currency(), QStringLiteral("dg=="), 4.0)
                    .startsWith(QStringLiteral("http://www.fazenda.pr.gov.br/nfce/qrcode?chNFe=")));
}

TEST(RegrasNFe, ArquivosDeSchemaDosServicosEDosEventos)
{
    // Ends with a slash because the expected names are made by plain concatenation.
    const QString pasta = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfe/PL_009_V4/");
    TFxNFe nfe;
    nfe.Configuracoes()->Arquivos()->SetPathSchemas(pasta);
    const struct {
        TLayOut layout;
        double versao;
        QString arquivo;
    } servicos[] = {
        {TLayOut::LayNfeStatusServico, 4.0, QStringLiteral("consStatServ_v4.00.xsd")},
        {TLayOut::LayNfeConsulta, 3.5, QStringLiteral("consSitNFe_v3.10.xsd")},  // the nearest earlier version
        {TLayOut::LayNfeAutorizacao, 4.0, QStringLiteral("nfe_v4.00.xsd")},
        {TLayOut::LayNfeCancelamento, 2.0, QString()},  // no such schema in the folder
    };
    // An empty expected name means no schema; without the condition the bare folder would be
    // expected instead.
    for (const auto &s : servicos)
        EXPECT_EQ(nfe.GerarNomeArqSchema(s.layout, s.versao), s.arquivo.isEmpty() ? QString() : pasta + s.arquivo)
            << s.arquivo.toStdString();

    // EPEC has one schema per model and so is tried with both, while the CCe name has no model
    // suffix even for NFC-e.
    const struct {
        TSchemaNFe schema;
        TpcnModeloDF modelo;
        double versao;
        QString arquivo;
    } eventos[] = {
        {TSchemaNFe::schEnvCCe, TpcnModeloDF::moNFCe, 1.0, QStringLiteral("e110110_v1.00.xsd")},
        {TSchemaNFe::schEnvEPEC, TpcnModeloDF::moNFe, 1.0, QStringLiteral("e110140NFe_v1.00.xsd")},
        {TSchemaNFe::schEnvEPEC, TpcnModeloDF::moNFCe, 1.0, QStringLiteral("e110140NFCe_v1.00.xsd")},
        {TSchemaNFe::schcancNFe, TpcnModeloDF::moNFe, 0, QString()},
    };
    for (const auto &ev : eventos) {
        // Set before Regras() is called, because the EPEC name depends on the model.
        nfe.Configuracoes()->Geral()->SetModeloDF(ev.modelo);
        const QString nome = nfe.Regras().GerarNomeArqSchemaEvento(ev.schema, ev.versao);
        if (ev.arquivo.isEmpty()) {
            EXPECT_EQ(nome, QString());
            continue;
        }
        EXPECT_EQ(nome, pasta + ev.arquivo);
        // Comparing names alone would not notice a schema that is absent from the folder.
        EXPECT_TRUE(QFile::exists(nome)) << nome.toStdString();
    }
}

TEST(RegrasNFe, ChaveDeContingenciaPorFormaTotaisEDigito)
{
    // In the first case 1350 is 13.5 cents, rounded to the even 14; no ICMS gives 2 and ST present
    // gives 1, so the totals end in 1421. In the second, 1250 is 12.5 cents, rounded to 12, and an
    // ICMS of just 0.0001 is enough for the digit 1, so they end in 1212.
    const struct {
        TpcnTipoNFe tpNF;
        TpcnTipoEmissao tpEmis;
        qint64 vNF, vICMS, vST;  // in 0.0001
        QString inicio;            // positions 1-3
        QString totais;            // positions 18-33
    } casos[] = {
        // An incoming note takes the issuer's state; SVC-RS keeps its digit; half a cent rounds to even.
        {TpcnTipoNFe::tnEntrada, TpcnTipoEmissao::teSVCRS, 1350, 0, 50000, QStringLiteral("437"),
         QStringLiteral("0000000000001421")},
        {TpcnTipoNFe::tnSaida, TpcnTipoEmissao::teContingencia, 1250, 1, 0, QStringLiteral("352"),
         QStringLiteral("0000000000001212")},
        {TpcnTipoNFe::tnSaida, TpcnTipoEmissao::teSVCAN, 0, 0, 0, QStringLiteral("356"), QStringLiteral("0000000000000022")},
        {TpcnTipoNFe::tnSaida, TpcnTipoEmissao::teOffLine, 10000, 0, 0, QStringLiteral("350"),
         QStringLiteral("0000000000010022")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.inicio.toStdString());
        TNFe nfe;
        nfe.Ide.tpNF = c.tpNF;
        nfe.Ide.tpEmis = c.tpEmis;
        // One minute before midnight, so a shift to another time zone could move the day away from
        // the expected 03.
        nfe.Ide.dEmi = QDateTime(QDate(2024, 5, 3), QTime(23, 59));
        // Issuer and destination are in different states, 43 and 35, so the start of the key shows
        // whose city code was used.
        nfe.Emit.EnderEmit.cMun = 4314902;
        nfe.Dest.EnderDest.cMun = 3550308;
        nfe.Dest.CNPJCPF = QStringLiteral("11222333000181");
        nfe.Total.ICMSTot.vNF = Currency::fromRaw(c.vNF);
        nfe.Total.ICMSTot.vICMS = Currency::fromRaw(c.vICMS);
        nfe.Total.ICMSTot.vST = Currency::fromRaw(c.vST);
        const QString k = TRegrasNFe::GerarChaveContingencia(nfe);
        EXPECT_EQ(k.left(35), c.inicio + QStringLiteral("11222333000181") + c.totais + QStringLiteral("03"));
    }

    // Weights run from 2 to 9 starting at the right and then repeat, so in 35 positions the first
    // weighs 4 and the fourth 9. The digit is 11 minus the remainder of the sum divided by 11;
    // remainders 0 and 1 would give 11 and 10, which don't fit one digit, and yield 0.
    const struct {
        QString texto;
        int digito;
    } digitos[] = {
        {QStringLiteral("1") + QString(34, QLatin1Char('0')), 7},     // 1 x 4 = 4, 11 - 4
        {QStringLiteral("0001") + QString(31, QLatin1Char('0')), 2},  // 1 x 9 = 9, 11 - 9
        {QString(35, QLatin1Char('0')), 0},                             // remainder 0
        {QStringLiteral("3") + QString(34, QLatin1Char('0')), 0},      // 3 x 4 = 12, remainder 1
        {QString(34, QLatin1Char('0')) + QStringLiteral("x"), 0},      // a position that is not a digit
    };
    for (const auto &d : digitos)
        EXPECT_EQ(TRegrasNFe::CalcularDVChaveContingencia(d.texto), d.digito) << d.texto.toStdString();
}
