// The tables of the sending: answers to outcomes, the web-service code of each note, the NFC-e
// addresses per state and environment, and the file names taken from answers.
#include "emission/sending/ArquivosEmissao.h"
#include "emission/sending/DesfechoEnvio.h"
#include "emission/sending/EnderecosNFCe.h"

#include <gtest/gtest.h>

namespace {

// Walks a table of status codes through desfechoDoStatus, then checks the transport side, where a
// libcurl result and an HTTP status take the place of a web-service answer. EXPECT_EQ, unlike
// ASSERT_EQ, lets the loop go on after a wrong row, and the code streamed after it tells which row
// failed.
TEST(RegrasEnvio, DesfechoDeCadaCodigo) {
  // Neighbouring codes can differ in outcome, so the rows cannot be folded into ranges: 5006
  // counts as not sent, 5013 to 5016 as uncertain and 5017 as refused. 204 and 539 also stay
  // apart, one as a duplicate and the other as a different key.
  const std::vector<std::pair<int, Desfecho>> tabela{
      {0, Desfecho::NaoEnviada},   {100, Desfecho::Autorizada}, {150, Desfecho::Autorizada},
      {110, Desfecho::Denegada},   {301, Desfecho::Denegada},   {302, Desfecho::Denegada},
      {303, Desfecho::Denegada},   {204, Desfecho::Duplicada},  {225, Desfecho::Recusada},
      {539, Desfecho::OutraChave}, {5006, Desfecho::NaoEnviada}, {5013, Desfecho::Incerta},
      {5014, Desfecho::Incerta},   {5015, Desfecho::Incerta},   {5001, Desfecho::Incerta},
      {5016, Desfecho::Incerta},   {5017, Desfecho::Recusada},  {999, Desfecho::Recusada},
  };
  for (const auto& [codigo, esperado] : tabela) EXPECT_EQ(desfechoDoStatus(codigo), esperado) << codigo;
  // Refused connection, unknown host, failed handshake: nothing left. A time-out or a dropped answer,
  // or any HTTP status at all: the request may have been processed.
  for (int curl : {6, 7, 35, 60}) EXPECT_EQ(desfechoDoTransporte(curl, 0), Desfecho::NaoEnviada) << curl;
  // In libcurl's numbering 28 is a time-out, 52 an empty reply, 56 a failed receive and 18 a body
  // cut short.
  for (int curl : {28, 52, 56, 18}) EXPECT_EQ(desfechoDoTransporte(curl, 0), Desfecho::Incerta) << curl;
  // A libcurl result of 0 means the transfer itself worked, so the HTTP status is what makes this
  // answer uncertain.
  EXPECT_EQ(desfechoDoTransporte(0, 500), Desfecho::Incerta);
  // The way back from outcome to code agrees with the table above: 5006 maps to NaoEnviada and
  // 5013 to Incerta, so a stored code gives the same outcome when it is read again.
  EXPECT_EQ(codigoDoTransporte(Desfecho::NaoEnviada), 5006);
  EXPECT_EQ(codigoDoTransporte(Desfecho::Incerta), 5013);
}

// Checks which service code servicoDoEnvio picks from the use, the kind of note, the emission
// mode, the configured code and the state.
TEST(RegrasEnvio, ServicoDeCadaNota) {
  struct Linha {
    UsoServico uso;
    bool nfc;
    int modo;
    const char *sigla, *uf, *esperado;
  };
  // The comparison is case sensitive, and the case differs between rows: an NFC-e of BA goes to
  // "svrs", while the receipt of an NF-e of BA asks "SVRS". Modes 6 and 7 lead to SVC-AN and
  // SVC-RS just where nfc is false; the last row keeps "sp" for an NFC-e in mode 7.
  const std::vector<Linha> tabela{
      {UsoServico::Envio, false, 6, "SP", "SP", "SVC-AN"},
      {UsoServico::Envio, false, 7, "AM", "AM", "SVC-RS"},
      {UsoServico::Envio, true, 6, "SP", "SP", "SP"},  // an NFC-e never goes to a contingency service
      {UsoServico::Envio, true, 1, "BA", "BA", "svrs"},
      {UsoServico::Envio, false, 1, "BA", "BA", "BA"},
      {UsoServico::Envio, true, 1, "SVRS", "PE", "svrs"},
      {UsoServico::Envio, true, 1, "RS", "RS", "svrs"},
      {UsoServico::Envio, true, 1, "PE", "PE", "svrs"},
      {UsoServico::Envio, true, 1, "SVRS", "RN", "svrs"},
      {UsoServico::Envio, false, 1, "RS", "RS", "RS"},
      {UsoServico::Recibo, false, 1, "", "BA", "SVRS"},
      {UsoServico::Recibo, false, 7, "BA", "BA", "SVC-RS"},
      {UsoServico::Reenvio, true, 1, "SP", "SP", "sp"},
      {UsoServico::Reenvio, true, 1, "BA", "BA", "svrs"},
      {UsoServico::Reenvio, true, 1, "PE", "PE", "svrs"},
      {UsoServico::Reenvio, true, 1, "SVRS", "RN", "svrs"},
      {UsoServico::Reenvio, true, 7, "SP", "SP", "sp"},
  };
  for (const Linha& l : tabela)
    EXPECT_EQ(servicoDoEnvio(l.uso, l.nfc, l.modo, QString::fromLatin1(l.sigla), QString::fromLatin1(l.uf)),
              QString::fromLatin1(l.esperado))
        << l.sigla << " " << l.uf << " " << l.modo;
}

TEST(RegrasEnvio, EnderecosNFCePorEstadoEAmbiente) {
  const EnderecosNFCe e;
  struct Linha {
    const char* uf;
    int modo;
    const char *qr, *consulta;
  };
  // The two addresses of a state are independent: MG has the same QR address in both modes but two
  // consultation addresses, and some consultation addresses carry no scheme.
  const std::vector<Linha> tabela{
      {"SE", 1, "http://www.nfce.se.gov.br/portal/consultarNFCe.jsp", "http://www.nfce.se.gov.br/nfce/consulta"},
      {"SE", 2, "http://www.hom.nfe.se.gov.br/portal/consultarNFCe.jsp", "http://www.hom.nfe.se.gov.br/nfce/consulta"},
      {"AL", 2, "http://nfce.sefaz.al.gov.br/QRCode/consultarNFCe.jsp", "www.sefaz.al.gov.br/nfce/consulta"},
      {"BA", 2, "http://hnfe.sefaz.ba.gov.br/servicos/nfce/modulos/geral/NFCEC_consulta_chave_acesso.aspx",
       "http://hinternet.sefaz.ba.gov.br/nfce/consulta"},
      {"MG", 1, "https://portalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml",
       "http://portalsped.fazenda.mg.gov.br/portalnfce"},
      {"MG", 2, "https://portalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml",
       "http://hportalsped.fazenda.mg.gov.br/portalnfce/"},
      {"PI", 2, "http://www.sefaz.pi.gov.br/nfceweb-homologacao/consultarNFCe.jsf", "www.sefaz.pi.gov.br/nfce/consulta"},
      {"RS", 2, "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx", "www.sefaz.rs.gov.br/nfce/consulta"},
      {"RJ", 2, "http://consultadfe.fazenda.rj.gov.br/consultaNFCe/QRCode?", "www.fazenda.rj.gov.br/nfce/consulta"},
      {"AC", 1, "http://www.sefaznet.ac.gov.br/nfe", "www.sefaznet.ac.gov.br/nfce/consulta"},
      {"AC", 2, "http://www.hml.sefaznet.ac.gov.br/nfce", "www.sefaznet.ac.gov.br/nfce/consulta"},
      {"PB", 2, "http://www.sefaz.pb.gov.br/nfcehom", "www.sefaz.pb.gov.br/nfcehom"},
      {"PE", 1, "http://nfce.sefaz.pe.gov.br/nfce/consulta", "nfce.sefaz.pe.gov.br/nfce/consulta"},
  };
  for (const Linha& l : tabela) {
    // Both strings start empty for each row. A lookup that finds nothing leaves its argument
    // alone, so strings shared between rows could hide a missing state behind the previous row's
    // address.
    QString qr, consulta;
    e.URLQRCodeNFCe(QString::fromLatin1(l.uf), l.modo, qr);
    e.URLConsultaChaveNFCe(QString::fromLatin1(l.uf), l.modo, consulta);
    EXPECT_EQ(qr, QString::fromLatin1(l.qr)) << l.uf << l.modo;
    EXPECT_EQ(consulta, QString::fromLatin1(l.consulta)) << l.uf << l.modo;
  }
  // A state outside the table leaves the address as it was; a host setting replaces the published one.
  QString sp = QStringLiteral("anterior");
  e.URLQRCodeNFCe(QStringLiteral("SP"), 1, sp);
  EXPECT_EQ(sp, QStringLiteral("anterior"));
  QString se;
  // The setting's key is built from the kind of address, the state and the mode, here QRCode.SE.1.
  // Just the host and port change; the scheme and the path /portal/consultarNFCe.jsp stay as
  // published.
  EnderecosNFCe({{QStringLiteral("QRCode.SE.1"), QStringLiteral("127.0.0.1:8080")}}).URLQRCodeNFCe(QStringLiteral("SE"), 1, se);
  EXPECT_EQ(se, QStringLiteral("http://127.0.0.1:8080/portal/consultarNFCe.jsp"));
}

// File names are built from text that came in an answer, so a value that is not a plain run of
// digits of the right length must yield an empty path.
TEST(RegrasEnvio, NomesDeArquivoSoComChaveEProtocoloDeDigitos) {
  const ArquivosEmissao a(QStringLiteral("/p"), QStringLiteral("01-2024"));
  const QString chave = QStringLiteral("35240111222333000181650010000000011123456780");
  EXPECT_EQ(a.log(chave), QStringLiteral("/p/Nota Fiscal Eletrônica/Log(s)/01-2024/") + chave + QStringLiteral(".txt"));
  EXPECT_EQ(a.duplicidade(QStringLiteral("135000000000001")),
            QStringLiteral("/p/Nota Fiscal Eletrônica/Duplicidade-135000000000001.xml"));
  // Each value breaks the rule in its own way: a path that climbs out of the folder, 14 digits
  // where a protocol has 15, 15 characters with a letter among them, and a null string.
  for (const QString& ruim : {QStringLiteral("../../etc/passwd"), QStringLiteral("13500000000000"), QStringLiteral("1350000000000a1"),
                              QString()}) {
    EXPECT_TRUE(a.duplicidade(ruim).isEmpty()) << ruim.toStdString();
    EXPECT_TRUE(a.log(ruim).isEmpty()) << ruim.toStdString();
    EXPECT_TRUE(a.contingencia(ruim).isEmpty()) << ruim.toStdString();
  }
  EXPECT_TRUE(a.xmlDoMes(QStringLiteral("1/../x")).isEmpty());
  // An empty path, which is what a refused name gives, makes gravar return false, so the caller
  // learns that nothing was written.
  EXPECT_FALSE(ArquivosEmissao::gravar(QString(), QStringLiteral("x")));
}

}  // namespace
