// The downloaded notes' rows on both databases: an NSU past 2^31 kept whole, a second download of
// one NSU keeping the first row, the highest NSU, the search by number and by key, the issuer's name.
#include "documents/manifest/XmlDownload.h"
#include "domain_schema/EsquemaTestSupport.h"
#include "platform_ui/TestApp.h"

namespace {

// Digits 26 to 34 of the key are the note's number, here 000000456; the search cases below depend
// on that layout.
const QString kChave = QStringLiteral("35240111222333000181550010000004561123456780");

class XmlDownloadTest : public testdominio::BancoMigrado {
 protected:
  // The program's application is a widgets one, whichever case of the program runs first.
  XmlDownloadTest() { testsupport::testApp(); }
  // The number is cut from the key, so a row's number and key agree. The document and the date are
  // free, so a row's issuer may differ from the one inside its key.
  NotaBaixada nota(std::int64_t nsu, const QString& cnpj, const QString& chave, const QDate& emissao) {
    return {nsu, cnpj, chave, chave.mid(25, 9), *Currency::fromString(QStringLiteral("10,50")), emissao,
            QStringLiteral("<nfeProc/>"), {}};
  }
};

TEST_P(XmlDownloadTest, RowsKeepTheWholeNsuAndTheFirstDownload) {
  EXPECT_EQ(ultimaNSUGravada(conn()), 0);
  // The value is 4294967303. Cut to 32 bits it would become 7, below the 12 stored later, and the
  // highest NSU would then come out as 12.
  const std::int64_t grande = 4'294'967'296LL + 7;  // past 2^32
  ASSERT_TRUE(gravarXmlDownload(conn(), nota(grande, QStringLiteral("11222333000181"), kChave, QDate(2024, 1, 10))));
  NotaBaixada outra = nota(grande, QStringLiteral("99888777000166"), kChave, QDate(2024, 1, 11));
  EXPECT_FALSE(gravarXmlDownload(conn(), outra)) << "one row per NSU";
  // A lower NSU with a later date: the result still lists the large one first, so the order
  // follows the NSU downwards and not the issue date or the order of writing.
  ASSERT_TRUE(gravarXmlDownload(conn(), nota(12, QStringLiteral("11144477735"), kChave, QDate(2024, 1, 12))));
  EXPECT_EQ(ultimaNSUGravada(conn()), grande);
  const auto r = filtrarNotasBaixadas(conn(), QDate(2024, 1, 1), QDate(2024, 1, 31), {});
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].nsu, grande);
  EXPECT_EQ(r[0].cnpjCpf, QStringLiteral("11222333000181")) << "the first download's row stays";
  EXPECT_EQ(r[0].valor, *Currency::fromString(QStringLiteral("10,50")));
  EXPECT_EQ(r[0].emissao, QDate(2024, 1, 10));
  EXPECT_EQ(r[1].nsu, 12);
}

TEST_P(XmlDownloadTest, SearchByNumberOrKeyAndTheIssuersName) {
  exec("INSERT INTO Pessoa (cdPessoa, nmPessoa) VALUES (1, 'FORNECEDOR PJ'), (2, 'PRODUTOR PF')");
  exec("INSERT INTO P_Juridica (cdPessoa, CGC) VALUES (1, '11222333000181')");
  exec("INSERT INTO P_Fisica (cdPessoa, dsCPF) VALUES (2, '11144477735')");
  // Number 000000789. NSU 2 and 3 share this key, but NSU 3 is dated 1 February, so the January
  // search by key gives only 2.
  const QString outraChave = QStringLiteral("35240199888777000166550010000007891123456785");
  gravarXmlDownload(conn(), nota(1, QStringLiteral("11222333000181"), kChave, QDate(2024, 1, 10)));
  gravarXmlDownload(conn(), nota(2, QStringLiteral("11144477735"), outraChave, QDate(2024, 1, 31)));
  gravarXmlDownload(conn(), nota(3, QStringLiteral("99888777000166"), outraChave, QDate(2024, 2, 1)));
  struct Caso {
    QString pesquisa;
    QList<std::int64_t> nsus;
  };
  // The length of the text decides how it is read. The 12-digit case is also the start of kChave,
  // yet it finds nothing because it is compared with the note numbers; one digit more and the same
  // text finds NSU 1.
  const QList<Caso> casos = {
      {{}, {2, 1}},
      {QStringLiteral("000000456"), {1}},          // a number
      {QStringLiteral("000000"), {2, 1}},           // a number's start
      {QStringLiteral("352401112223"), {}},         // 12 digits: still a number
      {QStringLiteral("3524011122233"), {1}},       // 13 digits: a key's start
      {outraChave, {2}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.pesquisa.toStdString());
    QList<std::int64_t> nsus;
    for (const NotaBaixada& n : filtrarNotasBaixadas(conn(), QDate(2024, 1, 1), QDate(2024, 1, 31), c.pesquisa)) nsus << n.nsu;
    EXPECT_EQ(nsus, c.nsus);
  }
  // The wider range lets NSU 3 in. Its CNPJ has no person on file, hence the fixed text, while NSU
  // 2 gets its name through the stored CPF although its key carries another issuer's CNPJ.
  const auto todas = filtrarNotasBaixadas(conn(), QDate(2024, 1, 1), QDate(2024, 2, 28), {});
  ASSERT_EQ(todas.size(), 3u);
  EXPECT_EQ(todas[0].emitente, QStringLiteral("NÃO CADASTRADO"));
  EXPECT_EQ(todas[1].emitente, QStringLiteral("PRODUTOR PF"));
  EXPECT_EQ(todas[2].emitente, QStringLiteral("FORNECEDOR PJ"));
}

QUELVAR_BOTH_DATABASES(XmlDownloadTest);

}  // namespace
