/*
 * Turns the recipient and the pre-sales of the current sale into "|"-separated text and back, so
 * that an interrupted sale can be restored. textoDestinatario fixes the column order that
 * lerDestinatario reads by position, so the two must change together. Both readers take their
 * lines from linhasCompletas, which makes a missing, emptied or half-written file look like one
 * with fewer lines. The class keeps only the folder; each call opens the files anew.
 */
#include "sale/imports/EspelhoVenda.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include "domain/model/Destinatario2G.h"
#include "domain/model/DocumentosVenda.h"
#include "platform/core/Caminhos.h"

namespace espelho {

QStringList linhasCompletas(const QByteArray& conteudo) {
  QStringList linhas;
  const QString texto = QString::fromUtf8(conteudo);
  qsizetype inicio = 0;
  while (inicio < texto.size()) {
    const qsizetype fim = texto.indexOf(QLatin1Char('\n'), inicio);
    if (fim < 0) break;  // torn: the writer never reached the line end
    QString l = texto.mid(inicio, fim - inicio);
    // Files with CRLF ends are read too: "5|A\r\n" gives "5|A", and a lone "\r\n" counts as the
    // empty line that ends the reading.
    if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    if (l.isEmpty()) break;
    linhas << l;
    inicio = fim + 1;
  }
  return linhas;
}

// Each comma becomes a point before the conversion, so "2,5" and "2.5" both give 2.5, while
// "1.234,5" turns into "1.234.5" and gives nothing.
std::optional<double> numero(const QString& texto) {
  bool ok = false;
  const double v = QString(texto).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  if (!ok) return std::nullopt;
  return v;
}

QString decimal(double v) {
  return QString::number(v, 'f', QLocale::FloatingPointShortest).replace(QLatin1Char('.'), QLatin1Char(','));
}

}  // namespace espelho

namespace {

// Keeps a value inside its column and line: a name such as "A|B" is written as "A B", so the split
// on reading still finds the next fields in place.
QString campo(QString t) { return t.replace(QLatin1Char('|'), QLatin1Char(' ')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r')); }

QByteArray lerArquivo(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

QString EspelhoVenda::arquivoDestinatario() const {
  return localizarSemCaixa(QDir(m_pasta.isEmpty() ? PastaDoPrograma() : m_pasta).filePath(QStringLiteral("EspelhoNFDest.txt")));
}

QString EspelhoVenda::arquivoItens() const {
  return localizarSemCaixa(QDir(m_pasta.isEmpty() ? PastaDoPrograma() : m_pasta).filePath(QStringLiteral("EspelhoNF.txt")));
}

QString EspelhoVenda::textoDestinatario(const TDestinatario2G& d, bool nfc, int indPres, const Lista<TPrevenda>* prevendas) {
  QString t = QStringList{campo(d._CODIGO), campo(d._codigoVendedor), nfc ? QStringLiteral("NFC-e") : QStringLiteral("NF-e"),
                          campo(d._CNPJ + d._CPF), campo(d._xNome), QString::number(indPres)}
                  .join(QLatin1Char('|')) +
              QLatin1Char('\n');
  if (prevendas)
    for (const auto& p : *prevendas)
      t += QStringList{campo(p->_numero), QString::number(p->_codigoVendedor), QString::number(p->_codigoCliente),
                       espelho::decimal(p->_valor.toDouble())}
               .join(QLatin1Char('|')) +
           QLatin1Char('\n');
  return t;
}

bool EspelhoVenda::gravarDestinatario(const QString& texto, QString* erro) const {
  QSaveFile f(arquivoDestinatario());
  if (f.open(QIODevice::WriteOnly) && f.write(texto.toUtf8()) >= 0 && f.commit()) return true;
  if (erro) *erro = f.errorString();
  return false;
}

bool EspelhoVenda::existeVendaPendente() const {
  return QFileInfo::exists(arquivoDestinatario()) && QFileInfo::exists(arquivoItens());
}

std::optional<DestinatarioEspelhado> EspelhoVenda::lerDestinatario(std::vector<PrevendaEspelhada>* prevendas) const {
  const QStringList linhas = espelho::linhasCompletas(lerArquivo(arquivoDestinatario()));
  if (linhas.isEmpty()) return std::nullopt;
  const QStringList c = linhas.first().split(QLatin1Char('|'));
  if (c.size() < 6) return std::nullopt;
  DestinatarioEspelhado d;
  d.codigo = c[0].trimmed().toInt();
  d.vendedor = c[1].trimmed();
  d.tipo = c[2];
  d.documento = c[3];
  d.nome = c[4];
  bool ok = false;
  d.indPres = c[5].trimmed().toInt(&ok);
  // A failed toInt leaves 0, so the struct's default of 1 is put back.
  if (!ok) d.indPres = 1;
  for (qsizetype i = 1; prevendas && i < linhas.size(); ++i) {
    const int n = linhas[i].split(QLatin1Char('|')).first().trimmed().toInt();
    if (n > 0) prevendas->push_back({n});
  }
  return d;
}

std::vector<ItemEspelhado> EspelhoVenda::lerItens() const {
  std::vector<ItemEspelhado> itens;
  for (const QString& l : espelho::linhasCompletas(lerArquivo(arquivoItens()))) {
    const QStringList c = l.split(QLatin1Char('|'));
    // A bad line is skipped and the reading goes on. Column 0 is not used: "1|789|2,5|10" gives
    // code 789, quantity 2.5 and price 10.
    if (c.size() < 4) continue;
    const auto q = espelho::numero(c[2]);
    const auto p = espelho::numero(c[3]);
    if (!q || !p || c[1].trimmed().isEmpty()) continue;
    itens.push_back({c[1].trimmed(), *q, *p});
  }
  return itens;
}

bool EspelhoVenda::excluirArquivosEspelho(QString* erro) const {
  for (const QString& caminho : {arquivoDestinatario(), arquivoItens()}) {
    if (!QFileInfo::exists(caminho)) continue;
    QFile f(caminho);
    // The empty line is written before the removal so that a file that cannot be removed still
    // reads as having no lines, and lerDestinatario then returns nothing.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write("\n") < 0) {
      if (erro) *erro = f.errorString();
      return false;
    }
    f.close();
    if (!f.remove()) {
      if (erro) *erro = f.errorString();
      return false;
    }
  }
  return true;
}
