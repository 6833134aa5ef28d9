// The note checked against the official layout. A note comes here before it is signed while the
// layout requires its signature, so it is checked against a copy of the layout where the note's
// signature is optional; an unsigned note is then judged on everything else.
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

#include "platform/crypto/SchemaValidator.h"
#include "platform/nfeutil/NFeUtil.h"

namespace {

const QString kLeiaute = QStringLiteral("leiauteNFe_v4.00.xsd");
const QString kAssinaturaExigida = QStringLiteral("\t\t\t<xs:element ref=\"ds:Signature\"/>\n\t\t</xs:sequence>\n\t</xs:complexType>\n\t<xs:complexType name=\"TProtNFe\">");

// The folder of the copy for that layout folder, made once per process.
QString copiaComAssinaturaOpcional(const QString& pasta) {
  static QMutex trava;
  static QHash<QString, std::shared_ptr<QTemporaryDir>> copias;
  QMutexLocker guarda(&trava);
  if (auto c = copias.value(pasta)) return c->path();
  auto copia = std::make_shared<QTemporaryDir>();
  const QDir origem(pasta);
  for (const QString& nome : origem.entryList({QStringLiteral("*.xsd")}, QDir::Files)) {
    QFile f(origem.filePath(nome));
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("esquema ilegível: " + nome.toStdString());
    QByteArray texto = f.readAll();
    if (nome == kLeiaute) {
      const QString t = QString::fromUtf8(texto);
      const qsizetype i = t.indexOf(kAssinaturaExigida);
      if (i < 0) throw std::runtime_error("leiaute da NF-e sem o grupo de assinatura esperado");
      texto = QString(t).replace(i, kAssinaturaExigida.indexOf(u'/'), QStringLiteral("\t\t\t<xs:element ref=\"ds:Signature\" minOccurs=\"0\"")).toUtf8();
    }
    QFile destino(QDir(copia->path()).filePath(nome));
    if (!destino.open(QIODevice::WriteOnly) || destino.write(texto) != texto.size())
      throw std::runtime_error("cópia do esquema não gravada");
  }
  copias.insert(pasta, copia);
  return copia->path();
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
