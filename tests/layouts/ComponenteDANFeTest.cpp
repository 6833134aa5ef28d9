// The report DANFE as the NF-e component uses it: the layout choice, a batch as one job numbered
// per note, and one PDF per note named by its key inside PathPDF.
#include "dfe/util/FxErros.h"
#include "layouts/ApoioPaginas.h"
#include "layouts/FxNFeDANFeRL.h"
#include "layouts/NotasDeTeste.h"
#include "nfe/component/FxNFe.h"
#include "nfe/component/NotasFiscais.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Joins the component and the report object through SetFxNFe, after which nfe.DANFE() answers with
// danfe. The preview is off so that nothing waits for a user, and PathPDF is a temporary folder of
// each test's own.
class ComponenteDANFe : public ::testing::Test {
protected:
  TFxNFe nfe;
  TFxNFeDANFeRL danfe;
  QTemporaryDir dir;

  void SetUp() override {
    danfe.MostraPreview = false;
    danfe.SetFxNFe(&nfe);
    danfe.SetPathPDF(dir.path());
  }
  // Moves a fixture note into a new item of the component's collection. The reference points to
  // that item, so a test can still change the note before printing.
  NotaFiscal& carregar(int itens, int numero) {
    NotaFiscal* n = nfe.NotasFiscais()->Add();
    n->NFe = std::move(*notas::autorizada(itens, numero));
    return *n;
  }
};

TEST_F(ComponenteDANFe, tipoEEanSeguemORetrato) {
  EXPECT_EQ(nfe.DANFE(), &danfe);
  danfe.SetTipoDANFE(TpcnTipoImpressao::tiPaisagem);
  danfe.SetExibeEAN(true);
  EXPECT_TRUE(danfe.ExibeEAN());
  // The EAN option holds only in landscape: going back to portrait clears it, and setting it in
  // portrait has no effect.
  danfe.SetTipoDANFE(TpcnTipoImpressao::tiRetrato);
  EXPECT_FALSE(danfe.ExibeEAN());
  danfe.SetExibeEAN(true);
  EXPECT_FALSE(danfe.ExibeEAN());
}

TEST_F(ComponenteDANFe, loteEmUmTrabalhoNumeradoPorNota) {
  // 60 items make a note run over more than one page, which the check on porNota confirms. Equal
  // item counts give the three notes equal page counts, so the index arithmetic below works.
  for (int n : {1, 2, 3}) carregar(60, n);
  std::vector<relatorio::Pagina> p = danfe.PrepararPaginas(danfe.NotasParaImprimir(nullptr));
  ASSERT_EQ(p.size() % 3, 0u);
  const size_t porNota = p.size() / 3;
  ASSERT_GE(porNota, 2u);
  for (size_t i = 0; i < p.size(); ++i) {
    // With two pages per note, index 3 is page 3 % 2 + 1 = 2 of note 3 / 2 + 1 = 2, so it must
    // read "fl. 2/2" and "Nº 000000002".
    const int pagina = static_cast<int>(i % porNota) + 1;
    EXPECT_EQ(paginas::texto(p[i], QStringLiteral("rllPageNumber")),
              QStringLiteral("fl. %1/%2").arg(pagina).arg(porNota));
    EXPECT_EQ(paginas::texto(p[i], QStringLiteral("rllNumNF1")), QStringLiteral("Nº 00000000%1").arg(i / porNota + 1));
  }
}

TEST_F(ComponenteDANFe, umPdfPorNotaComAChaveNoNome) {
  carregar(2, 7);
  carregar(2, 8);
  nfe.NotasFiscais()->ImprimirPDF();
  const QString a = QDir(dir.path()).filePath(notas::chave(7) + QStringLiteral("-nfe.pdf"));
  const QString b = QDir(dir.path()).filePath(notas::chave(8) + QStringLiteral("-nfe.pdf"));
  // ArquivoPDF gives the files of the whole run, one path per note in collection order, parted by
  // CR LF.
  EXPECT_EQ(danfe.ArquivoPDF(), a + QStringLiteral("\r\n") + b);
  EXPECT_TRUE(QFileInfo(a).size() > 1000);
  EXPECT_TRUE(QFileInfo(b).size() > 1000);
  // A document name no longer makes the notes overwrite one another.
  danfe.SetNomeDocumento(QStringLiteral("danfe.pdf"));
  // The document name now follows the key: "danfe.pdf" gives the key, a hyphen and "danfe.pdf", so
  // two notes still get two files.
  nfe.NotasFiscais()->ImprimirPDF();
  EXPECT_EQ(danfe.ArquivoPDF(), QDir(dir.path()).filePath(notas::chave(7) + QStringLiteral("-danfe.pdf")) + QStringLiteral("\r\n") +
                                    QDir(dir.path()).filePath(notas::chave(8) + QStringLiteral("-danfe.pdf")));
}

TEST_F(ComponenteDANFe, nomeVemSoDosDigitosDaChave) {
  NotaFiscal& n = carregar(1, 9);
  // Only the digits of the ID reach the file name. "NFe/../../12" gives "12-nfe.pdf" inside
  // PathPDF, and the dots and slashes cannot lead out of that folder.
  n.NFe.infNFe.ID = QStringLiteral("NFe/../../12");
  nfe.NotasFiscais()->ImprimirPDF();
  EXPECT_EQ(danfe.ArquivoPDF(), QDir(dir.path()).filePath(QStringLiteral("12-nfe.pdf")));
  // Without a single digit there is no name left, and the run must stop with the same message as
  // for an empty file name.
  n.NFe.infNFe.ID = QStringLiteral("NFe../..");
  try {
    nfe.NotasFiscais()->ImprimirPDF();
    FAIL() << "sem chave nem nome";
  } catch (const EFxDFeException& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Erro ao gerar PDF. Arquivo não informado"));
  }
}

TEST_F(ComponenteDANFe, semNotasNemComponente) {
  // Here the component is attached but its collection is empty; the object below has no component
  // at all. Both end in the same exception type.
  EXPECT_THROW(danfe.ImprimirDANFEPDF(), EFxNFeException);
  TFxNFeDANFeRL solto;
  EXPECT_THROW(solto.ImprimirDANFE(), EFxNFeException);
}

}  // namespace
