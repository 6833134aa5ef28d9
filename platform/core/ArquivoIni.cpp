/*
 * Reads and edits an INI file while keeping its layout. carregar splits the file into lines, and
 * analisar stores the raw bytes of each with its type and decoded name. Look-ups walk that list:
 * acharSecao finds the header, fimDaSecao the end of its range and acharChave the key inside it.
 * Writes and deletions edit the list and then call salvar, which rewrites the whole file, so
 * comments, blank lines and a BOM go back as they were read.
 */
#include "platform/core/ArquivoIni.h"

#include "platform/core/Caminhos.h"
#include "platform/core/PaginaCodigo.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// Works on bytes before decoding, which is possible because space, tab and CR have the same
// single-byte codes in UTF-8 and Windows-1252.
QByteArray aparar(const QByteArray &b) {
  qsizetype i = 0, f = b.size();
  while (i < f && (b[i] == ' ' || b[i] == '\t')) ++i;
  while (f > i && (b[f - 1] == ' ' || b[f - 1] == '\t' || b[f - 1] == '\r')) --f;
  return b.mid(i, f - i);
}

bool mesmoNome(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

ArquivoIni::ArquivoIni(const QString &caminho, Acesso acesso) : m_caminho(localizarSemCaixa(caminho)), m_acesso(acesso) {
  carregar();
}

// An absent file leaves the list empty: reads then give their defaults, and the first write
// creates the file.
void ArquivoIni::carregar() {
  m_linhas.clear();
  QFile f(m_caminho);
  m_existia = f.exists();
  if (!f.open(QIODevice::ReadOnly)) return;
  QByteArray dados = f.readAll();
  if (dados.startsWith("\xEF\xBB\xBF")) {
    m_bom = true;
    dados.remove(0, 3);
  }
  {
    // The decoded text is thrown away; this pass just tells whether the bytes are valid UTF-8. If
    // they are not and there is no BOM, the file is taken as Windows-1252. Plain ASCII passes and
    // so counts as UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texto = utf8(dados);
    Q_UNUSED(texto);
    m_utf8 = m_bom || !utf8.hasError();
  }
  // Lines are kept without their ends, so a single CRLF found here makes CRLF the break for the
  // whole file when it is saved.
  m_quebra = dados.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
  m_quebraNoFim = dados.isEmpty() || dados.endsWith('\n');
  QList<QByteArray> linhas = dados.split('\n');
  // A final newline makes split return an extra empty piece: "a=1\n" gives "a=1" and "", which is
  // one line. m_quebraNoFim remembers the newline for salvar.
  if (m_quebraNoFim && !linhas.isEmpty()) linhas.removeLast();
  for (QByteArray &l : linhas) {
    if (l.endsWith('\r')) l.chop(1);
    m_linhas.push_back(analisar(l));
  }
}

QString ArquivoIni::decodificar(const QByteArray &b) const {
  return m_utf8 ? QString::fromUtf8(b) : ::decodificar(PaginaCodigo::Windows1252, b);
}

// May change the encoding of the whole list, not just of t. The names need no conversion, as they
// are held as decoded text.
QByteArray ArquivoIni::codificar(const QString &t) {
  if (!m_utf8 && !cabeNaPagina(PaginaCodigo::Windows1252, t)) {
    // The file cannot hold the text in its page: it becomes UTF-8, losing nothing of what it held.
    for (Linha &l : m_linhas) l.bruto = ::decodificar(PaginaCodigo::Windows1252, l.bruto).toUtf8();
    m_utf8 = true;
  }
  return m_utf8 ? t.toUtf8() : ::codificar(PaginaCodigo::Windows1252, t);
}

// A line that is neither a header nor a key keeps the default type and just its bytes: blank
// lines, those starting with ';', a '[' without ']', and text with no '=' or with nothing before
// it.
ArquivoIni::Linha ArquivoIni::analisar(const QByteArray &bruto) const {
  Linha l;
  l.bruto = bruto;
  const QByteArray t = aparar(bruto);
  if (t.startsWith('[')) {
    const qsizetype fim = t.indexOf(']');
    if (fim > 0) {
      l.tipo = Linha::Tipo::Secao;
      l.nome = decodificar(aparar(t.mid(1, fim - 1))).trimmed(); // as the look-ups trim the asked name
    }
  } else if (!t.startsWith(';')) {
    const qsizetype igual = t.indexOf('=');
    if (igual > 0) {
      l.tipo = Linha::Tipo::Chave;
      l.nome = decodificar(aparar(t.left(igual))).trimmed();
    }
  }
  return l;
}

// Ignores case and returns the first match, so when a section name is repeated the later ones are
// not reached by look-ups.
qsizetype ArquivoIni::acharSecao(const QString &secao) const {
  const QString alvo = secao.trimmed();
  for (std::size_t i = 0; i < m_linhas.size(); ++i)
    if (m_linhas[i].tipo == Linha::Tipo::Secao && mesmoNome(m_linhas[i].nome, alvo)) return qsizetype(i);
  return -1;
}

// Returns the index one past the section's last line, which is the list's size for the last
// section.
qsizetype ArquivoIni::fimDaSecao(qsizetype inicio) const {
  qsizetype i = inicio + 1;
  while (i < qsizetype(m_linhas.size()) && m_linhas[std::size_t(i)].tipo != Linha::Tipo::Secao) ++i;
  return i;
}

qsizetype ArquivoIni::acharChave(qsizetype inicio, const QString &chave) const {
  const QString alvo = chave.trimmed();
  const qsizetype fim = fimDaSecao(inicio);
  for (qsizetype i = inicio + 1; i < fim; ++i) {
    const Linha &l = m_linhas[std::size_t(i)];
    if (l.tipo == Linha::Tipo::Chave && mesmoNome(l.nome, alvo)) return i;
  }
  return -1;
}

std::optional<QByteArray> ArquivoIni::valorBruto(const QString &secao, const QString &chave) const {
  const qsizetype s = acharSecao(secao);
  if (s < 0) return std::nullopt;
  const qsizetype k = acharChave(s, chave);
  if (k < 0) return std::nullopt;
  const QByteArray &b = m_linhas[std::size_t(k)].bruto;
  // Cut at the first '=', so "a=b=c" yields "b=c". "a=" yields an empty value, which differs from
  // nullopt for a missing key.
  return aparar(b.mid(b.indexOf('=') + 1));
}

std::optional<QString> ArquivoIni::valor(const QString &secao, const QString &chave) const {
  const auto b = valorBruto(secao, chave);
  if (!b) return std::nullopt;
  return decodificar(*b);
}

QString ArquivoIni::lerTexto(const QString &secao, const QString &chave, const QString &padrao) const {
  return valor(secao, chave).value_or(padrao);
}

// Accepts decimal or hexadecimal with a '$' or "0x" prefix: "$1F" and "0x1F" both give 31. A
// missing key, other text or a number beyond int gives padrao.
int ArquivoIni::lerInteiro(const QString &secao, const QString &chave, int padrao) const {
  const auto v = valor(secao, chave);
  if (!v) return padrao;
  bool ok = false;
  int n = 0;
  if (v->startsWith(u'$')) n = v->mid(1).toInt(&ok, 16);
  else if (v->startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) n = v->mid(2).toInt(&ok, 16);
  else n = v->toInt(&ok, 10);
  return ok ? n : padrao;
}

bool ArquivoIni::existeSecao(const QString &secao) const { return acharSecao(secao) >= 0; }

bool ArquivoIni::existeChave(const QString &secao, const QString &chave) const {
  return valorBruto(secao, chave).has_value();
}

QStringList ArquivoIni::secoes() const {
  QStringList r;
  for (const Linha &l : m_linhas)
    if (l.tipo == Linha::Tipo::Secao) r << l.nome;
  return r;
}

QStringList ArquivoIni::chaves(const QString &secao) const {
  QStringList r;
  const qsizetype s = acharSecao(secao);
  if (s < 0) return r;
  const qsizetype fim = fimDaSecao(s);
  for (qsizetype i = s + 1; i < fim; ++i)
    if (m_linhas[std::size_t(i)].tipo == Linha::Tipo::Chave) r << m_linhas[std::size_t(i)].nome;
  return r;
}

void ArquivoIni::gravarTexto(const QString &secao, const QString &chave, const QString &valor) {
  const QString nomeSecao = secao.trimmed(), nomeChave = chave.trimmed();
  // These characters would not survive a reload: '=' ends a key early, ']' ends a section name,
  // and a line break splits the entry in two.
  if (nomeSecao.isEmpty() || nomeChave.isEmpty() || nomeChave.contains(u'=') || nomeSecao.contains(u']') ||
      valor.contains(u'\n') || valor.contains(u'\r'))
    throw ErroIni(QStringLiteral("Seção, chave ou valor inválido para o arquivo %1").arg(m_caminho));
  const QByteArray bValor = codificar(valor);
  qsizetype s = acharSecao(nomeSecao);
  if (s < 0) {
    m_linhas.push_back(analisar('[' + codificar(nomeSecao) + ']'));
    s = qsizetype(m_linhas.size()) - 1;
  }
  const qsizetype k = acharChave(s, nomeChave);
  if (k >= 0) {
    Linha &l = m_linhas[std::size_t(k)];
    // Everything up to the '=' stays as typed, while spaces after it go: "Porta = 10" set to 20
    // becomes "Porta =20".
    l.bruto = l.bruto.left(l.bruto.indexOf('=') + 1) + bValor;
  } else {
    // After the section's last entry, so blank lines and comments that lead into the next section stay there.
    qsizetype pos = fimDaSecao(s);
    while (pos > s + 1 && m_linhas[std::size_t(pos - 1)].tipo != Linha::Tipo::Chave) --pos;
    m_linhas.insert(m_linhas.begin() + pos, analisar(codificar(nomeChave) + '=' + bValor));
  }
  salvar();
}

void ArquivoIni::gravarInteiro(const QString &secao, const QString &chave, int valor) {
  gravarTexto(secao, chave, QString::number(valor));
}

void ArquivoIni::apagarChave(const QString &secao, const QString &chave) {
  const qsizetype s = acharSecao(secao);
  if (s < 0) return;
  const qsizetype k = acharChave(s, chave);
  if (k < 0) return;
  m_linhas.erase(m_linhas.begin() + k);
  salvar();
}

// Removes everything from the header to the next header, comments and blank lines included. If the
// section does not exist, nothing is written.
void ArquivoIni::apagarSecao(const QString &secao) {
  const qsizetype s = acharSecao(secao);
  if (s < 0) return;
  m_linhas.erase(m_linhas.begin() + s, m_linhas.begin() + fimDaSecao(s));
  salvar();
}

// QSaveFile writes to a temporary file and replaces the real one on commit, so a failed save
// leaves the previous contents on disk.
void ArquivoIni::salvar() {
  QByteArray dados;
  if (m_bom) dados += "\xEF\xBB\xBF";
  for (std::size_t i = 0; i < m_linhas.size(); ++i) {
    dados += m_linhas[i].bruto;
    if (i + 1 < m_linhas.size() || m_quebraNoFim) dados += m_quebra;
  }
  QSaveFile f(m_caminho);
  bool ok = f.open(QIODevice::WriteOnly);
  // Restricted before the first byte is written, so the contents are not put in a file with wider
  // permissions.
  if (ok && m_acesso == Acesso::SomenteDono) ok = f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  ok = ok && f.write(dados) == dados.size();
  ok = ok && f.commit();
  if (!ok) {
    // Taken before cancelWriting, which sets an error text of its own.
    const QString erro = f.errorString();
    f.cancelWriting();
    throw ErroIni(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(m_caminho, erro));
  }
  if (m_acesso == Acesso::SomenteDono) QFile::setPermissions(m_caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  m_existia = true;
}
