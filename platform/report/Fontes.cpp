#include "platform/report/Fontes.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QRawFont>
#include <QRegularExpression>

namespace relatorio {
namespace {

struct Face {
  const char* nome;
  const char* arquivo;
  const char* familia;
};
constexpr Face kFaces[] = {
    {"Arial", "LiberationSans", "Liberation Sans"},
    {"Times New Roman", "LiberationSerif", "Liberation Serif"},
    {"Courier New", "LiberationMono", "Liberation Mono"},
};

QString familiaDe(const QString& nome) {
  for (const Face& f : kFaces)
    if (nome.compare(QLatin1String(f.nome), Qt::CaseInsensitive) == 0) return QLatin1String(f.familia);
  return QLatin1String(kFaces[0].familia);
}

// Measured a hundred times larger than report pixels, so the font engine's whole-pixel sizes do
// not show in the measures.
constexpr double kEscalaMedida = 100;

const QImage& dispositivo() {
  static const QImage imagem = [] {
    QImage i(4, 4, QImage::Format_RGB32);
    const int dpm = qRound(96 * kEscalaMedida / 0.0254);
    i.setDotsPerMeterX(dpm);
    i.setDotsPerMeterY(dpm);
    return i;
  }();
  return imagem;
}

// One face at one size: its line measures and the advance of each character. Text widths add up
// character by character (kerning is off), so a text is never shaped to be measured. The Latin-1
// advances are measured when the face is first met and only read afterwards; the rest are kept
// under a lock, so pages may be painted on several threads.
struct Medidas {
  double altura = 0, subida = 0;
  QFontMetricsF metricas;
  double latin1[256] = {};
  QHash<char16_t, double> avancos;
  QMutex trava;
  explicit Medidas(const QFont& f) : metricas(f, &dispositivo()) {
    altura = metricas.height() / kEscalaMedida;
    subida = metricas.ascent() / kEscalaMedida;
    for (char16_t c = 0; c < 256; ++c) latin1[c] = metricas.horizontalAdvance(QChar(c)) / kEscalaMedida;
  }
  double avanco(QChar c) {
    if (c.unicode() < 256) return latin1[c.unicode()];
    QMutexLocker l(&trava);
    auto it = avancos.find(c.unicode());
    if (it == avancos.end()) it = avancos.insert(c.unicode(), metricas.horizontalAdvance(c) / kEscalaMedida);
    return *it;
  }
  double largura(QStringView t) {
    double w = 0;
    for (QChar c : t) w += avanco(c);
    return w;
  }
};

Medidas& medidas(const Fonte& f) {
  // Never destroyed: the measures live as long as the process, past the application object.
  static auto* const cache = new QHash<QString, Medidas*>();
  static QMutex trava;
  thread_local Fonte ultima;
  thread_local Medidas* ultimas = nullptr;
  if (ultimas && ultima == f) return *ultimas;
  const QString chave = f.nome + QLatin1Char('|') + QString::number(f.tamanho) + (f.negrito ? QStringLiteral("b") : QStringLiteral("n"));
  QMutexLocker l(&trava);
  auto it = cache->find(chave);
  if (it == cache->end()) {
    registrarFontes();
    it = cache->insert(chave, new Medidas(fonteQt(f)));
  }
  ultima = f;
  ultimas = *it;
  return **it;
}

}  // namespace

bool registrarFontes() {
  static const bool ok = [] {
    const QStringList pastas = {QStringLiteral("/usr/share/fonts/truetype/liberation2"),
                                QStringLiteral("/usr/share/fonts/truetype/liberation")};
    bool todas = true;
    for (const Face& f : kFaces) {
      bool achou = false;
      for (const char* estilo : {"-Regular.ttf", "-Bold.ttf"})
        for (const QString& p : pastas)
          if (QFontDatabase::addApplicationFont(p + QLatin1Char('/') + QLatin1String(f.arquivo) +
                                                QLatin1String(estilo)) >= 0) {
            achou = true;
            break;
          }
      todas = todas && achou;
    }
    return todas;
  }();
  return ok;
}

QFont fonteQt(const Fonte& f, double dpi) {
  QFont q(familiaDe(f.nome));
  q.setPointSizeF(f.tamanho * 96.0 / dpi);
  q.setBold(f.negrito);
  q.setHintingPreference(QFont::PreferNoHinting);
  q.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
  q.setKerning(false);
  return q;
}

// The face of a report font at its size in report pixels. Never destroyed: the faces outlive the
// application object, like the measures.
const QRawFont& faceDe(const Fonte& f) {
  static auto* const faces = new QHash<QString, const QRawFont*>();
  static QMutex trava;
  thread_local Fonte ultima{QString(), -1, false};
  thread_local const QRawFont* ultimaFace = nullptr;
  if (ultimaFace && ultima == f) return *ultimaFace;
  const QString chave = f.nome + QLatin1Char('|') + QString::number(f.tamanho) + (f.negrito ? u'b' : u'n');
  QMutexLocker l(&trava);
  auto it = faces->find(chave);
  if (it == faces->end()) {
    registrarFontes();
    auto* r = new QRawFont(QRawFont::fromFont(fonteQt(f)));
    r->setPixelSize(f.tamanho * 96.0 / 72.0);
    it = faces->insert(chave, r);
  }
  ultima = f;
  ultimaFace = *it;
  return **it;
}

double larguraTexto(const QString& texto, const Fonte& f) { return medidas(f).largura(texto); }

QList<QPointF> posicoes(const QString& texto, const Fonte& f) {
  Medidas& m = medidas(f);
  QList<QPointF> r;
  r.reserve(texto.size());
  double x = 0;
  for (QChar c : texto) {
    r.append(QPointF(x, 0));
    x += m.avanco(c);
  }
  return r;
}
double alturaLinha(const Fonte& f) { return medidas(f).altura; }
double ascendente(const Fonte& f) { return medidas(f).subida; }

QStringList quebrarLinhas(const QString& texto, const Fonte& f, double largura) {
  QStringList linhas;
  const QString normal = QString(texto).replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
  Medidas& m = medidas(f);
  const double espaco = m.avanco(u' ');
  for (const QString& paragrafo : normal.split(u'\n')) {
    QString atual;
    double larguraAtual = 0;
    bool primeira = true;
    for (QString palavra : paragrafo.split(u' ')) {
      double w = m.largura(palavra);
      const double tentativa = primeira ? w : larguraAtual + espaco + w;
      if (tentativa <= largura + 1e-9) {
        atual = primeira ? palavra : atual + u' ' + palavra;
        larguraAtual = tentativa;
        primeira = false;
        continue;
      }
      if (!primeira) linhas << atual;
      // A word wider than the line is cut where it no longer fits.
      while (w > largura && palavra.size() > 1) {
        qsizetype n = 1;
        double parte = m.avanco(palavra[0]);
        while (n < palavra.size() && parte + m.avanco(palavra[n]) <= largura) parte += m.avanco(palavra[n++]);
        linhas << palavra.left(n);
        palavra = palavra.mid(n);
        w = m.largura(palavra);
      }
      atual = palavra;
      larguraAtual = w;
      primeira = false;
    }
    linhas << atual;
  }
  return linhas;
}

}  // namespace relatorio
