/*
 * Checks the texts, links and folders that a DANFE report derives from a fiscal note, without a
 * real component or printer. NotaDupla supplies the note's data, and NFeDupla holds one such note
 * together with the file settings and plays the component that the report is linked to. Linking
 * works in both directions: setting the component on the report also sets the report on the
 * component, and replacing either end has to release the old partner. The text tests change
 * settings on a single report as they go, so their expectations depend on the order of the
 * statements.
 */
#include "dfe/report/TFxDFeDANFeReport.h"

#include "dfe/config/TConfiguracoes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A note kept in plain public fields, which the tests edit between calls. produtos and adicionais
// must have the same length, because QuantidadeItens counts only produtos while both are read with
// the same index.
class NotaDupla : public INotaDANFe {
public:
    QStringList produtos{QStringLiteral("CAMISA"), QStringLiteral("CALCA")};
    QStringList adicionais{QStringLiteral("lote 1;validade 2"), QString()};
    QString cpl, fisco;
    QList<QPair<QString, QString>> contribuinte, fiscoObs;
    QList<TProcessoReferenciado> processos;
    int mod = 55;
    int QuantidadeItens() const override { return static_cast<int>(produtos.size()); }
    QString xProd(int i) const override { return produtos[i]; }
    QString infAdProd(int i) const override { return adicionais[i]; }
    QString infCpl() const override { return cpl; }
    QString infAdFisco() const override { return fisco; }
    QList<QPair<QString, QString>> obsCont() const override { return contribuinte; }
    QList<QPair<QString, QString>> obsFisco() const override { return fiscoObs; }
    QList<TProcessoReferenciado> procRef() const override { return processos; }
    // The fixed emission date is what gives the "202307" folder in the PDF path test.
    QDateTime dEmi() const override { return QDateTime(QDate(2023, 7, 9), QTime(12, 0)); }
    int modelo() const override { return mod; }
    QString EmitCNPJCPF() const override { return QStringLiteral("11222333000181"); }
    QString EmitIE() const override { return QStringLiteral("111111111111"); }
};

// The NF-e component side of the link, as the NF-e component keeps it.
class NFeDupla : public QObject, public IFxNFeDANFe {
public:
    TConfiguracoes configuracoes;
    NotaDupla nota;
    bool porEmissao = true;
    // A QPointer turns null when the report is destroyed, so DANFE() then returns null and not a
    // dangling pointer.
    QPointer<TFxDFeDANFeReport> danfe;
    TFxDFeDANFeReport* DANFE() const override { return danfe.data(); }
    void SetDANFE(TFxDFeDANFeReport* valor) override
    {
        // Ends the mutual calls: SetFxNFe and SetDANFE call each other, and the second arrival
        // with the same report stops here.
        if (valor == danfe.data())
            return;
        TFxDFeDANFeReport* anterior = danfe.data();
        // Stored before any report is called, so that a call coming back in with the new report
        // already meets the guard above.
        danfe = valor;
        if (anterior && anterior->FxNFe())
            anterior->SetFxNFe(nullptr);
        if (valor)
            valor->SetFxNFe(this);
    }
    TArquivosConf* Arquivos() const override { return configuracoes.Arquivos(); }
    bool EmissaoPathNFe() const override { return porEmissao; }
    int QuantidadeNotas() const override { return 1; }
    // Returns the same note for any index, in keeping with the count of 1.
    const INotaDANFe* Nota(int) const override { return &nota; }
    QString GetNomeModeloDFe() override { return QStringLiteral("NFe"); }
};

// Fails in the middle of printing, to show that the cancelled flag is set during the call and
// cleared again even when the layout throws.
class LayoutQueFalha : public TFxDFeDANFeReport {
public:
    bool viuCancelada = false;
    void ImprimirDANFE(const INotaDANFe*) override
    {
        // Must be read before the throw, because the flag has been reset by the time the caller
        // catches the exception.
        viuCancelada = Cancelada();
        throw EFxNFeException(QStringLiteral("sem impressora"));
    }
};

}  // namespace

TEST(TFxDFeDANFeReport, ItemTexts)
{
    TFxDFeDANFeReport r;
    NotaDupla nota;
    // Each semicolon in the additional information becomes a line break, and the product name
    // comes first.
    EXPECT_EQ(r.ManterXProd(nota, 0), QStringLiteral("CAMISA\r\nlote 1\r\nvalidade 2"));
    EXPECT_EQ(r.ManterXProd(nota, 1), QStringLiteral("CALCA"));
    // The note has two items, so index 2 is past the end and gives an empty text.
    EXPECT_EQ(r.ManterXProd(nota, 2), QString());
    // From here on the parts are joined with " - " instead of line breaks.
    r.QuebraLinhaEmDetalhamentos = false;
    EXPECT_EQ(r.ManterinfAdProd(nota, 0), QStringLiteral(" - lote 1 - validade 2"));
    r.ExibeInforAdicProduto = TinfAdcProd::infSeparadamente;
    EXPECT_EQ(r.ManterinfAdProd(nota, 0), QString());
    r.ImprimeCodigoEan = true;
    // "SEM GTIN" is the NF-e marker for a product without a barcode, so the trimmed product code
    // is used although EAN printing is on.
    EXPECT_EQ(r.ManterCodigo(QStringLiteral("SEM GTIN"), QStringLiteral(" 001 ")), QStringLiteral("001"));
    EXPECT_EQ(r.ManterCodigo(QStringLiteral("7891234567895"), QStringLiteral("001")), QStringLiteral("7891234567895"));
    EXPECT_EQ(r.ManterQuantidades(2, 0), QStringLiteral("2,00"));
    // A second quantity is added on its own line only when it is not zero; the call above with 0
    // gives a single line.
    EXPECT_EQ(r.ManterQuantidades(2, 24), QStringLiteral("2,00\r\n24,00"));
    EXPECT_EQ(r.ManterUnidades(QStringLiteral(" UN "), QStringLiteral(" CX ")), QStringLiteral("UN\r\nCX"));
    EXPECT_EQ(r.ManterVprod(100, 10), QStringLiteral("90,00"));
    EXPECT_EQ(r.ManterdvTotTrib(5), QStringLiteral("0,00"));
    // The number of digits decides the document type: 14 make a CNPJ and 11 a CPF.
    EXPECT_EQ(r.TrataDocumento(QStringLiteral("11222333000181")), QStringLiteral(" CNPJ: 11.222.333/0001-81"));
    EXPECT_EQ(r.TrataDocumento(QStringLiteral("12345678909")), QStringLiteral(" CPF: 123.456.789-09"));
    // The normal regime takes its text from the CST argument. Ordinal 0 of CST is written as "00"
    // and ordinal 0 of CSOSN as "0", so a mix-up would show.
    EXPECT_EQ(r.ManterCst(TpcnCRT::crtRegimeNormal, TpcnCSOSNIcms{}, TpcnCSTIcms{}), CSTIcmsParaTexto(TpcnCSTIcms{}));
}

TEST(TFxDFeDANFeReport, AdditionalInformationTexts)
{
    TFxDFeDANFeReport r;
    NotaDupla nota;
    nota.fisco = QStringLiteral("Texto;");
    nota.cpl = QStringLiteral("complemento");
    // A closing semicolon already in the text is not doubled; without one, "; " is appended so
    // that the next text can follow.
    EXPECT_EQ(r.ManterInfAdFisco(nota), QStringLiteral("Texto;"));
    nota.fisco = QStringLiteral("Texto");
    EXPECT_EQ(r.ManterInfAdFisco(nota), QStringLiteral("Texto; "));
    nota.contribuinte = {{QStringLiteral("A"), QStringLiteral("1")}, {QStringLiteral("B"), QStringLiteral("2")}};
    // Entries are separated by ";" and only the last one is closed with "; ".
    EXPECT_EQ(r.ManterInfContr(nota), QStringLiteral("A: 1;B: 2; "));
    r.ImprimeInfContr = false;
    EXPECT_EQ(r.ManterInfContr(nota), QString());
    nota.processos = {{QStringLiteral("123"), TpcnIndicadorProcesso::ipSEFAZ},
                      {QStringLiteral("456"), TpcnIndicadorProcesso::ipJusticaFederal}};
    EXPECT_EQ(r.ManterProcreferenciado(nota),
              QStringLiteral("PROCESSO OU ATO CONCESSÓRIO Nº: 123 - ORIGEM: SEFAZ;PROCESSO OU ATO CONCESSÓRIO Nº: 456 - ORIGEM: JUSTIÇA FEDERAL; "));
    // With no entries the result is empty, not a lone separator.
    EXPECT_EQ(r.ManterObsFisco(nota), QString());
}

TEST(TFxDFeDANFeReport, LinkStaysMutualAndPrintOperationsNameTheLayout)
{
    TFxDFeDANFeReport r;
    NFeDupla a, b;
    QObject outro;
    // A QObject that does not implement the component interface is refused with an exception.
    EXPECT_THROW(r.SetFxNFe(&outro), EFxNFeException);
    r.SetFxNFe(&a);
    EXPECT_EQ(a.DANFE(), &r);
    // Moving the report to b must also clear the pointer held by a, or two components would claim
    // the same report.
    r.SetFxNFe(&b);
    EXPECT_EQ(a.DANFE(), nullptr);
    EXPECT_EQ(b.DANFE(), &r);
    EXPECT_EQ(r.FxNFe(), &b);
    try {
        r.ImprimirDANFEPDF();
        FAIL();
    } catch (const EFxNFeException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("ImprimirDANFEPDF não implementado em: TFxDFeDANFeReport"));
    }
    LayoutQueFalha layout;
    EXPECT_THROW(layout.ImprimirDANFECancelado(), EFxNFeException);
    EXPECT_TRUE(layout.viuCancelada);
    EXPECT_FALSE(layout.Cancelada());
}

TEST(TFxDFeDANFeReport, PdfFolderFollowsTheComponentsFileSettings)
{
    QTemporaryDir dir;
    TFxDFeDANFeReport r;
    NFeDupla nfe;
    // The two settings add the two folder levels: the month of emission, then the document name.
    nfe.Arquivos()->AdicionarLiteral = true;
    nfe.Arquivos()->SetSepararPorMes(true);
    r.SetFxNFe(&nfe);
    EXPECT_EQ(r.MontarPathPDF(dir.path()), dir.path() + QStringLiteral("/202307/NFe"));
    // The last folder follows the model of the note, 55 or 65, even though GetNomeModeloDFe of the
    // double still returns "NFe".
    nfe.nota.mod = 65;
    EXPECT_EQ(r.MontarPathPDF(dir.path()), dir.path() + QStringLiteral("/202307/NFCe"));
}
