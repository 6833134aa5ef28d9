/*
 * Checks the XML file that CatracaHenrry leaves in a folder for a card. Releasing and blocking
 * write the same file, told apart by EVENTO L or C. Its name is the card number padded with zeros
 * to ten digits, 57 giving 0000000057.xml.
 */
#include "domain/neg/Catraca.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A file that cannot be opened gives empty bytes, so the content checks fail instead of crashing.
QByteArray ler(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(Catraca, ReleaseFileInTheFolder) {
  QTemporaryDir dir;
  CatracaHenrry catraca;
  for (const QString& pasta : {dir.path() + "/", dir.path()}) {  // with or without the trailing separator
    ASSERT_TRUE(catraca.liberarComanda(57, pasta));
    const QByteArray xml = ler(dir.filePath("0000000057.xml"));
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" standalone=\"yes\"?>"));
    EXPECT_TRUE(xml.contains("<ROW RowState=\"4\" ID_COMANDA=\"0000000057\" EVENTO=\"L\"/>"));
    EXPECT_TRUE(xml.contains("<FIELD attrname=\"ID_COMANDA\" fieldtype=\"string\" WIDTH=\"20\"/>"));
    EXPECT_TRUE(xml.contains("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"));
    EXPECT_TRUE(xml.contains("<PARAMS/></METADATA><ROWDATA>"));
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"0000000057.xml"}));
  ASSERT_TRUE(catraca.bloquearComanda(57, dir.path()));  // same file rewritten
  EXPECT_TRUE(ler(dir.filePath("0000000057.xml")).contains("EVENTO=\"C\""));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
  EXPECT_EQ(CatracaHenrry::nomeArquivo(1234567890, "/x"), "/x/1234567890.xml");  // ten digits at least
}

TEST(Catraca, MissingFolderIsAnError) {
  // The parent folder is missing too; neither level is created, and the call throws.
  QTemporaryDir dir;
  CatracaHenrry catraca;
  EXPECT_THROW(catraca.liberarComanda(1, dir.filePath("nao/existe")), std::runtime_error);
}

}  // namespace
