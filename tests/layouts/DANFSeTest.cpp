// The DANFS-e: competence and number texts, the QR code from the note's link, the detailed items,
// the test and cancelled marks, three notes as one job and one PDF per note.
#include "layouts/ApoioPaginas.h"
#include "layouts/FxNFSeDANFSeRL.h"
#include "nfse/component/NotasFiscaisNFSe.h"
#include "nfse/component/TFxNFSe.h"
#include "nfse/config/TConfiguracoesNFSe.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using paginas::texto;
using quelvar::nfse::TNFSe;

// The NFS-e component with notes of its own, linked to the printer.
struct Componente {
  // The printer keeps the address of nfse, so nfse is declared first: members are destroyed in
  // reverse order and danfse goes while the component it points to still exists.
  quelvar::nfse::TFxNFSe nfse;
  TFxNFSeDANFSeRL danfse;
  Componente() { danfse.SetFxNFSe(&nfse); }
  // The note is added to the component's own collection, which is where ImprimirDANFSePDF finds
  // it, since that call takes no list. The reference points into the collection, and a test that
  // adds several notes keeps their addresses, so a later Add must not move the earlier ones.
  TNFSe& nova(const QString& numero) {
    TNFSe& n = nfse.NotasFiscais().Add().NFSe();
    n.Numero = numero;
    n.Competencia = QStringLiteral("202306");
    n.DataEmissao = QDateTime(QDate(2023, 6, 7), QTime(10, 15));
    n.Servico.Discriminacao = QStringLiteral("MANUTENCAO;TROCA DE PECAS");
    n.Servico.Valores.ValorServicos = Currency::fromInt(150);
    n.Tomador.RazaoSocial = QStringLiteral("TOMADOR LTDA");
    n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("12345678000195");
    n.PrestadorServico.IdentificacaoPrestador.Cnpj = QStringLiteral("11222333000181");
    return n;
  }
};

// Pure text functions, tested without a component. The month may come with or without separators,
// with the year first or last, and with a time after it. In 07/06/2023 the day leads, so the month
// is the middle part, 06.
TEST(DANFSe, competenciaNumeroEQr) {
  struct Competencia {
    const char* entrada;
    const char* saida;
  };
  for (const Competencia& c : {Competencia{"202306", "06/2023"}, Competencia{"06/2023", "06/2023"},
                               Competencia{"2023-06-07", "06/2023"}, Competencia{"07/06/2023", "06/2023"},
                               Competencia{"2023-06-07T10:00:00", "06/2023"}})
    EXPECT_EQ(CompetenciaDANFSe(QString::fromLatin1(c.entrada)), QString::fromLatin1(c.saida)) << c.entrada;
  // The number is filled with zeros to eleven digits: 123 gets eight in front. A text that is not
  // a number gives eleven zeros, and one longer than eleven digits is not cut.
  EXPECT_EQ(NumeroDANFSe(QStringLiteral("123")), QStringLiteral("00000000123"));
  EXPECT_EQ(NumeroDANFSe(QStringLiteral("A12")), QStringLiteral("00000000000"));
  EXPECT_EQ(NumeroDANFSe(QStringLiteral("202300000012345")), QStringLiteral("202300000012345"));  // 15 digits, whole
  // The note's own link comes first: it is trimmed and wins over the address in the second text.
  // That text is searched only when the link is empty, and with no address in either the result is
  // empty, so there is nothing to encode.
  EXPECT_EQ(QRCodeDANFSe(QStringLiteral(" https://nfse.cidade.gov.br/v?c=1 "), QStringLiteral("veja http://outra")),
            QStringLiteral("https://nfse.cidade.gov.br/v?c=1"));
  EXPECT_EQ(QRCodeDANFSe(QString(), QStringLiteral("Consulte em http://cidade/nfse")), QStringLiteral("http://cidade/nfse"));
  EXPECT_TRUE(QRCodeDANFSe(QString(), QStringLiteral("sem endereço")).isEmpty());
}

TEST(DANFSe, paginaDaNotaComMarcasEItensDetalhados) {
  Componente c;
  TNFSe& n = c.nova(QStringLiteral("123"));
  // The literal holds a backslash and an n, two characters, not a line break. It stands for the
  // mark until the configured one is known.
  n.Servico.Discriminacao = QStringLiteral("MANUTENCAO\\nTROCA DE PECAS");
  n.Link = QStringLiteral("https://nfse.cidade.gov.br/v?c=1");
  n.Producao = quelvar::nfse::TnfseSimNao::snNao;
  TFxNFSeDANFSeRL& d = c.danfse;
  // The line-break mark is a setting of the component, so the test reads it instead of fixing one.
  // With an empty mark the text stays as written and the description is not checked.
  const QString marca = c.nfse.Configuracoes()->Geral()->ConfigGeral().QuebradeLinha;
  if (!marca.isEmpty()) n.Servico.Discriminacao.replace(QStringLiteral("\\n"), marca);
  auto p = d.PrepararPaginas({&n});
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(texto(p[0], QStringLiteral("rllNumNF")), QStringLiteral("00000000123"));
  EXPECT_EQ(texto(p[0], QStringLiteral("rllCompetencia")), QStringLiteral("06/2023"));
  if (!marca.isEmpty()) {
    EXPECT_EQ(texto(p[0], QStringLiteral("rlmDescricao")), QStringLiteral("MANUTENCAO\nTROCA DE PECAS"));
  }
  EXPECT_EQ(texto(p[0], QStringLiteral("rllMsgTeste")), QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"));
  EXPECT_EQ(texto(p[0], QStringLiteral("rllTomador2")), QStringLiteral("12.345.678/0001-95"));
  ASSERT_NE(p[0].elemento(QStringLiteral("imgQRCode")), nullptr);
  // Producao is still snNao here, so this shows that the cancelled text takes the place of the
  // homologation text in the same field.
  d.Cancelada = true;
  d.DetalharServico = true;
  // ValorTotal is left unset on purpose: the printed 20,00 has to come from 2 x 10, worked out
  // while printing.
  auto* item = n.Servico.ItemServico.New();
  item->Quantidade = Currency::fromInt(2);
  item->ValorUnitario = Currency::fromInt(10);
  item->Descricao = QStringLiteral("HORA TECNICA");
  // Eleven digits take the CPF mask, where the fourteen of the first round took the CNPJ one.
  n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("11144477735");
  // The pages are prepared again because the first set was built before these changes; the
  // assignment replaces it.
  p = d.PrepararPaginas({&n});
  EXPECT_EQ(texto(p[0], QStringLiteral("rllMsgTeste")), QStringLiteral("NFS-e CANCELADA"));
  EXPECT_EQ(texto(p[0], QStringLiteral("rllValorTotal")), QStringLiteral("20,00"));
  EXPECT_TRUE(item->ValorTotal.isZero());  // printing leaves the note as it was
  EXPECT_EQ(texto(p[0], QStringLiteral("rllTomador2")), QStringLiteral("111.444.777-35"));
}

TEST(DANFSe, tresNotasEmUmTrabalhoEUmPdfPorNota) {
  Componente c;
  std::vector<const TNFSe*> todas;
  // The addresses are gathered while notes are still being added, and are used again after
  // printing to work out the file names.
  for (const char* numero : {"1", "2", "202300000012345"}) todas.push_back(&c.nova(QString::fromLatin1(numero)));
  TFxNFSeDANFSeRL& d = c.danfse;
  const auto p = d.PrepararPaginas(todas);
  ASSERT_EQ(p.size(), 3u);
  // Each note counts its own pages, so the three read 1/1 and not 1/3, 2/3 and 3/3.
  for (const auto& pagina : p) EXPECT_EQ(texto(pagina, QStringLiteral("rllPageNumber")), QStringLiteral("Página 1/1"));
  QTemporaryDir dir;
  // The folder has to be set before printing. QTemporaryDir deletes it with the PDFs when the test
  // ends, so the files are checked inside this scope.
  d.SetPathPDF(dir.path());
  d.ImprimirDANFSePDF();
  QString ultimo;
  for (const TNFSe* n : todas) {
    // Only the digits of the component's id of the note make its name (the 15-digit one whole).
    const QString id = c.nfse.GetNumID(n).remove(QRegularExpression(QStringLiteral("[^0-9]")));
    ASSERT_TRUE(id.endsWith(n->Numero)) << id.toStdString();
    ultimo = QDir(dir.path()).filePath(id + QStringLiteral("-nfse.pdf"));
    EXPECT_TRUE(QFile::exists(ultimo)) << ultimo.toStdString();
  }
  // After several notes ArquivoPDF holds the last file's name alone, so the order of the notes
  // matters here.
  EXPECT_EQ(d.ArquivoPDF(), ultimo);
}

}  // namespace
