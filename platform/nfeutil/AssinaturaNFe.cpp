// Signing with the installation's certificate, the NFC-e's QR-code supplement, and reading a note
// from a file. The certificate password and the CSC are used here and never kept or logged.
#include <QFile>
#include <QXmlStreamReader>

#include <stdexcept>

#include "nfe/component/FxNFe.h"
#include "nfe/reader/NFeR.h"
#include "nfe/writer/NFeW.h"
#include "platform/crypto/CertificateStore.h"
#include "platform/nfeutil/NFeUtil.h"

namespace {

// 20 MiB, or 20971520 bytes; a file of exactly this size is still accepted.
constexpr qint64 kMaiorArquivo = 20 * 1024 * 1024;

// Plain text search, not parsing: it takes the first opening tag written without attributes and
// returns what stands before the next angle bracket, with entities left undecoded. If CNPJ is
// found at 3, the value starts at 3 + 4 + 2 = 9. A missing tag gives an empty string.
QString valor(const QString& xml, const QString& tag) {
  const qsizetype a = xml.indexOf(QLatin1Char('<') + tag + QLatin1Char('>'));
  if (a < 0) return QString();
  const qsizetype ini = a + tag.size() + 2;
  return xml.mid(ini, xml.indexOf(QLatin1Char('<'), ini) - ini);
}

// The state's address in place of the table's, keeping the QR code's parameters.
QString comEndereco(const QString& url, const QString& endereco) {
  // With A?p=1 from the table, an endereco of B or of B?p= both give B?p=1. A blank endereco, or a
  // url without ?p=, leaves the url as it was.
  const QString base = endereco.trimmed();
  const qsizetype p = url.indexOf(QLatin1String("?p="));
  if (base.isEmpty() || p < 0) return url;
  return (base.contains(QLatin1String("?p=")) ? base.left(base.indexOf(QLatin1String("?p="))) : base) + url.mid(p);
}

// Works on the signed text because the QR code needs the signature's DigestValue. The CSC is not
// among the arguments: AssinarNFCE sets it in the component before calling. Failures are thrown
// and end as code 5302 there.
QString suplemento(TFxNFe& componente, const QString& assinado, const QString& urlQRCode, const QString& urlChave) {
  TNFe n;
  TNFeR leitor(n);
  leitor.Arquivo = assinado;
  if (!leitor.LerXml()) throw std::runtime_error("nota assinada ilegível");
  const TRegrasNFe regras = componente.Regras();
  // A foreign buyer's identifier takes precedence over the CNPJ or CPF.
  const QString dest = (n.Dest.idEstrangeiro.trimmed().isEmpty() ? n.Dest.CNPJCPF : n.Dest.idEstrangeiro).trimmed();
  // The last 44 characters of the Id are the access key without its NFe prefix.
  const QString qr = regras.GetURLQRCode(n.Ide.cUF, n.Ide.tpAmb, n.infNFe.ID.right(44), dest, n.Ide.dEmi,
                                         n.Total.ICMSTot.vNF, n.Total.ICMSTot.vICMS, valor(assinado, QStringLiteral("DigestValue")),
                                         4.0);
  // A second, otherwise empty note carries just the supplement, so the writer can generate that
  // group alone and the signed text is never rewritten.
  TNFe s;
  s.infNFe.Versao = 4.0;
  s.infNFeSupl.qrCode = comEndereco(qr, urlQRCode);
  s.infNFeSupl.urlChave =
      urlChave.trimmed().isEmpty() ? regras.GetURLConsultaNFCe(n.Ide.cUF, n.Ide.tpAmb, 4.0) : urlChave.trimmed();
  TNFeW w(s);
  const QString xml = w.GerarGrupo(TGrupoNFe::InfNFeSupl);
  if (xml.isEmpty() || w.Rejeitado()) throw std::runtime_error(w.Alertas().join(u'\n').toStdString());
  return xml;
}

}  // namespace

// Returns 5300 on success, 5301 without a certificate file, 5303 for missing QR-code data and 5302
// for an exception while signing. xmlAssinado is cleared first and filled only after the last
// step, so it stays empty on failure.
int NFe_Util_2G_Interface::AssinarNFCE(const QString& xml, const QString& certificado, const QString& idCSC,
                                       const QString& CSC, const QString& versaoQRCode, const QString& urlQRCode,
                                       const QString& urlChave, const QString& nfce, QString& msgResultado,
                                       QString& xmlAssinado) const {
  xmlAssinado.clear();
  const QString arquivo = arquivoDoCertificado(certificado);
  if (arquivo.isEmpty()) {
    msgResultado = QStringLiteral("5301 - Certificado digital não encontrado: ") + certificado.trimmed();
    return 5301;
  }
  const bool comQRCode = nfce.trimmed() == QLatin1String("1");
  // Checked before anything is signed, and only when nfce is "1"; otherwise the QR-code arguments
  // are ignored.
  if (comQRCode && (CSC.trimmed().isEmpty() || idCSC.trimmed().isEmpty() || versaoQRCode.trimmed() != QLatin1String("2"))) {
    msgResultado = QStringLiteral("5303 - NFC-e sem CSC, identificador do CSC ou versão 2 do QR-Code");
    return 5303;
  }
  try {
    TFxNFe componente;
    auto* cfg = componente.Configuracoes();
    cfg->Geral()->SetSSLLib(TSSLLib::libWinCrypt);
    cfg->Certificados()->SetArquivoPFX(arquivo);
    cfg->Certificados()->SetSenha(ConfiguracaoNFeUtil::instancia().senhaCertificados);
    TDFeSSL* ssl = componente.SSL();
    const QString emitente = xml.mid(xml.indexOf(QLatin1String("<emit>")));
    const QString doc = valor(emitente, QStringLiteral("CNPJ")).isEmpty() ? valor(emitente, QStringLiteral("CPF"))
                                                                       : valor(emitente, QStringLiteral("CNPJ"));
    ssl->ValidarCNPJCertificado(doc);
    QString assinado = ssl->Assinar(xml, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    if (comQRCode) {
      cfg->Geral()->SetModeloDF(TpcnModeloDF::moNFCe);
      cfg->Geral()->SetIdCSC(idCSC.trimmed());
      cfg->Geral()->SetCSC(CSC.trimmed());
      cfg->Geral()->VersaoQRCode = TpcnVersaoQrCode::veqr200;
      // The layout wants the supplement between infNFe and Signature. The signature refers to
      // infNFe alone, so inserting a sibling after signing leaves the digest valid. The search
      // text has no closing bracket because the element carries a namespace attribute.
      const qsizetype lugar = assinado.indexOf(QLatin1String("<Signature"));
      if (lugar < 0) throw std::runtime_error("assinatura não encontrada no XML assinado");
      assinado.insert(lugar, suplemento(componente, assinado, urlQRCode, urlChave));
    }
    xmlAssinado = assinado;
  } catch (const std::exception& e) {
    msgResultado = QStringLiteral("5302 - Falha ao assinar: ") + QString::fromUtf8(e.what());
    return 5302;
  }
  msgResultado = QStringLiteral("5300 - Assinatura realizada com sucesso");
  return 5300;
}

int NFe_Util_2G_Interface::LeArquivoXML(const QString& caminho, QString& msgResultado, QString& xml) const {
  xml.clear();
  QFile f(caminho);
  if (!f.exists()) {
    msgResultado = QStringLiteral("7331 - Arquivo não encontrado: ") + caminho;
    return 7331;
  }
  // The size is tested before opening, so an oversized file is never loaded into memory.
  if (f.size() > kMaiorArquivo || !f.open(QIODevice::ReadOnly)) {
    msgResultado = QStringLiteral("7332 - Arquivo não pôde ser lido: ") + caminho;
    return 7332;
  }
  const QString texto = QString::fromUtf8(f.readAll());
  // The tokens are read to the end only to find out whether the text is well formed; the caller
  // receives the text itself, not a rewritten form.
  QXmlStreamReader leitor(texto);
  while (!leitor.atEnd()) leitor.readNext();
  if (leitor.hasError() || texto.trimmed().isEmpty()) {
    msgResultado = QStringLiteral("7333 - Arquivo não é um XML bem formado: ") + leitor.errorString();
    return 7333;
  }
  xml = texto;
  msgResultado = QStringLiteral("0 - Arquivo lido com sucesso");
  return 0;
}
