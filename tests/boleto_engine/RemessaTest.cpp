/*
 * Runs the whole remittance path, from the list of titles to the bytes on disk or in a stream. A
 * test bank supplies the title records, the base class adds headers and trailers, and the result
 * is read back as raw bytes so that line ends, encoding and width can be checked. Names with
 * accents are used throughout, since a multi-byte encoding would break the fixed columns. The
 * fixture must select the bank and fill in the issuer first, because generation checks the
 * mandatory data. Tests that set no layout get 400 columns.
 */
#include "boleto/engine/FxBoleto.h"
#include "dfe/util/FxErros.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "TesteEngine.h"

#include <gtest/gtest.h>

namespace {
// A bank whose CNAB 240 writer returns three segments per title and whose CNAB 400 writer one line.
class BancoTresSegmentos : public TFxBancoClass {
public:
    explicit BancoTresSegmentos(TFxBanco *d) : TFxBancoClass(d)
    {
        Numero = 998;
        Nome = QStringLiteral("Três Segmentos");
    }
    QString GerarRegistroTransacao240(TFxTitulo &t) override
    {
        QStringList s;
        for (const char *seg : {"P", "Q", "R"}) {
            RegistroFixo r(QStringLiteral("segmento"), 240);
            // Each segment takes its own number in the batch, so the counter moves three times per
            // title. The widths 5 + 1 + 234 fill the 240 columns.
            r.Num(1, 5, ProximoRegistroLote()).Txt(6, 1, QString::fromLatin1(seg)).Txt(7, 234, t.Sacado.NomeSacado);
            s.append(r.Montar());
        }
        // Three records travel as one string, so the code that counts lines must look inside the
        // elements.
        return s.join(QStringLiteral("\r\n"));
    }
    void GerarRegistroTransacao400(TFxTitulo &t, QStringList &remessa) override
    {
        RegistroFixo r(QStringLiteral("detalhe"), 400);
        // The header is already in the list, so the first title is numbered 2. The widths 1 + 393
        // + 6 give 400.
        r.Txt(1, 1, QStringLiteral("1")).Txt(2, 393, t.Sacado.NomeSacado).Num(395, 6, remessa.size() + 1);
        Adicionar400(remessa, r);
    }
};

struct Remessa : ::testing::Test {
    TFxBoleto boleto;
    QTemporaryDir dir;
    void SetUp() override
    {
        RegistrarClasseBanco(TFxTipoCobranca::cobBRB, [](TFxBanco *d) { return std::make_unique<BancoTresSegmentos>(d); });
        boleto.Banco.SetTipoCobranca(TFxTipoCobranca::cobBRB);
        boleto.Cedente.Nome = QStringLiteral("Comércio São João");
        boleto.Cedente.SetConta(QStringLiteral("123"));
        boleto.Cedente.ContaDigito = QStringLiteral("4");
        boleto.Cedente.SetAgencia(QStringLiteral("56"));
        boleto.Cedente.AgenciaDigito = QStringLiteral("7");
        // Neither a nor b exists yet, so the tests can tell whether generation creates the nested
        // folder.
        boleto.DirArqRemessa = QDir(dir.path()).filePath(QStringLiteral("a/b"));
    }
    void Titulos(int n)
    {
        for (int i = 0; i < n; ++i)
            boleto.CriarTituloNaLista()->Sacado.NomeSacado = QStringLiteral("Joaquim Conceição");
    }
    static QByteArray Ler(const QString &caminho)
    {
        QFile f(caminho);
        // A file that cannot be opened reads as empty, which makes the size and content checks
        // fail.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(Remessa, EmptyListCreatesNoFolder)
{
    EXPECT_EQ(MensagemDe([&] { boleto.GerarRemessa(1); }), QStringLiteral("Lista de Boletos está vazia"));
    // The empty list is refused before the folder is created, so a failed call leaves nothing
    // behind.
    EXPECT_FALSE(QDir(boleto.DirArqRemessa).exists());
}

TEST_F(Remessa, MandatoryIssuerDataDependsOnTheBank)
{
    Titulos(1);
    boleto.Cedente.AgenciaDigito.clear();
    EXPECT_EQ(MensagemDe([&] { boleto.ChecarDadosObrigatorios(); }), QStringLiteral("Dígito da agência não informado"));
    // The agency digit is still missing here; the name is reported because it is checked first,
    // and only one problem is raised at a time.
    boleto.Cedente.Nome.clear();
    EXPECT_EQ(MensagemDe([&] { boleto.ChecarDadosObrigatorios(); }), QStringLiteral("Nome do cedente não informado"));
}

TEST_F(Remessa, Cnab240FileHasHeadersSegmentsAndTrailersWithCrLf)
{
    Titulos(2);
    boleto.LayoutRemessa = TFxLayoutRemessa::c240;
    const QString caminho = boleto.GerarRemessa(1);
    EXPECT_TRUE(QDir(boleto.DirArqRemessa).exists());
    const QByteArray bytes = Ler(caminho);
    const QList<QByteArray> linhas = bytes.split('\n');
    // Two headers, three segments for each of two titles and two trailers make ten lines. The
    // eleventh element is the empty rest after the last line feed.
    ASSERT_EQ(linhas.size(), 11); // ten lines, each ended by CR LF
    EXPECT_TRUE(linhas.last().isEmpty());
    for (int i = 0; i < 10; ++i) {
        // 240 columns plus the CR, which stays because the split is on LF only.
        EXPECT_EQ(linhas[i].size(), 241) << i;
        EXPECT_TRUE(linhas[i].endsWith('\r')) << i;
    }
    // Accents stay, in the single-byte code page.
    EXPECT_TRUE(linhas[2].contains("Joaquim Concei\xE7\xE3o"));
    // Index 8 is the batch trailer, with its 8 records; index 9 is the file trailer, with all 10
    // lines.
    EXPECT_EQ(linhas[8].mid(17, 6), QByteArray("000008"));
    EXPECT_EQ(linhas[9].mid(23, 6), QByteArray("000010"));
}

TEST_F(Remessa, Cnab400FileWithAccentsKeepsItsWidth)
{
    Titulos(3);
    const QString caminho = boleto.GerarRemessa(7);
    const QList<QByteArray> linhas = Ler(caminho).split('\n');
    ASSERT_EQ(linhas.size(), 6);
    for (int i = 0; i < 5; ++i) {
        // One byte per character: in UTF-8 the accented letters would take two and make the title
        // lines longer than 401.
        EXPECT_EQ(linhas[i].size(), 401) << i;
        // The last six columns number the lines without a gap from header to trailer, starting at
        // 1.
        EXPECT_EQ(linhas[i].mid(394, 6).toInt(), i + 1);
    }
    // The bank's writer passes the name on as typed; the capitals come from the 400-column
    // handling in the base, which covers accented letters too.
    EXPECT_TRUE(linhas[1].contains("JOAQUIM CONCEI\xC7\xC3O"));
}

TEST_F(Remessa, PlainLettersWhenAskedKeepTheWidth)
{
    Titulos(2);
    boleto.RemoveAcentosArqRemessa = true;
    for (const auto layout : {TFxLayoutRemessa::c240, TFxLayoutRemessa::c400}) {
        boleto.LayoutRemessa = layout;
        boleto.NomeArqRemessa = layout == TFxLayoutRemessa::c240 ? QStringLiteral("a.rem") : QStringLiteral("b.rem");
        const QByteArray bytes = Ler(boleto.GerarRemessa(1));
        const int largura = layout == TFxLayoutRemessa::c240 ? 240 : 400;
        for (const QByteArray &l : bytes.split('\n'))
            if (!l.isEmpty())
                EXPECT_EQ(l.size(), largura + 1);
        EXPECT_TRUE(bytes.contains("COMERCIO SAO JOAO") || bytes.contains("Comercio Sao Joao")) << largura;
        EXPECT_TRUE(bytes.toUpper().contains("JOAQUIM CONCEICAO")) << largura;
        // Every byte must be plain ASCII. The cast matters where char is signed, as accented bytes
        // would be negative there and pass the comparison.
        for (char c : bytes)
            EXPECT_LT(static_cast<unsigned char>(c), 0x80) << largura;
    }
}

TEST_F(Remessa, ASecondNumberWritesAnotherFileAndANamedOneReplacesItsFile)
{
    Titulos(1);
    const QString primeiro = boleto.GerarRemessa(1);
    const QByteArray conteudo = Ler(primeiro);
    // The first file is still there, so the next free sequence is taken and its content stays
    // untouched.
    const QString segundo = boleto.GerarRemessa(2);
    EXPECT_NE(primeiro, segundo);
    EXPECT_EQ(Ler(primeiro), conteudo);
    // Naming an existing file explicitly turns the sequence off and overwrites that file.
    boleto.NomeArqRemessa = QFileInfo(primeiro).fileName();
    boleto.CriarTituloNaLista()->Sacado.NomeSacado = QStringLiteral("Maria");
    EXPECT_EQ(MensagemDe([&] { EXPECT_EQ(boleto.GerarRemessa(3), primeiro); }), QString());
    const QByteArray novo = Ler(primeiro);
    // One more title adds one line: 400 columns plus CR LF.
    EXPECT_EQ(novo.size(), conteudo.size() + 402);
    EXPECT_TRUE(novo.contains("MARIA"));
    // Three generations but two files, since the third replaced the first.
    EXPECT_EQ(QDir(boleto.DirArqRemessa).entryList(QDir::Files).size(), 2);
}

TEST_F(Remessa, StreamWritesWithoutTouchingTheDisk)
{
    Titulos(1);
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    // The returned path is only the name the file would have; the content goes to the buffer,
    // which must already be open for writing.
    const QString caminho = boleto.GerarRemessaStream(1, b);
    EXPECT_FALSE(QFileInfo::exists(caminho));
    // Header, one title and trailer, each 400 columns plus CR LF.
    EXPECT_EQ(b.data().size(), 3 * 402);
}

TEST_F(Remessa, InvalidFolderIsReported)
{
    Titulos(1);
    // With no folder configured the call stops with a message instead of writing to the current
    // directory.
    boleto.DirArqRemessa.clear();
    EXPECT_TRUE(MensagemDe([&] { boleto.GerarRemessa(1); }).startsWith(QStringLiteral("Diretório inválido:")));
}
