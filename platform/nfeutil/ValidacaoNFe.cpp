// The note checked against the official layout. A note comes here before it is signed while the
// layout requires its signature, so it is checked against a copy of the layout where the note's
// signature is optional; an unsigned note is then judged on everything else.
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

#include "platform/crypto/SchemaCopy.h"
#include "platform/crypto/SchemaValidator.h"
#include "platform/nfeutil/NFeUtil.h"

namespace {

const QString kLeiaute = QStringLiteral("leiauteNFe_v4.00.xsd");
const QString kAssinaturaExigida = QStringLiteral("\t\t\t<xs:element ref=\"ds:Signature\"/>\n\t\t</xs:sequence>\n\t</xs:complexType>\n\t<xs:complexType name=\"TProtNFe\">");

// The copy of that layout folder with the note's signature optional.
QString copiaComAssinaturaOpcional(const QString& pasta) {
  return quelvar::crypto::schemaCopy(pasta, kLeiaute, [](const QByteArray& texto) {
    const QString t = QString::fromUtf8(texto);
    const qsizetype i = t.indexOf(kAssinaturaExigida);
    if (i < 0) throw std::runtime_error("leiaute da NF-e sem o grupo de assinatura esperado");
    return QString(t).replace(i, kAssinaturaExigida.indexOf(u'/'), QStringLiteral("\t\t\t<xs:element ref=\"ds:Signature\" minOccurs=\"0\"")).toUtf8();
  });
}

}  // namespace

int NFe_Util_2G_Interface::ValidaXML(const QString& xml, int tipoSchema, QString& msgResultado, int& qtdErros,
                                     QString& listaErros) const {
  qtdErros = 0;
  listaErros.clear();
  const QString pasta = ConfiguracaoNFeUtil::instancia().pastaSchemas;
  if (tipoSchema != 68 || pasta.isEmpty() || !QFileInfo::exists(QDir(pasta).filePath(kLeiaute))) {
    msgResultado = QStringLiteral("5505 - Esquema da NF-e não encontrado");
    return 5505;
  }
  const auto r = quelvar::crypto::validateAgainstSchema(
      xml.toUtf8(), QDir(copiaComAssinaturaOpcional(pasta)).filePath(QStringLiteral("nfe_v4.00.xsd")));
  if (r.valid) {
    msgResultado = QStringLiteral("5506 - XML validado com sucesso");
    return 5506;
  }
  static const QRegularExpression ns(QStringLiteral("\\{http://www\\.portalfiscal\\.inf\\.br/nfe\\}"));
  QStringList linhas = QString(r.errors).replace(ns, QStringLiteral("nfe:")).split(u'\n', Qt::SkipEmptyParts);
  qtdErros = int(linhas.size());
  listaErros = linhas.join(u'\n');
  msgResultado = QStringLiteral("5507 - XML com erros de esquema");
  return 5507;
}
