/*
 * Reads, checks and stores the station's fiscal settings, which are spread over Instalacao.ini,
 * the ConfiguracaoVandrel file, the certificates folder and row 1 of the configuracao table.
 * atual() gathers them into an EscolhaFiscal; gravar() fills in the secrets left blank, has
 * recusa() and recusaDosServicos() check the result, and only then changes the row and the
 * settings files. The CSC and the portal's password pass through decifrado() and gravarCifrado(),
 * which share the installation's key. Being a demonstration is nothing but a mark file in the same
 * folder, and gravar() removes it as its last step.
 */
#include "app/login/principal/EstacaoFiscal.h"

#include "app/data/ChaveInstalacao.h"
#include "app/login/principal/CertificadoInstalacao.h"
#include "dfe/ssl/TDadosCertificado.h"
#include "platform/core/ArquivoIni.h"
#include "platform/core/ConfiguracaoVandrel.h"
#include "platform/core/GravacaoArquivo.h"
#include "platform/crypto/Certificate.h"
#include "platform/crypto/CryptoError.h"
#include "platform/crypto/SecretCipher.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kInstalacao = QStringLiteral("Instalacao.ini");
const QString kSecaoCertificado = QStringLiteral("Certificado");
const QString kSecaoNFCe = QStringLiteral("NFCe");
const QString kSecaoNFSe = QStringLiteral("NFSe");
const QString kMarca = QStringLiteral("Demonstracao.ini");
const QString kServicos = QStringLiteral("FxNFeServicos.ini");
// The demonstration's municipality points these installed NFS-e address files at itself and keeps them, as
// they were installed, under these names.
const QString kInstaladosNFSe = QStringLiteral("prefeitura-simulada/instalados");
// Pairs the name an address file was kept under with the path, relative to the program folder,
// where it is put back: Ginfes.ini returns to FxDFe/Ini/NFSe/ArqINI/Ginfes.ini.
const struct {
  const char *guardado, *arquivo;
} kEnderecosNFSe[] = {{"NFSeMunicipios.ini", "NFSeMunicipios.ini"}, {"Ginfes.ini", "FxDFe/Ini/NFSe/ArqINI/Ginfes.ini"}};

// Compares absolute paths as text, so a relative and a full path to one file match; symbolic links
// are not resolved.
bool mesmoArquivo(const QString &a, const QString &b) {
  return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// A copy that replaces what was there; false when it could not be written.
bool copiar(const QString &de, const QString &para) {
  // Without this test the remove below would delete the source before it could be copied.
  if (mesmoArquivo(de, para)) return true;
  // QFile::copy does not overwrite: it fails while the target exists.
  QFile::remove(para);
  return QFile::copy(de, para);
}

} // namespace

QString EstacaoFiscal::caminho(const QString &nome) const { return QDir(m_pasta).filePath(nome); }

// Looks at the disk on each call, so the answer turns false as soon as gravar() has removed the
// mark.
bool EstacaoFiscal::emDemonstracao() const { return QFileInfo::exists(caminho(kMarca)); }

// An empty result stands for three cases alike: no value stored, a value that is not in
// SecretCipher's encrypted form, and one that fails to decrypt. Callers treat them all as "not
// set".
QString EstacaoFiscal::decifrado(const QString &secao, const QString &chave) const {
  const QString guardado = ArquivoIni(caminho(kInstalacao), ArquivoIni::Acesso::SomenteDono).lerTexto(secao, chave);
  if (guardado.isEmpty() || !quelvar::crypto::SecretCipher::isEncrypted(guardado)) return {};
  try {
    return QString::fromUtf8(quelvar::crypto::SecretCipher(ChaveInstalacao::ler(m_pasta).toUtf8()).decrypt(guardado));
  } catch (const std::exception &) {
    return {}; // another installation's key: the shop types it again
  }
}

// An empty value removes the key.
void EstacaoFiscal::gravarCifrado(const QString &secao, const QString &chave, const QString &valor) const {
  ArquivoIni ini(caminho(kInstalacao), ArquivoIni::Acesso::SomenteDono);
  if (valor.isEmpty()) {
    ini.apagarChave(secao, chave);
    return;
  }
  // The value is encrypted as UTF-8 bytes, which is how decifrado() turns it back into text.
  ini.gravarTexto(secao, chave, quelvar::crypto::SecretCipher(ChaveInstalacao::ler(m_pasta).toUtf8()).encrypt(valor.toUtf8()));
}

QString EstacaoFiscal::csc() const { return decifrado(kSecaoNFCe, QStringLiteral("CSC")); }

QString EstacaoFiscal::usuarioNFSe() const {
  return ArquivoIni(caminho(kInstalacao), ArquivoIni::Acesso::SomenteDono).lerTexto(kSecaoNFSe, QStringLiteral("Usuario"));
}

// A password stored without its user counts as none.
QString EstacaoFiscal::senhaNFSe() const {
  return usuarioNFSe().isEmpty() ? QString() : decifrado(kSecaoNFSe, QStringLiteral("Senha"));
}

QString EstacaoFiscal::moduloA3() const {
  return ArquivoIni(caminho(kInstalacao), ArquivoIni::Acesso::SomenteDono).lerTexto(kSecaoCertificado, QStringLiteral("ModuloPKCS11"));
}

// Collects what is stored for the window to show. The certificate file, its password, the CSC and
// the portal's password are not filled in; for the last two the window asks csc() and senhaNFSe()
// whether something is stored.
EscolhaFiscal EstacaoFiscal::atual(db::Connection &conexao) const {
  EscolhaFiscal e;
  const ConfiguracaoVandrel vandrel(caminho(ConfiguracaoVandrel::nomeArquivo()));
  e.moduloA3 = moduloA3();
  // The kind of certificate is not stored as such: a recorded module path means A3, which is why
  // gravar() erases that key when an A1 is chosen.
  e.a3 = !e.moduloA3.isEmpty();
  e.usuarioNFSe = usuarioNFSe();
  if (e.a3) e.serieA3 = vandrel.numeroSerieCertificado();
  db::Query q = conexao.query(QStringLiteral("SELECT Campo_17, dsIdToken FROM configuracao WHERE cdConfiguracao = 1"));
  q.exec();
  if (q.next()) {
    // Whatever is not "1" after trimming, an empty field included, reads as 2. With no row at all
    // the struct's default of 2 stands.
    e.ambiente = q.text(QStringLiteral("Campo_17")).trimmed() == QLatin1String("1") ? 1 : 2;
    e.idCSC = q.text(QStringLiteral("dsIdToken")).trimmed();
  }
  q.finish();
  // The identifier in the station's file wins over the row's, which serves only when the file has
  // none.
  if (!vandrel.numeroTokenCertificado().isEmpty()) e.idCSC = vandrel.numeroTokenCertificado();
  if (!emDemonstracao()) {
    if (QFileInfo::exists(caminho(kServicos))) e.arquivoServicos = caminho(kServicos);
    e.arquivoCAs = CertificadoInstalacao(m_pasta).arquivoCAs();
  } else {
    // The identifier read above is dropped too, whether it came from the row or from the file, so
    // the shop starts from an empty field.
    e.idCSC.clear();
  }
  return e;
}

namespace {

// The login refuses a certificate that is expired on the database's day or whose CNPJ root is not the
// company's: such a choice is refused here, before it is stored.
QString recusaDoCertificado(db::Connection &conexao, const quelvar::crypto::Certificate &c) {
  db::Query q = conexao.query(QStringLiteral("SELECT dsCGC, %1 AS hoje FROM configuracao WHERE cdConfiguracao = 1")
                                  .arg(conexao.dialect().today()));
  q.exec();
  const bool linha = q.next();
  // Keeps the digits alone, so 12.345.678/0001-95 compares as 12345678000195.
  const QString empresa = linha ? q.text(QStringLiteral("dsCGC")).remove(QRegularExpression(QStringLiteral("\\D"))) : QString();
  // The database's day goes before the station's clock, which serves only when there is no row or
  // no valid date in it.
  const QDate hoje = linha && q.date(QStringLiteral("hoje")).isValid() ? q.date(QStringLiteral("hoje")) : QDate::currentDate();
  q.finish();
  const QDate validade = c.notAfter().toLocalTime().date();
  // The last day itself is already refused: a certificate ending today fails, one ending tomorrow
  // passes. The end is taken in local time first, since its UTC day may differ.
  if (validade <= hoje)
    return QStringLiteral("O certificado digital venceu em %1: escolha um certificado válido.")
        .arg(validade.toString(QStringLiteral("dd/MM/yyyy")));
  const QString doCertificado = TDadosCertificado::GetCNPJFromSubjectName(c.subjectName());
  // The first eight digits are the CNPJ root, shared by a company's branches: 12345678000195 and
  // 12345678000276 match. A company row without a CNPJ skips the test, while a certificate without
  // one fails it.
  if (!empresa.isEmpty() && doCertificado.left(8) != empresa.left(8))
    return QStringLiteral("O CNPJ do certificado digital (%1) difere do CNPJ do emitente (%2).")
        .arg(doCertificado.isEmpty() ? QStringLiteral("nenhum") : doCertificado, empresa);
  return {};
}

} // namespace

// Returns the first reason found, in the order certificate, CSC, services, or an empty string when
// the choice stands. On the way it sets serie, from the certificate itself for an A1 and from the
// typed number for an A3. It writes nothing to disk or database, so gravar() can stop at whichever
// reason comes back.
QString EstacaoFiscal::recusa(db::Connection &conexao, const EscolhaFiscal &e, QString &serie) const {
  if (!e.a3) {
    if (e.arquivoPFX.trimmed().isEmpty() || !QFileInfo(e.arquivoPFX).isFile())
      return QStringLiteral("Arquivo do certificado A1 não encontrado: %1").arg(e.arquivoPFX);
    QFile f(e.arquivoPFX);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("Não foi possível ler o arquivo do certificado: %1").arg(e.arquivoPFX);
    const QByteArray pfx = f.readAll();
    // Tested before the password is tried, so a file of another kind is not reported as a wrong
    // password.
    if (!quelvar::crypto::Certificate::isPkcs12(pfx))
      return QStringLiteral("O arquivo %1 não é um certificado A1 (PKCS#12, .pfx ou .p12).").arg(e.arquivoPFX);
    try {
      const quelvar::crypto::Certificate c = quelvar::crypto::Certificate::fromPkcs12(pfx, e.senhaPFX);
      if (!c.hasPrivateKey()) return QStringLiteral("O arquivo não traz a chave privada do certificado.");
      if (const QString r = recusaDoCertificado(conexao, c); !r.isEmpty()) return r;
      serie = c.serialNumber();
    } catch (const quelvar::crypto::CryptoError &) {
      return QStringLiteral("A senha informada não abre o certificado digital.");
    }
  } else {
    if (!QFileInfo(e.moduloA3).isFile()) return QStringLiteral("Módulo do cartão ou token (PKCS#11) não encontrado: %1").arg(e.moduloA3);
    // Tabs and runs of spaces become single spaces, which are then removed: "4a 1f  09" gives
    // "4A1F09".
    serie = e.serieA3.simplified().remove(QLatin1Char(' ')).toUpper();
    if (serie.isEmpty()) return QStringLiteral("Informe o número de série do certificado A3.");
  }
  // Neither: a station that issues no NFC-e.
  if (e.idCSC.trimmed().isEmpty() && e.csc.trimmed().isEmpty()) return recusaDosServicos(e);
  static const QRegularExpression id(QStringLiteral("^\\d{1,6}$"));
  if (!id.match(e.idCSC.trimmed()).hasMatch()) return QStringLiteral("O identificador do CSC tem de 1 a 6 dígitos.");
  static const QRegularExpression codigo(QStringLiteral("^[0-9A-Za-z]{16,36}$"));
  if (!codigo.match(e.csc.trimmed()).hasMatch()) return QStringLiteral("O CSC tem de 16 a 36 letras e dígitos.");
  return recusaDosServicos(e);
}

// The common end of recusa(), reached with or without an NFC-e code. Empty paths pass, because
// empty selects the defaults.
QString EstacaoFiscal::recusaDosServicos(const EscolhaFiscal &e) const {
  if (e.ambiente != 1 && e.ambiente != 2) return QStringLiteral("Escolha o ambiente de emissão.");
  if (e.usuarioNFSe.trimmed().isEmpty() && !e.senhaNFSe.isEmpty())
    return QStringLiteral("Informe o usuário do portal da NFS-e junto com a senha.");
  if (!e.arquivoServicos.isEmpty() && !QFileInfo(e.arquivoServicos).isFile())
    return QStringLiteral("Arquivo de endereços dos serviços não encontrado: %1").arg(e.arquivoServicos);
  if (!e.arquivoCAs.isEmpty() && !QFileInfo(e.arquivoCAs).isFile())
    return QStringLiteral("Arquivo das autoridades confiáveis não encontrado: %1").arg(e.arquivoCAs);
  return {};
}

// Runs inside gravar()'s transaction and before its own UPDATE: this one sets Certificado to NULL
// and the next fills it with the new serial number, so the order cannot be swapped.
void EstacaoFiscal::deixarDemonstracao(db::Connection &conexao) const {
  const ArquivoIni marca(caminho(kMarca));
  const QString cscDemonstracao = marca.lerTexto(QStringLiteral("Demonstracao"), QStringLiteral("CSC"));
  // The sample company's row loses the demonstration's security code and certificate name, not a code
  // the shop's system wrote there.
  if (!cscDemonstracao.isEmpty())
    conexao.query(QStringLiteral("UPDATE configuracao SET dsCSC = NULL, dsIdToken = NULL, Certificado = NULL "
                                 "WHERE cdConfiguracao = 1 AND dsCSC = :csc"))
        .bind(QStringLiteral("csc"), cscDemonstracao)
        .exec();
  QFile::remove(CertificadoInstalacao(m_pasta).pasta() + QStringLiteral("/a1.pfx")); // the demonstration's
  // The kept folder goes only after its files have been copied back; a file that was not kept
  // there leaves its target as it is.
  QDir instalados(caminho(kInstaladosNFSe));
  for (const auto &e : kEnderecosNFSe)
    if (QFileInfo::exists(instalados.filePath(QLatin1String(e.guardado))))
      copiar(instalados.filePath(QLatin1String(e.guardado)), caminho(QLatin1String(e.arquivo)));
  instalados.removeRecursively();
}

// Works on a copy of the choice, in this order: fill in blanks, check, prepare files, change the
// database row, write the station's files, remove the mark. An exception from the database is not
// caught here; the window turns it into a message.
QString EstacaoFiscal::gravar(db::Connection &conexao, const EscolhaFiscal &escolha) const {
  // The stored CSC is never shown: left empty beside its identifier, it stays as it is.
  EscolhaFiscal e = escolha;
  // Done before recusa(), so a kept CSC passes the same tests as a typed one. With the identifier
  // empty as well nothing is filled in, and the stored CSC is erased further down.
  if (e.csc.trimmed().isEmpty() && !e.idCSC.trimmed().isEmpty()) e.csc = csc();
  // The same for the portal's password beside its user.
  e.usuarioNFSe = e.usuarioNFSe.trimmed();
  if (e.senhaNFSe.isEmpty() && !e.usuarioNFSe.isEmpty()) e.senhaNFSe = senhaNFSe();
  QString serie;
  if (const QString r = recusa(conexao, e, serie); !r.isEmpty()) return r;
  const bool demonstracao = emDemonstracao();
  // Each write opens the file anew: the password and the installation's key are written there by others.
  const auto instalacao = [this] { return ArquivoIni(caminho(kInstalacao), ArquivoIni::Acesso::SomenteDono); };
  const CertificadoInstalacao certificados(m_pasta);
  const QString servicos = caminho(kServicos);
  // Copied beside the current file under ".novo" before anything is stored, so a failed copy stops
  // here with the old addresses intact. It also lets the shop choose the file already in use,
  // which is removed later and replaced by this copy.
  if (!e.arquivoServicos.isEmpty() && !copiar(e.arquivoServicos, servicos + QStringLiteral(".novo")))
    return QStringLiteral("Não foi possível copiar o arquivo de endereços dos serviços.");
  QByteArray pfx; // read now: the file chosen may be the one the demonstration leaves behind
  if (!e.a3) {
    QFile f(e.arquivoPFX);
    if (f.open(QIODevice::ReadOnly)) pfx = f.readAll();
  }

  {
    // The block ends the transaction before the certificate and the ini files are written.
    db::Transaction t(conexao, db::Lock::Write);
    if (demonstracao) deixarDemonstracao(conexao);
    // The closed component's stand-in finds its certificate by the serial number too.
    conexao.query(QStringLiteral("UPDATE configuracao SET nrSerieCertificado = :serie, Certificado = :certificado, "
                                 "Campo_17 = :ambiente WHERE cdConfiguracao = 1"))
        .bind(QStringLiteral("serie"), serie)
        .bind(QStringLiteral("certificado"), serie)
        .bind(QStringLiteral("ambiente"), QString::number(e.ambiente))
        .exec();
    t.commit();
  }
  if (!e.a3) {
    const QString destino = QDir(certificados.pasta()).filePath(QFileInfo(e.arquivoPFX).fileName());
    // An empty result means the file was written, the same convention as recusa().
    if (!gravarArquivoInteiro(destino, pfx).isEmpty())
      return QStringLiteral("Não foi possível copiar o certificado para %1").arg(certificados.pasta());
    // The file carries the private key, so only its owner may read or write it.
    QFile::setPermissions(destino, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    certificados.gravarSenha(e.senhaPFX);
    instalacao().apagarChave(kSecaoCertificado, QStringLiteral("ModuloPKCS11"));
  } else {
    instalacao().gravarTexto(kSecaoCertificado, QStringLiteral("ModuloPKCS11"), e.moduloA3);
  }
  const ConfiguracaoVandrel vandrel(caminho(ConfiguracaoVandrel::nomeArquivo()));
  // Stored here as well as in the row: atual() reads an A3's serial number from this file.
  vandrel.gravarNumeroSerieCertificado(serie);
  // Padded to six digits, so "1" is stored as "000001". An empty identifier stays empty instead of
  // becoming six zeros, and atual() then falls back to the row's.
  ArquivoIni(caminho(ConfiguracaoVandrel::nomeArquivo()))
      .gravarTexto(QStringLiteral("numeroTokenCertificado"), QStringLiteral("numeroToken"),
                   e.idCSC.trimmed().isEmpty() ? QString() : e.idCSC.trimmed().rightJustified(6, QLatin1Char('0')));
  gravarCifrado(kSecaoNFCe, QStringLiteral("CSC"), e.csc.trimmed());
  if (e.usuarioNFSe.isEmpty()) instalacao().apagarChave(kSecaoNFSe, QStringLiteral("Usuario"));
  else instalacao().gravarTexto(kSecaoNFSe, QStringLiteral("Usuario"), e.usuarioNFSe);
  // Without a user the password is erased too, so an old one cannot come back beside a user
  // entered later.
  gravarCifrado(kSecaoNFSe, QStringLiteral("Senha"), e.usuarioNFSe.isEmpty() ? QString() : e.senhaNFSe);
  if (e.arquivoServicos.isEmpty()) QFile::remove(servicos);
  else {
    // QFile::rename does not replace an existing file, so the old one must go first.
    QFile::remove(servicos);
    QFile::rename(servicos + QStringLiteral(".novo"), servicos);
  }
  // Unlike the service addresses, this file is not copied: its absolute path is recorded, so it
  // has to stay where it is.
  if (e.arquivoCAs.isEmpty()) instalacao().apagarChave(kSecaoCertificado, QStringLiteral("ArquivoCAs"));
  else instalacao().gravarTexto(kSecaoCertificado, QStringLiteral("ArquivoCAs"), QFileInfo(e.arquivoCAs).absoluteFilePath());
  const QString autoridades = caminho(QStringLiteral("autoridades.pem"));
  // The demonstration's authorities go unless the shop chose that very file, whose path has just
  // been stored.
  if (demonstracao && !mesmoArquivo(e.arquivoCAs, autoridades)) QFile::remove(autoridades);
  // Last: a station stopped half-way still starts as the demonstration it was.
  if (demonstracao) QFile::remove(caminho(kMarca));
  return {};
}
