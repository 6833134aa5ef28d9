/*
 * Exercises the NFS-e component without calling a municipality's service: note identifiers, the
 * integrity hash, the link to the DANFSE printer, the São Paulo signature text, marker
 * replacement, file names and e-mail status. The tests build a TFxNFSe, fill its settings or notes
 * and compare exact strings, so a changed width, order or padding shows at once. Objects handed to
 * the component by pointer live on the test's stack, which makes linking and unlinking part of
 * what is tested.
 */
#include "InstalacaoNFSe.h"

#include "nfse/component/TNFSeWebService.h"
#include "nfse/conversao/EFxNFSeException.h"
#include "dfe/component/FxMail.h"
#include "dfe/util/FxErros.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace quelvar::nfse::teste {

namespace {

TEST(ComponenteNFSe, GetNumIDCurtoELongo)
{
    TFxNFSe c;
    TNFSe n;
    // The checks go from no note, which throws, through a series alone to a full number. The RPS
    // number precedes the series, and the NFS-e number takes its place once there is one.
    EXPECT_THROW(c.GetNumID(nullptr), EFxNFSeException);
    n.IdentificacaoRps.Serie = QStringLiteral("A");
    EXPECT_EQ(c.GetNumID(&n), "A");
    n.IdentificacaoRps.Numero = QStringLiteral("15");
    EXPECT_EQ(c.GetNumID(&n), "15A");
    n.Numero = QStringLiteral("321");
    EXPECT_EQ(c.GetNumID(&n), "321A");
    c.Configuracoes()->Arquivos()->NomeLongoNFSe = true;
    c.Configuracoes()->WebServices()->SetUF(QStringLiteral("RO"));
    n.Prestador.Cnpj = QStringLiteral("11.222.333/0001-81");
    n.DataEmissao = QDateTime(QDate(2026, 12, 17), QTime(10, 0));
    const QString chave = c.GetNumID(&n);
    // The long form starts with 11 for RO and 2612 for December 2026, then the CNPJ without
    // punctuation. The number is padded to 15 digits, so 321 ends the key, and 6 + 14 + 2 + 15
    // makes 37.
    EXPECT_EQ(chave, "112612" "11222333000181" "56" "000000000000321");
    EXPECT_EQ(chave.size(), 37);
}

TEST(ComponenteNFSe, GerarIntegridadeIgnoraBrancos)
{
    TFxNFSe c;
    c.Configuracoes()->Geral()->SetSSLLib(TSSLLib::libWinCrypt);
    c.Configuracoes()->Geral()->Emitente().WebChaveAcesso = QStringLiteral("CHAVE");
    const QString soBrancos = c.GerarIntegridade(QStringLiteral("  \r\n\t "));
    // A text of blanks adds nothing, so what remains is the hash of the access key alone. SHA-512
    // gives 64 bytes, hence 128 hexadecimal digits.
    EXPECT_EQ(soBrancos, QString::fromLatin1(QCryptographicHash::hash("CHAVE", QCryptographicHash::Sha512).toHex()));
    EXPECT_EQ(soBrancos.size(), 128);
    EXPECT_EQ(c.GerarIntegridade(QStringLiteral("<a> b </a>")), c.GerarIntegridade(QStringLiteral("<a>b</a>")));
}

TEST(ComponenteNFSe, LigacaoDoDanfseNosDoisSentidos)
{
    TFxNFSe a, b;
    TFxNFSeDANFSeClass d;
    a.SetDANFSE(&d);
    EXPECT_EQ(d.FxNFSe(), &a);
    // Moving the printer to b has to update three places: d's owner, b's printer and the pointer a
    // still held, which would otherwise point at a printer that is no longer its own.
    d.SetFxNFSe(&b);
    EXPECT_EQ(b.DANFSE(), &d);
    EXPECT_EQ(a.DANFSE(), nullptr);
    QObject outro;
    // A QObject of another type is refused before anything changes, so the link to b survives.
    EXPECT_THROW(d.SetFxNFSe(&outro), std::runtime_error);
    EXPECT_EQ(d.FxNFSe(), &b);
    try {
        // This class does no printing of its own: the call throws with the method's name as its
        // message.
        d.ImprimirDANFSe(nullptr);
        ADD_FAILURE();
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "ImprimirDANFSe");
    }
    EXPECT_EQ(d.MontarPathPDF(QStringLiteral("/tmp/pdf")), "/tmp/pdf");
}

TEST(ComponenteNFSe, ImprimirSemDanfse)
{
    TFxNFSe c;
    NotaFiscal &n = c.NotasFiscais().Add();
    try {
        n.Imprimir();
        ADD_FAILURE();
    } catch (const EFxNFSeException &e) {
        EXPECT_EQ(e.Message(), "Componente DANFSE não associado.");
    }
}

TEST(NotasFiscaisNFSe, TextoDaAssinaturaSP)
{
    TFxNFSe c;
    TNFSe &n = c.NotasFiscais().Add().NFSe();
    n.Prestador.InscricaoMunicipal = QStringLiteral("12345");
    n.IdentificacaoRps.Serie = QStringLiteral("A");
    n.IdentificacaoRps.Numero = QStringLiteral("15");
    n.DataEmissao = QDateTime(QDate(2026, 3, 4), QTime(10, 0));
    n.TipoTributacaoRPS = TnfseTTributacaoRPS::ttTribnoMun;
    n.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stNormal;
    n.Servico.Valores.ValorServicos = Currency::fromDouble(1234.56);
    n.Servico.ItemListaServico = QStringLiteral("01.01");
    n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("123.456.789-01");
    n.IntermediarioServico.CpfCnpj.clear();
    const QString t = c.NotasFiscais().Items(0).TextoAssinaturaRps();
    // The widths add up to 8 + 5 + 12 + 8 + 1 + 1 + 1 + 15 + 15 + 5 + 1 + 14 = 86, with no
    // intermediary at the end.
    EXPECT_EQ(t.size(), 86);
    // Amounts are in cents without a separator, so 1234.56 becomes 000000000123456. The "1" marks
    // an 11-digit CPF, which is padded to 14 digits.
    EXPECT_EQ(t, "00012345" "A    " "000000000015" "20260304" + NfseTTributacaoRPSParaTexto(n.TipoTributacaoRPS) + "N" "N" +
                     "000000000123456" "000000000000000" "00101" "1" "00012345678901");
    n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("123");
    n.IntermediarioServico.CpfCnpj = QStringLiteral("11222333000181");
    n.IntermediarioServico.IssRetido = TnfseSituacaoTributaria::stRetencao;
    const QString u = c.NotasFiscais().Items(0).TextoAssinaturaRps();
    // A document of three digits is neither CPF nor CNPJ and gets "3". An intermediary adds its
    // own type, number and an "S" for retained tax.
    EXPECT_TRUE(u.endsWith("3" "00000000000123" "2" "11222333000181" "S")) << u.toStdString();
}

TEST(NotasFiscaisNFSe, AssinaturaSPConfereComAChavePublica)
{
    TFxNFSe c;
    c.Configuracoes()->Geral()->SetSSLLib(TSSLLib::libWinCrypt);
    c.Configuracoes()->Certificados()->SetDadosPFX(pkiNFSe().cliente.pfx);
    c.Configuracoes()->Certificados()->SetSenha("1234");
    NotaFiscal &nota = c.NotasFiscais().Add();
    nota.NFSe().IdentificacaoRps.Numero = QStringLiteral("1");
    nota.CalcularAssinaturaRps();
    const QByteArray assinatura = nota.NFSe().Assinatura.toLatin1();
    EXPECT_FALSE(assinatura.isEmpty());
    // The signature is stored as Base64, so it is decoded first. The signed text is built again
    // from the note, which therefore must not change between signing and checking.
    EXPECT_TRUE(c.SSL()->ValidarHash(nota.TextoAssinaturaRps().toLatin1(), TSSLDgst::dgstSHA1, QByteArray::fromBase64(assinatura), true));
}

TEST(WebServiceNFSe, MarcadoresNumaPassagemSo)
{
    const QString r = SubstituirMarcadores(QStringLiteral("<a>%Senha%</a><b>%Municipio%</b><c>%Outro%</c>50%"),
                                           {{QStringLiteral("Senha"), QStringLiteral("x%Municipio%y")},
                                            {QStringLiteral("Municipio"), QStringLiteral("1100205")}});
    // The value put in for Senha contains another marker, which must stay as it is: inserted text
    // is not scanned again. Unknown markers and a lone percent sign also remain.
    EXPECT_EQ(r, "<a>x%Municipio%y</a><b>1100205</b><c>%Outro%</c>50%");
}

TEST(WebServiceNFSe, NomesDeArquivoDaResposta)
{
    // Dots and separators are dropped, not replaced, so a name made only of them comes out empty.
    EXPECT_EQ(NomeArquivoSeguro(QStringLiteral("../../etc/passwd")), "etcpasswd");
    EXPECT_EQ(NomeArquivoSeguro(QStringLiteral("PROT-001_a")), "PROT-001_a");
    EXPECT_EQ(NomeArquivoSeguro(QStringLiteral("/\\:.")), "");
}

} // namespace

} // namespace quelvar::nfse::teste

namespace quelvar::nfse::teste {

namespace {

// A mail component that records the component's status when it is asked to send, and may fail.
class MailDeStatus : public QObject, public IFxMail {
public:
    explicit MailDeStatus(const TFxNFSe &c, bool falhar) : componente(c), falha(falhar) {}
    void Clear() override {}
    void AddAddress(const QString &, const QString &) override {}
    void SetSubject(const QString &) override {}
    void SetBody(const QString &) override {}
    void SetAltBody(const QString &) override {}
    void ClearAttachments() override {}
    void AddAttachment(const QByteArray &, const QString &) override {}
    void AddAttachmentFile(const QString &) override {}
    void AddCC(const QString &) override {}
    void AddReplyTo(const QString &) override {}
    void Send() override
    {
        // The status is recorded before the throw, so the failing case is observed too.
        durante = componente.Status();
        if (falha)
            throw EFxDFeException(QStringLiteral("servidor recusou"));
    }
    // Held by reference, so the component must outlive this object.
    const TFxNFSe &componente;
    bool falha;
    // Starts as idle, so a Send that is never called fails the test's check for the e-mail status.
    TStatusFxNFSe durante = TStatusFxNFSe::stNFSeIdle;
};

} // namespace

TEST(ComponenteNFSe, MailHoldsTheEmailStatusAndEndsIdleAlsoOnFailure)
{
    for (bool falhar : {false, true}) {
        TFxNFSe c;
        MailDeStatus mail(c, falhar);
        c.SetMAIL(&mail);
        if (falhar)
            EXPECT_THROW(c.EnviarEmail(QStringLiteral("a@b"), QStringLiteral("NFS-e")), EFxDFeException);
        else
            c.EnviarEmail(QStringLiteral("a@b"), QStringLiteral("NFS-e"));
        EXPECT_EQ(mail.durante, TStatusFxNFSe::stNFSeEmail) << falhar;
        EXPECT_EQ(c.Status(), TStatusFxNFSe::stNFSeIdle) << falhar;
        // mail is declared after c and so destroyed first; unlinking it keeps the component from
        // holding a dead pointer.
        c.SetMAIL(nullptr);
    }
}

} // namespace quelvar::nfse::teste
