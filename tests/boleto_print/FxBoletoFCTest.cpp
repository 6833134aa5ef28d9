// The print frame: its settings, the link both ways, the logo, file names and the exports that
// put their settings back, also when the renderer fails.

#include "BoletoImpressao.h"
#include "dfe/util/FxArquivos.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A renderer that records what each run saw, and fails when told to.
class Renderizador : public TFxBoletoFCClass {
public:
    // The base class runs first, so its checks on the link and the list throw before a run is
    // recorded. A run that gets past them is recorded even when it then fails.
    void Imprimir() override
    {
        TFxBoletoFCClass::Imprimir();
        // Copied while the export is still running, since the export puts the settings back before
        // it returns and the test would then see the old ones. The values follow the field order
        // of Visto.
        vistos.push_back({Filtro, MostrarPreview, MostrarSetup, PrinterName, NomeArquivo()});
        if (falhar)
            throw EFxException(QStringLiteral("falhou"));
    }
    struct Visto {
        TFxBoletoFCFiltro filtro;
        bool preview, setup;
        QString impressora, arquivo;
    };
    std::vector<Visto> vistos;
    bool falhar = false;
};

// Moves the slip component from the printer NovaImpressao linked to the recording renderer. The
// base is declared before the renderer, so the renderer is destroyed while the component it is
// linked to still exists. Three titles make index 2 valid for the individual export.
struct Ligado {
    std::unique_ptr<Impressao> base = NovaImpressao(TFxTipoCobranca::cobBancoDoBrasil, 3);
    Renderizador fc;
    Ligado()
    {
        base->boleto->SetFxBoletoFC(&fc);
        // A named printer differs from the empty name an export runs with, so a setting that was
        // not put back shows up.
        fc.PrinterName = QStringLiteral("Balcao");
        fc.Filtro = TFxBoletoFCFiltro::fiNenhum;
    }
    // Preview and setup are never set by Ligado, so true here is the frame's own default as well
    // as the restored value.
    void ConfereRestaurado() const
    {
        EXPECT_EQ(fc.Filtro, TFxBoletoFCFiltro::fiNenhum);
        EXPECT_TRUE(fc.MostrarPreview);
        EXPECT_TRUE(fc.MostrarSetup);
        EXPECT_EQ(fc.PrinterName, QStringLiteral("Balcao"));
    }
};

TEST(TFxBoletoFCClassTest, StoresAtLeastOneCopy)
{
    TFxBoletoFCClass fc;
    // Anything below one is raised to one: 0 and -3 give 1, while 1 and 4 are kept.
    for (int n : {0, -3, 1, 4}) {
        fc.SetNumCopias(n);
        EXPECT_EQ(fc.NumCopias(), n < 1 ? 1 : n) << n;
    }
}

TEST(TFxBoletoFCClassTest, LogoFolderAndFileFollowTheProgramFolderAndTheBank)
{
    Ligado l;
    TFxBoletoFCClass fc;
    // The logo's file name comes from the linked component's bank, here 001, so the frame needs a
    // link before ArquivoLogo is asked for.
    l.base->boleto->SetFxBoletoFC(&fc);
    EXPECT_EQ(fc.DirLogo(), PastaDoAplicativo() + QStringLiteral("Logos"));
    EXPECT_EQ(fc.ArquivoLogo(), PastaDoAplicativo() + QStringLiteral("Logos/001.bmp"));
    // The slash is the last character only once the blank is trimmed, so both have to go to reach
    // "/opt/logos".
    fc.SetDirLogo(QStringLiteral("/opt/logos/ "));
    EXPECT_EQ(fc.DirLogo(), QStringLiteral("/opt/logos"));
    // Repeated slashes at the end are dropped too, leaving a single separator before the file
    // name.
    fc.SetDirLogo(QStringLiteral("/opt/logos//"));
    EXPECT_EQ(fc.ArquivoLogo(), QStringLiteral("/opt/logos/001.bmp"));
}

TEST(TFxBoletoFCClassTest, NamesOutputFilesInTheProgramFolderUnlessGivenOne)
{
    TFxBoletoFCClass fc;
    EXPECT_EQ(fc.NomeArquivo(), PastaDoAplicativo() + QStringLiteral("boleto"));
    // Blanks around the name are trimmed, and a name without a folder is placed in the program
    // folder.
    fc.SetNomeArquivo(QStringLiteral("  carne.pdf "));
    EXPECT_EQ(fc.NomeArquivo(), PastaDoAplicativo() + QStringLiteral("carne.pdf"));
    // A folder alone keeps the default file name "boleto" inside it, with no extension until an
    // export adds one.
    fc.SetNomeArquivo(QStringLiteral("/tmp/pdf/"));
    EXPECT_EQ(fc.NomeArquivo(), QStringLiteral("/tmp/pdf/boleto"));
}

TEST(TFxBoletoFCClassTest, ReportTitleNamesBankAgencyAndAccount)
{
    Ligado l;
    TFxCedente &c = l.base->boleto->Cedente;
    EXPECT_EQ(l.fc.TituloRelatorio(), QStringLiteral("Boleto - ") + l.base->boleto->Banco.Nome() + QStringLiteral(" Ag:") +
                                          c.Agencia() + u'-' + c.AgenciaDigito + QStringLiteral(" Conta:") + c.Conta() + u'-' +
                                          c.ContaDigito);
}

TEST(TFxBoletoFCClassTest, PdfChangesTheExtensionAndKeepsTheName)
{
    Ligado l;
    l.fc.SetNomeArquivo(QStringLiteral("/tmp/x/saida.txt"));
    l.fc.GerarPDF();
    ASSERT_EQ(l.fc.vistos.size(), 1u);
    EXPECT_EQ(l.fc.vistos[0].filtro, TFxBoletoFCFiltro::fiPDF);
    EXPECT_FALSE(l.fc.vistos[0].preview);
    EXPECT_FALSE(l.fc.vistos[0].setup);
    EXPECT_TRUE(l.fc.vistos[0].impressora.isEmpty());
    // The new extension is in place before the renderer runs, and unlike the other settings it
    // stays after the export.
    EXPECT_EQ(l.fc.vistos[0].arquivo, QStringLiteral("/tmp/x/saida.pdf"));
    EXPECT_EQ(l.fc.NomeArquivo(), QStringLiteral("/tmp/x/saida.pdf"));
    l.ConfereRestaurado();
}

TEST(TFxBoletoFCClassTest, IndividualPdfIsNamedAfterTheDocumentNumberAndTheNameReturns)
{
    Ligado l;
    // The slash would split the name into a folder and a file, so the export drops it: "12/345"
    // becomes the suffix "_12345".
    l.base->titulo(2).NumeroDocumento = QStringLiteral("12/345");
    l.fc.IndiceImprimirIndividual = 2;
    l.fc.SetNomeArquivo(QStringLiteral("/tmp/x/boleto.pdf"));
    l.fc.GerarPDF();
    ASSERT_EQ(l.fc.vistos.size(), 1u);
    EXPECT_EQ(l.fc.vistos[0].arquivo, QStringLiteral("/tmp/x/boleto_12345.pdf"));
    // The name made for one title lasts for the run alone; otherwise the next title's suffix would
    // be added to this one.
    EXPECT_EQ(l.fc.NomeArquivo(), QStringLiteral("/tmp/x/boleto.pdf"));
    // With the calculation off, the same index prints under the plain name. The recorder keeps
    // both runs, so this one is at index 1.
    l.fc.CalcularNomeArquivoPDFIndividual = false;
    l.fc.GerarPDF();
    EXPECT_EQ(l.fc.vistos[1].arquivo, QStringLiteral("/tmp/x/boleto.pdf"));
}

TEST(TFxBoletoFCClassTest, EveryExportPutsItsSettingsBackWhenTheRendererFails)
{
    struct Caso {
        const char *nome;
        void (TFxBoletoFCClass::*exportar)();
        const char *arquivo;
    };
    const Caso casos[] = {{"pdf", &TFxBoletoFCClass::GerarPDF, "/tmp/x/b.pdf"},
                          {"html", &TFxBoletoFCClass::GerarHTML, "/tmp/x/b.html"},
                          {"jpg", &TFxBoletoFCClass::GerarJPG, "/tmp/x/b.jpg"}};
    // Each export gets a fresh component, because the extension left by one would be the starting
    // name of the next.
    for (const Caso &c : casos) {
        Ligado l;
        l.fc.falhar = true;
        l.fc.SetNomeArquivo(QStringLiteral("/tmp/x/b"));
        // The renderer's own message has to come through unchanged after the settings are put
        // back.
        EXPECT_EQ(Mensagem([&] { (l.fc.*c.exportar)(); }), QStringLiteral("falhou")) << c.nome;
        l.ConfereRestaurado();
        // The changed extension survives the failure, as it does after a successful run.
        EXPECT_EQ(l.fc.NomeArquivo(), QString::fromLatin1(c.arquivo)) << c.nome;
    }
    // An individual PDF also swaps the file name for the run, so a failure has to put back the
    // name as well as the settings.
    Ligado l;
    l.fc.falhar = true;
    l.fc.IndiceImprimirIndividual = 0;
    l.fc.SetNomeArquivo(QStringLiteral("/tmp/x/b.pdf"));
    EXPECT_FALSE(Mensagem([&] { l.fc.GerarPDF(); }).isEmpty());
    l.ConfereRestaurado();
    EXPECT_EQ(l.fc.NomeArquivo(), QStringLiteral("/tmp/x/b.pdf"));
}

TEST(TFxBoletoFCClassTest, RealPrinterPutsSettingsBackWhenThePdfCannotBeWritten)
{
    auto i = NovaImpressao();
    i->impressor.PrinterName = QStringLiteral("Balcao");
    // The folder does not exist, so the pages can be prepared but the file cannot be opened for
    // writing.
    i->impressor.SetNomeArquivo(QStringLiteral("/nao/existe/pasta/boleto"));
    EXPECT_TRUE(Mensagem([&] { i->boleto->GerarPDF(); }).startsWith(QStringLiteral("Erro ao gravar o PDF")));
    EXPECT_EQ(i->impressor.Filtro, TFxBoletoFCFiltro::fiNenhum);
    EXPECT_TRUE(i->impressor.MostrarPreview);
    EXPECT_TRUE(i->impressor.MostrarSetup);
    EXPECT_EQ(i->impressor.PrinterName, QStringLiteral("Balcao"));
}

TEST(TFxBoletoFCClassTest, ChecksTheLinkTheListAndTheName)
{
    TFxBoletoFCClass solto;
    EXPECT_EQ(Mensagem([&] { solto.Imprimir(); }), QStringLiteral("Componente não está associado a FxBoleto"));
    EXPECT_EQ(Mensagem([&] { solto.GerarPDF(); }), QStringLiteral("Componente não está associado a FxBoleto"));
    TFxBoleto vazio;
    vazio.SetFxBoletoFC(&solto);
    EXPECT_EQ(Mensagem([&] { solto.Imprimir(); }), QStringLiteral("Lista de Boletos está vazia"));
    EXPECT_EQ(Mensagem([&] { solto.GerarPDF(); }), QStringLiteral("Lista de Boletos está vazia"));
    // The refused PDF export leaves the filter as it was.
    EXPECT_EQ(solto.Filtro, TFxBoletoFCFiltro::fiNenhum);

    TFxBoleto semFrame;
    EXPECT_EQ(Mensagem([&] { semFrame.Imprimir(); }), QStringLiteral("Nenhum componente \"FxBoletoFC\" associado"));
    EXPECT_EQ(Mensagem([&] { semFrame.GerarPDF(); }), QStringLiteral("Nenhum componente \"FxBoletoFC\" associado"));
    TFxBoletoFCClass fc;
    semFrame.SetFxBoletoFC(&fc);
    // The two entry points check in a different order: printing stops at the undefined bank, the
    // PDF at the issuer's missing name.
    EXPECT_EQ(Mensagem([&] { semFrame.Imprimir(); }), QStringLiteral("Banco não definido, impossivel listar boleto"));
    EXPECT_EQ(Mensagem([&] { semFrame.GerarPDF(); }), QStringLiteral("Nome do cedente não informado"));
}

TEST(TFxBoletoFCClassTest, LinkIsMadeAndUndoneFromEitherSide)
{
    TFxBoleto a, b;
    TFxBoletoFCClass fc;
    fc.SetFxBoleto(&a);
    EXPECT_EQ(a.FxBoletoFC(), &fc);
    // A frame serves one component at a time, so linking it to b also clears the pointer a held.
    b.SetFxBoletoFC(&fc);
    EXPECT_EQ(fc.FxBoleto(), &b);
    EXPECT_EQ(a.FxBoletoFC(), nullptr);
    b.SetFxBoletoFC(nullptr);
    EXPECT_EQ(fc.FxBoleto(), nullptr);
    {
        // The inner scope destroys the frame while a lives on; a must not keep a pointer to it.
        // The block below does the same with the component as the short-lived side.
        TFxBoletoFCClass breve;
        a.SetFxBoletoFC(&breve);
    }
    EXPECT_EQ(a.FxBoletoFC(), nullptr);
    {
        TFxBoleto breve;
        fc.SetFxBoleto(&breve);
    }
    EXPECT_EQ(fc.FxBoleto(), nullptr);
}

TEST(TFxBoletoFCClassTest, LogoComesFromTheEventAloneWhenOneIsSet)
{
    QTemporaryDir dir;
    Ligado l;
    l.fc.SetDirLogo(dir.path());
    QFile f(dir.filePath(QStringLiteral("001.bmp")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("arquivo");
    // Closing flushes the bytes to disk before CarregaLogo reads the file by its own means.
    f.close();
    EXPECT_EQ(l.fc.CarregaLogo(1), QByteArray("arquivo"));
    int pedido = -1;
    l.fc.OnObterLogo = [&pedido](int banco) {
        pedido = banco;
        return QByteArray("evento");
    };
    // The event receives the bank number as asked for, and its bytes are returned although the
    // folder holds a logo for another bank.
    EXPECT_EQ(l.fc.CarregaLogo(237), QByteArray("evento"));
    EXPECT_EQ(pedido, 237);
    // Without the event the folder is used again, and a missing file gives empty bytes, not an
    // exception.
    l.fc.OnObterLogo = nullptr;
    l.fc.SetDirLogo(dir.filePath(QStringLiteral("outra")));
    EXPECT_TRUE(l.fc.CarregaLogo(1).isEmpty());
}

} // namespace
